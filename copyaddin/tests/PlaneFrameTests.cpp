// The frame of a plane known by a root point and a normal, and the world box of a box given
// in a plane's frame.
#include "copyaddin/frame/PlaneFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const FrameVector& actual, const FrameVector& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

TEST(PlaneFrame, TheFrameDependsOnThePlaneAlone) {
    struct Case {
        FrameVector root, normal;
        FrameVector origin, xPoint, yPoint;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 2}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}},
        {{3, 4, 0}, {1, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 0, 1}},
        {{0, 0, -2}, {0, 0, -1}, {0, 0, -2}, {-1, 0, -2}, {0, 1, -2}},
        {{1, 2, 3}, {0, 1, 0}, {0, 2, 0}, {-1, 2, 0}, {0, 2, 1}},
        // Another root on the same plane, another length of the same normal: the same frame.
        {{7, -3, 5}, {0, 0, 0.25}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}},
    };
    for (const Case& c : cases) {
        FrameVector origin, xPoint, yPoint;
        ASSERT_EQ(ComputePlaneFrame(c.root, c.normal, origin, xPoint, yPoint), 1);
        ExpectNear(origin, c.origin, "origin");
        ExpectNear(xPoint, c.xPoint, "x point");
        ExpectNear(yPoint, c.yPoint, "y point");
    }
}

TEST(PlaneFrame, NormalsNearTheZAxisTakeTheirXAxisFromWorldY) {
    // Below 1/64 in x and y the x axis is world Y x n; from there on world Z x n.
    struct Case {
        FrameVector normal;
        bool aboutWorldY;
    };
    const Case cases[] = {
        {{0.01, 0, 1}, true},
        {{0, -0.0156, 1}, true},
        {{0.0157, 0, 1}, false},
        {{0.3, 0.4, 1}, false},
    };
    for (const Case& c : cases) {
        FrameVector origin, xPoint, yPoint;
        ComputePlaneFrame({0, 0, 0}, c.normal, origin, xPoint, yPoint);
        FrameVector n;
        NormalizeFrameVector(c.normal, n);
        const FrameVector expected = c.aboutWorldY ? FrameVector{n.z, 0, -n.x} : FrameVector{-n.y, n.x, 0};
        FrameVector unit;
        NormalizeFrameVector(expected, unit);
        ExpectNear(xPoint, unit, "x axis");
        // Both axes unit length, perpendicular to each other and to the normal.
        EXPECT_NEAR(FrameVectorLength(xPoint), 1.0, 1e-12);
        EXPECT_NEAR(FrameVectorLength(yPoint), 1.0, 1e-12);
        double dot = 1;
        DotFrameVectors(xPoint, yPoint, dot);
        EXPECT_NEAR(dot, 0.0, 1e-12);
        DotFrameVectors(yPoint, n, dot);
        EXPECT_NEAR(dot, 0.0, 1e-12);
    }
}

TEST(PlaneFrame, ABoxInAPlanesFrameIsHeldByItsWorldBox) {
    struct Case {
        FrameVector normal;
        FrameBox expected;
    };
    const FrameBox box{{0, 0, 0, 1, 2, 3}};
    const Case cases[] = {
        {{0, 0, 1}, {{0, 0, 0, 1, 2, 3}}},
        // x axis world Y, y axis world Z, normal world X: (a, b, c) lands at (c, a, b).
        {{1, 0, 0}, {{0, 0, 0, 3, 1, 2}}},
        // The normal is taken as it is: its length stretches the third coordinate.
        {{0, 0, 2}, {{0, 0, 0, 1, 2, 6}}},
        {{0, 0, -1}, {{-1, 0, -3, 0, 2, 0}}},
    };
    for (const Case& c : cases) {
        FrameBox result;
        ASSERT_EQ(TransformBoxToPlaneFrame(box, c.normal, result), 1);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(result.values[i], c.expected.values[i], 1e-12) << i;
    }
}

}  // namespace
