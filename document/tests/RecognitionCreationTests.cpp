// Recognition in the modeller and creation in the modeller on real parts: the common feature
// list and its pass separators, the working body and the per-pass maps a pass leaves; the
// features created in the host with the two performance records; the failures (an exception,
// a feature the host refuses) with their error codes and message; the base feature of the
// whole or the remaining body, the clean-up of the pass maps and the statistics file.
#include "document/tests/DocumentTestSupport.h"

#include "core/KVJournalManager.h"
#include "core/KVPlaybackManager.h"
#include "platform/classlib/UserInput.h"
#include "ui/KVRestoreAfterBDiffDlg.h"

#include "features/CIfrExtrudeFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "platform/host/HostConstants.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>
#include <unistd.h>

namespace {

using documenttest::DocumentFixture;
using documenttest::ThrowingFeature;

// The solid plate without openings, 6e-5. The working body has to come back to this value once the
// hole and the pocket are taken out of it as features.
constexpr double kPlateVolume = 0.1 * 0.06 * 0.01;
// This message speaks for the creation as a whole, the next one for a single feature. Where both
// are shown, the single feature's message comes first.
const std::wstring kCreationFailed = L"Some recognised features could not be created in the part.";
const std::wstring kFeatureFailed = L"A recognised feature could not be created in the part.";

/// A feature object that creates nothing and notes the order in which it was asked.
class RecordingFeature : public KVFeature {
public:
    // The vector is held by reference and has to outlive the creation; the id is noted when
    // creation is requested, not when the object is built.
    RecordingFeature(int id, std::vector<int>& order) : m_id(id), m_order(order) {}
    int CreateInModeller() override {
        m_order.push_back(m_id);
        return 1;
    }

private:
    int m_id;
    std::vector<int>& m_order;
};

/// A feature object whose type cannot be read: the walk for delete-faces entries raises.
class ThrowingTypeFeature : public KVFeature {
public:
    // Reading the type comes before the features are created, so this raises at an earlier point
    // than an object that throws from CreateInModeller.
    int GetType() override { throw std::runtime_error("type unreadable"); }
};

/// A feature object that creates nothing and runs the probe when asked to.
class ProbeFeature : public KVFeature {
public:
    // The probe runs in the middle of creation, where a test can read host settings that are back
    // to the user's values by the time CreateFeaturesInModeller returns.
    explicit ProbeFeature(std::function<void()> probe) : m_probe(std::move(probe)) {}
    int CreateInModeller() override {
        m_probe();
        return 1;
    }

private:
    std::function<void()> m_probe;
};

/// A base feature object that creates nothing; failing, it reports what the host creation does
/// when it cannot make a feature on a part of several bodies.
class HostFailureFeature : public KVFeature {
public:
    HostFailureFeature(int result, bool severalBodies) : m_result(result), m_severalBodies(severalBodies) {}
    int CreateInModeller() override {
        // The flag sits in the shared feature controls and not in this object, so it outlasts the
        // call until the creation code resets it.
        if (m_severalBodies) CKVFeatureControls::GetInstance()->GetOperationControls()->SetBaseRebuildInPlace(1);
        return m_result;
    }

private:
    int m_result;
    bool m_severalBodies;
};

// Most recognition stages are switched off here, so the plate's feature list is predictable. A
// failed feature counts as a failure, and the feature count check is on, which the test with
// refused cuts depends on.
class RecognitionAndCreation : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // The options are statics of KVDocument. They are set after the base set-up, so these
        // values win, and a test may still change them before its own pass.
        OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        KVDocument::m_bPerformFeatCountCheck = 1;
    }

    /// The plate with a hole and a pocket, recognised once.
    KVDocument* RecognisedPlate() {
        KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
        if (document == nullptr) return nullptr;
        // A fatal GoogleTest assertion cannot be used in a function that returns a value, so a
        // failed pass is only recorded here. Callers test the pointer, which is null when the part
        // did not open.
        EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
        return document;
    }
};

TEST_F(RecognitionAndCreation, APartTheHostCannotConvertToSheetMetalSkipsTheFlangeStagesAndLosesNothing) {
    KVDocument::m_bRecognizeSheetMetal = 1;
    KVDocument::m_bRecognizeAutoEdgeBends = 1;
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    // Set by hand as if the part had been confirmed as sheet metal; the pass has to take the mark
    // back, because the host cannot convert this plate.
    document->m_bSheetMetalPartConfirmed = 1;
    // The start value is no possible count, so it shows whether the call wrote anything.
    int bends = -1;
    EXPECT_EQ(document->IsSheetMetalPart(0, bends), 2) << "the conversion fails";
    EXPECT_EQ(bends, -1) << "no bend walk, the count as it was";
    EXPECT_EQ(document->m_SheetMetal.m_bIsSheetMetal, 0);
    document->RecognizeFeaturesInModeller();
    EXPECT_EQ(document->m_bSheetMetalPartConfirmed, 0);
}

