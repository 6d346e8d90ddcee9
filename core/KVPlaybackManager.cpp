// The playback dispatcher: splitting and argument conversion, the table of commands, and the
// export KVPlaybackManager.
//
// Every command line the system journals replays here: besides the commands of the older
// journal, the table holds the names under which the option setters record the sheet-metal,
// edit-feature prompt, automatic-dimension and intrusion-check options, so that a recorded
// macro sets those options again. The recognition-kind options that the older recognition page
// also shows reach the application's setter whatever page drives recognition, and the page
// when it is open.
#include "core/KVPlaybackManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "diagnostics/DeveloperCommands.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CPropertyPageDialog.h"
#include "ui/KVRestoreAfterBDiffDlg.h"
#include "verification/KVFeatureCopier.h"

#include <climits>
#include <cwctype>
#include <iterator>

namespace {

// ---- conversions ---------------------------------------------------------------------------------

/// The integer at the start of the text, when one can be read.
bool TryReadInteger(const CString& text, int& value) {
    // Skips leading white space, takes at most one sign, then reads digits up to the first other
    // character: "  -12abc" gives -12. Text such as "abc", "+-3" or "" returns false and leaves
    // value untouched, which the callers use to keep their own default.
    const std::wstring& s = text.str();
    std::size_t i = 0;
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus is remembered.
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    if (i >= s.size() || s[i] < L'0' || s[i] > L'9') return false;
    long long magnitude = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (s[i] - L'0');
        // The cap is 2147483648, one above INT_MAX, so that the lowest int can still be reached
        // with a minus sign. Capping after every digit keeps the next multiplication by 10 far
        // inside the 64-bit range, however many digits follow.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // Only the positive side needs the last cut: 2147483648 becomes 2147483647, while -2147483648
    // fits an int as it is.
    value = static_cast<int>(signedValue > INT_MAX ? INT_MAX : signedValue);
    return true;
}

/// The rest field read as an integer for the interactive dialog: -1 when the rest is empty, 0
/// when it holds no number.
int RestIntegerOrZero(const CString& rest) { return rest.IsEmpty() ? -1 : ReadPlaybackInteger(rest); }

/// The rest field read as an integer for the tree: -1 when it holds no number.
int RestIntegerOrMinusOne(const CString& rest) {
    // The preset survives a failed read, so both an empty rest and "abc" give -1, while "0" gives
    // 0.
    int value = -1;
    TryReadInteger(rest, value);
    return value;
}

/// "0" is 0; anything else, an empty argument too, is 1.
int FlagText(const CString& argument) { return argument == CString(L"0") ? 0 : 1; }

/// The argument up to its first white-space character.
CString NameField(const CString& argument) {
    // SplitPlaybackCommand has already cut the argument at spaces, so what ends the name here is
    // other white space such as a tab or a line break: "Boss1" followed by a newline gives
    // "Boss1". Without white space the whole argument is the name.
    const std::wstring& s = argument.str();
    std::size_t end = 0;
    while (end < s.size() && !std::iswspace(static_cast<wint_t>(s[end]))) ++end;
    return CString(std::wstring_view(s).substr(0, end));
}

// ---- the targets of the commands -------------------------------------------------------------------

KVDocument* CurrentDocument(KVAPP& app) { return app.GetCurrentActiveDocument(); }

// Null both when there is no current document and when the document has no such dialog; callers
// need not tell the two apart.
CIAFeat* InteractiveDialog(KVAPP& app) {
    KVDocument* document = CurrentDocument(app);
    return document != nullptr ? document->GetIAFeatDlg() : nullptr;
}

// Walks from document to recognition manager to page, and a missing link at any step gives null.
// RecognitionKindOption relies on this to update the page only when there is one.
CPropertyPageDialog* OlderPage(KVAPP& app) {
    KVDocument* document = CurrentDocument(app);
    CInteractiveRecogMgr* manager = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    return manager != nullptr ? manager->GetOldPage() : nullptr;
}

CPFTreeDialog* TreeDialog(KVAPP& app) {
    KVDocument* document = CurrentDocument(app);
    if (document == nullptr) return nullptr;
    // The manager comes back through the reference parameter. Presetting it to null makes the test
    // below valid even when the call leaves it unset.
    CPFTreeMgr* manager = nullptr;
    document->GetParallelFeatureTreeMgr(manager);
    return manager != nullptr ? manager->GetTreeDialog() : nullptr;
}

/// Runs the action on the current document's tree manager: 0 without a current document,
/// else the document's answer for the manager (1); the action's own answer is not used.
template <class Action>
int OnTreeManager(KVAPP& app, Action action) {
    KVDocument* document = CurrentDocument(app);
    if (document == nullptr) return 0;
    CPFTreeMgr* manager = nullptr;
    // This answer is kept before the action runs, so a tree command returns the same number
    // whether its action achieved something or not.
    const int result = document->GetParallelFeatureTreeMgr(manager);
    if (manager != nullptr) action(*manager);
    return result;
}

// Unlike the helpers for the tree manager and the older page, this one passes the action's own
// answer on as the command's result. Without a dialog the result is 0.
template <class Action>
int OnInteractiveDialog(KVAPP& app, Action action) {
    CIAFeat* dialog = InteractiveDialog(app);
    return dialog != nullptr ? action(*dialog) : 0;
}

/// Runs the action on the older page; the result stays 0.
template <class Action>
int OnOlderPage(KVAPP& app, Action action) {
    if (CPropertyPageDialog* page = OlderPage(app)) action(*page);
    return 0;
}

/// The solid bodies of the host's active part; 0 without an active part.
int ActivePartBodyCount(KVAPP& app) {
    CComPtr<IModelDoc> active;
    // Attach takes over the returned reference without adding another, so the smart pointer
    // releases it once when the function ends.
    active.Attach(GetHostActiveDoc(app.GetZanthec()));
    // Queries the document for the part interface. The pointer stays null when there is no active
    // document or when it is not a part, and the body count is then 0.
    CComQIPtr<IPartDoc> part(active.p);
    LONG count = 0;
    if (!part || FAILED(part->GetBodyCount(&count))) return 0;
    return static_cast<int>(count);
}

/// A recognition-kind option that the older page shows as well: the application's setter
/// keeps it (flag, setting, result); the older page, when recognition is driven by a page and
/// the page is open, takes an accepted value too, arranging its automatic standard controls
/// first when asked.
int RecognitionKindOption(KVAPP& app, const KVPlaybackFields& fields, int (KVAPP::*setter)(int),
                          int (CPropertyPageDialog::*pageSetter)(int), bool arrangeControls) {
    const int value = ReadPlaybackInteger(fields.argument);
    // The application's setter decides first. The page is touched only when it answers 1, so a
    // refused value cannot show up in the page's controls.
    const int result = (app.*setter)(value);
    if (result == 1 && app.GetPageMode() == 1) {
        if (CPropertyPageDialog* page = OlderPage(app)) {
            // The arrangement comes before the value, so the value is applied to controls that are
            // already set out for automatic standard recognition.
            if (arrangeControls) page->SetAutomaticStandardFeaturesControls();
            (page->*pageSetter)(value);
        }
    }
    // The setter's answer is returned even when no page took the value, so replay reports the same
    // with the page open or closed.
    return result;
}

// Reads up to four numbers: "SetAutoDimOptions 1 2 0 1" has the argument "1" and the rest "2 0 1",
// which gives enable 1, scheme 2, horizontal placement 0 and vertical placement 1. Each value is
// stored as soon as it is read, and the result is 0 on every path.
int SetAutoDimOptions(const KVPlaybackFields& fields) {
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const int enable = ReadPlaybackInteger(fields.argument);
    options->SetAutoDim(enable);
    // Switching off ends here, so the stored scheme and placements keep their values even if the
    // line carries others.
    if (enable == 0) return 0;
    const int schemeEnd = fields.rest.Find(L' ');
    // The scheme counts only when a space follows it. A shorter line leaves the remaining options
    // as they were.
    if (schemeEnd < 0) return 0;
    options->SetAutoDimScheme(ReadPlaybackInteger(fields.rest.Left(schemeEnd)));
    const CString placements = fields.rest.Mid(schemeEnd + 1);
    const int horizontalEnd = placements.Find(L' ');
    // With "2 0" as the rest, the scheme 2 is already stored by now, but neither placement is
    // changed.
    if (horizontalEnd < 0) return 0;
    options->SetAutoDimPlacementHoz(ReadPlaybackInteger(placements.Left(horizontalEnd)));
    // Takes everything behind the second space; the integer reader stops at the first character
    // that is not a digit, so trailing text does no harm.
    options->SetAutoDimPlacementVert(ReadPlaybackInteger(placements.Mid(horizontalEnd + 1)));
    return 0;
}

/// The body index of a multibody part: -1 (none chosen) or the index of one of the active
/// part's solid bodies. Any other value is refused and leaves the index as it was.
int SetActiveBodyIndex(KVAPP& app, const KVPlaybackFields& fields) {
    const int index = ReadPlaybackInteger(fields.argument);
    // The host is asked for its bodies only when the index is zero or more. With 3 bodies, 0 to 2
    // are accepted; without an active part the count is 0, which leaves -1 as the one value that
    // passes.
    if (index == -1 || (index >= 0 && index < ActivePartBodyCount(app))) KVDocument::m_nAcitveBodyIndex = index;
    return 0;
}

/// The chain flag of a replayed interactive recognition: read only for the types whose
/// recognition chains faces, else -1.
int ChainFlagOf(int type, const CString& rest) {
    const bool chains = type == 2 || type == 3 || type == 5 || type == 6 || type == 7;
    // For a chaining type an empty rest gives -1 and a rest without a number gives 0. For the
    // other types the rest is not looked at, so a number recorded there has no effect.
    return chains ? RestIntegerOrZero(rest) : -1;
}

// Accepts a code only when the argument equals one of the listed texts exactly. "3" gives 3, but
// "03", "3x" and the unlisted "10" and "12" give -1, which the m_FeatureType command treats as a
// refusal.
int FeatureTypeCode(const CString& argument) {
    static const wchar_t* const kCodes[] = {L"0",  L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",
                                            L"9",  L"11", L"13", L"14", L"15", L"16", L"17", L"18"};
    for (const wchar_t* code : kCodes)
        if (argument == CString(code)) return ReadPlaybackInteger(argument);
    return -1;
}

// ---- the table -----------------------------------------------------------------------------------

using Handler = int (*)(KVAPP& app, const KVPlaybackFields& fields);

// Pairs a command's text with the function that replays it. The handler is a plain function
// pointer, so a lambda in the table must not capture anything; the templates below carry their
// member function as a template argument for the same reason.
struct PlaybackCommand {
    const wchar_t* name;
    Handler run;
};

/// An option setter of the application object with the argument as an integer.
template <int (KVAPP::*Setter)(int)>
int IntegerOption(KVAPP& app, const KVPlaybackFields& fields) {
    // The setter's own answer becomes the result of the command.
    return (app.*Setter)(ReadPlaybackInteger(fields.argument));
}

/// The same through an older page member setter, with a flag text.
template <int (CPropertyPageDialog::*Setter)(int)>
int PageMember(KVAPP& app, const KVPlaybackFields& fields) {
    // Read as a flag and not as a number: "2", "abc" and a missing argument all give 1, where
    // ReadPlaybackInteger would give 2, 0 and 0.
    const int value = FlagText(fields.argument);
    return OnOlderPage(app, [value](CPropertyPageDialog& page) { (page.*Setter)(value); });
}

// For page commands without an argument. What the operation returns is dropped, because
// OnOlderPage answers 0 in any case.
template <int (CPropertyPageDialog::*Operation)()>
int PageOperation(KVAPP& app, const KVPlaybackFields&) {
    return OnOlderPage(app, [](CPropertyPageDialog& page) { (page.*Operation)(); });
}

// For dialog commands without an argument; whatever follows the name on the line is ignored.
template <int (CIAFeat::*Operation)()>
int DialogOperation(KVAPP& app, const KVPlaybackFields&) {
    return OnInteractiveDialog(app, [](CIAFeat& dialog) { return (dialog.*Operation)(); });
}

// For dialog commands with one number. A missing or unreadable argument reaches the dialog as 0.
template <int (CIAFeat::*Operation)(int)>
int DialogIntegerOperation(KVAPP& app, const KVPlaybackFields& fields) {
    const int value = ReadPlaybackInteger(fields.argument);
    return OnInteractiveDialog(app, [value](CIAFeat& dialog) { return (dialog.*Operation)(value); });
}

// For the recognition commands, which carry a type and sometimes a chain flag:
// "IARecognizeInteractiveFeature 3 1" passes (3, 1), while type 4 with the same rest passes (4,
// -1).
template <int (CIAFeat::*Operation)(int, int)>
int DialogRecognition(KVAPP& app, const KVPlaybackFields& fields) {
    const int type = ReadPlaybackInteger(fields.argument);
    const int chain = ChainFlagOf(type, fields.rest);
    return OnInteractiveDialog(app, [type, chain](CIAFeat& dialog) { return (dialog.*Operation)(type, chain); });
}

// Returns the tree dialog's own answer, unlike the commands that go through OnTreeManager. Without
// a tree dialog the result is 0.
template <int (CPFTreeDialog::*Operation)()>
int TreeDialogOperation(KVAPP& app, const KVPlaybackFields&) {
    CPFTreeDialog* dialog = TreeDialog(app);
    return dialog != nullptr ? (dialog->*Operation)() : 0;
}

// Gives a known command an entry without an effect. Its result, 0, is also what an unknown command
// returns.
int Nothing(KVAPP&, const KVPlaybackFields&) { return 0; }

// The names are compared as text with what a macro contains, so an odd spelling such as
// "SetRecoginzeRibFeatures" has to stay or macros that use it stop working. The search takes the
// first match, so a second entry with the same name would not be reached. The position in the
// table is also the index that GetPlaybackCommandName takes.
const PlaybackCommand kCommands[] = {
    // Application options and recognition.
    {L"RecognizeFeatures", [](KVAPP& app, const KVPlaybackFields&) { return app.ExtractFeatures(); }},
    {L"SetAutomaticFeatureRecognition", IntegerOption<&KVAPP::SetAutomaticFROption>},
    {L"SetInteractiveFeatureRecognition", IntegerOption<&KVAPP::SetInteractiveFROption>},
    {L"ToggleAutomaticFeatureRecognition", [](KVAPP& app, const KVPlaybackFields&) { return app.ToggleAutomaticFROption(); }},
    {L"ToggleInteractiveFeatureRecognition",
     [](KVAPP& app, const KVPlaybackFields&) { return app.ToggleInteractiveFROption(); }},
    {L"SetCreateNewPart", IntegerOption<&KVAPP::SetCreateNewPartOption>},
    {L"SetRecognizeBasicFeatures",
     [](KVAPP& app, const KVPlaybackFields& f) {
         // Of the five commands that use RecognitionKindOption, this is the one that has the page
         // arrange its automatic standard controls first.
         return RecognitionKindOption(app, f, &KVAPP::SetRecognizeBasicFeaturesOption,
                                      &CPropertyPageDialog::SetRecogBasicFeatures, true);
     }},
    {L"SetRecognizeChamferFillets",
     [](KVAPP& app, const KVPlaybackFields& f) {
         return RecognitionKindOption(app, f, &KVAPP::SetRecognizeChamfilOption,
                                      &CPropertyPageDialog::SetRecogChamfilFeatures, false);
     }},
    {L"SetRecoginzeRibFeatures",
     [](KVAPP& app, const KVPlaybackFields& f) {
         return RecognitionKindOption(app, f, &KVAPP::SetRecoginzeRibFeatures, &CPropertyPageDialog::SetRecogRibFeatures,
                                      false);
     }},
    {L"SetAddRemoveVolumes",
     [](KVAPP& app, const KVPlaybackFields& f) {
         return RecognitionKindOption(app, f, &KVAPP::SetAddRemoveVolumesOption, &CPropertyPageDialog::SetAddRemoveVolumes,
                                      false);
     }},
    {L"SetAddConstraintsToSketch", IntegerOption<&KVAPP::SetAddConstraintsToSketchOption>},
    {L"SetRecognizeHoles",
     [](KVAPP& app, const KVPlaybackFields& f) {
         return RecognitionKindOption(app, f, &KVAPP::SetRecognizeHolesOption, &CPropertyPageDialog::SetRecogHoles, false);
     }},
    {L"SetExtractFeaturesOnOpenPart", IntegerOption<&KVAPP::SetExtractFeaturesOnOpenPartOption>},
    {L"SetAllowFailedFeatureCreation", IntegerOption<&KVAPP::SetAllowFailedFeatureCreationOption>},
    {L"SetAllowWizardHoleRecognition", IntegerOption<&KVAPP::SetAllowWizardHoleRecognition>},
    {L"SetCombineFilletsAutomatic", IntegerOption<&KVAPP::SetCombineFilletsAutomatic>},
    {L"SetCombineChamfersAutomatic", IntegerOption<&KVAPP::SetCombineChamfersAutomatic>},
    {L"SetCombineHolesAutomatic", IntegerOption<&KVAPP::SetCombineHolesAutomatic>},
    {L"SetBodyCheck", IntegerOption<&KVAPP::SetBodyCheckOption>},
    {L"FeatureIntrusionCheck", IntegerOption<&KVAPP::SetFeatureIntrusionCheckOption>},
    {L"SetPerformBodyDiff", IntegerOption<&KVAPP::SetPerformBodyDiffOption>},
    {L"SetProceedWithBodyDiff", IntegerOption<&KVAPP::SetProceedWithBodyDiffOption>},
    {L"SetBodyDiffStatus", IntegerOption<&KVAPP::SetBodyDiffStatus>},
    {L"RestoreAndExitBodyDiffDlg",
     [](KVAPP& app, const KVPlaybackFields&) {
         KVDocument* document = CurrentDocument(app);
         // Both the document and its restore dialog must exist. The dialog's own answer is the
         // result, else 0.
         return document != nullptr && document->m_pRestoreDialog != nullptr ? document->m_pRestoreDialog->RestoreAndExit()
                                                                            : 0;
     }},
    {L"SetActiveBodyIndex", SetActiveBodyIndex},
    {L"SetAutoDimOptions", [](KVAPP&, const KVPlaybackFields& f) { return SetAutoDimOptions(f); }},
    {L"SetAutoRelOptions",
     [](KVAPP&, const KVPlaybackFields& f) {
         // Goes straight to the options object, while "SetAddConstraintsToSketch" goes through the
         // application's setter and returns that setter's answer.
         CKVFeatureControls::GetInstance()->SetAddConstraintsToSketch(ReadPlaybackInteger(f.argument));
         return 0;
     }},
    {L"m_bUnsupportedFeaturesOption",
     [](KVAPP& app, const KVPlaybackFields& f) {
         // The argument is a flag text, so everything except "0" switches the option on. Without a
         // copier nothing happens, and the result is 0 either way.
         if (KVFeatureCopier* copier = app.GetFeatureCopier()) copier->SetUnsupportedFeaturesOption(FlagText(f.argument));
         return 0;
     }},
    {L"TestMyPart",
     [](KVAPP&, const KVPlaybackFields&) {
         OnDebug_TestPart();
         return 0;
     }},
    // The option lines the setters record under names of their own.
    {L"SetFeatureIntrusionCheckOption", IntegerOption<&KVAPP::SetFeatureIntrusionCheckOption>},
    {L"SetRecognizeSheetMetalFeatures", IntegerOption<&KVAPP::SetRecognizeSheetMetalOption>},
    {L"SetRecognizeBaseFlangeFeatures", IntegerOption<&KVAPP::SetRecognizeBaseFlangeOption>},
    {L"SetRecognizeSketchedBendsFeatures", IntegerOption<&KVAPP::SetRecognizeSketchBendOption>},
    {L"SetRecognizeAutoHemBendsFeatures", IntegerOption<&KVAPP::SetRecognizeAutoHemBendOption>},
    {L"SetRecognizeAutoEdgeBendsFeatures", IntegerOption<&KVAPP::SetRecognizeAutoEdgeBendOption>},
    {L"SetEFLocalRecognitionPrompt", IntegerOption<&KVAPP::SetEFLocalRecognitionPrompt>},
    {L"SetEFLocalRecognitionPromptOption", IntegerOption<&KVAPP::SetEFLocalRecognitionPromptOption>},
    {L"SetEnableAutoDimOption", IntegerOption<&KVAPP::SetEnableAutoDimOption>},
    {L"SetDimensionScheme", IntegerOption<&KVAPP::SetDimensionScheme>},
    {L"SetHorizontalPlacement", IntegerOption<&KVAPP::SetHorizontalPlacement>},
    {L"SetVerticalPlacement", IntegerOption<&KVAPP::SetVerticalPlacement>},

    // The interactive feature dialog.
    {L"IARecognizeInteractiveFeature", DialogRecognition<&CIAFeat::PlayRecognizeInteractiveFeature>},
    {L"IADeleteFacesFromUI", DialogOperation<&CIAFeat::PlayDeleteFacesFromUI>},
    {L"IARecognizeInteractiveFeatureOnFinish", DialogRecognition<&CIAFeat::PlayRecognizeOnFinish>},
    {L"IAFeatActiveListBox", DialogIntegerOperation<&CIAFeat::PlayFeatActiveListBox>},
    {L"IARecogSimilarFeatStatus", DialogIntegerOperation<&CIAFeat::PlayRecogSimilarFeatStatus>},
    {L"IAFeatSelectionType", DialogIntegerOperation<&CIAFeat::PlayFeatSelectionType>},
    {L"IAUndo", DialogOperation<&CIAFeat::PlayUndo>},
    {L"IARedo", DialogOperation<&CIAFeat::PlayRedo>},
    {L"IAClearAllSelection", DialogOperation<&CIAFeat::PlayClearAllSelection>},
    {L"IADisableEdgeNUptoFaceControls", DialogOperation<&CIAFeat::PlayDisableEdgeNUptoFaceControls>},
    {L"IAEnableFaceControl", DialogOperation<&CIAFeat::PlayEnableFaceControl>},
    {L"IAEnableEdgeNUptoFaceControls", DialogOperation<&CIAFeat::PlayEnableEdgeNUptoFaceControls>},
    {L"IAAutomaticRecognition",
     [](KVAPP& app, const KVPlaybackFields& f) {
         // The document journals this command only while the interactive dialog is open: a
         // page that drives recognition takes it when it is shown, else the dialog does.
         if (app.GetPageMode() == 1 && OlderPage(app) != nullptr)
             return OnOlderPage(app, [](CPropertyPageDialog& page) { page.OnAutomaticRecognition(); });
         // On this path the dialog's answer is the result; the page path above reports 0.
         return DialogOperation<&CIAFeat::PlayAutomaticRecognition>(app, f);
     }},
    {L"IALocalFeatureRecognition", DialogOperation<&CIAFeat::PlayLocalFeatureRecognition>},
    {L"IAIntermediateOptionsBasic", DialogIntegerOperation<&CIAFeat::PlayIntermediateOptionsBasic>},
    {L"IAIntermediateOptionsChamfil", DialogIntegerOperation<&CIAFeat::PlayIntermediateOptionsChamfil>},
    {L"IAIntermediateOptionsHoles", DialogIntegerOperation<&CIAFeat::PlayIntermediateOptionsHoles>},
    {L"IAIntermediateOptionsRib", DialogIntegerOperation<&CIAFeat::PlayIntermediateOptionsRib>},
    {L"ChainRevolvedFaces", DialogIntegerOperation<&CIAFeat::PlayChainRevolvedFaces>},
    {L"IAIntermediateOptionsAddRemoveVolumes", DialogIntegerOperation<&CIAFeat::PlayIntermediateOptionsAddRemoveVolumes>},
    {L"IAOnCancel", DialogOperation<&CIAFeat::PlayOnCancel>},
    {L"IAShowFeatures", DialogOperation<&CIAFeat::PlayShowFeatures>},

    // The parallel feature tree.
    {L"PFTreeMapFeatures", TreeDialogOperation<&CPFTreeDialog::PlaybackMapFeatures>},
    {L"PFTreeOnCancel", TreeDialogOperation<&CPFTreeDialog::PlaybackCancel>},
    {L"PFTreeOnContinueRecognition", TreeDialogOperation<&CPFTreeDialog::PlaybackContinue>},
    {L"PFTreeReRecognize",
     [](KVAPP& app, const KVPlaybackFields& f) {
         // "PFTreeReRecognize Boss1 3" gives the name "Boss1" and the value 3; without a number
         // behind the name the value is -1. The lambda may hold both by reference because
         // OnTreeManager runs it before it returns.
         const CString name = NameField(f.argument);
         const int value = RestIntegerOrMinusOne(f.rest);
         return OnTreeManager(app, [&](CPFTreeMgr& tree) { tree.PlaybackReRecognize(name, value); });
     }},
    {L"PFTreeSelection",
     [](KVAPP& app, const KVPlaybackFields& f) {
         // The fields are parted by spaces, so the names must form one piece of text without white
         // space; anything after it is not passed on.
         const CString names = NameField(f.argument);
         return OnTreeManager(app, [&](CPFTreeMgr& tree) { tree.PlaybackSelection(names); });
     }},
    {L"PFTreePatternRecognition",
     [](KVAPP& app, const KVPlaybackFields& f) {
         int value = ReadPlaybackInteger(f.argument);
         return OnTreeManager(app, [&](CPFTreeMgr& tree) { tree.PlaybackPatternRecognition(value); });
     }},
    {L"PFTreeAutoPatternRecognition",
     [](KVAPP& app, const KVPlaybackFields& f) {
         int value = ReadPlaybackInteger(f.argument);
         return OnTreeManager(app, [&](CPFTreeMgr& tree) { tree.PlaybackAutoPatternRecognition(value); });
     }},
    {L"PFTreeCombineRecognition",
     [](KVAPP& app, const KVPlaybackFields&) {
         return OnTreeManager(app, [](CPFTreeMgr& tree) { tree.PlaybackCombine(); });
     }},

    // The older recognition page.
    {L"CPropertyPageDialog::OnAutomaticRecognition", PageOperation<&CPropertyPageDialog::OnAutomaticRecognition>},
    {L"CPropertyPageDialog::OnRecognizeFeature", PageOperation<&CPropertyPageDialog::OnRecognizeFeature>},
    {L"CPropertyPageDialog::OnShowFeatureTree", PageOperation<&CPropertyPageDialog::OnShowFeatureTree>},
    {L"CPropertyPageDialog::SetInteractiveStandardFeaturesControls",
     PageOperation<&CPropertyPageDialog::SetInteractiveStandardFeaturesControls>},
    {L"CPropertyPageDialog::SetAutomaticStandardFeaturesControls",
     PageOperation<&CPropertyPageDialog::SetAutomaticStandardFeaturesControls>},
    {L"CPropertyPageDialog::SetAutomaticSheetMetalFeaturesControls",
     PageOperation<&CPropertyPageDialog::SetAutomaticSheetMetalFeaturesControls>},
    {L"CPropertyPageDialog::SetInteractiveSheetMetalFeaturesControls",
     PageOperation<&CPropertyPageDialog::SetInteractiveSheetMetalMode>},
    {L"CPropertyPageOptions::m_bRecogBasicFeatures", PageMember<&CPropertyPageDialog::SetRecogBasicFeatures>},
    {L"CPropertyPageOptions::m_bRecognizeSimilarIAFeats", PageMember<&CPropertyPageDialog::SetRecognizeSimilarIAFeats>},
    {L"CPropertyPageOptions::m_bChainfillets", PageMember<&CPropertyPageDialog::SetChainfillets>},
    {L"CPropertyPageOptions::m_bChainChamfers", PageMember<&CPropertyPageDialog::SetChainChamfers>},
    {L"CPropertyPageOptions::m_bChainRevolved", PageMember<&CPropertyPageDialog::SetChainRevolved>},
    {L"CPropertyPageOptions::m_bRibNormalToSketch", PageMember<&CPropertyPageDialog::SetRibNormalToSketch>},
    {L"CPropertyPageOptions::m_bRecogChamfilFeatures", PageMember<&CPropertyPageDialog::SetRecogChamfilFeatures>},
    {L"CPropertyPageOptions::m_bRecogHoles", PageMember<&CPropertyPageDialog::SetRecogHoles>},
    {L"CPropertyPageOptions::m_bRecogRevolves", PageMember<&CPropertyPageDialog::SetRecogRevolves>},
    {L"CPropertyPageOptions::m_bAddRemoveVolumes", PageMember<&CPropertyPageDialog::SetAddRemoveVolumes>},
    {L"CPropertyPageOptions::m_bRecogRibFeatures", PageMember<&CPropertyPageDialog::SetRecogRibFeatures>},
    {L"CPropertyPageOptions::m_bIsSheetMetalRadioChecked", PageMember<&CPropertyPageDialog::SetIsSheetMetalRadioChecked>},
    {L"CPropertyPageDialog::OnMapFeatures", PageOperation<&CPropertyPageDialog::OnMapFeatures>},
    {L"CPropertyPageDialog::OnUndo", PageOperation<&CPropertyPageDialog::OnUndo>},
    {L"CPropertyPageDialog::OnRedo", PageOperation<&CPropertyPageDialog::OnRedo>},
    {L"CPropertyPageDialog::m_FeatureType",
     [](KVAPP& app, const KVPlaybackFields& f) {
         const int code = FeatureTypeCode(f.argument);
         // A refused code ends the command before the page is looked for, so the page keeps its
         // selected type.
         if (code < 0) return 0;
         return OnOlderPage(app, [code](CPropertyPageDialog& page) { page.SelectFeatureType(code); });
     }},

    // Accepted, and nothing to do.
    {L"IASetAllControlsToDisabledState", Nothing},
    {L"IASetDeleteFacesStateInDlg", Nothing},
    {L"IASetLocalFeatRecogStateInDlg", Nothing},
    {L"IASetAutomaticRecogStateInDlg", Nothing},
    {L"IASetInteractiveRecogStateInDlg", Nothing},
    {L"CPropertyPageDialog::OnCancel", Nothing},
    {L"ResizeFeature", Nothing},
};

// Looks the journal up anew on each call and gives null once the application object is gone.
// Holding the pointer across a command would not notice that.
KVJournalManager* Journal() { return g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr; }

/// Sets the macro run status for the scope's lifetime, however the scope ends (the journal is
/// found again at the end, in case the command ended the application).
class RunStatusScope {
public:
    RunStatusScope() {
        if (KVJournalManager* journal = Journal()) journal->SetMacroRunStatus();
    }
    // Runs on a normal return as well as while an exception unwinds the stack, so the status does
    // not stay set after a command.
    ~RunStatusScope() {
        if (KVJournalManager* journal = Journal()) journal->ResetMacroRunStatus();
    }
    // A copy would reset the status a second time when it is destroyed, possibly while the command
    // is still running.
    RunStatusScope(const RunStatusScope&) = delete;
    RunStatusScope& operator=(const RunStatusScope&) = delete;
};

}  // namespace

