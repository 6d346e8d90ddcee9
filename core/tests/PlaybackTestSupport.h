// Shared pieces of the playback tests: stand-ins of the interactive dialog, the tree and its
// dialog, the older recognition page and the body-difference restore dialog that write each
// operation a replayed command reaches, with its arguments, into one log; and a fixture that
// gives the application a current document holding them.
#pragma once

#include "core/tests/AppCoreTestSupport.h"

#include "core/KVPlaybackManager.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CPropertyPageDialog.h"
#include "ui/KVRestoreAfterBDiffDlg.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace playbacktest {

/// Every operation reached, as "Owner.Operation(arguments)", in order.
inline std::vector<std::wstring>& Reached() {
    static std::vector<std::wstring> log;
    return log;
}

inline int Note(const std::wstring& call, int answer = 1) {
    Reached().push_back(call);
    return answer;
}

// The text has no space after the comma: Args(3, 1) gives "(3,1)". An expected entry must be
// spelled the same way to equal the logged one.
inline std::wstring Args(int a) { return L"(" + std::to_wstring(a) + L")"; }
inline std::wstring Args(int a, int b) { return L"(" + std::to_wstring(a) + L"," + std::to_wstring(b) + L")"; }

/// The macro run status while the operation ran, so that tests can see the dispatcher set it.
inline int RunStatusNow() { return g_pKVApp->GetJournalManager()->GetMacroRunStatus(); }

// The overrides do not call CIAFeat, so a replayed command leaves a log entry here in place of the
// real work. The "IA." prefix keeps these entries apart from those of the older page, as in
// IA.PlayUndo() against Page.OnUndo().
class RecordingDialog : public CIAFeat {
public:
    /// Makes PlayUndo throw, as a failing action would.
    bool m_bThrowOnUndo = false;
    // Stays -1 until PlayUndo is reached, then holds the macro run status of that moment.
    int m_nRunStatusSeen = -1;

    int PlayRecognizeInteractiveFeature(int type, int chain) override {
        return Note(L"IA.PlayRecognizeInteractiveFeature" + Args(type, chain));
    }
    int PlayRecognizeOnFinish(int type, int chain) override { return Note(L"IA.PlayRecognizeOnFinish" + Args(type, chain)); }
    int PlayDeleteFacesFromUI() override { return Note(L"IA.PlayDeleteFacesFromUI()"); }
    int PlayFeatActiveListBox(int code) override { return Note(L"IA.PlayFeatActiveListBox" + Args(code)); }
    int PlayRecogSimilarFeatStatus(int value) override { return Note(L"IA.PlayRecogSimilarFeatStatus" + Args(value)); }
    int PlayFeatSelectionType(int value) override { return Note(L"IA.PlayFeatSelectionType" + Args(value)); }
    int PlayUndo() override {
        // Read before the throw, so the status is known for a failing undo as well. The throw
        // comes before Note: a failing undo leaves no log entry, and this field is the trace that
        // it was reached.
        m_nRunStatusSeen = RunStatusNow();
        if (m_bThrowOnUndo) throw std::runtime_error("undo failed");
        return Note(L"IA.PlayUndo()");
    }
    int PlayRedo() override { return Note(L"IA.PlayRedo()"); }
    int PlayClearAllSelection() override { return Note(L"IA.PlayClearAllSelection()"); }
    int PlayDisableEdgeNUptoFaceControls() override { return Note(L"IA.PlayDisableEdgeNUptoFaceControls()"); }
    int PlayEnableFaceControl() override { return Note(L"IA.PlayEnableFaceControl()"); }
    int PlayEnableEdgeNUptoFaceControls() override { return Note(L"IA.PlayEnableEdgeNUptoFaceControls()"); }
    int PlayAutomaticRecognition() override { return Note(L"IA.PlayAutomaticRecognition()"); }
    int PlayLocalFeatureRecognition() override { return Note(L"IA.PlayLocalFeatureRecognition()"); }
    int PlayIntermediateOptionsBasic(int v) override { return Note(L"IA.PlayIntermediateOptionsBasic" + Args(v)); }
    int PlayIntermediateOptionsChamfil(int v) override { return Note(L"IA.PlayIntermediateOptionsChamfil" + Args(v)); }
    int PlayIntermediateOptionsHoles(int v) override { return Note(L"IA.PlayIntermediateOptionsHoles" + Args(v)); }
    int PlayIntermediateOptionsRib(int v) override { return Note(L"IA.PlayIntermediateOptionsRib" + Args(v)); }
    int PlayIntermediateOptionsAddRemoveVolumes(int v) override {
        return Note(L"IA.PlayIntermediateOptionsAddRemoveVolumes" + Args(v));
    }
    int PlayChainRevolvedFaces(int v) override { return Note(L"IA.PlayChainRevolvedFaces" + Args(v)); }
    int PlayOnCancel() override { return Note(L"IA.PlayOnCancel()"); }
    int PlayShowFeatures() override { return Note(L"IA.PlayShowFeatures()"); }
};