// The host converts a bent sheet whose fixed face is selected: one bend, the part marked sheet
// metal, the conversion kept or taken back as asked; a part that is sheet metal already is not
// converted again.
TEST_F(RecognitionAndCreation, ABentSheetConvertsToSheetMetalWithItsBend) {
    // With 0 the conversion stays in the part, with 1 it is taken back. Both give the result 5 and
    // one bend.
    for (int clear : {0, 1}) {
        SCOPED_TRACE(clear);
        // The parts get the titles Bent0 and Bent1, because the first is still open when the
        // second is made.
        KVDocument* document = OpenPrepared(testsupport::bentSheet(0.05, 0.03, 0.02, 0.002, 0.004),
                                            L"Bent" + std::to_wstring(clear));
        ASSERT_NE(document, nullptr);
        IModelDoc* model = document->GetModelDoc();
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The ray starts well below the sheet at y = -1 and runs along +y, so it meets the face
        // from outside. The conversion takes the selected face as the fixed one, hence the
        // assertion on the selection.
        model->SelectByRay(0.01, -1.0, 0.01, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
        const double volume = PartVolume(model);
        int bends = -1;
        EXPECT_EQ(document->IsSheetMetalPart(clear, bends), 5);
        EXPECT_EQ(bends, 1);
        EXPECT_EQ(document->m_SheetMetal.m_nBendCount, 1);
        EXPECT_EQ(document->m_SheetMetal.m_bIsSheetMetal, 1);
        const std::vector<std::wstring> types = HistoryTypes();
        // The history tells the two rounds apart: one SheetMetal feature when the conversion is
        // kept, none when it is taken back, although the bend count was reported in both.
        EXPECT_EQ(std::count(types.begin(), types.end(), L"SheetMetal"), clear == 1 ? 0 : 1);
        EXPECT_NEAR(PartVolume(model), volume, volume * 1e-9) << "the conversion leaves the solid as it is";
        // Only the kept conversion leaves a sheet metal part to try again. The result 2 is the
        // same as for a failed conversion, and the bend count is left untouched.
        if (clear == 0) {
            bends = -1;
            EXPECT_EQ(document->IsSheetMetalPart(0, bends), 2) << "sheet metal already";
            EXPECT_EQ(bends, -1);
        }
    }
}

TEST_F(RecognitionAndCreation, APassFillsTheCommonListAndTakesWhatRemainsForTheBaseFeature) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    // One entry for the hole and one for the pocket; the plate itself goes to the base feature
    // list and is not counted here.
    EXPECT_EQ(document->m_CommonFeatureList.GetCount(), 2);
    EXPECT_EQ(SeparatorCount(document->m_CommonFeatureList), 0) << "an automatic pass leaves no separator";
    EXPECT_NEAR(document->m_WorkingBody.volume(), kPlateVolume, kPlateVolume * 1e-9);
    // The plate without its hole and pocket is one boss extrude across its thickness, its
    // base mark cleared.
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    auto* base = dynamic_cast<CIfrBossExtrudeFeature*>(document->m_BaseFeatureList.GetHead());
    ASSERT_NE(base, nullptr);
    double depth = 0.0;
    base->GetDepth(depth);
    EXPECT_NEAR(depth, 0.01, 1e-9);
    int baseFlag = -1;
    base->GetBaseFlag(baseFlag);
    EXPECT_EQ(baseFlag, 0);
    // The pass stops at showing the feature tree and notes that mapping the features comes after
    // it.
    EXPECT_EQ(document->m_nStage, KvStageShowPFTree);
    EXPECT_EQ(document->m_nStageAfterTree, KvStageMapFeatures);

    const CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    EXPECT_EQ(automatic->m_nPassNumber, 1);
    // Fatal, because entry 0 is read below. One pass leaves one entry in each of the map lists.
    ASSERT_EQ(automatic->m_IdMaps.num_entry(), 1);
    EXPECT_EQ(automatic->m_NodeStatusMaps.num_entry(), 1);
    EXPECT_EQ(automatic->m_AfsStatusMaps.num_entry(), 1);
    EXPECT_EQ(automatic->m_NodeStatusMaps2.num_entry(), 1);
    EXPECT_EQ(automatic->m_AfsStatusMaps2.num_entry(), 1);
    // The current maps have to be the very objects stored for the pass and not copies; otherwise
    // emptying one would leave the other filled.
    EXPECT_EQ(automatic->m_IdMaps[0], static_cast<void*>(KVCurrentPassMaps::m_pIdMap));
    EXPECT_EQ(automatic->m_AfsStatusMaps2[0], static_cast<void*>(KVCurrentPassMaps::m_pAfsStatusMap2));
    EXPECT_GE(document->GetUndoStateCount(), 1);
}

