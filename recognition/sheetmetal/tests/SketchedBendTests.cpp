// Sketched bends of an L of sheet (one bend of a quarter turn) on an add-in started as the
// loader starts it: what the host's conversion tells of the bend, the automatic stage with its
// creation pass, the interactive recogniser from a picked face, the ordering of records and
// the bend object's handling of its line.
#include "core/tests/AppCoreTestSupport.h"
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVPropertyPageControls.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "document/CInteractiveSelectionSet.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketchedBendFeatureData.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/sheetmetal/CIfrSketchBendFeat.h"
#include "recognition/sheetmetal/CSketchedBendsManager.h"
#include "recognition/sheetmetal/SketchBendData.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Opens generated sheet parts in the test host and checks bend recognition against positions
// worked out from the constants below. The main fixture starts the add-in, opens the shape that
// the virtual Part() gives, creates the document and notes the imported volume. Its tests then
// choose a fixed face and run the automatic stage, an interactive feature or the bends manager
// directly. Recognised bends travel as heap records in CObList lists, which the tests free.
// Recognition leaves its mark on the host's history for a while, so many tests count SheetMetal
// features there. A second fixture sends whole requests, and the last two tests need no part.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1;
constexpr double kHeight = 0.06;
constexpr double kDepth = 0.04;
constexpr double kThickness = 0.004;
// This is the inside radius of the bend. The outside face has radius 0.006 + 0.004 = 0.010, so the
// flat underside of an L of length 0.1 ends at x = 0.09, which is the value of kBendX.
constexpr double kRadius = 0.006;
/// Where the floor's underside meets the bend: the bend line on the fixed face.
constexpr double kBendX = kLength - kRadius - kThickness;

// Compares by distance, so computed points may differ from the expected ones by rounding, up to a
// nanometre if lengths are in metres.
bool Near(const FRPosition& a, const FRPosition& b) { return a.distance(b) < 1e-9; }

/// The two ends of a line, in either order.
testing::AssertionResult IsLine(const std::vector<FRPosition>& points, const FRPosition& a, const FRPosition& b) {
    // The size is checked first because the lines below read points[0] and points[1]. Points after
    // the second are not looked at, so a test that cares about their number must check it
    // separately.
    if (points.size() < 2) return testing::AssertionFailure() << "the line has " << points.size() << " points";
    if ((Near(points[0], a) && Near(points[1], b)) || (Near(points[0], b) && Near(points[1], a)))
        return testing::AssertionSuccess();
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print the line that was
    // actually found.
    return testing::AssertionFailure() << "the line runs from (" << points[0].x() << ", " << points[0].y() << ", "
                                       << points[0].z() << ") to (" << points[1].x() << ", " << points[1].y() << ", "
                                       << points[1].z() << ")";
}

// The list holds plain pointers and does not free what they point to. Each record is taken off the
// list before it is deleted, so the list ends empty and keeps no dangling pointer. The cast is
// needed for the right destructor, so only lists of CSketchBendData may be passed.
void DeleteRecords(CObList& records) {
    while (!records.IsEmpty()) delete static_cast<CSketchBendData*>(records.RemoveHead());
}

