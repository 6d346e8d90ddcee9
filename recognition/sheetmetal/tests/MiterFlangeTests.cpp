// The miter flange: its profile sketch from the engine's planar profile (lines and arcs, a curve
// of another kind refused), its creation in the host (the conversion, the selection it needs,
// the radius an arc profile gets), and its whole road on a plate with a miter flange along one
// edge and round a corner: recognised through the exported API and the interactive driver from
// its faces with the fixed face marked, taken off the body and created again at the part's
// volume; and the selections that do not fit.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/engine/SMFRRecogManager.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IMiterFlangeFeatureData.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CMiterFlangeFeature.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/ReferenceSolids.h"
#include "tests/support/SplineFixtures.h"
#include "core/CKVPropertyPageControls.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SelectionPick;

constexpr double kPi = 3.14159265358979323846;
// The plate spans x 0 to 0.06, y 0 to 0.04 and z 0 to 0.002. kR is the bend's inner radius, so the
// outer one is kR + kT = 0.003. The faces picked below are found from these numbers, so a changed
// size moves the picks and the checks with it.
constexpr double kL = 0.06, kW = 0.04, kT = 0.002, kR = 0.001, kH = 0.012, kBrim = 0.008;

kernel::Shape Plate() { return kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value(); }
kernel::Shape OneEdge() {
    return testsupport::plateWithMiterFlange(kL, kW, kT, {kR, kH, kBrim, 0.005, 0.003, 0.0}, false);
}
// The last dimension, 0.001, is the gap that GetGap must give back later. With the flag true the
// flange also runs along x = 0, so it has two base edges where OneEdge has one.
kernel::Shape RoundTheCorner() {
    return testsupport::plateWithMiterFlange(kL, kW, kT, {kR, kH, kBrim, 0.004, 0.002, 0.001}, true);
}

/// The wall's face towards the plate, along the edge y = 0; the plate's top, marked fixed.
const FacePick kWall{kL / 2, 0.1, kT + kH / 2, 0, -1, 0};
// The pick starts above the plate at z = 0.1 and looks down, so it meets the top face at z = kT.
// The final true is what marks the face as fixed; kWall leaves it out.
const FacePick kFixed{kL / 2, kW / 2, 0.1, 0, 0, -1, true};

/// The edge of the body from a to b (either way round).
MOD_EDGE EdgeBetween(const MOD_BODY& body, const FRPosition& a, const FRPosition& b) {
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        const FRPosition s = edge.start_pos(), e = edge.end_pos();
        // Both orientations are tried because the body decides which end of an edge is its start.
        if ((s.distance(a) < 1e-9 && e.distance(b) < 1e-9) || (s.distance(b) < 1e-9 && e.distance(a) < 1e-9))
            return edge;
    }
    return MOD_EDGE();
}

/// A segment over the edge's curve from start to end.
std::shared_ptr<FRProfileSegment> Segment(const MOD_EDGE& edge, const FRPosition& start, const FRPosition& end) {
    const double s[3] = {start.x(), start.y(), start.z()};
    const double e[3] = {end.x(), end.y(), end.z()};
    return std::make_shared<FRProfileSegment>(edge.curve().data(), s, e);
}

// Gives the entities in the order of the sketch's list, which lets a test compare them with the
// profile's segments by index. The pointers still belong to the sketch and must not be deleted or
// used after it is gone.
std::vector<CSketchEntity*> EntitiesOf(const CSketch& sketch) {
    std::vector<CSketchEntity*> entities;
    // GetNext returns the entity at the position and moves the position on, so the loop needs no
    // step of its own. An empty list has a null head position and gives an empty vector.
    for (POSITION at = sketch.GetEntities().GetHeadPosition(); at != nullptr;)
        entities.push_back(static_cast<CSketchEntity*>(sketch.GetEntities().GetNext(at)));
    return entities;
}

