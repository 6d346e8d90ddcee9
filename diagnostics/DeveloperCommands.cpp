// The developer commands: thin shells over the developer operations of the application object
// and the developer dialogs, under a wait cursor, with every exception caught and reported.
#include "diagnostics/DeveloperCommands.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "diagnostics/CBodyDiffTestApp.h"
#include "diagnostics/CKVDebugVariableDialog.h"
#include "diagnostics/CSelectByIDTest.h"
#include "diagnostics/TestPickers.h"
#include "environment/CQBEnvApp.h"
#include "environment/Outcome.h"
#include "modeler/DebugDumpSolid.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Paths.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

namespace {

constexpr UINT kCommandFailedTextId = 25113;
constexpr UINT kCaptionId = 26000;

void ShowDebugCommandFailure() {
    // The two text ids are looked up in the add-in's resources, so the switch has to be alive
    // while the message is displayed.
    CResourceSwitch resources;
    Outcome(0, SeverityWarning).Display(kCommandFailedTextId, kCaptionId);
}

/// Step 4 of every command: whatever the operation throws ends here, reported once.
template <class Operation>
void Guarded(Operation&& operation) {
    // The commands are exported with C linkage to a loader, so no exception may travel out of
    // them. Catching everything also covers types unknown here.
    try {
        operation();
    } catch (...) {
        ShowDebugCommandFailure();
    }
}

/// The shared wrapper: the operation under the wait cursor, which ends also when it throws.
template <class Operation>
void Waiting(Operation&& operation) {
    // The cursor object lives inside the guarded operation. When that throws, unwinding destroys
    // it before the handler runs, so the warning appears under the normal cursor.
    Guarded([&] {
        CWaitCursor wait;
        operation();
    });
}

/// The operation of the application object, when there is one.
template <class Member>
void OnApp(Member member) {
    // Takes a pointer to a member function without arguments and calls it on the global
    // application object. Before that object exists the command does nothing and reports nothing.
    Waiting([&] {
        if (g_pKVApp != nullptr) (g_pKVApp->*member)();
    });
}

// The body of commands that have no operation: the export exists and can be called, with no effect
// beyond the wait cursor.
void Nothing() {
    Waiting([] {});
}

/// "isold.txt" beside the add-in loader, where the automatic pipeline reads it.
std::wstring CreationPathFile() {
    // Gives an empty string when there is no environment object or it knows no folder; the caller
    // has to test for that before writing.
    const CQBEnvApp* environment = AppEnv();
    if (environment == nullptr) return {};
    const CString folder = environment->GetQBDrive() + environment->GetQBPath();
    if (folder.IsEmpty()) return {};
    // No separator is added, so the folder must already end in one: "C:\tools\" gives
    // "C:\tools\isold.txt".
    return std::wstring((folder + L"isold.txt").GetString());
}

/// Replaces path with text through a new file made exclusively beside it; false when it
/// cannot, the earlier file left as it was.
bool ReplaceText(const std::wstring& windowsPath, const char* text) {
    const std::string path = winplatform::ToPosixPath(windowsPath);
    const std::string temporary = path + ".new";
    // Clears a file left by an interrupted run; otherwise the exclusive open below would fail
    // every time.
    std::remove(temporary.c_str());
    std::FILE* file = std::fopen(temporary.c_str(), "wx");
    if (file == nullptr) return false;
    const bool written = std::fputs(text, file) >= 0;
    // Closing is tested first, so the file is closed whatever the write gave, and because buffered
    // text may fail only then. The rename comes last: a reader sees the old text or the whole new
    // one, never a part.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

void UI_OnCreateDraftBase() { Nothing(); }
void UI_OnDumpSurfaceInfo() { OnApp(&KVAPP::DumpSurfaceInfo); }
void UI_OnPutBackAll() { OnApp(&KVAPP::PutBackAll); }
void UI_OnSurfaceType() { OnApp(&KVAPP::SurfaceType); }
void UI_OnCurveType() { OnApp(&KVAPP::CurveType); }
void UI_OnCreateBodyFromFaces() { OnApp(&KVAPP::CreateBodyFromFaces); }
void UI_OnCreateSimpleHole() { OnApp(&KVAPP::CreateSimpleHole); }
void UI_OnDeleteFacesNHeal() { OnApp(&KVAPP::DeleteFacesNHeal); }
void UI_OnDumpMassProperties() { OnApp(&KVAPP::DumpMassProperties); }
void UI_OnChamfer() { Nothing(); }
void UI_OnChangeFaceColor() { OnApp(&KVAPP::ChangeFaceColor); }
void UI_OnBuildSheetBody() { OnApp(&KVAPP::BuildSheetBody); }
void UI_OnExtractChamfersFillets() { OnApp(&KVAPP::ExtractChamfersFillets); }
void UI_OnCreateFillet() { OnApp(&KVAPP::CreateFillet); }
void UI_OnExtractAll() { OnApp(&KVAPP::ExtractAll); }
void UI_OnCheckAssert() {}
void UI_OnRecognizeBaseBody() { OnApp(&KVAPP::RecognizeBaseBody); }
void UI_OnShowVertexChamfils() { OnApp(&KVAPP::ShowVertexChamfils); }
void UI_OnShowChamfils() { OnApp(&KVAPP::ShowChamfils); }
void UI_OnShowFilletChains() { OnApp(&KVAPP::ShowFilletChains); }
void UI_OnCreateBoxBody() { OnApp(&KVAPP::CreateBoxBody); }
void UI_OnExtractBasicFeatures() { OnApp(&KVAPP::ExtractBasicFeatures); }
void UI_OnDisplayFeatName() { OnApp(&KVAPP::DisplayFeatName); }
void UI_OnSelectFeatureByName() { OnApp(&KVAPP::SelectFeatureByName); }
void UI_OnDisplayBodyExtents() { OnApp(&KVAPP::DisplayBodyExtents); }
void UI_OnUnMatchedFaces() { OnApp(&KVAPP::UnMatchedFaces); }
void UI_OnHighlightFilletChains() { OnApp(&KVAPP::HighlightFilletChains); }

// Not passed through OnApp, because the resource switch has to stay in force during the call.
void UI_OnDebugSettings() {
    Waiting([] {
        if (g_pKVApp == nullptr) return;
        CResourceSwitch resources;
        g_pKVApp->DebugSettings();
    });
}

void UI_OnGetSelectedFeatureBody() {
    Waiting([] { GetSelectedFeatureBody(); });
}

void UI_OnDisplayAFRVersionInfo() { OnApp(&KVAPP::DisplayAFRVersionInfo); }
void UI_OnDeleteBlends() { OnApp(&KVAPP::TestDeleteBlendsAPI); }
void UI_OnBreakSolid() { OnApp(&KVAPP::TestBreakSolid); }

void UI_OnPerformBodyDiffTestApp() {
    Waiting([] {
        CBodyDiffTestApp test;
        // Starts as cancel and is set by each showing of the dialog; only OK with both paths given
        // leads to the run.
        int answer = IDCANCEL;
        {
            CTestResourceSwitch resources;
            for (;;) {
                answer = static_cast<int>(test.GetInputDialog().DoModal());
                // Cancel leaves the loop at once. OK with one path missing shows the message and
                // opens the dialog again; the test object lives outside the loop and is used for
                // each round.
                if (answer != IDOK || test.HasBothPaths()) break;
                MessageBoxW(nullptr,
                            L"Both the part documents need to be specified in order to go ahead with the comparison.",
                            nullptr, MB_OK);
            }
        }
        // Runs after the inner block has ended, so the test resources are no longer switched in
        // during the comparison.
        if (answer == IDOK) test.Run();
    });
}

void UI_OnDummy1() {
    // Guarded without the wait cursor, as the command mostly waits for the user's answer.
    Guarded([] {
        const int answer =
            MessageBoxW(nullptr, L"Do you want to run it in Re-Architectured code ?", nullptr, MB_YESNO);
        const std::wstring path = CreationPathFile();
        if (path.empty()) return;
        // No writes "0" and any other answer "1". If the file cannot be replaced, the earlier
        // choice stays in force.
        ReplaceText(path, answer == IDNO ? "0\n" : "1\n");
    });
}

void UI_OnDummy2() { MessageBoxW(nullptr, L"Dummy Command #2: No Implementation", nullptr, MB_OK); }

void UI_OnDummy3() {
    Waiting([] {
        // Covers both the constructor and DoModal: the template is registered for the test
        // resource module and has to be looked up in the same one.
        CTestResourceSwitch resources;
        CSelectByIDTest dialog(nullptr);
        dialog.DoModal();
    });
}

void UI_OnDummy4() { Nothing(); }
void UI_OnDummy5() { Nothing(); }
void UI_OnDummy6() { Nothing(); }
void UI_OnDummy7() { Nothing(); }
void UI_OnDummy8() { Nothing(); }
void UI_OnDummy9() { Nothing(); }
void UI_OnDummy10() { Nothing(); }

// Answers 1 once the message has been shown and 0 when there is no application or it has no host.
int UI_zqdatecode() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 0;
    LONG code = 0;
    host->GetDateCode(&code);
    wchar_t text[64] = {};
    // The cast matches the argument to %d, since LONG need not be the same type as int.
    std::swprintf(text, 64, L"Zanthera Version : %d", static_cast<int>(code));
    MessageBoxW(nullptr, text, nullptr, MB_OK);
    return 1;
}

void UI_OnTestPattern() {
    Guarded([] {
        if (g_pKVApp == nullptr) return;
        CResourceSwitch resources;
        g_pKVApp->TestPatternManager();
    });
}

void OnDebug_TestPart() {}

void OnDebug_KorvathVariable() {
    // One dialog for the life of the process, so that its boxes and what they show survive
    // from one call to the next.
    static std::unique_ptr<CKVDebugVariableDialog> dialog;
    // Built on the first call and not at load time; later calls reuse the same object.
    if (!dialog) dialog = std::make_unique<CKVDebugVariableDialog>(nullptr);
    CResourceSwitch resources;
    dialog->DoModal();
}

int OnDebug_DumpSolid() {
    // The intermediate bodies come first: an answer of 1 ends the command, and the active part is
    // not looked at.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->DumpIntermediateBodies() == 1) return 1;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 1;
    CComPtr<IModelDoc> document;
    HRESULT status = host->GetActiveDocument(&document);
    // S_OK is 0, which this command returns for a dumped body. A call that succeeds but yields no
    // document is therefore turned into 1, while a failure code is passed on unchanged.
    if (status != S_OK || !document) return status == S_OK ? 1 : static_cast<int>(status);
    CComQIPtr<IPartDoc> part(document);
    // The active document is of another kind than a part, so it does not offer the part interface.
    if (!part) return static_cast<int>(E_NOINTERFACE);
    CComPtr<IBody2> body;
    status = part->GetBody(&body);
    if (!body) return status == S_OK ? 1 : static_cast<int>(status);
    // The dump is given a copy, not the body the part handed out.
    DebugDumpSolid(MOD_BODY(body.p).copy(), 0);
    return 0;
}