TEST_F(RecognitionAndCreation, APassSeparatorLiesBetweenTwoPassesAndCreationCreatesAcrossIt) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    // The automatic pass leaves no separator, so it is added by hand. With the two features of the
    // first pass and none from the second, the list then has 3 entries.
    ASSERT_EQ(document->GetRefPlaneMgr()->AddPassSeparator(), 1);
    // A second pass without the basic stage and the base feature adds no feature.
    OnlyStages({&KVDocument::m_bRecognizeHoles});
    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_nPassNumber, 2);
    ASSERT_EQ(document->m_CommonFeatureList.GetCount(), 3);
    EXPECT_EQ(SeparatorCount(document->m_CommonFeatureList), 1);

    // With this set, the features are created in the opened part itself, which is where the checks
    // below look for them.
    KVDocument::m_IsApiCall = 1;
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    EXPECT_EQ(SolidFeatureTypes(), (std::vector<std::wstring>{L"Extrusion", L"Cut", L"Cut"}))
        << m_host.DescribeHistory(m_title).c_str();
    // The plate's 6e-5 less about 7.854e-7 for the hole and 2e-6 for the pocket, so about
    // 5.72146e-5. A cut lost across the separator would miss this by far more than the tolerance.
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), kPlateVolume - 3.14159265358979 * 0.005 * 0.005 * 0.01 -
                                                        0.02 * 0.02 * 0.005,
                kPlateVolume * 1e-6);
    ASSERT_EQ(UsageRecordsFrom(recordsBefore).size(), 2u);
    // The 3 are the base extrusion, the hole and the pocket. The separator is an entry of the list
    // but no feature, so it is not counted.
    EXPECT_EQ(UsageRecordsFrom(recordsBefore)[0],
              L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=3,FullRecognition </KORVATH>");
}

