// Journals the system records, replayed through the host stand-in: every callback line goes
// through the add-in loader's macro callback into the dispatcher, found by name in the program.
// A replay gives back the options of the recorded run, its recognised features and its solid;
// the journal of every option setter sets every option again; quoted command text arrives as it
// was written.
#include "core/tests/PlaybackTestSupport.h"

#include "core/KVAPPSettings.h"
#include "core/KVOptionsDlg.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"
#include "platform/host/HostConstants.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "tests/support/TreeNodeSummary.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/HostBodiesVolume.h"
#include "feature_tree/CPFTreeFeat.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/LoaderMacroReplay.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <ostream>

namespace {

using appcoretest::AppCoreEnvironment;
using appcoretest::kGeneral;
using playbacktest::OptionFlags;

/// The program itself: the loader finds the dispatcher's export in it.
HMODULE MainLibrary() { return GetModuleHandleW(nullptr); }

/// Every option the setters keep: the flags, the options object's fields and the settings.
struct OptionSnapshot {
    // Compared by position: the values of OptionFlags() first, then the two recognition stages,
    // extraction on open and the body difference status.
    std::vector<int> flags;
    std::vector<int> options;
    std::map<std::wstring, std::wstring> settings;

    // Two snapshots are equal only when flags, options and settings all agree, so an option that
    // is set in memory but not stored makes a difference.
    bool operator==(const OptionSnapshot&) const = default;
};

// GoogleTest calls this when a comparison fails, so the differing option can be read from the
// message. Names and values are narrowed character by character, which suits plain ASCII text
// only.
void PrintTo(const OptionSnapshot& snapshot, std::ostream* out) {
    *out << "flags";
    for (int flag : snapshot.flags) *out << ' ' << flag;
    *out << "; options";
    for (int option : snapshot.options) *out << ' ' << option;
    *out << "; settings";
    for (const auto& [name, value] : snapshot.settings)
        *out << ' ' << std::string(name.begin(), name.end()) << '=' << std::string(value.begin(), value.end());
}

/// The type codes of the features the current document recognised, its base features first.
std::vector<int> RecognisedFeatures() {
    std::vector<int> types;
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    // Without a document the answer is an empty list, the same as for a document with no features;
    // a test that compares two runs therefore has to look at the recorded list first.
    if (document == nullptr) return types;
    for (CObList* list : {&document->m_BaseFeatureList, &document->GetFeatureList()}) {
        for (POSITION position = list->GetHeadPosition(); position != nullptr;) {
            if (auto* feature = dynamic_cast<KVFeature*>(list->GetNext(position))) types.push_back(feature->GetType());
        }
    }
    return types;
}

/// The volume of the active part's solids, from the host.
double ActivePartVolume(hoststandin::HostController& host) {
    return testsupport::HostBodiesVolume(host.ActiveDocument().p);
}

// A replay test records a run in one session, notes its journal and what it left behind, starts a
// second session on an empty store with the same part, and replays the journal there. The host
// object lives through both sessions, so its macro lines and open documents carry over and the
// part has to be closed and opened again. The option flags are variables of the program that
// outlive a session and a test; the fixture saves them once and puts them back both between
// sessions and at the end.
class JournalReplay : public AppCoreEnvironment {
protected:
    void SetUp() override {
        // Taken before the base class sets anything up, so that the saved values are the ones the
        // flags had before the add-in started.
        for (int* flag : AllFlags()) m_savedFlags.push_back(*flag);
        AppCoreEnvironment::SetUp();
    }
    void TearDown() override {
        AppCoreEnvironment::TearDown();
        const std::vector<int*> flags = AllFlags();
        for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = m_savedFlags[i];
    }

    // The part opened again in a session started afresh on an empty store, as a user who replays
    // a journal of an earlier session would have it.
    template <class Part>
    void ReopenInAFreshSession(ScratchFolder& store, const Part& part, const wchar_t* title) {
        // The session ends before the part is closed, so the closing does not reach a running
        // add-in. The recorded run has changed the part in the host, which is why it is opened
        // again from the shape. An ASSERT here leaves only this function; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        StartAfresh(store);
        ASSERT_TRUE(m_host.CloseDocument(title));
        ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
        ASSERT_EQ(Start(), 1);
    }

    /// What a recorded run leaves to compare its replay with.
    struct RecordedRun {
        OptionSnapshot options;
        // In the order of RecognisedFeatures(), so a replay that finds the same features in
        // another order fails.
        std::vector<int> features;
        double volume = 0.0;
        // The lines the host has recorded so far, the option commands before the recognition
        // included; without them a replay would run with first-start options.
        std::vector<std::wstring> journal;
    };
    /// What the replay of a recorded run must give back, and how it starts.
    struct ReplayChecks {
        bool dialog = false;              ///< the run was in the dialog: the replaying session has no page either
        bool optionsDifferFirst = false;  ///< the fresh session starts with other options than the run's
        bool options = true;              ///< the replay sets the run's options
        std::optional<double> volumeTolerance = 1e-12;  ///< the replayed solid's volume, when compared
    };

    // To be called while the recorded session still runs: the options, the document and the active
    // part are read live, and the journal is copied because the host's own list stays in use.
    RecordedRun RecordRun() { return {TakeOptions(), RecognisedFeatures(), ActivePartVolume(m_host), m_host.MacroLines()}; }

    /// Replays the run's journal on the part opened again in a fresh session and checks that
    /// the replay gives back the run's features (and, as asked, its options and solid).
    template <class Part>
    void ReplayInAFreshSession(const Part& part, const wchar_t* title, const RecordedRun& run, const ReplayChecks& checks) {
        ScratchFolder& freshStore = m_freshStores.emplace_back();
        ASSERT_NO_FATAL_FAILURE(ReopenInAFreshSession(freshStore, part, title));
        // The page mode has to be set by hand before the replay, so that the recognition command
        // opens the dialog as it did in the recorded run.
        if (checks.dialog) g_pKVApp->SetPageMode(0);
        if (checks.optionsDifferFirst) {
            // If the fresh session already had the run's options, the equality after the replay
            // would prove nothing.
            ASSERT_NE(TakeOptions(), run.options);
        }
        hoststandin::ReplayJournal(m_host, MainLibrary(), run.journal);

        if (checks.options) {
            EXPECT_EQ(TakeOptions(), run.options);
        }
        EXPECT_EQ(RecognisedFeatures(), run.features);
        if (checks.volumeTolerance) {
            // The tolerance is absolute. The default of 1e-12 is tight against parts of about
            // 1e-4, roughly eight digits; a test that needs more room passes its own, and nullopt
            // skips the comparison.
            EXPECT_NEAR(ActivePartVolume(m_host), run.volume, *checks.volumeTolerance);
        }
    }