// Fixture for the tests that feed an engine flange or a hand-made profile straight into the
// feature class, without going through a user's selection.
class MiterFlange : public appcoretest::InteractiveApiEnvironment {
protected:
    /// The engine's miter flange of the wall face on a part of its own opened from the shape.
    std::unique_ptr<SMFRMiterFlange> EngineFlange(const kernel::Shape& shape, const std::wstring& title) {
        MOD_BODY body = testsupport::HostSolidPart(m_host, shape, title);
        // The copy is kept in the member because the flange handed back outlives this function,
        // while the local body does not. A second call in the same test would replace it.
        m_engineBody = body.copy();
        MODENT_LIST faces;
        m_engineBody.all_faces(faces);
        MOD_FACE fixed, wall;
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            const FRUnitVector n = face.planar_normal();
            const FRPosition p = face.get_point_on_face();
            // The plate's top is the face that looks up and lies at z = kT, with its sample point
            // inside the plate (y > 0).
            if ((n % FRUnitVector(0, 0, 1)) > 1 - 1e-9 && std::fabs(p.z() - kT) < 1e-9 && p.y() > 0) fixed = face;
            // The bend starts at the plate's edge y = 0 and has inner radius kR, so the wall's
            // face towards the plate stands at y = -kR = -0.001 and looks along +y.
            if ((n % FRUnitVector(0, 1, 0)) > 1 - 1e-9 && std::fabs(p.y() + kR) < 1e-9) wall = face;
        }
        // EXPECT is used here because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one. The callers therefore assert that the result is
        // not null.
        EXPECT_TRUE(fixed.notNULL() && wall.notNULL());
        SMFRIFRRecogManager recogniser(static_cast<IBody*>(m_engineBody.data()), static_cast<IFace*>(fixed.data()));
        EXPECT_TRUE(recogniser.SetSheetMetalThickness(kT).ok());
        AFRList<IFace*> selected;
        selected.add(static_cast<IFace*>(wall.data()));
        SMFRFeature* found = nullptr;
        EXPECT_TRUE(recogniser.RecognizeMiterFlange(static_cast<IFace*>(fixed.data()), selected, found, 0).ok());
        // The cast gives null when nothing was found or the feature is of another kind. Otherwise
        // the caller owns the flange.
        return std::unique_ptr<SMFRMiterFlange>(dynamic_cast<SMFRMiterFlange*>(found));
    }
    static int CountOf(const std::vector<hoststandin::FeatureRecord>& history, const std::wstring& type) {
        int count = 0;
        for (const auto& record : history) count += record.typeName == type ? 1 : 0;
        return count;
    }

    // Body whose faces were handed to the recogniser as raw pointers; it lives as long as the
    // fixture, and so longer than the flange a test holds.
    MOD_BODY m_engineBody;
};

