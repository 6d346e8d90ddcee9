// The check of a STEP file's text that runs before the kernel's STEP parser sees it: it
// refuses what makes that parser crash or never finish, with the line and entity to blame.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/kernel/Result.h"

namespace kernel {

/// The bounds a file's text must keep. They lie far beyond what any CAD system writes.
struct StepTextLimits {
  int nesting = 64;                 ///< parentheses open at once
  std::size_t listLength = 200000;  ///< elements of one list: the parser's time grows with their square
};

/// Refuses, as BadStepData naming the line and the entity: an entity id beyond 2147483647
/// (the parser's ids are 32-bit), lists nested deeper or longer than the limits, a number
/// that is not finite (1E999, NaN, INF), an entity that refers to itself directly or through
/// others where the reader walks (from a shape representation, a relationship between
/// representations or an oriented edge), and a shell that lists the same face twice. Everything else (syntax, unknown
/// entities, dangling references) is left to the parser, which reports it.
Status screenStepText(std::string_view text, const StepTextLimits& limits = {});

}  // namespace kernel
