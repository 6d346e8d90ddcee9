// A part document with the helpers the feature-creation tests share: sketches drawn in model
// coordinates (turned into the open sketch's coordinates the way the add-in turns them), the
// extrusion calls with their fifteen values, and readers of the part's body.
#pragma once

#include "platform/host/tests/HostTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace hosttest {

using Point3 = std::array<double, 3>;

// Drives a plate document through its COM interfaces so that a test can build features in a few
// calls and measure the result. A face is picked by a ray, a sketch is opened on it, model points
// are converted and drawn, and the profile is extruded with the values of an Extrusion. The
// helpers share the document, its selection and its open sketch, so the order is select, open the
// sketch, draw, then Boss or Cut. The readers ask the document again at each call and so see the
// state after the latest operation.
struct Extrusion {
    SHORT oneDirection = 1;
    SHORT reverse = 0;
    LONG end1 = hostapi::kEndBlind;
    LONG end2 = hostapi::kEndBlind;
    double depth1 = 0.0;
    double depth2 = 0.0;
    SHORT draft1 = 0;
    SHORT outward1 = 0;
    double angle1 = 0.0;
    SHORT flipSide = 0;
};

class FeatureTest : public testing::Test {
protected:
    static constexpr double kLength = 0.1;
    static constexpr double kWidth = 0.06;
    static constexpr double kThickness = 0.01;
    static constexpr double kHoleRadius = 0.01;