TEST_F(MiterFlange, AProfileOfLinesAndArcsBecomesTheSketchAndAnotherCurveNone) {
    OpenPart(Plate(), L"Profile");
    ASSERT_NE(GetOrCreateApiDocument(), nullptr);
    // A bent sheet's outline in y = 0: a line along the base's underside, then the outer quarter
    // arc of its bend (centre above the base's end, radius the bend's outer one).
    const double outer = kR + kT;
    MOD_BODY bent = testsupport::HostSolidPart(m_host, testsupport::bentSheet(kL, kW, kT, kR, kPi / 2, 0.02), L"Bent");
    // With outer = 0.003 the arc runs from (0.06, 0, 0) to (0.063, 0, 0.003) round (0.06, 0,
    // 0.003), so both ends lie 0.003 from the centre.
    const FRPosition corner(kL, 0, 0), top(kL + outer, 0, kT + kR), centre(kL, 0, kT + kR);
    const MOD_EDGE line = EdgeBetween(bent, FRPosition(0, 0, 0), corner);
    const MOD_EDGE arc = EdgeBetween(bent, corner, top);
    ASSERT_TRUE(line.notNULL() && arc.notNULL());
    // The arc's ends in the order of its curve's parameter, and the other way round, when it is
    // sampled the long way round the circle: either way the arc keeps its ends.
    const bool ordered = arc.curve().GetParam(corner) < arc.curve().GetParam(top);
    struct Case {
        const char* name;
        bool shortWay;
    };
    for (const Case& c : {Case{"the quarter", true}, Case{"the long way round", false}}) {
        SCOPED_TRACE(c.name);
        // The comparison swaps the ends when exactly one of the two flags is false. If the
        // parameter grows from corner to top, the short case runs corner to top and the long case
        // top to corner; if it falls, both are exchanged.
        const FRPosition from = ordered == c.shortWay ? corner : top;
        const FRPosition to = ordered == c.shortWay ? top : corner;
        FRPlanarProfile profile;
        profile.AddSegment(Segment(line, FRPosition(0, 0, 0), corner));
        profile.AddSegment(Segment(arc, from, to));
        // The normal has length 2 on purpose of the check at the end of the loop: the sketch must
        // report a unit normal, whatever length the profile's plane was given.
        const double point[3] = {0, 0, 0}, normal[3] = {0, 2, 0};
        profile.SetPlane(point, normal);
        SMFRMiterFlange engine(0.0, kPi / 2);
        // The profile has to be complete, with its segments and plane, before it is set on the
        // engine's flange, since the sketch is built from what the flange then holds.
        engine.SetPlanarProfile(profile);
        CMiterFlangeFeature flange;
        EXPECT_EQ(flange.GetArcFlag(), 0);
        ASSERT_EQ(flange.BuildProfileSketch(engine), 1);
        // The flag was 0 before the build, so it is the arc among the segments that raises it. A
        // profile of lines alone leaves it at 0, as the corner flange in the next test shows.
        EXPECT_EQ(flange.GetArcFlag(), 1);
        ASSERT_NE(flange.GetProfileSketch(), nullptr);
        const std::vector<CSketchEntity*> entities = EntitiesOf(*flange.GetProfileSketch());
        // One entity for each segment, in the order the segments were added: the line first, then
        // the arc.
        ASSERT_EQ(entities.size(), 2u);
        ASSERT_NE(dynamic_cast<CSketchLine*>(entities[0]), nullptr);
        auto* circle = dynamic_cast<CSketchCircle*>(entities[1]);
        ASSERT_NE(circle, nullptr);
        FRPosition c0, s0, e0;
        circle->GetPoints(c0, s0, e0);
        EXPECT_LT(c0.distance(centre), 1e-9);
        // The start must be the segment's own start. Comparing with from and to, and not with
        // corner and top, catches a conversion that swaps the ends to get the shorter arc.
        EXPECT_LT(s0.distance(from), 1e-9);
        EXPECT_LT(e0.distance(to), 1e-9);
        EXPECT_LT(std::fabs(flange.GetProfileSketch()->GetNormal().y() - 1.0), 1e-12);
    }

    // A spline among the segments: no sketch.
    MOD_BODY spline = testsupport::HostSolidPart(m_host, testsupport::plateWithSplineSide(kL, kW, kT, 0.01), L"Spline");
    MOD_EDGE curved;
    MODENT_LIST edges;
    spline.all_edges(edges);
    // The loop ends at the first spline edge, because curved is then no longer null.
    for (int i = 0; i < edges.num_ents() && curved.isNULL(); ++i)
        if (MOD_EDGE(edges[i]).curve().type() == MIL_SPLINE) curved = MOD_EDGE(edges[i]);
    ASSERT_TRUE(curved.notNULL());
    FRPlanarProfile mixed;
    // A good line comes first, so the refusal must drop the whole profile and not leave a sketch
    // with the segments converted so far.
    mixed.AddSegment(Segment(line, FRPosition(0, 0, 0), corner));
    mixed.AddSegment(Segment(curved, curved.start_pos(), curved.end_pos()));
    SMFRMiterFlange engine(0.0, kPi / 2);
    engine.SetPlanarProfile(mixed);
    CMiterFlangeFeature flange;
    EXPECT_EQ(flange.BuildProfileSketch(engine), 0);
    EXPECT_EQ(flange.GetProfileSketch(), nullptr);
    // A flange whose profile was not set has no segments to convert, and the build reports 0 for
    // it too.
    SMFRMiterFlange empty(0.0, kPi / 2);
    EXPECT_EQ(flange.BuildProfileSketch(empty), 0);
}