    // An option can live in several places: a program-wide flag, the options object and the stored
    // settings. Reading all three catches a setter, or a replayed command, that updates one place
    // and leaves out another. The application must be running, since g_pKVApp is used without a
    // check.
    static OptionSnapshot TakeOptions() {
        OptionSnapshot snapshot;
        for (int* flag : OptionFlags()) snapshot.flags.push_back(*flag);
        snapshot.flags.push_back(KVDocument::m_bRecognizeAutomaticFeatures);
        snapshot.flags.push_back(KVDocument::m_bRecognizeInteractiveFeatures);
        snapshot.flags.push_back(KVAPP::m_bExtractFeaturesOnOpenPart);
        snapshot.flags.push_back(g_pKVApp->GetBodyDiffStatus());
        const CKVFeatureControls& o = *CKVFeatureControls::GetInstance();
        snapshot.options = {o.GetEFLocalRecognitionPrompt(),     o.GetEFLocalRecognitionPromptOption(),
                            o.GetAutoDim(),                      o.GetAutoDimScheme(),
                            o.GetAutoDimPlacementHoz(),          o.GetAutoDimPlacementVert(),
                            o.GetAddConstraintsToSketch(),       o.GetFileOverwriteOrNew(),
                            o.GetPromptFileOpen(),               o.GetAllowFailedFeatureCreation(),
                            o.GetRecognizeHolesAsWizardFeature(), o.GetCombineFilletsAutomatic(),
                            o.GetCombineChamfersAutomatic(),     o.GetCombineHolesAutomatic(),
                            o.GetPerformBodyCheck(),             o.GetPerformIntrusionCheck(),
                            o.GetPerformBodyDiffCheck()};
        const wchar_t* const names[] = {
            L"ExtractBasicFeatures",         L"ExtractChamferFillets",        L"RecognizeRibFeatures",
            L"ExtractHoles",                 L"AddRemoveVolumes",             L"AllowFailedFeatureCreation1",
            L"AddConstraintsToSketch",       L"EnableAutoDimension",          L"DimensionScheme",
            L"HorizontalPlacement",          L"VerticalPlacement",            L"PerformBodyCheck",
            L"PerformBodyDiffInKV",          L"PerformFeatureIntrusionCheck", L"AutomaticFeatureExtraction",
            L"InteractiveFeatureExtraction", L"CreateNewPart",                L"ExtractFeaturesOnOpenPart",
            L"EFLocalRecognitionPrompt",     L"EFLocalRecognitionPromptOption", L"ExtractSheetMetalFeatures",
            L"ExtractSketchedBendsFeatures", L"ExtractAutoHemFlangeFeatures", L"ExtractAutoEdgeFlangeFeatures",
            L"ExtractBaseFlangeFeatures",    L"AllowWizardHoleRecognition",   L"CombineFilletsAutomatic",
            L"CombineChamfersAutomatic",     L"CombineHolesAutomatic"};
        for (const wchar_t* name : names) snapshot.settings[name] = StoredValue(kGeneral, name);
        return snapshot;
    }

    // Pointers rather than values, so that the same list serves for saving and for writing back.
    // Values are matched by index, so the order must be the same on each call.
    static std::vector<int*> AllFlags() {
        std::vector<int*> flags = OptionFlags();
        flags.push_back(&KVAPP::m_bExtractFeaturesOnOpenPart);
        return flags;
    }

    /// Ends the add-in's session and starts a new host process's worth of state: a fresh
    /// registry store, the options object gone, the option flags as a library load leaves them.
    void StartAfresh(ScratchFolder& store) {
        // The order matters: the add-in shuts down while the old store is still set, so whatever
        // it writes on the way out goes there. Then the options object and the flags are reset,
        // and only after the folder has been changed is the registry read again. A Start() after
        // this finds no stored option.
        UnInitializeApp();
        CKVFeatureControls::DiscardInstance();
        const std::vector<int*> flags = AllFlags();
        for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = m_savedFlags[i];
        setenv("KORVATH_REGISTRY_DIR", store.Path().c_str(), 1);
        winplatform::ReloadRegistry();
    }

private:
    std::vector<int> m_savedFlags;
    // The stores of the replaying sessions, in use until the test ends.
    std::list<ScratchFolder> m_freshStores;
};

TEST_F(JournalReplay, TheJournalOfEveryOptionSetterSetsEveryOptionAgain) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    KVAPP& app = *g_pKVApp;
    // Each setter with the value a first start does not give it.
    const std::vector<std::function<int()>> setters = {
        [&] { return app.SetCreateNewPartOption(0); },          [&] { return app.SetRecognizeSheetMetalOption(1); },
        [&] { return app.SetRecognizeBaseFlangeOption(1); },    [&] { return app.SetRecognizeSketchBendOption(1); },
        [&] { return app.SetRecognizeAutoHemBendOption(1); },   [&] { return app.SetRecognizeAutoEdgeBendOption(1); },
        [&] { return app.SetRecognizeBasicFeaturesOption(0); }, [&] { return app.SetRecognizeChamfilOption(0); },
        [&] { return app.SetRecoginzeRibFeatures(1); },         [&] { return app.SetRecognizeHolesOption(0); },
        [&] { return app.SetExtractFeaturesOnOpenPartOption(0); }, [&] { return app.SetAddRemoveVolumesOption(1); },
        [&] { return app.SetAddConstraintsToSketchOption(1); }, [&] { return app.SetAllowFailedFeatureCreationOption(0); },
        [&] { return app.SetBodyCheckOption(0); },              [&] { return app.SetFeatureIntrusionCheckOption(0); },
        [&] { return app.SetEFLocalRecognitionPrompt(0); },     [&] { return app.SetEFLocalRecognitionPromptOption(2); },
        [&] { return app.SetEnableAutoDimOption(1); },          [&] { return app.SetDimensionScheme(2); },
        [&] { return app.SetHorizontalPlacement(1); },          [&] { return app.SetVerticalPlacement(1); },
        [&] { return app.SetPerformBodyDiffOption(1); },        [&] { return app.SetProceedWithBodyDiffOption(1); },
        [&] { return app.SetBodyDiffStatus(0); },               [&] { return app.SetAllowWizardHoleRecognition(0); },
        [&] { return app.SetCombineFilletsAutomatic(0); },      [&] { return app.SetCombineChamfersAutomatic(0); },
        [&] { return app.SetCombineHolesAutomatic(0); },        [&] { return app.SetAutomaticFROption(0); },
        [&] { return app.SetInteractiveFROption(0); },
    };
    // Taken before any setter runs; the second session must start with exactly these values, or
    // the replay would not have to change anything.
    const OptionSnapshot before = TakeOptions();
    for (const auto& set : setters) ASSERT_EQ(set(), 1);
    const OptionSnapshot recorded = TakeOptions();
    const std::vector<std::wstring> journal = m_host.MacroLines();
    // 31 setters, 31 lines: a silent setter would leave its option unset in the replay.
    ASSERT_EQ(journal.size(), setters.size()) << "one line per setter";

    ScratchFolder freshStore;
    StartAfresh(freshStore);
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(TakeOptions(), before) << "the new session starts from the first-start options";
    const auto values = hoststandin::ReplayJournal(m_host, MainLibrary(), journal);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(values[i].has_value()) << journal[i].c_str();
        EXPECT_EQ(*values[i], 1) << std::string(journal[i].begin(), journal[i].end());
    }
    EXPECT_EQ(TakeOptions(), recorded);
    // The host kept the recorded lines through the restart, so an unchanged count means the
    // replayed commands wrote none.
    EXPECT_EQ(m_host.MacroLines().size(), journal.size()) << "the replay records no line of its own";
}

