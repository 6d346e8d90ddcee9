// Moving faces of a solid along their normals, and surfaces at a distance from faces.
#pragma once

#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Transform.h"

namespace kernel {

/// The solid with each of faces moved by its own distance along its outward normal (a negative
/// distance moves it inward), the neighbouring faces grown or trimmed to meet it; the other faces
/// stay where they are. faces must belong to solid, one distance per face.
Result<Shape> offsetFacesOfSolid(const Shape& solid, const std::vector<Shape>& faces,
                                 const std::vector<double>& distances, ShapeHistory* history = nullptr);

/// The solid with each of faces (planar ones) carried onto its plane under motion, a rotation
/// (no mirror, no scale), the neighbouring faces grown or trimmed to meet the turned faces; the
/// other faces stay where they are. A face that motion leaves on its own plane stays as it is;
/// one whose plane would only slide, or would turn by a right angle or more, is refused.
Result<Shape> rotateFacesOfSolid(const Shape& solid, const std::vector<Shape>& faces, const Transform& motion,
                                 ShapeHistory* history = nullptr);

/// A sheet of faces at distance from faces (sewn together where they meet), along their normals;
/// a negative distance runs against them. The faces are left as they are.
Result<Shape> offsetSurfaceOfFaces(const std::vector<Shape>& faces, double distance);

}  // namespace kernel
