// The application's host services: attribute definitions and named attributes on host
// entities, the performance log with the exact text of its records, the cosmetic-thread check
// of a feature and the web address request.
#include "core/tests/AppCoreTestSupport.h"
#include "core/tests/HostEntityTestSupport.h"

#include "core/KVPerformanceRecords.h"
#include "platform/windows/HtmlHelp.h"

#include <string>
#include <vector>

namespace {

using appcoretest::AppCoreEnvironment;
using hostentitytest::FaceAt;

// The points differ only in z, so they pick two different faces of the plate that the attribute
// tests open.
const FRPosition kOnTop(0.02, 0.02, 0.01);
const FRPosition kOnBottom(0.02, 0.02, 0.0);

/// The document switches that the records read, put back after each test.
std::vector<int*> RecordSwitches() {
    // SetAll, the saving and the restoring all walk this list, so a switch that a record reads
    // must be here for the "every option" tests to control it. The order must stay the same
    // between calls because values are restored by position.
    return {&KVDocument::m_bCreateFreshPartDocument,   &KVDocument::m_bAddConstraintsToSketch,
            &KVDocument::m_bAllowFailedFeatureCreation, &KVDocument::m_bPerformBodyDiff,
            &KVDocument::m_bAllowWizardHoleRecognition, &KVDocument::m_bPerformBodyCheck,
            &KVDocument::m_bPerformFeatureIntrusionCheck, &KVDocument::m_bRecognizeSheetMetal,
            &KVDocument::m_bRecognizeBasicFeatures,    &KVDocument::m_bAddRemoveVolumes,
            &KVDocument::m_bRecognizeRevolves,         &KVDocument::m_bRecognizeHoles,
            &KVDocument::m_bRecognizeChamFil,          &KVDocument::m_bRecoginzeRibFeatures,
            &KVDocument::m_bRecognizeBaseFlange,       &KVDocument::m_bRecognizeSketchedBends,
            &KVDocument::m_bRecognizeAutomaticFeatures, &KVAPP::m_bExtractFeaturesOnOpenPart};
}

// Each test starts with a running application and builds records from switches it sets itself. The
// Make functions are compared as plain text, and a few records also pass through Logged to show
// that the log hands them on unchanged.
class PerformanceLog : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        // Saved before Start, so TearDown brings back the values from before the application ran.
        for (int* flag : RecordSwitches()) m_saved.push_back(*flag);
        ASSERT_EQ(Start(), 1);
    }

    void TearDown() override {
        const auto switches = RecordSwitches();
        // The switches are put back before the base class takes the environment down.
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_saved[i];
        AppCoreEnvironment::TearDown();
    }

    static void SetAll(int value) {
        // This includes the sheet metal switch, so SetAll(1) selects sheet metal recognition; a
        // test that wants the standard kind has to clear that switch afterwards.
        for (int* flag : RecordSwitches()) *flag = value;
    }

    /// Hands the record to the log and answers what the host received.
    std::vector<std::wstring> Logged(CString record) {
        // The result is the host's whole list, not just the latest record. Each test calls this at
        // most once, so comparing the full list also shows that nothing else was logged.
        g_pKVApp->LogPerformance(record);
        return m_host.UsageLogRecords();
    }

private:
    std::vector<int> m_saved;
};

using Records = std::vector<std::wstring>;

TEST_F(PerformanceLog, TheRecordReachesTheHostsUsageLogAsItIs) {
    EXPECT_EQ(Logged(L"<KORVATH>CMD:Test OPTION:x</KORVATH>"), (Records{L"<KORVATH>CMD:Test OPTION:x</KORVATH>"}));
    // Exactly one call also shows that starting the application logs nothing by itself.
    EXPECT_EQ(m_host.CallCount("IUsageLog::AddRecord"), 1u);
}