TEST_F(JournalReplay, ARecordedRecognitionReplaysToTheSameOptionsFeaturesAndSolid) {
    const auto part = testsupport::blockWithRectangularPocket(0.08, 0.06, 0.03, 0.04, 0.02, 0.01);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Pocket").ok());
    ASSERT_EQ(Start(), 1);
    // The user's run: options in the options dialog and through commands, then a recognition
    // of the part.
    {
        // The options dialog is modal, so UI_OnOptions does not return until it is closed; the
        // driver has to be in place before the call and works the dialog from inside. The block
        // ends the driver's scope, so no later window is driven.
        CModalDriverScope driver([](CWnd& window) {
            auto& options = dynamic_cast<KVOptionsDlg&>(window);
            AfxSelectTreeItem(options.m_Tree, options.m_Tree.GetNextSiblingItem(options.m_Tree.GetRootItem()));
            AfxPressButton(options.m_DimPage, 1327);
            AfxPressButton(options.m_DimPage, 1326);
            AfxPressButton(window, IDOK);
            return IDCANCEL;
        });
        UI_OnOptions();
    }
    // The scheme reads 2 only if the dialog's choice was taken over on OK, so this guards the
    // driver's steps as well.
    ASSERT_EQ(CKVFeatureControls::GetInstance()->GetAutoDimScheme(), 2);
    KVAPP& app = *g_pKVApp;
    UI_OnInteractiveFROption();
    app.SetRecognizeHolesOption(0);
    app.SetCombineHolesAutomatic(0);
    app.SetAutomaticFROption(1);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    const RecordedRun run = RecordRun();
    // A run that recognised nothing would replay to nothing and pass.
    ASSERT_FALSE(run.features.empty());
    ASSERT_GT(run.volume, 0.0);

    ReplayInAFreshSession(part, L"Pocket", run, {.optionsDifferFirst = true});
}

TEST_F(JournalReplay, AnInteractiveRecognitionInTheDialogReplaysToTheSameOptionsFeaturesAndSolid) {
    const auto part = testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Boss").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    // The user's run: options through commands, then the interactive dialog (the application
    // runs without the property-manager page): the boss picked by its top face, recognised
    // and the command finished.
    KVAPP& app = *g_pKVApp;
    app.SetPageMode(0);
    app.SetRecognizeHolesOption(0);
    app.SetCombineHolesAutomatic(0);
    // With the automatic stage off, ExtractFeatures goes straight to the interactive stage and its
    // dialog.
    app.SetAutomaticFROption(0);
    // Finishing ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    CIAFeat* dialog = document->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr) << "the interactive stage opens the dialog";
    // The loader has the host tell the add-in of the user's picks, here and in the replaying
    // session, whose replayed selection lines the host reports as the picks they record.
    m_host.SetSelectionNotification(hoststandin::LoaderSelectionNotification(MainLibrary()));
    // The ray starts at z = 0.1 over the middle of the block and runs down to the boss's top at
    // 0.02 + 0.015 = 0.035. UserSelectByRay is used instead of the document's SelectByRay so that
    // the pick is notified to the add-in and lands in the dialog's list.
    ASSERT_TRUE(m_host.UserSelectByRay(0.05, 0.04, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace));
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 1u) << "the pick is in the dialog's list";
    // Type 0 is what the run later lists as KVFeatureBossExtrude, and it is the 0 at the end of
    // the finish command in the journal.
    dialog->SetFeatureType(0);
    dialog->OnOK();
    const RecordedRun run = RecordRun();
    const std::vector<std::wstring>& journal = run.journal;
    ASSERT_EQ(run.features, std::vector<int>{KVFeatureBossExtrude});
    const auto has = [&](const std::wstring& start) {
        // A search with rfind from position 0 can match only at the start, so this asks whether
        // some line begins with the text.
        return std::any_of(journal.begin(), journal.end(), [&](const std::wstring& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has(L"Part.SelectByID \"\", \"FACE\","));
    EXPECT_TRUE(has(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IARecognizeInteractiveFeatureOnFinish 0\")"));
    EXPECT_NEAR(run.volume, importedVolume, 1e-6 * importedVolume) << "the rebuilt part is the imported part";

    ReplayInAFreshSession(part, L"Boss", run, {.dialog = true, .optionsDifferFirst = true});
    // The handler had to stay in place during the replay too, so it is taken off only now.
    m_host.SetSelectionNotification({});
}

TEST_F(JournalReplay, TheDialogsStepsBackForwardClearAndCancelJournalAndReplay) {
    const auto part = testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015);
    const double bossVolume = 0.04 * 0.03 * 0.015;
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Boss").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetPageMode(0);
    app.SetAutomaticFROption(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    CIAFeat* dialog = document->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    const auto pickBossTop = [&] {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // VARIANT_FALSE replaces the host's selection, so a repeated pick leaves one selected face
        // and not two.
        m_host.ActiveDocument()->SelectByRay(0.05, 0.04, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                             &selected);
        return selected != VARIANT_FALSE;
    };
    const auto selectedCount = [&] {
        CComPtr<ISelectionMgr> selection;
        m_host.ActiveDocument()->GetSelectionManager(&selection);
        LONG count = 0;
        if (selection) selection->GetSelectedObjectCount(&count);
        return count;
    };
    // Marks where the steps begin, so the option and start-up lines before it are left out of the
    // command list checked below.
    const std::size_t from = m_host.MacroLines().size();

    ASSERT_TRUE(pickBossTop());
    dialog->SetFeatureType(0);
    ASSERT_NE(dialog->OnRecognize(), 0);
    // The working body loses the boss of 0.04 * 0.03 * 0.015 = 1.8e-5, from 1.78e-4 to the bare
    // block's 1.6e-4.
    EXPECT_NEAR(document->m_WorkingBody.volume(), importedVolume - bossVolume, 1e-6 * importedVolume);
    // Back: the boss is on the part again; forward: it is taken off again.
    EXPECT_EQ(dialog->OnUndo(), 1);
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    EXPECT_EQ(dialog->OnRedo(), 1);
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume - bossVolume, 1e-6 * importedVolume);
    // There is one step to repeat, so the second OnRedo answers 0; it is journalled all the same,
    // which is why IARedo stands twice in the list below.
    EXPECT_EQ(dialog->OnRedo(), 0) << "nothing further to step forward to";
    // A pick cleared: neither the host nor the dialog's lists hold it.
    ASSERT_TRUE(pickBossTop());
    // The set takes the pick over from the host first, so that the clearing has something to
    // remove on both sides.
    ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    EXPECT_EQ(dialog->OnClearAllSelection(), 1);
    EXPECT_EQ(selectedCount(), 0);
    MODENT_LIST listed;
    EXPECT_EQ(dialog->GetSelectedFaces(listed), 0);
    // Cancel ends the command with the part as it was imported.
    dialog->OnCancel();
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the command has ended";
    const std::vector<std::wstring> journal(m_host.MacroLines().begin() + static_cast<long>(from),
                                            m_host.MacroLines().end());
    std::vector<std::wstring> commands;
    for (const std::wstring& line : journal) {
        const std::wstring prefix = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IA";
        // The prefix ends in IA, which belongs to the command, so the cut starts two characters
        // earlier. The length leaves off the closing quote and bracket: for IAUndo the line goes
        // on with Undo and two more characters, six in all, and six characters from IA give
        // IAUndo.
        if (line.rfind(prefix, 0) == 0) commands.push_back(line.substr(prefix.size() - 2, line.size() - prefix.size()));
    }
    // A recognition empties the lists and makes the first one take the picks again.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"IARecogSimilarFeatStatus 0", L"IARecognizeInteractiveFeature 0",
                                                   L"IAFeatActiveListBox 4", L"IAUndo", L"IARedo",
                                                   L"IARedo", L"IAFeatActiveListBox 4", L"IAClearAllSelection",
                                                   L"IAOnCancel"}));

    // Replayed, the steps go the same way: up to the step forward the boss is off the part,
    // and the cancel ends the command with the part as it was.
    const std::vector<std::wstring> whole = m_host.MacroLines();
    // This finds the first of the two IARedo lines. The cut after it leaves the second, which has
    // nothing to repeat, to the second half of the replay.
    const auto redo = std::find(whole.begin(), whole.end(),
                                L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IARedo\")");
    ASSERT_NE(redo, whole.end());
    ScratchFolder freshStore;
    ASSERT_NO_FATAL_FAILURE(ReopenInAFreshSession(freshStore, part, L"Boss"));
    g_pKVApp->SetPageMode(0);
    // The replay takes the journal from its very first line, since the fresh session has neither
    // the options nor an open recognition.
    hoststandin::ReplayJournal(m_host, MainLibrary(), std::vector<std::wstring>(whole.begin(), redo + 1));
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume - bossVolume, 1e-6 * importedVolume);
    ASSERT_NE(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    hoststandin::ReplayJournal(m_host, MainLibrary(), std::vector<std::wstring>(redo + 1, whole.end()));
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
}

