// Sweep, loft and 3-D sketch descriptions created in the host on a plate: sweeps along a 3-D and
// a planar path, a loft between two squares, each compared with the solid it should give;
// refusals that leave the history as it was; copies that rebuild the same solid; the joint
// flags of a path; and entities built from edges and curve pieces.
#include "features/tests/FeatureTestSupport.h"

#include "features/C3DSketch.h"
#include "features/CIfrLoftFeat.h"
#include "features/CIfrSweepFeat.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/engine/QLMSweep.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "geometry/FRConstants.h"
#include "verification/FaceUtilities.h"

#include <algorithm>

#include <memory>

namespace {

using featuretest::PlateFixture;

// Fixture with builders for sweep and loft descriptions. A temporary box supplies a face or the
// edges of a face, a builder turns them into a description, and the test calls CreateInModeller on
// it and compares volumes. The x0 arguments shift a profile along the plate, so that several
// features made in one test stay apart and their volumes simply add up.
class SweepLoftFeatures : public PlateFixture {
protected:
    /// The planar face of a temporary box, as a profile.
    MOD_FACE BoxFace(double x0, double y0, double z0, double x1, double y1, double z1, const FRUnitVector& normal,
                     const FRPosition& point) {
        // Another call replaces m_keep, so the fixture holds just the latest box. That is enough
        // for a sweep with its single profile; a loft needs two boxes at once, which is why
        // BoxFaceEdges appends to m_bodies instead.
        m_keep = Box(x0, y0, z0, x1, y1, z1);
        return PlanarFace(m_keep, normal, point);
    }
    /// A boss sweep of the 0.01 square on the plate's top face up to z = top, along a 3-D or a
    /// planar path.
    std::unique_ptr<CIfrSweepFeat> UpwardSweep(bool spatial, double top, double x0 = 0.01) {
        auto sweep = std::make_unique<CIfrSweepFeat>();
        // The box runs from z = 0 to kThickness, so its top face lies in the plate's top face.
        // With x0 = 0.01 the square spans 0.01 to 0.02 in x and y, and the point that selects the
        // face is its centre (0.015, 0.015).
        const MOD_FACE profile =
            BoxFace(x0, 0.01, 0.0, x0 + 0.01, 0.02, kThickness, FRZAxis, FRPosition(x0 + 0.005, 0.015, kThickness));
        // A fatal ASSERT returns without a value and so cannot be used in a helper that returns
        // one; a failure here is recorded and the helper runs on.
        EXPECT_TRUE(sweep->SetProfileFace(profile));
        // The path starts at the centre of the square and rises straight along z, so the expected
        // volume is the square's area times top - kThickness.
        const FRPosition a(x0 + 0.005, 0.015, kThickness);
        const FRPosition b(x0 + 0.005, 0.015, top);
        // The flag and the path have to agree: the 3-D path is filled through the sketch the sweep
        // already has, while the planar path needs a sketch of its own to be made first.
        if (spatial) {
            sweep->m_b3DPath = 1;
            sweep->Get3DPathSketch().AddEntity(new C3DSketchline(a, b));
        } else {
            sweep->m_b3DPath = 0;
            sweep->m_pPathSketch = new CSketch();
            // The plane passes through a with its normal along x, so the vertical line from a to b
            // lies in it.
            sweep->m_pPathSketch->SetPlane(a, FRXAxis);
            sweep->m_pPathSketch->AddEntity(new CSketchLine(a, b, nullptr));
        }
        sweep->SetSweepType(1);
        return sweep;
    }
    /// The host edges of a temporary box's face, as a loft profile.
    AFRList<IEntity*> BoxFaceEdges(double x0, double y0, double z0, double x1, double y1, double z1,
                                   const FRUnitVector& normal, const FRPosition& point) {
        const MOD_BODY box = Box(x0, y0, z0, x1, y1, z1);
        // The list returned holds bare pointers, so the box is stored in the fixture and lives on
        // after this function returns.
        m_bodies.push_back(box);
        MODENT_LIST edges;
        PlanarFace(box, normal, point).all_edges(edges);
        AFRList<IEntity*> list;
        for (int i = 0; i < edges.num_ents(); ++i) list.push(CComQIPtr<IEntity>(edges[i]).p);
        return list;
    }
    /// A loft from a 0.02 square on the plate's top face to a 0.01 square 0.02 above it.
    std::unique_ptr<CIfrLoftFeat> SquareLoft(double x0 = 0.01) {
        CArray<AFRList<IEntity*>, const AFRList<IEntity*>&> profiles;
        // Both squares are centred on (x0 + 0.01, 0.02). The upper one is inset by 0.005 on all
        // sides, which takes the side from 0.02 to 0.01 and makes the loft a symmetric frustum.
        profiles.Add(BoxFaceEdges(x0, 0.01, 0.0, x0 + 0.02, 0.03, kThickness, FRZAxis,
                                  FRPosition(x0 + 0.01, 0.02, kThickness)));
        profiles.Add(BoxFaceEdges(x0 + 0.005, 0.015, 0.0, x0 + 0.015, 0.025, kThickness + 0.02, FRZAxis,
                                  FRPosition(x0 + 0.01, 0.02, kThickness + 0.02)));
        auto loft = std::make_unique<CIfrLoftFeat>();
        EXPECT_EQ(loft->BuildProfileSketches(profiles, MODENT_LIST()), 1);
        // One point per profile, in the order the profiles were added. Both are the corner with
        // the smallest x and y, so matching corners are paired; pairing different corners would
        // describe a twisted solid whose volume is not kFrustum.
        double first[3] = {x0, 0.01, kThickness};
        double second[3] = {x0 + 0.005, 0.015, kThickness + 0.02};
        double* points[2] = {first, second};
        EXPECT_EQ(loft->SetProfilePoints(points, 2), 1);
        return loft;
    }
    double Plate() const { return kLength * kWidth * kThickness; }

