// Extrusion of planar profile faces into prisms, with the usual end conditions
// and an optional draft of the side walls.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// A draft of the extruded walls by angle (radians, below a right angle) from the
/// direction of extrusion: inward narrows the prism as it rises (and widens its
/// holes), outward widens it. A drafted extrusion must run along the profile's normal.
struct Draft {
  double angle = 0.0;
  bool outward = false;
};

/// The profile swept by depth along direction (which must leave the profile's plane).
Result<Shape> extrudeBlind(const Shape& profile, const Vector& direction, double depth, const Draft& draft = {});

/// Half of totalDepth to each side of the profile; a draft narrows (or widens) both halves away from the profile.
Result<Shape> extrudeSymmetric(const Shape& profile, const Vector& direction, double totalDepth,
                               const Draft& draft = {});

/// Along direction until the extrusion has left the box of target.
Result<Shape> extrudeThroughAll(const Shape& profile, const Vector& direction, const Shape& target,
                                const Draft& draft = {});

/// Along direction up to the plane, which must lie ahead of the profile.
Result<Shape> extrudeUpToPlane(const Shape& profile, const Vector& direction, const Plane& plane,
                               const Draft& draft = {});

/// Along direction up to the surface of face (extended beyond the face where
/// needed); fails when that surface does not close off the whole profile.
Result<Shape> extrudeUpToFace(const Shape& profile, const Vector& direction, const Shape& face,
                              const Draft& draft = {});

/// By depth along direction from the surface of startFace, which must lie ahead of the
/// profile: the profile is carried along the direction onto the first crossing of that surface
/// (extended beyond the face where needed) and the far end is that surface moved by depth.
Result<Shape> extrudeFromFace(const Shape& profile, const Vector& direction, const Shape& startFace, double depth);

/// The distances from origin along direction at which the line crosses the surface of face,
/// extended so far that it spans the box of near as well; nearest first.
Result<std::vector<double>> surfaceCrossings(const Shape& face, const Point& origin, const Vector& direction,
                                             const Shape& near);

}  // namespace kernel
