// The sketch entities beyond lines, centred arcs, circles, ellipses and splines through an
// array: arcs through three points (in a planar and a 3-D sketch), parabolic arcs (checked
// through the region they close), splines given point by point, and the merge of two points.
#include "platform/host/tests/KindTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using hosttest::Extrusion;
using hosttest::SelectNamed;
using testsupport::Point3;

namespace {

// Tests of sketch entities made, merged and trimmed through the document's COM calls, each judged
// by what the host then reports. Points are written in model space and turned by Local into the
// coordinates of the open sketch, so a sketch has to be opened before a helper is used. Results
// are read back from the returned segment, from the host's record of Sketch1, or from the volume
// of a boss extruded from the closed profile. The trim tests derive from the same fixture and look
// only at the host's records and the solid, since a trim hands back no segment.
class SketchEntityTest : public hosttest::FeatureTest {
protected:
    // Takes the end before the through point, the order of the call itself. The HRESULT is
    // dropped: a refused arc shows as a null segment, which is what the callers test.
    CComPtr<ISketchSegment> ThreePointArc(const Point3& start, const Point3& end, const Point3& through) {
        const Point3 s = Local(start), e = Local(end), t = Local(through);
        CComPtr<ISketchSegment> segment;
        document->Create3PointArc(s[0], s[1], s[2], e[0], e[1], e[2], t[0], t[1], t[2], &segment);
        return segment;
    }
    // The order is focus, apex, start, end. As with the arc, a null segment stands for a refusal.
    CComPtr<ISketchSegment> Parabola(const Point3& focus, const Point3& apex, const Point3& start, const Point3& end) {
        const Point3 f = Local(focus), a = Local(apex), s = Local(start), e = Local(end);
        CComPtr<ISketchSegment> segment;
        document->CreateSketchParabola(f[0], f[1], f[2], a[0], a[1], a[2], s[0], s[1], s[2], e[0], e[1], e[2], &segment);
        return segment;
    }
};

TEST_F(SketchEntityTest, ThreePointArcRunsFromItsStartThroughItsThirdPointToItsEnd) {
    struct Case {
        const char* name;
        Point3 through;
        SHORT direction;
    };
    const double z = kThickness;
    // Start and end are 0.02 apart and each through point lies 0.01 from their midpoint, so the
    // chord is a diameter. Both cases therefore share radius 0.01 and centre (0.02, 0.01), and
    // only the direction tells them apart: left to right over the top is clockwise, -1.
    for (const Case& c : {Case{"over the top, clockwise", {0.02, 0.02, z}, -1},
                          Case{"under the bottom, counter-clockwise", {0.02, 0.0, z}, 1}}) {
        SCOPED_TRACE(c.name);
        // Each case starts over, because the checks below look up Sketch1 and take its segment 0
        // as the arc just made.
        SetUp();
        SketchOnTop();
        CComPtr<ISketchSegment> arc = ThreePointArc({0.01, 0.01, z}, {0.03, 0.01, z}, c.through);
        ASSERT_TRUE(arc) << Failure();
        double radius = 0.0;
        arc->GetRadius(&radius);
        EXPECT_NEAR(radius, 0.01, 1e-12);
        SHORT direction = 0;
        arc->GetArcDirection(&direction);
        EXPECT_EQ(direction, c.direction);
        auto record = host.SketchOf(Title(), L"Sketch1");
        ASSERT_TRUE(record);
        // The record is compared with model coordinates, z included, without going through Local.
        EXPECT_TRUE(testsupport::pointsNear({record->segments[0].centre[0], record->segments[0].centre[1],
                                             record->segments[0].centre[2]},
                                            {0.02, 0.01, z}, 1e-12));
    }
    // Three points on one line, or an end on the through point, make no arc.
    SetUp();
    SketchOnTop();
    EXPECT_FALSE(ThreePointArc({0.01, 0.01, z}, {0.03, 0.01, z}, {0.02, 0.01, z}));
    EXPECT_FALSE(ThreePointArc({0.01, 0.01, z}, {0.03, 0.01, z}, {0.03, 0.01, z}));
}

TEST_F(SketchEntityTest, ThreePointArcOfA3DSketchLiesInThePlaneOfItsPoints) {
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // A quarter circle of radius 0.02 about (0, 0, 0.05) in the plane x = y.
    const double r = 0.02, h = r / std::sqrt(2.0);
    // With h about 0.01414 the through point is (0.01, 0.01, 0.06414). Its distance from (0, 0,
    // 0.05) is sqrt(0.0001 + 0.0001 + 0.0002) = 0.02, so it lies on the circle halfway along the
    // quarter.
    CComPtr<ISketchSegment> arc = ThreePointArc({h, h, 0.05}, {0, 0, 0.05 + r}, {h * 0.7071067811865476, h * 0.7071067811865476, 0.05 + r * 0.7071067811865476});
    ASSERT_TRUE(arc) << Failure();
    double radius = 0.0, centre[3] = {};
    arc->GetRadius(&radius);
    arc->GetCentre(centre);
    EXPECT_NEAR(radius, r, 1e-12);
    EXPECT_TRUE(testsupport::pointsNear({centre[0], centre[1], centre[2]}, {0, 0, 0.05}, 1e-12));
}

TEST_F(SketchEntityTest, ParabolicArcBoundsTheRegionItCloses) {
    // The parabola y = 0.01 + x'^2 / 0.04 about x = 0.05 from x' = -0.02 to 0.02, closed by the
    // line at y = 0.02: the region between has area w^3 / (3 f) with w = 0.02 and f = 0.01.
    SketchOnTop();
    const double z = kThickness;
    // The focus is 0.01 above the apex, and 4 times 0.01 gives the divisor 0.04. At x' = 0.02 the
    // height is 0.01 + 0.0004 / 0.04 = 0.02, so both ends lie exactly on the curve.
    CComPtr<ISketchSegment> parabola = Parabola({0.05, 0.02, z}, {0.05, 0.01, z}, {0.03, 0.02, z}, {0.07, 0.02, z});
    ASSERT_TRUE(parabola) << Failure();
    LONG type = -1;
    parabola->GetType(&type);
    EXPECT_EQ(type, hostapi::kSegmentParabola);
    // Runs from the arc's end back to its start, sharing both ends, so that the profile is closed
    // for the boss.
    Line({0.07, 0.02, z}, {0.03, 0.02, z});
    Extrusion boss;
    boss.depth1 = 0.005;
    ASSERT_EQ(Boss(boss), S_OK) << Failure();
    // About 2.667e-4, two thirds of the 0.04 by 0.01 box around the region. A chord or a circular
    // arc in place of the parabola would miss the volume by far more than the tolerance.
    const double area = 0.02 * 0.02 * 0.02 / (3 * 0.01);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + area * 0.005, 1e-9));
}