    MOD_BODY m_keep;
    std::vector<MOD_BODY> m_bodies;
};

// Volume of a frustum, h / 3 * (A1 + A2 + sqrt(A1 * A2)), with h = 0.02, A1 = 0.0004 and A2 =
// 0.0001. The root is 0.02 * 0.01 = 0.0002, which gives about 4.667e-6.
constexpr double kFrustum = 0.02 / 3.0 * (0.02 * 0.02 + 0.01 * 0.01 + 0.02 * 0.01);

TEST_F(SweepLoftFeatures, SweepsAlongA3DAndAPlanarPathGiveTheSweptSolid) {
    for (const bool spatial : {true, false}) {
        SCOPED_TRACE(spatial ? "3-D path" : "planar path");
        // Both sweeps land on the same plate, so the volume is read again for each pass instead of
        // being compared with the bare plate.
        const double before = Volume();
        // The squares start at x = 0.01 and x = 0.05 and are 0.01 wide, so the second sweep does
        // not meet the first. An overlap would add less than the full 3e-6.
        auto sweep = UpwardSweep(spatial, kThickness + 0.03, spatial ? 0.01 : 0.05);
        ASSERT_EQ(sweep->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        EXPECT_NEAR(Volume(), before + 0.01 * 0.01 * 0.03, 1e-12);
        EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "Sweep"; whatever the host appends is ignored.
        EXPECT_EQ(LastFeatureName().rfind(L"Sweep", 0), 0u) << LastFeatureName();
        EXPECT_EQ(sweep->GetType(), spatial ? KVFeatureGeneric : KVFeatureSweep)
            << "only a planar path sets the type code";
    }
}

// Makes the host refuse the one call that inserts the feature, then checks that the failed attempt
// shows neither in the feature count nor in the volume.
TEST_F(SweepLoftFeatures, RefusedSweepOrLoftLeavesTheHistoryAsItWas) {
    struct Case {
        const char* name;
        const char* call;
        bool loft;
    };
    for (const Case c : {Case{"sweep", "IFeatureManager::InsertSweep", false},
                         Case{"loft", "IModelDoc::InsertLoft", true}}) {
        SCOPED_TRACE(c.name);
        const LONG features = FeatureCount();
        const double before = Volume();
        // S_FALSE is a success code in COM, so a test with SUCCEEDED alone would take this refusal
        // for a created feature. The expected 0 below therefore needs a stricter check of the
        // outcome.
        host.FailCall(c.call, S_FALSE);
        if (c.loft) {
            EXPECT_EQ(SquareLoft()->CreateInModeller(), 0);
        } else {
            EXPECT_EQ(UpwardSweep(true, kThickness + 0.03)->CreateInModeller(), 0);
        }
        // Lifted before the history is read, so that the injected refusal cannot reach the checks
        // or the next case.
        host.ClearFailures();
        EXPECT_EQ(FeatureCount(), features) << host.DescribeHistory(L"plate");
        EXPECT_NEAR(Volume(), before, 1e-15);
    }
}

// GoogleTest builds a new fixture for each test and this one adds a single feature, so the result
// can be compared with the plate's dimensions rather than with a volume measured beforehand.
TEST_F(SweepLoftFeatures, LoftBetweenTwoSquaresGivesTheFrustum) {
    auto loft = SquareLoft();
    ASSERT_EQ(loft->GetSketchCount(), 2);
    EXPECT_TRUE(loft->GetReferenceBody().isNULL()) << "no profile lay on an end face";
    ASSERT_EQ(loft->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    EXPECT_NEAR(Volume(), Plate() + kFrustum, 1e-12);
    EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";
}

TEST_F(SweepLoftFeatures, LoftOfFewerThanTwoProfilesIsRefusedBeforeAnyHostCall) {
    CArray<AFRList<IEntity*>, const AFRList<IEntity*>&> profiles;
    profiles.Add(BoxFaceEdges(0.01, 0.01, 0.0, 0.03, 0.03, kThickness, FRZAxis, FRPosition(0.02, 0.02, kThickness)));
    CIfrLoftFeat loft;
    // One profile is accepted at this stage; the demand for at least two is made by
    // CreateInModeller. The call count below shows that the refusal comes before the insert call
    // and not from the host.
    ASSERT_EQ(loft.BuildProfileSketches(profiles, MODENT_LIST()), 1);
    double point[3] = {0.01, 0.01, kThickness};
    double* points[1] = {point};
    loft.SetProfilePoints(points, 1);
    const LONG features = FeatureCount();
    EXPECT_EQ(loft.CreateInModeller(), 0);
    EXPECT_EQ(host.CallCount("IModelDoc::InsertLoft"), 0u);
    EXPECT_EQ(FeatureCount(), features);

    // With no profile at all the build step already reports 0, and creating from that description
    // must fail as well.
    CIfrLoftFeat empty;
    EXPECT_EQ(empty.BuildProfileSketches(CArray<AFRList<IEntity*>, const AFRList<IEntity*>&>(), MODENT_LIST()), 0);
    EXPECT_EQ(empty.CreateInModeller(), 0);
}

// Builds each description, clones it, compares the parameters, destroys the original and creates
// the feature from the clone alone.
TEST_F(SweepLoftFeatures, ClonesKeepEveryParameterAndRebuildTheSameSolid) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CIfrFeature>()> make;
        double added;
    };
    // The profiles start at x = 0.01, 0.04 and 0.06 and end at 0.02, 0.05 and 0.08, so the three
    // solids do not overlap although they are added to one plate. The planar sweep is 0.02 high
    // and adds 2e-6.
    const Case cases[] = {
        {"sweep, 3-D path", [this] { return std::unique_ptr<CIfrFeature>(UpwardSweep(true, kThickness + 0.03)); },
         0.01 * 0.01 * 0.03},
        {"sweep, planar path", [this] { return std::unique_ptr<CIfrFeature>(UpwardSweep(false, kThickness + 0.02, 0.04)); },
         0.01 * 0.01 * 0.02},
        {"loft", [this] { return std::unique_ptr<CIfrFeature>(SquareLoft(0.06)); }, kFrustum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CIfrFeature> original = c.make();
        CIfrFeature* raw = nullptr;
        ASSERT_EQ(original->Clone(raw), 1);
        // Clone hands back a raw pointer that the caller owns; it is wrapped at once so that a
        // failing ASSERT further down does not leak it.
        std::unique_ptr<CIfrFeature> clone(raw);
        if (auto* sweep = dynamic_cast<CIfrSweepFeat*>(original.get())) {
            auto* copy = dynamic_cast<CIfrSweepFeat*>(clone.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->m_b3DPath, sweep->m_b3DPath);
            EXPECT_EQ(copy->m_iSweepKind, sweep->m_iSweepKind);
            EXPECT_EQ(copy->GetSweepType(), sweep->GetSweepType());
            EXPECT_EQ(copy->GetTangencyFlags(), sweep->GetTangencyFlags());
            EXPECT_EQ(copy->Get3DPathSketch().GetEntities().GetCount(), sweep->Get3DPathSketch().GetEntities().GetCount());
            // Compares whether a planar path sketch is present, not the pointers, which should
            // differ between the two objects.
            EXPECT_EQ(copy->GetPathSketch() != nullptr, sweep->GetPathSketch() != nullptr);
            EXPECT_NE(copy->GetProfileSketch(), sweep->GetProfileSketch()) << "the copy has its own sketches";
        } else {
            auto* loft = dynamic_cast<CIfrLoftFeat*>(original.get());
            auto* copy = dynamic_cast<CIfrLoftFeat*>(clone.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetProfileCount(), loft->GetProfileCount());
            ASSERT_EQ(copy->GetSketchCount(), loft->GetSketchCount());
            // Index 1 is the upper square, so this is the height kThickness + 0.02. Exact equality
            // is right because the value is copied and not computed again.
            EXPECT_EQ(copy->GetProfilePoint(1)[2], loft->GetProfilePoint(1)[2]);
            EXPECT_EQ(copy->GetType(), KVFeatureLoft);
        }
        // The original goes before the clone is used. A clone that still leaned on the original's
        // sketches would fail here instead of passing by luck.
        original.reset();
        const double before = Volume();
        ASSERT_EQ(clone->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        EXPECT_NEAR(Volume(), before + c.added, 1e-12);
        EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";
    }
}

// Builds path elements from real edges that meet at one point and checks the flags: n elements
// give n - 1 flags, 1 for a tangent joint and 0 for any other.
TEST_F(SweepLoftFeatures, JointFlagsMarkTangentJointsEitherWayAndStopAtAMissingElement) {
    // A cylinder's top circle passes through (0.05, 0.03, 0.03) with its tangent along y there.
    const MOD_BODY cylinder = Cylinder(0.04, 0.03, 0.0, 0.01, 0.03);
    // This box has an edge along y that ends at the joint, in line with the circle's tangent. The
    // next box has an edge along x that starts there, at a right angle to both.
    const MOD_BODY alongY = Box(0.04, 0.01, 0.02, 0.05, 0.03, 0.03);
    const MOD_BODY alongX = Box(0.05, 0.02, 0.02, 0.07, 0.03, 0.03);
    // Finds the first edge that contains both points. The two points given for the circle lie
    // opposite each other on it. A null edge is returned when nothing matches, which the ASSERT
    // below catches.
    auto edgeWhere = [](const MOD_BODY& solid, const FRPosition& a, const FRPosition& b) {
        MODENT_LIST edges;
        solid.all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i) {
            const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
            if (edge.is_on_edge(a) != 0 && edge.is_on_edge(b) != 0) return edge;
        }
        return MOD_EDGE();
    };
    const FRPosition joint(0.05, 0.03, 0.03);
    const MOD_EDGE circle = edgeWhere(cylinder, joint, FRPosition(0.03, 0.03, 0.03));
    const MOD_EDGE line = edgeWhere(alongY, FRPosition(0.05, 0.01, 0.03), joint);
    const MOD_EDGE square = edgeWhere(alongX, joint, FRPosition(0.07, 0.03, 0.03));
    ASSERT_TRUE(circle.notNULL() && line.notNULL() && square.notNULL());
    auto element = [](const MOD_EDGE& edge, const FRPosition& a, const FRPosition& b) {
        CComPtr<ICurve> curve;
        edge.data()->GetCurve(&curve);
        const double start[3] = {a.x(), a.y(), a.z()};
        const double end[3] = {b.x(), b.y(), b.z()};
        return std::make_unique<QLMSweepSketch>(MOD_BODY(), curve.p, start, end);
    };
    auto lineIn = element(line, FRPosition(0.05, 0.01, 0.03), joint);
    auto arcOut = element(circle, joint, FRPosition(0.03, 0.03, 0.03));
    // The same arc with start and end exchanged, so that it meets the line end to end. The flag
    // must depend on the shared point and the tangent there, not on the direction in which the
    // element runs.
    auto arcBack = element(circle, FRPosition(0.03, 0.03, 0.03), joint);
    auto squareOut = element(square, joint, FRPosition(0.07, 0.03, 0.03));
    // Lies on the same edge as squareOut but starts 0.01 beyond the joint, so it has no end in
    // common with the line.
    auto apart = element(square, FRPosition(0.06, 0.03, 0.03), FRPosition(0.07, 0.03, 0.03));
    struct Case {
        const char* name;
        std::vector<QLMSweepSketch*> path;
        int result;
        std::vector<int> flags;
    };
    // The vectors borrow the elements owned by the pointers above. In the case with a null element
    // the flag of the joint before the gap is kept while the call returns 0; squareOut after the
    // gap adds no flag.
    const Case cases[] = {
        {"line into a tangent arc", {lineIn.get(), arcOut.get()}, 1, {1}},
        {"line into an arc run the other way", {lineIn.get(), arcBack.get()}, 1, {1}},
        {"line into a line at a right angle", {lineIn.get(), squareOut.get()}, 1, {0}},
        {"elements without a common end", {lineIn.get(), apart.get()}, 1, {0}},
        {"three elements, two joints", {lineIn.get(), arcOut.get(), squareOut.get()}, 1, {1, 0}},
        {"a missing element stops the flags", {lineIn.get(), arcOut.get(), nullptr, squareOut.get()}, 0, {1}},
        {"no element", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFRList<QLMSweepSketch*> path;
        for (QLMSweepSketch* piece : c.path) path.push(piece);
        CIfrSweepFeat sweep;
        EXPECT_EQ(sweep.ComputeTangencyFromSweepSketches(path), c.result);
        EXPECT_EQ(sweep.GetTangencyFlags(), c.flags);
    }
}

// Draws 3-D sketches of lines or a spline, with some host calls refused, and checks the result,
// the number of segments and that sketch editing has ended, even when drawing failed.
TEST_F(SweepLoftFeatures, ThreeDSketchDrawsInModelSpaceWhateverTheFlagsOrTheHostSay) {
    // A cubic through four control points of a spatial path.
    const int header[4] = {3, 4, 4, 0};
    // Four control points of order four need 4 + 4 = 8 knots. Repeating 0 and 1 four times makes
    // the curve begin and end on the first and last control points, which are also the first and
    // last fit points.
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double controls[12] = {0.01, 0.01, 0.02, 0.02, 0.01, 0.03, 0.03, 0.02, 0.03, 0.04, 0.02, 0.02};
    const FRPosition fit[4] = {{0.01, 0.01, 0.02}, {0.019, 0.0125, 0.028}, {0.031, 0.0175, 0.028}, {0.04, 0.02, 0.02}};
    struct Case {
        const char* name;
        std::vector<const char*> refused;
        int lines;
        bool spline;
        std::vector<int> flags;
        int result;
        std::size_t segments;
    };
    // A refused line does not change the result of 1, though no segment appears. A spline gives 0
    // only once both ways of drawing it are refused.
    const Case cases[] = {
        {"empty", {}, 0, false, {}, 1, 0},
        {"three lines, fewer flags than joints", {}, 3, false, {0}, 1, 3},
        {"refused line still counts as drawn", {"IModelDoc::CreateSketchLine"}, 2, false, {}, 1, 0},
        {"spline from its B-curve data", {}, 0, true, {}, 1, 1},
        {"refused B-curve data falls back to the fit points", {"IModelDoc::CreateSketchSplineFromParameters"}, 0,
         true, {}, 1, 1},
        {"a spline the host refuses both ways",
         {"IModelDoc::CreateSketchSplineFromParameters", "IModelDoc::CreateSketchSpline"}, 0, true, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DSketch sketch;
        FRPosition at(0.01, 0.01, 0.02);
        for (int i = 0; i < c.lines; ++i) {
            // Steps alternate between rising in z and moving in y: (0.01, 0.01, 0.02), (0.02,
            // 0.01, 0.03), (0.03, 0.02, 0.03), (0.04, 0.02, 0.04). All end points therefore have z
            // above 0.
            const FRPosition next(at.x() + 0.01, at.y() + (i % 2) * 0.01, at.z() + ((i + 1) % 2) * 0.01);
            sketch.AddEntity(new C3DSketchline(at, next));
            at = next;
        }
        if (c.spline) sketch.AddEntity(new C3DSketchSpline(header, knots, controls, fit));
        sketch.SetOwnerFeature(nullptr, &c.flags);
        for (const char* call : c.refused) host.FailCall(call, S_FALSE);
        EXPECT_EQ(sketch.CreateInModeller(), c.result);
        host.ClearFailures();
        const auto record = host.SketchOf(L"plate", LastFeatureName());
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->edited) << "3-D sketch editing was left";
        EXPECT_EQ(record->segments.size(), c.segments);
        for (const auto& segment : record->segments)
            if (segment.kind == L"line") {
                // Coordinates in a sketch plane would have z = 0, so a positive z shows that the
                // line was recorded in model space.
                EXPECT_GT(segment.end[2], 0.0);
            }
    }
}

TEST_F(SweepLoftFeatures, EntitiesFromEdgesAndCurvePiecesTakeTheCurveKind) {
    const MOD_BODY cylinder = Cylinder(0.04, 0.03, 0.0, 0.01, 0.03);
    MODENT_LIST edges;
    cylinder.all_edges(edges);
    MOD_EDGE circle;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        // A later circle replaces an earlier one; either rim will do, since both have the radius
        // 0.01 checked below.
        if (edge.curve().type() == MIL_CIRCLE) circle = edge;
    }
    ASSERT_TRUE(circle.notNULL());
    MODENT_LIST plateEdges;
    body.all_edges(plateEdges);
    CSketch sketch;
    sketch.SetPlane(FRPosition(0, 0, kThickness), FRZAxis);
    EXPECT_EQ(sketch.AddEdge(MOD_EDGE(static_cast<IUnknown*>(plateEdges[0]))), 1);
    const double t0 = circle.start_param();
    // One radian of the circle, so the piece is an open arc. It is still stored as a
    // CSketchCircle, as the cast below shows.
    EXPECT_EQ(sketch.AddCurveSegment(circle.curve(), t0, t0 + 1.0), 1);
    // A null entity is refused and leaves nothing in the list, hence the count of 2 on the next
    // line.
    EXPECT_EQ(sketch.AddSimGeomEntity(nullptr), 0);
    ASSERT_EQ(sketch.GetEntities().GetCount(), 2);
    EXPECT_NE(dynamic_cast<CSketchLine*>(static_cast<CObject*>(sketch.GetEntities().GetHead())), nullptr);
    auto* arc = dynamic_cast<CSketchCircle*>(static_cast<CObject*>(sketch.GetEntities().GetTail()));
    ASSERT_NE(arc, nullptr);
    FRPosition centre, start, end;
    arc->GetPoints(centre, start, end);
    EXPECT_NEAR(centre.distance(start), 0.01, 1e-9);

    std::unique_ptr<CSketch> copy(sketch.Clone());
    EXPECT_EQ(copy->GetEntities().GetCount(), 2);
    EXPECT_NEAR(copy->GetRootPoint().z(), kThickness, 1e-15);
}

// At most one end moves: of the four distances between a, b and p, q the smallest decides which
// end goes to which point.
TEST_F(SweepLoftFeatures, SegmentEndsSnapToTheNearerPoint) {
    struct Case {
        const char* name;
        FRPosition a, b;
        FRPosition expectA, expectB;
    };
    const FRPosition p(0, 0, 0);
    const FRPosition q(1, 0, 0);
    // In the first case a is at distance 0 from p, so b stays put although q is just 0.1 away. In
    // the second b is 0.01 from p, and in the third a is 0.02 from q.
    const Case cases[] = {
        {"a already on p", {0, 0, 0}, {0.9, 0, 0}, {0, 0, 0}, {0.9, 0, 0}},
        {"b nearest p", {0.5, 0.5, 0}, {0.01, 0, 0}, {0.5, 0.5, 0}, {0, 0, 0}},
        {"a nearest q", {0.98, 0, 0}, {0.5, 0.4, 0}, {1, 0, 0}, {0.5, 0.4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the function changes both points in place.
        FRPosition a = c.a;
        FRPosition b = c.b;
        EXPECT_EQ(SnapLineEndsToNearestPoint(a, b, p, q), 1);
        EXPECT_TRUE(a == c.expectA);
        EXPECT_TRUE(b == c.expectB);
    }
}

}  // namespace

namespace {

TEST_F(SweepLoftFeatures, PlanarSketchJointsPastTheOwnersFlagsGetNoTangentRelation) {
    // Three lines have two joints. The empty vector covers neither and {0} covers the first, so a
    // joint without an entry has to be read as not tangent.
    for (const std::vector<int>& flags : {std::vector<int>{}, std::vector<int>{0}}) {
        SCOPED_TRACE(flags.size());
        CSketch sketch;
        sketch.SetPlane(FRPosition(0, 0, kThickness), -FRZAxis);
        sketch.AddEntity(new CSketchLine({0.01, 0.01, kThickness}, {0.03, 0.01, kThickness}, nullptr));
        sketch.AddEntity(new CSketchLine({0.03, 0.01, kThickness}, {0.03, 0.03, kThickness}, nullptr));
        sketch.AddEntity(new CSketchLine({0.03, 0.03, kThickness}, {0.01, 0.03, kThickness}, nullptr));
        sketch.SetTangencyFlag(1);
        sketch.SetOwnerFeature(nullptr, &flags);
        ASSERT_EQ(sketch.CreateInModellerWithTangency(), 1);
        const auto record = host.SketchOf(L"plate", std::wstring(sketch.GetSketchName().GetString()));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->segments.size(), 3u);
        for (const auto& relation : record->relations) EXPECT_NE(relation.name, L"sgTANGENT");
    }
}

TEST_F(SweepLoftFeatures, PointsOfAProfileThatMeetWithinTheToleranceAreMergedAndAClosedProfileIsLeftAlone) {
    // Half the tolerance, so the two ends differ as numbers but count as the same point.
    const double gap = 0.5 * FR_RESABS;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "ends apart within the tolerance" : "closed");
        CSketch sketch;
        sketch.SetPlane(FRPosition(0, 0, kThickness), -FRZAxis);
        const double end = open ? 0.01 + gap : 0.01;
        sketch.AddEntity(new CSketchLine({0.01, 0.01, kThickness}, {0.03, 0.01, kThickness}, nullptr));
        sketch.AddEntity(new CSketchLine({0.03, 0.01, kThickness}, {0.03, 0.03, kThickness}, nullptr));
        // Closes the triangle back to the first line's start, exactly or with the gap. The other
        // two corners coincide exactly in both cases, so the single merge expected below can come
        // only from this one.
        sketch.AddEntity(new CSketchLine({0.03, 0.03, kThickness}, {end, 0.01, kThickness}, nullptr));
        sketch.SetTangencyFlag(0);
        ASSERT_EQ(sketch.CreateInModellerWithTangency(), 1);
        EXPECT_EQ(MergeCoincidentSketchPoints(), open ? 1 : 0);
        const auto record = host.SketchOf(L"plate", std::wstring(sketch.GetSketchName().GetString()));
        ASSERT_TRUE(record);
        const auto merged = std::count_if(record->relations.begin(), record->relations.end(),
                                          [](const auto& relation) { return relation.name == L"sgMERGEPOINTS"; });
        EXPECT_EQ(merged, open ? 1 : 0);
    }
}

}  // namespace