TEST_F(JournalReplay, FacesDeletedFromTheDialogJournalTheirSelectionAndTheAction) {
    const auto part = testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015);
    const double bossVolume = 0.04 * 0.03 * 0.015;
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Boss").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    g_pKVApp->SetPageMode(0);
    g_pKVApp->SetAutomaticFROption(0);
    ASSERT_EQ(g_pKVApp->ExtractFeatures(), 1);
    CIAFeat* dialog = g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    // The boss's top and its four walls: without them the block is whole.
    const double rays[][6] = {{0.05, 0.04, 0.1, 0, 0, -1}, {0.0, 0.04, 0.03, 1, 0, 0}, {0.1, 0.04, 0.03, -1, 0, 0},
                              {0.05, 0.0, 0.03, 0, 1, 0},  {0.05, 0.08, 0.03, 0, -1, 0}};
    // The first ray replaces the selection and the other four add to it; comparing the address of
    // the row with the array tells the first one. The side rays run at z = 0.03, above the block's
    // top at 0.02 and below the boss's at 0.035, so they meet the walls.
    for (const auto& r : rays) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_host.ActiveDocument()->SelectByRay(r[0], r[1], r[2], r[3], r[4], r[5], 0.0001, hostapi::kSelectFace,
                                             &r == rays ? VARIANT_FALSE : VARIANT_TRUE, 0, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
    }
    // Taken after the picks: the selection lines counted below are written by OnDeleteFaces itself
    // and not by the picking.
    const std::size_t from = m_host.MacroLines().size();
    ASSERT_EQ(dialog->OnDeleteFaces(), 1);
    EXPECT_EQ(dialog->GetDeleteFacesMode(), 0) << "the mode lasts for the one recognition";
    const double recordedVolume = ActivePartVolume(m_host);
    EXPECT_NEAR(recordedVolume, importedVolume - bossVolume, 1e-6 * importedVolume);
    const std::vector<std::wstring> journal(m_host.MacroLines().begin() + static_cast<long>(from),
                                            m_host.MacroLines().end());
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IADeleteFacesFromUI\")"),
              journal.end());
    // The journalled selection selects one face per picked face again.
    const auto selections = std::count_if(journal.begin(), journal.end(), [](const std::wstring& line) {
        // One face is selected with SelectByID and the rest with AndSelectByID, so both beginnings
        // count towards the five.
        return line.rfind(L"Part.SelectByID", 0) == 0 || line.rfind(L"Part.AndSelectByID", 0) == 0;
    });
    EXPECT_EQ(selections, 5);
}

TEST_F(JournalReplay, ARecognitionAcceptedInTheTreeDialogReplaysToTheSameFeaturesAndSolid) {
    // The older page's run shows the parallel feature tree in its dialog after the stages.
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    const auto part = testsupport::blockWithRectangularPocket(0.08, 0.06, 0.03, 0.04, 0.02, 0.01);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Pocket").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeHolesOption(0);
    // Without the interactive stage the recognition goes on to the feature tree.
    app.SetInteractiveFROption(0);
    // The tree dialog's map ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeDialog* dialog = tree->GetTreeDialog();
    ASSERT_NE(dialog, nullptr) << "the recognition waits in the tree dialog";
    // Accepting the dialog is what creates the features and writes PFTreeMapFeatures; until then
    // the recognition is only waiting.
    dialog->OnOK();
    const RecordedRun run = RecordRun();
    ASSERT_FALSE(run.features.empty());
    EXPECT_NEAR(run.volume, importedVolume, 1e-6 * importedVolume) << "the rebuilt part is the imported part";
    EXPECT_NE(std::find(run.journal.begin(), run.journal.end(),
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeMapFeatures\")"),
              run.journal.end());

    ReplayInAFreshSession(part, L"Pocket", run, {});
    // The switch is put back only after the replay, because the replayed recognition needs the
    // tree dialog too.
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
}

TEST_F(JournalReplay, QuotedCommandTextArrivesAsItWasWritten) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(g_pKVApp->createDoc(), nullptr);
    KVDocument& document = *g_pKVApp->GetCurrentActiveDocument();
    // The pointer is overwritten by the next line, so the old manager has to be deleted here. The
    // recording tree notes the playback calls it gets, which is what this test compares.
    delete document.m_pPFTreeMgr;
    document.m_pPFTreeMgr = new playbacktest::RecordingTree(&document);
    playbacktest::Reached().clear();

    // Both texts hold quotes, which the journal doubles and the replay must turn back into single
    // ones. The first also has a comma and a pair of adjacent quotes, the places where a wrong
    // unquoting would cut the text.
    const wchar_t* const commands[] = {L"PFTreeSelection \"Top\",Rim>\"\">", L"PFTreeReRecognize Cut\"1 2"};
    for (const wchar_t* command : commands) g_pKVApp->GetJournalManager()->WriteCommand(command);
    EXPECT_EQ(g_pKVApp->GetJournalManager()->WriteCommand(L"PFTreeSelection A>\nB>"), 0);
    const std::vector<std::wstring> journal = m_host.MacroLines();
    ASSERT_EQ(journal.size(), 2u) << "a command holding a line break is not written";
    hoststandin::ReplayJournal(m_host, MainLibrary(), journal);
    // The selection text arrives whole, comma included, while the second command is split at its
    // last blank into the name Cut"1 and the type 2.
    EXPECT_EQ(playbacktest::Reached(),
              (std::vector<std::wstring>{L"Tree.PlaybackSelection(\"Top\",Rim>\"\">)", L"Tree.PlaybackReRecognize(Cut\"1,2)"}));
}

