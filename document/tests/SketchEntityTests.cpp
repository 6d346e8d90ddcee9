// The sketch entities the document draws from model positions on the plate's top face: the
// ellipse family checked against the sketch plane before anything is placed, the host's
// refusals, the three-point arc, the parabola, the spline through an edge's B-spline, and the
// fixing of a created feature's sketch points.
#include "document/tests/ServicesTestSupport.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IBody2.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "tests/support/SplineFixtures.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using servicestest::DocumentServices;

// Draws sketch entities from model positions on the plate's top face, at z kTop, and checks them
// in the host's record of the sketch: its points, segments and relations. SetUp selects the face,
// inserts the sketch and then reads its transform, an order the drawing depends on. The document's
// methods take model positions, as does the record, whereas direct host calls need positions
// multiplied by m_SketchTransform first. Failures are provoked either by a point off the plane or
// by making one host call fail, and are told apart by m_nErrorCode. The rib test needs no open
// sketch and starts from the plain document fixture.
constexpr double kTop = 0.01;

// Each test starts with an empty sketch open on the top face, its transform read and the
// document's error code at 0.
class SketchEntities : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(m_model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.02, 0.02, kTop, VARIANT_FALSE, 0, &selected),
                  S_OK);
        ASSERT_EQ(selected, VARIANT_TRUE);
        ASSERT_EQ(m_document->GetRefPlaneMgr()->InsertSketch(), 1);
        // Only meaningful once the sketch is there: this fills m_SketchTransform, which maps model
        // positions into the coordinates of the open sketch.
        ASSERT_EQ(m_document->GetRefPlaneMgr()->ReadSketchTransform(), 1);
        m_document->m_nErrorCode = 0;
        CComPtr<ISketch> sketch;
        ASSERT_EQ(m_model->GetActiveSketch(&sketch), S_OK);
        CComBSTR name;
        sketch->GetName(&name);
        // The name is kept instead of the active sketch, because the record must still be found
        // after a cut has used the sketch.
        m_sketch = name.ToWString();
    }
    void TearDown() override {
        // Drops any injected failure that a test did not use up, so that the base TearDown does
        // not run into it.
        m_host.ClearFailures();
        DocumentServices::TearDown();
    }

    /// A cut of a circle whose sketch also holds its centre and a rim point.
    void CutThroughSketchPoints(CComPtr<IFeature>& cut) {
        // The circle has a radius of 0.029 - 0.025 = 0.004 and reaches x 0.029 at most, clear of
        // the hole that begins at x 0.045.
        const FRPosition centre = FRPosition(0.025, 0.03, kTop) * m_document->m_SketchTransform;
        const FRPosition rim = FRPosition(0.029, 0.03, kTop) * m_document->m_SketchTransform;
        CComPtr<ISketchSegment> circle;
        ASSERT_EQ(m_model->CreateSketchCircle(centre.x(), centre.y(), 0.0, rim.x(), rim.y(), 0.0, &circle), S_OK);
        CComPtr<ISketchPoint> a;
        CComPtr<ISketchPoint> b;
        m_model->CreateSketchPoint(centre.x(), centre.y(), 0.0, &a);
        m_model->CreateSketchPoint(rim.x(), rim.y(), 0.0, &b);
        // Works on the open sketch. At 0.002 the cut ends inside the plate, which is 0.01 thick.
        ASSERT_EQ(m_model->InsertCutExtrusion(1, 0, 0, hostapi::kEndBlind, hostapi::kEndBlind, 0.002, 0.0, 0, 0, 0, 0, 0.0,
                                              0.0, 0, 0, 0),
                  S_OK);
        // Filled through a parameter because ASSERT macros need a void function. Callers wrap the
        // helper in ASSERT_NO_FATAL_FAILURE, otherwise they would go on with a null cut.
        ASSERT_EQ(m_document->GetLastFeature(cut.p), 1);
    }

    // Gives a copy of the record as it is now, so a test has to call it again after drawing more.
    // A sketch that cannot be found gives an empty record.
    hoststandin::SketchRecord Sketch() const {
        auto record = m_host.SketchOf(m_title, m_sketch);
        return record.has_value() ? *record : hoststandin::SketchRecord{};
    }
    // Needs no transform, because the record holds its points in model coordinates.
    static double Distance(const hoststandin::Point3& p, const FRPosition& q) {
        return std::hypot(p[0] - q.x(), p[1] - q.y(), p[2] - q.z());
    }

    std::wstring m_sketch;
};

