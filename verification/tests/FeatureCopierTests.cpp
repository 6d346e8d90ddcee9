// The main library's binding of the copy add-in after start-up: the add-in loaded from the
// loader's folder, a feature copied with the mode body initialisation passes (the feature and
// its followers) or alone, the selection copied either way, the clipboard cleared, and the
// options handed on.
#include "core/tests/AppCoreTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IRefPlane.h"
#include "verification/KVFeatureCopier.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace {

using appcoretest::AppCoreEnvironment;

// Starts the application for each test and gives it a part named Source with three planes at
// different heights. The tests copy from Source through copier, paste into new parts and tell the
// planes apart by height alone.
class FeatureCopierTest : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        // The pointer comes from g_pKVApp, which is used only once Start has returned 1. The
        // fixture merely borrows it and never releases it.
        copier = g_pKVApp->GetFeatureCopier();
        ASSERT_NE(copier, nullptr);
        ASSERT_EQ(copier->IsNULL(), 0);
        source = m_host.NewDocument(hostapi::kDocumentPart, L"Source");
        // The three points of a plane share one z, so each plane is parallel to XY and its height
        // identifies it. The tests rely on the order: Plane1 is at 0.01, Plane2 at 0.02 and Plane3
        // at 0.03.
        for (const double z : {0.01, 0.02, 0.03}) {
            const double a[] = {0, 0, z}, b[] = {1, 0, z}, c[] = {0, 1, z};
            CComPtr<IFeature> plane;
            ASSERT_EQ(source->CreatePlaneThroughPoints(a, b, c, 0, &plane), S_OK);
        }
    }
    void TearDown() override {
        // The document reference is dropped first, while the environment set up by the base class
        // still stands.
        source.Release();
        AppCoreEnvironment::TearDown();
    }

    // Looks in Source only, whichever document is active. The return code of the lookup is
    // dropped, so a caller that depends on the name has to test the pointer.
    CComPtr<IFeature> Feature(const wchar_t* name) {
        CComPtr<IFeature> feature;
        source->GetFeatureByName(CComBSTR(name), &feature);
        return feature;
    }

    /// The heights of the planes a paste into a new part makes, in history order.
    std::vector<double> PastedPlaneHeights(const std::wstring& title) {
        // PasteFeatures takes no target; it works on the active document, which is the part just
        // made. The title also serves to find the part again, so each call in a test needs a fresh
        // one.
        m_host.NewDocument(hostapi::kDocumentPart, title);
        EXPECT_EQ(copier->PasteFeatures(), 1);
        std::vector<double> heights;
        CComPtr<IModelDoc> part = m_host.FindDocument(title);
        for (const auto& record : m_host.FeatureHistory(title)) {
            // Keeps names such as "Plane1". In "Front Plane" the text is found at 6 instead of 0,
            // and "Plane 1" contains a space, so both would be passed over.
            if (record.typeName != L"RefPlane" || record.name.find(L"Plane") != 0 || record.name.find(L' ') != std::wstring::npos)
                continue;
            CComPtr<IFeature> plane;
            part->GetFeatureByName(CComBSTR(record.name.c_str()), &plane);
            CComPtr<IDispatch> object;
            plane->GetFeatureObject(&object);
            CComQIPtr<IRefPlane> refPlane(object);
            // Starts at zero so that an object that is no reference plane yields the height 0,
            // which matches none of the expected heights and fails the comparison.
            double values[9] = {};
            if (refPlane) refPlane->GetParameters(values);
            heights.push_back(values[2]);
        }
        // The paste left the new part active; the next copy in a test expects Source to be active
        // again.
        m_host.ActivateDocument(L"Source");
        return heights;
    }

    KVFeatureCopier* copier = nullptr;
    CComPtr<IModelDoc> source;
};

