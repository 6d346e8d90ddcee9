// The interactive hem on real sheets: a hem picked by its faces recognised through the exported
// API and through the interactive recognition, taken off the body and rebuilt in the host as a
// native hem of its kind at the part's volume; the measurement of a hem, both constructions
// that take it off a body copy, the refusals, and the tolerances of the position tests.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"
#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "modeler/AttributeMarkers.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IHemFeatureData.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"
#include "recognition/sheetmetal/HemRecognition.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using appcoretest::SameVolume;
using appcoretest::SelectionPick;

constexpr double kPi = 3.14159265358979323846;
// Lengths are in metres. With these numbers the open hem's inner wall lies at z = 0.002 + 2 *
// 0.003 = 0.008, its outer wall at 0.010, and the hem covers x = 0.08 to 0.1; the rays and probe
// points further down depend on this.
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kHem = 0.02;
/// A closed hem's inner radius: below the modeler layer's tolerance, the hem lies on the sheet.
constexpr double kClosedRadius = 5e-7;

/// A sheet with a hem folded back over the top of its base at x = kLength.
kernel::Shape HemSheet(double radius) { return testsupport::bentSheet(kLength, kWidth, kThickness, radius, kPi, kHem); }
// The two hem sheets are plain functions without parameters so that the case tables can hold them
// as function pointers next to lambdas that capture nothing.
kernel::Shape OpenHemSheet() { return HemSheet(kRadius); }
kernel::Shape ClosedHemSheet() { return HemSheet(kClosedRadius); }
/// The same base with an edge flange at x = kLength and the hem at x = 0.
kernel::Shape FlangeAndHemSheet() {
    return testsupport::sheetWithFlangeAndHem(kLength, kWidth, kThickness, kRadius, 0.03, kHem);
}

/// The hem's length as the host takes it: from the outside of the fold to the free end.
double HemLength(double radius) { return kHem + radius + kThickness; }

/// Rays at the hem of HemSheet: down onto its outer wall, and from beyond the fold onto the
/// outer bend at the height of its axis.
SelectionPick OuterWall(double x = kLength - kHem / 2) { return {false, x, kWidth / 2, 1.0, 0, 0, -1}; }
// For the open hem the ray runs at z = 0.002 + 0.003 = 0.005, level with the bend's axis, so it
// meets the outer cylinder at its furthest point, x = 0.105. The radius is a parameter because
// that height moves with it.
SelectionPick OuterBend(double radius) { return {false, 1.0, kWidth / 2, kThickness + radius, -1, 0, 0}; }

/// The hem object of the document's one interactive entry; null when there is none.
CIfrSheetMetalHemFlange* ListedHem(KVDocument& document) {
    // More than one entry counts as a failure as well, so a recognition that lists the hem twice
    // does not pass.
    if (document.GetFeatureList().GetCount() != 1) return nullptr;
    // The static cast is unchecked and relies on the list holding KVFeature objects; the dynamic
    // cast after it does the real test and gives null for an entry of another class.
    auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document.GetFeatureList().GetHead()));
    if (feature == nullptr || feature->GetTypeCode() != KVFeatureHemFlange) return nullptr;
    return dynamic_cast<CIfrSheetMetalHemFlange*>(feature->GetFirstFeature());
}

// Adds to the API environment a reading of the host's own feature history, so that a created hem
// is judged by what the host stores and not by the recogniser's object.
class InteractiveHem : public appcoretest::InteractiveApiEnvironment {
protected:
    /// The host's hem of the part's history (the first one), read through its definition.
    struct HostHem {
        // Stays false both when the history has no hem and when a hem's definition does not offer
        // the hem interface; the other fields then keep their defaults.
        bool found = false;
        LONG type = -1;
        double length = 0.0;
        double radius = 0.0;
    };
    // Walks the history from the first feature and returns at the first one whose type name is the
    // host's hem type. Matching the type and not the feature's name keeps the search independent
    // of how the host numbers its hems.
    HostHem FirstHostHem() const {
        HostHem hem;
        CComPtr<IFeature> feature;
        m_model->GetFirstFeature(&feature);
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            if (type.ToWString() == hostapi::kTypeHem) {
                CComPtr<IDispatch> definition;
                feature->GetDefinition(&definition);
                CComQIPtr<IHemFeatureData> data(definition.p);
                if (data) {
                    hem.found = true;
                    data->GetType(&hem.type);
                    data->GetLength(&hem.length);
                    data->GetRadius(&hem.radius);
                }
                // The walk ends here even when the definition could not be read, so a later hem
                // cannot hide an unreadable first one.
                return hem;
            }
            // A new empty pointer on each pass: when the host has no next feature to hand over it
            // stays null, the assignment empties the loop's pointer and the walk ends.
            CComPtr<IFeature> next;
            feature->GetNextFeature(&next);
            feature = next;
        }
        return hem;
    }
};