TEST_F(MiterFlange, AFlangeFromTheEngineKeepsItsValuesAndACloneKeepsThemToo) {
    std::unique_ptr<SMFRMiterFlange> engine = EngineFlange(RoundTheCorner(), L"Corner");
    ASSERT_NE(engine, nullptr);
    OpenPart(Plate(), L"Values");
    ASSERT_NE(GetOrCreateApiDocument(), nullptr);
    CMiterFlangeFeature* made = nullptr;
    ASSERT_EQ(CreateMiterFlangeFromEngine(engine.get(), made), 1);
    // The creation hands over a raw pointer that the caller must delete. Taking it here also lets
    // made be reused further down without losing this flange.
    std::unique_ptr<CMiterFlangeFeature> flange(made);
    EXPECT_EQ(flange->GetBaseEdgeCount(), 2);
    EXPECT_NEAR(flange->GetBendRadius(), kR, 1e-9);
    EXPECT_NEAR(flange->GetGap(), 0.001, 1e-9);
    EXPECT_EQ(flange->GetPositionCode(), 2) << "the engine's bend outside the sheet";
    EXPECT_EQ(flange->GetArcFlag(), 0);
    ASSERT_NE(flange->GetProfileSketch(), nullptr);
    // Two straight segments, one for the wall and one for the brim; the bends are not drawn but
    // carried by the bend radius.
    EXPECT_EQ(EntitiesOf(*flange->GetProfileSketch()).size(), 2u);
    // Both base edges belong to the plate's top, the side the flange rises from, so their points
    // lie at z = kT.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(flange->GetBaseEdgePoints()[i].z(), kT, 1e-9);

    // A copy is a miter flange of its own: creating it must not be a plain description's
    // success that makes nothing.
    CIfrFeature* copied = nullptr;
    ASSERT_EQ(flange->Clone(copied), 1);
    std::unique_ptr<CIfrFeature> owned(copied);
    auto* copy = dynamic_cast<CMiterFlangeFeature*>(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBaseEdgeCount(), 2);
    // The addresses must differ while the points agree: each flange has its own array, so one can
    // be destroyed without leaving the other with a dangling pointer. The second point is the one
    // compared, which shows that the copy goes past the first element.
    EXPECT_NE(copy->GetBaseEdgePoints(), flange->GetBaseEdgePoints());
    EXPECT_LT(copy->GetBaseEdgePoints()[1].distance(flange->GetBaseEdgePoints()[1]), 1e-12);
    EXPECT_DOUBLE_EQ(copy->GetGap(), flange->GetGap());
    ASSERT_NE(copy->GetProfileSketch(), nullptr);
    EXPECT_NE(copy->GetProfileSketch(), flange->GetProfileSketch());

    // A count of 0 with a null array is accepted, and the flange then reports null for its points.
    CMiterFlangeFeature none(0, nullptr, kR, 0.0, 0.0, 0, 0.0, 0);
    EXPECT_EQ(none.GetBaseEdgePoints(), nullptr);
    SMFRFeature plain(3);
    // For an engine feature that is no miter flange the output is set to null as well, so a caller
    // does not go on with the pointer of an earlier call.
    EXPECT_EQ(CreateMiterFlangeFromEngine(&plain, made), 0) << "no flange";
    EXPECT_EQ(made, nullptr);
}