    // A fatal failure here makes GoogleTest skip the test body, so tests use document unchecked.
    // When a test calls SetUp itself, a failure only returns from this function.
    void SetUp() override {
        auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius),
                                             L"plate");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }

    /// Selects the face the ray from high above (x, y) meets first.
    bool SelectFromAbove(double x, double y, VARIANT_BOOL append = VARIANT_FALSE, LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The ray starts at z = 1.0 and points down, so geometry has to lie below that height to
        // be hit. Success is read from the out flag, not from the HRESULT.
        document->SelectByRay(x, y, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, append, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    bool SelectByName(const wchar_t* name, const wchar_t* type, VARIANT_BOOL append = VARIANT_FALSE) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(name), CComBSTR(type), 0, 0, 0, append, 0, &selected);
        return selected != VARIANT_FALSE;
    }
    /// Opens a sketch on the top face of the plate.
    void SketchOnTop() {
        // This spot has to stay on the bare top face: a boss covering it would be hit first and
        // receive the sketch instead.
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }

    CComPtr<ISketch> ActiveSketch() {
        CComPtr<ISketch> sketch;
        document->GetActiveSketch(&sketch);
        return sketch;
    }
    /// A model point in the coordinates of the open sketch: (p · M) · scale + translation.
    Point3 Local(const Point3& p) {
        // Entries 0 to 8 hold the rotation row by row, 9 to 11 the translation and 12 the scale.
        double t[13] = {};
        CComPtr<ISketch> sketch = ActiveSketch();
        EXPECT_TRUE(sketch);
        // Without an open sketch the matrix stays all zero, so the point becomes (0, 0, 0) and the
        // failed expectation above marks the test.
        if (sketch) sketch->GetTransform(t);
        Point3 out{};
        // With no rotation, scale 1 and translation (0, 0, -0.01), the point (0.02, 0.03, 0.01)
        // becomes (0.02, 0.03, 0).
        for (int j = 0; j < 3; ++j) out[j] = (p[0] * t[j] + p[1] * t[3 + j] + p[2] * t[6 + j]) * t[12] + t[9 + j];
        return out;
    }
    CComPtr<ISketchSegment> Line(const Point3& a, const Point3& b) {
        const Point3 s = Local(a), e = Local(b);
        CComPtr<ISketchSegment> segment;
        EXPECT_EQ(document->CreateSketchLine(s[0], s[1], s[2], e[0], e[1], e[2], &segment), S_OK);
        return segment;
    }
    CComPtr<ISketchSegment> Arc(const Point3& centre, const Point3& start, const Point3& end, SHORT direction) {
        const Point3 c = Local(centre), s = Local(start), e = Local(end);
        CComPtr<ISketchSegment> segment;
        EXPECT_EQ(document->CreateSketchArc(c[0], c[1], c[2], s[0], s[1], s[2], e[0], e[1], e[2], direction, &segment),
                  S_OK);
        return segment;
    }
    CComPtr<ISketchSegment> Circle(const Point3& centre, double radius) {
        // The rim point is stepped along the model's x axis, so it lies in the sketch plane only
        // if that plane contains the x direction, as planes of constant z do.
        const Point3 c = Local(centre), p = Local({centre[0] + radius, centre[1], centre[2]});
        CComPtr<ISketchSegment> segment;
        EXPECT_EQ(document->CreateSketchCircle(c[0], c[1], c[2], p[0], p[1], p[2], &segment), S_OK);
        return segment;
    }
    /// The rectangle from (x0, y0) to (x1, y1) at height z, as four lines.
    void Rectangle(double x0, double y0, double x1, double y1, double z) {
        // Each line starts at the corner where the one before ended, computed from the same
        // numbers, so the four close into one loop.
        Line({x0, y0, z}, {x1, y0, z});
        Line({x1, y0, z}, {x1, y1, z});
        Line({x1, y1, z}, {x0, y1, z});
        Line({x0, y1, z}, {x0, y0, z});
    }

    // The call takes flipSide second although it is the last field of Extrusion. Slots without a
    // field are passed as zero. The HRESULT goes back unchecked so that a test can also expect a
    // refusal.
    HRESULT Boss(const Extrusion& e) {
        return document->InsertBossExtrusion(e.oneDirection, e.flipSide, e.reverse, e.end1, e.end2, e.depth1, e.depth2,
                                             e.draft1, 0, e.outward1, 0, e.angle1, 0.0, 0, 0);
    }
    HRESULT Cut(const Extrusion& e) {
        // Same order as in Boss, with one more argument at the end.
        return document->InsertCutExtrusion(e.oneDirection, e.flipSide, e.reverse, e.end1, e.end2, e.depth1, e.depth2,
                                            e.draft1, 0, e.outward1, 0, e.angle1, 0.0, 0, 0, -1);
    }

    std::wstring Title() {
        CComBSTR title;
        document->GetTitle(&title);
        return title.ToWString();
    }
    std::string Failure() { return host.LastCreationFailure(Title()); }

    LONG FeatureCount() {
        LONG count = 0;
        document->GetFeatureCount(&count);
        return count;
    }
    double Volume() {
        CComPtr<IBody2> body = BodyOf(document);
        double values[12] = {};
        // A missing body reads as volume 0, which fails a comparison with a solid's volume instead
        // of crashing the test.
        if (!body || body->GetMassProperties(1.0, values) != S_OK) return 0.0;
        return values[3];
    }
    LONG FaceCount() {
        CComPtr<IBody2> body = BodyOf(document);
        LONG count = 0;
        if (body) body->GetFaceCount(&count);
        return count;
    }
    std::wstring LastFeatureType() {
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        return last ? FeatureTypeName(last) : std::wstring();
    }
    std::wstring LastFeatureName() {
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        return last ? FeatureName(last) : std::wstring();
    }

    /// A reference axis from a to b through the points of a 3-D sketch; its name.
    std::wstring AxisThrough(const Point3& a, const Point3& b) {
        // The first call opens the 3-D sketch and the second closes it. The points go in as model
        // coordinates, without Local.
        EXPECT_EQ(document->Insert3DSketch(), S_OK);
        CComPtr<ISketchPoint> first, second;
        EXPECT_EQ(document->CreateSketchPoint(a[0], a[1], a[2], &first), S_OK);
        EXPECT_EQ(document->CreateSketchPoint(b[0], b[1], b[2], &second), S_OK);
        EXPECT_EQ(document->Insert3DSketch(), S_OK);
        // Both points are appended to the selection, so anything left selected would reach
        // InsertAxis along with them.
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (first) first->Select(VARIANT_TRUE, 0, &selected);
        if (second) second->Select(VARIANT_TRUE, 0, &selected);
        VARIANT_BOOL inserted = VARIANT_FALSE;
        EXPECT_EQ(document->InsertAxis(&inserted), S_OK);
        EXPECT_EQ(inserted, VARIANT_TRUE) << Failure();
        // The axis is the newest feature only if the insertion worked; otherwise this names
        // whatever came last, and the test has already failed.
        return LastFeatureName();
    }

    // 0.1 x 0.06 x 0.01 less the hole's cylinder, about 5.686e-5.
    double PlateVolume() const {
        return kLength * kWidth * kThickness - std::numbers::pi * kHoleRadius * kHoleRadius * kThickness;
    }

    // Declared before document because members are destroyed in reverse order: the document is
    // released while the host still exists.
    hoststandin::HostController host;
    CComPtr<IModelDoc> document;
};

}  // namespace hosttest