// Shared fixture for the tests that need an open part and a document. A derived fixture changes
// the part by overriding Part() alone, since SetUp calls it virtually.
class SketchedBends : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        // The switches are static and would outlast the test. They are saved before anything that
        // can fail, because GoogleTest runs TearDown even after a fatal failure in SetUp, and
        // TearDown reads all four entries. The order here must match the order there.
        m_savedSwitches = {KVDocument::m_bRecognizeSheetMetal, KVDocument::m_bRecognizeSketchedBends,
                           KVDocument::m_bRecognizeAutomaticFeatures, KVDocument::m_bPerformFeatCountCheck};
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        const auto opened = m_host.OpenPartFromShape(Part(), L"Bracket");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        // The steps up to InitBody depend on each other: the part must be open before the add-in's
        // part initialisation, and the document must exist before its working body can be read
        // from the part.
        g_pKVApp->OneTimeInitOnPartPresent();
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->InitBody(), 1);
        manager = document->GetRefPlaneMgr();
        ASSERT_NE(manager, nullptr);
        selection = g_pKVApp->GetSelectionSet();
        ASSERT_NE(selection, nullptr);
        KVDocument::m_bRecognizeSheetMetal = 1;
        KVDocument::m_bRecognizeSketchedBends = 1;
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bPerformFeatCountCheck = 1;
        // A bend recognised here removes no material, so this volume is the reference for the
        // working body after recognition and for the host's part after creation.
        importedVolume = document->m_WorkingBody.volume();
    }

    void TearDown() override {
        // Both pointers are tested because SetUp may have stopped before setting them. The
        // selection is emptied while the document still exists, and the document goes before the
        // base class takes down the environment.
        if (selection != nullptr) selection->Clear();
        if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
        AppCoreEnvironment::TearDown();
        KVDocument::m_bRecognizeSheetMetal = m_savedSwitches[0];
        KVDocument::m_bRecognizeSketchedBends = m_savedSwitches[1];
        KVDocument::m_bRecognizeAutomaticFeatures = m_savedSwitches[2];
        KVDocument::m_bPerformFeatCountCheck = m_savedSwitches[3];
    }

    /// The part the test opens: by default the L of one bend.
    virtual kernel::Shape Part() { return testsupport::bentSheet(kLength, kHeight, kDepth, kThickness, kRadius); }

    /// The face of body through the point whose surface is of kind; null when none is.
    static MOD_FACE FaceAt(const MOD_BODY& body, const FRPosition& point, mil_surf_type kind) {
        // Faces are tried in the body's order and the first match wins. A point on an edge lies on
        // two faces, so callers should pass points well inside the face they mean, such as (0.03,
        // 0, 0.02) on a floor that runs to x = 0.09 and z = 0.04.
        MODENT_LIST faces;
        body.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            if (face.surf_type() == kind && face.isOnFace(point, 0) == 1) return face;
        }
        return MOD_FACE();
    }

    // Reads the body from the host's part, not from the document's working body, so a check on it
    // shows what the host really holds after a creation pass.
    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(document->GetModelDoc());
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    }

    /// The type names of the part's history, in order.
    std::vector<std::wstring> HostFeatureTypes() {
        // Walks the host's feature chain from the first feature until no successor is returned.
        // Each successor is received in a fresh smart pointer, and the assignment then releases
        // the feature just read.
        std::vector<std::wstring> types;
        CComPtr<IFeature> feature;
        document->GetModelDoc()->GetFirstFeature(&feature);
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            types.push_back(type.ToWString());
            CComPtr<IFeature> next;
            feature->GetNextFeature(&next);
            feature = next;
        }
        return types;
    }

    // The history is read again on each call, so counts taken before and after a step show what
    // that step changed.
    int CountOf(const std::wstring& type) {
        int count = 0;
        // The conditional binds more loosely than the comparison, so this adds 1 when t equals
        // type and 0 otherwise.
        for (const std::wstring& t : HostFeatureTypes()) count += t == type ? 1 : 0;
        return count;
    }

    /// A point of the floor's underside, the face the sheet is held by.
    static FRPosition FloorPoint() { return FRPosition(0.03, 0.0, 0.02); }

    // These are borrowed pointers that SetUp fills in. The document is given up through removeDoc
    // in TearDown, so tests must not delete it.
    KVDocument* document = nullptr;
    CAutomaticRecogMgr* manager = nullptr;
    CInteractiveSelectionSet* selection = nullptr;
    double importedVolume = 0.0;

private:
    std::vector<int> m_savedSwitches;
};

