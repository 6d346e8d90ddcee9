// The recognition API: the gate, the flag decoders and their switches, the option functions,
// the refusals of the recognition functions, and the API document that replaces the current
// one without keeping the old one's host references.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVAPIHelper.h"
#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"

namespace {

using appcoretest::AppCoreEnvironment;

/// The document switches the API writes, put back after each test.
std::vector<int*> ApiSwitches() {
    // The fixture saves and restores by position, so the order must be the same on each call. The
    // last entry is a global rather than a document member; it is listed because the tests arm and
    // disarm it.
    return {&KVDocument::m_bRecognizeBasicFeatures,    &KVDocument::m_bRecognizeRevolves,
            &KVDocument::m_bRecognizeHoles,            &KVDocument::m_bRecognizeChamFil,
            &KVDocument::m_bRecoginzeRibFeatures,      &KVDocument::m_bRecognizeBaseFlange,
            &KVDocument::m_bRecognizeSketchedBends,    &KVDocument::m_bRecognizeAutoEdgeBends,
            &KVDocument::m_bRecognizeAutoHemBends,     &KVDocument::m_bRecognizeSheetMetal,
            &KVDocument::m_bRecognizeDrafts,           &KVDocument::m_bAddConstraintsToSketch,
            &KVDocument::m_bAllowFailedFeatureCreation, &KVDocument::m_bAllowWizardHoleRecognition,
            &KVDocument::m_bPerformBodyCheck,          &KVDocument::m_bPerformFeatureIntrusionCheck,
            &g_bNewApiDocument};
}

class RecognitionApi : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        // Read after the base class has set up but before Start, so changes that the start makes
        // to the switches are undone in TearDown.
        for (int* flag : ApiSwitches()) m_saved.push_back(*flag);
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override {
        // Runs before the restore, so that a switch written during the shutdown does not survive
        // it.
        AppCoreEnvironment::TearDown();
        const auto switches = ApiSwitches();
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_saved[i];
    }

    /// The plate as the active part and the current document made for it.
    KVDocument* CurrentDocumentForPlate() {
        g_bNewApiDocument = 0;
        OpenPlate();
        // The answer may be null; the tests assert on it before they rely on a current document.
        return g_pKVApp->createDoc();
    }

    // Copies the numbers behind the pointers. Comparing two results of ApiSwitches() directly
    // would compare addresses, which are equal whatever the switches hold.
    static std::vector<int> Values(const std::vector<int*>& flags) {
        std::vector<int> values;
        for (int* flag : flags) values.push_back(*flag);
        return values;
    }

private:
    std::vector<int> m_saved;
};

TEST_F(RecognitionApi, AClosedGateRefusesEveryFunctionAndChangesNoSwitch) {
    ASSERT_NE(CurrentDocumentForPlate(), nullptr);
    // Closed only after the document exists, so the refusals below come from the gate and not from
    // a missing document.
    g_pKVApp->SetAPICallValue(0);
    const std::vector<int> before = Values(ApiSwitches());
    // m_IsApiCall is not in ApiSwitches(), so it is kept and compared on its own.
    const int apiCall = KVDocument::m_IsApiCall;
    const wchar_t* kind = L"Boss";
    EXPECT_EQ(CreateFeatures(3), 0);
    // This function answers 0 on success as well, so the answer alone proves no refusal; the
    // comparison of the switches below does.
    EXPECT_EQ(SetPerformanceOptions(3), 0);
    EXPECT_EQ(SetAdvancedOptions(7), 0);
    EXPECT_EQ(RecognizeFeatureAutomatic(0x3C0), 0);
    EXPECT_EQ(RecognizeFeatureInteractive(&kind, 1), 0);
    EXPECT_EQ(Values(ApiSwitches()), before);
    EXPECT_EQ(KVDocument::m_IsApiCall, apiCall);
    EXPECT_NE(GetActiveKVDocument(), nullptr);
    // A refused call leaves the gate closed. CreateFeatures(0) without a document, tested further
    // down, ends with it at 1.
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 0);
}

struct RecognitionFlagCase {
    int flags;
    // The rows below fill these by position, so a new field must be added at the same place in
    // each row.
    int basic, revolves, holes, chamfil, ribs, baseFlange, sketchedBends, edgeFlanges, hems, sheetMetal;
};

