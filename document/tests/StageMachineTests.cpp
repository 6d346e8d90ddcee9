// The recognition stage machine on real parts: the codes that end a run, the next stage each
// handler leaves for the switches that decide it, the property-manager stage that must move
// on when interactive recognition is off, the cancel and exception outcomes of a recognition
// pass, and the entries of recognition.
#include "document/tests/DocumentTestSupport.h"

#include "core/KVJournalManager.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "tests/support/Fixtures.h"
#include "ui/CKVNewPropertyPage.h"

#include <functional>
#include <stdexcept>

namespace {

using documenttest::DocumentFixture;

/// A recogniser for every body that stands for something happening while the engine works.
class EventRecogniser : public enginestandin::Recogniser {
public:
    // Takes over the action, which then runs on each call of Recognise.
    explicit EventRecogniser(std::function<void()> during) : m_during(std::move(during)) {}
    // Runs the action and reports that nothing was recognised, leaving the feature list and the
    // output body untouched. What changes in the pass therefore comes from the action alone. An
    // exception thrown by the action passes straight through to the caller.
    bool Recognise(const MOD_BODY&, std::vector<enginestandin::FoundFeature>&, MOD_BODY&) override {
        m_during();
        return false;
    }

private:
    std::function<void()> m_during;
};

// Builds the journal line of a playback command. RecognizeFeatures, for example, becomes the
// retval assignment with that word as the last quoted argument. Tests compare whole lines, so the
// spaces around the bracket count.
std::wstring CallbackLine(const wchar_t* command) {
    return std::wstring(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"") + command + L"\")";
}

// Supplies freshly opened parts, several in one test where a table of cases needs them.
class StageMachine : public DocumentFixture {
protected:
    // The counter gives each part of a test its own title: Plate1, Plate2 and so on.
    KVDocument* Prepared() {
        return OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate" + std::to_wstring(++m_parts));
    }
    /// A part whose body is no extrusion, before or after the stages.
    KVDocument* PreparedSphere() {
        return OpenPrepared(testsupport::sphere(0.02), L"Sphere" + std::to_wstring(++m_parts));
    }
    // Raised before use and shared by both makers, so a plate followed by a sphere gives Plate1
    // and Sphere2.
    int m_parts = 0;
};

// An unknown stage code must end the run quietly: it is answered with success, replaced by the
// wait stage, and no call reaches the host.
TEST_F(StageMachine, CodesWithoutAStageStoreWaitAndRunNothing) {
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    for (const int code : {2, 12, 14, 99}) {
        SCOPED_TRACE(code);
        // The cast lets the test store numbers that need not be named stages.
        document->m_nStage = static_cast<KvStage_e>(code);
        // Opening the part has already called the host, so the log is emptied to leave just what
        // the next call does.
        m_host.ClearCallLog();
        EXPECT_EQ(document->ProcessNextStage(), 1);
        EXPECT_EQ(document->m_nStage, KvStageWait);
        EXPECT_TRUE(m_host.CallLog().empty());
    }
}

// Runs one handler at a time, without ProcessNextStage, so that the stage code it leaves can be
// seen before the machine acts on it.
TEST_F(StageMachine, EachHandlerLeavesTheNextStageItsSwitchesChoose) {
    struct Case {
        const char* name;
        std::function<void(KVDocument&)> setUp;
        std::function<int(KVDocument&)> handler;
        // The code expected in m_nStage once the handler has returned.
        KvStage_e next;
        KvStage_e afterTree;  ///< checked when next is the tree stage
    };
    const auto start = [](KVDocument& d) { return d.ProcessStartStage(); };
    const auto map = [](KVDocument& d) { return d.ProcessMapFeaturesStage(); };
    const auto interactive = [](KVDocument& d) { return d.ProcessInteractiveFeaturesStage(); };
    const auto terminate = [](KVDocument& d) { return d.ProcessTerminateStage(); };
    const auto bodyDiff = [](KVDocument& d) { return d.ProcessBodyDiffStage(); };
    // The tree stage is told which stage to run after it; with the old page off it simply waits.
    const auto tree = [](KVDocument& d) { return d.ProcessShowPFTreeStage(KvStageMapFeatures); };
    const auto page = [](KVDocument& d) { return d.ProcessPropertyManagerUIStage(); };
    const auto nothing = [](KVDocument&) {};
    // Marks the run as an edit of an existing feature, which changes where the interactive stage
    // leads.
    const auto editing = [](KVDocument&) { OperationControls()->SetDoingEditFeature(1); };
    const auto interactiveOff = [](KVDocument&) { KVDocument::m_bRecognizeInteractiveFeatures = 0; };
    // The terminate case that goes on to the body difference has both switches on: the difference
    // itself and the fresh part.
    const auto bodyDiffWanted = [](KVDocument&) {
        KVDocument::m_bPerformBodyDiff = 1;
        KVDocument::m_bCreateFreshPartDocument = 1;
    };
    // The same switch leads to different places. With interactive recognition off, the interactive
    // stage goes to the tree with mapping to follow, while the property-manager stage goes
    // straight to terminate. In an edit run the interactive stage goes on to recognise the edited
    // feature, but terminate still ends in wait.
    const Case cases[] = {
        {"start", nothing, start, KvStageRecognizeInModeller, KvStageWait},
        {"map", nothing, map, KvStageTerminate, KvStageWait},
        {"interactive, the page opens and the command waits", nothing, interactive, KvStageWait, KvStageWait},
        {"interactive, recognition off", interactiveOff, interactive, KvStageShowPFTree, KvStageMapFeatures},
        {"interactive, edit run", editing, interactive, KvStageRecognizeEditedFeature, KvStageWait},
        {"terminate", nothing, terminate, KvStageWait, KvStageWait},
        {"terminate, body difference wanted", bodyDiffWanted, terminate, KvStageBodyDiff, KvStageWait},
        {"terminate, edit run", editing, terminate, KvStageWait, KvStageWait},
        {"body difference without a fresh part", nothing, bodyDiff, KvStageWait, KvStageWait},
        {"tree with the old page off", nothing, tree, KvStageWait, KvStageWait},
        {"property-manager page shown", nothing, page, KvStageWait, KvStageWait},
        {"property-manager page, recognition off", interactiveOff, page, KvStageTerminate, KvStageWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = Prepared();
        ASSERT_NE(document, nullptr);
        // The switches are set after the part is open, so they act on the handler and not on the
        // opening.
        c.setUp(*document);
        // The return value is ignored on purpose here; the table is about the stage that is left
        // behind.
        c.handler(*document);
        EXPECT_EQ(document->m_nStage, c.next);
        // The stage after the tree has a meaning only when the tree comes next.
        if (c.next == KvStageShowPFTree) {
            EXPECT_EQ(document->m_nStageAfterTree, c.afterTree);
        }
        // The controls, the page and the switches outlive the document, so each turn puts them
        // back. Otherwise the row with recognition off would send the following edit row
        // elsewhere.
        OperationControls()->Reset();
        CKVNewPropertyPage::DestroyInstance();
        KVDocument::m_bRecognizeInteractiveFeatures = 1;
        KVDocument::m_bPerformBodyDiff = 0;
        // Removed last, after the page that was opened for this document.
        g_pKVApp->removeDoc();
    }
}

TEST_F(StageMachine, ThePropertyManagerStageMovesOnWhenInteractiveRecognitionIsOff) {
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    KVDocument::m_bRecognizeInteractiveFeatures = 0;
    // Starts the machine in the middle of a run, at the stage under test.
    document->m_nStage = KvStagePropertyManagerUI;
    // Before the mend this run never returned: the stage left its own code in place.
    EXPECT_EQ(document->ProcessNextStage(), 1);
    // The run goes from the property-manager stage to terminate and from there to wait.
    EXPECT_EQ(document->m_nStage, KvStageWait);
    EXPECT_EQ(g_pKVApp->GetRecognitionState(), 2);
    // No page was opened, so page mode must not have been entered.
    EXPECT_EQ(document->m_bPropertyPageMode, 0);
}

// Separates entering page mode from showing a window. The interactive stage sets page mode in all
// its rows, but a running macro or an edit run opens neither the page nor the dialog.
TEST_F(StageMachine, OpeningInteractiveRecognitionShowsThePageOrTheDialogAndEntersPageMode) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<int(KVDocument&)> handler;
        // What the handler returns; in this table just the edited-feature row fails with 0.
        int result;
        KvStage_e next;
        int pageMode;
        bool pageShown;
        bool dialog;
    };
    const auto interactive = [](KVDocument& d) { return d.ProcessInteractiveFeaturesStage(); };
    // In page mode the page opens, in dialog mode the dialog, and in both the command then waits.
    // The last row fails, leaves page mode at 0 and still ends in wait, so a failed edit does not
    // keep the machine running.
    const Case cases[] = {
        {"interactive stage in page mode", [] {}, interactive, 1, KvStageWait, 1, true, false},
        {"interactive stage in dialog mode", [] { g_pKVApp->SetPageMode(0); }, interactive, 1, KvStageWait, 1,
         false, true},
        {"interactive stage while a recorded macro runs",
         [] { g_pKVApp->GetJournalManager()->SetMacroRunStatus(); }, interactive, 1, KvStageWait, 1, false, false},
        {"interactive stage of an edit run", [] { OperationControls()->SetDoingEditFeature(1); }, interactive, 1,
         KvStageRecognizeEditedFeature, 1, false, false},
        {"property-manager stage", [] {}, [](KVDocument& d) { return d.ProcessPropertyManagerUIStage(); }, 1,
         KvStageWait, 1, true, false},
        // No edited faces: no module recognises anything, and the edit fails.
        {"edited-feature stage",
         [] {
             // The recognised mark is set beforehand, so that finding it at 0 afterwards proves
             // the failed stage cleared it.
             OperationControls()->SetDoingEditFeature(1);
             CKVFeatureControls::GetInstance()->SetEditFeatureRecognized(1);
         },
         [](KVDocument& d) { return d.ProcessRecogEditStage(); }, 0, KvStageWait, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = Prepared();
        ASSERT_NE(document, nullptr);
        // Set before the row's own set-up, which may then change whatever it needs.
        KVDocument::m_bRecognizeInteractiveFeatures = 1;
        c.setUp();
        EXPECT_EQ(c.handler(*document), c.result);
        EXPECT_EQ(document->m_nStage, c.next);
        EXPECT_EQ(document->m_bPropertyPageMode, c.pageMode);
        CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
        // The instance may be missing or may exist without being visible; either counts as not
        // shown.
        EXPECT_EQ(page != nullptr && page->IsShown() == 1, c.pageShown);
        EXPECT_EQ(document->GetInteractiveRecogMgr()->GetIAFeatDlg() != nullptr, c.dialog);
        // An edit that is about to be recognised, or one that has failed, must not carry the mark
        // of a successful one.
        if (c.next == KvStageRecognizeEditedFeature || c.result == 0) {
            EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), 0);
        }
        // Macro status, page mode and edit controls belong to the application rather than the
        // document. Left alone, the dialog-mode row would deny the page to the rows after it.
        CKVNewPropertyPage::DestroyInstance();
        g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
        g_pKVApp->SetPageMode(1);
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

// Checks three results of one recognition pass together: the next stage, the stage after the tree,
// and the lines written to the journal.
TEST_F(StageMachine, RecognitionLeadsToTheStageItsSwitchesAndResultChoose) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        KvStage_e next;
        KvStage_e afterTree;
        // Compared in full, so a missing, extra or misplaced line fails the row; an empty list
        // means that nothing may be journalled.
        std::vector<std::wstring> journal;  ///< callback lines, in order
        bool sphere = false;  ///< a part with no base feature, instead of the plate
    };
    const auto automaticOff = [] { KVDocument::m_bRecognizeAutomaticFeatures = 0; };
    // The lines written when the pass goes to the property-manager page: the command first, then
    // the dimension and relation options. Their numbers follow from the values the loop sets,
    // dimensions off and constraints on.
    const std::vector<std::wstring> options = {CallbackLine(L"RecognizeFeatures"),
                                               CallbackLine(L"SetAutoDimOptions 0 0 0 0"),
                                               CallbackLine(L"SetAutoRelOptions 1")};
    // With nothing to recognise automatically the pass hands over to the page, or to the
    // interactive stage in an edit run, which journals no options. A recognised feature leads to
    // the tree and then to mapping. A sphere has no base feature: with interactive recognition on,
    // the tree is followed by the interactive stage and nothing is journalled yet; with it off,
    // mapping comes at once.
    const Case cases[] = {
        {"automatic recognition off", automaticOff, KvStagePropertyManagerUI, KvStageWait, options},
        {"no stage switched on", [] { OnlyStages({}); }, KvStagePropertyManagerUI, KvStageWait, options},
        {"automatic recognition off in an edit run",
         [] {
             // Both are needed for this row: without the edit mark it would be the same as the
             // first one.
             KVDocument::m_bRecognizeAutomaticFeatures = 0;
             OperationControls()->SetDoingEditFeature(1);
         },
         KvStageInteractive, KvStageWait, {CallbackLine(L"RecognizeFeatures")}},
        {"stages answering 1", [] { OnlyStages({&KVDocument::m_bRecognizeHoles}); }, KvStageShowPFTree,
         KvStageMapFeatures, {CallbackLine(L"RecognizeFeatures")}},
        {"the base feature of what the stages leave", [] { OnlyStages({&KVDocument::m_bRecognizeBasicFeatures}); },
         KvStageShowPFTree, KvStageMapFeatures, {CallbackLine(L"RecognizeFeatures")}},
        {"no base feature, interactive on", [] { OnlyStages({&KVDocument::m_bRecognizeBasicFeatures}); },
         KvStageShowPFTree, KvStageInteractive, {}, true},
        {"no base feature, interactive off",
         [] {
             OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});
             KVDocument::m_bRecognizeInteractiveFeatures = 0;
         },
         KvStageMapFeatures, KvStageWait, {CallbackLine(L"RecognizeFeatures")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = c.sphere ? PreparedSphere() : Prepared();
        ASSERT_NE(document, nullptr);
        // Fixes the two options that appear in the expected journal text, whatever an earlier test
        // left in them.
        CKVFeatureControls::GetInstance()->SetAutoDim(0);
        CKVFeatureControls::GetInstance()->SetAddConstraintsToSketch(1);
        c.setUp();
        // Opening the part may journal lines too, so the comparison starts from this count.
        const std::size_t linesBefore = m_host.MacroLines().size();
        // The pass answers 1 in each row, even where it finds nothing; the outcome shows in the
        // stage.
        EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
        EXPECT_EQ(document->m_nStage, c.next);
        if (c.next == KvStageShowPFTree) {
            EXPECT_EQ(document->m_nStageAfterTree, c.afterTree);
        }
        EXPECT_EQ(MacroLinesFrom(linesBefore), c.journal);
        // Edit mark and recognition switches would otherwise carry over into the next row.
        OperationControls()->Reset();
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeInteractiveFeatures = 1;
        g_pKVApp->removeDoc();
    }
}

