// The check every modelling result passes before it is handed out: a shape is
// there, it is valid, and each of its solids encloses a positive volume.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel::detail {

/// Checks a raw modelling result; a single solid inside a compound is returned on its own.
/// With totalVolume, the volume of its solids (summed over them) is put there as well.
Result<Shape> checkedSolidResult(const Shape& result, const char* operation, double* totalVolume = nullptr);

/// Keeps the volume of a shape that an operation measured already, so that volume() gives it
/// without measuring again; the few shapes remembered last are kept (with the shapes).
void rememberVolume(const Shape& shape, double volume);

/// An InvalidArgument error unless shape holds at least one solid.
Status requireSolid(const Shape& shape, const char* operation, const char* role);

/// An InvalidArgument error unless shape is a planar face.
Status requirePlanarFace(const Shape& shape, const char* operation);

}  // namespace kernel::detail
