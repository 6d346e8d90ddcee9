// The playback dispatcher: how a command text is split and its arguments read, the table of
// every command it knows with the operation each reaches and the result it answers, the run
// status around a command, the recognition-kind options whatever page drives recognition, the
// body index of a replayed line, and the interactive dialog, tree and pages whose actions this
// library does not build yet answering 0.
#include "core/tests/PlaybackTestSupport.h"

#include "verification/KVFeatureCopier.h"

#include <functional>
#include <set>

namespace {

using appcoretest::kGeneral;
using playbacktest::PlaybackEnvironment;
using playbacktest::Reached;

// ---- splitting and conversions ----------------------------------------------------------------

struct SplitCase {
    // The table below fills these four members by position, so their order is the order of each
    // row: the whole text, then the three fields expected from it.
    const wchar_t* text;
    const wchar_t* command;
    const wchar_t* argument;
    const wchar_t* rest;
};

// The first blank ends the command, the next one ends the argument, and the remainder is kept as
// it stands, trailing blanks included. Two blanks in a row therefore leave the argument empty:
// "SetBodyCheck  1" gives an empty argument and "1" as the rest. A tab does not separate, so
// "Cut\t1" stays one argument.
TEST(PlaybackSplit, OnlyBlanksSeparateTheThreeFields) {
    const SplitCase cases[] = {
        {L"", L"", L"", L""},
        {L"IAUndo", L"IAUndo", L"", L""},
        {L"SetBodyCheck 1", L"SetBodyCheck", L"1", L""},
        {L"SetAutoDimOptions 1 2 1 0", L"SetAutoDimOptions", L"1", L"2 1 0"},
        {L"SetBodyCheck  1", L"SetBodyCheck", L"", L"1"},
        {L"PFTreeReRecognize Cut\t1 2", L"PFTreeReRecognize", L"Cut\t1", L"2"},
        {L"IAUndo\t1", L"IAUndo\t1", L"", L""},
        {L"Cmd a b  c ", L"Cmd", L"a", L"b  c "},
    };
    for (const SplitCase& c : cases) {
        const KVPlaybackFields fields = SplitPlaybackCommand(c.text);
        EXPECT_EQ(fields.command.str(), c.command) << c.text;
        EXPECT_EQ(fields.argument.str(), c.argument) << c.text;
        EXPECT_EQ(fields.rest.str(), c.rest) << c.text;
    }
    // A null text gives empty fields, just as an empty one does, so a caller need not test for it
    // first.
    EXPECT_TRUE(SplitPlaybackCommand(nullptr).command.IsEmpty());
}

// Leading white space and one sign are accepted, and text without digits reads as 0, so a missing
// number cannot be told from a real 0 here. Values out of range stop at the limits of int:
// 99999999999 reads as 2147483647. The LL suffix on the lower limit is needed because 2147483648
// does not fit an int before the minus is applied; the pair converts it back.
TEST(PlaybackSplit, IntegersReadAsDecimalUpToTheFirstNonDigit) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"12", 12},       {L" -7", -7},   {L"+3", 3},    {L"\t5x", 5},  {L"x5", 0},
        {L"", 0},          {L"-", 0},      {L"1.9", 1},   {L"007", 7},   {L"99999999999", 2147483647},
        {L"-99999999999", -2147483648LL},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ReadPlaybackInteger(CString(text)), value) << text;
}

// ---- the table of commands ---------------------------------------------------------------------------

struct Row {
    // The full line passed to the dispatcher, arguments included. The coverage test takes only its
    // first field as the command name.
    std::wstring text;
    // Many commands answer 0 even when they did their work, such as those of the older page, so a
    // 0 here is not a sign of failure; the recorded calls or the check show what happened.
    int result = 0;
    /// What the stand-ins of the dialogs, the tree and the pages heard, in order.
    std::vector<std::wstring> reached;
    /// An option flag the command sets: set to the other value first, then expected at value.
    int* flag = nullptr;
    // One number serves both the flag and the stored setting. A row with a flag must use 0 or 1,
    // because the runner derives the opposite starting value as 1 - value; a row with only a
    // setting may use others, such as 2.
    int value = 0;
    /// The registry value under "General" that the command writes.
    const wchar_t* setting = nullptr;
    /// Any further check, after the command ran.
    std::function<void()> check;
};

Row Option(std::wstring text, int* flag, int value, const wchar_t* setting) {
    Row row;
    row.text = std::move(text);
    row.result = 1;
    row.flag = flag;
    row.value = value;
    row.setting = setting;
    return row;
}

Row Reaches(std::wstring text, int result, std::vector<std::wstring> reached) {
    Row row;
    row.text = std::move(text);
    row.result = result;
    row.reached = std::move(reached);
    return row;
}

// For state that is reached through a getter and not through a static int. Passing nullptr as the
// check is allowed, since it makes an empty function that the runner skips; such rows then fill in
// a setting.
Row Checked(std::wstring text, int result, std::function<void()> check) {
    Row row;
    row.text = std::move(text);
    row.result = result;
    row.check = std::move(check);
    return row;
}

// The commands and the checks meet in the object GetInstance returns, so a check reads what the
// command before it wrote.
CKVFeatureControls& Options() { return *CKVFeatureControls::GetInstance(); }

