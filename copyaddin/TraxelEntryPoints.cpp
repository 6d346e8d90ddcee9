// The copy add-in's exported entries and its module entry routine.
#include "copyaddin/TraxelEntryPoints.h"

#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "copyaddin/frame/auTraxel_c.h"
#include "platform/classlib/CDynLinkLibrary.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/ComObject.h"
#include "platform/windows/MessageBox.h"

#include <algorithm>
#include <string>

namespace {

// Gives the host C-linkage entries that start the add-in, run its commands and report what failed.
// InitUserDLL3 creates the one TRXApp; Cut, Copy, Export, Paste and Merge then act on its
// clipboard document and do nothing while there is none. Each of these clears the stored XML
// failure first, so GetLastFailureText, which looks there before it asks the clipboard, reports on
// the latest command. DllMain takes the application down at unload.
AFX_EXTENSION_MODULE g_traxelModule;
CDynLinkLibrary* g_pDynLinkLibrary = nullptr;
HMODULE g_hModule = nullptr;
/// Set until the first SaveAsXML call.
bool g_saveAsXmlNotice = true;
/// Why the last XML command failed; empty after one that worked or another command.
std::wstring g_xmlFailure;

SDocument* Clipboard() { return TRXApp::GetDocument(); }

void ImportXml(const wchar_t* argument) {
    std::wstring error;
    g_xmlFailure.clear();
    // A result of 0 means refusal; the text is stored before the box opens and stays readable
    // after it closes.
    if (ImportXmlFeatureFile(CString(argument != nullptr ? argument : L""), error) == 0) {
        g_xmlFailure = error;
        MessageBoxW(nullptr, error.c_str(), L"Traxel", MB_OK | MB_ICONERROR);
    }
}

}  // namespace

extern "C" {

int InitUserDLL3(IZanthec* host) {
    if (TRXApp::Instance() != nullptr) return 0;
    // A CControlItem lists itself through TRXApp::Instance() when it is constructed, so the
    // instance is set before any events are connected.
    TRXApp::SetInstance(new TRXApp(host));
    TRXApp::Instance()->ConnectApplicationEvents();
    return 1;
}

LONG GetAddInObject(IDispatch** object) {
    if (object == nullptr) return 0;
    // Detach gives up the local pointer without releasing it, so its reference passes to the
    // caller.
    auto automation = korvath::com::MakeComObject<auTraxel_c>();
    *object = static_cast<IDispatch*>(automation.Detach());
    return 0;
}

void Cut() {
    CWaitCursor wait;
    g_xmlFailure.clear();
    if (SDocument* clipboard = Clipboard()) clipboard->CutSelection(1);
}

void Copy() {
    CWaitCursor wait;
    g_xmlFailure.clear();
    if (SDocument* clipboard = Clipboard()) clipboard->CopySelection(1);
}

void Export() {
    CWaitCursor wait;
    g_xmlFailure.clear();
    if (SDocument* clipboard = Clipboard()) clipboard->ExportSelection(1);
}

void Paste() {
    CWaitCursor wait;
    g_xmlFailure.clear();
    if (SDocument* clipboard = Clipboard()) clipboard->PasteFeatures(nullptr);
}

void Merge() {
    CWaitCursor wait;
    g_xmlFailure.clear();
    if (SDocument* clipboard = Clipboard()) clipboard->MergePartFile();
}

int updateButton() { return 1; }

int GetLastFailureText(wchar_t* text, int size) {
    std::wstring failure = g_xmlFailure;
    if (failure.empty())
        if (const SDocument* clipboard = Clipboard()) {
            failure = clipboard->GetLastPasteFailure();
            // The separator goes in only when both texts exist; a capture failure alone stands
            // without it.
            if (!clipboard->GetLastCaptureFailure().empty())
                failure += (failure.empty() ? L"" : L"; ") + clipboard->GetLastCaptureFailure();
        }
    if (text != nullptr && size > 0) {
        // Space is kept for the terminator: with 20 characters and size 8, 7 are copied, text[7]
        // ends the string and 20 is returned.
        const std::size_t copied = std::min<std::size_t>(failure.size(), static_cast<std::size_t>(size - 1));
        failure.copy(text, copied);
        text[copied] = L'\0';
    }
    return static_cast<int>(failure.size());
}

void OpenXML(const wchar_t* argument, int) { ImportXml(argument); }

void SaveAsXML(const wchar_t* argument, int) {
    if (g_saveAsXmlNotice) {
        MessageBoxW(nullptr, L"There is bug in this module. I need two man-days atleast.", L"Traxel", MB_OK);
        g_saveAsXmlNotice = false;
        return;
    }
    ImportXml(argument);
}

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_hModule = instance;
        if (AfxInitExtensionModule(g_traxelModule, instance) && g_pDynLinkLibrary == nullptr)
            g_pDynLinkLibrary = new CDynLinkLibrary(g_traxelModule);
    } else if (reason == DLL_PROCESS_DETACH) {
        if (TRXApp* app = TRXApp::Instance()) {
            // Shutdown runs while Instance() still answers, so sinks can take themselves off the
            // list. The pointer is cleared before the delete, so a sink destroyed after that skips
            // the list.
            app->Shutdown();
            TRXApp::SetInstance(nullptr);
            delete app;
        }
        delete g_pDynLinkLibrary;
        g_pDynLinkLibrary = nullptr;
        AfxTermExtensionModule(g_traxelModule);
    }
    return 1;
}
}