TEST_F(MiterFlange, TheCreationConvertsSelectsTheSketchWithEveryEdgeAndGivesAnArcProfileARadius) {
    std::unique_ptr<SMFRMiterFlange> engine = EngineFlange(OneEdge(), L"Engine");
    ASSERT_NE(engine, nullptr);
    CMiterFlangeFeature* made = nullptr;
    ASSERT_EQ(CreateMiterFlangeFromEngine(engine.get(), made), 1);
    std::unique_ptr<CMiterFlangeFeature> recognised(made);
    // The point was found on the engine's own part, but it also fits the plain plates opened
    // below, because all of them are built at the same place and size.
    const FRPosition onEdge = recognised->GetBaseEdgePoints()[0];
    const FRPosition facePoint(kL / 2, kW / 2, kT);
    struct Case {
        const char* name;
        int converted;        ///< the document's conversion flag before
        bool offTheEdges;     ///< a second base-edge point that picks nothing
        int result;
        int sheetMetal;       ///< "SheetMetal" features after
        int flanges;          ///< miter flanges after
    };
    // The rows separate conversion from creation. In the second, the flag claims a conversion that
    // the plain plate never had, so no SheetMetal feature is added and the flange fails. In the
    // third, the conversion has already run when the selection fails, so its feature stays: one
    // SheetMetal, no flange.
    const Case cases[] = {
        {"a part not yet sheet metal is converted first", 0, false, 1, 1, 1},
        {"a part marked as sheet metal goes straight to the sketch", 1, false, 0, 0, 0},
        {"an edge point that selects nothing stops the creation", 0, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Create" + std::to_wstring(&c - cases);
        OpenPart(Plate(), title);
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        document->m_bSheetMetalConverted = c.converted;
        // The second point lies 0.05 outside the plate's edge, where there is nothing to select.
        // It is passed on only when the count is 2.
        const FRPosition points[2] = {onEdge, FRPosition(kL / 2, -0.05, 0.05)};
        const int count = c.offTheEdges ? 2 : 1;
        CMiterFlangeFeature flange(count, points, recognised->GetBendRadius(), recognised->GetFirstOffset(),
                                   recognised->GetSecondOffset(), recognised->GetPositionCode(), recognised->GetGap(), 0);
        // The sketch and then the face are given to the flange before it is created in the host.
        ASSERT_EQ(flange.BuildProfileSketch(*engine), 1);
        MODENT_LIST top;
        MODENT_LIST faces;
        document->m_WorkingBody.all_faces(faces);
        // Faces are taken from this case's own working body, since each round opens a new part.
        // The point is the middle of the top, (0.03, 0.02, 0.002), which picks out the top face
        // alone.
        for (int i = 0; i < faces.num_ents(); ++i)
            if (MOD_FACE(faces[i]).isOnFace(facePoint, 0) == 1) top.add(faces[i]);
        ASSERT_EQ(flange.SetFacePoint(top), 1);
        EXPECT_EQ(flange.CreateInModeller(), c.result) << m_host.LastCreationFailure(title);
        // Holds in every row: the flag was either set beforehand or raised by the conversion, and
        // a failed flange does not lower it again.
        EXPECT_EQ(document->m_bSheetMetalConverted, 1);
        const auto history = m_host.FeatureHistory(title);
        EXPECT_EQ(CountOf(history, hostapi::kTypeSheetMetal), c.sheetMetal);
        EXPECT_EQ(CountOf(history, hostapi::kTypeMiterFlange), c.flanges);
        if (c.result == 1) {
            EXPECT_TRUE(appcoretest::SameVolume(testsupport::factsOf(OneEdge()).volume, testsupport::HostPartVolume(m_model)));
        }
    }

    // An arc profile with no bend radius reaches the host with 0.0001 (which forms no arc).
    OpenPart(Plate(), L"Arc");
    ASSERT_NE(GetOrCreateApiDocument(), nullptr);
    MOD_BODY bent = testsupport::HostSolidPart(m_host, testsupport::bentSheet(kL, kW, kT, kR, kPi / 2, 0.02), L"Arcs");
    // This is the bend's inner arc, from (0.06, 0, 0.002) to (0.061, 0, 0.003), with radius kR =
    // 0.001.
    MOD_EDGE arc = EdgeBetween(bent, FRPosition(kL, 0, kT), FRPosition(kL + kR, 0, kT + kR));
    ASSERT_TRUE(arc.notNULL());
    FRPlanarProfile profile;
    profile.AddSegment(Segment(arc, FRPosition(kL, 0, kT), FRPosition(kL + kR, 0, kT + kR)));
    const double point[3] = {kL, 0, kT}, normal[3] = {0, 1, 0};
    profile.SetPlane(point, normal);
    SMFRMiterFlange arcEngine(0.0, kPi / 2);
    arcEngine.SetPlanarProfile(profile);
    const FRPosition edgePoint(kL / 2, 0, kT);
    // The address of a single point serves as an array of one, matching the count of 1. The bend
    // radius, the third argument, is 0.
    CMiterFlangeFeature flange(1, &edgePoint, 0.0, 0.0, 0.0, 2, 0.0, 0);
    ASSERT_EQ(flange.BuildProfileSketch(arcEngine), 1);
    GetActiveKVDocument()->m_bSheetMetalConverted = 1;
    EXPECT_EQ(flange.CreateInModeller(), 0);
    // The substitute radius is written into the flange itself, so it can be read here although the
    // creation returned 0.
    EXPECT_DOUBLE_EQ(flange.GetBendRadius(), 0.0001);
}

// ---- the whole road ----------------------------------------------------------------------------------

class MiterFlangeRequests : public appcoretest::InteractiveApiEnvironment {};

TEST_F(MiterFlangeRequests, AMiterFlangePickedByItsFacesIsRecognisedAndRebuiltAtThePartsVolume) {
    const appcoretest::RebuildCase cases[] = {
        {"along one edge", OneEdge, L"Miter", {SelectionPick(kWall), SelectionPick(kFixed)}, KVFeatureMiterFlange},
        {"round a corner, by a face of each piece", RoundTheCorner, L"Miter",
         {SelectionPick(kWall), SelectionPick(FacePick{0.1, kW / 2, kT + kH / 2, -1, 0, 0}), SelectionPick(kFixed)},
         KVFeatureMiterFlange},
    };
    // Runs parallel to the cases and is read by the same index, so a new case needs its count here
    // at the same place.
    const LONG edgeCounts[] = {1, 2};
    for (const appcoretest::RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Miter" + std::to_wstring(&c - cases);
        ASSERT_TRUE(RecognizeAndRebuild(c, title));
        CComPtr<IFeature> made;
        ASSERT_EQ(m_model->GetFeatureByName(CComBSTR(L"Miter Flange1"), &made), S_OK);
        CComPtr<IDispatch> definition;
        ASSERT_EQ(made->GetDefinition(&definition), S_OK);
        // Asks the definition for the miter flange interface; the pointer is null if the host's
        // feature is of another kind.
        CComQIPtr<IMiterFlangeFeatureData> data(definition.p);
        ASSERT_TRUE(data);
        // The getters' results are not checked, so the start values have to fail the comparisons:
        // 0 edges matches neither case, and a radius of 0 is 0.001 away from kR.
        LONG edges = 0;
        double radius = 0.0;
        data->GetEdgeCount(&edges);
        data->GetBendRadius(&radius);
        EXPECT_EQ(edges, edgeCounts[&c - cases]);
        EXPECT_NEAR(radius, kR, 1e-9);
    }
}

TEST_F(MiterFlangeRequests, TheFlangesFacesAreListedAsTheTreesBodyHasThem) {
    OpenPart(OneEdge(), L"Faces");
    SelectPicks({SelectionPick(kWall), SelectionPick(kFixed)});
    ASSERT_EQ(Recognize(L"Miter"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = static_cast<KVFeature*>(document->GetFeatureList().GetHead());
    MODENT_LIST faces;
    feature->GetFeatureFaces(faces);
    // Two bends and two walls on either side, the flange's two ends and the brim's edge.
    EXPECT_EQ(faces.num_ents(), 11);
    CPFTreeMgr* tree = nullptr;
    ASSERT_NE(document->GetParallelFeatureTreeMgr(tree), 0);
    MOD_BODY treeBody;
    tree->GetBody(treeBody);
    // The listed faces must belong to the body the feature tree holds, not to some other copy with
    // the same geometry.
    for (int i = 0; i < faces.num_ents(); ++i) EXPECT_EQ(MOD_FACE(faces[i]).body(), treeBody);
}

TEST_F(MiterFlangeRequests, TheDriversMiterFlangeTypeTakesTheFlangeOffAndItsCreationGivesThePartBack) {
    const double volume = OpenPart(RoundTheCorner(), L"Driver");
    // Both API marks are cleared before the document is made, so that it is set up as for a user's
    // session and not for an API call.
    g_bNewApiDocument = 0;
    KVDocument::m_IsApiCall = 0;
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    SelectPicks({SelectionPick(kWall), SelectionPick(kFixed)});
    // The picks are made in the host first and then read into the application's own selection set,
    // where the recognition looks for them.
    ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    // The type has to be on the property page before the manager runs, as that is how the driver
    // is told which feature to look for.
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(19);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    EXPECT_NE(manager->RecognizeInteractiveFeature(), 0);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetHead()));
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetTypeCode(), KVFeatureMiterFlange);
    auto* flange = dynamic_cast<CMiterFlangeFeature*>(feature->GetFirstFeature());
    ASSERT_NE(flange, nullptr);
    // Only one wall was picked, yet both base edges are found: the recognition follows the flange
    // round the corner by itself.
    EXPECT_EQ(flange->GetBaseEdgeCount(), 2);
    EXPECT_NEAR(document->m_SheetMetal.m_dValue, kT, 1e-12) << "the sheet's thickness";
    // The plate alone has 0.06 x 0.04 x 0.002 = 4.8e-6, so the bends and the corner must be gone
    // without a trace.
    EXPECT_TRUE(appcoretest::SameVolume(kL * kW * kT, document->m_WorkingBody.volume())) << "the plate is left";
    EXPECT_GT(volume, document->m_WorkingBody.volume());
    EXPECT_FALSE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model))) << "the part lost it too";
    // Created as the API creates, without the stage machine's view and picking.
    KVDocument::m_IsApiCall = 1;
    // Creation is pointed at the head of the list, which is the one recognised feature.
    document->m_pSavedListPosition = document->GetFeatureList().GetHeadPosition();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(L"Driver");
    EXPECT_TRUE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model)));
    // The document was made by hand through createDoc, so the test takes it away again itself.
    g_pKVApp->removeDoc();
}