// Cuts at the first two spaces only, so the rest keeps its own: "SetAutoDimOptions 1 2 0 1" gives
// the rest "2 0 1". Two spaces in a row after the command give an empty argument and push the text
// behind them into the rest. A null text gives three empty fields.
KVPlaybackFields SplitPlaybackCommand(const wchar_t* text) {
    KVPlaybackFields fields;
    if (text == nullptr) return fields;
    const CString whole(text);
    const int first = whole.Find(L' ');
    // A command alone leaves argument and rest empty. The handlers then fall back on their own
    // defaults, such as 0 for an integer and 1 for a flag.
    if (first < 0) {
        fields.command = whole;
        return fields;
    }
    fields.command = whole.Left(first);
    const CString after = whole.Mid(first + 1);
    const int second = after.Find(L' ');
    // With one argument, the argument is everything behind the first space and the rest stays
    // empty.
    if (second < 0) {
        fields.argument = after;
        return fields;
    }
    fields.argument = after.Left(second);
    fields.rest = after.Mid(second + 1);
    return fields;
}

// Text without a number gives 0, so a caller cannot tell it from "0"; code that must know the
// difference uses TryReadInteger. Numbers beyond the int range are cut to its nearest end.
int ReadPlaybackInteger(const CString& text) {
    int value = 0;
    TryReadInteger(text, value);
    return value;
}