// Cancelling has two outcomes, decided by whether an earlier pass left a state to return to.
// Without one the run terminates; with one the document is put back and the interactive stage
// follows.
TEST_F(StageMachine, ACancelledPassTerminatesOrFallsBackToTheLastState) {
    g_nDebugStageOrder = 1;  // where the basic stage stops the pass
    OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});

    // The first pass of a run that creates a fresh part has nothing to fall back to.
    KVDocument::m_bCreateFreshPartDocument = 1;
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    // The cancel is raised while the engine works, as a user would do it in the middle of a pass.
    enginestandin::SetRecogniser(std::make_unique<EventRecogniser>([] { GetActiveKVDocument()->m_bCancelled = 1; }));
    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nStage, KvStageTerminate);
    // The cancel is used up: the flag is cleared and no error remains, though the pass returned 0.
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_bCancelled, 0);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_nPassNumber, 1);
    g_pKVApp->removeDoc();

    // A later pass in the imported part falls back to the state of the pass before.
    KVDocument::m_bCreateFreshPartDocument = 0;
    document = Prepared();
    ASSERT_NE(document, nullptr);
    // Takes the cancelling recogniser away again, so that the first pass can finish normally.
    enginestandin::SetRecogniser(nullptr);
    ASSERT_EQ(document->RecognizeFeaturesInModeller(), 1);
    // Volume and feature count are the state that the cancelled second pass must bring back.
    const double afterFirstPass = document->m_WorkingBody.volume();
    const INT_PTR featuresAfterFirstPass = document->m_CommonFeatureList.GetCount();
    ASSERT_GT(featuresAfterFirstPass, 0);
    // What the first pass left is a box, which the base-feature shortcut would take at once:
    // the second pass works on the imported plate again, so that its stages run.
    document->m_WorkingBody = document->m_InitialWorkingBody.copy();
    // This time the error code is set as well, so the 0 expected below shows that falling back
    // clears it.
    enginestandin::SetRecogniser(std::make_unique<EventRecogniser>([] {
        KVDocument* active = GetActiveKVDocument();
        active->m_bCancelled = 1;
        active->m_nErrorCode = KVErrorCancelled;
    }));
    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nStage, KvStageInteractive);
    // Tells that the earlier state was taken back, which did not happen in the first half of the
    // test.
    EXPECT_EQ(document->m_bUndoStateTaken, 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    // The pass number returns to that of the completed pass, so the cancelled one does not count.
    EXPECT_EQ(document->GetRefPlaneMgr()->m_nPassNumber, 1);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_IdMaps.num_entry(), 1) << "the cancelled pass's maps are released";
    // The working body was replaced by the imported plate before this pass, so finding the old
    // volume shows a true restoring and not just an untouched body. The tolerance is relative, one
    // part in a thousand million.
    EXPECT_NEAR(document->m_WorkingBody.volume(), afterFirstPass, afterFirstPass * 1e-9);
    EXPECT_EQ(document->m_CommonFeatureList.GetCount(), featuresAfterFirstPass);
}