// Each case makes the full round trip: open the sheet, pick, recognise, check the measures and the
// reduced part, create, then read the host's hem back and compare the volume with the one at the
// start.
TEST_F(InteractiveHem, AHemPickedByItsFacesIsRecognisedAndRebuiltAsANativeHemOfItsKind) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        // Picked in this order. The third case gives the bend before the wall, so recognition must
        // not depend on the wall coming first.
        std::vector<SelectionPick> picks;
        int kind;
        double radius;
    };
    // The same open hem is reached by wall, by bend and by both, and has to give the same measures
    // each time. In the last case the hem is at x = 0, so the wall is hit at x = 0.02 / 2 = 0.01
    // instead of 0.09.
    const Case cases[] = {
        {"an open hem by its outer wall", OpenHemSheet, {OuterWall()}, CIfrSheetMetalHemFlange::kOpen, kRadius},
        {"an open hem by its bend alone", OpenHemSheet, {OuterBend(kRadius)}, CIfrSheetMetalHemFlange::kOpen, kRadius},
        {"an open hem by its bend and its wall", OpenHemSheet, {OuterBend(kRadius), OuterWall()},
         CIfrSheetMetalHemFlange::kOpen, kRadius},
        {"a closed hem by its outer wall", ClosedHemSheet, {OuterWall()}, CIfrSheetMetalHemFlange::kClosed,
         kClosedRadius},
        {"the hem of a sheet with an edge flange", FlangeAndHemSheet, {OuterWall(kHem / 2)},
         CIfrSheetMetalHemFlange::kOpen, kRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the table makes the title unique, Hem0 to Hem4; the host's failure
        // text and history are looked up by the same title.
        const std::wstring title = L"Hem" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        ASSERT_GT(volume, 0.0);
        // The document first: its body initialisation clears the host's selection around the
        // copy add-in's copy of the part's features.
        ASSERT_NE(GetOrCreateApiDocument(), nullptr);
        // Picks have to follow the document's creation, otherwise the cleared host selection would
        // leave the recognition with nothing to work on.
        SelectPicks(c.picks);
        ASSERT_EQ(Recognize(L"Hem"), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        CIfrSheetMetalHemFlange* hem = ListedHem(*document);
        ASSERT_NE(hem, nullptr);
        EXPECT_EQ(hem->GetType(), KVFeatureHemFlange);
        EXPECT_EQ(hem->GetHemKind(), c.kind);
        EXPECT_NEAR(hem->GetBendRadius(), c.radius, 1e-9);
        // For the open hem 0.02 + 0.003 + 0.002 = 0.025, for the closed one 0.0220005: the length
        // includes the fold's radius and the sheet's thickness, not just the flat wall.
        EXPECT_NEAR(hem->GetFlangeLength(), HemLength(c.radius), 1e-9);
        EXPECT_NEAR(hem->GetAngle(), kPi, 1e-6);
        EXPECT_NEAR(document->m_SheetMetal.m_dValue, kThickness, 1e-9) << "the sheet's thickness";
        // For the open hem of HemSheet the part falls from about 1.06e-5 to the flat base's 8e-6
        // cubic metres. Without this check a recognition that left the hem on the body would still
        // pass the measures above.
        EXPECT_FALSE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << "the hem is off the imported body";

        ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
        const HostHem created = FirstHostHem();
        ASSERT_TRUE(created.found) << m_host.DescribeHistory(title).c_str();
        EXPECT_EQ(created.type, c.kind);
        EXPECT_NEAR(created.length, HemLength(c.radius), 1e-9);
        // Tight enough to tell the closed hem's radius of 5e-7 from zero, so the recognised radius
        // has to reach the host unrounded.
        EXPECT_NEAR(created.radius, c.radius, 1e-12);
        // The closing check of the round trip: a hem of the right kind and size but on the wrong
        // edge side or folded the wrong way would be likely to show up here as a different volume.
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

// Takes the route of the property page instead of the exported API: the document is created by
// hand, the host's selection is read into the selection set, and the feature type comes from the
// page's control.
TEST_F(InteractiveHem, TheInteractiveRecognitionOfType16RecognisesTheHem) {
    const double volume = OpenPart(ClosedHemSheet(), L"Request");
    // Both flags are cleared before the document is created, so that creation, body initialisation
    // and recognition all run as interactive work.
    g_bNewApiDocument = 0;
    KVDocument::m_IsApiCall = 0;
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    SelectPicks({OuterWall()});
    // Copies the host's picks into the application's selection set; the single wall face gives a
    // count of 1. The order matters, since the recognition below is given no faces of its own.
    ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(16);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->RecognizeInteractiveFeature(), 0);
    CIfrSheetMetalHemFlange* hem = ListedHem(*document);
    ASSERT_NE(hem, nullptr);
    EXPECT_EQ(hem->GetHemKind(), CIfrSheetMetalHemFlange::kClosed);
    EXPECT_NEAR(hem->GetFlangeLength(), HemLength(kClosedRadius), 1e-9);
    // What is left to work on is the flat base.
    const double base = kLength * kWidth * kThickness;
    EXPECT_TRUE(SameVolume(base, document->m_WorkingBody.volume()));

    // Recognition ran with this flag clear; the creation that follows runs with it set.
    KVDocument::m_IsApiCall = 1;
    ASSERT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(L"Request");
    EXPECT_TRUE(FirstHostHem().found);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    g_pKVApp->removeDoc();
}

// Calls the steps of the recognition one by one on body copies, without the host's selection, so
// that a wrong measure can be told apart from a failed removal.
TEST_F(InteractiveHem, TheMeasureOfAnOpenHemAndBothConstructionsThatTakeItOff) {
    OpenPart(OpenHemSheet(), L"Measure");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    // A copy, so that marking and measuring leave the document's own body as it is.
    MOD_BODY working = document->m_WorkingBody.copy();
    feature.SetWorkingBody(working);
    FRPosition closest;
    MOD_FACE wall;
    // The probe point is 0.01 above the hem, over the middle of its wall, so the nearest face is
    // the hem's outer wall at z = 2 * 0.002 + 2 * 0.003 = 0.010 and not the base beneath it.
    ASSERT_EQ(working.GetClosestPoint(FRPosition(0.09, 0.02, 0.02), closest, wall), 1);
    ASSERT_NEAR(closest.z(), 2 * kThickness + 2 * kRadius, 1e-12) << "the hem's outer wall";

    // A face handle of the original does not name the face of the copy. The wall is therefore
    // marked with an attribute that the copy carries along, and looked up by that mark. The
    // attribute type has to be defined before the mark is set.
    DefineDelFacesAttribType(wall.entity());
    SetDelFacesMark(wall);
    MOD_BODY copy = working.copy();
    // Cleared on the original after the copy is taken; earlier, and the copy would have no mark to
    // find.
    ClearDelFacesMarks(working);
    MODENT_LIST all, hemFaces;
    copy.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(all[i]))) hemFaces.push(all[i]);
    ASSERT_EQ(hemFaces.num_ents(), 1);

    HemBendGroup inner, outer;
    double length = 0.0, thickness = 0.0;
    MODENT_LIST shell, bends;
    // The measures all come from the one marked face: from it the analysis finds both bends, the
    // opposite wall and the faces and edges where the hem meets the base. The outputs are handles
    // into this copy.
    ASSERT_EQ(feature.AnalyzeHemWallsAndBends(copy, hemFaces, 0, inner, outer, length, thickness, shell, bends), 1);
    EXPECT_NEAR(thickness, kThickness, 1e-9);
    EXPECT_NEAR(inner.radius, kRadius, 1e-9);
    // The two bends share an axis, so their radii differ by the sheet's thickness: 0.003 inside,
    // 0.005 outside.
    EXPECT_NEAR(outer.radius, kRadius + kThickness, 1e-9);
    EXPECT_NEAR(inner.angle, kPi, 1e-6);
    EXPECT_NEAR(length, HemLength(kRadius), 1e-9);
    EXPECT_EQ(shell.num_ents(), 3);
    // The order of this list is part of the result, as the next check reads the selected wall at
    // index 2.
    ASSERT_EQ(bends.num_ents(), 4);
    EXPECT_EQ(MOD_FACE(bends[2]), MOD_FACE(hemFaces[0])) << "other wall, its bend, the selected wall, its bend";
    EXPECT_EQ(outer.wall, MOD_FACE(hemFaces[0])) << "the outer wall was picked, the inner bend is the other";
    EXPECT_NEAR(inner.farFace.planar_normal().z(), 1.0, 1e-12) << "beyond the inner bend: the base's top";
    EXPECT_NEAR(outer.farFace.planar_normal().z(), -1.0, 1e-12) << "beyond the outer bend: the base's bottom";

    // The cut with the swept sheet leaves the flat base.
    const double base = kLength * kWidth * kThickness;
    // Each construction works on a copy of its own, so the deletion further down starts from the
    // measured body and not from one already cut.
    MOD_BODY cut;
    MOD_BODY sweptCopy = copy.copy();
    ASSERT_EQ(feature.RemoveHemBySweptSheet(sweptCopy, inner.farEdge, outer.farEdge, cut), 1);
    EXPECT_TRUE(SameVolume(base, cut.volume()));
    // Six faces are a plain box: the volume alone would not show a leftover split on the base's
    // sides.
    EXPECT_EQ(cut.num_faces(), 6);

    // The face deletion imprints the hem's outline on the sides it shares with the base and
    // hands the hem's faces to the host, whose healing grows neighbours but cannot close the
    // sheet's end with a face of its own: refused, no result. Without three shell faces it
    // does not start.
    const unsigned char folded = 0;
    MOD_BODY deleted;
    MOD_BODY deletionCopy = copy.copy();
    EXPECT_EQ(feature.RemoveHemByFaceDeletion(deletionCopy, deleted, shell, inner.wall, outer.wall, inner.bendFace,
                                              outer.bendFace, inner.farEdge, outer.farEdge, inner.farFace, &folded),
              0);
    EXPECT_TRUE(deleted.isNULL());
    MODENT_LIST twoShellFaces;
    twoShellFaces.push(shell[0]);
    twoShellFaces.push(shell[1]);
    MOD_BODY untouched = copy.copy();
    // Counted before the call, because an imprint of the hem's outline would split side faces and
    // raise the number; an equal count afterwards shows that the refusal comes before any change
    // to the body.
    const int faces = untouched.num_faces();
    EXPECT_EQ(feature.RemoveHemByFaceDeletion(untouched, deleted, twoShellFaces, inner.wall, outer.wall,
                                              inner.bendFace, outer.bendFace, inner.farEdge, outer.farEdge,
                                              inner.farFace, &folded),
              0);
    EXPECT_EQ(untouched.num_faces(), faces);
    EXPECT_TRUE(deleted.isNULL());
}

