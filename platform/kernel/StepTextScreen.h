// The check of a STEP file's text that runs before the kernel's STEP parser sees it: it
// refuses what makes that parser crash or never finish, with the line and entity to blame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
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
/// representations or an oriented edge), a shell that lists the same face twice, a face the
/// same bound or a loop the same edge; a string longer than the parser can hold (16,380
/// characters); a string or comment never closed; a file without a HEADER or a DATA section,
/// or one that ends before END-ISO-10303-21; (cut short). Everything else (syntax, unknown
/// entities, dangling references) is left to the parser, which reports it.
Status screenStepText(std::string_view text, const StepTextLimits& limits = {});

/// The text to give the kernel's parser in place of a file's that screenStepText let through,
/// when the parser would take the file's own for a syntax error: without a UTF-8 byte-order
/// mark, with form feeds and vertical tabs outside strings as spaces, and, when a comment is
/// longer than the parser can hold, with every comment blanked out but for its line ends
/// (comments carry no data). nullopt when the file's text can be parsed as it is.
std::optional<std::string> stepTextForParser(std::string_view text);

}  // namespace kernel
