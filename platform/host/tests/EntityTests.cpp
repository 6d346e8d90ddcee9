// Bodies, faces, loops, coedges, edges, vertices, surfaces and curves of a plate with a
// through hole: their kinds, parameters and queries; entities found again after the part is
// rebuilt or failing clearly when gone; temporary bodies of the modeler.
#include "platform/host/tests/HostTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using hoststandin::HostController;
using hosttest::BodyOf;
using hosttest::Elements;

namespace {

// The plate spans x 0 to 0.1, y 0 to 0.06 and z 0 to 0.01, with the hole's axis through (0.05,
// 0.03). Some tests also use literal points such as (0.01, 0.01), which must stay inside the
// outline and clear of the hole if these values change.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kHoleRadius = 0.01;
// Box less cylinder: 6e-5 - pi * 1e-6, about 5.686e-5.
const double kPlateVolume = kLength * kWidth * kThickness - std::numbers::pi * kHoleRadius * kHoleRadius * kThickness;

// Returns 0 when the face yields no surface, and records no test failure, so it can serve as a
// search predicate over faces of every kind.
LONG SurfaceKind(IFace2* face) {
    CComPtr<ISurface> surface;
    face->GetSurface(&surface);
    LONG kind = 0;
    if (surface) surface->GetKind(&kind);
    return kind;
}

// A failed call is recorded against the running test, yet execution goes on and a value is still
// returned. Tests that expect a face to be gone therefore call GetArea themselves.
double Area(IFace2* face) {
    double area = 0;
    EXPECT_EQ(face->GetArea(&area), S_OK);
    return area;
}

// Each test gets a fresh host and plate, since the framework builds a new fixture every time. The
// body and its faces are fetched once in SetUp and not refreshed afterwards, so a test that
// rebuilds the part goes on using pointers obtained before the rebuild.
class EntityTest : public testing::Test {
protected:
    void SetUp() override {
        auto opened = host.OpenPartFromShape(
            testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius), L"plate");
        // A fatal failure here leaves SetUp early, and the framework then skips the test body, so
        // tests can use document and body without checking them.
        ASSERT_TRUE(opened);
        document = *opened;
        body = BodyOf(document);
        ASSERT_TRUE(body);
        CComVariant list;
        ASSERT_EQ(body->GetFaces(&list), S_OK);
        faces = Elements<IFace2>(list);
    }

    /// The face whose interior point has this z (planar faces) or the cylinder.
    CComPtr<IFace2> FaceWhere(const std::function<bool(IFace2*)>& wanted) const {
        // The first match in GetFaces order wins; with no match the result is null, which callers
        // have to check before use.
        for (const auto& face : faces)
            if (wanted(face)) return face;
        return nullptr;
    }
    // The hole wall drops out because GetNormal fails on a cylinder. Among the planes the z
    // component is 1 for the top, 0 for the sides and -1 for the bottom, so 0.5 singles out the
    // top.
    CComPtr<IFace2> TopFace() const {
        return FaceWhere([](IFace2* face) {
            double normal[3] = {};
            return SUCCEEDED(face->GetNormal(normal)) && normal[2] > 0.5;
        });
    }
    CComPtr<IFace2> HoleFace() const {
        return FaceWhere([](IFace2* face) { return SurfaceKind(face) == hostapi::kSurfaceCylinder; });
    }

    // Declared first so that it is destroyed last: the interface pointers below are released while
    // the host still exists.
    HostController host;
    CComPtr<IModelDoc> document;
    CComPtr<IBody2> body;
    std::vector<CComPtr<IFace2>> faces;
};