TEST_F(RecognitionAndCreation, CreationMakesTheFeaturesRestoresTheHostAndWritesItsRecords) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    const double importedVolume = PartVolume(document->GetModelDoc());
    KVDocument::m_IsApiCall = 1;
    // This option and the two toggles below get known values before creation, so the checks at the
    // end can tell a restored value from one that creation left behind.
    KVDocument::m_bAddConstraintsToSketch = 0;
    m_host.SetToggle(11, 1);
    CComQIPtr<IModelDoc2> model(document->GetModelDoc());
    VARIANT_BOOL set = VARIANT_FALSE;
    model->SetToggle(229, 1, &set);
    const std::size_t linesBefore = m_host.MacroLines().size();
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();

    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);

    // The base extrude first, then the cuts, the last recognised first.
    EXPECT_EQ(SolidFeatureTypes(), (std::vector<std::wstring>{L"Extrusion", L"Cut", L"Cut"}))
        << m_host.DescribeHistory(m_title).c_str();
    // The extrusion and the two cuts together have to give back the imported solid, openings
    // included, not just the right kinds of features.
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-6);
    EXPECT_EQ(document->m_bBaseFeatureCreated, 1);
    // The records have to agree: one boss and two cuts in the second make the three features of
    // the first.
    EXPECT_EQ(UsageRecordsFrom(recordsBefore),
              (std::vector<std::wstring>{
                  L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=3,FullRecognition </KORVATH>",
                  L"<KORVATH>CMD:ListRecognizedFeatures OPTION:BossExtrude=1,CutExtrude=2</KORVATH>"}));
    const std::vector<std::wstring> lines = MacroLinesFrom(linesBefore);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"'Korvath Block Commenting From This Line");
    EXPECT_EQ(lines[1], L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");

    // What creation switched for its run is back.
    EXPECT_EQ(m_host.Toggle(11), 1);
    SHORT toggle229 = 0;
    model->GetToggle(229, &toggle229);
    EXPECT_EQ(toggle229, 1);
    EXPECT_EQ(KVDocument::m_bAddConstraintsToSketch, 0);
    // A null pointer shows that no saved document settings are left over once the values are
    // restored.
    EXPECT_EQ(document->m_pDocumentSettings, nullptr);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(RecognitionAndCreation, ACommandCreatesTheFeaturesInAFreshPartAndLeavesTheImportedOne) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    // Run as a command with the fresh part option on, creation changes the working document:
    // GetModelDoc then answers the new part and GetOriginalModelDoc the imported one.
    KVDocument::m_IsApiCall = 0;
    KVDocument::m_bCreateFreshPartDocument = 1;
    const std::vector<std::wstring> importedHistory = HistoryTypes();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1);
    ASSERT_EQ(document->m_bFreshPartCreated, 1);
    IModelDoc* fresh = document->GetModelDoc();
    ASSERT_NE(fresh, document->GetOriginalModelDoc());
    CComBSTR title;
    // The title of the new part is not known in advance, so it is asked for before the history is
    // looked up by it.
    fresh->GetTitle(&title);
    EXPECT_EQ(SolidFeatureTypes(title.ToWString()), (std::vector<std::wstring>{L"Extrusion", L"Cut", L"Cut"}))
        << m_host.DescribeHistory(title.ToWString()).c_str();
    // Without an argument the helper reads the opened part, so this compares the imported part's
    // history before and after creation.
    EXPECT_EQ(HistoryTypes(), importedHistory);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(RecognitionAndCreation, APartThatIsOneExtrusionIsTakenWholeWithoutAnyStage) {
    // A plate with a hole straight through is a single extrusion whose profile contains the hole,
    // so the whole body becomes the base feature and nothing is left to recognise.
    KVDocument* document = OpenPrepared(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate");
    ASSERT_NE(document, nullptr);
    const double importedVolume = PartVolume(document->GetModelDoc());
    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
    EXPECT_TRUE(document->m_CommonFeatureList.IsEmpty()) << "no stage ran";
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    // The pass is entered in the feature sets although it found nothing for the common list.
    EXPECT_EQ(document->GetRefPlaneMgr()->m_FeatureSets.num_entry(), 1) << "the empty entry of the pass";
    EXPECT_EQ(document->m_nStage, KvStageShowPFTree);
    EXPECT_EQ(document->m_nStageAfterTree, KvStageMapFeatures);

    KVDocument::m_IsApiCall = 1;
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    // One extrusion and no cut: the hole comes from the profile, and the volume check below
    // confirms that it is there.
    EXPECT_EQ(SolidFeatureTypes(), std::vector<std::wstring>{L"Extrusion"}) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-6);
    EXPECT_EQ(UsageRecordsFrom(recordsBefore),
              (std::vector<std::wstring>{
                  L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=1,FullRecognition </KORVATH>",
                  L"<KORVATH>CMD:ListRecognizedFeatures OPTION:BossExtrude=1</KORVATH>"}));
}

TEST_F(RecognitionAndCreation, AnEmptyCommonListStillWritesBothRecords) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    // No recognition has run, so the common list and the base list are both empty when creation
    // starts.
    KVDocument::m_IsApiCall = 1;
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();
    // Cleared after the part is opened, so the single update counted below belongs to creation. It
    // is made even when there is nothing to create.
    m_host.ClearCallLog();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1);
    EXPECT_EQ(SolidFeatureTypes(), std::vector<std::wstring>{L"Imported"});
    EXPECT_EQ(m_host.CallCount("IPartDoc::UpdateFinalBaseBody"), 1u);
    EXPECT_EQ(UsageRecordsFrom(recordsBefore),
              (std::vector<std::wstring>{
                  L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=0,PartialRecognition </KORVATH>",
                  L"<KORVATH>CMD:ListRecognizedFeatures OPTION:None</KORVATH>"}));
}

TEST_F(RecognitionAndCreation, BaseFeaturesAreCreatedFromTheLastToTheFirstAsAFullRecognition) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    std::vector<int> order;
    // Appended as 1, 2, 3 and expected back as 3, 2, 1, because creation walks the base list from
    // its tail to its head.
    for (int id = 1; id <= 3; ++id) document->m_BaseFeatureList.AddTail(new RecordingFeature(id, order));
    KVDocument::m_IsApiCall = 1;
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();
    m_host.ClearCallLog();
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(document->m_bBaseFeatureCreated, 1);
    EXPECT_EQ(m_host.CallCount("IPartDoc::UpdateFinalBaseBody"), 1u) << "the part is brought up to date once";
    ASSERT_EQ(UsageRecordsFrom(recordsBefore).size(), 2u);
    // The three base objects are recorded as one feature, and a filled base list makes this a full
    // recognition even though the common list is empty.
    EXPECT_EQ(UsageRecordsFrom(recordsBefore)[0],
              L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=1,FullRecognition </KORVATH>");
}