// Every case must end with no result, no listed feature, the part's volume unchanged and no
// sheet-metal conversion left in the host's history.
TEST_F(InteractiveHem, TheRecogniserRefusesWhatIsNoHem) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<SelectionPick> picks;
    };
    // A bend of 90 degrees has two walls and two cylinders just like a hem, so the angle is what
    // has to rule it out.
    const auto edgeFlange = [] { return testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, 0.03); };
    const auto plate = [] { return kernel::makeBox(kernel::Point{0, 0, 0}, kLength, kWidth, kThickness).value(); };
    // The last ray runs along +x at z = 1.5 * 0.002 + 2 * 0.003 = 0.009. That is above the base's
    // top at 0.002 and halfway through the hem's wall, from 0.008 to 0.010, so it hits the free
    // end at x = 0.08.
    const Case cases[] = {
        {"three faces", OpenHemSheet,
         {OuterWall(), OuterBend(kRadius), {false, 0.05, kWidth / 2, 1.0, 0, 0, -1}}},
        {"a face and an edge", OpenHemSheet, {OuterWall(), {true, kLength - kHem / 2, 0.0, 2 * kThickness + 2 * kRadius}}},
        {"a face marked as an end face", OpenHemSheet,
         {{false, kLength - kHem / 2, kWidth / 2, 1.0, 0, 0, -1, CInteractiveSelectionSet::kMarkedFaceMark}}},
        {"the wall of an edge flange: a quarter turn", edgeFlange, {{false, 1.0, kWidth / 2, 0.02, -1, 0, 0}}},
        {"a plate's top: no bend", plate, {{false, 0.05, kWidth / 2, 1.0, 0, 0, -1}}},
        {"the hem's free end: no bend beside it", OpenHemSheet,
         {{false, 0.0, kWidth / 2, 1.5 * kThickness + 2 * kRadius, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Refused" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        SelectPicks(c.picks);
        EXPECT_EQ(Recognize(L"Hem"), 0);
        // No document is created in advance here, so a refusal may leave none; an existing one
        // must have an empty feature list.
        KVDocument* document = GetActiveKVDocument();
        if (document != nullptr) { EXPECT_EQ(document->GetFeatureList().GetCount(), 0); }
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << "the part is as it was";
        // Looks for a conversion that was started and not taken back; it could leave the volume as
        // it was and so pass the check above.
        for (const auto& record : m_host.FeatureHistory(title)) EXPECT_NE(record.typeName, L"SheetMetal");
    }
}

TEST_F(InteractiveHem, TheFaceAndEdgeTolerancesOfTheHemTests) {
    // A block 10 mm x 10.2 mm x 10.05 mm: its edges along y are 0.2 mm longer than those along
    // x, those along z 0.05 mm longer.
    OpenPart(kernel::makeBox(kernel::Point{0, 0, 0}, 0.01, 0.0102, 0.01005).value(), L"Tolerances");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    MODENT_LIST edges;
    document->m_WorkingBody.all_edges(edges);
    // Four equal edges run along each axis of the block, so it does not matter that the last one
    // met is the one kept.
    MOD_EDGE alongX, alongY, alongZ;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        const FRVector d = edge.end_pos() - edge.start_pos();
        if (std::fabs(d.x()) > 1e-6) alongX = edge;
        else if (std::fabs(d.y()) > 1e-6) alongY = edge;
        else alongZ = edge;
    }
    // The far edge is the first argument, the near edge the second. 0.0102 - 0.01 = 2e-4 is too
    // much, 0.01005 - 0.01 = 5e-5 is accepted, so the limit lies between the two.
    EXPECT_EQ(CheckHemBendEdgeLengths(alongX, alongY), 0) << "a near edge 2e-4 longer than the far one";
    EXPECT_EQ(CheckHemBendEdgeLengths(alongX, alongZ), 1) << "a near edge 5e-5 longer";
    // Here the difference is -2e-4 and still passes: the test is one-sided, and swapping the
    // arguments changes the answer.
    EXPECT_EQ(CheckHemBendEdgeLengths(alongY, alongX), 1) << "a near edge shorter";

    FRPosition closest;
    MOD_FACE top;
    ASSERT_EQ(document->m_WorkingBody.GetClosestPoint(FRPosition(0.005, 0.005, 1.0), closest, top), 1);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    struct Case {
        double above;  ///< the point's height over the top face
        int off;
        int nearFace;
    };
    // The two tests have separate limits and are not opposites. Off begins between 5e-5 and 2e-4,
    // near ends between 0.009 and 0.02, so a point 2e-4 above the face is both off it and near it.
    const Case cases[] = {{5e-5, 0, 1}, {2e-4, 1, 1}, {0.009, 1, 1}, {0.02, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        const FRPosition p(0.005, 0.005, 0.01005 + c.above);
        EXPECT_EQ(feature.IsPointOffFace(top, p), c.off);
        EXPECT_EQ(feature.IsPointNearFace(top, p), c.nearFace);
    }
    // The edge of the top opposite one of its edges starts at a corner of the top.
    MODENT_LIST topEdges;
    top.all_edges(topEdges);
    ASSERT_EQ(topEdges.num_ents(), 4);
    const MOD_EDGE first(topEdges[0]);
    // Not being on the given edge and lying at the top's height together place the point on the
    // far side of the face; the block's bottom would give z = 0.
    const FRPosition opposite = feature.GetOppositeEdgePoint(top, first);
    EXPECT_EQ(first.is_on_edge(opposite), 0);
    EXPECT_NEAR(opposite.z(), 0.01005, 1e-12);
}

// DecideHemKind works on plain numbers, so this needs no host and no fixture.
TEST(HemKind, TheBendAnglesAndTheInnerRadiusDecideTheKind) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        int rolled;
        double inner, outer, radius;
        int result;
        int kind;
    };
    // The half-turn band reaches past pi: pi + 5e-5 is still a half turn and 4.0 is a teardrop,
    // but an inner angle of exactly pi + 1e-4 belongs to neither. Within the band the radius
    // decides, with 5e-7 counting as none. A rolled hem is settled before the angles are looked
    // at.
    const Case cases[] = {
        {"half turns, no inner radius: closed", 0, pi + 5e-5, pi + 5e-5, 0.0, 1, CIfrSheetMetalHemFlange::kClosed},
        {"half turns, an inner radius: open", 0, pi + 5e-5, pi + 5e-5, 0.5, 1, CIfrSheetMetalHemFlange::kOpen},
        {"an inner radius within the modeler's tolerance: closed", 0, pi, pi, 5e-7, 1,
         CIfrSheetMetalHemFlange::kClosed},
        {"an inner angle of exactly a half turn and 1e-4: no band", 0, pi + 1e-4, pi, 0.5, 0, -1},
        {"an inner angle of 4: teardrop", 0, 4.0, pi, 0.5, 1, CIfrSheetMetalHemFlange::kTeardrop},
        {"a half turn inside, 2 outside: none", 0, pi, 2.0, 0.5, 0, -1},
        {"a quarter turn: none", 0, pi / 2, pi / 2, 0.5, 0, -1},
        {"a cylindrical seed: rolled, whatever the angles", 1, 1.0, 2.0, 0.5, 1, CIfrSheetMetalHemFlange::kRolled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that an expected -1 proves a refusal leaves the output alone.
        int kind = -1;
        EXPECT_EQ(DecideHemKind(c.rolled, c.inner, c.outer, c.radius, kind), c.result);
        EXPECT_EQ(kind, c.kind);
    }
}

// Both cases run on one document, calling the recogniser directly with a face put into the
// selection set. The second finds the hem again, so the reduced body is read from the feature and
// not from the document.
TEST_F(InteractiveHem, APartKnownToBeSheetMetalIsNotConvertedAgainAndTheSwitchKeepsTheHemSolid) {
    const double volume = OpenPart(OpenHemSheet(), L"Known");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* name;
        int known;
        int edgeBaseSwitch;
    };
    const Case cases[] = {{"sheet metal already: no test, no thickness written", 1, 0},
                          {"the debug switch on: the hem's own solid is kept", 0, 1}};
    const double base = kLength * kWidth * kThickness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->m_SheetMetal.m_bIsSheetMetal = c.known;
        // A value far from the real 0.002, so the check below can tell whether the recognition
        // wrote the thickness: it must stay 0.5 for known sheet metal and become 0.002 otherwise.
        document->m_SheetMetal.m_dValue = 0.5;
        SetDebugVariable(L"RE_RECOGNIZE_HEM_EDGE_BASE", c.edgeBaseSwitch);
        FRPosition closest;
        MOD_FACE wall;
        ASSERT_EQ(document->m_WorkingBody.GetClosestPoint(FRPosition(0.09, 0.02, 0.02), closest, wall), 1);
        MODENT_LIST faces;
        faces.add(wall);
        // Fills the selection set directly with the face found on the body, so no ray and no host
        // selection is involved.
        ASSERT_EQ(g_pKVApp->GetSelectionSet()->SetFaces(faces), 1);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        feature.SetWorkingBody(working);
        // Emptied just before the recognition, so that a conversion logged by an earlier case is
        // not counted for this one.
        m_host.ClearCallLog();
        int value = 5;
        ASSERT_EQ(feature.RecognizeHemFlange(value), 1);
        EXPECT_EQ(feature.GetTypeCode(), KVFeatureHemFlange);
        EXPECT_TRUE(SameVolume(base, feature.GetBodyWithoutFeature().volume()));
        EXPECT_DOUBLE_EQ(document->m_SheetMetal.m_dValue, c.known == 1 ? 0.5 : kThickness);
        MOD_BODY solid;
        EXPECT_EQ(feature.GetFeatureSolid(solid), c.edgeBaseSwitch);
        // The kept solid is exactly what was taken off, about 2.6e-6 cubic metres for the fold and
        // the wall, so base and solid add up to the original part.
        if (c.edgeBaseSwitch == 1) { EXPECT_TRUE(SameVolume(volume - base, solid.volume())); }
        bool converted = false;
        for (const std::string& call : m_host.CallLog())
            converted = converted || call.find("InsertConvertToSheetMetal") != std::string::npos;
        // Known sheet metal must not be converted a second time, while an unknown part must be;
        // the call log shows it even if the conversion is undone afterwards.
        EXPECT_EQ(converted, c.known == 0);
        g_pKVApp->GetSelectionSet()->Clear();
    }
    // The switch is set through a free function and not on the document, so it is put back to 0
    // for whatever runs next.
    SetDebugVariable(L"RE_RECOGNIZE_HEM_EDGE_BASE", 0);
    document->m_SheetMetal.m_bIsSheetMetal = 0;
}

}  // namespace
