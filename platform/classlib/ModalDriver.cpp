// The modal driver and the user's actions on controls.
#include "platform/classlib/ModalDriver.h"

#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/detail/WindowTable.h"

namespace {
// Stands in for the user: one program-wide driver is called with a modal window and its answer is
// handed back by RunModalDriver. An empty driver, as at the start, means AfxDefaultModalDriver,
// which presses the window's default button and then cancels. The other functions act on single
// controls as a user would, through messages or the controls' own user-selection routines.
AfxModalDriver& InstalledDriver() {
    static auto* driver = new AfxModalDriver;
    return *driver;
}
} // namespace

AfxModalDriver AfxSetModalDriver(AfxModalDriver driver) {
    AfxModalDriver previous = std::move(InstalledDriver());
    InstalledDriver() = std::move(driver);
    return previous;
}

int AfxDefaultModalDriver(CWnd& modalWindow) {
    LRESULT defaultId = modalWindow.SendMessage(DM_GETDEFID);
    // DM_GETDEFID answers the button id in the low word, valid only if the high word is
    // DC_HASDEFID; a window without a default button gets IDOK.
    int id = HIWORD(static_cast<DWORD_PTR>(defaultId)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(defaultId)) : IDOK;
    AfxPressButton(modalWindow, id);
    // The default button may leave the window open, for instance when validation fails, so Cancel
    // is pressed to keep the modal loop from waiting forever.
    if (modalWindow.ContinueModal()) AfxPressButton(modalWindow, IDCANCEL);
    return IDCANCEL;
}

CModalDriverScope::CModalDriverScope(AfxModalDriver driver) : m_previous(AfxSetModalDriver(std::move(driver))) {}

// Puts back what the constructor replaced, so nested scopes must end in reverse order of their
// creation.
CModalDriverScope::~CModalDriverScope() { AfxSetModalDriver(std::move(m_previous)); }

namespace classlib::detail {
int RunModalDriver(CWnd& modalWindow) {
    // A copy: the driver may install another while it runs.
    AfxModalDriver driver = InstalledDriver();
    return driver ? driver(modalWindow) : AfxDefaultModalDriver(modalWindow);
}
} // namespace classlib::detail

void AfxPressButton(CWnd& window, int nID) {
    HWND button = ::GetDlgItem(window.m_hWnd, nID);
    if (button != nullptr) {
        ::SendMessageW(button, BM_CLICK, 0, 0);
        return;
    }
    // Without such a control the command is sent directly, with no control handle, so a handler
    // for IDCANCEL runs even if the window has no Cancel button.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED), 0);
}

BOOL AfxSelectListItem(CWnd& control, int nIndex) {
    classlib::detail::Window* window = classlib::detail::LookupWindow(control.m_hWnd);
    if (window == nullptr) return FALSE;
    // The control's kind is told by its window procedure, not by the C++ type of the CWnd passed
    // in.
    if (window->windowClass->proc == &classlib::detail::ListBoxProc) {
        classlib::detail::UserSelectListBoxItem(control.m_hWnd, nIndex);
        return TRUE;
    }
    if (window->windowClass->proc == &classlib::detail::ComboBoxProc) {
        classlib::detail::UserSelectComboBoxItem(control.m_hWnd, nIndex);
        return TRUE;
    }
    return FALSE;
}

BOOL AfxSelectTreeItem(CWnd& tree, HTREEITEM hItem) {
    classlib::detail::Window* window = classlib::detail::LookupWindow(tree.m_hWnd);
    if (window == nullptr || window->windowClass->proc != &classlib::detail::TreeViewProc) return FALSE;
    return classlib::detail::UserSelectTreeItem(tree.m_hWnd, hItem);
}

void AfxTypeText(CWnd& edit, LPCTSTR lpszText) {
    if (!edit.IsWindowEnabled()) return;
    // The modify flag is set after the text because replacing an edit control's text clears it,
    // whereas typing would leave it set.
    edit.SetWindowText(lpszText);
    ::SendMessageW(edit.m_hWnd, EM_SETMODIFY, TRUE, 0);
}