TEST_F(RecognitionAndCreation, ABaseFeatureTheHostFailsOnSeveralBodiesLeavesThePartItsBodyWhole) {
    // Each case gives the state of the in-place flag before creation, whether the feature object
    // fails and raises the flag itself, and then the expected result, remaining solid features and
    // messages.
    struct Case {
        const char* name;
        int flagBefore;  // left set by an earlier creation
        int featureFailsOnSeveralBodies;
        int result;
        std::vector<std::wstring> solidFeatures;
        std::vector<std::wstring> messages;
    };
    // In the first case the imported body has to survive the failure. In the second the flag is
    // old and the feature object succeeds without making anything, so the empty history shows that
    // the imported body was removed as usual and the old flag did not keep it.
    const Case cases[] = {
        {"failed on several bodies", 0, 1, 0, {L"Imported"}, {kFeatureFailed}},
        {"a stale flag", 1, 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
        ASSERT_NE(document, nullptr);
        const double importedVolume = PartVolume(document->GetModelDoc());
        OperationControls()->SetBaseRebuildInPlace(c.flagBefore);
        // The first argument is the reverse of the case's column: an object that fails on several
        // bodies returns 0 and raises the flag, the other returns 1 and leaves it alone.
        document->m_BaseFeatureList.AddTail(
            new HostFailureFeature(c.featureFailsOnSeveralBodies == 1 ? 0 : 1, c.featureFailsOnSeveralBodies == 1));
        KVDocument::m_IsApiCall = 1;
        EXPECT_EQ(document->CreateFeaturesInModeller(), c.result);
        EXPECT_EQ(SolidFeatureTypes(), c.solidFeatures) << m_host.DescribeHistory(m_title).c_str();
        // With no solid feature left there is no body to measure, so the volume is compared in the
        // first case only.
        if (!c.solidFeatures.empty()) {
            EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-9);
        }
        EXPECT_EQ(MessageTexts(), c.messages);
        EXPECT_EQ(OperationControls()->IsBaseRebuildInPlace(), 0) << "the flag is spent";
        // The next round opens a part under the same title, so the document and the host's part
        // are both removed first, and the recorded messages with them.
        g_pKVApp->removeDoc();
        m_host.CloseDocument(L"Plate");
        winplatform::ClearMessageBoxRecords();
    }
}

TEST_F(RecognitionAndCreation, AnExceptionInCreationGivesError1009WithoutTheFailureMessage) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    KVDocument::m_IsApiCall = 0;
    KVDocument::m_bCreateFreshPartDocument = 0;
    document->m_BaseFeatureList.AddTail(new ThrowingFeature);
    CComQIPtr<IModelDoc2> model(document->GetModelDoc());
    VARIANT_BOOL set = VARIANT_FALSE;
    // The toggle is set to 1 so the check after the exception can tell that the value was put
    // back.
    model->SetToggle(229, 1, &set);
    const std::size_t recordsBefore = m_host.UsageLogRecords().size();

    EXPECT_EQ(document->CreateFeaturesInModeller(), 0);
    // The exception is caught inside the creation and turned into a result of 0 with this code. No
    // message is shown and no usage record is written for the broken run.
    EXPECT_EQ(document->m_nErrorCode, KVErrorException);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(UsageRecordsFrom(recordsBefore).empty());
    SHORT toggle229 = 0;
    model->GetToggle(229, &toggle229);
    EXPECT_EQ(toggle229, 1) << "the switched document toggle is back after the exception";
    EXPECT_EQ(document->m_pDocumentSettings, nullptr);
}