TEST_F(SketchedBends, TheHostsConversionGivesOneRecordWithTheBendLineOnTheFixedFace) {
    CSketchedBendsManager bends(document);
    CObList records;
    MOD_BODY result;
    // Starts at -1, which no valid count equals, so an output that was never written cannot pass
    // the check for 1 below.
    int lineCount = -1;
    // The value 5 is the outcome this test expects from the direct call. The interactive
    // recogniser hands the same value back through its code argument, while its own return value
    // is 1.
    ASSERT_EQ(bends.RecognizeSketchedBends(document, records, result, lineCount, FloorPoint(), 0), 5);
    ASSERT_EQ(records.GetCount(), 1);
    const auto* record = static_cast<CSketchBendData*>(records.GetHead());
    EXPECT_NEAR(record->m_dAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(record->m_dRadius, kRadius, 1e-9);
    EXPECT_EQ(record->m_nOrder, 1);
    EXPECT_EQ(lineCount, 1);
    // With the constants above the line runs from (0.09, 0, 0) to (0.09, 0, 0.04), across the full
    // depth of the sheet. Its direction is left open.
    EXPECT_TRUE(IsLine(record->m_BendLinePoints, FRPosition(kBendX, 0, 0), FRPosition(kBendX, 0, kDepth)));
    ASSERT_TRUE(record->m_Face.notNULL());
    EXPECT_EQ(record->m_Face.surf_type(), MIL_PLANE);
    EXPECT_NEAR(record->m_FacePoint.y(), 0.0, 1e-9) << "the face point lies on the fixed face";
    EXPECT_NEAR(document->m_SheetMetal.m_dValue, kThickness, 1e-9);
    EXPECT_NEAR(result.volume(), importedVolume, 1e-6 * importedVolume);
    // The conversion stays until the caller takes it back.
    EXPECT_EQ(CountOf(L"SheetMetal"), 1);
    // Recognition called directly leaves the conversion in the host's history. The stage and the
    // interactive feature are expected to remove it themselves, which is why their tests make no
    // such call.
    EXPECT_EQ(bends.ClearSheetMetalFeatures(), 1);
    EXPECT_EQ(CountOf(L"SheetMetal"), 0);
    DeleteRecords(records);
}

TEST_F(SketchedBends, TheStageListsTheBendAndItsPassCreatesTheHostsSketchedBend) {
    const MOD_FACE floor = FaceAt(document->m_WorkingBody, FloorPoint(), MIL_PLANE);
    ASSERT_TRUE(floor.notNULL());
    MODENT_LIST baseFaces;
    baseFaces.add(floor);
    ASSERT_EQ(selection->SetBaseFaces(baseFaces), 1);
    // The length of the list is noted beforehand so that the check measures what the stage adds,
    // whatever the list already holds.
    const int listed = static_cast<int>(document->GetFeatureList().GetCount());

    ASSERT_EQ(manager->RecognizeSketchedBends(0), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(CountOf(L"SheetMetal"), 0) << "the stage takes the conversion back";
    ASSERT_EQ(static_cast<int>(document->GetFeatureList().GetCount()), listed + 1);
    // The list gives back untyped entries, so the static cast restores the common feature base and
    // the dynamic cast then tests the real class. The tail is the entry the stage has just
    // appended.
    auto* wrapper = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetTail()));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetTypeCode(), KVFeatureSketchedBend);
    EXPECT_EQ(wrapper->m_iStageTag, KVStageSheetMetal);
    // The flag tells the two routes apart: it is 0 for a bend from the automatic stage and 1 for
    // one registered by a request from the recognition page.
    EXPECT_EQ(wrapper->m_bInteractivePass, 0);
    auto* bend = dynamic_cast<CIfrSketchBendFeat*>(wrapper->GetFirstFeature());
    ASSERT_NE(bend, nullptr);
    EXPECT_NEAR(bend->GetBendAngle(), kPi / 2, 1e-9);
    EXPECT_NEAR(bend->GetBendRadius(), kRadius, 1e-9);
    EXPECT_TRUE(IsLine(bend->GetBendLinePoints(), FRPosition(kBendX, 0, 0), FRPosition(kBendX, 0, kDepth)));
    EXPECT_NEAR(document->m_WorkingBody.volume(), importedVolume, 1e-6 * importedVolume);

    // The creation pass from the end of the list.
    document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
    ASSERT_EQ(manager->CreateSketchedBendsInModeller(), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_bSheetMetalConverted, 1);
    EXPECT_EQ(document->m_bSketchedBendCreated, 1);
    EXPECT_EQ(CountOf(L"SheetMetal"), 1) << "the creation converts the part first";
    ASSERT_EQ(CountOf(L"SketchBend"), 1);
    CComPtr<IFeature> feature;
    document->GetModelDoc()->GetFirstFeature(&feature);
    // The loop leaves feature on the first SketchBend it meets. If there were none, feature would
    // end as null and the assertion after the loop would report it.
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.ToWString() == L"SketchBend") break;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    ASSERT_TRUE(feature);
    // The definition arrives as a general IDispatch and has to be queried for the sketched-bend
    // interface before angle and radius can be read.
    CComPtr<IDispatch> definition;
    ASSERT_EQ(feature->GetDefinition(&definition), S_OK);
    CComQIPtr<ISketchedBendFeatureData> data(definition.p);
    ASSERT_TRUE(data);
    double angle = 0.0, radius = 0.0;
    data->GetBendAngle(&angle);
    data->GetBendRadius(&radius);
    EXPECT_NEAR(angle, kPi / 2, 1e-9);
    EXPECT_NEAR(radius, kRadius, 1e-9);
    EXPECT_NEAR(PartBody().volume(), importedVolume, 1e-6 * importedVolume);
}

