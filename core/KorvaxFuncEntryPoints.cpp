// The loader's entry points: thin shells over the application object, its documents and
// notifications, the options object and the modeless dialog cell.
#include "core/KorvaxFuncEntryPoints.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "core/KVModelessDlg.h"
#include "document/KVDocument.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"
#include "verification/KVFeatureCopier.h"

#include <cwctype>
#include <string>

namespace {

// Passes loader calls on to the one application object behind g_pKVApp, which InitializeApp
// creates and UnInitializeApp clears. Since calls can arrive while that pointer is null, the
// handlers test it before use. Events that change or replace the document close the active
// modeless dialog before the application is told, and the update handlers disable commands while
// such a dialog is open. Feature editing takes the longest path, because it also writes the
// journal and blocks it during the edit.
int* g_pDumpOptions = RegisterDebugVariable(L"DUMP_KV_OPTIONS");

/// The kernel-format file extensions whose translation the open handling takes over.
const wchar_t* const kKernelExtensions[] = {L"X_B", L"X_T", L"XMT_TXT", L"XMT_BIN"};

/// Bit 0 of the host's open-state flags: the file opens in a way the add-in leaves alone.
bool HostSaysLeaveAlone() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return false;
    LONGLONG value = 0;
    // The flags start at 0 and the call's result is not examined, so if the host writes no flags
    // the file counts as one to handle. Having no host gives the same answer.
    LONG flags = 0;
    host->GetOpenStateFlags(&value, &flags);
    return (flags & 1) != 0;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    // The loop stops at the end of the shorter string, so both must have ended here. "x_t" equals
    // "X_T", but "x_" stops at index 2 where the other still has "T", and the answer is false.
    return i == a.size() && b[i] == L'\0';
}

/// The option update: 0 or 1 by whether a modeless dialog is open, 2 added while the option is on.
int OptionUpdate(int option) {
    // An option that is on gives 3 without a dialog and 2 with one; an option that is off gives 1
    // and 0. The dialog therefore removes the enabled state but keeps the check mark.
    const bool dialogOpen = IsModelessDialogOpen() == 1;
    if (option == 0) return dialogOpen ? 0 : 1;
    return dialogOpen ? 2 : 3;
}

/// The menu command update.
int CommandUpdate() {
    // A missing host or a missing active document leaves the command enabled, whereas a failed
    // view-only query disables it. ToolbarUpdate differs for the missing document, where it
    // answers 0.
    if (IsModelessDialogOpen() == 1) return 0;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 1;
    CComPtr<IModelDoc> active;
    // Attach takes over the pointer without adding a reference, so the smart pointer's release
    // gives back the reference that came with it.
    active.Attach(GetHostActiveDoc(host));
    if (!active) return 1;
    SHORT viewOnly = 0;
    const HRESULT hr = active->IsViewOnly(&viewOnly);
    active.Release();
    return FAILED(hr) || viewOnly == 1 ? 0 : 1;
}

/// The toolbar update: enabled only for an editable part.
int ToolbarUpdate() {
    if (IsModelessDialogOpen() == 1) return 0;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 1;
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(host));
    if (!active) return 0;
    SHORT viewOnly = 0;
    if (FAILED(active->IsViewOnly(&viewOnly)) || viewOnly == 1) return 0;
    // The type starts as "none" and the query must also succeed, so a failure cannot pass for a
    // part.
    LONG type = hostapi::kDocumentNone;
    const HRESULT hr = active->GetType(&type);
    active.Release();
    return SUCCEEDED(hr) && type == hostapi::kDocumentPart ? 1 : 0;
}

/// The sequence of the recognition and edit commands around the command itself.
template <class Command>
void RunRecognitionCommand(Command command) {
    if (g_pKVApp == nullptr) return;
    CWaitCursor wait;
    // Both recognition options are set before the command runs, so that it sees automatic off and
    // interactive on, whatever they were before.
    g_pKVApp->SetAutomaticFROption(0);
    g_pKVApp->SetInteractiveFROption(1);
    command(*g_pKVApp);
    // The command may have ended the application; the global tells.
    if (g_pKVApp != nullptr) g_pKVApp->SetAPICallValue(0);
}

} // namespace

// ---- start and end -------------------------------------------------------------------------------