// Logs under "TreeDialog." and answers 1, while the tree that holds it logs under "Tree." and
// answers 0.
class RecordingTreeDialog : public CPFTreeDialog {
public:
    int PlaybackMapFeatures() override { return Note(L"TreeDialog.PlaybackMapFeatures()"); }
    int PlaybackCancel() override { return Note(L"TreeDialog.PlaybackCancel()"); }
    int PlaybackContinue() override { return Note(L"TreeDialog.PlaybackContinue()"); }
};

/// Answers 0 to every node operation, as a tree without the node asked for does: the commands
/// must answer 1 whatever the tree answers.
class RecordingTree : public CPFTreeMgr {
public:
    using CPFTreeMgr::CPFTreeMgr;
    // Name and value are joined by a bare comma: the name Boss1 with the value 2 is logged as
    // "Tree.PlaybackReRecognize(Boss1,2)".
    int PlaybackReRecognize(const CString& name, int value) override {
        return Note(L"Tree.PlaybackReRecognize(" + name.str() + L"," + std::to_wstring(value) + L")", 0);
    }
    int PlaybackSelection(const CString& names) override { return Note(L"Tree.PlaybackSelection(" + names.str() + L")", 0); }
    // The value comes by reference but is only read, so the log shows what the caller passed and
    // the caller's variable keeps it.
    int PlaybackPatternRecognition(int& value) override { return Note(L"Tree.PlaybackPatternRecognition" + Args(value), 0); }
    int PlaybackAutoPatternRecognition(int& value) override {
        return Note(L"Tree.PlaybackAutoPatternRecognition" + Args(value), 0);
    }
    int PlaybackCombine() override { return Note(L"Tree.PlaybackCombine()", 0); }
};

// Installed at the same time as RecordingDialog, so the prefix in the log tells which of the two a
// command was sent to. The setters log their value and store it nowhere; an option flag that
// changes during a replay was therefore not changed by this page.
class RecordingPage : public CPropertyPageDialog {
public:
    int OnAutomaticRecognition() override { return Note(L"Page.OnAutomaticRecognition()"); }
    int OnRecognizeFeature() override { return Note(L"Page.OnRecognizeFeature()"); }
    int OnShowFeatureTree() override { return Note(L"Page.OnShowFeatureTree()"); }
    int OnMapFeatures() override { return Note(L"Page.OnMapFeatures()"); }
    int OnUndo() override { return Note(L"Page.OnUndo()"); }
    int OnRedo() override { return Note(L"Page.OnRedo()"); }
    int SetAutomaticStandardFeaturesControls() override { return Note(L"Page.SetAutomaticStandardFeaturesControls()"); }
    int SetAutomaticSheetMetalFeaturesControls() override {
        return Note(L"Page.SetAutomaticSheetMetalFeaturesControls()");
    }
    int SetInteractiveStandardFeaturesControls() override {
        return Note(L"Page.SetInteractiveStandardFeaturesControls()");
    }
    int SetInteractiveSheetMetalMode() override { return Note(L"Page.SetInteractiveSheetMetalMode()"); }
    int SelectFeatureType(int code) override { return Note(L"Page.SelectFeatureType" + Args(code)); }
    int SetRecogBasicFeatures(int v) override { return Note(L"Page.SetRecogBasicFeatures" + Args(v)); }
    int SetRecogChamfilFeatures(int v) override { return Note(L"Page.SetRecogChamfilFeatures" + Args(v)); }
    int SetRecogHoles(int v) override { return Note(L"Page.SetRecogHoles" + Args(v)); }
    int SetRecogRibFeatures(int v) override { return Note(L"Page.SetRecogRibFeatures" + Args(v)); }
    int SetAddRemoveVolumes(int v) override { return Note(L"Page.SetAddRemoveVolumes" + Args(v)); }
    int SetIsSheetMetalRadioChecked(int v) override { return Note(L"Page.SetIsSheetMetalRadioChecked" + Args(v)); }
    int SetRecogRevolves(int v) override { return Note(L"Page.SetRecogRevolves" + Args(v)); }
    int SetRecognizeSimilarIAFeats(int v) override { return Note(L"Page.SetRecognizeSimilarIAFeats" + Args(v)); }
    int SetChainfillets(int v) override { return Note(L"Page.SetChainfillets" + Args(v)); }
    int SetChainChamfers(int v) override { return Note(L"Page.SetChainChamfers" + Args(v)); }
    int SetChainRevolved(int v) override { return Note(L"Page.SetChainRevolved" + Args(v)); }
    int SetRibNormalToSketch(int v) override { return Note(L"Page.SetRibNormalToSketch" + Args(v)); }
};