TEST_F(JournalReplay, OnlyTheLoadersPlaybackFunctionReachesTheDispatcher) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    auto callback = hoststandin::LoaderMacroCallback(MainLibrary());
    // The library part of the target may differ in case, as KORVAX shows, but the function's name
    // must match exactly, and both parts are needed. Only the last row answers 1.
    const std::pair<const wchar_t*, LONG> targets[] = {
        {L"other@KVPlaybackManager", 0}, {L"korvax@OnExtractHole", 0}, {L"KVPlaybackManager", 0},
        {L"korvax@kvplaybackmanager", 0}, {L"KORVAX@KVPlaybackManager", 1}};
    for (const auto& [target, answer] : targets) {
        // Set to 1 before each call: SetBodyCheck 0 makes it 0 only if the command got through, so
        // the flag must end at 1 - answer.
        KVDocument::m_bPerformBodyCheck = 1;
        EXPECT_EQ(callback(target, 0, L"SetBodyCheck 0"), answer) << target;
        EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1 - answer) << target;
    }
    // A library without the export: the line has no effect.
    KVDocument::m_bPerformBodyCheck = 1;
    // This library is loaded but does not export the dispatcher, so the loader finds nothing to
    // call and answers 0.
    auto withoutExport = hoststandin::LoaderMacroCallback(GetModuleHandleW(L"libplatform_host.so"));
    EXPECT_EQ(withoutExport(L"korvax@KVPlaybackManager", 0, L"SetBodyCheck 0"), 0);
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1);
}

}  // namespace

namespace {

std::vector<std::wstring> TreeNodes(CPFTreeMgr& tree) { return testsupport::TreeNodeSummaries(tree); }

TEST_F(JournalReplay, ANodeRecognisedAgainInTheTreeReplaysToTheSameFeaturesAndSolid) {
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    // An older host, on which extrude nodes keep their boss and cut names.
    m_host.SetRevisionText(std::wstring(L"15.0"));
    const auto part = testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Plate").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeHolesOption(1);
    app.SetInteractiveFROption(0);
    // The tree dialog's map ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeFeat* hole = nullptr;
    ASSERT_EQ(tree->FindNodeByName(L"Hole-1", hole), 1);
    // The refusal leaves the node as it was, and the same node can be asked again with a type that
    // fits.
    EXPECT_EQ(tree->ReRecognize(hole, KVFeatureBossExtrude), 0) << "a hole is not recognised as a boss";
    ASSERT_EQ(tree->ReRecognize(hole, KVFeatureCutExtrude), 1);
    // Each entry starts with the node's name and its type code. The hole's node stays in the tree
    // with another last number, and the cut is added as a node of its own with type 2.
    EXPECT_EQ(TreeNodes(*tree), (std::vector<std::wstring>{L"Base-Extrude:11:0", L"Hole-1:7:2", L"Cut-Extrude1:2:0"}));
    tree->GetTreeDialog()->OnOK();
    const RecordedRun run = RecordRun();
    EXPECT_NE(std::find(run.features.begin(), run.features.end(), KVFeatureCutExtrude), run.features.end());
    EXPECT_NEAR(run.volume, importedVolume, 1e-6 * importedVolume) << "the rebuilt part is the imported part";
    // The command names the node by its text, Hole-1, and the new type by its number, 2, so a
    // replay depends on the recognition giving its nodes the same names again.
    EXPECT_NE(std::find(run.journal.begin(), run.journal.end(),
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeReRecognize Hole-1 2\")"),
              run.journal.end());

    ReplayInAFreshSession(part, L"Plate", run, {.options = false});
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
}

TEST_F(JournalReplay, HolesCombinedInTheTreeReplayToTheSameFeaturesAndSolid) {
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    // Four equal holes in no pattern, so that each comes back a hole of its own.
    const auto part = testsupport::plateWithBlindHolesAt(
        0.12, 0.04, 0.02, 0.01, {{0.02, 0.015, 0.004}, {0.045, 0.027, 0.004}, {0.08, 0.012, 0.004}, {0.1, 0.03, 0.004}});
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Grid").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeHolesOption(1);
    // Automatic combining is kept off so that the four equal holes reach the tree as separate
    // nodes and Combine has something to merge.
    app.SetCombineHolesAutomatic(0);
    app.SetInteractiveFROption(0);
    // The tree dialog's map ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    CPFTreeMgr* tree = nullptr;
    app.GetCurrentActiveDocument()->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    const std::vector<std::wstring> holes = {L"Hole-1", L"Hole-2", L"Hole-3", L"Hole-4"};
    for (const std::wstring& name : holes) {
        CPFTreeFeat* node = nullptr;
        ASSERT_EQ(tree->FindNodeByName(name.c_str(), node), 1) << std::string(name.begin(), name.end());
        // Combine takes the nodes to merge from the tree's selection list, so all four are put
        // there first.
        tree->GetSelectionList().AddTail(node);
    }
    ASSERT_EQ(tree->Combine(nullptr, nullptr), 1);
    tree->GetTreeDialog()->OnOK();
    const RecordedRun run = RecordRun();
    // Four nodes become one hole feature, and the volume check shows that all four places are
    // still cut.
    EXPECT_EQ(std::count(run.features.begin(), run.features.end(), KVFeatureHole), 1) << "one hole at four places";
    EXPECT_NEAR(run.volume, importedVolume, 1e-6 * importedVolume) << "the rebuilt part is the imported part";

    ReplayInAFreshSession(part, L"Grid", run, {.options = false});
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
}

TEST_F(JournalReplay, AWallPickedInAnObliqueViewReplaysFromTheRecordedSelection) {
    const auto part = testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008);
    constexpr double kPi = 3.14159265358979;
    // The counterbore, its floor and the hole below make one revolved chain; the counterbore's
    // wall alone is the counterbore.
    const double chainVolume = kPi * (0.009 * 0.009 * 0.008 + 0.005 * 0.005 * 0.012);
    // The plate is 0.02 thick and the counterbore 0.008 deep, which leaves 0.012 for the hole. The
    // two volumes are about 2.98e-6 for the chain and 2.04e-6 for the counterbore alone, far
    // enough apart for the tolerance of one in a thousand used below.
    const double counterboreVolume = kPi * 0.009 * 0.009 * 0.008;
    const auto cutRevolveVolumes = [] {
        std::vector<double> volumes;
        KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
        if (document == nullptr) return volumes;
        for (POSITION p = document->GetFeatureList().GetHeadPosition(); p != nullptr;) {
            auto* feature = dynamic_cast<KVFeature*>(document->GetFeatureList().GetNext(p));
            if (feature == nullptr || feature->GetType() != KVFeatureCutRevolve) continue;
            MOD_BODY solid;
            // A feature without a solid is entered as 0.0 rather than left out, so it still counts
            // and then fails the volume comparison.
            volumes.push_back(feature->GetFeatureSolid(solid) == 1 && solid.notNULL() ? solid.volume() : 0.0);
        }
        return volumes;
    };
    // The user looks down at the part from beside it, so that the far side of the counterbore's
    // wall shows; straight down the view would see the wall edge-on.
    const double s = std::sqrt(0.5);
    const double view[16] = {s, 0, s, 0, 0, 1, 0, 0, -s, 0, s, 0, 0, 0, 0, 1};
    const double direction[3] = {s, 0, -s};
    // A point on the wall at x = 0.04 + 0.009 = 0.049, at half the counterbore's height between
    // 0.012 and 0.02. The ray through it passes the plate's top at x = 0.045, inside the opening
    // from 0.031 to 0.049, so nothing is in its way.
    const double wallPoint[3] = {0.04 + 0.009, 0.03, 0.016};
    // Opens the part and the interactive dialog, and turns the view.
    const auto openDialog = [&]() -> CIAFeat* {
        // An ASSERT cannot be used in a function that returns a value, so a failed step gives null
        // and the caller checks for it.
        if (!m_host.OpenPartFromShape(part, L"Bored").ok() || Start() != 1) return nullptr;
        g_pKVApp->SetPageMode(0);
        g_pKVApp->SetAutomaticFROption(0);
        // Finishing ends the recognition; the document stays for the checks.
        g_pKVApp->SetBodyDiffStatus(0);
        if (g_pKVApp->ExtractFeatures() != 1) return nullptr;
        CComPtr<IModelView> active;
        // The view is turned before any pick, both when recording and when replaying; the recorded
        // selection lines are meant to find the wall in this same view.
        if (m_host.ActiveDocument()->GetActiveView(&active) != S_OK || !active || active->SetOrientation(view) != S_OK)
            return nullptr;
        return g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    };