TEST_F(FeatureCopierTest, TheModeOfBodyInitialisationTakesTheFeatureAndItsFollowers) {
    struct Case {
        int mode;
        int result;
        std::vector<double> pasted;
    };
    const Case cases[] = {
        // The features other than the one given: those that follow it when it comes first.
        {3, 1, {0.02, 0.03}},
        {2, 1, {0.02}},  // the feature alone
        {1, 0, {}},      // no other mode asks the add-in anything
        {4, 0, {}},
    };
    // Numbers the target parts, Target1 to Target4, so that no case finds the part of an earlier
    // one.
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Mode 3 is given Plane1 because the other two planes follow it; its own height, 0.01, is
        // not among those pasted. The refused modes come after a successful copy, so their empty
        // lists also show that nothing of that copy is left to paste.
        EXPECT_EQ(copier->CopyFeature(Feature(c.mode == 3 ? L"Plane1" : L"Plane2"), c.mode), c.result);
        EXPECT_EQ(PastedPlaneHeights(L"Target" + std::to_wstring(++run)), c.pasted);
    }
}

// The argument 0 copies what is selected and 1 copies what is not; 2 is refused with 0. With
// Plane3 selected, the first gives 0.03 and the second 0.01 and 0.02.
TEST_F(FeatureCopierTest, TheSelectionIsCopiedEitherWayAndTheClipboardCleared) {
    source->ClearSelection(hostapi::kClearWholeSelection);
    CComQIPtr<IEntity> entity(Feature(L"Plane3"));
    ASSERT_TRUE(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    entity->Select(VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(copier->CopySelectedFeatures(0), 1);
    EXPECT_EQ(PastedPlaneHeights(L"Selected"), (std::vector<double>{0.03}));

    // The selection is made anew, so the second copy does not depend on what the first copy and
    // its paste left selected.
    source->ClearSelection(hostapi::kClearWholeSelection);
    entity->Select(VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(copier->CopySelectedFeatures(1), 1);
    EXPECT_EQ(PastedPlaneHeights(L"Unselected"), (std::vector<double>{0.01, 0.02}));

    EXPECT_EQ(copier->CopySelectedFeatures(2), 0);
    // Puts something on the clipboard first; without it the empty paste below would say nothing
    // about Clear. The paste itself still returns 1 when there is nothing to paste.
    EXPECT_EQ(copier->CopyFeature(Feature(L"Plane1"), 2), 1);
    EXPECT_EQ(copier->Clear(), 1);
    EXPECT_TRUE(PastedPlaneHeights(L"Cleared").empty());
}

// Mode 2 works for a plane, so the 0 expected here comes from the kind of feature and not from the
// mode.
TEST_F(FeatureCopierTest, AFeatureTheAddInHasNoRecordForIsNotCopied) {
    ASSERT_TRUE(m_host.AddMarkerFeature(L"Source", L"", L"Boss", L"Boss-Extrude1"));
    EXPECT_EQ(copier->CopyFeature(Feature(L"Boss-Extrude1"), 2), 0);
}

TEST_F(FeatureCopierTest, TheOptionsAreHandedToTheAddIn) {
    EXPECT_EQ(copier->SetUnsupportedFeaturesOption(1), 1);
    EXPECT_EQ(copier->GetUnsupportedFeaturesOption(), 1);
    EXPECT_EQ(copier->SetAllowFailedFeatureCreation(1), 1);
    // Comes last because the copier no longer reaches the add-in afterwards: the setters report 0,
    // and the getter gives 0 although 1 was the last value accepted.
    ASSERT_EQ(copier->Unload(), 1);
    EXPECT_EQ(copier->SetUnsupportedFeaturesOption(0), 0);
    EXPECT_EQ(copier->GetUnsupportedFeaturesOption(), 0);
    EXPECT_EQ(copier->SetAllowFailedFeatureCreation(1), 0);
}

}  // namespace

namespace {

/// Where the first and the last call of the name stand in the log; -1 when it is not there.
std::pair<long, long> FirstAndLast(const std::vector<std::string>& log, const std::string& call) {
    // Positions are signed so that -1 can stand for a missing call. For a log of A, B, A the call
    // A gives 0 and 2; a call made once gives the same position twice.
    long first = -1, last = -1;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == call) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    return {first, last};
}

// Uses the order of the host's call log to show that the preferences are switched around the
// add-in's work, then reads both values to show that they end as they began. The four cases cover
// each combination of on and off.
TEST_F(FeatureCopierTest, ACopyAndAPasteRunWithTheTwoPreferencesOffAndPutThemBackAsTheyWere) {
    struct Case {
        const char* name;
        SHORT document;     ///< the part's preference 229 before
        SHORT application;  ///< the application's preference 11 before
    };
    const Case cases[] = {{"both on", 1, 1}, {"both off", 0, 0}, {"the document's on", 1, 0}, {"the application's on", 0, 1}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT_BOOL set = VARIANT_FALSE;
        ASSERT_EQ(source->SetToggle(229, c.document, &set), S_OK);
        m_host.SetToggle(11, c.application);
        // Cleared after the test's own SetToggle calls, which would otherwise be counted with
        // those of the copier.
        m_host.ClearCallLog();
        EXPECT_EQ(copier->CopyFeature(Feature(L"Plane1"), 3), 1);
        std::vector<std::string> log = m_host.CallLog();
        // What is on is switched off before the add-in reads the features and back after it.
        const auto document = FirstAndLast(log, "IModelDoc::SetToggle");
        const auto application = FirstAndLast(log, "IZanthec::SetToggle");
        const auto read = FirstAndLast(log, "IFeature::GetTypeName");
        // Without a read in the log, the order checks below would compare against -1 and mean
        // nothing.
        ASSERT_GE(read.first, 0);
        // Two calls are one to switch off and one to switch back; a document preference that is
        // already off is not touched.
        EXPECT_EQ(std::count(log.begin(), log.end(), "IModelDoc::SetToggle"), c.document != 0 ? 2 : 0);
        // The application's preference is set back to its old value in every case.
        EXPECT_EQ(std::count(log.begin(), log.end(), "IZanthec::SetToggle"), c.application != 0 ? 2 : 1);
        // Holds in the cases with a single call too: that one call is the restoring one, so it has
        // to come after the last read.
        EXPECT_GT(application.second, read.second);
        if (c.document != 0) {
            // A missing call has position -1 and would pass this comparison, so it counts only
            // together with the number of calls checked above.
            EXPECT_LT(document.first, read.first);
            EXPECT_GT(document.second, read.second);
        }
        if (c.application != 0) {
            EXPECT_LT(application.first, read.first);
        }
        // Starts at a value no case uses, so a getter that writes nothing cannot pass for a
        // preference that is off.
        SHORT value = -1;
        source->GetToggle(229, &value);
        EXPECT_EQ(value, c.document);
        EXPECT_EQ(m_host.Toggle(11), c.application);

        const std::wstring title = L"Toggled" + std::to_wstring(++run);
        CComPtr<IModelDoc> target = m_host.NewDocument(hostapi::kDocumentPart, title);
        // Preference 229 belongs to the document, so the new part needs the case's value as well;
        // what was set on Source does not carry over to it.
        ASSERT_EQ(target->SetToggle(229, c.document, &set), S_OK);
        m_host.ClearCallLog();
        EXPECT_EQ(copier->PasteFeatures(), 1);
        log = m_host.CallLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "IModelDoc::SetToggle"), c.document != 0 ? 2 : 0);
        value = -1;
        target->GetToggle(229, &value);
        EXPECT_EQ(value, c.document);
        EXPECT_EQ(m_host.Toggle(11), c.application);
        m_host.ActivateDocument(L"Source");
    }
}

