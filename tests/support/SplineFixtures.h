// Solids with spline geometry for tests, sizes in metres.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A plate over [0, length] x [0, width] x [0, thickness] whose back side (y = width) is a
/// polynomial B-spline through its two back corners and the point bulge beyond the middle of
/// that side; its top edge there is that spline at z = thickness.
kernel::Shape plateWithSplineSide(double length, double width, double thickness, double bulge);

/// shape with each face closed on itself (a whole cylinder, say) split in two along its
/// parameter, as asSplines splits them.
kernel::Shape splitClosedFaces(const kernel::Shape& shape);

/// shape as a system that writes every surface and curve as a B-spline would give it: each
/// face closed on itself split in two (unless splitClosed is false), then every surface and
/// curve (planes, cylinders, lines and circles included) made a B-spline with the same points.
kernel::Shape asSplines(const kernel::Shape& shape, bool splitClosed = true);

}  // namespace testsupport