TEST_F(SketchedBends, BaseFacesMapOntoTheFacesOfACopyLinkedToTheSamePartFaces) {
    const FRPosition topPoint(0.03, kThickness, 0.02);
    const MOD_FACE floor = FaceAt(document->m_WorkingBody, FloorPoint(), MIL_PLANE);
    const MOD_FACE top = FaceAt(document->m_WorkingBody, topPoint, MIL_PLANE);
    ASSERT_TRUE(floor.notNULL() && top.notNULL());
    MODENT_LIST baseFaces;
    // The top is added before the floor so that the checks below also fix the order: entry 0 of
    // the result must belong to entry 0 of the input. The return value 1 is therefore a success
    // flag and not the number of faces, which is 2.
    baseFaces.add(top);
    baseFaces.add(floor);
    // The copy has face objects of its own. The mapping must return those, so the expected faces
    // are looked up on the copy and not on the working body.
    const MOD_BODY copy = document->m_WorkingBody.copy();
    MODENT_LIST mapped;
    EXPECT_EQ(CSketchedBendsManager::MapBaseFaces(copy, baseFaces, mapped), 1);
    ASSERT_EQ(mapped.num_ents(), 2);
    EXPECT_TRUE(MOD_FACE(mapped[0]) == FaceAt(copy, topPoint, MIL_PLANE));
    EXPECT_TRUE(MOD_FACE(mapped[1]) == FaceAt(copy, FloorPoint(), MIL_PLANE));
}

TEST_F(SketchedBends, AStageWhoseFixedFaceIsNotAPlaneRecognisesNothing) {
    const MOD_BODY before = document->m_WorkingBody;
    // Gives a point halfway round the inside of the bend. The axis lies at x = 0.09, y = 0.01, and
    // the offset at 45 degrees is 0.006 * 0.7071 = 0.00424, so the point is about (0.0942, 0.0058,
    // 0.02).
    const double inner = kRadius * std::sqrt(0.5);
    const FRPosition onBend(kLength - kRadius - kThickness + inner, kRadius + kThickness - inner, kDepth / 2);
    const MOD_FACE cylinder = FaceAt(document->m_WorkingBody, onBend, MIL_CONE_FAMILY);
    ASSERT_TRUE(cylinder.notNULL());
    MODENT_LIST baseFaces;
    baseFaces.add(cylinder);
    // The selection set takes the curved face without complaint, so the refusal tested below comes
    // from the stage itself.
    ASSERT_EQ(selection->SetBaseFaces(baseFaces), 1);
    const int listed = static_cast<int>(document->GetFeatureList().GetCount());
    EXPECT_EQ(manager->RecognizeSketchedBends(0), 0);
    EXPECT_EQ(static_cast<int>(document->GetFeatureList().GetCount()), listed);
    EXPECT_EQ(document->m_WorkingBody, before);
    EXPECT_EQ(CountOf(L"SheetMetal"), 0);
}