// Rows run from top to bottom against the same application, so a row that changes the recognition
// state belongs at the end. Rows that need more than one helper offers are built by a lambda
// called on the spot, which keeps the table a single list. Building the table runs no command and
// no check, so the coverage test can use it for its names alone.
std::vector<Row> CommandTable() {
    using D = KVDocument;
    // The two toggle commands take no argument and rely on the runner's starting value: the
    // automatic one starts at 1 - 0 = 1 and must end at 0, the interactive one starts at 1 - 1 = 0
    // and must end at 1.
    return {
        // Application options and recognition ("RecognizeFeatures" closes the table).
        Option(L"SetAutomaticFeatureRecognition 0", &D::m_bRecognizeAutomaticFeatures, 0, L"AutomaticFeatureExtraction"),
        Option(L"SetInteractiveFeatureRecognition 0", &D::m_bRecognizeInteractiveFeatures, 0,
               L"InteractiveFeatureExtraction"),
        Option(L"ToggleAutomaticFeatureRecognition", &D::m_bRecognizeAutomaticFeatures, 0, L"AutomaticFeatureExtraction"),
        Option(L"ToggleInteractiveFeatureRecognition", &D::m_bRecognizeInteractiveFeatures, 1,
               L"InteractiveFeatureExtraction"),
        Option(L"SetCreateNewPart 0", &D::m_bCreateFreshPartDocument, 0, L"CreateNewPart"),
        [] {
            // The page hears two calls, and the comparison is by order: its controls are switched
            // to the automatic standard features before the option value arrives.
            Row row = Option(L"SetRecognizeBasicFeatures 0", &D::m_bRecognizeBasicFeatures, 0, L"ExtractBasicFeatures");
            row.reached = {L"Page.SetAutomaticStandardFeaturesControls()", L"Page.SetRecogBasicFeatures(0)"};
            return row;
        }(),
        [] {
            Row row = Option(L"SetRecognizeChamferFillets 0", &D::m_bRecognizeChamFil, 0, L"ExtractChamferFillets");
            row.reached = {L"Page.SetRecogChamfilFeatures(0)"};
            return row;
        }(),
        [] {
            // The command is spelt this way in the dispatcher's table as well. Names compare
            // exactly, so correcting the spelling here would make the command unknown.
            Row row = Option(L"SetRecoginzeRibFeatures 1", &D::m_bRecoginzeRibFeatures, 1, L"RecognizeRibFeatures");
            row.reached = {L"Page.SetRecogRibFeatures(1)"};
            return row;
        }(),
        [] {
            Row row = Option(L"SetAddRemoveVolumes 1", &D::m_bAddRemoveVolumes, 1, L"AddRemoveVolumes");
            row.reached = {L"Page.SetAddRemoveVolumes(1)"};
            return row;
        }(),
        Option(L"SetAddConstraintsToSketch 1", &D::m_bAddConstraintsToSketch, 1, L"AddConstraintsToSketch"),
        [] {
            Row row = Option(L"SetRecognizeHoles 0", &D::m_bRecognizeHoles, 0, L"ExtractHoles");
            row.reached = {L"Page.SetRecogHoles(0)"};
            return row;
        }(),
        Option(L"SetExtractFeaturesOnOpenPart 0", &KVAPP::m_bExtractFeaturesOnOpenPart, 0, L"ExtractFeaturesOnOpenPart"),
        Option(L"SetAllowFailedFeatureCreation 0", &D::m_bAllowFailedFeatureCreation, 0, L"AllowFailedFeatureCreation1"),
        Option(L"SetAllowWizardHoleRecognition 0", &D::m_bAllowWizardHoleRecognition, 0, L"AllowWizardHoleRecognition"),
        Option(L"SetCombineFilletsAutomatic 0", &D::m_bCombineFilletsAutomatic, 0, L"CombineFilletsAutomatic"),
        Option(L"SetCombineChamfersAutomatic 0", &D::m_bCombineChamfersAutomatic, 0, L"CombineChamfersAutomatic"),
        Option(L"SetCombineHolesAutomatic 0", &D::m_bCombineHolesAutomatic, 0, L"CombineHolesAutomatic"),
        Option(L"SetBodyCheck 0", &D::m_bPerformBodyCheck, 0, L"PerformBodyCheck"),
        Option(L"FeatureIntrusionCheck 0", &D::m_bPerformFeatureIntrusionCheck, 0, L"PerformFeatureIntrusionCheck"),
        Option(L"SetPerformBodyDiff 1", &D::m_bPerformBodyDiff, 1, L"PerformBodyDiffInKV"),
        Option(L"SetProceedWithBodyDiff 1", &D::m_bProceedWithBodyDiff, 1, nullptr),
        Checked(L"SetBodyDiffStatus 0", 1, [] { EXPECT_EQ(g_pKVApp->GetBodyDiffStatus(), 0); }),
        Reaches(L"RestoreAndExitBodyDiffDlg", 1, {L"Restore.RestoreAndExit()"}),
        Checked(L"SetActiveBodyIndex 0", 0, [] { EXPECT_EQ(KVDocument::m_nAcitveBodyIndex, 0); }),
        Checked(L"SetAutoDimOptions 1 2 1 0", 0,
                [] {
                    // The split puts "1" in the argument and "2 1 0" in the rest. The four numbers
                    // are taken in order as the switch, the scheme, the horizontal and the
                    // vertical placement, and the answer is 0 although all four were set.
                    EXPECT_EQ(Options().GetAutoDim(), 1);
                    EXPECT_EQ(Options().GetAutoDimScheme(), 2);
                    EXPECT_EQ(Options().GetAutoDimPlacementHoz(), 1);
                    EXPECT_EQ(Options().GetAutoDimPlacementVert(), 0);
                }),
        Checked(L"SetAutoRelOptions 1", 0, [] { EXPECT_EQ(Options().GetAddConstraintsToSketch(), 1); }),
        Checked(L"m_bUnsupportedFeaturesOption 1", 0,
                [] { EXPECT_EQ(g_pKVApp->GetFeatureCopier()->GetUnsupportedFeaturesOption(), 1); }),
        Reaches(L"TestMyPart", 0, {}),
        // The option lines the setters record under names of their own.
        Option(L"SetFeatureIntrusionCheckOption 0", &D::m_bPerformFeatureIntrusionCheck, 0,
               L"PerformFeatureIntrusionCheck"),
        Option(L"SetRecognizeSheetMetalFeatures 1", &D::m_bRecognizeSheetMetal, 1, L"ExtractSheetMetalFeatures"),
        Option(L"SetRecognizeBaseFlangeFeatures 1", &D::m_bRecognizeBaseFlange, 1, L"ExtractBaseFlangeFeatures"),
        Option(L"SetRecognizeSketchedBendsFeatures 1", &D::m_bRecognizeSketchedBends, 1, L"ExtractSketchedBendsFeatures"),
        Option(L"SetRecognizeAutoHemBendsFeatures 1", &D::m_bRecognizeAutoHemBends, 1, L"ExtractAutoHemFlangeFeatures"),
        Option(L"SetRecognizeAutoEdgeBendsFeatures 1", &D::m_bRecognizeAutoEdgeBends, 1, L"ExtractAutoEdgeFlangeFeatures"),
        [] {
            // This option is read through the feature controls, so the row has no flag and the
            // runner writes no opposite value first. The setting and its value are filled in by
            // hand to have the registry compared as well.
            Row row = Checked(L"SetEFLocalRecognitionPrompt 0", 1,
                              [] { EXPECT_EQ(Options().GetEFLocalRecognitionPrompt(), 0); });
            row.setting = L"EFLocalRecognitionPrompt";
            row.value = 0;
            return row;
        }(),
        [] {
            // Argument and stored value differ here: 2 is accepted with the answer 1, yet both the
            // getter and the registry are expected to hold 0. Do not copy the number from the text
            // into the value.
            Row row = Checked(L"SetEFLocalRecognitionPromptOption 2", 1,
                              [] { EXPECT_EQ(Options().GetEFLocalRecognitionPromptOption(), 0); });
            row.setting = L"EFLocalRecognitionPromptOption";
            row.value = 0;
            return row;
        }(),
        [] {
            // Only the registry is compared for this row and the three dimension rows after it,
            // hence the null check.
            Row row = Checked(L"SetEnableAutoDimOption 1", 1, nullptr);
            row.setting = L"EnableAutoDimension";
            row.value = 1;
            return row;
        }(),
        [] {
            // A value of 2 works because the row has no flag; with one, the runner would start it
            // at 1 - 2 = -1.
            Row row = Checked(L"SetDimensionScheme 2", 1, nullptr);
            row.setting = L"DimensionScheme";
            row.value = 2;
            return row;
        }(),
        [] {
            Row row = Checked(L"SetHorizontalPlacement 1", 1, nullptr);
            row.setting = L"HorizontalPlacement";
            row.value = 1;
            return row;
        }(),
        [] {
            Row row = Checked(L"SetVerticalPlacement 1", 1, nullptr);
            row.setting = L"VerticalPlacement";
            row.value = 1;
            return row;
        }(),

        // The interactive feature dialog.
        Reaches(L"IARecognizeInteractiveFeature 5 1", 1, {L"IA.PlayRecognizeInteractiveFeature(5,1)"}),
        Reaches(L"IADeleteFacesFromUI", 1, {L"IA.PlayDeleteFacesFromUI()"}),
        Reaches(L"IARecognizeInteractiveFeatureOnFinish 2 0", 1, {L"IA.PlayRecognizeOnFinish(2,0)"}),
        Reaches(L"IAFeatActiveListBox 3", 1, {L"IA.PlayFeatActiveListBox(3)"}),
        Reaches(L"IARecogSimilarFeatStatus 1", 1, {L"IA.PlayRecogSimilarFeatStatus(1)"}),
        Reaches(L"IAFeatSelectionType 4", 1, {L"IA.PlayFeatSelectionType(4)"}),
        Reaches(L"IAUndo", 1, {L"IA.PlayUndo()"}),
        Reaches(L"IARedo", 1, {L"IA.PlayRedo()"}),
        Reaches(L"IAClearAllSelection", 1, {L"IA.PlayClearAllSelection()"}),
        Reaches(L"IADisableEdgeNUptoFaceControls", 1, {L"IA.PlayDisableEdgeNUptoFaceControls()"}),
        Reaches(L"IAEnableFaceControl", 1, {L"IA.PlayEnableFaceControl()"}),
        Reaches(L"IAEnableEdgeNUptoFaceControls", 1, {L"IA.PlayEnableEdgeNUptoFaceControls()"}),
        // Page mode 1 with the older page shown: the page takes it.
        Reaches(L"IAAutomaticRecognition", 0, {L"Page.OnAutomaticRecognition()"}),
        Reaches(L"IALocalFeatureRecognition", 1, {L"IA.PlayLocalFeatureRecognition()"}),
        Reaches(L"IAIntermediateOptionsBasic 1", 1, {L"IA.PlayIntermediateOptionsBasic(1)"}),
        Reaches(L"IAIntermediateOptionsChamfil 0", 1, {L"IA.PlayIntermediateOptionsChamfil(0)"}),
        Reaches(L"IAIntermediateOptionsHoles 1", 1, {L"IA.PlayIntermediateOptionsHoles(1)"}),
        Reaches(L"IAIntermediateOptionsRib 1", 1, {L"IA.PlayIntermediateOptionsRib(1)"}),
        Reaches(L"ChainRevolvedFaces 1", 1, {L"IA.PlayChainRevolvedFaces(1)"}),
        Reaches(L"IAIntermediateOptionsAddRemoveVolumes 1", 1, {L"IA.PlayIntermediateOptionsAddRemoveVolumes(1)"}),
        Reaches(L"IAOnCancel", 1, {L"IA.PlayOnCancel()"}),
        Reaches(L"IAShowFeatures", 1, {L"IA.PlayShowFeatures()"}),

        // The parallel feature tree: the node commands answer 1 whatever the tree answers.
        Reaches(L"PFTreeMapFeatures", 1, {L"TreeDialog.PlaybackMapFeatures()"}),
        Reaches(L"PFTreeOnCancel", 1, {L"TreeDialog.PlaybackCancel()"}),
        Reaches(L"PFTreeOnContinueRecognition", 1, {L"TreeDialog.PlaybackContinue()"}),
        Reaches(L"PFTreeReRecognize Boss1 2", 1, {L"Tree.PlaybackReRecognize(Boss1,2)"}),
        Reaches(L"PFTreeSelection Boss1>Cut2>", 1, {L"Tree.PlaybackSelection(Boss1>Cut2>)"}),
        Reaches(L"PFTreePatternRecognition 3", 1, {L"Tree.PlaybackPatternRecognition(3)"}),
        Reaches(L"PFTreeAutoPatternRecognition 1", 1, {L"Tree.PlaybackAutoPatternRecognition(1)"}),
        Reaches(L"PFTreeCombineRecognition", 1, {L"Tree.PlaybackCombine()"}),

        // The older recognition page: the result stays 0.
        Reaches(L"CPropertyPageDialog::OnAutomaticRecognition", 0, {L"Page.OnAutomaticRecognition()"}),
        Reaches(L"CPropertyPageDialog::OnRecognizeFeature", 0, {L"Page.OnRecognizeFeature()"}),
        Reaches(L"CPropertyPageDialog::OnShowFeatureTree", 0, {L"Page.OnShowFeatureTree()"}),
        Reaches(L"CPropertyPageDialog::SetInteractiveStandardFeaturesControls", 0,
                {L"Page.SetInteractiveStandardFeaturesControls()"}),
        Reaches(L"CPropertyPageDialog::SetAutomaticStandardFeaturesControls", 0,
                {L"Page.SetAutomaticStandardFeaturesControls()"}),
        Reaches(L"CPropertyPageDialog::SetAutomaticSheetMetalFeaturesControls", 0,
                {L"Page.SetAutomaticSheetMetalFeaturesControls()"}),
        Reaches(L"CPropertyPageDialog::SetInteractiveSheetMetalFeaturesControls", 0,
                {L"Page.SetInteractiveSheetMetalMode()"}),
        Reaches(L"CPropertyPageOptions::m_bRecogBasicFeatures 0", 0, {L"Page.SetRecogBasicFeatures(0)"}),
        Reaches(L"CPropertyPageOptions::m_bRecognizeSimilarIAFeats 1", 0, {L"Page.SetRecognizeSimilarIAFeats(1)"}),
        Reaches(L"CPropertyPageOptions::m_bChainfillets 1", 0, {L"Page.SetChainfillets(1)"}),
        Reaches(L"CPropertyPageOptions::m_bChainChamfers 0", 0, {L"Page.SetChainChamfers(0)"}),
        Reaches(L"CPropertyPageOptions::m_bChainRevolved 1", 0, {L"Page.SetChainRevolved(1)"}),
        Reaches(L"CPropertyPageOptions::m_bRibNormalToSketch 1", 0, {L"Page.SetRibNormalToSketch(1)"}),
        Reaches(L"CPropertyPageOptions::m_bRecogChamfilFeatures 0", 0, {L"Page.SetRecogChamfilFeatures(0)"}),
        Reaches(L"CPropertyPageOptions::m_bRecogHoles", 0, {L"Page.SetRecogHoles(1)"}),
        Reaches(L"CPropertyPageOptions::m_bRecogRevolves 1", 0, {L"Page.SetRecogRevolves(1)"}),
        Reaches(L"CPropertyPageOptions::m_bAddRemoveVolumes 0", 0, {L"Page.SetAddRemoveVolumes(0)"}),
        Reaches(L"CPropertyPageOptions::m_bRecogRibFeatures yes", 0, {L"Page.SetRecogRibFeatures(1)"}),
        Reaches(L"CPropertyPageOptions::m_bIsSheetMetalRadioChecked 1", 0, {L"Page.SetIsSheetMetalRadioChecked(1)"}),
        Reaches(L"CPropertyPageDialog::OnMapFeatures", 0, {L"Page.OnMapFeatures()"}),
        Reaches(L"CPropertyPageDialog::OnUndo", 0, {L"Page.OnUndo()"}),
        Reaches(L"CPropertyPageDialog::OnRedo", 0, {L"Page.OnRedo()"}),
        Reaches(L"CPropertyPageDialog::m_FeatureType 14", 0, {L"Page.SelectFeatureType(14)"}),

        // Accepted, and nothing to do.
        Reaches(L"IASetAllControlsToDisabledState", 0, {}),
        Reaches(L"IASetDeleteFacesStateInDlg", 0, {}),
        Reaches(L"IASetLocalFeatRecogStateInDlg", 0, {}),
        Reaches(L"IASetAutomaticRecogStateInDlg", 0, {}),
        Reaches(L"IASetInteractiveRecogStateInDlg", 0, {}),
        Reaches(L"CPropertyPageDialog::OnCancel", 0, {}),
        Reaches(L"ResizeFeature", 0, {}),

        // Last, since it runs a recognition of the plate. What the automatic stages leave goes
        // to interactive recognition, whose page the run then waits for; the playback mark
        // stays until it is reset (JournalReplayTest compares a replayed run's features and
        // solid with the recorded run's).
        Checked(L"RecognizeFeatures", 1,
                [] {
                    // By now the runner has already seen the answer 1 and an empty list of
                    // recorded calls; the run itself is judged by the state it leaves in the
                    // application.
                    EXPECT_EQ(g_pKVApp->GetRecognitionState(), 1) << "the recognition waits for the page";
                    EXPECT_EQ(g_pKVApp->GetJournalManager()->GetMacroPlaybackStatus(), 1);
                    g_pKVApp->GetJournalManager()->ResetMacroPlaybackStatus();
                }),
    };
}