    struct Case {
        const char* name;
        int chain;     ///< the chain box
        bool clicked;  ///< the box clicked after the pick, rather than set before it
        double volume;  ///< of the recognised cut revolve
        const wchar_t* command;
    };
    const Case cases[] = {
        {"chain box off: the wall alone", 0, false, counterboreVolume, L"IARecognizeInteractiveFeatureOnFinish 6 0"},
        {"chain box on: the wall grown to its chain", 1, false, chainVolume,
         L"IARecognizeInteractiveFeatureOnFinish 6 1"},
        {"chain box clicked after the pick: the selection grows at once", 1, true, chainVolume,
         L"ChainRevolvedFaces 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder recordingStore;
        // The first case runs in the session the test begins with; each later one needs a new
        // session and the part closed, since the case before it has left both behind.
        if (&c != cases) {
            StartAfresh(recordingStore);
            ASSERT_TRUE(m_host.CloseDocument(L"Bored"));
        }
        CIAFeat* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        const double importedVolume = ActivePartVolume(m_host);
        // Taken once the dialog is open, so the journal holds just the pick and the dialog's
        // commands. The replaying session opens its dialog itself.
        const std::size_t from = m_host.MacroLines().size();
        // The wall picked where the view sees it.
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_host.ActiveDocument()->SelectByRay(wallPoint[0] - 0.1 * direction[0], wallPoint[1], wallPoint[2] - 0.1 * direction[2],
                                             direction[0], direction[1], direction[2], 0.0001, hostapi::kSelectFace,
                                             VARIANT_FALSE, 0, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
        // Type 6 is the cut revolve, and it stands as the first number of the finish command; the
        // second is the chain box.
        dialog->SetFeatureType(6);
        if (c.clicked) {
            // OnChainFaces acts as the click: it grows the existing selection at once and writes
            // ChainRevolvedFaces 1. SetChainFaces only sets the box, and the growth is left to the
            // recognition.
            EXPECT_EQ(dialog->OnChainFaces(c.chain), 1);
            MODENT_LIST grown;
            g_pKVApp->GetSelectionSet()->GetFaces(grown);
            EXPECT_EQ(grown.num_ents(), 3) << "the counterbore's wall and floor and the hole's wall";
        } else {
            dialog->SetChainFaces(c.chain);
        }
        dialog->OnOK();
        const std::vector<double> recorded = cutRevolveVolumes();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_NEAR(recorded[0], c.volume, 1e-3 * c.volume);
        EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
        const std::vector<std::wstring> journal(m_host.MacroLines().begin() + static_cast<long>(from),
                                                m_host.MacroLines().end());
        EXPECT_NE(std::find(journal.begin(), journal.end(),
                            std::wstring(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"") +
                                c.command + L"\")"),
                  journal.end());

        // In a fresh session with the same view, the recorded selection lines pick the wall
        // again, and the command recognises the same cut.
        ScratchFolder freshStore;
        StartAfresh(freshStore);
        ASSERT_TRUE(m_host.CloseDocument(L"Bored"));
        ASSERT_NE(openDialog(), nullptr);
        hoststandin::ReplayJournal(m_host, MainLibrary(), journal);
        const std::vector<double> replayed = cutRevolveVolumes();
        ASSERT_EQ(replayed.size(), 1u);
        // Tighter than the comparison with the calculated volume, because here the same
        // recognition is compared with itself.
        EXPECT_NEAR(replayed[0], recorded[0], 1e-9 * recorded[0]);
        EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    }
}

}  // namespace

namespace {

/// The dialog's commands among the journal's lines, in their order.
std::vector<std::wstring> DialogCommands(const std::vector<std::wstring>& journal) {
    const std::wstring prefix = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"";
    std::vector<std::wstring> commands;
    for (const std::wstring& line : journal) {
        // The two extra characters are the closing quote and bracket; a shorter line has no
        // complete command to cut out.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 2) continue;
        // The last quote and bracket end the command, so the same characters inside its text stay
        // part of it. Doubled quotes are left doubled.
        const std::wstring command = line.substr(prefix.size(), line.rfind(L"\")") - prefix.size());
        if (command.rfind(L"IA", 0) == 0) commands.push_back(command);
    }
    return commands;
}

TEST_F(JournalReplay, AnAutomaticRecognitionFromTheDialogReplaysToTheSameOptionsFeaturesAndSolid) {
    // The older page's run shows the recognised features in the tree dialog, whose acceptance
    // creates them.
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    const auto part = testsupport::plateWithHoleAndPocket(0.1, 0.05, 0.02, 0.006, 0.03, 0.02, 0.008);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Plate").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetPageMode(0);
    // With hole recognition off the round hole is found as an extruded cut, which is why two
    // KVFeatureCutExtrude are expected further down.
    app.SetRecognizeHolesOption(0);
    app.SetAutomaticFROption(0);
    // The tree dialog's map ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    CIAFeat* dialog = app.GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    // The dialog's boxes are static and filled from the document's options when it opens; the run
    // takes its options from them.
    EXPECT_EQ(CIAFeat::s_bHoles, 0) << "the dialog copies the options it opens with";
    EXPECT_EQ(CIAFeat::s_bBasicFeatures, 1);
    const std::size_t from = m_host.MacroLines().size();
    // The automatic stage is switched off as an option, and the button runs it nevertheless: the
    // run sets the document's options for itself and puts them back, while the stored settings
    // keep what it used.
    ASSERT_EQ(dialog->OnAutomaticRecognition(), 1);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0) << "the document's options are put back";
    EXPECT_EQ(StoredValue(kGeneral, L"ExtractBasicFeatures"), L"dword 1") << "the settings keep the run's options";
    KVDocument* document = app.GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetTreeDialog(), nullptr) << "the run waits in the tree dialog";
    tree->GetTreeDialog()->OnOK();
    const RecordedRun run = RecordRun();
    EXPECT_EQ(std::count(run.features.begin(), run.features.end(), KVFeatureCutExtrude), 2) << "the hole and the pocket";
    EXPECT_NEAR(run.volume, importedVolume, 1e-6 * importedVolume) << "the rebuilt part is the imported part";
    EXPECT_EQ(DialogCommands({run.journal.begin() + static_cast<long>(from), run.journal.end()}),
              std::vector<std::wstring>{L"IAAutomaticRecognition"});

    ReplayInAFreshSession(part, L"Plate", run, {.dialog = true, .volumeTolerance = 1e-6 * importedVolume});
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
}