TEST_F(SketchedBends, ThePickedFixedFaceGivesTheInteractiveBend) {
    const MOD_FACE floor = FaceAt(document->m_WorkingBody, FloorPoint(), MIL_PLANE);
    ASSERT_TRUE(floor.notNULL());
    MODENT_LIST faces;
    faces.add(floor);
    // The interactive recogniser works from the picked faces set here, whereas the automatic stage
    // works from the base faces set with SetBaseFaces.
    ASSERT_EQ(selection->SetFaces(faces), 1);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    MOD_BODY working = document->m_WorkingBody;
    feature.SetWorkingBody(working);
    // Receives the records of bends beyond the first. The caller owns whatever is put here, and
    // with a single bend the list must stay empty.
    CObList further;
    int code = -1;
    ASSERT_EQ(feature.RecognizeSketchBends(further, code), 1);
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(further.IsEmpty()) << "the one bend is the feature's own";
    EXPECT_EQ(feature.GetTypeCode(), KVFeatureSketchedBend);
    auto* bend = dynamic_cast<CIfrSketchBendFeat*>(feature.GetFirstFeature());
    ASSERT_NE(bend, nullptr);
    EXPECT_NEAR(bend->GetBendAngle(), kPi / 2, 1e-9);
    EXPECT_TRUE(IsLine(bend->GetBendLinePoints(), FRPosition(kBendX, 0, 0), FRPosition(kBendX, 0, kDepth)));
    EXPECT_NEAR(feature.GetBodyWithoutFeature().volume(), importedVolume, 1e-6 * importedVolume);
    EXPECT_EQ(CountOf(L"SheetMetal"), 0);
}

