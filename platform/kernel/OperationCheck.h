// The check every modelling result passes before it is handed out: a shape is
// there, it is valid, and each of its solids encloses a positive volume.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel::detail {

/// Checks a raw modelling result; a single solid inside a compound is returned on its own.
Result<Shape> checkedSolidResult(const Shape& result, const char* operation);

/// An InvalidArgument error unless shape holds at least one solid.
Status requireSolid(const Shape& shape, const char* operation, const char* role);

/// An InvalidArgument error unless shape is a planar face.
Status requirePlanarFace(const Shape& shape, const char* operation);

}  // namespace kernel::detail
