// How the closed contours of a sketch are found to cross or touch: a plate of many holes, with
// the one pair that touches anywhere in it.
#include "platform/kernel/SketchRegions.h"

#include <gtest/gtest.h>

#include "platform/kernel/Topology.h"

#include <vector>

namespace {

using kernel::CircleSegment;
using kernel::LineSegment;
using kernel::Point;
using kernel::SketchCurve;
using kernel::Vector;

constexpr double kRadius = 0.001;
constexpr double kPitch = 0.003;
constexpr int kCount = 12;
const Vector kUp{0, 0, 1};
const kernel::Plane kSketchPlane{Point{0, 0, 0}, kUp};

std::vector<SketchCurve> Rectangle(double x0, double y0, double x1, double y1) {
  return {LineSegment{{x0, y0, 0}, {x1, y0, 0}}, LineSegment{{x1, y0, 0}, {x1, y1, 0}},
          LineSegment{{x1, y1, 0}, {x0, y1, 0}}, LineSegment{{x0, y1, 0}, {x0, y0, 0}}};
}

/// kCount x kCount holes whose centres lie kPitch apart, the first at (kPitch, kPitch).
std::vector<SketchCurve> Holes() {
  std::vector<SketchCurve> holes;
  for (int i = 1; i <= kCount; ++i)
    for (int j = 1; j <= kCount; ++j) holes.push_back(CircleSegment{{kPitch * i, kPitch * j, 0}, kUp, kRadius});
  return holes;
}

void Append(std::vector<SketchCurve>& to, const std::vector<SketchCurve>& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(SketchContoursTest, ContoursThatTouchAreFoundWhereverTheyLie) {
  const double top = kPitch * (kCount + 1);
  // The hole in the middle of a column moved up until it touches the next one.
  std::vector<SketchCurve> column = Holes();
  std::get<CircleSegment>(column[5 * kCount + 6]).centre.y += kPitch - 2 * kRadius;
  // A bar under the bottom row, over the whole width, that touches only the last hole of it
  // (moved down to it): the contour that starts furthest to the left touches the one that
  // starts furthest to the right.
  std::vector<SketchCurve> barTouching = Holes();
  std::get<CircleSegment>(barTouching[(kCount - 1) * kCount]).centre.y -= 0.0005;
  Append(barTouching, Rectangle(0.0005, 0.0005, top - 0.0005, kPitch - kRadius - 0.0005));
  // The same bar, a tenth of a millimetre clear of every hole.
  std::vector<SketchCurve> barClear = Holes();
  Append(barClear, Rectangle(0.0005, 0.0005, top - 0.0005, kPitch - kRadius - 0.0001));
  struct Case {
    const char* name;
    std::vector<SketchCurve> curves;
    int loops;
    bool crossing;
  } cases[] = {
      {"holes apart", Holes(), kCount * kCount, false},
      {"two holes of a column touching", column, kCount * kCount, true},
      {"a bar touching the last hole of the bottom row", barTouching, kCount * kCount + 1, true},
      {"a bar clear of the holes", barClear, kCount * kCount + 1, false},
  };
  for (const Case& c : cases) {
    const auto found = kernel::analyseSketchContours(c.curves, kSketchPlane);
    ASSERT_TRUE(found) << c.name << ": " << found.error().message;
    EXPECT_EQ(found->closedLoops, c.loops) << c.name;
    EXPECT_EQ(found->crossing, c.crossing) << c.name;
  }
}

TEST(SketchContoursTest, PlateOfHolesIsOneFaceWithAHoleForEach) {
  const double top = kPitch * (kCount + 1);
  std::vector<SketchCurve> plate = Rectangle(0, 0, top, top);
  Append(plate, Holes());
  const auto regions = kernel::makeSketchRegions(plate, kSketchPlane);
  ASSERT_TRUE(regions) << regions.error().message;
  ASSERT_EQ(regions->size(), 1u);
  const kernel::Topology topology(regions->front());
  EXPECT_EQ(topology.loops().size(), static_cast<std::size_t>(kCount * kCount + 1));
}

}  // namespace