TEST_F(SketchedBends, TheInteractiveBendRefusesTwoFacesOrACurvedFace) {
    const double inner = kRadius * std::sqrt(0.5);
    const FRPosition onBend(kLength - kRadius - kThickness + inner, kRadius + kThickness - inner, kDepth / 2);
    const MOD_FACE floor = FaceAt(document->m_WorkingBody, FloorPoint(), MIL_PLANE);
    const MOD_FACE top = FaceAt(document->m_WorkingBody, FRPosition(0.03, kThickness, 0.02), MIL_PLANE);
    const MOD_FACE cylinder = FaceAt(document->m_WorkingBody, onBend, MIL_CONE_FAMILY);
    ASSERT_TRUE(floor.notNULL() && top.notNULL() && cylinder.notNULL());
    struct Case {
        const char* name;
        std::vector<MOD_FACE> faces;
    };
    // Each case breaks one condition: the first has two faces that are both planar, the second has
    // a single face that is not planar.
    const Case cases[] = {{"two faces", {floor, top}}, {"the bend's cylinder", {cylinder}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST faces;
        for (const MOD_FACE& face : c.faces) faces.add(face);
        ASSERT_EQ(selection->SetFaces(faces), static_cast<int>(c.faces.size()));
        // A new feature is made for each case, so a null first feature afterwards cannot be hidden
        // by the result of an earlier case.
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        feature.SetWorkingBody(working);
        CObList further;
        int code = -1;
        EXPECT_EQ(feature.RecognizeSketchBends(further, code), 0);
        EXPECT_EQ(feature.GetFirstFeature(), nullptr);
        EXPECT_EQ(CountOf(L"SheetMetal"), 0);
    }
}

TEST_F(SketchedBends, ALineStartingInsideTheFaceIsStretchedToItsOuterLoop) {
    const MOD_FACE floor = FaceAt(PartBody(), FloorPoint(), MIL_PLANE);
    ASSERT_TRUE(floor.notNULL());
    // The direction of the line decides which way a point moves. A start goes against it, from z =
    // 0.01 back to 0, and an end goes with it, from z = 0.03 on to 0.04.
    const FRUnitVector along(0, 0, 1);
    struct Case {
        const char* name;
        FRPosition point;
        int isStart;
        FRPosition expected;
    };
    const Case cases[] = {
        {"a start inside goes back to the near edge", FRPosition(0.05, 0, 0.01), 1, FRPosition(0.05, 0, 0)},
        {"an end inside goes on to the far edge", FRPosition(0.05, 0, 0.03), 0, FRPosition(0.05, 0, kDepth)},
        {"an end on the loop stays", FRPosition(0.05, 0, kDepth), 0, FRPosition(0.05, 0, kDepth)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FRPosition moved = CIfrSketchBendFeat::MoveToOuterLoopEdge(floor, along, c.point, c.isStart);
        EXPECT_LT(moved.distance(c.expected), 1e-9);
    }
    // A point inside the face is not on the loop, a point on its edge is, and a null face gives 0
    // instead of failing.
    EXPECT_EQ(CIfrSketchBendFeat::IsOnOuterLoop(floor, FRPosition(0.05, 0, 0.01)), 0);
    EXPECT_EQ(CIfrSketchBendFeat::IsOnOuterLoop(floor, FRPosition(0.05, 0, 0)), 1);
    EXPECT_EQ(CIfrSketchBendFeat::IsOnOuterLoop(MOD_FACE(), FRPosition(0.05, 0, 0)), 0);
}

/// A channel: a base from x = 0 to kLength on the floor z = 0, bent up at both ends.
class SketchedBendsOfAChannel : public SketchedBends {
protected:
    // Replacing the shape is enough, because the inherited SetUp opens whatever Part() returns.
    kernel::Shape Part() override {
        return testsupport::channelSheet(kLength, kDepth, kThickness, kRadius, kPi / 2, 0.03);
    }
};

TEST_F(SketchedBendsOfAChannel, EachBendGetsTheLineThatRunsAlongItsOwnFaces) {
    CSketchedBendsManager bends(document);
    CObList records;
    MOD_BODY result;
    int lineCount = -1;
    ASSERT_EQ(bends.RecognizeSketchedBends(document, records, result, lineCount, FRPosition(kLength / 2, kDepth / 2, 0),
                                           0),
              5);
    EXPECT_EQ(lineCount, 2);
    ASSERT_EQ(records.GetCount(), 2);
    std::vector<double> lineX;
    std::vector<int> orders;
    for (POSITION at = records.GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<CSketchBendData*>(records.GetNext(at));
        EXPECT_NEAR(record->m_dAngle, kPi / 2, 1e-9);
        EXPECT_NEAR(record->m_dRadius, kRadius, 1e-9);
        ASSERT_EQ(record->m_BendLinePoints.size(), 2u);
        // Equal x at both ends means that the line runs along y, parallel to the bend, and not
        // along the base.
        EXPECT_NEAR(record->m_BendLinePoints[0].x(), record->m_BendLinePoints[1].x(), 1e-9) << "a line across the sheet";
        lineX.push_back(record->m_BendLinePoints[0].x());
        orders.push_back(record->m_nOrder);
    }
    // The test does not fix which end of the channel gets which order, so positions and orders are
    // sorted before they are compared.
    std::sort(lineX.begin(), lineX.end());
    // Here kLength is the flat base alone, so the lines lie at exactly 0 and 0.1. In the L the
    // length includes the bend, which puts its line at 0.09.
    EXPECT_NEAR(lineX[0], 0.0, 1e-9);
    EXPECT_NEAR(lineX[1], kLength, 1e-9);
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<int>{1, 2}));
    bends.ClearSheetMetalFeatures();
    DeleteRecords(records);
}

