// Sweeping a planar profile along a path.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The solid swept by profile (a face) along path (a wire or an edge), the
/// profile keeping its attitude to the path as it turns.
Result<Shape> sweep(const Shape& profile, const Shape& path);

/// How the profile of sweepAlongPath turns as it runs along the path.
enum class SweepOrientation {
  FollowPath,  ///< it keeps its attitude to the path's tangent
  KeepNormal,  ///< it is carried without turning
};

/// The solid swept by profile (a planar face, holes allowed) along path (a wire or an edge
/// whose curves join, smoothly or at corners). At a corner of the path the walls meet in a
/// sharp mitre. The profile is taken where it lies: it need not lie at the path's start.
Result<Shape> sweepAlongPath(const Shape& profile, const Shape& path, SweepOrientation orientation);

/// sweepAlongPath with a guide curve (a wire or an edge) that starts on the profile, away from
/// the path's start, where the profile lies: as it runs along the path the profile grows or
/// shrinks about the path so that it keeps meeting the guide, the guide and the path taken at
/// the same fraction of their lengths.
Result<Shape> sweepAlongPathWithGuide(const Shape& profile, const Shape& path, const Shape& guide,
                                      SweepOrientation orientation);

}  // namespace kernel