// The log entry is the only effect: nothing is restored, so the document stays as it was and the
// test can go on using it.
class RecordingRestoreDialog : public KVRestoreAfterBDiffDlg {
public:
    int RestoreAndExit() override { return Note(L"Restore.RestoreAndExit()"); }
};

/// The option flags that replayed commands set, put back after each test.
inline std::vector<int*> OptionFlags() {
    using D = KVDocument;
    // SetUp and TearDown match these addresses to the saved values by position, so the list must
    // give the same flags in the same order on each call. The flags are static members and live as
    // long as the process: one that a command sets but that is not listed would carry its value
    // into the next test.
    return {&D::m_bRecognizeBasicFeatures,      &D::m_bRecognizeHoles,           &D::m_bRecognizeChamFil,
            &D::m_bRecoginzeRibFeatures,        &D::m_bRecognizeRevolves,        &D::m_bRecognizeSheetMetal,
            &D::m_bRecognizeSketchedBends,      &D::m_bRecognizeAutoHemBends,    &D::m_bRecognizeAutoEdgeBends,
            &D::m_bRecognizeBaseFlange,         &D::m_bCombineFilletsAutomatic,  &D::m_bCombineChamfersAutomatic,
            &D::m_bCombineHolesAutomatic,       &D::m_bAllowWizardHoleRecognition, &D::m_bAddRemoveVolumes,
            &D::m_bAllowFailedFeatureCreation,  &D::m_bPerformFeatureIntrusionCheck, &D::m_bPerformBodyCheck,
            &D::m_bPerformBodyDiff,             &D::m_bProceedWithBodyDiff,      &D::m_bCreateFreshPartDocument,
            &D::m_bAddConstraintsToSketch,      &D::m_nAcitveBodyIndex,          &CIAFeat::s_bBasicFeatures,
            &CIAFeat::s_bChamFil,               &CIAFeat::s_bHoles,              &CIAFeat::s_bRibFeatures,
            &CIAFeat::s_bAddRemoveVolumes};
}

/// The application started on the plate with a current document of the application.
class PlaybackEnvironment : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        // Saved before the base class starts anything, so that changes made to the flags during
        // the start are undone by TearDown too.
        for (int* flag : OptionFlags()) m_savedFlags.push_back(*flag);
        AppCoreEnvironment::SetUp();
        // Drops entries left by an earlier test in the same process; the log then holds only what
        // happens from here on.
        Reached().clear();
        OpenPlate();
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. The flags are already saved by then, so the restore has its values.
        ASSERT_EQ(Start(), 1);
        ASSERT_NE(g_pKVApp->createDoc(), nullptr);
    }

    void TearDown() override {
        // The base class goes first, so that a flag written while the application shuts down is
        // still overwritten by the saved value below.
        AppCoreEnvironment::TearDown();
        const std::vector<int*> flags = OptionFlags();
        for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = m_savedFlags[i];
    }

    // Dereferences without a null check, so it may be called only while there is a current
    // document, which SetUp makes sure of. Do not keep the reference once another document becomes
    // current.
    KVDocument& Document() { return *g_pKVApp->GetCurrentActiveDocument(); }

    /// Gives the current document recording stand-ins of every target a command can reach.
    RecordingDialog& InstallRecorders() {
        KVDocument& document = Document();
        auto* dialog = new RecordingDialog;
        document.GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
        document.GetInteractiveRecogMgr()->SetOldPage(new RecordingPage);
        // The pointer is overwritten on the next line, so the old tree has to be deleted first or
        // it would leak. No code may hold on to the old tree across this call.
        delete document.m_pPFTreeMgr;
        document.m_pPFTreeMgr = new RecordingTree(&document);
        // Must come after the tree is replaced: set any earlier, the dialog would go to the tree
        // that has just been deleted.
        document.m_pPFTreeMgr->SetTreeDialog(new RecordingTreeDialog);
        // Deleting a null pointer does nothing, so this also works when the document has no
        // restore dialog yet.
        delete document.m_pRestoreDialog;
        document.m_pRestoreDialog = new RecordingRestoreDialog;
        // Returned so that a test can set m_bThrowOnUndo before a replay and read m_nRunStatusSeen
        // after it.
        return *dialog;
    }

private:
    // Entry i belongs to entry i of OptionFlags().
    std::vector<int> m_savedFlags;
};

}  // namespace playbacktest
