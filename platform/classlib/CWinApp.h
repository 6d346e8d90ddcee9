// The application object of the process (the host's, for an add-in): its name, help file
// path and main window, the wait cursor, and the class library's message boxes.
#pragma once

#include "platform/classlib/CCmdTarget.h"

class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    /// Becomes the process's application object while it lives.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    /// The help file of the application; callers may point it elsewhere for a while.
    LPCTSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;

    /// The wait cursor is counted, never shown.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
    int GetWaitCursorCount() const { return m_nWaitCursorCount; }

private:
    CWinApp* m_pPrevious = nullptr;
    int m_nWaitCursorCount = 0;
};

/// The application object: the latest CWinApp alive, else a default one named "Korvath".
CWinApp* AfxGetApp();
/// The application's main window, or null.
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();

/// A message box owned by the main window, with the application's name as caption.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
/// The same with a string-table text of the current resource module (empty when missing).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

/// Shows the wait cursor of the application for the object's lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