TEST_F(SketchEntityTest, ParabolicArcWhoseEndIsOffItsParabolaIsRefused) {
    SketchOnTop();
    const double z = kThickness;
    // At x = 0.07 the parabola is at y = 0.02, so an end at 0.03 is off it.
    EXPECT_FALSE(Parabola({0.05, 0.02, z}, {0.05, 0.01, z}, {0.03, 0.02, z}, {0.07, 0.03, z}));
    // Focus and apex coincide, which leaves no focal length and no axis direction.
    EXPECT_FALSE(Parabola({0.05, 0.01, z}, {0.05, 0.01, z}, {0.03, 0.02, z}, {0.07, 0.02, z}));
}

TEST_F(SketchEntityTest, SplineGivenPointByPointIsMadeAtItsLastPoint) {
    SketchOnTop();
    const double z = kThickness;
    const Point3 points[] = {{0.01, 0.01, z}, {0.02, 0.03, z}, {0.04, 0.02, z}};
    for (int i = 0; i < 3; ++i) {
        const Point3 local = Local(points[i]);
        VARIANT_BOOL added = VARIANT_FALSE;
        // The first argument counts the points still to come: 2, 1, 0. The call with 0 completes
        // the spline, yet each earlier call reports its point as added too.
        ASSERT_EQ(document->AddSketchSplinePoint(2 - i, local[0], local[1], local[2], &added), S_OK);
        EXPECT_EQ(added, VARIANT_TRUE);
    }
    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->segments.size(), 1u);
    EXPECT_EQ(record->segments[0].kind, L"spline");
    EXPECT_EQ(record->segments[0].points.size(), 3u);

    // A count that does not go down by one drops what was gathered.
    VARIANT_BOOL added = VARIANT_TRUE;
    // Starts a new run that promises two more points; the next call jumps to 0 instead of 1, so it
    // fails and the gathered point is lost. If that point were kept, the last call would have two
    // points and could make a second spline.
    document->AddSketchSplinePoint(2, 0, 0, 0, &added);
    document->AddSketchSplinePoint(0, 0.01, 0.01, 0, &added);
    EXPECT_EQ(added, VARIANT_FALSE);
    document->AddSketchSplinePoint(0, 0.02, 0.01, 0, &added);
    EXPECT_EQ(added, VARIANT_FALSE);  // a single point makes no spline
    EXPECT_EQ(host.SketchOf(Title(), L"Sketch1")->segments.size(), 1u);
}

