// Draft of faces of a solid about a neutral plane.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// Tilts each face (which must belong to solid) by angle (radians) about its
/// line on the neutral plane. With the pull direction pointing away from the
/// neutral plane into the material, a positive angle narrows the solid as it
/// runs along the pull direction; a negative one widens it.
Result<Shape> draftFaces(const Shape& solid, const std::vector<Shape>& faces, const Vector& pullDirection,
                         double angle, const Plane& neutralPlane, ShapeHistory* history = nullptr);

/// Tilts each face (of solid) about its hinge edge (hinges[i], an edge of that face) to angle
/// (radians, from 0 up to below a right angle) from the pull direction: 0 makes the faces
/// parallel to it. The pull direction points from the hinges into the part of each face that
/// tilts inward for a positive angle.
Result<Shape> draftFacesAboutHinges(const Shape& solid, const std::vector<Shape>& faces,
                                    const std::vector<Shape>& hinges, const Vector& pullDirection, double angle,
                                    ShapeHistory* history = nullptr);

}  // namespace kernel
