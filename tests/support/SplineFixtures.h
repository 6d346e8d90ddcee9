// Solids with spline geometry for tests, sizes in metres.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A plate over [0, length] x [0, width] x [0, thickness] whose back side (y = width) is a
/// polynomial B-spline through its two back corners and the point bulge beyond the middle of
/// that side; its top edge there is that spline at z = thickness.
kernel::Shape plateWithSplineSide(double length, double width, double thickness, double bulge);

}  // namespace testsupport