TEST_F(SketchEntityTest, MergeOfTwoPointsJoinsThemIntoTheFirst) {
    SketchOnTop();
    const double z = kThickness;
    Line({0.01, 0.01, z}, {0.02, 0.01, z});
    // Starts 5e-5 beyond the first line's end, so the two ends are separate points, near enough to
    // merge.
    Line({0.02 + 5e-5, 0.01, z}, {0.03, 0.02, z});
    Line({0.03, 0.03, z}, {0.04, 0.03, z});
    auto pointAt = [&](const Point3& p) {
        const Point3 local = Local(p);
        CComPtr<IDispatch> entity;
        document->GetSketchEntityAt(local[0], local[1], local[2], &entity);
        return CComQIPtr<ISketchPoint>(entity.p);
    };
    // Clears the selection first, so that points left selected by an earlier merge don't take part
    // in the relation.
    auto merge = [&](const Point3& a, const Point3& b) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        pointAt(a)->Select(VARIANT_TRUE, 0, &selected);
        pointAt(b)->Select(VARIANT_TRUE, 0, &selected);
        VARIANT_BOOL added = VARIANT_FALSE;
        document->AddRelation(CComBSTR(hostapi::kRelationMergePoints), &added);
        return added != VARIANT_FALSE;
    };
    LONG before = 0;
    ActiveSketch()->GetPointCount(&before);
    EXPECT_TRUE(merge({0.02, 0.01, z}, {0.02 + 5e-5, 0.01, z}));
    LONG after = 0;
    ActiveSketch()->GetPointCount(&after);
    // One point fewer shows that the ends became one point and were not merely tied by a relation.
    EXPECT_EQ(after, before - 1);
    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_EQ(record->relations.size(), 1u);
    EXPECT_EQ(record->relations[0].name, hostapi::kRelationMergePoints);
    // Points a centimetre apart are not merged.
    EXPECT_FALSE(merge({0.03, 0.02, z}, {0.03, 0.03, z}));
    ActiveSketch()->GetPointCount(&before);
    EXPECT_EQ(before, after);
}

}  // namespace