// Google Test makes a new fixture object for each test, but the option flags are static members
// that live outside it. That is why the tests write a starting value before they rely on a flag.
class PlaybackCommands : public PlaybackEnvironment {};

// Each row goes through the same steps: clear what was heard, set the flag to its opposite, run
// the command, then compare the answer, the calls, the flag, the registry and the row's own check.
TEST_F(PlaybackCommands, EachCommandReachesItsOperationWithItsArgumentsAndAnswersItsResult) {
    InstallRecorders();
    for (const Row& row : CommandTable()) {
        // Each wide character is cut down to a char, which loses nothing as long as the command
        // texts stay plain ASCII.
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        // The list is shared by all rows, so calls left from the previous row would be counted
        // against this one.
        Reached().clear();
        // Starting from the other value proves that the command made the change. For "SetBodyCheck
        // 0" the flag is first set to 1, so finding 0 afterwards cannot be a leftover.
        if (row.flag != nullptr) *row.flag = 1 - row.value;
        EXPECT_EQ(KVPlaybackManager(row.text.c_str()), row.result);
        EXPECT_EQ(Reached(), row.reached);
        if (row.flag != nullptr) {
            EXPECT_EQ(*row.flag, row.value);
        }
        if (row.setting != nullptr) {
            // Stored values come back as text with their type in front, so a value of 0 is
            // compared as "dword 0".
            EXPECT_EQ(StoredValue(kGeneral, row.setting), L"dword " + std::to_wstring(row.value));
        }
        if (row.check) row.check();
        // The dispatcher has to clear the run status after every command, whatever its result, or
        // operations called later would believe they are still being replayed.
        EXPECT_EQ(g_pKVApp->GetJournalManager()->GetMacroRunStatus(), 0);
    }
    // A replayed command does not record itself again.
    EXPECT_TRUE(m_host.MacroLines().empty());
}

