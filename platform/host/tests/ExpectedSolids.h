// The solids the feature kinds of the host should make, built here with OpenCASCADE directly
// (a construction of their own, not the host's), sizes in metres, angles in radians.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace hosttest {

/// The rectangle x in [x0, x1], y in [y0, y1] of the plane z = 0, first turned by startAngle
/// about the line x = axisX, z = 0 along +y, then revolved by sweep about it (counter-clockwise
/// seen from +y).
kernel::Shape revolvedRectangle(double x0, double x1, double y0, double y1, double startAngle, double sweep,
                                double axisX = 0.0);

/// The tube of radii r0 and r1 about the y axis from y0 to y1, cut down to the quarter
/// x >= 0, z <= 0 (negativeZ) or x >= 0, z >= 0.
kernel::Shape quarterTube(double r0, double r1, double y0, double y1, bool negativeZ);

/// a united with b, a less b.
kernel::Shape united(const kernel::Shape& a, const kernel::Shape& b);
kernel::Shape cutFrom(const kernel::Shape& a, const kernel::Shape& b);

/// The box from corner (x, y, z) of size dx x dy x dz.
kernel::Shape box(double x, double y, double z, double dx, double dy, double dz);

/// The cylinder of radius r about the vertical line through (x, y) from z0 up by height.
kernel::Shape cylinderZ(double x, double y, double z0, double r, double height);
/// The cone about the vertical line through (x, y) from radius r0 at z0 to r1 at z0 + height.
kernel::Shape coneZ(double x, double y, double z0, double r0, double r1, double height);

/// The solid ruled between the rectangle of size topLength x topWidth at height top and the
/// one of size bottomLength x bottomWidth at height bottom, both centred on (x, y).
kernel::Shape frustum(double x, double y, double bottom, double bottomLength, double bottomWidth, double top,
                      double topLength, double topWidth);

/// An edge of a box (the one nearest to near) rounded with a radius running from startRadius to
/// endRadius, as MakeFillet's Add of both takes them.
struct EdgeRounding {
    double near[3];
    double startRadius;
    double endRadius;
};
/// The box from the origin of size length x width x height with edges rounded.
kernel::Shape roundedBox(double length, double width, double height, const std::vector<EdgeRounding>& edges);

/// The box with the edge nearest to near bevelled: by distance on the face through onFace and
/// by the angle there (byAngle), or by distance there and second on the other face.
kernel::Shape bevelledBox(double length, double width, double height, const double near[3], const double onFace[3],
                          double distance, double second, bool byAngle);

}  // namespace hosttest