TEST_F(RecognitionApi, RecognitionFlagsSetTheirSwitchesAndSheetMetalFollowsBitsSixToNine) {
    ASSERT_NE(CurrentDocumentForPlate(), nullptr);
    // Bit 0 gives both basic and revolves, bits 2, 3 and 4 leave holes and chamfil, and bit 5
    // gives ribs. For 0x00D, bits 0, 2 and 3 are set: basic, revolves and holes are on and chamfil
    // is off; 0x01F adds bit 4 and chamfil comes on. 0x200 is bit 9 alone, which turns on hems and
    // with it sheet metal.
    const RecognitionFlagCase cases[] = {
        {0x3C0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
        {0x01F, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {0x002, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // the rib-network bit belongs to the interactive call
        {0x200, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
        {0x420, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},  // bits above 9 are ignored
        {0x00D, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const RecognitionFlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // Set to the opposite of what is expected, so that the 1 found afterwards was written by
        // this call and not by the row before. Drafts start at 1 to show that no row clears them.
        KVDocument::m_bRecognizeAutomaticFeatures = 0;
        KVDocument::m_bRecognizeDrafts = 1;
        ASSERT_EQ(g_KVAPIHelper.SetRecognitionFlags(c.flags), 1);
        EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 1);
        EXPECT_EQ(KVDocument::m_bRecognizeBasicFeatures, c.basic);
        EXPECT_EQ(KVDocument::m_bRecognizeRevolves, c.revolves);
        EXPECT_EQ(KVDocument::m_bRecognizeHoles, c.holes);
        EXPECT_EQ(KVDocument::m_bRecognizeChamFil, c.chamfil);
        EXPECT_EQ(KVDocument::m_bRecoginzeRibFeatures, c.ribs);
        EXPECT_EQ(KVDocument::m_bRecognizeBaseFlange, c.baseFlange);
        EXPECT_EQ(KVDocument::m_bRecognizeSketchedBends, c.sketchedBends);
        EXPECT_EQ(KVDocument::m_bRecognizeAutoEdgeBends, c.edgeFlanges);
        EXPECT_EQ(KVDocument::m_bRecognizeAutoHemBends, c.hems);
        EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, c.sheetMetal);
        EXPECT_EQ(KVDocument::m_bRecognizeDrafts, 1);
    }
}

TEST_F(RecognitionApi, RecognitionFlagsWithoutACurrentDocumentChangeNothing) {
    // Bit 0 is not in 0x3C0, so a decoded call would clear this switch and set the sheet metal
    // one. Both checks below would then fail.
    KVDocument::m_bRecognizeBasicFeatures = 1;
    EXPECT_EQ(g_KVAPIHelper.SetRecognitionFlags(0x3C0), 0);
    EXPECT_EQ(KVDocument::m_bRecognizeBasicFeatures, 1);
    EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, 0);
}

TEST_F(RecognitionApi, CreationFlagsSetTheirTwoSwitches) {
    ASSERT_NE(CurrentDocumentForPlate(), nullptr);
    // 2 has bit 0 clear and bit 1 set: constraints go off and failed features are allowed.
    EXPECT_EQ(g_KVAPIHelper.SetCreationFlags(2, GetActiveKVDocument()), 1);
    EXPECT_EQ(KVDocument::m_bAddConstraintsToSketch, 0);
    EXPECT_EQ(KVDocument::m_bAllowFailedFeatureCreation, 1);
}

/// One call of an option function, its answer and the switches it leaves.
struct OptionCase {
    const char* call;
    int (*function)(short);
    short flags;
    int answer;
    // Pairs of a switch's address and the value expected in it after the call.
    std::vector<std::pair<int*, int>> switches;
};

TEST_F(RecognitionApi, OptionFunctionsSetTheirSwitchesAndGiveTheirAnswer) {
    ASSERT_NE(CurrentDocumentForPlate(), nullptr);
    int* const constraints = &KVDocument::m_bAddConstraintsToSketch;
    int* const failedAllowed = &KVDocument::m_bAllowFailedFeatureCreation;
    int* const wizardHoles = &KVDocument::m_bAllowWizardHoleRecognition;
    int* const bodyCheck = &KVDocument::m_bPerformBodyCheck;
    int* const intrusionCheck = &KVDocument::m_bPerformFeatureIntrusionCheck;
    int* const relaxedBodyCheck = &KVAPP::m_bRelaxBodyCheck;
    // 5 is binary 101: constraints and wizard holes on, failed features off; 2 is the reverse. The
    // performance flags work the other way round: a set bit turns a check off, so 3 leaves both
    // checks at 0 and 0 brings them back. The second row of each function reverses the first, so
    // each switch is seen both on and off.
    const OptionCase cases[] = {
        {"SetAdvancedOptions(5)", SetAdvancedOptions, 5, 1, {{constraints, 1}, {failedAllowed, 0}, {wizardHoles, 1}}},
        {"SetAdvancedOptions(2)", SetAdvancedOptions, 2, 1, {{constraints, 0}, {failedAllowed, 1}, {wizardHoles, 0}}},
        {"SetPerformanceOptions(3)", SetPerformanceOptions, 3, 0,
         {{bodyCheck, 0}, {intrusionCheck, 0}, {relaxedBodyCheck, 1}}},
        {"SetPerformanceOptions(0)", SetPerformanceOptions, 0, 0,
         {{bodyCheck, 1}, {intrusionCheck, 1}, {relaxedBodyCheck, 0}}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.function(c.flags), c.answer);
        for (const auto& [flag, value] : c.switches) EXPECT_EQ(*flag, value);
    }
}

TEST_F(RecognitionApi, OptionsWithoutAnyDocumentAreRefusedAndArmNothing) {
    OpenPlate();
    g_bNewApiDocument = 0;
    // Set to 1 because the flags 0 would clear it if the call were carried out.
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    EXPECT_EQ(SetAdvancedOptions(0), 0);
    EXPECT_EQ(KVDocument::m_bAllowWizardHoleRecognition, 1);
    EXPECT_EQ(g_bNewApiDocument, 0);
}

TEST_F(RecognitionApi, AFirstRecognitionWithoutADocumentFailsAndArmsANewDocument) {
    OpenPlate();
    g_bNewApiDocument = 0;
    // The call fails, yet it has effects that the next lines pin: a new document is armed and the
    // API mark is set. The refused option call in the test above arms nothing.
    EXPECT_EQ(RecognizeFeatureAutomatic(0x1), 0);
    EXPECT_EQ(g_bNewApiDocument, 1);
    EXPECT_EQ(KVDocument::m_IsApiCall, 1);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
    EXPECT_EQ(g_pKVApp->GetSelectionSet()->HasStoredPoints(), 0);
}

TEST_F(RecognitionApi, InteractiveRecognitionRefusesAnEmptySelectionAndAKindInAnotherCase) {
    ASSERT_NE(CurrentDocumentForPlate(), nullptr);
    const wchar_t* boss = L"Boss";
    EXPECT_EQ(RecognizeFeatureInteractive(&boss, 0), 0);
    // The refusal comes after the mode is switched: automatic is already off and interactive on,
    // although nothing was recognised.
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0);
    EXPECT_EQ(KVDocument::m_bRecognizeInteractiveFeatures, 1);

    CComPtr<IModelDoc> plate = m_host.FindDocument(L"Plate");
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The ray starts above the plate at z 0.05 and points down the z axis, so it picks a face.
    // With a face selected, the second refusal can only be due to the spelling of the kind.
    plate->SelectByRay(0.02, 0.02, 0.05, 0.0, 0.0, -1.0, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    ASSERT_NE(selected, VARIANT_FALSE);
    const wchar_t* lower = L"boss";
    EXPECT_EQ(RecognizeFeatureInteractive(&lower, 0), 0);
    // The refused call leaves no points and no feature type behind that a later call could pick
    // up.
    EXPECT_EQ(g_pKVApp->GetSelectionSet()->HasStoredPoints(), 0);
    EXPECT_EQ(g_pKVApp->GetSelectionSet()->GetFeatureType(), CInteractiveSelectionSet::kNoFeatureType);
}

TEST_F(RecognitionApi, CreationWithoutADocumentReopensTheGateAndAnswersZero) {
    OpenPlate();
    ASSERT_EQ(GetActiveKVDocument(), nullptr);
    EXPECT_EQ(CreateFeatures(0), 0);
    // The gate ends open even though the creation answered 0.
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 1);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
}

TEST_F(RecognitionApi, TheApiDocumentReplacesTheCurrentDocumentAndReleasesItsHostReferences) {
    OpenPlate(L"First");
    CComPtr<IModelDoc> first = m_host.FindDocument(L"First");
    // Counted while the test's own pointer already holds the part, so that reference is part of
    // the baseline and only those of the document show as a rise.
    const ULONG firstReferences = References(first);
    ASSERT_NE(g_pKVApp->createDoc(), nullptr);
    ASSERT_GT(References(first), firstReferences);

    OpenPlate(L"Second");
    // Armed after the second part is opened, so that the document built next is for Second and not
    // for First.
    g_bNewApiDocument = 1;
    GetOrCreateApiDocument();
    KVDocument* current = GetActiveKVDocument();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetModelDoc(), m_host.FindDocument(L"Second").p);
    // Back at the baseline exactly: one reference kept by the replaced document would make the
    // count higher.
    EXPECT_EQ(References(first), firstReferences);
}