TEST_F(SketchedBendsOfAChannel, TheStageListsOneBendPerLineAndTheInteractiveBendHandsOnTheOther) {
    const FRPosition floorPoint(kLength / 2, kDepth / 2, 0);
    const MOD_FACE floor = FaceAt(document->m_WorkingBody, floorPoint, MIL_PLANE);
    ASSERT_TRUE(floor.notNULL());
    MODENT_LIST faces;
    faces.add(floor);

    // Interactive: the bend of order 1 is the feature's, the one of order 2 goes to the caller.
    ASSERT_EQ(selection->SetFaces(faces), 1);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    MOD_BODY working = document->m_WorkingBody;
    feature.SetWorkingBody(working);
    CObList further;
    int code = -1;
    ASSERT_EQ(feature.RecognizeSketchBends(further, code), 1);
    ASSERT_EQ(further.GetCount(), 1);
    const auto* other = static_cast<CSketchBendData*>(further.GetHead());
    EXPECT_EQ(other->m_nOrder, 2);
    auto* own = dynamic_cast<CIfrSketchBendFeat*>(feature.GetFirstFeature());
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->GetBendLinePoints().size(), 2u);
    ASSERT_EQ(other->m_BendLinePoints.size(), 2u);
    EXPECT_GT(std::fabs(own->GetBendLinePoints()[0].x() - other->m_BendLinePoints[0].x()), kLength / 2)
        << "the two bends are the two ends of the channel";
    // Both positions are copied out now, since the record behind other is freed two lines further
    // on and the automatic part still needs them for comparison.
    const double ownX = own->GetBendLinePoints()[0].x();
    const double otherX = other->m_BendLinePoints[0].x();
    DeleteRecords(further);
    EXPECT_EQ(CountOf(L"SheetMetal"), 0);

    // Automatic: both bends are listed, the one of order 1 first.
    ASSERT_EQ(selection->SetBaseFaces(faces), 1);
    const int listed = static_cast<int>(document->GetFeatureList().GetCount());
    ASSERT_EQ(manager->RecognizeSketchedBends(0), 1);
    ASSERT_EQ(static_cast<int>(document->GetFeatureList().GetCount()), listed + 2);
    std::vector<double> lineX;
    // FindIndex counts from zero, so index listed is the first entry that the stage added.
    for (POSITION at = document->GetFeatureList().FindIndex(listed); at != nullptr;) {
        auto* wrapper = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetNext(at)));
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->GetTypeCode(), KVFeatureSketchedBend);
        auto* bend = dynamic_cast<CIfrSketchBendFeat*>(wrapper->GetFirstFeature());
        ASSERT_NE(bend, nullptr);
        ASSERT_EQ(bend->GetBendLinePoints().size(), 2u);
        lineX.push_back(bend->GetBendLinePoints()[0].x());
    }
    ASSERT_EQ(lineX.size(), 2u);
    EXPECT_NEAR(lineX[0], ownX, 1e-9) << "order 1 first, as the interactive bend found it";
    EXPECT_NEAR(lineX[1], otherX, 1e-9);
}

// Drives recognition through complete requests, from a pick in the host to the registered
// features, where the tests above call the recognisers themselves.
class SketchedBendRequests : public appcoretest::InteractiveApiEnvironment {};

// A sketched-bend request from the recognition page on a channel: the bend the request found
// and the channel's other bend are both registered, each a sketched bend of its own.
TEST_F(SketchedBendRequests, APickedFixedFaceRegistersEveryBendOfThePart) {
    const double volume =
        OpenPart(testsupport::channelSheet(kLength, kDepth, kThickness, kRadius, kPi / 2, 0.03), L"Channel");
    // Both flags are cleared before the document is created, so that the request counts as one
    // from the page and not as an API call.
    g_bNewApiDocument = 0;
    KVDocument::m_IsApiCall = 0;
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    // The pick starts at (0.05, 0.02, -0.1), below the channel, and points along +z, so the first
    // face it meets is the underside of the base at z = 0.
    Select({{kLength / 2, kDepth / 2, -0.1, 0, 0, 1}});
    // The pick exists only in the host until this call brings it into the add-in's selection set,
    // so it must come before the recognition.
    ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(14);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    EXPECT_NE(manager->RecognizeInteractiveFeature(), 0);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 2);
    for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetNext(at)));
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(feature->GetTypeCode(), KVFeatureSketchedBend);
        EXPECT_EQ(feature->m_bInteractivePass, 1);
        EXPECT_NE(dynamic_cast<CIfrSketchBendFeat*>(feature->GetFirstFeature()), nullptr);
    }
    // A registered bend has to appear both in the document's feature list and in the interactive
    // feature manager, so both are counted.
    EXPECT_EQ(manager->GetInteractiveFeatureManager()->GetCount(), 2);
    EXPECT_TRUE(appcoretest::SameVolume(volume, document->m_WorkingBody.volume()));
    g_pKVApp->removeDoc();
}