TEST_F(RecognitionAndCreation, AFeatureTheHostRefusesFailsWith1004AndTheMessagesTheOptionAllows) {
    // Allowing failed creations changes neither the result nor the error code; it only drops the
    // second message.
    struct Case {
        const char* name;
        int allowFailed;
        int result;
        int error;
        std::vector<std::wstring> messages;
    };
    // The interactive pass reports the feature itself; the creation's own message follows
    // unless failed creations are allowed.
    const Case cases[] = {{"not allowed", 0, 0, KVErrorFeatureNotCreated, {kFeatureFailed, kCreationFailed}},
                          {"allowed", 1, 0, KVErrorFeatureNotCreated, {kFeatureFailed}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        winplatform::ClearMessageBoxRecords();
        KVDocument* document = RecognisedPlate();
        ASSERT_NE(document, nullptr);
        KVDocument::m_IsApiCall = 0;
        KVDocument::m_bCreateFreshPartDocument = 0;
        KVDocument::m_bAllowFailedFeatureCreation = c.allowFailed;
        // Cleared again, so a box shown while the plate was opened and recognised cannot be
        // counted as a message of the creation.
        winplatform::ClearMessageBoxRecords();
        // The host makes no cut at all: the count check decides.
        m_host.FailCall("InsertCutExtrusion", S_FALSE);
        m_host.FailCall("CreateCutExtrusion", S_FALSE);
        EXPECT_EQ(document->CreateFeaturesInModeller(), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        EXPECT_EQ(MessageTexts(), c.messages);
        // The refusal must not last into the next round, which opens and recognises a new plate
        // under the same title.
        m_host.ClearFailures();
        g_pKVApp->removeDoc();
        m_host.CloseDocument(L"Plate");
    }
}

TEST_F(RecognitionAndCreation, ABaseExtrudeTheHostRefusesLeavesThePartItsImportedBodyAfterTheRestore) {
    KVDocument::m_IsApiCall = 1;
    KVDocument::m_bCreateFreshPartDocument = 0;
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    // Measured before creation removes the imported body, as the reference for the solid that the
    // restore has to bring back.
    const double importedVolume = PartVolume(document->GetModelDoc());
    // The host answers the base extrusion with a failure, no error code and no feature; the
    // feature tree with the imported body is already gone.
    m_host.FailCall("CreateBaseExtrusion", E_FAIL);
    EXPECT_EQ(document->CreateFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, KVErrorFeatureNotCreated);
    m_host.ClearFailures();
    // The failed creation does not put the body back by itself; this call does. One Imported
    // feature with the original volume shows that it is the whole body and that nothing of the
    // attempt remains.
    EXPECT_EQ(document->RestorePartStatus(), 1);
    EXPECT_EQ(SolidFeatureTypes(), std::vector<std::wstring>{L"Imported"}) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-9);
}

TEST_F(RecognitionAndCreation, AnEntryNoPassCreatesIsPassedOverInsteadOfHoldingTheLoop) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    // A generic hole chain: no pass of the creation loop creates one.
    std::vector<int> order;
    // The object notes its id if it is asked to create itself, so an empty vector at the end
    // proves that it was passed over.
    auto* chain = new RecordingFeature(1, order);
    KVFeature::SetStageTag(chain, KVStageGenericHoles);
    chain->m_bInteractivePass = 0;
    document->m_CommonFeatureList.AddTail(chain);
    KVDocument::m_IsApiCall = 1;
    // The left-over entry neither keeps the loop running nor turns the result into a failure: the
    // extrusion and both cuts are still made.
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(SolidFeatureTypes(), (std::vector<std::wstring>{L"Extrusion", L"Cut", L"Cut"}));
}

TEST_F(RecognitionAndCreation, AnExceptionBeforeAutoSaveIsSwitchedOffKeepsTheUsersAutoSave) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    document->m_CommonFeatureList.AddTail(new ThrowingTypeFeature);
    IZanthec* host = m_host.Application();
    VARIANT_BOOL set = VARIANT_FALSE;
    // The preference gets a value other than 0, so both a switched-off auto-save and a restore
    // from a value that was not yet saved would show up in the last check.
    ASSERT_EQ(host->SetUserPreferenceIntegerValue(3, 10, &set), S_OK);
    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(document->CreateFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, KVErrorException);
    LONG autoSave = 0;
    host->GetUserPreferenceIntegerValue(3, &autoSave);
    EXPECT_EQ(autoSave, 10);
}

TEST_F(RecognitionAndCreation, AutoSaveIsOffWhileFeaturesAreCreatedAndBackAfterwards) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    IZanthec* host = m_host.Application();
    VARIANT_BOOL set = VARIANT_FALSE;
    ASSERT_EQ(host->SetUserPreferenceIntegerValue(3, 10, &set), S_OK);
    // The start value of -1 separates a probe that did not run from one that read 0. The probe
    // writes to this local by reference, which is valid because it runs inside the creation call
    // below.
    LONG duringCreation = -1;
    document->m_BaseFeatureList.AddTail(
        new ProbeFeature([&] { host->GetUserPreferenceIntegerValue(3, &duringCreation); }));
    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1);
    // Zero means switched off for the time of the creation; the user's 10 is expected again after
    // the call.
    EXPECT_EQ(duringCreation, 0);
    LONG autoSave = 0;
    host->GetUserPreferenceIntegerValue(3, &autoSave);
    EXPECT_EQ(autoSave, 10);
}