// Both preferences start on, so one that was switched off and left that way would show.
TEST_F(FeatureCopierTest, APreferenceThatCannotBeReadStopsACopyOrAPasteBeforeTheAddInIsAsked) {
    VARIANT_BOOL set = VARIANT_FALSE;
    ASSERT_EQ(source->SetToggle(229, 1, &set), S_OK);
    m_host.SetToggle(11, 1);
    m_host.FailCall("IModelDoc::GetToggle", E_FAIL);
    EXPECT_EQ(copier->CopyFeature(Feature(L"Plane1"), 3), 0);
    // The failure is lifted before the paste below, because a paste reads the same preference and
    // would be refused too.
    m_host.ClearFailures();
    // Nothing was copied, and nothing was switched.
    EXPECT_TRUE(PastedPlaneHeights(L"NothingCopied").empty());
    EXPECT_EQ(m_host.Toggle(11), 1);

    EXPECT_EQ(copier->CopyFeature(Feature(L"Plane1"), 3), 1);
    m_host.NewDocument(hostapi::kDocumentPart, L"Refused");
    // A new part already has features of its own, so the refused paste is judged by an unchanged
    // count and not by an empty history.
    const std::size_t features = m_host.FeatureHistory(L"Refused").size();
    m_host.FailCall("IModelDoc::GetToggle", E_FAIL);
    EXPECT_EQ(copier->PasteFeatures(), 0);
    m_host.ClearFailures();
    EXPECT_EQ(m_host.FeatureHistory(L"Refused").size(), features);
    EXPECT_EQ(m_host.Toggle(11), 1);
    // The clipboard still holds what the refused paste did not take.
    m_host.ActivateDocument(L"Source");
    // Pastes the copy made before the refusal, with no new copy in between.
    EXPECT_EQ(PastedPlaneHeights(L"PastedLater"), (std::vector<double>{0.02, 0.03}));
}

}  // namespace