// Comparing the two sets works in both directions: a command added to the dispatcher without a row
// fails, and so does a row whose name the dispatcher does not know. Several rows for one command
// count once.
TEST_F(PlaybackCommands, EveryCommandTheDispatcherKnowsHasARowInTheTable) {
    std::set<std::wstring> tabled;
    // Only the name is kept, so "SetBodyCheck 0" enters the set as "SetBodyCheck".
    for (const Row& row : CommandTable()) tabled.insert(SplitPlaybackCommand(row.text.c_str()).command.str());
    std::set<std::wstring> known;
    for (int i = 0; i < GetPlaybackCommandCount(); ++i) known.insert(GetPlaybackCommandName(i));
    EXPECT_EQ(known, tabled);
    // The index equal to the count is the first one past the end and gives null, not a stray
    // pointer.
    EXPECT_EQ(GetPlaybackCommandName(GetPlaybackCommandCount()), nullptr);
}

// The status can only be observed from inside a command, since it is back to 0 when the dispatcher
// returns. The recording dialog therefore notes the status it finds while it handles the undo.
TEST_F(PlaybackCommands, TheRunStatusIsOneWhileACommandRunsAndZeroAfterAnException) {
    playbacktest::RecordingDialog& dialog = InstallRecorders();
    EXPECT_EQ(KVPlaybackManager(L"IAUndo"), 1);
    EXPECT_EQ(dialog.m_nRunStatusSeen, 1);
    dialog.m_bThrowOnUndo = true;
    EXPECT_EQ(KVPlaybackManager(L"IAUndo"), 0) << "the exception is discarded, the result stays 0";
    EXPECT_EQ(g_pKVApp->GetJournalManager()->GetMacroRunStatus(), 0);
}