TEST_F(RecognitionAndCreation, TheCleanUpEmptiesThePassMapsAndTheirReleaseClearsTheCurrentOnes) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(KVCurrentPassMaps::m_pIdMap, nullptr);
    // The maps are given entries by hand, so the counts of 0 below show that they were emptied.
    // The null pointer is used only as a key.
    KVCurrentPassMaps::m_pIdMap->SetAt(7, 1);
    KVCurrentPassMaps::m_pAfsStatusMap->SetAt(nullptr, 2);
    EXPECT_EQ(document->CleanupFeaturesInModeller(), 1);
    // The clean-up empties the maps but keeps the objects, so the current pointers stay usable;
    // only ClearDependencyLists sets them to null.
    ASSERT_NE(KVCurrentPassMaps::m_pIdMap, nullptr);
    EXPECT_EQ(KVCurrentPassMaps::m_pIdMap->GetCount(), 0);
    EXPECT_EQ(KVCurrentPassMaps::m_pAfsStatusMap->GetCount(), 0);

    // A first pass at or beyond the pass count releases nothing but the current pointers.
    EXPECT_EQ(document->ClearDependencyLists(1), 1);
    EXPECT_EQ(KVCurrentPassMaps::m_pIdMap, nullptr);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_IdMaps.num_entry(), 1);
    EXPECT_EQ(document->ClearDependencyLists(0), 1);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_IdMaps.num_entry(), 0);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_AfsStatusMaps2.num_entry(), 0);
}

} // namespace

namespace {

// Repeats the recognition set-up with the chamfer and fillet stage in place of the basic one.
class AutomaticCombination : public RecognitionAndCreation {
protected:
    // The parent's set-up selects the basic stage, so the choice made here has to come after it.
    void SetUp() override {
        RecognitionAndCreation::SetUp();
        OnlyStages({&KVDocument::m_bRecognizeChamFil});
    }
};

TEST_F(AutomaticCombination, FilletsOfDifferentRadiiStayApartAndThePartIsRebuilt) {
    // Combining is switched on for fillets and chamfers alike, so it is the different radii, 0.002
    // and 0.003, that keep the two fillets apart.
    CKVFeatureControls::GetInstance()->SetCombineFilletsAutomatic(1);
    CKVFeatureControls::GetInstance()->SetCombineChamfersAutomatic(1);
    KVDocument* document =
        OpenPrepared(testsupport::blockWithTwoRadiusFillets(0.1, 0.06, 0.02, 0.002, 0.003), L"Rounded");
    ASSERT_NE(document, nullptr);
    const double importedVolume = PartVolume(document->GetModelDoc());
    ASSERT_EQ(document->RecognizeFeaturesInModeller(), 1);
    ASSERT_EQ(document->m_CommonFeatureList.GetCount(), 2);
    // GetNext returns the entry and moves the position on, so the loop has no step of its own. An
    // entry wraps its fillet in an inner list, whose head is the feature examined.
    for (POSITION p = document->m_CommonFeatureList.GetHeadPosition(); p != nullptr;) {
        auto* entry = dynamic_cast<CInteractiveFeature*>(document->m_CommonFeatureList.GetNext(p));
        ASSERT_NE(entry, nullptr);
        auto* fillet = dynamic_cast<IfrCflFilletFeature*>(entry->GetFeatureList().GetHead());
        ASSERT_NE(fillet, nullptr);
        EXPECT_EQ(fillet->m_bCombined, 0);
    }
    KVDocument::m_IsApiCall = 1;
    ASSERT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    const std::vector<std::wstring> types = SolidFeatureTypes();
    // Two separate fillets in the host match the two entries; the volume check then confirms that
    // both radii were rebuilt.
    EXPECT_EQ(std::count(types.begin(), types.end(), L"Fillet"), 2) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-6);
}

}  // namespace

