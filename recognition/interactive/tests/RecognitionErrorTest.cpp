// The messages that a failed interactive recognition leaves in the document (by failure key and
// feature type code, and from the engine's face diagnosis when the key has none), and reference
// planes created, named and selected in the host.
#include "core/tests/AppCoreTestSupport.h"

#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/FROutcome.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <memory>

namespace {

using appcoretest::AppCoreEnvironment;

// Every test here starts from a running application, an open plate and a new document. The
// document matters most: the tests read the messages, the planes and the managers back through it.
class RecognitionError : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        // A fatal assertion in SetUp makes googletest skip the test body, so no test runs with a
        // null m_document.
        ASSERT_EQ(Start(), 1);
        OpenPlate();
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
    }

    /// The id loaded for the key (and diagnosis), 0 when none was; the text must go with it.
    int Report(int code, const char* key, const char* diagnosis = nullptr, bool emptyDiagnosis = false) {
        FROutcome outcome(1);
        outcome.SetErrorData(key);
        // Three states are told apart: no info object at all, an info object without entries, and
        // one holding a single diagnosis key. The empty one needs its own flag because a null
        // diagnosis alone means that nothing is attached.
        if (diagnosis != nullptr || emptyDiagnosis) {
            auto info = std::make_shared<FRFaceDiagnosisInfo>();
            if (diagnosis != nullptr) info->Add({}, diagnosis);
            outcome.SetErrorInfo(info);
        }
        // The id and the text are deliberately set at odds, 0 against a non-empty string. A report
        // that loads nothing must therefore clear the text itself, or the comparison of hasText
        // with the id fails.
        m_document->m_nRecognitionMessageId = 0;
        m_document->m_strRecognitionMessage = CString(L"left over");
        // The feature gets no manager, so the report has to find m_document without one.
        CInteractiveFeature feature(nullptr);
        // The answer is 0 whether or not a message was loaded, so the outcome can be read from the
        // document only.
        EXPECT_EQ(feature.ReportRecognitionError(code, outcome), 0);
        const bool hasText = !m_document->m_strRecognitionMessage.IsEmpty();
        EXPECT_EQ(hasText, m_document->m_nRecognitionMessageId != 0) << key;
        return m_document->m_nRecognitionMessageId;
    }

    KVDocument* m_document = nullptr;
};

TEST_F(RecognitionError, KeysGiveTheMessageOfTheirFeatureKind) {
    struct Case {
        int code;
        const char* key;
        int id;
    };
    // The code takes part in the match as well as the key. KV_SELECTION_ERROR gives 49008, 49009
    // and 49010 for codes 3, 4 and 7 but nothing for 1 and 6, while KV_SUPPRESSION_ERROR gives
    // 49001 for both 1 and 7. The last row shows that keys are compared with regard to case.
    const Case cases[] = {
        {3, "KV_UNKNOWN_ERROR", 49007},
        {1, "KV_SUPPRESSION_ERROR", 49001},
        {7, "KV_SUPPRESSION_ERROR", 49001},
        {3, "KV_SELECTION_ERROR", 49008},
        {4, "KV_SELECTION_ERROR", 49009},
        {7, "KV_SELECTION_ERROR", 49010},
        {1, "KV_SELECTION_ERROR", 0},
        {6, "KV_SELECTION_ERROR", 0},
        {5, "KV_BOSSCUT_REVOLVE_CUTBOSS_REV_DUALITY", 41105},
        {6, "KV_BOSSCUT_REVOLVE_CUTBOSS_REV_DUALITY", 41107},
        {1, "KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR", 41009},
        {2, "KV_BOSSCUT_EXTRUDE_UPTOFACE_INTERNAL_LOOP_ERROR", 41008},
        {3, "KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR", 0},
        {6, "KV_BOSSCUT_REVOLVE_FACES_COAXIAL_ERROR", 41104},
        {7, "KV_HOLE_POSITION_ERROR", 49016},
        {1, "kv_unknown_error", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key);
        EXPECT_EQ(Report(c.code, c.key), c.id);
    }
}