TEST_F(PerformanceLog, WithoutTheUsageLogTheRecordIsDropped) {
    // The fixture has already started the application with the log available, so it is shut down
    // and started again for the refusal to take effect. LogPerformance must then cope with a null
    // usage log.
    UnInitializeApp();
    m_host.SetUsageLogGranted(false);
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(g_pKVApp->GetUsageLog(), nullptr);
    EXPECT_TRUE(Logged(L"<KORVATH>CMD:Test OPTION:x</KORVATH>").empty());
}

TEST_F(PerformanceLog, SetOptionsWithEveryOptionOff) {
    // The two checks are reported the other way round from the rest: they add a "No..." entry when
    // their switch is 0, while the second group lists what is switched on. An empty group reads
    // None, and the double space after the file option is part of the expected text.
    SetAll(0);
    EXPECT_EQ(Logged(MakeSetOptionsRecord()),
              (Records{L"<KORVATH>CMD:SetOptions OPTION:OverwriteFile  OPTION:None OPTION:NoBodyCheck,"
                       L"NoFeatureIntrusionCheck OPTION:None</KORVATH>"}));
}

TEST_F(PerformanceLog, SetOptionsWithEveryOptionOn) {
    SetAll(1);
    EXPECT_EQ(MakeSetOptionsRecord(),
              CString(L"<KORVATH>CMD:SetOptions OPTION:NewFile  OPTION:AddSketchConstraints,"
                      L"AllowFailedFeatureCreation,PerformBodyDiffCheck,AllowWizardHoleRecognition OPTION:None "
                      L"OPTION:PromptFeatureRecognitionOnOpenPart</KORVATH>"));
    // With the first two entries of the group gone, PerformBodyDiffCheck leads the list without a
    // stray comma. The intrusion check is still on, so NoBodyCheck stands alone in its group.
    KVDocument::m_bAllowFailedFeatureCreation = 0;
    KVDocument::m_bAddConstraintsToSketch = 0;
    KVDocument::m_bPerformBodyCheck = 0;
    EXPECT_EQ(MakeSetOptionsRecord(),
              CString(L"<KORVATH>CMD:SetOptions OPTION:NewFile  OPTION:PerformBodyDiffCheck,"
                      L"AllowWizardHoleRecognition OPTION:NoBodyCheck OPTION:PromptFeatureRecognitionOnOpenPart"
                      L"</KORVATH>"));
}

TEST_F(PerformanceLog, AutomaticRecognitionWithHolesAndRibsOnly) {
    SetAll(0);
    // Holes and Ribs are not neighbours in the full list, so this shows that skipped kinds leave
    // no extra separators.
    KVDocument::m_bRecognizeHoles = 1;
    KVDocument::m_bRecoginzeRibFeatures = 1;
    EXPECT_EQ(Logged(MakeAutomaticRecognitionRecord()),
              (Records{L"<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:Standard OPTION:Holes,Ribs</KORVATH>"}));
}

