// Rib walls: a wall of constant thickness grown from an open sketch profile until it meets
// the body, either in the sketch plane (the wall stands across it) or along the sketch's
// normal (a network of walls running down from the sketch).
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/SketchRegions.h"

namespace kernel {

enum class RibGrowth {
  /// The wall lies across the sketch plane and grows in that plane, away from the profile,
  /// until the body closes it off (its ends run on along the profile's end tangents).
  InSketchPlane,
  /// The wall stands on the profile and grows along the sketch's normal until it meets the body.
  AlongNormal,
};

/// Where the thickness lies: half to each side of the profile, or all on one side.
enum class RibThicknessSide { Both, First, Second };

/// The form of a rib wall: how it grows from its profile, how thick it is and to which side.
struct RibForm {
  RibGrowth growth = RibGrowth::InSketchPlane;
  double thickness = 0.0;
  /// In the sketch plane: Both splits it about the plane, First lies along the plane's normal,
  /// Second against it. Along the normal: Both splits it about the profile, First lies to the
  /// left of each curve (seen from the normal, facing along the curve), Second to its right.
  RibThicknessSide side = RibThicknessSide::Both;
  /// In the sketch plane the wall grows to the right of the profile (seen from the normal,
  /// facing along the first curve as it is given), or to its left when flipped. Along the
  /// normal it grows against the normal, or along it when flipped.
  bool flipped = false;
};

/// The wall alone (a solid that touches body where it meets it), ready to be fused with body.
/// The profile curves must lie in the plane and chain into one open run for a wall in the sketch
/// plane; a network may branch but holds lines and arcs only. Fails when the wall would not be
/// closed off by the body, when the profile turns back on itself, and for a thickness that is
/// not positive.
Result<Shape> ribWall(const Shape& body, const std::vector<SketchCurve>& profile, const Plane& plane,
                      const RibForm& form);

}  // namespace kernel
