// The application object, the main window and the class library's message boxes.
#include "platform/classlib/CWinApp.h"

#include "platform/classlib/CString.h"
#include "platform/classlib/CWnd.h"

// Keeps the application objects as a chain linked by m_pPrevious, with the newest in g_currentApp.
// The Afx functions and CWaitCursor ask AfxGetApp each time, so they follow whichever object is
// current at that moment. Without one, a default object is made on first use.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_currentApp = nullptr;

CWinApp& DefaultApp() {
    // Never freed: it must outlive every window and object that asks for it.
    static auto* app = [] {
        CWinApp* previous = g_currentApp;
        auto* created = new CWinApp(L"Korvath");
        g_currentApp = previous;  // the default one never hides a real application object
        return created;
    }();
    return *app;
}
} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName), m_pPrevious(g_currentApp) { g_currentApp = this; }

CWinApp::~CWinApp() {
    // Stepping back to the predecessor relies on objects ending in the reverse order of their
    // construction.
    if (g_currentApp == this) g_currentApp = m_pPrevious;
}

void CWinApp::BeginWaitCursor() { ++m_nWaitCursorCount; }

void CWinApp::EndWaitCursor() {
    // An unmatched call leaves the count at 0 instead of driving it negative.
    if (m_nWaitCursorCount > 0) --m_nWaitCursorCount;
}

void CWinApp::RestoreWaitCursor() {}

CWinApp* AfxGetApp() { return g_currentApp != nullptr ? g_currentApp : &DefaultApp(); }

CWnd* AfxGetMainWnd() {
    CWnd* mainWnd = AfxGetApp()->m_pMainWnd;
    // The object can outlast its window, so the handle is checked before anyone uses it as an
    // owner.
    return (mainWnd != nullptr && ::IsWindow(mainWnd->m_hWnd)) ? mainWnd : nullptr;
}

LPCTSTR AfxGetAppName() {
    LPCTSTR name = AfxGetApp()->m_pszAppName;
    return name != nullptr ? name : L"";
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    CWnd* owner = AfxGetMainWnd();
    return ::MessageBoxW(owner != nullptr ? owner->m_hWnd : nullptr, lpszText != nullptr ? lpszText : L"",
                         AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

CWaitCursor::CWaitCursor() { AfxGetApp()->BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { AfxGetApp()->EndWaitCursor(); }
void CWaitCursor::Restore() { AfxGetApp()->RestoreWaitCursor(); }