int InitializeApp(IZanthec* host, int cookie) {
    // A repeated call keeps the running application and its cookie, ignoring the new one. The host
    // reference is still released, since the caller hands it over on both paths.
    if (g_pKVApp != nullptr) {
        if (host != nullptr) host->Release();
        return 1;
    }
    g_pKVApp = new KVAPP;
    const int started = g_pKVApp->startApp(host);
    // The cookie is set before the start result is tested, so the object must still exist after a
    // failed startApp. The failure branch below then deletes it and clears the global, which lets
    // a later call try again.
    g_pKVApp->SetCookie(cookie);
    if (started == 0) {
        delete g_pKVApp;
        g_pKVApp = nullptr;
    }
    if (host != nullptr) host->Release();
    return started;
}

int UnInitializeApp() {
    if (g_pKVApp == nullptr) return 1;
    // The menus are removed while the application object can still be called, and the dialog is
    // closed before the exit notification. The global is cleared last.
    g_pKVApp->RemoveEditFeaturePopUpMenus();
    CloseActiveModelessDlg();
    g_pKVApp->OnAppExitNotify();
    FreeActiveModelessDlg();
    g_pKVApp = nullptr;
    return 1;
}

int OnAppDestroy() {
    CloseActiveModelessDlg();
    if (g_pKVApp != nullptr) g_pKVApp->OnAppExitNotify();
    return 1;
}

// ---- host events --------------------------------------------------------------------------------------

int OnBeginRecordNotify() { return 1; }

int OnEndRecordNotify() { return 0; }

int OnBeginTranslationNotify(const wchar_t*, int) { return 0; }

int OnEndTranslationNotify(const wchar_t* fileName, int, bool gate, bool recognise) {
    if (fileName == nullptr || g_pKVApp == nullptr) return 0;
    const std::wstring name(fileName);
    const std::size_t dot = name.rfind(L'.');
    // The last dot decides: "a.b.x_t" gives the extension "x_t". A name without a dot, or with its
    // only dot in first place, is ignored.
    if (dot == std::wstring::npos || dot == 0) return 0;
    const bool leaveAlone = HostSaysLeaveAlone();
    const std::wstring extension = name.substr(dot + 1);
    bool kernelFormat = false;
    for (const wchar_t* known : kKernelExtensions) kernelFormat = kernelFormat || EqualsNoCase(extension, known);
    if (kernelFormat && !leaveAlone) {
        CloseActiveModelessDlg();
        g_pKVApp->OnFileOpenNotify2(gate, recognise);
    }
    return 0;
}

int OnDocumentNew(const wchar_t*, int) {
    CloseActiveModelessDlg();
    if (g_pKVApp != nullptr) g_pKVApp->OnFileNewNotify();
    return 0;
}

int OnDocumentOpen(const wchar_t*, bool gate, bool recognise) {
    // The host's mark is tested before the dialog is closed, so opening a file that is left alone
    // does not disturb an open dialog.
    if (g_pKVApp == nullptr || HostSaysLeaveAlone()) return 0;
    CloseActiveModelessDlg();
    g_pKVApp->OnFileOpenNotify2(gate, recognise);
    return 0;
}

// Unlike OnDocumentOpen, this does not ask for the host's leave-alone mark, and it closes the
// dialog even without an application.
int OnNonNativeDocumentOpen(const wchar_t*, bool gate, bool recognise) {
    CloseActiveModelessDlg();
    if (g_pKVApp != nullptr) g_pKVApp->OnNonNativeFileOpenNotify(gate, recognise);
    return 0;
}

void OnActiveDocChangeNotify() {
    if (g_pKVApp != nullptr) g_pKVApp->OnActiveDocChange();
}

int OnFeatureEditPreNotify(IModelDoc*) {
    // With part notifications switched off the answer is 0 and neither the journal nor the options
    // are touched.
    if (!KVDocument::m_bArePartNotificationsEnabled || g_pKVApp == nullptr) return 0;
    CWaitCursor wait;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    if (*g_pDumpOptions != 0) options->DumpOptions(nullptr, 1, 0);
    // The edit mark is set before the edit starts, and the same controls are reset after it.
    // FC_IsDoingEditFeature reads them, so a caller can ask during the edit.
    options->GetOperationControls()->SetDoingEditFeature(1);

    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    journal->ResetMacroRunStatus();
    // With automatic dimensioning off the line carries four zeros. With it on, scheme 2 and
    // placements 0 and 1 give "SetAutoDimOptions 1 2 0 1".
    CString autoDim(L"SetAutoDimOptions 0 0 0 0");
    if (options->GetAutoDim() != 0)
        autoDim.Format(L"SetAutoDimOptions 1 %d %d %d", options->GetAutoDimScheme(), options->GetAutoDimPlacementHoz(),
                       options->GetAutoDimPlacementVert());
    journal->WriteCommand(autoDim);
    journal->WriteCommand(options->GetAddConstraintsToSketch() != 0 ? CString(L"SetAutoRelOptions 1")
                                                                     : CString(L"SetAutoRelOptions 0"));
    // The option lines and this callback line are written before the block below begins, so a
    // replay gets the settings ahead of the resize.
    CString resize(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"ResizeFeature\")\n");
    journal->RecordLine(resize, nullptr);

    // The block and the cleared switch enclose the edit alone. Both must be undone on every way
    // out, so an early return added between them would leave journalling off. The switch is set to
    // 1 afterwards, not to its former value.
    journal->BlockKvCommand();
    KVAPP::m_bControlJournaling = 0;
    const int edited = g_pKVApp->EditFeature();
    KVAPP::m_bControlJournaling = 1;
    journal->UnBlockKvCommand();

    options->GetOperationControls()->Reset();
    return edited != 0 ? 1 : 0;
}

