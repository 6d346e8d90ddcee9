// Plane frames from a point and a normal, the angle of two directions, and boxes in a frame.
#include "modeler/PlaneFrameMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

::testing::AssertionResult SamePoint(const Point3& actual, const Point3& expected, double tolerance = 1e-12) {
    // Compares component by component with an absolute tolerance, not by distance. A NaN component
    // makes its comparison false, so it ends in the failure below.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Reads the matrix that the last frame set-up left behind, since GetFrameMatrix takes no argument.
// Columns 0, 1 and 2 hold the X axis, the Y axis and the normal, so a test has to look at them
// before it sets up the next frame.
Point3 Column(int c) {
    const FrameMatrix& frame = GetFrameMatrix();
    return {frame.m[0][c], frame.m[1][c], frame.m[2][c]};
}

double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 Cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The origin is the plane's point nearest the world origin: (5, 7, 3) · (0, 0, 1) = 3, so it lies
// at 3 times the normal, and the 5 and 7 drop out. The X and Y points lie one unit from it along
// the axes.
TEST(PlaneFrame, ANormalAlongZGivesTheWorldAxesAtThePlanesHeight) {
    Point3 origin{}, xPoint{}, yPoint{};
    EXPECT_EQ(GetPlaneFramePoints({5, 7, 3}, {0, 0, 1}, origin, xPoint, yPoint), 1);
    EXPECT_TRUE(SamePoint(origin, {0, 0, 3}));
    EXPECT_TRUE(SamePoint(xPoint, {1, 0, 3}));
    EXPECT_TRUE(SamePoint(yPoint, {0, 1, 3}));
    // The matrix carries no offset: the plane's height of 3 shows only in the three points.
    EXPECT_TRUE(SamePoint(Column(3), {0, 0, 0}));
}

// The normal of length 4 counts as the unit vector (1, 0, 0): the dot product with (2, 9, -4) is
// 2, hence the origin (2, 0, 0). X = z × n = (0, 1, 0) and Y = n × X = (0, 0, 1).
TEST(PlaneFrame, ANormalAlongXTakesTheGeneralRule) {
    Point3 origin{}, xPoint{}, yPoint{};
    GetPlaneFramePoints({2, 9, -4}, {4, 0, 0}, origin, xPoint, yPoint);
    EXPECT_TRUE(SamePoint(origin, {2, 0, 0}));
    EXPECT_TRUE(SamePoint(Column(0), {0, 1, 0}));
    EXPECT_TRUE(SamePoint(Column(1), {0, 0, 1}));
    EXPECT_TRUE(SamePoint(Column(2), {1, 0, 0}));
    EXPECT_TRUE(SamePoint(xPoint, {2, 1, 0}));
    EXPECT_TRUE(SamePoint(yPoint, {2, 0, 1}));
}

TEST(PlaneFrame, TheNearZRuleIsStrictAtTheThreshold) {
    // The box set-up takes the direction as it is given, so the threshold is met exactly.
    const Bounds3 unitBox{{0, 0, 0}, {1, 1, 1}};
    Bounds3 out{};
    // |x| exactly 1/64 is not close to the z axis: X = z × n has no z component.
    const double x = kArbitraryAxisThreshold;
    // Here z × n = (0, x, 0), which scales to (0, 1, 0). The near-z rule would leave y at 0 and
    // give X a z component, so the exact zero below tells the two rules apart.
    GetBoundsInPlaneFrame(unitBox, {x, 0, std::sqrt(1.0 - x * x)}, out);
    EXPECT_EQ(Column(0).z, 0.0);
    EXPECT_NEAR(Column(0).y, 1.0, 1e-12);

    // Just below it the near-z rule applies: X = y × n has no y component.
    const double below = std::nextafter(x, 0.0);
    // One step down in double precision is enough to switch rules. y × n = (z, 0, -x) with z about
    // 0.99988, hence the bound of 0.99.
    GetBoundsInPlaneFrame(unitBox, {below, 0, std::sqrt(1.0 - below * below)}, out);
    EXPECT_EQ(Column(0).y, 0.0);
    EXPECT_GT(Column(0).x, 0.99);
}

TEST(PlaneFrame, EveryFrameIsRightHandedAndOrthonormal) {
    // The first three normals are close to the z axis: scaled to unit length, (0.01, -0.01, 1) has
    // x and y of about 0.01, below 1/64. The other four take the general rule.
    const std::vector<Point3> normals = {{0, 0, 1},   {0, 0, -1}, {0.01, -0.01, 1}, {1, 1, 1},
                                         {-2, 3, 0.5}, {0, -1, 0}, {0.3, 0, -0.9}};
    for (const Point3& normal : normals) {
        Point3 origin{}, xPoint{}, yPoint{};
        GetPlaneFramePoints({1, 2, 3}, normal, origin, xPoint, yPoint);
        const Point3 x = Column(0), y = Column(1), n = Column(2);
        EXPECT_NEAR(Dot(x, x), 1.0, 1e-12);
        EXPECT_NEAR(Dot(y, y), 1.0, 1e-12);
        EXPECT_NEAR(Dot(x, y), 0.0, 1e-12);
        EXPECT_NEAR(Dot(x, n), 0.0, 1e-12);
        // This settles the handedness, as a left-handed frame would give -y. It also shows that n
        // has unit length, because x is a unit vector perpendicular to n and y has length 1.
        EXPECT_TRUE(SamePoint(Cross(n, x), y, 1e-12)) << normal.x << " " << normal.y << " " << normal.z;
        // The origin lies on the plane through (1, 2, 3) and is its point nearest the world origin.
        EXPECT_NEAR(Dot({1 - origin.x, 2 - origin.y, 3 - origin.z}, n), 0.0, 1e-12);
        // The cross product vanishes when the origin is a multiple of n, that is, the foot of the
        // perpendicular. The value is a squared length, so 1e-20 allows a length of 1e-10.
        EXPECT_NEAR(Dot(Cross(origin, n), Cross(origin, n)), 0.0, 1e-20);
    }
}

TEST(PlaneFrame, ANullNormalGivesTheWorldFrameAtTheOrigin) {
    // The origin starts at (9, 9, 9) to show that it is written, and the point (5, 7, 3) has no
    // influence without a normal.
    Point3 origin{9, 9, 9}, xPoint{}, yPoint{};
    GetPlaneFramePoints({5, 7, 3}, {0, 0, 0}, origin, xPoint, yPoint);
    EXPECT_TRUE(SamePoint(origin, {0, 0, 0}));
    EXPECT_TRUE(SamePoint(xPoint, {1, 0, 0}));
    EXPECT_TRUE(SamePoint(yPoint, {0, 1, 0}));
}

TEST(PlaneFrame, TheFrameMatrixMayMapATripleInPlace) {
    SetFrameAxesGeneral({1, 0, 0});
    Point3 p{2, 3, 4};
    // Input and output are the same object, so the three components must be read before one is
    // written. The result is 2·X + 3·Y + 4·n = (4, 2, 3); writing x first and reading it again
    // would end in (4, 4, 4).
    ApplyFrameMatrix(GetFrameMatrix(), p, p);
    EXPECT_TRUE(SamePoint(p, {4, 2, 3}));
}

struct AngleCase {
    Point3 a;
    Point3 b;
    // -1 stands for "no angle", which no real pair of directions can give.
    double degrees;
};

TEST(PointMaths, AnglesOfDirections) {
    const std::vector<AngleCase> cases = {
        {{1, 0, 0}, {0, 1, 0}, 90.0},
        {{1, 0, 0}, {1, 0, 0}, 0.0},
        {{2, 0, 0}, {2, 0, 0}, 0.0},
        {{1, 0, 0}, {-1, 0, 0}, 180.0},
        // Opposite within 1e-5 per component though the lengths differ.
        {{1, 0, 0}, {-1.000005, 0, 0}, 180.0},
        {{0, 0, 0}, {0, 0, 0}, 180.0},
        {{0, 0, 0}, {1, 0, 0}, -1.0},
        {{1, 1, 0}, {1, 0, 0}, 45.0},
        // Parallel beyond the equality tolerance: the cosine rounds to 1, not past it.
        {{3, 3, 3}, {1, 1, 1}, 0.0}};
    for (const AngleCase& c : cases) {
        // Two null vectors give 180 because each is the other's negative, so the test for
        // opposites outranks the one for null vectors. Just one null vector gives -1.
        const double angle = Point3AngleDegrees(&c.a, &c.b);
        EXPECT_NEAR(angle, c.degrees, 1e-6) << c.a.x << "," << c.a.y << "," << c.a.z;
        EXPECT_FALSE(std::isnan(angle));
    }
    const Point3 v{1, 0, 0};
    EXPECT_EQ(Point3AngleDegrees(nullptr, &v), -1.0);
    EXPECT_EQ(Point3AngleDegrees(&v, nullptr), -1.0);
}

TEST(PointMaths, LengthsAndNormalisation) {
    const Point3 v{3, 4, 12};
    EXPECT_EQ(Point3Length(nullptr), 0.0);
    EXPECT_EQ(Point3Length(&v), 13.0);
    Point3 unit{};
    Point3Normalise(v, unit);
    EXPECT_TRUE(SamePoint(unit, {3.0 / 13, 4.0 / 13, 12.0 / 13}));
    // The variable still holds the previous unit vector, so the zeros must be written, and there
    // is no division by the zero length.
    Point3Normalise({0, 0, 0}, unit);
    EXPECT_TRUE(SamePoint(unit, {0, 0, 0}));
}

TEST(BoundsMaths, TheEmptyBoundsGrowToADegenerateBoxAndThenToTheHull) {
    Bounds3 b{};
    // Empty bounds are inside out, with min at the largest float and max at its negative, so the
    // first point replaces both ends.
    ResetBounds(b);
    EXPECT_EQ(b.min.x, 3.4028234663852886e38);
    EXPECT_EQ(b.max.z, -3.4028234663852886e38);
    ExtendBoundsByPoint({1, -2, 3}, b);
    EXPECT_TRUE(SamePoint(b.min, {1, -2, 3}));
    EXPECT_TRUE(SamePoint(b.max, {1, -2, 3}));
    ExtendBoundsByPoint({-1, 5, 3}, b);
    EXPECT_TRUE(SamePoint(b.min, {-1, -2, 3}));
    EXPECT_TRUE(SamePoint(b.max, {1, 5, 3}));
}

TEST(BoundsMaths, CornersFollowTheirIndexBits) {
    const Bounds3 b{{0, 10, 20}, {1, 11, 21}};
    Point3 corners[8];
    // Bit 2 of the index picks x, bit 1 picks z and bit 0 picks y. Corner 6 = 4 + 2 therefore has
    // the upper x and z and the lower y: (1, 10, 21).
    GetBoundsCorners(b, corners);
    const Point3 expected[8] = {{0, 10, 20}, {0, 11, 20}, {0, 10, 21}, {0, 11, 21},
                                {1, 10, 20}, {1, 11, 20}, {1, 10, 21}, {1, 11, 21}};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(SamePoint(corners[i], expected[i])) << "corner " << i;
}

TEST(BoundsMaths, ABoxSeenAlongADirectionIsTheBoxOfItsMappedCorners) {
    const Bounds3 b{{0, 0, 0}, {1, 2, 3}};
    Bounds3 out{};
    // Along z the frame is the world's: the box is unchanged.
    EXPECT_EQ(GetBoundsInPlaneFrame(b, {0, 0, 1}, out), 1);
    EXPECT_TRUE(SamePoint(out.min, {0, 0, 0}));
    EXPECT_TRUE(SamePoint(out.max, {1, 2, 3}));
    // Along x the frame's columns are (0, 1, 0), (0, 0, 1), (1, 0, 0): (u, v, w) maps to (w, u, v).
    GetBoundsInPlaneFrame(b, {1, 0, 0}, out);
    EXPECT_TRUE(SamePoint(out.min, {0, 0, 0}));
    EXPECT_TRUE(SamePoint(out.max, {3, 1, 2}));
}

}  // namespace