// Taken from the table itself, so a new entry is counted without a change here.
int GetPlaybackCommandCount() { return static_cast<int>(std::size(kCommands)); }

const wchar_t* GetPlaybackCommandName(int index) {
    // Valid indexes run from 0 to the count minus 1; others give null. The name returned is a
    // string literal from the table, so the caller must not free it.
    if (index < 0 || index >= GetPlaybackCommandCount()) return nullptr;
    return kCommands[index].name;
}

int KVPlaybackManager(const wchar_t* command) {
    // Nothing is replayed while journaling control is off or no application object exists. This
    // test comes before the status scope, so a refused call does not touch the macro run status.
    if (KVAPP::m_bControlJournaling == 0 || g_pKVApp == nullptr) return 0;
    KVAPP& app = *g_pKVApp;
    // Stays 0 for an unknown command and for one that throws, so 0 alone does not tell the caller
    // what happened.
    int result = 0;
    // Must be declared before the loop: the status has to be set while the handler runs and is
    // reset only when the function leaves, after the result is known.
    RunStatusScope running;
    const KVPlaybackFields fields = SplitPlaybackCommand(command);
    for (const PlaybackCommand& entry : kCommands) {
        // The whole name must match exactly, with no prefix matching: "IAUndo2" does not run
        // "IAUndo".
        if (fields.command != CString(entry.name)) continue;
        try {
            // The assignment happens only when the handler returns, so a throwing command cannot
            // leave a partial result. After this call app is not used again, because the command
            // may have ended the application.
            result = entry.run(app, fields);
        } catch (...) {
            // A failed command leaves the result as it stood; the macro goes on.
        }
        // One line runs one command: the search ends at the match, even when its handler failed.
        break;
    }
    return result;
}