TEST_F(EntityTest, PlateHasSixPlanesAndOneCylinderInAStableOrder) {
    std::map<LONG, int> kinds;
    for (const auto& face : faces) ++kinds[SurfaceKind(face)];
    // Comparing whole maps also fails on a face of an unexpected kind, not just on wrong counts of
    // these two.
    EXPECT_EQ(kinds, (std::map<LONG, int>{{hostapi::kSurfacePlane, 6}, {hostapi::kSurfaceCylinder, 1}}));

    // The first face and its successors walk the same list as GetFaces.
    std::vector<CComPtr<IFace2>> walked;
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    while (face) {
        walked.push_back(face);
        // Starts out null on each pass, so a call that supplies no further face ends the loop.
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
    ASSERT_EQ(walked.size(), faces.size());
    // Pointers are compared, not geometry: both ways of listing must hand out the same object for
    // the same face.
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(walked[i].p, faces[i].p) << "face " << i;
    LONG count = 0;
    body->GetFaceCount(&count);
    EXPECT_EQ(count, 7);
}

TEST_F(EntityTest, HoleHasItsRadiusAndAxisAndItsNormalPointsOutOfTheMaterial) {
    CComPtr<IFace2> hole = HoleFace();
    ASSERT_TRUE(hole);
    CComPtr<ISurface> surface;
    hole->GetSurface(&surface);
    double values[7] = {};
    ASSERT_EQ(surface->GetCylinderParameters(values), S_OK);
    // The array holds a point on the axis in 0 to 2, the axis direction in 3 to 5 and the radius
    // in 6. The z of the axis point is not checked, because with a vertical axis any height
    // describes the same cylinder.
    EXPECT_NEAR(values[6], kHoleRadius, 1e-9);
    EXPECT_TRUE(testsupport::directionsParallel({values[3], values[4], values[5]}, {0, 0, 1}));
    EXPECT_NEAR(values[0], kLength / 2, 1e-9);
    EXPECT_NEAR(values[1], kWidth / 2, 1e-9);
    EXPECT_EQ(surface->GetPlaneParameters(values), E_FAIL);
    SHORT answer = 0;
    surface->IsCone(&answer);
    EXPECT_EQ(answer, 0);

    double normal[3] = {};
    // The point (0.06, 0.03, 0.005) lies on the +x side of the wall, where the material is at
    // larger x, so the outward normal is -x.
    ASSERT_EQ(hole->GetNormalAtPoint(kLength / 2 + kHoleRadius, kWidth / 2, kThickness / 2, normal), S_OK);
    EXPECT_NEAR(normal[0], -1.0, 1e-9);  // into the hole, away from the material
    // A curved face has no single normal, so the query without a point must fail; TopFace relies
    // on this to pass over the hole.
    EXPECT_EQ(hole->GetNormal(normal), E_FAIL);

    double point[3] = {};
    // The query point (0.05, 0.035, 0.005) is half a radius from the axis towards +y, so it
    // projects radially to (0.05, 0.04, 0.005) on the wall.
    hole->GetClosestPoint(kLength / 2, kWidth / 2 + 0.005, kThickness / 2, point);
    EXPECT_TRUE(testsupport::pointsNear({point[0], point[1], point[2]},
                                        {kLength / 2, kWidth / 2 + kHoleRadius, kThickness / 2}, 1e-7));
    EXPECT_TRUE(testsupport::relativelyNear(Area(hole), 2 * std::numbers::pi * kHoleRadius * kThickness, 1e-6));
}

TEST_F(EntityTest, TopFaceHasItsOuterLoopFirstAndCoedgesMeetTheirPartners) {
    CComPtr<IFace2> top = TopFace();
    ASSERT_TRUE(top);
    LONG loops = 0;
    top->GetLoopCount(&loops);
    // One loop is the rectangular outline, the other the rim of the hole.
    ASSERT_EQ(loops, 2);
    CComPtr<ILoop2> outer;
    top->GetFirstLoop(&outer);
    CComPtr<ILoop2> inner;
    outer->GetNext(&inner);
    ASSERT_TRUE(inner);
    SHORT isOuter = 0;
    outer->IsOuter(&isOuter);
    EXPECT_EQ(isOuter, 1);
    inner->IsOuter(&isOuter);
    EXPECT_EQ(isOuter, 0);
    CComPtr<ILoop2> none;
    // S_FALSE is a success code, so SUCCEEDED alone would not reveal that the loops have run out.
    EXPECT_EQ(inner->GetNext(&none), S_FALSE);

    CComVariant list;
    outer->GetCoEdges(&list);
    const auto coedges = Elements<ICoEdge>(list);
    ASSERT_EQ(coedges.size(), 4u);
    for (std::size_t i = 0; i < coedges.size(); ++i) {
        // Coedges run round the loop, each ending where the next starts.
        CComPtr<ICoEdge> next;
        coedges[i]->GetNext(&next);
        // The modulo wraps the last coedge round to the first, which checks that the loop closes.
        EXPECT_EQ(next.p, coedges[(i + 1) % coedges.size()].p);
        double end[3] = {};
        double start[3] = {};
        double tangent[3] = {};
        // Parameters here run from 0 to 1 in the coedge's own direction, whatever the range or
        // direction of its edge.
        coedges[i]->Evaluate(1.0, end, tangent);
        next->Evaluate(0.0, start, tangent);
        EXPECT_TRUE(testsupport::pointsNear({end[0], end[1], end[2]}, {start[0], start[1], start[2]}, 1e-9));

        CComPtr<ICoEdge> partner;
        ASSERT_EQ(coedges[i]->GetPartner(&partner), S_OK);
        CComPtr<IEdge> mine;
        CComPtr<IEdge> theirs;
        coedges[i]->GetEdge(&mine);
        partner->GetEdge(&theirs);
        // Two faces meeting at an edge share one edge object but have a coedge each, and the two
        // coedges run in opposite directions.
        EXPECT_EQ(mine.p, theirs.p);
        SHORT mineReversed = 0;
        SHORT theirsReversed = 0;
        coedges[i]->IsReversed(&mineReversed);
        partner->IsReversed(&theirsReversed);
        EXPECT_NE(mineReversed, theirsReversed);
        CComPtr<ILoop2> otherLoop;
        partner->GetLoop(&otherLoop);
        CComPtr<IFace2> otherFace;
        otherLoop->GetFace(&otherFace);
        EXPECT_NE(otherFace.p, top.p);
        LONG convexity = 0;
        coedges[i]->GetConvexity(0.5, &convexity);
        EXPECT_EQ(convexity, hostapi::kEdgeConvex);
    }
}

TEST_F(EntityTest, SeamCoedgesRunTheirEdgeBothWaysOnOneFace) {
    CComPtr<IFace2> hole = HoleFace();
    CComPtr<ILoop2> loop;
    ASSERT_EQ(hole->GetFirstLoop(&loop), S_OK);
    CComVariant list;
    loop->GetCoEdges(&list);
    std::vector<CComPtr<ICoEdge>> seam;
    // The cylindrical wall is a single face closed on itself, so its loop passes along the
    // straight seam twice, between the two circular rims. Dropping the circles leaves those two
    // seam coedges.
    for (const auto& coedge : Elements<ICoEdge>(list)) {
        CComPtr<IEdge> edge;
        coedge->GetEdge(&edge);
        CComPtr<ICurve> curve;
        edge->GetCurve(&curve);
        SHORT isCircle = 0;
        curve->IsCircle(&isCircle);
        if (!isCircle) seam.push_back(coedge);
    }
    ASSERT_EQ(seam.size(), 2u);
    SHORT firstReversed = 0;
    SHORT secondReversed = 0;
    seam[0]->IsReversed(&firstReversed);
    seam[1]->IsReversed(&secondReversed);
    EXPECT_NE(firstReversed, secondReversed);
    for (int i = 0; i < 2; ++i) {
        // Each runs the seam the other way, and is the other's partner, on the same face.
        CComPtr<ICoEdge> partner;
        ASSERT_EQ(seam[i]->GetPartner(&partner), S_OK);
        // With two entries, 1 - i picks the other one: 0 gives 1 and 1 gives 0.
        EXPECT_EQ(partner.p, seam[1 - i].p);
        CComPtr<ILoop2> partnerLoop;
        partner->GetLoop(&partnerLoop);
        CComPtr<IFace2> partnerFace;
        partnerLoop->GetFace(&partnerFace);
        EXPECT_EQ(partnerFace.p, hole.p);
        double start[3] = {};
        double end[3] = {};
        double tangent[3] = {};
        // Opposite directions mean that one coedge's start must coincide with the other's end.
        seam[i]->Evaluate(0.0, start, tangent);
        seam[1 - i]->Evaluate(1.0, end, tangent);
        EXPECT_TRUE(testsupport::pointsNear({start[0], start[1], start[2]}, {end[0], end[1], end[2]}, 1e-9));
    }
}

TEST_F(EntityTest, EdgesKnowTheirCurvesFacesAndConvexity) {
    CComPtr<IFace2> hole = HoleFace();
    CComVariant list;
    hole->GetEdges(&list);
    const auto edges = Elements<IEdge>(list);
    ASSERT_FALSE(edges.empty());
    int circles = 0;
    for (const auto& edge : edges) {
        CComPtr<ICurve> curve;
        edge->GetCurve(&curve);
        SHORT isCircle = 0;
        curve->IsCircle(&isCircle);
        if (!isCircle) continue;  // the seam
        ++circles;
        double values[7] = {};
        ASSERT_EQ(curve->GetCircleParameters(values), S_OK);
        EXPECT_NEAR(values[6], kHoleRadius, 1e-9);
        double length = 0;
        edge->GetLength(&length);
        EXPECT_NEAR(length, 2 * std::numbers::pi * kHoleRadius, 1e-7);
        double start = 0, end = 0, edgeStart = 0, edgeEnd = 0;
        SHORT closed = 0, periodic = 0, reversed = 0;
        ASSERT_EQ(curve->GetEndParams(&start, &end, &closed, &periodic, &reversed), S_OK);
        ASSERT_EQ(edge->GetParameterRange(&edgeStart, &edgeEnd), S_OK);
        // Exact equality is intended: the curve obtained from an edge must report the very range
        // the edge reports, not one merely close to it.
        EXPECT_EQ(start, edgeStart);
        EXPECT_EQ(end, edgeEnd);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(periodic, 1);
        CComVariant edgeFaces;
        edge->GetFaces(&edgeFaces);
        // The wall of the hole and either the top or the bottom plane.
        EXPECT_EQ(Elements<IFace2>(edgeFaces).size(), 2u);
        LONG convexity = 0;
        ASSERT_EQ(edge->GetConvexity(&convexity), S_OK);
        // Although the rim curves around empty space, the material at it fills only the 90 degree
        // wedge between plane and wall, which makes the edge convex.
        EXPECT_EQ(convexity, hostapi::kEdgeConvex);  // the rim of a hole
    }
    // Counting the circles keeps the test from passing when the loop skipped every edge.
    EXPECT_EQ(circles, 2);

    CComVariant all;
    body->GetEdges(&all);
    for (const auto& edge : Elements<IEdge>(all)) {
        CComPtr<IVertex> start;
        CComPtr<IVertex> end;
        ASSERT_EQ(edge->GetStartVertex(&start), S_OK);
        ASSERT_EQ(edge->GetEndVertex(&end), S_OK);
        double first = 0;
        double last = 0;
        edge->GetParameterRange(&first, &last);
        double at[3] = {};
        double tangent[3] = {};
        double corner[3] = {};
        edge->Evaluate(first, at, tangent);
        start->GetPoint(corner);
        // The start vertex lies where the edge starts, whichever way it runs along its curve.
        double other[3] = {};
        edge->Evaluate(last, other, tangent);
        const bool atFirst = testsupport::pointsNear({at[0], at[1], at[2]}, {corner[0], corner[1], corner[2]}, 1e-7);
        const bool atLast =
            testsupport::pointsNear({other[0], other[1], other[2]}, {corner[0], corner[1], corner[2]}, 1e-7);
        // A match at either end of the range is accepted. On a closed rim both ends are the same
        // point, so both comparisons hold.
        EXPECT_TRUE(atFirst || atLast);
    }
}

TEST_F(EntityTest, BodyAnswersVolumeBoxValidityAndRays) {
    double mass[12] = {};
    ASSERT_EQ(body->GetMassProperties(1.0, mass), S_OK);
    // Entries 0 to 2 are the centre of mass and entry 3 is the volume. The hole is central, so it
    // leaves the centre of mass where the solid box would have it.
    EXPECT_TRUE(testsupport::relativelyNear(mass[3], kPlateVolume, 1e-6));
    EXPECT_NEAR(mass[0], kLength / 2, 1e-9);
    EXPECT_NEAR(mass[2], kThickness / 2, 1e-9);
    double box[6] = {};
    body->GetBox(box);
    EXPECT_TRUE(testsupport::boxesMatch({{box[0], box[1], box[2]}, {box[3], box[4], box[5]}, false},
                                        {{0, 0, 0}, {kLength, kWidth, kThickness}, false}, 1e-7));
    // Starting from -1 makes the test fail if Check writes nothing; the ray count below does the
    // same.
    LONG faults = -1;
    body->Check(&faults);
    EXPECT_EQ(faults, 0);

    struct Ray {
        double x;
        double y;
        LONG hits;
    };
    // Both rays start at z = 1 and go straight down. The first crosses the top and the bottom,
    // giving 2 hits; the second passes down the hole and meets nothing.
    for (const Ray& ray : {Ray{0.01, 0.01, 2}, Ray{kLength / 2, kWidth / 2, 0}}) {
        LONG count = -1;
        CComVariant hitFaces;
        CComVariant points;
        ASSERT_EQ(body->CastRay(ray.x, ray.y, 1.0, 0, 0, -1, &count, &hitFaces, &points), S_OK);
        EXPECT_EQ(count, ray.hits);
        if (ray.hits == 0) continue;
        const auto hit = Elements<IFace2>(hitFaces);
        // Hits come in order along the ray, so the top face is first.
        EXPECT_EQ(hit.front().p, TopFace().p);
        // The points are a flat array of coordinates, x, y, z for each hit, so index 2 is the z of
        // the first.
        LONG index = 2;
        double z = 0;
        SafeArrayGetElement(points.parray, &index, &z);
        EXPECT_NEAR(z, kThickness, 1e-9);
    }
}

TEST_F(EntityTest, PointsAreClassifiedAgainstTheBodyAndItsFaces) {
    struct Case {
        double x, y, z;
        LONG body;
        LONG top;
    };
    // The same point can rate differently against body and face: (0.01, 0.01) at full thickness is
    // on the body's boundary but in the interior of the top face. A corner is on the boundary of
    // both, and a point over the hole is outside both even in the top plane.
    const std::vector<Case> cases{
        {0.01, 0.01, kThickness / 2, hostapi::kPointInside, hostapi::kPointOutside},
        {0.01, 0.01, kThickness, hostapi::kPointOnBoundary, hostapi::kPointInside},
        {0.0, 0.0, kThickness, hostapi::kPointOnBoundary, hostapi::kPointOnBoundary},
        {kLength / 2, kWidth / 2, kThickness, hostapi::kPointOutside, hostapi::kPointOutside},
    };
    CComPtr<IFace2> top = TopFace();
    for (const Case& c : cases) {
        LONG state = 0;
        ASSERT_EQ(body->ClassifyPoint(c.x, c.y, c.z, &state), S_OK);
        EXPECT_EQ(state, c.body) << c.x << " " << c.y << " " << c.z;
        ASSERT_EQ(top->ClassifyPoint(c.x, c.y, c.z, &state), S_OK);
        EXPECT_EQ(state, c.top) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(EntityTest, RedundantTopologyOfAUnionIsMerged) {
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    CComPtr<IBody2> left;
    CComPtr<IBody2> right;
    modeler->CreateBox(0, 0, 0, 0.01, 0.01, 0.01, &left);
    // The boxes touch at x = 0.01, so the union is a 0.02 long block whose four long sides can
    // each remain split there: 4 * 2 + 2 ends = 10 faces. Merging leaves the 6 of a plain box.
    modeler->CreateBox(0.01, 0, 0, 0.02, 0.01, 0.01, &right);
    CComPtr<IBody2> joined;
    LONG error = 1;
    ASSERT_EQ(left->Boolean(hostapi::kBooleanUnite, right, &joined, &error), S_OK);
    LONG before = 0;
    joined->GetFaceCount(&before);
    CComPtr<IBody2> merged;
    ASSERT_EQ(joined->RemoveRedundantTopology(&merged), S_OK);
    LONG after = 0;
    merged->GetFaceCount(&after);
    // Shows that there was something to merge; otherwise the check for 6 would prove nothing.
    EXPECT_GT(before, 6);
    EXPECT_EQ(after, 6);
}

TEST_F(EntityTest, EntitiesAreFoundAgainAfterTheBodyIsRebuiltAndFailWhenGone) {
    // These pointers are taken before the body is replaced and deliberately not fetched again,
    // since the test is about whether they still find their entities.
    CComPtr<IFace2> top = TopFace();
    CComPtr<IFace2> hole = HoleFace();
    const double topArea = Area(top);
    CComPtr<ILoop2> outer;
    top->GetFirstLoop(&outer);

    // The imported feature takes a copy of its own body: every entity is new.
    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    CComPtr<IBody2> copy;
    ASSERT_EQ(body->Copy(&copy), S_OK);
    SHORT result = 0;
    ASSERT_EQ(imported->SetBody(copy, &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(testsupport::relativelyNear(Area(top), topArea, 1e-9));
    EXPECT_EQ(SurfaceKind(hole), hostapi::kSurfaceCylinder);
    LONG coedges = 0;
    EXPECT_EQ(outer->GetCoEdgeCount(&coedges), S_OK);
    EXPECT_EQ(coedges, 4);
    CComPtr<IFeature> owner;
    ASSERT_EQ(top->GetFeature(&owner), S_OK);
    EXPECT_EQ(owner.p, imported.p);

    // A plain box in its place: the top face is still there, the hole is gone.
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    CComPtr<IBody2> block;
    ASSERT_EQ(modeler->CreateBox(0, 0, 0, kLength, kWidth, kThickness, &block), S_OK);
    ASSERT_EQ(imported->SetBody(block, &result), S_OK);
    // The old pointer must now report the full rectangle, 0.006, instead of about 0.005686 with
    // the hole cut out, so a remembered area would fail here.
    EXPECT_TRUE(testsupport::relativelyNear(Area(top), kLength * kWidth, 1e-9));
    double area = 0;
    EXPECT_EQ(hole->GetArea(&area), E_FAIL);
    CComPtr<ISurface> surface;
    EXPECT_EQ(hole->GetSurface(&surface), E_FAIL);

    // Without its feature the part has no body left.
    ASSERT_TRUE(host.DeleteFeature(L"plate", L"Imported1"));
    EXPECT_EQ(top->GetArea(&area), E_FAIL);
    LONG count = 0;
    EXPECT_EQ(body->GetFaceCount(&count), E_FAIL);
}

TEST_F(EntityTest, TemporaryBodiesAreIndependentOfThePart) {
    CComPtr<IBody2> copy;
    ASSERT_EQ(body->Copy(&copy), S_OK);
    SHORT temporary = 0;
    copy->IsTemporary(&temporary);
    EXPECT_EQ(temporary, 1);
    body->IsTemporary(&temporary);
    EXPECT_EQ(temporary, 0);
    CComPtr<IFace2> face;
    copy->GetFirstFace(&face);
    CComPtr<IFeature> feature;
    // No feature made a temporary body, so its faces have no owner to report; this is S_FALSE
    // rather than an error.
    EXPECT_EQ(face->GetFeature(&feature), S_FALSE);

    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    CComPtr<IBody2> block;
    // The corners are given largest first; the box must come out the same as with them in
    // ascending order.
    ASSERT_EQ(modeler->CreateBox(kLength, kWidth, kThickness, 0, 0, 0, &block), S_OK);
    CComPtr<IBody2> pin;
    // The pin runs from z = -0.01 to 0.02, past the plate by 0.01 at each end, so the cut goes
    // right through without its end faces coinciding with the plate's.
    ASSERT_EQ(modeler->CreateCylinder(kLength / 2, kWidth / 2, -0.01, 0, 0, 1, kHoleRadius, 0.03, &pin), S_OK);
    CComPtr<IBody2> drilled;
    LONG error = -1;
    ASSERT_EQ(block->Boolean(hostapi::kBooleanSubtract, pin, &drilled, &error), S_OK);
    EXPECT_EQ(error, 0);
    double mass[12] = {};
    drilled->GetMassProperties(1.0, mass);
    EXPECT_TRUE(testsupport::relativelyNear(mass[3], kPlateVolume, 1e-6));
    CComPtr<IBody2> flat;
    // Equal z values would give a box without thickness, which is refused as a bad argument.
    EXPECT_EQ(modeler->CreateBox(0, 0, 0, 1, 1, 0, &flat), E_INVALIDARG);
    EXPECT_EQ(block->Boolean(99, pin, &drilled, &error), E_INVALIDARG);
    EXPECT_EQ(drilled.p, nullptr);
}

TEST_F(EntityTest, BodiesOfThePartComeInTheOrderOfTheirFeatures) {
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    CComPtr<IBody2> block;
    // Starts at x = 0.2, clear of the plate's end at 0.1, so the part holds two separate bodies.
    modeler->CreateBox(0.2, 0, 0, 0.25, 0.05, 0.05, &block);
    CComPtr<IFeature> second;
    ASSERT_EQ(part->CreateFeatureFromBody(block, &second), S_OK);
    EXPECT_EQ(hosttest::FeatureName(second), L"Imported2");
    CComPtr<IBody2> single;
    // With two bodies there is no single one to return.
    EXPECT_EQ(part->GetBody(&single), S_FALSE);
    CComVariant list;
    part->GetBodies(&list);
    const auto bodies = Elements<IBody2>(list);
    ASSERT_EQ(bodies.size(), 2u);
    double mass[12] = {};
    bodies[1]->GetMassProperties(1.0, mass);
    EXPECT_TRUE(testsupport::relativelyNear(mass[3], 0.05 * 0.05 * 0.05, 1e-9));
    // The first body was the plate's before and still is.
    bodies[0]->GetMassProperties(1.0, mass);
    EXPECT_TRUE(testsupport::relativelyNear(mass[3], kPlateVolume, 1e-6));
    LONG count = 0;
    // The pointer from SetUp must still lead to the plate, with its 7 faces, after another body
    // has joined the part.
    EXPECT_EQ(body->GetFaceCount(&count), S_OK);
    EXPECT_EQ(count, 7);
}

}  // namespace