namespace {

// The faces of the part's body that carry colour values of their own, as red, green, blue.
std::vector<std::array<double, 3>> OwnFaceColours(IModelDoc* document) {
    std::vector<std::array<double, 3>> colours;
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    // A document that is no part, or has no body, gives the same empty list as a part without
    // coloured faces, so a test that expects colours has to check that the list is filled.
    if (!part || part->GetBody(&body) != S_OK || !body) return colours;
    MODENT_LIST faces;
    MOD_BODY(body.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        // The host fills nine values for a face, of which the first three are the colour. A result
        // other than S_OK is taken as a face without values of its own and is skipped.
        double values[9] = {};
        if (MOD_FACE(faces[i]).data()->GetMaterialPropertyValues(values) == S_OK)
            colours.push_back({values[0], values[1], values[2]});
    }
    return colours;
}

TEST_F(RecognitionAndCreation, TheBodyDifferenceStageComparesTheRebuildWithTheImportedPartAndPaintsWhatDiffers) {
    KVDocument* document = RecognisedPlate();
    ASSERT_NE(document, nullptr);
    // The comparison needs two parts side by side, so the features go into a fresh part and the
    // imported one stays as the reference.
    KVDocument::m_IsApiCall = 0;
    KVDocument::m_bCreateFreshPartDocument = 1;
    ASSERT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    ASSERT_EQ(document->m_bFreshPartCreated, 1);
    // Set by hand, because the plate's recognised features are only a hole and a pocket.
    document->m_bHasDeleteFacesFeature = 1;
    // The stage puts a question to the user, so each run queues its own Yes just before the call.
    const auto runStage = [&] {
        winplatform::QueueMessageBoxAnswer(IDYES);
        return document->ProcessBodyDiffStage();
    };

    EXPECT_EQ(runStage(), 1);
    EXPECT_EQ(document->m_nStage, KvStageWait);
    EXPECT_NE(document->m_pRestoreDialog, nullptr) << "the comparison ran";
    EXPECT_TRUE(OwnFaceColours(document->GetModelDoc()).empty()) << "a faithful rebuild differs nowhere";

    // A rebuild that lost the hole and the pocket: the faces they changed are painted red.
    auto plain = m_host.OpenPartFromShape(*kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01), L"Plain");
    ASSERT_TRUE(plain.ok());
    // Both pointers are replaced together, so the working document and its part interface keep
    // naming the same part. The imported part remains the one it is compared with.
    document->m_pModelDoc = *plain;
    document->m_pPartDoc = CComQIPtr<IPartDoc>(plain->p);
    EXPECT_EQ(runStage(), 1);
    const std::vector<std::array<double, 3>> painted = OwnFaceColours(*plain);
    // The loop below would pass on an empty list, so painted faces have to exist first. The values
    // 1.0 and 0.0 are exact in a double, which allows the comparison without a tolerance.
    ASSERT_FALSE(painted.empty());
    for (const auto& colour : painted) EXPECT_EQ(colour, (std::array<double, 3>{1.0, 0.0, 0.0}));
    EXPECT_EQ(g_pKVApp->GetBodyDiffStatus(), 0) << "the run stays open while the dialog is up";

    // OK on the restore dialog gives the part its colours back, journals the restore and
    // lets the run end.
    KVRestoreAfterBDiffDlg* dialog = document->m_pRestoreDialog;
    // Read again after the second run, which put up the dialog that belongs to the painted part.
    // Its window has to exist before a button on it can be pressed.
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    const std::size_t linesBefore = m_host.MacroLines().size();
    AfxPressButton(*dialog, IDOK);
    // Looks for the absence of red and not for an empty list, because a face may carry colour
    // values of its own after the restore without being marked as a difference.
    const auto noneRed = [&] {
        const std::vector<std::array<double, 3>> colours = OwnFaceColours(*plain);
        return std::none_of(colours.begin(), colours.end(),
                            [](const std::array<double, 3>& c) { return c == std::array<double, 3>{1.0, 0.0, 0.0}; });
    };
    EXPECT_TRUE(noneRed()) << "the difference colours are gone";
    EXPECT_EQ(g_pKVApp->GetBodyDiffStatus(), 1);
    // Only lines written after the button was pressed are searched, so the restore line cannot
    // come from an earlier step. It is searched for inside the line, since the journal may put
    // more around the name.
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<std::ptrdiff_t>(linesBefore),
                                          m_host.MacroLines().end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.find(L"RestoreAndExitBodyDiffDlg") != std::wstring::npos;
    }));

    // The journalled line replayed on a painted part does the same restore.
    EXPECT_EQ(runStage(), 1);
    // The new run has painted the part again. Without this check the replay could pass with
    // nothing to restore.
    ASSERT_FALSE(noneRed());
    // The playback status is set as during a real macro run and reset straight afterwards, since
    // it belongs to the application and would affect later journalling.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    EXPECT_EQ(KVPlaybackManager(L"RestoreAndExitBodyDiffDlg"), 1);
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
    EXPECT_TRUE(noneRed());
    EXPECT_EQ(g_pKVApp->GetBodyDiffStatus(), 1);
}

}  // namespace