// Unlike a cancel, an exception keeps its error code after the pass, and the run terminates.
TEST_F(StageMachine, AnExceptionInAStageEndsThePassWithItsErrorCode) {
    g_nDebugStageOrder = 1;
    OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    // Thrown from inside the recogniser, so it has to travel through the engine call to the pass.
    enginestandin::SetRecogniser(
        std::make_unique<EventRecogniser>([] { throw std::runtime_error("the engine raised"); }));
    // The exception must be caught within the pass and turned into a 0; otherwise it would end the
    // test here.
    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, KVErrorException);
    EXPECT_EQ(document->m_nStage, KvStageTerminate);
}

// The host setting is checked before any stage starts. The user gets one message, the stage code
// stays at start, and the recognition state is the same 2 as after a terminated run.
TEST_F(StageMachine, RecognitionStopsAtOnceWhileTheHostFullyConstrainsSketches) {
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(m_host.SetHostPreference(L"Fully Constrained Sketch", 1));
    m_host.ClearCallLog();
    EXPECT_EQ(document->RecognizeFeatures(), 0);
    EXPECT_EQ(document->m_nStage, KvStageStart);
    EXPECT_EQ(g_pKVApp->GetRecognitionState(), 2);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

// An edit works with the fresh part option off for its duration and must restore it on both ways
// out: stopped early by the host setting, or run through to the recogniser.
TEST_F(StageMachine, EditingAFeatureKeepsTheFreshPartOptionOnBothPaths) {
    for (const bool constrained : {true, false}) {
        SCOPED_TRACE(constrained ? "stopped" : "run");
        KVDocument* document = Prepared();
        ASSERT_NE(document, nullptr);
        m_host.SetHostPreference(L"Fully Constrained Sketch", constrained ? 1 : 0);
        KVDocument::m_bCreateFreshPartDocument = 1;
        // A value other than 0, so that the reset by the edit can be seen.
        KVDocument::m_bEditFeatureFailedStatus = 2;
        // Stays at -1 if the recogniser is not reached, which cannot be mistaken for an option
        // value of 0 or 1.
        int freshPartDuringRun = -1;
        enginestandin::SetRecogniser(std::make_unique<EventRecogniser>(
            [&freshPartDuringRun] { freshPartDuringRun = KVDocument::m_bCreateFreshPartDocument; }));
        OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});
        OperationControls()->SetLocalEditRecognition(1);
        // Both paths answer 0: one is stopped before recognition, the other has a recogniser that
        // finds nothing.
        EXPECT_EQ(document->EditFeature(), 0);
        EXPECT_EQ(KVDocument::m_bCreateFreshPartDocument, 1);
        EXPECT_EQ(KVDocument::m_bEditFeatureFailedStatus, 0);
        // The stopped path does not get as far as the recogniser, so there is no value to check
        // for it.
        if (!constrained) {
            EXPECT_EQ(freshPartDuringRun, 0) << "the edited feature is re-created in its part";
        }
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

// The first document starts but does not terminate, which leaves its view saver to be released
// with the document.
TEST_F(StageMachine, TheStartStagesViewSaverDoesNotOutliveADocumentThatNeverTerminated) {
    KVDocument* first = Prepared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ProcessStartStage(), 1);
    g_pKVApp->removeDoc();  // an API run, or a run left waiting, ends without the terminate stage

    KVDocument* second = Prepared();
    ASSERT_NE(second, nullptr);
    // A saver surviving from the first document would still be there when this start stage makes
    // its own.
    EXPECT_EQ(second->ProcessStartStage(), 1);
    EXPECT_EQ(second->ProcessTerminateStage(), 1);
}

// The saver exists from the start stage until the terminate stage, which releases it and clears
// the pointer.
TEST_F(StageMachine, TheStartStageSavesTheViewAndTheTerminateStageLetsItGo) {
    KVDocument* document = Prepared();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->ProcessStartStage(), 1);
    EXPECT_NE(document->m_pViewStateSaver, nullptr);
    EXPECT_EQ(document->ProcessTerminateStage(), 1);
    EXPECT_EQ(document->m_pViewStateSaver, nullptr);
    EXPECT_EQ(g_pKVApp->GetRecognitionState(), 2);
}

} // namespace