int OnNewPartSelectionNotify() {
    if (!KVDocument::m_bArePartNotificationsEnabled) return 0;
    // The open modeless dialog (the interactive dialog among them) takes the picks.
    NotifyActiveModelessDlgSelection();
    return 0;
}

int OnPartDestroy() {
    if (!KVDocument::m_bArePartNotificationsEnabled) return 0;
    // The open modeless dialog goes; the interactive dialog ends its command with it.
    CloseActiveModelessDlg();
    return 0;
}

int OnRegen() {
    // Both regeneration events close the dialog, one before and one after, and both do so only
    // while part notifications are enabled.
    if (KVDocument::m_bArePartNotificationsEnabled) CloseActiveModelessDlg();
    return 0;
}

int OnRegenPostNotify() {
    if (KVDocument::m_bArePartNotificationsEnabled) CloseActiveModelessDlg();
    return 0;
}

// ---- commands -------------------------------------------------------------------------------------------

void UI_OnExtractFeatures() {
    RunRecognitionCommand([](KVAPP& app) { app.ExtractFeatures(); });
}

void UI_OnEditFeature() {
    RunRecognitionCommand([](KVAPP& app) { app.EditFeature(); });
}

void UI_OnAutomaticFROption() {
    if (g_pKVApp == nullptr) return;
    CWaitCursor wait;
    g_pKVApp->ToggleAutomaticFROption();
}

void UI_OnInteractiveFROption() {
    if (g_pKVApp == nullptr) return;
    CWaitCursor wait;
    g_pKVApp->ToggleInteractiveFROption();
}

int UI_OnOptions() {
    // The answer is 1 even when there is no application and no options dialog was requested.
    if (g_pKVApp != nullptr) g_pKVApp->UserPreferences();
    return 1;
}

// ---- update handlers ---------------------------------------------------------------------------------

int UI_OnAutomaticFROptionUpdate() { return OptionUpdate(KVDocument::m_bRecognizeAutomaticFeatures); }

int UI_OnInteractiveFROptionUpdate() { return OptionUpdate(KVDocument::m_bRecognizeInteractiveFeatures); }

int UI_OnExtractUpdate() { return CommandUpdate(); }

int UI_OnOptionsUpdate() { return CommandUpdate(); }

// KVToolBars::CreateInHost writes this name and UI_OnUpdate_TB_Options into the button commands as
// text, so renaming either function means changing those strings too.
int UI_OnUpdate_TB_ExtractFeatures() { return ToolbarUpdate(); }

int UI_OnUpdate_TB_Options() { return ToolbarUpdate(); }

int UI_OnUpdate_ToolBar() { return ToolbarUpdate(); }

// ---- queries -----------------------------------------------------------------------------------------------

int FC_IsDoingEditFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature();
}

int KVDoc_IsKVTreeEnabled() { return KVDocument::m_bKVTreeEnabled; }

int KVDoc_IsPropPageActive() { return KVDocument::m_bPropertyPageActive; }

int KVDoc_IsToolBarActive() { return KVDocument::m_bIsToolBarActive; }

int KVDoc_SetToolBarActive(int value) {
    KVDocument::m_bIsToolBarActive = value;
    return value;
}

int FeatureCopier_IsNULL() {
    KVFeatureCopier* copier = g_pKVApp != nullptr ? g_pKVApp->GetFeatureCopier() : nullptr;
    // No application, no copier and a copier that reports itself null all give 1; only a copier
    // whose IsNULL is 0 gives 0.
    return copier == nullptr || copier->IsNULL() != 0 ? 1 : 0;
}