TEST_F(RecognitionError, AnUnmatchedKeyFallsBackOnTheFaceDiagnosisOfChamfersFilletsAndHoles) {
    // An info object without entries is enough for a general message, a different one for each of
    // the codes 4, 3 and 7. A diagnosis key that suits the code gives a more specific id instead,
    // such as 40001.
    EXPECT_EQ(Report(4, "NO_ROW", nullptr, true), 49004);
    EXPECT_EQ(Report(3, "NO_ROW", nullptr, true), 49005);
    EXPECT_EQ(Report(7, "NO_ROW", nullptr, true), 49006);
    EXPECT_EQ(Report(4, "NO_ROW", "CFL_CHAMFER_WIDTH_MORE"), 40001);
    EXPECT_EQ(Report(4, "NO_ROW", "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES"), 49013);
    EXPECT_EQ(Report(3, "NO_ROW", "CFL_FILLET_NO_SPRING_EDGE"), 40107);
    EXPECT_EQ(Report(7, "NO_ROW", "ZPK_VOLUME_TYPE_UNKOWN"), 40209);
    // A diagnosis key of another kind, an extrude's failure and no diagnosis at all load nothing.
    EXPECT_EQ(Report(3, "NO_ROW", "CFL_CHAMFER_WIDTH_MORE"), 0);
    EXPECT_EQ(Report(1, "NO_ROW", "CFL_CHAMFER_WIDTH_MORE"), 0);
    EXPECT_EQ(Report(1, "NO_ROW", nullptr, true), 0);
    EXPECT_EQ(Report(4, "NO_ROW"), 0);
}

}  // namespace

#include "recognition/interactive/CReferencePlaneFeature.h"
#include "tests/support/HostSessionSupport.h"

namespace {

TEST_F(RecognitionError, AReferencePlaneIsNamedByItsCreationAndThenSelectable) {
    CComPtr<IModelDoc> plate = m_host.FindDocument(L"Plate");
    // The root point lies anywhere in the plane z = 0.02.
    CReferencePlaneFeature plane(FRPosition(0.3, -0.7, 0.02), FRUnitVector(0, 0, 1), m_document);
    // Nothing has been created in the host yet, so there is nothing to select and the answer is 0.
    EXPECT_EQ(plane.SelectInHost(), 0);
    // Counted after the failed selection, so the later before + 1 is due to the creation alone.
    const LONG before = testsupport::HostFeatureCount(plate);
    ASSERT_EQ(plane.CreateInModeller(), 1);
    EXPECT_EQ(plane.IsCreated(), 1);
    EXPECT_EQ(testsupport::HostFeatureCount(plate), before + 1);
    EXPECT_FALSE(plane.GetName().IsEmpty());
    // The name is the one the host shows for its newest feature, which is what lets a second
    // object find the plane by name below.
    EXPECT_EQ(std::wstring(plane.GetName().GetString()), testsupport::LastHostFeatureName(plate));
    EXPECT_EQ(plane.SelectInHost(), 1);

    // This object only borrows the name of the existing plane. IsCreated stays 0 for it and the
    // selection still succeeds, so selecting depends on the name and not on the created flag.
    CReferencePlaneFeature named(FRPosition(0, 0, 0.02), FRUnitVector(0, 0, 1), plane.GetName(), m_document);
    EXPECT_EQ(named.IsCreated(), 0);
    EXPECT_EQ(named.SelectInHost(), 1);
    CReferencePlaneFeature missing(FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), CString(L"NoSuchPlane"), m_document);
    EXPECT_EQ(missing.SelectInHost(), 0);
}

}  // namespace

#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/sheetmetal/CAutoBendsManager.h"

namespace {

TEST_F(RecognitionError, EachDocumentsAutomaticManagerHoldsOneBendsManagerOfThatDocument) {
    // Despite its name, GetRefPlaneMgr answers the automatic recognition manager.
    CAutomaticRecogMgr* automatic = m_document->GetRefPlaneMgr();
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(automatic->GetAutoBendsManager(), nullptr);
    EXPECT_EQ(automatic->GetAutoBendsManager()->GetDocument(), m_document);
    // A manager of its own leaves the document alone when it goes.
    auto* own = new CAutoBendsManager(m_document);
    EXPECT_EQ(own->GetDocument(), m_document);
    delete own;
    // Asked again after the deletion, to show that the document's own bends manager is still in
    // place and still tied to the same document.
    EXPECT_EQ(automatic->GetAutoBendsManager()->GetDocument(), m_document);
}

}  // namespace
