// Readable comparisons of numbers, points, boxes and volumes.
#include "tests/support/ShapeAssertions.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/kernel/Measure.h"

namespace testsupport {
namespace {

// Twelve significant digits, where a stream gives six by default: 0.08 and 0.080000001 would both
// print as 0.08 and a failure at a tolerance of 1e-9 would show two equal points.
std::string text(const kernel::Point& p) {
  std::ostringstream out;
  out.precision(12);
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

std::string text(const kernel::Vector& v) { return text(kernel::Point{v.x, v.y, v.z}); }

}  // namespace

// The allowance scales with the expected value: for 2e-5 and a tolerance of 1e-9 it is 2e-14. An
// expected value of 0 leaves no allowance, so only an actual 0 passes. A NaN on either side makes
// the comparison false and so fails.
testing::AssertionResult relativelyNear(double actual, double expected, double relativeTolerance) {
  const double difference = std::abs(actual - expected);
  if (difference <= relativeTolerance * std::abs(expected)) return testing::AssertionSuccess();
  std::ostringstream out;
  out.precision(15);
  // With an expected 0 the relative difference is printed as infinity instead of dividing by zero.
  out << actual << " differs from the expected " << expected << " by " << difference << " (relative "
      << (expected != 0.0 ? difference / std::abs(expected) : INFINITY) << ", allowed " << relativeTolerance << ")";
  return testing::AssertionFailure() << out.str();
}

testing::AssertionResult volumeNear(const kernel::Shape& shape, double expected, double relativeTolerance) {
  auto volume = kernel::volume(shape);
  // A volume the kernel cannot compute fails the assertion with the kernel's message; the result
  // must not be dereferenced before this check.
  if (!volume) return testing::AssertionFailure() << "no volume: " << volume.error().message;
  auto near = relativelyNear(*volume, expected, relativeTolerance);
  if (near) return near;
  return testing::AssertionFailure() << "volume " << near.message();
}

testing::AssertionResult boxesMatch(const kernel::BoundingBox& actual, const kernel::BoundingBox& expected,
                                    double tolerance) {
  // The corners of an empty box are not compared: two empty boxes match, and an empty one never
  // matches one that is not.
  if (actual.empty || expected.empty) {
    if (actual.empty == expected.empty) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (actual.empty ? "the box is empty" : "the box is not empty") << ", expected "
                                       << (expected.empty ? "an empty box" : "min " + text(expected.min) + " max " + text(expected.max));
  }
  // The largest of the six coordinate differences decides, so the tolerance holds per axis and not
  // for the distance between corners: a corner off by 0.9e-9 on all three axes passes at 1e-9,
  // though it lies about 1.56e-9 away.
  const double worst = std::max({std::abs(actual.min.x - expected.min.x), std::abs(actual.min.y - expected.min.y),
                                 std::abs(actual.min.z - expected.min.z), std::abs(actual.max.x - expected.max.x),
                                 std::abs(actual.max.y - expected.max.y), std::abs(actual.max.z - expected.max.z)});
  if (worst <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "box min " << text(actual.min) << " max " << text(actual.max)
                                     << " differs from the expected min " << text(expected.min) << " max "
                                     << text(expected.max) << " by up to " << worst << " (allowed " << tolerance << ")";
}

testing::AssertionResult pointsNear(const kernel::Point& actual, const kernel::Point& expected, double tolerance) {
  const double gap = kernel::distance(actual, expected);
  if (gap <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "point " << text(actual) << " lies " << gap << " from the expected "
                                     << text(expected) << " (allowed " << tolerance << ")";
}

testing::AssertionResult directionsParallel(const kernel::Vector& actual, const kernel::Vector& expected,
                                            double angleTolerance) {
  // Written as a negated comparison so that a NaN length is turned away too. This has to come
  // before normalized(), which needs a length to divide by.
  if (!(actual.length() > 0.0) || !(expected.length() > 0.0))
    return testing::AssertionFailure() << "a null direction: " << text(actual) << " against " << text(expected);
  // The length of the cross product of two unit vectors is the sine of their angle, the same for
  // either sense. Near zero it resolves angles that the cosine cannot: the cosine of 1e-9 rounds
  // to 1.
  const double sine = kernel::cross(actual.normalized(), expected.normalized()).length();
  // Rounding can lift the sine just above 1, where asin gives NaN, hence the min. The dot product
  // keeps directions 60 degrees or more apart from passing when a caller allows a very wide angle.
  if (std::asin(std::min(1.0, sine)) <= angleTolerance && std::abs(kernel::dot(actual.normalized(), expected.normalized())) > 0.5)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "direction " << text(actual) << " is not parallel to " << text(expected);
}

}  // namespace testsupport