TEST_F(MiterFlangeRequests, ASelectionThatDoesNotFitIsRefusedWithStatusFour) {
    struct Case {
        const char* name;
        std::vector<SelectionPick> picks;
    };
    // Exactly one face marked fixed, at least one other face and no edge is what these rows circle
    // round. In the last one, the third pick looks up from z = -0.1 and marks the plate's
    // underside as a second fixed face.
    const Case cases[] = {
        {"no fixed face", {SelectionPick(kWall)}},
        {"only the fixed face", {SelectionPick(kFixed)}},
        {"an edge with the faces", {SelectionPick(true, kL, kW / 2, kT), SelectionPick(kWall), SelectionPick(kFixed)}},
        {"two fixed faces",
         {SelectionPick(kWall), SelectionPick(kFixed), SelectionPick(FacePick{kL / 2, kW / 2, -0.1, 0, 0, 1, true})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(OneEdge(), L"Refused" + std::to_wstring(&c - cases));
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        SelectPicks(c.picks);
        ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
        KVDocument::m_IsApiCall = 1;
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        // The feature gets a copy, so the document's working body stays out of the attempt.
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        // Starts at 5 so that the 4 checked below must have been written by the call.
        int value = 5;
        EXPECT_EQ(feature.RecognizeMiterFlange(value), 0);
        EXPECT_EQ(value, 4);
        EXPECT_TRUE(feature.GetBodyWithoutFeature().isNULL()) << "the bodies are not touched";
        EXPECT_EQ(feature.GetFeatureList().GetCount(), 0);
        // Empties the set so that the picks of one case are not left over for the next.
        g_pKVApp->GetSelectionSet()->Clear();
    }
}

}  // namespace