namespace {

/// A sheet-metal history of features without geometry: the sheet, its bends (two, as
/// sub-features of the flatten step), their processing and the flat pattern, suppressed.
class FlatPatternTest : public FeatureCopierTest {
protected:
    void SetUp() override {
        // The base class comes first, because the sheet is made in the host it sets up. The sheet
        // is then the newest document and so the active one, not Source.
        FeatureCopierTest::SetUp();
        MakeSheet(L"Sheet");
    }
    // May be called again with a new title: kSheet and sheet then refer to the new part, and so do
    // Suppress, History and Model. It returns void because the ASSERT macros require that.
    void MakeSheet(const std::wstring& title) {
        kSheet = title;
        sheet = m_host.NewDocument(hostapi::kDocumentPart, kSheet);
        // An empty owner puts a feature at the top level. Flatten-Bends1 has to be listed before
        // the two bends that name it as their owner.
        for (const auto& [owner, type, name] :
             std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>{{L"", L"SheetMetal", L"Sheet-Metal1"},
                                                                              {L"", L"FlattenBends", L"Flatten-Bends1"},
                                                                              {L"Flatten-Bends1", L"OneBend", L"Bend1"},
                                                                              {L"Flatten-Bends1", L"OneBend", L"Bend2"},
                                                                              {L"", L"ProcessBends", L"Process-Bends1"},
                                                                              {L"", L"FlatPattern", L"Flat-Pattern1"}})
            ASSERT_TRUE(m_host.AddMarkerFeature(kSheet, owner, type, name));
        ASSERT_TRUE(Suppress(L"Flat-Pattern1"));
    }
    void TearDown() override {
        // The controls are reached through a shared instance, so an edit flag set by one test
        // could otherwise still be on in the next.
        CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
        sheet.Release();
        FeatureCopierTest::TearDown();
    }
    // True only when the feature was found, the call succeeded and the host reported the change as
    // done. The null test stands first so that a missing feature is never called.
    bool Suppress(const wchar_t* name) {
        CComPtr<IFeature> feature;
        sheet->GetFeatureByName(CComBSTR(name), &feature);
        SHORT done = 0;
        return feature && feature->SetSuppression(hostapi::kSuppress, &done) == S_OK && done != 0;
    }
    /// The history as "name" or "name (suppressed)", in order.
    std::vector<std::wstring> History() const {
        // Leaves out the origin, the planes and the material folder, so that the lists hold only
        // the features the tests added.
        std::vector<std::wstring> names;
        for (const auto& record : m_host.FeatureHistory(kSheet))
            if (record.typeName != L"OriginProfileFeature" && record.typeName != L"RefPlane" &&
                record.typeName != L"MaterialFolder" && record.name.find(L"Origin") == std::wstring::npos)
                names.push_back(record.name + (record.suppressed ? L" (suppressed)" : L""));
        return names;
    }
    // The member keeps the reference; with a local pointer the returned one could dangle. The
    // result is good until the next call of Model replaces it.
    IModelDoc2* Model() {
        model = CComQIPtr<IModelDoc2>(sheet.p);
        return model;
    }
    std::wstring kSheet;
    CComPtr<IModelDoc> sheet;
    CComPtr<IModelDoc2> model;
};

// A suppressed feature after the flat pattern is what triggers the move. An unsuppressed one alone
// stays where it is, but Fillet1 moves along when Chamfer1 behind it is suppressed. Moved features
// end up unsuppressed, while the flat pattern stays suppressed.
TEST_F(FlatPatternTest, SuppressedFeaturesAfterTheFlatPatternAreMovedBeforeItAndUnsuppressed) {
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, bool>> after;  ///< features added after it, suppressed or not
        int found;
        std::vector<std::wstring> moved;  ///< the history after the moves, from the flat pattern's neighbours on
    };
    const Case cases[] = {
        {"nothing after it", {}, 0, {L"Process-Bends1", L"Flat-Pattern1 (suppressed)"}},
        {"one feature, not suppressed", {{L"Fillet1", false}}, 0,
         {L"Process-Bends1", L"Flat-Pattern1 (suppressed)", L"Fillet1"}},
        {"two features, the last suppressed", {{L"Fillet1", false}, {L"Chamfer1", true}}, 1,
         {L"Process-Bends1", L"Fillet1", L"Chamfer1", L"Flat-Pattern1 (suppressed)"}},
        {"two features, both suppressed", {{L"Fillet1", true}, {L"Chamfer1", true}}, 1,
         {L"Process-Bends1", L"Fillet1", L"Chamfer1", L"Flat-Pattern1 (suppressed)"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the sheet from SetUp. The condition has already raised run when the
        // title is built, so the later sheets are Sheet2, Sheet3 and Sheet4.
        if (run++ > 0) MakeSheet(L"Sheet" + std::to_wstring(run));
        for (const auto& [name, suppressed] : c.after) {
            // The type is the name without its last character, "Fillet" for "Fillet1", so names in
            // the table must end in a single digit.
            ASSERT_TRUE(m_host.AddMarkerFeature(kSheet, L"", std::wstring(name).substr(0, std::wstring(name).size() - 1), name));
            if (suppressed) {
                ASSERT_TRUE(Suppress(name));
            }
        }
        EXPECT_EQ(KVFeatureCopier::HasSuppressedFeatureAfterFlatPattern(Model()), c.found);
        KVFeatureCopier::MoveFeaturesBeforeFlatPattern(Model());
        std::vector<std::wstring> history = History();
        // Only the tail from this step on is compared, since the steps before it are the same in
        // each case.
        const auto from = std::find(history.begin(), history.end(), L"Process-Bends1");
        ASSERT_NE(from, history.end());
        EXPECT_EQ(std::vector<std::wstring>(from, history.end()), c.moved);
        // Expected in the cases with nothing to move as well: after the call there is never a
        // suppressed feature left behind the flat pattern.
        EXPECT_EQ(KVFeatureCopier::HasSuppressedFeatureAfterFlatPattern(Model()), 0);
    }
}

// An edit's paste ends with the sheet metal mended: what stands suppressed after the flat pattern
// goes before it, and the first flatten step loses the bends that no longer build. The older
// edit path leaves both alone.
TEST_F(FlatPatternTest, AnEditsPasteMovesFeaturesBeforeTheFlatPatternAndTakesOutFailedBends) {
    ASSERT_TRUE(m_host.AddMarkerFeature(kSheet, L"", L"Fillet", L"Fillet1"));
    ASSERT_TRUE(Suppress(L"Fillet1"));
    // Bend2 is the bend that should go; Bend1 has no error and has to stay.
    ASSERT_TRUE(m_host.SetFeatureErrorCode(kSheet, L"Bend2", hostapi::kFeatureRebuildFailed));
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // Reads the history afresh at each call, so the same lambda serves before and after the
    // mending. A missing flatten step gives an empty list, which fails both comparisons.
    const auto bends = [&] {
        for (const auto& record : m_host.FeatureHistory(kSheet))
            if (record.name == L"Flatten-Bends1") return record.subFeatures;
        return std::vector<std::wstring>{};
    };
    const std::vector<std::wstring> before = History();

    // The older path is tried first because it should change nothing, which leaves the sheet ready
    // for the second paste.
    SetDebugVariable(L"OLD_FEATURE_EDIT", 1);
    controls->SetDoingEditFeature(1);
    copier->PasteFeatures();
    // Switched back before the checks; the edit flag stays on, so this variable is the only
    // setting that differs between the two pastes.
    SetDebugVariable(L"OLD_FEATURE_EDIT", 0);
    EXPECT_EQ(History(), before);
    EXPECT_EQ(bends(), (std::vector<std::wstring>{L"Bend1", L"Bend2"}));

    copier->PasteFeatures();
    controls->SetDoingEditFeature(0);
    const std::vector<std::wstring> history = History();
    const auto from = std::find(history.begin(), history.end(), L"Process-Bends1");
    ASSERT_NE(from, history.end());
    EXPECT_EQ(std::vector<std::wstring>(from, history.end()),
              (std::vector<std::wstring>{L"Process-Bends1", L"Fillet1", L"Flat-Pattern1 (suppressed)"}));
    EXPECT_EQ(bends(), (std::vector<std::wstring>{L"Bend1"}));
}

}  // namespace

namespace {

// While an edit that copied nothing runs, a copy only rolls the features after the given one
// back (on sheet metal, everything after the bends are processed), and the edit's paste rolls
// them forward again.
TEST_F(FlatPatternTest, AnEditThatCopiedNothingRollsTheFollowersBackAndItsPasteForwardAgain) {
    struct Case {
        const char* name;
        const wchar_t* document;
        const wchar_t* feature;
        // On the sheet only Flat-Pattern1 is expected, although Flatten-Bends1 and Process-Bends1
        // also follow the given feature.
        std::vector<std::wstring> rolledBack;
    };
    const Case cases[] = {
        {"planes", L"Source", L"Plane1", {L"Plane2", L"Plane3"}},
        {"sheet metal", L"Sheet", L"Sheet-Metal1", {L"Flat-Pattern1"}},
    };
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp leaves the sheet active, so the first case has to switch to Source. The feature is
        // then looked up in that part, because the Feature helper searches Source only.
        m_host.ActivateDocument(c.document);
        CComPtr<IModelDoc> part = m_host.FindDocument(c.document);
        CComPtr<IFeature> feature;
        ASSERT_EQ(part->GetFeatureByName(CComBSTR(c.feature), &feature), S_OK);
        // The flag turns the mode 3 copy below into a rollback. It has to stay on until the paste
        // has run, since that paste is what rolls the features forward.
        controls->SetDoingEditFeature(1);
        EXPECT_EQ(copier->CopyFeature(feature, 3), 1);
        std::vector<std::wstring> rolledBack;
        for (const auto& record : m_host.FeatureHistory(c.document))
            if (record.rolledBack) rolledBack.push_back(record.name);
        EXPECT_EQ(rolledBack, c.rolledBack);
        copier->PasteFeatures();
        controls->SetDoingEditFeature(0);
        // Checks the whole history and not just the features listed in the case, so one rolled
        // back by mistake would be named too.
        for (const auto& record : m_host.FeatureHistory(c.document)) EXPECT_FALSE(record.rolledBack) << record.name;
    }
}

}  // namespace