TEST_F(JournalReplay, TheDialogsAutomaticRunWithSheetMetalNeedsOneFaceAndLeavesTheOptions) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    KVAPP& app = *g_pKVApp;
    app.SetPageMode(0);
    app.SetAutomaticFROption(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    CIAFeat* dialog = app.GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    // Set after the dialog has opened, as its opening copies the options into these static boxes
    // and would overwrite them.
    CIAFeat::s_bSheetMetal = 1;
    CIAFeat::s_bBasicFeatures = 0;
    const int basic = KVDocument::m_bRecognizeBasicFeatures;
    const std::size_t from = m_host.MacroLines().size();
    winplatform::ClearMessageBoxRecords();
    // No face has been picked, so the sheet metal run is turned down before it changes anything:
    // the dialog stays, the document's options are untouched and no line is written.
    EXPECT_EQ(dialog->OnAutomaticRecognition(), 0);
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(dialog->IsOpen(), 1) << "the dialog stays open";
    EXPECT_EQ(app.GetCurrentActiveDocument()->GetIAFeatDlg(), dialog);
    EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, 0);
    EXPECT_EQ(KVDocument::m_bRecognizeBasicFeatures, basic);
    EXPECT_EQ(m_host.MacroLines().size(), from) << "nothing journalled, no option stored";
    // The box is static and would still be ticked for the next test.
    CIAFeat::s_bSheetMetal = 0;
}

TEST_F(JournalReplay, ALocalRecognitionFromTheDialogFindsThePickedFeatureAndReplays) {
    const double length = 0.1, width = 0.05, thickness = 0.02, depth = 0.008;
    const auto part = testsupport::plateWithHoleAndPocket(length, width, thickness, 0.006, 0.03, 0.02, depth);
    // The pocket's floor, picked from above.
    const auto pickPocketFloor = [&] {
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_host.ActiveDocument()->SelectByRay(0.75 * length, width / 2, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace,
                                             VARIANT_FALSE, 0, &selected);
        return selected != VARIANT_FALSE;
    };
    // Both sessions open the dialog with these same steps, so the replay needs only what was
    // recorded after it opened.
    const auto openDialog = [&]() -> CIAFeat* {
        if (!m_host.OpenPartFromShape(part, L"Plate").ok() || Start() != 1) return nullptr;
        g_pKVApp->SetPageMode(0);
        g_pKVApp->SetRecognizeHolesOption(0);
        g_pKVApp->SetAutomaticFROption(0);
        if (g_pKVApp->ExtractFeatures() != 1) return nullptr;
        return g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    };
    CIAFeat* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const double importedVolume = ActivePartVolume(m_host);

    winplatform::ClearMessageBoxRecords();
    // The refusal shows one message and keeps the dialog, so the pick and the second call below go
    // on with the same one.
    EXPECT_EQ(dialog->OnLocalRecognition(), 0) << "nothing picked";
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(dialog->IsOpen(), 1);

    ASSERT_TRUE(pickPocketFloor());
    ASSERT_EQ(dialog->OnLocalRecognition(), 1);
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    const std::vector<int> recordedFeatures = RecognisedFeatures();
    std::vector<int> solidFeatures;
    // Generic features may be listed beside the pocket and are not counted here; the replay is
    // compared with the full list all the same.
    std::copy_if(recordedFeatures.begin(), recordedFeatures.end(), std::back_inserter(solidFeatures),
                 [](int type) { return type != KVFeatureGeneric; });
    EXPECT_EQ(solidFeatures, std::vector<int>{KVFeatureCutExtrude}) << "the pocket alone, not the hole";
    EXPECT_EQ(document->GetLocalRecogMgr()->GetLocalFaceList().num_ents(), 0) << "the local faces are used up";
    const double recordedBody = document->m_WorkingBody.volume();
    // Taking a cut off the body fills it: the volume grows by 0.03 * 0.02 * 0.008 = 4.8e-6. The
    // hole is still there, or the growth would be larger.
    EXPECT_NEAR(recordedBody, importedVolume + 0.03 * 0.02 * depth, 1e-6 * importedVolume) << "the pocket filled";
    const std::vector<std::wstring> journal = m_host.MacroLines();
    const std::vector<std::wstring> commands = DialogCommands(journal);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), L"IALocalFeatureRecognition");

    ScratchFolder freshStore;
    StartAfresh(freshStore);
    ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    ASSERT_NE(openDialog(), nullptr);
    // The recorded selection and the command, after the lines that opened the dialog.
    const auto select = std::find_if(journal.begin(), journal.end(),
                                     [](const std::wstring& line) { return line.rfind(L"Part.", 0) == 0; });
    ASSERT_NE(select, journal.end()) << "the pick is journalled";
    // Replay starts at the first selection line, because the option and start lines before it are
    // already covered by openDialog.
    hoststandin::ReplayJournal(m_host, MainLibrary(), std::vector<std::wstring>(select, journal.end()));
    ASSERT_NE(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    EXPECT_EQ(RecognisedFeatures(), recordedFeatures);
    EXPECT_NEAR(g_pKVApp->GetCurrentActiveDocument()->m_WorkingBody.volume(), recordedBody, 1e-6 * importedVolume);
}

TEST_F(JournalReplay, ShowFeaturesFromTheDialogOpensTheTreeAndComesBackToTheDialog) {
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    const auto part = testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Boss").ok());
    ASSERT_EQ(Start(), 1);
    const double importedVolume = ActivePartVolume(m_host);
    KVAPP& app = *g_pKVApp;
    app.SetPageMode(0);
    app.SetAutomaticFROption(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    CIAFeat* dialog = document->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    const std::size_t from = m_host.MacroLines().size();
    // Showing the features ends this dialog's window. The object can still be asked whether it is
    // open, but the later dialog has to be fetched from the document again.
    ASSERT_EQ(dialog->OnShowFeatures(), 1);
    EXPECT_EQ(dialog->IsOpen(), 0);
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetTreeDialog(), nullptr) << "the features so far are shown in the tree";
    // Accepted in this situation, the tree dialog does not end the command; it returns to the
    // interactive stage with the same document.
    tree->GetTreeDialog()->OnOK();
    ASSERT_EQ(app.GetCurrentActiveDocument(), document) << "accepting the tree comes back to the interactive stage";
    CIAFeat* again = document->GetIAFeatDlg();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->IsOpen(), 1) << "a new dialog";
    again->OnCancel();
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    const std::vector<std::wstring> journal = m_host.MacroLines();
    EXPECT_EQ(DialogCommands({journal.begin() + static_cast<long>(from), journal.end()}),
              (std::vector<std::wstring>{L"IAShowFeatures", L"IAFeatActiveListBox 4", L"IAFeatActiveListBox 4",
                                         L"IAClearAllSelection", L"IAOnCancel"}))
        << "the new dialog opens with its first list active and takes over the host's empty selection";

    ScratchFolder freshStore;
    ASSERT_NO_FATAL_FAILURE(ReopenInAFreshSession(freshStore, part, L"Boss"));
    g_pKVApp->SetPageMode(0);
    const auto cancel = std::find(journal.begin(), journal.end(),
                                  L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IAOnCancel\")");
    ASSERT_NE(cancel, journal.end());
    // The end iterator is not included, so the first half stops just before IAOnCancel and leaves
    // the reopened dialog to be looked at.
    hoststandin::ReplayJournal(m_host, MainLibrary(), std::vector<std::wstring>(journal.begin(), cancel));
    // The earlier pointer belongs to the ended session and must not be used again.
    document = g_pKVApp->GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetIAFeatDlg(), nullptr) << "the replayed tree came back to the dialog";
    EXPECT_EQ(document->GetIAFeatDlg()->IsOpen(), 1);
    hoststandin::ReplayJournal(m_host, MainLibrary(), std::vector<std::wstring>(cancel, journal.end()));
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    EXPECT_NEAR(ActivePartVolume(m_host), importedVolume, 1e-6 * importedVolume);
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
}

