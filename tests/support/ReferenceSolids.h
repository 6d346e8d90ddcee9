// Expected solids for the host's feature tests, built with plain OpenCASCADE calls (never
// through the kernel or the host), and the facts a test compares: volume, face count and
// validity. One helper per construction, its sizes as arguments.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/kernel/Shape.h"

namespace testsupport {

using Point3 = std::array<double, 3>;

/// The box from corner to corner + size.
kernel::Shape referenceBox(const Point3& corner, const Point3& size);
/// The cylinder of radius whose base circle is centred at base, rising height along axis.
kernel::Shape referenceCylinder(const Point3& base, const Point3& axis, double radius, double height);
/// The planar face inside the closed polygon.
kernel::Shape referencePolygonFace(const std::vector<Point3>& corners);
/// The disc of radius about centre, facing along normal.
kernel::Shape referenceDisc(const Point3& centre, const Point3& normal, double radius);
kernel::Shape referenceFuse(const kernel::Shape& a, const kernel::Shape& b);
kernel::Shape referenceCut(const kernel::Shape& a, const kernel::Shape& b);
/// The solid skinned through the closed polygons in order (ruled when they are).
kernel::Shape referenceLoft(const std::vector<std::vector<Point3>>& sections);

/// One piece of a path: a line from start to end, or (with a through point) the arc from
/// start through through to end.
struct PathPiece {
  Point3 start;
  Point3 end;
  bool arc = false;
  Point3 through{};
};
/// The solid the face sweeps along the pieces (joined in order); keepNormal carries the face
/// without turning, else it follows the path; corners meet in a mitre.
kernel::Shape referenceSweep(const kernel::Shape& face, const std::vector<PathPiece>& path, bool keepNormal);

/// The shape moved by offset, or turned by angle (radians, counter-clockwise seen from the axis
/// direction) about the axis through point, or mirrored in the plane through point with normal.
kernel::Shape referenceTranslated(const kernel::Shape& shape, const Point3& offset);
kernel::Shape referenceRotated(const kernel::Shape& shape, const Point3& point, const Point3& axis, double angle);
kernel::Shape referenceMirrored(const kernel::Shape& shape, const Point3& point, const Point3& normal);

/// What the host's answers about a solid are checked against.
struct SolidFacts {
  double volume = 0.0;
  long faces = 0;
  bool valid = false;
};

SolidFacts factsOf(const kernel::Shape& shape);

/// The volumes within relativeTolerance, the same face count, both valid.
testing::AssertionResult sameSolid(const SolidFacts& actual, const SolidFacts& expected,
                                   double relativeTolerance = 1e-9);

}  // namespace testsupport
