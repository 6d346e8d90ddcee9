// Wires and planar profile faces from sequences of lines, arcs, circles and ellipses.
#pragma once

#include <variant>
#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

struct LineSegment {
  Point start;
  Point end;
};

/// The arc round centre from start to end, counter-clockwise about normal.
struct ArcSegment {
  Point centre;
  Point start;
  Point end;
  Vector normal;
};

struct CircleSegment {
  Point centre;
  Vector normal;
  double radius = 0.0;
};

/// A full ellipse; majorDirection is taken perpendicular to normal.
struct EllipseSegment {
  Point centre;
  Vector normal;
  Vector majorDirection;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
};

using ProfileSegment = std::variant<LineSegment, ArcSegment, CircleSegment, EllipseSegment>;

/// Segments in order, each starting where the one before ends (within
/// kLinearTolerance). A circle or an ellipse is a loop on its own.
using ProfileLoop = std::vector<ProfileSegment>;

/// A wire through the segments, open or closed (a sweep path, say).
Result<Shape> makeWire(const ProfileLoop& segments);

/// The planar face bounded by the closed outer loop, with a hole for each inner
/// loop. The face's normal is the one about which the outer loop runs
/// counter-clockwise. Fails for an open or non-planar loop, an inner loop off the
/// outer loop's plane or outside it, and loops that cross.
Result<Shape> makeProfileFace(const ProfileLoop& outer, const std::vector<ProfileLoop>& inner = {});

}  // namespace kernel