// With journaling off the dispatcher returns before it touches anything, the run status included.
TEST_F(PlaybackCommands, WithJournalingOffEveryCommandAnswersZeroAndLeavesTheRunStatus) {
    InstallRecorders();
    KVAPP::m_bControlJournaling = 0;
    // Set by hand so that a reset would show: a command that runs normally leaves 0, so the 1
    // still found at the end proves that the dispatcher kept away from it.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    // The opposite of what the command asks for, so a "SetBodyCheck 0" that was carried out after
    // all would be noticed.
    KVDocument::m_bPerformBodyCheck = 1;
    EXPECT_EQ(KVPlaybackManager(L"SetBodyCheck 0"), 0);
    EXPECT_EQ(KVPlaybackManager(L"IAUndo"), 0);
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1);
    EXPECT_TRUE(Reached().empty());
    EXPECT_EQ(g_pKVApp->GetJournalManager()->GetMacroRunStatus(), 1);
    // The dispatcher did not clear the status, so the test has to.
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
}

// A smaller row for argument reading, where the recorded call shows exactly which values the
// command made of its text.
struct EdgeCase {
    const wchar_t* text;
    int result;
    std::vector<std::wstring> reached;
};

// Commands do not share one way of reading. A chain flag of "x" reads as 0 and a missing one gives
// -1, while the tree's value is -1 in both cases. Feature types are matched as text, which is why
// "011" selects nothing although "11" does.
TEST_F(PlaybackCommands, ArgumentsAreReadAsEachCommandReadsThem) {
    InstallRecorders();
    // In "Boss1\tx 2" the tab does not split, so the argument is "Boss1\tx" and the rest "2"; the
    // name is then cut at the tab, which gives Boss1 and 2. A blank after "IAUndo" only ends the
    // command, but a blank before it makes the command empty, and an empty command is unknown.
    const EdgeCase cases[] = {
        // The chain flag is read from the rest only for the types that chain faces.
        {L"IARecognizeInteractiveFeature 5", 1, {L"IA.PlayRecognizeInteractiveFeature(5,-1)"}},
        {L"IARecognizeInteractiveFeature 5 x", 1, {L"IA.PlayRecognizeInteractiveFeature(5,0)"}},
        {L"IARecognizeInteractiveFeature 4 1", 1, {L"IA.PlayRecognizeInteractiveFeature(4,-1)"}},
        {L"IARecognizeInteractiveFeature 9 1", 1, {L"IA.PlayRecognizeInteractiveFeature(9,-1)"}},
        // A tree name ends at its first white space; the tree's value stays -1 without a number.
        {L"PFTreeReRecognize Cut 1 2", 1, {L"Tree.PlaybackReRecognize(Cut,1)"}},
        {L"PFTreeReRecognize Boss1\tx 2", 1, {L"Tree.PlaybackReRecognize(Boss1,2)"}},
        {L"PFTreeReRecognize Boss1", 1, {L"Tree.PlaybackReRecognize(Boss1,-1)"}},
        {L"PFTreeReRecognize Boss1 x", 1, {L"Tree.PlaybackReRecognize(Boss1,-1)"}},
        // Feature types other than 0 to 9, 11 and 13 to 18 select nothing.
        {L"CPropertyPageDialog::m_FeatureType 10", 0, {}},
        {L"CPropertyPageDialog::m_FeatureType 12", 0, {}},
        {L"CPropertyPageDialog::m_FeatureType 011", 0, {}},
        {L"CPropertyPageDialog::m_FeatureType 11", 0, {L"Page.SelectFeatureType(11)"}},
        // Names compare exactly.
        {L"iaundo", 0, {}},
        {L"IAUndo ", 1, {L"IA.PlayUndo()"}},
        {L" IAUndo", 0, {}},
        {L"", 0, {}},
    };
    for (const EdgeCase& c : cases) {
        Reached().clear();
        EXPECT_EQ(KVPlaybackManager(c.text), c.result) << c.text;
        EXPECT_EQ(Reached(), c.reached) << c.text;
    }
}