// The same request through the exported API: both bends of the channel are listed and created.
TEST_F(SketchedBendRequests, TheApiRequestRegistersEveryBendOfThePartAndCreatesThem) {
    const double volume =
        OpenPart(testsupport::channelSheet(kLength, kDepth, kThickness, kRadius, kPi / 2, 0.03), L"ApiChannel");
    Select({{kLength / 2, kDepth / 2, -0.1, 0, 0, 1}});
    ASSERT_EQ(Recognize(L"SketchBend"), 1);
    // The test creates no document itself. The request does so, and the active one is fetched only
    // after it has returned.
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 2);
    std::vector<double> lineX;
    for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetNext(at)));
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(feature->GetTypeCode(), KVFeatureSketchedBend);
        auto* bend = dynamic_cast<CIfrSketchBendFeat*>(feature->GetFirstFeature());
        ASSERT_NE(bend, nullptr);
        ASSERT_EQ(bend->GetBendLinePoints().size(), 2u);
        lineX.push_back(bend->GetBendLinePoints()[0].x());
    }
    ASSERT_EQ(lineX.size(), 2u);
    EXPECT_GT(std::fabs(lineX[0] - lineX[1]), kLength / 2) << "the two bends are the two ends of the channel";
    EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 2);
    ASSERT_NE(CreateFeatures(0), 0) << m_host.LastCreationFailure(L"ApiChannel");
    int created = 0;
    // Counts in the host's own history, found by the title given when the part was opened, so the
    // check does not rely on what the add-in reports about itself.
    for (const auto& record : m_host.FeatureHistory(L"ApiChannel"))
        if (record.typeName == L"SketchBend") ++created;
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST(SketchedBendRecords, AreOrderedLargestKeyFirst) {
    CObList records;
    for (int key : {3, 1, 2}) {
        auto* record = new CSketchBendData();
        record->m_nOrder = key;
        records.AddTail(record);
    }
    // Sorting uses nothing but the records, so the manager can be made without a document.
    CSketchedBendsManager bends(nullptr);
    CObList ordered;
    EXPECT_EQ(bends.SortBendRecords(records, ordered), 1);
    std::vector<int> keys;
    for (POSITION at = ordered.GetHeadPosition(); at != nullptr;)
        keys.push_back(static_cast<CSketchBendData*>(ordered.GetNext(at))->m_nOrder);
    EXPECT_EQ(keys, (std::vector<int>{3, 2, 1}));
    // After sorting, both lists point to the same three records. This list is only emptied,
    // without deleting anything, so that each record is freed exactly once through the ordered
    // list.
    records.RemoveAll();
    DeleteRecords(ordered);
}

TEST(SketchedBendObject, KeepsTheRecordsValuesAndOwnsItsLine) {
    SketchBendData record;
    record.m_dAngle = kPi / 3;
    record.m_dRadius = 0.002;
    record.m_nDirection = 1;
    record.m_BendLinePoints = {FRPosition(0, 0, 0), FRPosition(1, 0, 0), FRPosition(0, 1, 0), FRPosition(1, 1, 0)};
    record.m_nOrder = 7;
    // The second argument is the bend line count, which the object keeps as given. It is not
    // derived from the points: 3 is reported although the record holds four of them.
    CIfrSketchBendFeat bend(record, 3);
    EXPECT_DOUBLE_EQ(bend.GetBendAngle(), kPi / 3);
    EXPECT_DOUBLE_EQ(bend.GetBendRadius(), 0.002);
    EXPECT_EQ(bend.GetDirection(), 1);
    EXPECT_EQ(bend.GetBendLineCount(), 3);
    EXPECT_EQ(bend.GetBendLinePoints().size(), 4u);
    EXPECT_EQ(bend.GetType(), KVFeatureGeneric) << "the wrapper carries the sketched-bend type";
}

}  // namespace