TEST_F(RecognitionApi, OptionsThatBuildTheApiDocumentShowNoMessageAndARefusedPartCreatesNothing) {
    // A body operation in the history: the body preparation refuses the part.
    const std::wstring title = OpenPlate();
    // The assertion matters: without the marker the part would not be refused, and the answers
    // below would have another meaning.
    ASSERT_TRUE(m_host.AddMarkerFeature(title, L"", L"Split", L"Split1"));
    g_pKVApp->initLoadActiveDoc();  // the part is the host's active one: the modeler layer gets the host's modeller
    // Emptied here so that the checks below see only messages shown by the API calls.
    winplatform::ClearMessageBoxRecords();
    KVDocument::m_IsApiCall = 0;
    g_bNewApiDocument = 1;
    // 0 is a refusal here, since this function answers 1 when it works. For SetPerformanceOptions
    // below, 0 is also the normal answer.
    EXPECT_EQ(SetAdvancedOptions(0), 0);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(SetPerformanceOptions(0), 0);
    // Still armed: a refused part does not use up the request for a new document.
    EXPECT_EQ(g_bNewApiDocument, 1);
    EXPECT_EQ(RecognizeFeatureAutomatic(0x1), 0);
    EXPECT_EQ(CreateFeatures(0), 0);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 1);
}

} // namespace