TEST_F(JournalReplay, TheDialogsListControlsJournalTheirStatesAndReplay) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    g_pKVApp->SetPageMode(0);
    g_pKVApp->SetAutomaticFROption(0);
    ASSERT_EQ(g_pKVApp->ExtractFeatures(), 1);
    CIAFeat* dialog = g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    struct Step {
        const char* name;
        std::function<void(CIAFeat&)> act;
        const wchar_t* command;
        // The state expected after the step: 1 for a list that is enabled, 0 for one that is not,
        // and the control id of the list that takes the picks.
        int firstList, secondList, activeList;
    };
    // The last step repeats the first, but after both lists were on, so that switching the second
    // one off is seen as a change from 1 to 0.
    const Step steps[] = {
        {"a face type: the second list off", [](CIAFeat& d) { d.DisableEdgeNUptoFaceControls(); },
         L"IADisableEdgeNUptoFaceControls", 1, 0, 1167},
        {"the first list takes the picks", [](CIAFeat& d) { d.EnableFaceControl(); }, L"IAEnableFaceControl", 1, 0,
         1167},
        {"an extrude type: both lists on", [](CIAFeat& d) { d.EnableEdgeNUptoFaceControls(); },
         L"IAEnableEdgeNUptoFaceControls", 1, 1, 1167},
        {"a face type again", [](CIAFeat& d) { d.DisableEdgeNUptoFaceControls(); },
         L"IADisableEdgeNUptoFaceControls", 1, 0, 1167},
    };
    const auto check = [](const CIAFeat& d, const Step& s) {
        EXPECT_EQ(d.IsControlEnabled(CIAFeat::IDC_FIRST_LIST), s.firstList);
        // What the steps call the second list is the control IDC_THIRD_LIST, and its caption goes
        // on and off with it.
        EXPECT_EQ(d.IsControlEnabled(CIAFeat::IDC_THIRD_LIST), s.secondList);
        EXPECT_EQ(d.IsControlEnabled(CIAFeat::IDC_THIRD_LIST_CAPTION), s.secondList);
        EXPECT_EQ(d.GetActiveListId(), s.activeList);
    };
    const std::size_t from = m_host.MacroLines().size();
    std::vector<std::wstring> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*dialog);
        check(*dialog, step);
        expected.push_back(step.command);
    }
    const std::vector<std::wstring> journal(m_host.MacroLines().begin() + static_cast<long>(from),
                                            m_host.MacroLines().end());
    EXPECT_EQ(DialogCommands(journal), expected);

    // Replayed on a dialog that opened afresh, each line gives the state it recorded.
    ScratchFolder freshStore;
    StartAfresh(freshStore);
    ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    g_pKVApp->SetPageMode(0);
    g_pKVApp->SetAutomaticFROption(0);
    ASSERT_EQ(g_pKVApp->ExtractFeatures(), 1);
    CIAFeat* replayed = g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(replayed, nullptr);
    const std::size_t before = m_host.MacroLines().size();
    // Line i is paired with step i, which holds as long as each step writes exactly one line.
    // Replaying one line at a time lets the state be checked after each.
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        const auto values = hoststandin::ReplayJournal(m_host, MainLibrary(), {journal[i]});
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0], std::optional<LONG>(1));
        check(*replayed, steps[i]);
    }
    EXPECT_EQ(m_host.MacroLines().size(), before) << "the replay records no line of its own";
    // Outside a replayed command the play operations leave the dialog as it is.
    EXPECT_EQ(replayed->PlayEnableEdgeNUptoFaceControls(), 1);
    EXPECT_EQ(replayed->IsControlEnabled(CIAFeat::IDC_THIRD_LIST), 0);
    // Once the dialog has ended its window, its controls change no more and write nothing.
    ASSERT_EQ(replayed->OnShowFeatures(), 1);
    const std::size_t closed = m_host.MacroLines().size();
    replayed->EnableEdgeNUptoFaceControls();
    EXPECT_EQ(replayed->IsControlEnabled(CIAFeat::IDC_THIRD_LIST), 0);
    EXPECT_EQ(m_host.MacroLines().size(), closed);
}

TEST_F(JournalReplay, AFaceTheHostGivesNoPickPointIsJournalledAtAPointOfItsOwn) {
    const auto part = testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Boss").ok());
    ASSERT_EQ(Start(), 1);
    g_pKVApp->SetPageMode(0);
    g_pKVApp->SetAutomaticFROption(0);
    // Finishing ends the recognition; the document stays for the checks.
    g_pKVApp->SetBodyDiffStatus(0);
    ASSERT_EQ(g_pKVApp->ExtractFeatures(), 1);
    CIAFeat* dialog = g_pKVApp->GetCurrentActiveDocument()->GetIAFeatDlg();
    ASSERT_NE(dialog, nullptr);
    // The boss's top found by a ray, then selected among a list of objects: the host keeps no
    // pick point.
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_host.ActiveDocument()->SelectByRay(0.05, 0.04, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                         &selected);
    ASSERT_NE(selected, VARIANT_FALSE);
    CComPtr<ISelectionMgr> selection;
    m_host.ActiveDocument()->GetSelectionManager(&selection);
    ASSERT_TRUE(selection);
    CComPtr<IDispatch> top;
    ASSERT_EQ(selection->GetSelectedObject(1, &top), S_OK);
    // MultiSelect takes its objects as an array in a variant. The variant holds a copy of its own,
    // so the first array can be destroyed right after it; the array has one element, at index 0.
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(array, &index, top.p);
    CComVariant objects(array);
    SafeArrayDestroy(array);
    LONG count = 0;
    // VARIANT_FALSE replaces the ray's selection, so the pick point kept with it is lost as well.
    ASSERT_EQ(m_host.ActiveDocument()->MultiSelect(objects, VARIANT_FALSE, &count), S_OK);
    ASSERT_EQ(count, 1);
    // Filled with ones beforehand, so that the zeros read back are the host's answer.
    double point[3] = {1, 1, 1};
    ASSERT_EQ(selection->GetSelectionPoint(1, point), S_OK);
    // The boss's top lies at z = 0.035, so a point with z = 0 cannot be on it.
    ASSERT_EQ(point[2], 0.0) << "no pick point on the face";

    const std::size_t from = m_host.MacroLines().size();
    dialog->SetFeatureType(0);
    dialog->OnOK();
    const RecordedRun run = RecordRun();
    ASSERT_EQ(run.features, std::vector<int>{KVFeatureBossExtrude});
    const std::vector<std::wstring>& journal = run.journal;
    const auto select = std::find_if(journal.begin() + static_cast<long>(from), journal.end(), [](const std::wstring& line) {
        return line.rfind(L"Part.SelectByID", 0) == 0;
    });
    ASSERT_NE(select, journal.end());
    // The point must not be the origin the host gave; a line holding it would not name a place on
    // the boss's top when replayed.
    EXPECT_EQ(select->find(L"0.00000000000000, 0.00000000000000, 0.00000000000000"), std::wstring::npos)
        << std::string(select->begin(), select->end());

    // What counts is that the journalled point finds the same face, and the recognised feature
    // shows it; options and volume are not compared.
    ReplayInAFreshSession(part, L"Boss", run, {.dialog = true, .options = false, .volumeTolerance = std::nullopt});
}

}  // namespace