// A refused value answers 0 and changes neither the flag nor the registry.
TEST_F(PlaybackCommands, OptionValuesOutsideTheirRangeAreRefused) {
    KVDocument::m_bPerformBodyCheck = 1;
    EXPECT_EQ(KVPlaybackManager(L"SetBodyCheck 2"), 0);
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1);
    // The missing argument is an empty text, which reads as 0 and so lies within the range. The
    // command therefore switches the option off and does not fail.
    EXPECT_EQ(KVPlaybackManager(L"SetBodyCheck"), 1) << "no argument reads as 0";
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 0);
    // The stored text is read beforehand and compared with itself later, so the test does not
    // depend on what the registry held at the start. The value 3 is the first one past the
    // accepted 2.
    const std::wstring scheme = StoredValue(kGeneral, L"DimensionScheme");
    EXPECT_EQ(KVPlaybackManager(L"SetDimensionScheme 3"), 0);
    EXPECT_EQ(StoredValue(kGeneral, L"DimensionScheme"), scheme);
}

// A first number of 0 sets the switch alone and ignores the others. After a 1, a number is taken
// only when another one follows it, and the last of the full four goes to the vertical placement:
// "1 2" leaves the scheme alone, "1 2 1" sets the scheme but no placement, and "1 2 1 0" sets
// everything.
TEST_F(PlaybackCommands, AutomaticDimensionsSetOnlyTheFieldsThatFollow) {
    CKVFeatureControls& options = Options();
    struct Case {
        const wchar_t* text;
        int autoDim, scheme, horizontal, vertical;
    };
    const Case cases[] = {
        {L"SetAutoDimOptions 0 2 1 1", 0, 9, 9, 9},
        {L"SetAutoDimOptions 1", 1, 9, 9, 9},
        {L"SetAutoDimOptions 1 2", 1, 9, 9, 9},
        {L"SetAutoDimOptions 1 2 1", 1, 2, 9, 9},
        {L"SetAutoDimOptions 1 2 1 0", 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // No case uses 9, so a 9 found afterwards means that the command did not write the field.
        options.SetAutoDim(9);
        options.SetAutoDimScheme(9);
        options.SetAutoDimPlacementHoz(9);
        options.SetAutoDimPlacementVert(9);
        EXPECT_EQ(KVPlaybackManager(c.text), 0) << c.text;
        EXPECT_EQ(options.GetAutoDim(), c.autoDim) << c.text;
        EXPECT_EQ(options.GetAutoDimScheme(), c.scheme) << c.text;
        EXPECT_EQ(options.GetAutoDimPlacementHoz(), c.horizontal) << c.text;
        EXPECT_EQ(options.GetAutoDimPlacementVert(), c.vertical) << c.text;
    }
}

// ---- the body index of a multibody part -------------------------------------------------------

TEST_F(PlaybackCommands, ABodyIndexOutsideTheActivePartsBodiesIsRefused) {
    // The cases build on each other, and a refused one must leave the index of the case before it:
    // 0 is taken, 1 and -2 leave it at 0, -1 is taken, and 2147483647 leaves it at -1.
    KVDocument::m_nAcitveBodyIndex = -1;
    const std::pair<const wchar_t*, int> cases[] = {
        {L"SetActiveBodyIndex 0", 0},  {L"SetActiveBodyIndex 1", 0},          {L"SetActiveBodyIndex -2", 0},
        {L"SetActiveBodyIndex -1", -1}, {L"SetActiveBodyIndex 2147483647", -1}, {L"SetActiveBodyIndex 0", 0},
    };
    for (const auto& [text, index] : cases) {
        EXPECT_EQ(KVPlaybackManager(text), 0) << text;
        EXPECT_EQ(KVDocument::m_nAcitveBodyIndex, index) << text << " (the plate has one body)";
    }
    // The index is static and would otherwise stay at 0 for whatever runs next.
    KVDocument::m_nAcitveBodyIndex = -1;
}

// ---- recognition-kind options whatever page drives recognition ------------------------------------

TEST_F(PlaybackCommands, RecognitionKindOptionsReachTheSettingWithoutTheOlderPage) {
    // The normal state: recognition driven by a page, the older page not shown.
    ASSERT_EQ(g_pKVApp->GetPageMode(), 1);
    // The point of the test is that no page takes the value, so it stops here if one is present.
    // No recorders are installed for the same reason.
    ASSERT_EQ(Document().GetInteractiveRecogMgr()->GetOldPage(), nullptr);
    struct Case {
        const wchar_t* text;
        int* flag;
        const wchar_t* setting;
    };
    const Case cases[] = {
        {L"SetRecognizeBasicFeatures 0", &KVDocument::m_bRecognizeBasicFeatures, L"ExtractBasicFeatures"},
        {L"SetRecognizeChamferFillets 0", &KVDocument::m_bRecognizeChamFil, L"ExtractChamferFillets"},
        {L"SetRecoginzeRibFeatures 0", &KVDocument::m_bRecoginzeRibFeatures, L"RecognizeRibFeatures"},
        {L"SetAddRemoveVolumes 0", &KVDocument::m_bAddRemoveVolumes, L"AddRemoveVolumes"},
        {L"SetRecognizeHoles 0", &KVDocument::m_bRecognizeHoles, L"ExtractHoles"},
    };
    for (const Case& c : cases) {
        *c.flag = 1;
        // Every flag was just set to 1, so the 0 must come from the command, which has to write
        // both the flag and the registry without a page.
        EXPECT_EQ(KVPlaybackManager(c.text), 1) << c.text;
        EXPECT_EQ(*c.flag, 0) << c.text;
        EXPECT_EQ(StoredValue(kGeneral, c.setting), L"dword 0") << c.text;
    }
}

TEST_F(PlaybackCommands, TheOlderPageTakesOnlyAcceptedRecognitionKindValues) {
    // The manager is given the page and the test does not delete it; the pointer is kept only to
    // read the options.
    auto* page = new CPropertyPageDialog;
    Document().GetInteractiveRecogMgr()->SetOldPage(page);
    EXPECT_EQ(KVPlaybackManager(L"SetRecognizeHoles 1"), 1);
    EXPECT_EQ(page->GetOptions().m_bRecogHoles, 1);
    // With the page shown, a value of 7 is refused with the answer 0, and both the page and the
    // document flag keep the 1 from the command before.
    EXPECT_EQ(KVPlaybackManager(L"SetRecognizeHoles 7"), 0);
    EXPECT_EQ(page->GetOptions().m_bRecogHoles, 1);
    EXPECT_EQ(KVDocument::m_bRecognizeHoles, 1);
}

// ---- the targets this library does not build yet ------------------------------------------------------

TEST_F(PlaybackCommands, WithoutADocumentOrItsTargetsNothingIsReachedAndTheResultIsZero) {
    const wchar_t* const targeted[] = {L"IAUndo", L"IAFeatActiveListBox 2", L"PFTreeMapFeatures",
                                       L"CPropertyPageDialog::OnUndo", L"RestoreAndExitBodyDiffDlg",
                                       L"IAAutomaticRecognition"};
    // No recorders are installed, so the document is there but has no dialog, older page or tree
    // dialog to take these commands.
    for (const wchar_t* text : targeted) EXPECT_EQ(KVPlaybackManager(text), 0) << text << " with no dialog open";
    // The tree itself belongs to the document and needs no dialog, which is why this command
    // already answers 1.
    EXPECT_EQ(KVPlaybackManager(L"PFTreeCombineRecognition"), 1) << "a document with its tree";
    // This step comes after everything that needs a document; the commands behind it must cope
    // with there being none.
    g_pKVApp->removeDoc();
    EXPECT_EQ(KVPlaybackManager(L"PFTreeCombineRecognition"), 0) << "no current document";
    EXPECT_EQ(KVPlaybackManager(L"PFTreeSelection A>"), 0);
}

// A real dialog is used here in place of the recorder, so the answers are its own. The cases run
// in order and their choices add up, which the getters read afterwards.
TEST_F(PlaybackCommands, TheInteractiveDialogKeepsReplayedChoicesAndItsActionsAnswerWhatTheyDid) {
    auto* dialog = new CIAFeat;
    Document().GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
    const std::pair<const wchar_t*, int> cases[] = {
        {L"IAFeatActiveListBox 3", 1},           {L"IAFeatActiveListBox 7", 1},
        {L"IARecogSimilarFeatStatus 1", 1},      {L"IARecogSimilarFeatStatus 2", 0},
        {L"IAFeatSelectionType 4", 1},           {L"IAIntermediateOptionsHoles 1", 1},
        {L"ChainRevolvedFaces 2", 0},            {L"ChainRevolvedFaces 0", 1},
        // Nothing selected to recognise, no step to go back to, no face for a local run.
        {L"IARecognizeInteractiveFeature 6 1", 0}, {L"IAUndo", 0},
        {L"IALocalFeatureRecognition", 0},
    };
    // Values out of range, such as "IARecogSimilarFeatStatus 2", answer 0 and leave the earlier
    // choice in place, so the similar status read below is still 1.
    for (const auto& [text, result] : cases) EXPECT_EQ(KVPlaybackManager(text), result) << text;
    EXPECT_EQ(dialog->GetActiveListId(), 1143);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    EXPECT_EQ(dialog->GetSelectionType(), 4);
    EXPECT_EQ(CIAFeat::s_bHoles, 1);
    // The type 6 and the chain flag 1 match the arguments of "IARecognizeInteractiveFeature 6 1",
    // which answered 0. The choices are kept even when there was nothing to recognise.
    EXPECT_EQ(dialog->GetFeatureType(), 6);
    EXPECT_EQ(dialog->GetChainFaces(), 1);
    // The option is static and outlives the dialog, so it is put back by hand.
    CIAFeat::s_bHoles = 0;
    // Outside a replay the operations do nothing.
    EXPECT_EQ(dialog->PlayFeatActiveListBox(1), 1);
    EXPECT_EQ(dialog->GetActiveListId(), 1143);
    EXPECT_EQ(dialog->IsOpen(), 1) << "the local run without a face keeps the dialog open";
    // Cancel ends the command: the document and its dialog are gone.
    EXPECT_EQ(KVPlaybackManager(L"IAOnCancel"), 1);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
}

// The dispatcher answers 1 for the tree's node commands whatever the tree says. The tree's own
// answers can therefore only be seen by calling it directly, as the second half of this test does.
TEST_F(PlaybackCommands, TheTreeTheOlderPageAndTheRestoreDialogAnswerForWhatTheirReplayedActionsDid) {
    CPFTreeMgr* tree = nullptr;
    Document().GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    tree->SetTreeDialog(new CPFTreeDialog);
    Document().GetInteractiveRecogMgr()->SetOldPage(new CPropertyPageDialog);
    // The document holds this dialog by raw pointer, so the old one is deleted before the pointer
    // is overwritten; deleting a null pointer would do no harm.
    delete Document().m_pRestoreDialog;
    Document().m_pRestoreDialog = new KVRestoreAfterBDiffDlg;
    // Accepting and continuing the tree are built (JournalReplayTest replays them); a dialog
    // without a document has nothing to resume.
    EXPECT_EQ(KVPlaybackManager(L"PFTreeMapFeatures"), 1);
    EXPECT_EQ(KVPlaybackManager(L"PFTreeOnContinueRecognition"), 1);
    EXPECT_EQ(KVPlaybackManager(L"RestoreAndExitBodyDiffDlg"), 0);
    // Direct calls bypass the dispatcher, which would otherwise set this status, and the tree and
    // the page act only while it is set.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    int value = 1;
    EXPECT_EQ(tree->PlaybackReRecognize(L"Boss1", 1), 0) << "no node has that name";
    EXPECT_EQ(tree->PlaybackPatternRecognition(value), 0) << "without the tree's view nothing is selected";
    CPropertyPageDialog* page = Document().GetInteractiveRecogMgr()->GetOldPage();
    EXPECT_EQ(page->SelectFeatureType(15), 1) << "edge flange";
    EXPECT_EQ(page->GetFeatureType(), 15);
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
    // The same call answered 0 a moment ago with the status set. Outside a replay the tree does
    // not look for the node at all and answers 1, whereas the page answers 0 in that state.
    EXPECT_EQ(tree->PlaybackReRecognize(L"Boss1", 1), 1) << "outside a replay nothing is asked";
    EXPECT_EQ(page->OnMapFeatures(), 0) << "outside a replay the page answers 0";
    // A replayed map sends the document on to its map stage, which ends the run.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    // After this call the document is gone, so neither the tree nor the page is used again. The
    // status can still be reset below, because the journal manager is reached through the
    // application.
    EXPECT_EQ(page->OnMapFeatures(), 1);
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
}

TEST_F(PlaybackCommands, TheOlderPagesOptionsKeepTheDocumentFlagsOfTheFirstSix) {
    auto* page = new CPropertyPageDialog;
    Document().GetInteractiveRecogMgr()->SetOldPage(page);
    // Both flags start at 0, so a 1 found later can only come from the commands.
    KVDocument::m_bRecognizeSheetMetal = 0;
    KVDocument::m_bRecognizeRevolves = 0;
    // The answer is 0 although the option is taken, as for the other commands of the older page,
    // so the page and the flags have to be looked at.
    EXPECT_EQ(KVPlaybackManager(L"CPropertyPageOptions::m_bIsSheetMetalRadioChecked 1"), 0);
    EXPECT_EQ(KVPlaybackManager(L"CPropertyPageOptions::m_bRecogRevolves 1"), 0);
    EXPECT_EQ(page->GetOptions().m_bIsSheetMetalRadioChecked, 1);
    EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, 1);
    EXPECT_EQ(page->GetOptions().m_bRecogRevolves, 1);
    EXPECT_EQ(KVDocument::m_bRecognizeRevolves, 0) << "the revolve member only shows on the page";
    // Only this flag was changed by the commands and needs putting back; the revolve flag stayed
    // at 0.
    KVDocument::m_bRecognizeSheetMetal = 0;
}

}  // namespace
