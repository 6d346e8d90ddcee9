// Lofts through a sequence of section profiles.
#pragma once

#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The solid through the sections (faces without holes, or closed wires), in
/// order, at least two. Ruled joins consecutive sections with straight lines;
/// otherwise the skin runs smoothly through all of them.
Result<Shape> loft(const std::vector<Shape>& sections, bool ruled = false);

}  // namespace kernel