TEST_F(PerformanceLog, AutomaticRecognitionListsTheKindsTheirSwitchesAllow) {
    struct Case {
        bool sheetMetal;
        const wchar_t* record;
    };
    // Both cases have all the kind switches on, so only the sheet metal switch makes the
    // difference: it drops Fillets_Chamfers and adds BaseFlange and Sketched-Bends. The switches
    // of the kinds left out are on but have no effect in that mode.
    const Case cases[] = {
        {false, L"<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:Standard OPTION:Extrudes,Volume,Revolves,"
                L"Holes,Fillets_Chamfers,Ribs</KORVATH>"},
        {true, L"<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:SheetMetal OPTION:Extrudes,Volume,Revolves,"
               L"Holes,Ribs,BaseFlange,Sketched-Bends</KORVATH>"}};
    for (const Case& c : cases) {
        // SetAll comes first because it also writes the sheet metal switch, which the next line
        // then sets for the case.
        SetAll(1);
        KVDocument::m_bRecognizeSheetMetal = c.sheetMetal ? 1 : 0;
        EXPECT_EQ(MakeAutomaticRecognitionRecord(), CString(c.record));
    }
    // Volumes only with basic features; nothing at all gives None.
    SetAll(0);
    KVDocument::m_bAddRemoveVolumes = 1;
    EXPECT_EQ(MakeAutomaticRecognitionRecord(),
              CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:Standard OPTION:None</KORVATH>"));
}

TEST_F(PerformanceLog, InteractiveRecognitionNamesTheChosenType) {
    SetAll(0);
    // The type is named although the fillet and chamfer switch is 0: the interactive record
    // follows its argument, and of the switches only the sheet metal one is seen to change the
    // text here.
    EXPECT_EQ(MakeInteractiveRecognitionRecord(2),
              CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Interactive OPTION:Standard OPTION:Fillet-Round</KORVATH>"));
    KVDocument::m_bRecognizeSheetMetal = 1;
    EXPECT_EQ(MakeInteractiveRecognitionRecord(15),
              CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Interactive OPTION:SheetMetal OPTION:EdgeFlange</KORVATH>"));
    // A type without a log name leaves the last option empty.
    EXPECT_EQ(MakeInteractiveRecognitionRecord(5),
              CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Interactive OPTION:SheetMetal OPTION:</KORVATH>"));
}

TEST_F(PerformanceLog, PatternRecords) {
    struct Case {
        KVPatternKind kind;
        const wchar_t* name;
    };
    const Case cases[] = {{KVPatternKind::Linear, L"Linear Pattern"},
                          {KVPatternKind::Rectangular, L"Rectangular Pattern"},
                          {KVPatternKind::Circular, L"Circular Pattern"},
                          {KVPatternKind::Sketch, L"Sketch Pattern"},
                          {KVPatternKind::Mirror, L"Mirror Pattern"}};
    // Both records use the same pattern names and differ only in Interactive or Automatic; neither
    // carries the Standard or SheetMetal option of the other recognition records. The leading
    // CString is needed because two wide character pointers cannot be joined with +.
    for (const Case& c : cases) {
        EXPECT_EQ(MakeInteractivePatternRecord(c.kind),
                  CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Interactive OPTION:") + c.name + L"</KORVATH>");
        EXPECT_EQ(MakeAutomaticPatternRecord(c.kind),
                  CString(L"<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:") + c.name + L"</KORVATH>");
    }
}

TEST_F(PerformanceLog, MappingRecordsCountAndSummariseTheCreatedFeatures) {
    // The first argument is the number printed. The space before the closing tag belongs to the
    // exact text.
    EXPECT_EQ(Logged(MakeMapFeaturesRecord(3, 2)),
              (Records{L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=3,FullRecognition </KORVATH>"}));
    EXPECT_EQ(MakeMapFeaturesRecord(0, 0),
              CString(L"<KORVATH>CMD:MapFeatures OPTION:NumberOfFeatures=0,PartialRecognition </KORVATH>"));

    // Interactive features first, then the recognised ones; type 12 (the imported body) has no name.
    const CString summary = MakeFeatureSummary({2, 1, 12, 1, 3, 4});
    // Type 1 occurs twice in the input and gives BossExtrude=2. It is listed first although the
    // input begins with type 2, so entries do not follow the order of first appearance, and type
    // 12 leaves no entry or gap.
    EXPECT_EQ(summary, CString(L"BossExtrude=2,CutExtrude=1,Fillet-Round=1,Chamfer=1"));
    EXPECT_EQ(MakeListRecognizedFeaturesRecord(summary),
              CString(L"<KORVATH>CMD:ListRecognizedFeatures OPTION:BossExtrude=2,CutExtrude=1,Fillet-Round=1,"
                      L"Chamfer=1</KORVATH>"));
    EXPECT_EQ(MakeFeatureSummary({}), CString(L"None"));
    // A list holding only types without a name gives None, the same as an empty list, rather than
    // an empty text.
    EXPECT_EQ(MakeFeatureSummary({12, 16}), CString(L"None"));
}

TEST_F(PerformanceLog, TheMappingCountFollowsTheRecognitionMode) {
    struct Case {
        int automatic;
        int localEdit;
        int interactiveCount;
        int recognisedCount;
        int expected;
    };
    // All six rows fit one rule: take the interactive count, add one if anything was recognised,
    // and subtract one in automatic mode without local edit. Row one is 4 + 0 - 1 = 3, row three 4
    // + 1 - 1 = 4, and row four 4 + 1 = 5. Two recognised features still add only one.
    const Case cases[] = {{1, 0, 4, 0, 3}, {1, 1, 4, 0, 4}, {1, 0, 4, 2, 4},
                          {0, 0, 4, 2, 5}, {0, 0, 4, 0, 4}, {0, 1, 4, 2, 5}};
    auto* operations = CKVFeatureControls::GetInstance()->GetOperationControls();
    for (const Case& c : cases) {
        KVDocument::m_bRecognizeAutomaticFeatures = c.automatic;
        operations->SetLocalEditRecognition(c.localEdit);
        // The message prints the mode, the local edit flag and the recognised count, which
        // together identify the failing row.
        EXPECT_EQ(GetMapFeaturesCount(c.interactiveCount, c.recognisedCount), c.expected)
            << c.automatic << c.localEdit << c.recognisedCount;
    }
    // This flag belongs to the operation controls and is not among the switches the fixture
    // restores, so the test resets it itself.
    operations->SetLocalEditRecognition(0);
}

// ---- attributes --------------------------------------------------------------------------------

class EntityAttributes : public PerformanceLog {
protected:
    void SetUp() override {
        // The application must be running before the plate is opened, and the document object must
        // exist before Entity is called, because Entity looks for faces in that document's model.
        PerformanceLog::SetUp();
        m_title = OpenPlate();
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
    }

    CComQIPtr<IEntity> Entity(const FRPosition& point) {
        // The face pointer is released on return, while the entity pointer holds a reference of
        // its own. If no face is found the result is empty, which the callers can test.
        CComPtr<IFace2> face = FaceAt(m_document->GetModelDoc(), point);
        return CComQIPtr<IEntity>(face.p);
    }

    /// The number at the end of a definition name.
    static int Counter(const std::wstring& name) {
        // For "ZRVKVChamFilAttrib7" this gives 7. A wrong prefix is reported but does not stop the
        // function, and std::stoi throws if no digits follow.
        const std::wstring prefix = L"ZRVKVChamFilAttrib";
        EXPECT_EQ(name.substr(0, prefix.size()), prefix);
        return std::stoi(name.substr(prefix.size()));
    }

    std::wstring m_title;
    // The fixture does not delete this pointer; the application hands it out through createDoc.
    KVDocument* m_document = nullptr;
};

TEST_F(EntityAttributes, DefinitionNamesCountUpAcrossTheProcess) {
    const auto before = m_host.RegisteredAttributeNames();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(g_pKVApp->InitZRVAttribDefs(), 1);
    g_pKVApp->createDoc();  // a document object registers one more
    const auto after = m_host.RegisteredAttributeNames();
    // One new name comes from InitZRVAttribDefs and one from createDoc.
    ASSERT_EQ(after.size(), before.size() + 2);
    std::vector<int> counters;
    for (const auto& name : after) counters.push_back(Counter(name));
    // Sorted as numbers, since as text "10" would come before "9". Neighbours must then differ by
    // exactly one, which rules out both duplicates and gaps.
    std::sort(counters.begin(), counters.end());
    for (std::size_t i = 1; i < counters.size(); ++i) EXPECT_EQ(counters[i], counters[i - 1] + 1);
    // The numbering runs on through the whole process, so the first value depends on which tests
    // ran earlier and only its lower bound can be checked.
    EXPECT_EQ(counters.front() >= 1, true);
    // The definition held by the application must be the one with the highest number, so the
    // registration done by createDoc has replaced the earlier one. GetName hands over a BSTR that
    // the caller has to free.
    BSTR held = nullptr;
    g_pKVApp->GetZRVAttribDef()->GetName(&held);
    EXPECT_EQ(korvath::com::BstrToWString(held), L"ZRVKVChamFilAttrib" + std::to_wstring(counters.back()));
    SysFreeString(held);
}

TEST_F(EntityAttributes, AnEntityWithoutAnAttributeHasAnEmptyNameAndGetsNone) {
    CComQIPtr<IEntity> top = Entity(kOnTop);
    ASSERT_TRUE(top);
    EXPECT_TRUE(g_pKVApp->GetZRVAttributeName(top).IsEmpty());
    // Asking for a name must not create an attribute as a side effect.
    EXPECT_TRUE(m_host.Attributes().empty());
    EXPECT_TRUE(g_pKVApp->GetZRVAttributeName(nullptr).IsEmpty());
}

TEST_F(EntityAttributes, AttachingNamesTheEntityOnceWithTheDocumentsNextNumber) {
    CComQIPtr<IEntity> top = Entity(kOnTop);
    CComQIPtr<IEntity> bottom = Entity(kOnBottom);
    // The text for 25030 takes the document's number: top gets 0, the repeated call uses none,
    // bottom gets 1, and the next number at the end is 2.
    EXPECT_EQ(g_pKVApp->AttachZRVAttribute(top, 25030), CString(L"KVChamFilEdge0"));
    // Already named: the same name, and no number is used.
    EXPECT_EQ(g_pKVApp->AttachZRVAttribute(top, 25030), CString(L"KVChamFilEdge0"));
    EXPECT_EQ(g_pKVApp->AttachZRVAttribute(bottom, 25030), CString(L"KVChamFilEdge1"));
    EXPECT_EQ(g_pKVApp->GetZRVAttributeName(top), CString(L"KVChamFilEdge0"));
    const auto attributes = m_host.Attributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].name, L"KVChamFilEdge0");
    EXPECT_EQ(attributes[0].document, m_title);
    EXPECT_EQ(m_document->GetNextAttributeID(), 2);
}

TEST_F(EntityAttributes, AnAttributeOfAnOlderDefinitionIsNotFoundThroughANewerOne) {
    CComQIPtr<IEntity> top = Entity(kOnTop);
    g_pKVApp->AttachZRVAttribute(top, 25030);
    // The lookup goes through the definition now held, so the name attached under the previous one
    // is no longer seen. The document's numbering carries on regardless, which is why the second
    // attachment gets 1 and not 0.
    g_pKVApp->InitZRVAttribDefs();
    EXPECT_TRUE(g_pKVApp->GetZRVAttributeName(top).IsEmpty());
    EXPECT_EQ(g_pKVApp->AttachZRVAttribute(top, 25030), CString(L"KVChamFilEdge1"));
}

TEST_F(EntityAttributes, ARefusedDefinitionLeavesTheHolderEmptyAndAttachesNothing) {
    // The fixture has already registered a definition successfully, so the refusal is set up for a
    // second one. The old definition must not stay in the holder after the failure, and both
    // attaching and reading must accept an empty holder.
    m_host.FailCall("IZanthec::DefineAttribute", E_FAIL);
    g_pKVApp->InitZRVAttribDefs();
    EXPECT_EQ(g_pKVApp->GetZRVAttribDef(), nullptr);
    CComQIPtr<IEntity> top = Entity(kOnTop);
    EXPECT_TRUE(g_pKVApp->AttachZRVAttribute(top, 25030).IsEmpty());
    EXPECT_TRUE(g_pKVApp->GetZRVAttributeName(top).IsEmpty());
    EXPECT_TRUE(m_host.Attributes().empty());
}

TEST_F(EntityAttributes, AttachingGivesUpWhenTheHostNeverCreatesTheAttribute) {
    m_host.FailCall("IAttributeDef::CreateInstance", E_FAIL);
    CComQIPtr<IEntity> top = Entity(kOnTop);
    EXPECT_TRUE(g_pKVApp->AttachZRVAttribute(top, 25030).IsEmpty());
    EXPECT_TRUE(m_host.Attributes().empty());
    // The host had a bounded number of chances, each with a number of its own.
    const std::size_t attempts = m_host.CallCount("IAttributeDef::CreateInstance");
    EXPECT_GE(attempts, 1u);
    EXPECT_LE(attempts, 16u);
    EXPECT_EQ(m_document->GetNextAttributeID(), static_cast<int>(attempts));
}

TEST_F(EntityAttributes, AFormatThatDoesNotTakeOneNumberAttachesNothing) {
    // A name without the number would be the same for each entity, so such a format has to end in
    // an empty result with nothing created.
    CComQIPtr<IEntity> top = Entity(kOnTop);
    // 26000 is the caption "Korvath": no conversion for the number.
    EXPECT_TRUE(g_pKVApp->AttachZRVAttribute(top, 26000).IsEmpty());
    // No such string at all.
    EXPECT_TRUE(g_pKVApp->AttachZRVAttribute(top, 9).IsEmpty());
    EXPECT_TRUE(m_host.Attributes().empty());
}

TEST_F(EntityAttributes, WithoutACurrentDocumentNothingIsAttached) {
    // The entity is fetched first because Entity reads the model through m_document, which the
    // test no longer uses once removeDoc has run.
    CComQIPtr<IEntity> top = Entity(kOnTop);
    g_pKVApp->removeDoc();
    EXPECT_TRUE(g_pKVApp->AttachZRVAttribute(top, 25030).IsEmpty());
    EXPECT_TRUE(m_host.Attributes().empty());
}

// ---- host queries -----------------------------------------------------------------------------

TEST_F(EntityAttributes, ACosmeticThreadAmongTheSubFeaturesIsFound) {
    // The last feature in the plate's history serves as the parent for the markers added below.
    const std::wstring imported = m_host.FeatureHistory(m_title).back().name;
    CComPtr<IFeature> feature;
    m_document->GetModelDoc()->GetFeatureByName(CComBSTR(imported.c_str()), &feature);
    ASSERT_TRUE(feature);
    // A borrowed pointer; the smart pointer above keeps the feature alive for the whole test.
    IFeature* plain = feature;
    EXPECT_EQ(g_pKVApp->CheckIfSubFeaturePresent(plain), 0);
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, imported, L"Sketch", L"Mark1"));
    // Having a sub-feature is not enough, since a sketch leaves the answer at 0. Only the
    // CosmeticThread type turns it to 1, and the sketch added earlier does not hide it.
    EXPECT_EQ(g_pKVApp->CheckIfSubFeaturePresent(plain), 0);
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, imported, L"CosmeticThread", L"Thread1"));
    EXPECT_EQ(g_pKVApp->CheckIfSubFeaturePresent(plain), 1);
    // A null feature is accepted and counts as having no thread.
    IFeature* none = nullptr;
    EXPECT_EQ(g_pKVApp->CheckIfSubFeaturePresent(none), 0);
}

TEST_F(PerformanceLog, TheWebSiteIsOpenedInTheBrowser) {
    // The requests are kept outside the fixture, so earlier ones are cleared for the count of
    // exactly one to hold.
    winplatform::ClearHelpRequests();
    EXPECT_EQ(g_pKVApp->GotoWebSite(), 1);
    const auto requests = winplatform::NavigationRequests();
    ASSERT_EQ(requests.size(), 1u);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. It pins the scheme and leaves the rest of the address open.
    EXPECT_EQ(requests[0].target.rfind(L"https://", 0), 0u);
}

}  // namespace