namespace {

class SketchTrimTest : public SketchEntityTest {
protected:
    /// Trims at a model point of the open sketch; the host's answer, with trimmed.
    HRESULT Trim(const Point3& at, VARIANT_BOOL& trimmed, LONG mode = hostapi::kSketchTrimClosest) {
        // Only the two in-plane coordinates are passed on; the pick carries no depth.
        const Point3 p = Local(at);
        return document->SketchTrim(mode, 0, p[0], p[1], &trimmed);
    }
    // Reads the host's record afresh and returns a copy, so call it again after a trim. With no
    // record it gives an empty list, and a size check then fails instead of a null being followed.
    std::vector<hoststandin::SketchSegmentRecord> Segments() {
        auto record = host.SketchOf(Title(), L"Sketch1");
        return record ? record->segments : std::vector<hoststandin::SketchSegmentRecord>{};
    }
    /// The segment records whose ends are a and b, either way round.
    int CountLines(const Point3& a, const Point3& b) {
        const auto near = [](const Point3& p, const Point3& q) {
            return std::abs(p[0] - q[0]) < 1e-12 && std::abs(p[1] - q[1]) < 1e-12 && std::abs(p[2] - q[2]) < 1e-12;
        };
        int n = 0;
        for (const auto& s : Segments())
            if (s.kind == L"line" && ((near(s.start, a) && near(s.end, b)) || (near(s.start, b) && near(s.end, a)))) ++n;
        return n;
    }
};

TEST_F(SketchTrimTest, ALineLosesThePieceBetweenItsNearestCrossingsOnEitherSideOfThePick) {
    struct Case {
        const char* name;
        double pickX;
        std::vector<std::pair<double, double>> kept;  ///< x ranges of the horizontal line left
    };
    const double z = kThickness;
    // The horizontal line runs from 0.01 to 0.05 and is crossed at 0.02 and 0.04. A pick at 0.03
    // removes the middle and leaves two lines; a pick outside the crossings removes the piece up
    // to the free end and leaves one.
    for (const Case& c : {Case{"between the two crossings", 0.03, {{0.01, 0.02}, {0.04, 0.05}}},
                          Case{"before the first crossing", 0.015, {{0.02, 0.05}}},
                          Case{"after the last crossing", 0.045, {{0.01, 0.04}}}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        SketchOnTop();
        Line({0.01, 0.02, z}, {0.05, 0.02, z});
        Line({0.02, 0.01, z}, {0.02, 0.03, z});
        Line({0.04, 0.01, z}, {0.04, 0.03, z});
        VARIANT_BOOL trimmed = VARIANT_FALSE;
        ASSERT_EQ(Trim({c.pickX, 0.02, z}, trimmed), S_OK) << Failure();
        EXPECT_NE(trimmed, VARIANT_FALSE);
        // The two crossing lines plus the pieces left: 4 records for the middle pick, 3 for either
        // end.
        EXPECT_EQ(Segments().size(), 2 + c.kept.size());
        for (const auto& [from, to] : c.kept) EXPECT_EQ(CountLines({from, 0.02, z}, {to, 0.02, z}), 1) << from << " " << to;
        EXPECT_EQ(CountLines({0.02, 0.01, z}, {0.02, 0.03, z}), 1) << "the crossing lines stay whole";
    }
}

TEST_F(SketchTrimTest, ACircleTrimmedAndItsDiameterLineTrimmedBoundAHalfDiscThatExtrudes) {
    const double z = kThickness, r = 0.005, depth = 0.004;
    SketchOnTop();
    Circle({0.03, 0.03, z}, r);
    Line({0.02, 0.03, z}, {0.04, 0.03, z});
    VARIANT_BOOL trimmed = VARIANT_FALSE;
    // The upper half goes; then the line's ends beyond the circle.
    ASSERT_EQ(Trim({0.03, 0.03 + r, z}, trimmed), S_OK) << Failure();
    ASSERT_NE(trimmed, VARIANT_FALSE);
    // The circle now meets the line only at the arc's two ends, x = 0.025 and 0.035. Those must
    // still count as crossings, or the line would go whole instead of losing just the piece from
    // 0.02 to 0.025.
    ASSERT_EQ(Trim({0.022, 0.03, z}, trimmed), S_OK);
    ASSERT_EQ(Trim({0.038, 0.03, z}, trimmed), S_OK);
    // Kept in a local so that the begin and end iterators below belong to the same vector.
    const std::vector<hoststandin::SketchSegmentRecord> segments = Segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(CountLines({0.03 - r, 0.03, z}, {0.03 + r, 0.03, z}), 1);
    const auto arc = std::find_if(segments.begin(), segments.end(), [](const auto& s) { return s.kind == L"arc"; });
    ASSERT_NE(arc, segments.end());
    EXPECT_NEAR(arc->radius, r, 1e-12);
    // The half disc below the line, extruded.
    Extrusion boss;
    boss.depth1 = depth;
    ASSERT_EQ(Boss(boss), S_OK) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + std::numbers::pi * r * r / 2 * depth, 1e-9));
    // The half disc lies below the line: a point there is inside the solid.
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IBody2> body;
    ASSERT_EQ(part->GetBody(&body), S_OK);
    LONG below = -1, above = -1;
    // The volume would be the same for the upper half, so two points mirrored in the line, at y =
    // 0.0275 and 0.0325 and halfway up the boss, are classified. The check asks only that the
    // answers differ.
    body->ClassifyPoint(0.03, 0.03 - r / 2, z + depth / 2, &below);
    body->ClassifyPoint(0.03, 0.03 + r / 2, z + depth / 2, &above);
    EXPECT_NE(below, above);
}

TEST_F(SketchTrimTest, ASegmentCrossingNothingGoesWholeAndAMissedPickOrAnotherModeTrimsNothing) {
    const double z = kThickness;
    SketchOnTop();
    Line({0.01, 0.01, z}, {0.03, 0.01, z});
    Circle({0.06, 0.03, z}, 0.005);
    Line({0.058, 0.02, z}, {0.058, 0.04, z});
    VARIANT_BOOL trimmed = VARIANT_FALSE;
    // S_FALSE is a success code, so a missed pick has to be told by the exact value or by the
    // flag.
    EXPECT_EQ(Trim({0.02, 0.02, z}, trimmed), S_FALSE) << "nothing there";
    EXPECT_EQ(trimmed, VARIANT_FALSE);
    // The pick lies on the lone line, so the refusal is due to the mode alone; the count of 3
    // shows nothing was removed.
    EXPECT_EQ(Trim({0.02, 0.01, z}, trimmed, 1), E_INVALIDARG);
    EXPECT_EQ(Segments().size(), 3u);
    ASSERT_EQ(Trim({0.02, 0.01, z}, trimmed), S_OK);
    EXPECT_NE(trimmed, VARIANT_FALSE);
    ASSERT_EQ(Segments().size(), 2u) << "the lone line is gone";
    // A circle the line crosses twice: trimmed at its right, the arc on the left stays.
    ASSERT_EQ(Trim({0.065, 0.03, z}, trimmed), S_OK);
    bool arc = false;
    for (const auto& s : Segments()) arc = arc || s.kind == L"arc";
    EXPECT_TRUE(arc);
    // With no sketch open nothing is trimmed.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    EXPECT_EQ(document->SketchTrim(hostapi::kSketchTrimClosest, 0, 0.0, 0.0, &trimmed), S_FALSE);
}

}  // namespace
