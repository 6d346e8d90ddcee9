// Hollowing a solid into a shell of constant wall thickness.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

enum class ShellSide { Inward, Outward };

/// Hollows solid, leaving walls of thickness, open where the removed faces were
/// (at least one; they must belong to solid). Inward keeps the outer size;
/// outward grows the walls out from the faces, keeping corners sharp.
Result<Shape> shellSolid(const Shape& solid, const std::vector<Shape>& removedFaces, double thickness, ShellSide side,
                         ShapeHistory* history = nullptr);

}  // namespace kernel
