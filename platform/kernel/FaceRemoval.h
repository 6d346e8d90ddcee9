// Faces taken off a body, with the gap healed (the neighbouring faces grown over it) or left
// open; and sheets made solid: thickened, or the volume a closed one encloses.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// solid without the faces (which must belong to it), the neighbouring faces extended over the
/// gap so that a valid solid remains; fails when they cannot close it.
Result<Shape> deleteFacesHealed(const Shape& solid, const std::vector<Shape>& faces, ShapeHistory* history = nullptr);

/// The same, and where the neighbouring faces cannot close the gap, the faces taken off and
/// each opening they leave closed by a planar patch: every opening must be a closed planar loop.
Result<Shape> deleteFacesHealedOrPatched(const Shape& solid, const std::vector<Shape>& faces);

/// What remains of shape (a solid or a sheet) without the faces: an open sheet of the rest.
Result<Shape> deleteFacesOpen(const Shape& shape, const std::vector<Shape>& faces);

/// Which side of a sheet a thickening grows to, seen along the faces' normals.
enum class ThickenSide { Along, Against, Both };

/// The solid that thickens a sheet (faces, a shell) by thickness to side.
Result<Shape> thickenSheet(const Shape& sheet, double thickness, ThickenSide side);

/// The solid that the closed shells of shape enclose.
Result<Shape> solidOfClosedShells(const Shape& shape);

}  // namespace kernel