TEST_F(SketchEntities, AnyPointOffTheSketchPlaneLeavesTheSketchAsItWas) {
    FRPosition c(0.05, 0.03, kTop), u(0.07, 0.03, kTop), v(0.05, 0.04, kTop);
    // s and e are the ends of the half axes, 0.02 along x and 0.01 along y. m lies on the ellipse
    // at 45 degrees, as 0.02 * 0.7071 = 0.0141 and 0.01 * 0.7071 = 0.0071, and w is the point
    // opposite m across the centre.
    FRPosition s(0.07, 0.03, kTop), e(0.05, 0.04, kTop), m(0.0641, 0.0371, kTop), w(0.0359, 0.0229, kTop);
    // Only 2e-6 above the plane, and the one bad point in each case, so a refusal can come from
    // nothing else.
    FRPosition off(0.03, 0.03, kTop + 2e-6);
    struct Case {
        const char* name;
        std::function<int()> draw;
    };
    const Case cases[] = {
        {"ellipse centre", [&] { return m_document->CreateEllipseCenN2Pts(off, u, v); }},
        {"elliptic arc middle", [&] { return m_document->CreateEllipticArcByCenter(c, u, v, s, e, off, w); }},
        {"elliptic arc opposite", [&] { return m_document->CreateEllipticArcByCenter(c, u, v, s, e, m, off); }},
        {"parabola end", [&] { return m_document->CreateParabola(c, u, s, off); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Reset so that the code left by the previous case cannot satisfy the check.
        m_document->m_nErrorCode = 0;
        EXPECT_EQ(test.draw(), 0);
        EXPECT_EQ(m_document->m_nErrorCode, KVErrorSketchEntitySetUp);
        // Even the valid points of the call must not have been placed, so the plane check has to
        // cover all of them before the first host call that draws.
        EXPECT_TRUE(Sketch().points.empty());
        EXPECT_TRUE(Sketch().segments.empty());
    }
}

TEST_F(SketchEntities, AHostThatRefusesTheCurveSetsItsErrorCode) {
    FRPosition c(0.05, 0.03, kTop), u(0.07, 0.03, kTop), v(0.05, 0.04, kTop), s(0.06, 0.02, kTop);
    struct Case {
        const char* call;
        std::function<int()> draw;
    };
    // The points all lie on the plane, so the drawing gets as far as the host call that is made to
    // fail. The parabola is listed under the spline call because that is how it is drawn.
    const Case cases[] = {
        {"IModelDoc::CreateSketchEllipse", [&] { return m_document->CreateEllipseCenN2Pts(c, u, v); }},
        {"IModelDoc::CreateSketchSpline", [&] { return m_document->CreateParabola(c, u, s, v); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.call);
        m_document->m_nErrorCode = 0;
        // S_FALSE counts as success for the SUCCEEDED macro, so the refusal is noticed only by
        // code that compares with S_OK or looks at the result. Once limits the failure to a single
        // call, leaving the next case unaffected.
        m_host.FailCall(test.call, S_FALSE, hoststandin::FailureMode::Once);
        EXPECT_EQ(test.draw(), 0);
        EXPECT_EQ(m_document->m_nErrorCode, KVErrorSketchEntityRefused);
    }
    EXPECT_TRUE(Sketch().segments.empty());
}

TEST_F(SketchEntities, TheParabolaRunsFromStartToEndAboutItsAxis) {
    // Focus 1 cm from the apex along x; the curve from 2 cm below the axis to 2 cm above it.
    FRPosition apex(0.04, 0.03, kTop);
    FRPosition focus(0.05, 0.03, kTop);
    FRPosition start(0.05, 0.01, kTop);  // x = y * y / 4f = 0.01 from the apex
    FRPosition end(0.05, 0.05, kTop);
    ASSERT_EQ(m_document->CreateParabola(focus, apex, start, end), 1);
    const hoststandin::SketchRecord sketch = Sketch();
    // The four given positions carry sketch points; the host adds the curve's own points.
    for (const FRPosition* given : {&focus, &apex, &start, &end}) {
        const bool placed = std::any_of(sketch.points.begin(), sketch.points.end(),
                                        [&](const hoststandin::Point3& p) { return Distance(p, *given) < 1e-9; });
        EXPECT_TRUE(placed) << given->x() << ", " << given->y();
    }
    ASSERT_EQ(sketch.segments.size(), 1u);
    const auto& curve = sketch.segments[0];
    ASSERT_FALSE(curve.points.empty());
    // Checking the first and the last point separately fixes the direction of the curve as well as
    // its extent.
    EXPECT_LT(Distance(curve.points.front(), start), 1e-9);
    EXPECT_LT(Distance(curve.points.back(), end), 1e-9);
    bool throughApex = false;
    for (const auto& p : curve.points) {
        // With the focal length f = 0.01 the divisor 4f is 0.04. At the end point y is 0.02 off
        // the axis, which gives 0.0004 / 0.04 = 0.01 in x.
        EXPECT_NEAR(p[0] - apex.x(), (p[1] - apex.y()) * (p[1] - apex.y()) / 0.04, 1e-12);
        throughApex = throughApex || Distance(p, apex) < 1e-12;
    }
    // The apex has to be one of the curve's own points, not merely lie close to it.
    EXPECT_TRUE(throughApex);
}

// The argument order is start, end, then the point passed on the way. The three lie 0.01 from
// (0.05, 0.03), and as the two ends are opposite each other, only the third tells the upper half
// from the lower.
TEST_F(SketchEntities, TheThreePointArcRunsFromTheFirstThroughTheThirdToTheSecond) {
    FRPosition first(0.06, 0.03, kTop);
    FRPosition second(0.04, 0.03, kTop);
    FRPosition third(0.05, 0.04, kTop);  // above the centre (0.05, 0.03)
    ASSERT_EQ(m_document->Create3D3PtArc(first, second, third), 1);
    const hoststandin::SketchRecord sketch = Sketch();
    ASSERT_EQ(sketch.segments.size(), 1u);
    const auto& arc = sketch.segments[0];
    EXPECT_EQ(arc.kind, L"arc");
    EXPECT_NEAR(arc.radius, 0.01, 1e-12);
    EXPECT_LT(Distance(arc.centre, FRPosition(0.05, 0.03, kTop)), 1e-12);
    EXPECT_LT(Distance(arc.start, first), 1e-12);
    EXPECT_LT(Distance(arc.end, second), 1e-12);
    // No sketch point of its own: the host's points of the arc are its ends and its centre.
    for (const auto& p : sketch.points)
        EXPECT_TRUE(Distance(p, first) < 1e-12 || Distance(p, second) < 1e-12 ||
                    Distance(p, FRPosition(0.05, 0.03, kTop)) < 1e-12)
            << p[0] << ", " << p[1];
    // Three points on one line make no arc, and that is no failure.
    FRPosition onLine(0.05, 0.03, kTop);
    EXPECT_EQ(m_document->Create3D3PtArc(first, second, onLine), 1);
    EXPECT_EQ(Sketch().segments.size(), 1u);
}

TEST_F(SketchEntities, ASplineFollowsThePointsOfAPolynomialEdgeOnly) {
    // The second part only lends its edge; the drawing still goes into the sketch on the plate.
    const auto other = m_host.OpenPartFromShape(testsupport::plateWithSplineSide(0.08, 0.04, kTop, 0.01), L"Wavy");
    ASSERT_TRUE(other.ok());
    CComQIPtr<IPartDoc> wavyPart(other.value().p);
    CComPtr<IBody2> wavyBody;
    ASSERT_EQ(wavyPart->GetBody(&wavyBody), S_OK);
    MODENT_LIST edges;
    MOD_BODY(wavyBody.p).all_edges(edges);
    MOD_EDGE spline;
    for (int i = 0; i < edges.num_ents(); ++i) {
        MOD_EDGE edge(edges[i]);
        // Chosen by its middle: it has to lie at the height of the sketch plane, and y above 0.045
        // tells the wavy side from the other edges up there.
        if (std::fabs(edge.mid_pos().z() - kTop) < 1e-9 && edge.mid_pos().y() > 0.045) spline = edge;
    }
    ASSERT_TRUE(spline.notNULL());
    ASSERT_EQ(m_document->CreateSplineByPoints(spline), 1);
    const hoststandin::SketchRecord sketch = Sketch();
    ASSERT_EQ(sketch.segments.size(), 1u);
    const auto& drawn = sketch.segments[0];
    EXPECT_EQ(drawn.kind, L"spline");
    ASSERT_GE(drawn.points.size(), 3u);
    for (const auto& p : drawn.points) {
        FRPosition closest;
        // Measures each drawn point against the closest position on the edge, so the test does not
        // depend on how many points were chosen or where.
        ASSERT_EQ(spline.getClosestPointOn(FRPosition(p[0], p[1], p[2]), closest), 1);
        EXPECT_LT(Distance(p, closest), 1e-9) << "every point lies on the edge";
    }
    // A circle is a rational spline: nothing is drawn.
    MOD_BODY plate;
    m_document->GetActivePartBody(plate);
    MODENT_LIST plateEdges;
    plate.all_edges(plateEdges);
    MOD_EDGE rim;
    for (int i = 0; i < plateEdges.num_ents(); ++i)
        if (MOD_EDGE(plateEdges[i]).analytic_type() != 0) rim = MOD_EDGE(plateEdges[i]);
    ASSERT_TRUE(rim.notNULL());
    EXPECT_EQ(m_document->CreateSplineByPoints(rim), 0);
    MOD_EDGE none;
    EXPECT_EQ(m_document->CreateSplineByPoints(none), 0);
    // The host refusing the spline is a failure too.
    m_host.FailCall("IModelDoc::CreateSketchSpline", S_FALSE, hoststandin::FailureMode::Once);
    EXPECT_EQ(m_document->CreateSplineByPoints(spline), 0);
    // Still the one spline from the first call: neither the circle, the null edge nor the refusal
    // has added a segment.
    EXPECT_EQ(Sketch().segments.size(), 1u);
}

TEST_F(SketchEntities, ACreatedFeatureKeepsItsSketchPointsFixed) {
    CComPtr<IFeature> cut;
    ASSERT_NO_FATAL_FAILURE(CutThroughSketchPoints(cut));

    // The controls object is a shared singleton, so the setting is read first and put back below;
    // otherwise later tests would run with the changed value.
    CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
    const int autoDim = controls->GetAutoDim();
    controls->SetAutoDim(1);
    m_model->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(FixFeatureSketchPoints(m_model, cut), 1);
    // The call reports 1 although it adds nothing: with automatic dimensions on, fixing is
    // skipped, not failed.
    EXPECT_TRUE(Sketch().relations.empty()) << "automatic dimensions take care of the sketch";
    controls->SetAutoDim(0);
    EXPECT_EQ(FixFeatureSketchPoints(m_model, cut), 1);
    controls->SetAutoDim(autoDim);
    const hoststandin::SketchRecord sketch = Sketch();
    ASSERT_EQ(sketch.relations.size(), 1u);
    EXPECT_EQ(sketch.relations[0].name, L"sgFIXED");
    // One relation holds all the points of the sketch, instead of one relation for each point.
    EXPECT_EQ(sketch.relations[0].entities.size(), sketch.points.size());
    EXPECT_EQ(FixFeatureSketchPoints(m_model, nullptr), 0);
}

// Unlike FixFeatureSketchPoints, which ties down all the points, this leaves one relation with a
// single entity in it.
TEST_F(SketchEntities, AHoleKeepsOnlyTheFirstPointOfItsSketchFixed) {
    CComPtr<IFeature> cut;
    ASSERT_NO_FATAL_FAILURE(CutThroughSketchPoints(cut));
    m_model->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(FixHoleSketchPoint(m_model, cut), 1);
    const hoststandin::SketchRecord sketch = Sketch();
    // More than one point has to be there, or fixing only the first would look the same as fixing
    // them all.
    ASSERT_GT(sketch.points.size(), 1u);
    ASSERT_EQ(sketch.relations.size(), 1u);
    EXPECT_EQ(sketch.relations[0].name, L"sgFIXED");
    EXPECT_EQ(sketch.relations[0].entities.size(), 1u);
    EXPECT_EQ(FixHoleSketchPoint(m_model, nullptr), 0);
}

}  // namespace

namespace {

using servicestest::DocumentServices;

// Built on DocumentServices directly, so no sketch is open beforehand; the sketch examined is the
// one found in the history after the call.
class RibSketch : public DocumentServices {};

TEST_F(RibSketch, ARibSketchFromEdgesDrawsTheStraightOnesOnly) {
    // The plate's top face is bounded by four lines and the circle of its hole.
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE top;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // The normal's z is 1 for the top, -1 for the bottom and 0 for the sides, so 0.5 separates
        // them. The surface type is tested first, so the hole's cylinder is not asked for a planar
        // normal.
        if (face.surf_type() == MIL_PLANE && face.planar_normal().z() > 0.5) top = face;
    }
    ASSERT_TRUE(top.notNULL());
    MODENT_LIST edges;
    top.all_edges(edges);
    ASSERT_EQ(edges.num_ents(), 5);
    // Skipping the circle is not a failure: the call returns 1, and four of the five edges become
    // segments.
    ASSERT_EQ(m_document->CreateSketchForRibs2(top, edges), 1);
    std::optional<hoststandin::SketchRecord> sketch;
    // No break, so the last sketch in the history is the one kept.
    for (const auto& feature : m_host.FeatureHistory(m_title))
        if (feature.typeName == L"ProfileFeature") sketch = m_host.SketchOf(m_title, feature.name);
    ASSERT_TRUE(sketch.has_value());
    EXPECT_EQ(sketch->segments.size(), 4u);
}

} // namespace

namespace {

using servicestest::DocumentServices;

// Reuses the open sketch under a suite name of its own; the tests of SketchEntities are not run
// again for it.
class SketchTrimming : public SketchEntities {};

TEST_F(SketchTrimming, TheDocumentTrimsTheOpenSketchAtAPointOfItsPlane) {
    // A line across two others: picked between them it keeps its two ends.
    const auto local = [&](double x, double y) { return FRPosition(x, y, kTop) * m_document->m_SketchTransform; };
    const auto line = [&](double x0, double y0, double x1, double y1) {
        const FRPosition a = local(x0, y0), b = local(x1, y1);
        CComPtr<ISketchSegment> segment;
        return m_model->CreateSketchLine(a.x(), a.y(), 0.0, b.x(), b.y(), 0.0, &segment) == S_OK;
    };
    ASSERT_TRUE(line(0.01, 0.02, 0.05, 0.02));
    ASSERT_TRUE(line(0.02, 0.01, 0.02, 0.03));
    ASSERT_TRUE(line(0.04, 0.01, 0.04, 0.03));
    const FRPosition pick = local(0.03, 0.02);
    EXPECT_EQ(m_document->SketchTrim(1, 0, pick.x(), pick.y()), 0) << "no such trim mode";
    // 0.005 above the long line and 0.01 from both crossing lines, so there is nothing to pick at
    // this point.
    const FRPosition empty = local(0.03, 0.025);
    EXPECT_EQ(m_document->SketchTrim(hostapi::kSketchTrimClosest, 0, empty.x(), empty.y()), 0) << "nothing there";
    // The long line runs from x 0.01 to 0.05 and is crossed at 0.02 and 0.04. Picking it at 0.03
    // removes the part between the crossings and leaves 0.01 to 0.02 and 0.04 to 0.05.
    ASSERT_EQ(m_document->SketchTrim(hostapi::kSketchTrimClosest, 0, pick.x(), pick.y()), 1);
    auto record = m_host.SketchOf(m_title, m_sketch);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->segments.size(), 4u) << "the crossing lines and the two ends of the trimmed one";
    double length = 0.0;
    // Adds up only segments with both ends at y 0.02, which leaves out the crossing lines, as they
    // run from y 0.01 to 0.03. The two remaining pieces of 0.01 give 0.02, whichever way they were
    // drawn.
    for (const auto& s : record->segments)
        if (std::abs(s.start[1] - 0.02) < 1e-12 && std::abs(s.end[1] - 0.02) < 1e-12) length += std::abs(s.end[0] - s.start[0]);
    EXPECT_NEAR(length, 0.02, 1e-12);
}

}  // namespace
