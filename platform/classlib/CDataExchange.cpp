// Dialog data exchange.
#include "platform/classlib/CDataExchange.h"

#include <cerrno>
#include <cstdint>
#include <cfloat>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/detail/WindowTable.h"

namespace {

// Moves values between a dialog's controls and the program's variables, in the direction set by
// m_bSaveAndValidate: true reads the controls, false fills them. The DDX_ functions share one
// CDataExchange, and its PrepareCtrl or PrepareEditCtrl finds the control and remembers it as the
// last one handled. When a text cannot be parsed, FailWithMessage shows a message and calls Fail,
// which uses that remembered control to place the focus and then throws. The exception ends the
// exchange at once, so variables read earlier keep their new values and later ones are untouched.
bool IsRadioButton(HWND hWnd) {
    classlib::detail::Window* window = classlib::detail::LookupWindow(hWnd);
    // Style bits have a meaning only within their own window class, so the control must be known
    // to be a button before BS_TYPEMASK is applied.
    if (window == nullptr || window->windowClass->proc != &classlib::detail::ButtonProc) return false;
    DWORD type = window->style & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The members of the group that starts at the control, up to the next WS_GROUP.
std::vector<HWND> GroupStartingAt(HWND first) {
    std::vector<HWND> group;
    classlib::detail::Window* window = classlib::detail::LookupWindow(first);
    if (window == nullptr) return group;
    classlib::detail::Window* parent = classlib::detail::LookupWindow(window->parent);
    if (parent == nullptr) return group;
    bool inside = false;
    for (HWND sibling : parent->children) {
        // The first control's own WS_GROUP is deliberately not tested, as it would end the group
        // at once. With children A (WS_GROUP), B and C (WS_GROUP), starting at A gives A and B.
        if (sibling == first) {
            inside = true;
        } else if (inside) {
            classlib::detail::Window* next = classlib::detail::LookupWindow(sibling);
            if (next != nullptr && (next->style & WS_GROUP)) break;
        }
        if (inside) group.push_back(sibling);
    }
    return group;
}

// Checks what the number parser left unread: "12 " passes, while "12x" and "12 3" do not.
bool OnlySpaceFrom(const wchar_t* p) {
    while (*p != L'\0' && std::iswspace(static_cast<wint_t>(*p))) ++p;
    return *p == L'\0';
}

// Writes value only on success. Blank text, text without digits, trailing characters and numbers
// outside low to high all fail. For example, 3000000000 fits a long long but is refused when high
// is INT32_MAX.
bool ParseInteger(const CString& text, long long low, long long high, long long& value) {
    const wchar_t* start = text.GetString();
    while (*start != L'\0' && std::iswspace(static_cast<wint_t>(*start))) ++start;
    if (*start == L'\0') return false;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long long parsed = std::wcstoll(start, &end, 10);
    if (end == start || errno == ERANGE || !OnlySpaceFrom(end) || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Does not return, because Fail throws. The callers rely on this: their assignment after a failed
// parse is not reached, and the variable keeps its old value.
void FailWithMessage(CDataExchange* pDX, LPCTSTR message) {
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (control == nullptr) {
        std::fprintf(stderr, "dialog data exchange: the dialog has no control %d\n", nIDC);
        AfxThrowUserException();
    }
    m_idLastControl = control;
    // Resets the mark left by an earlier edit control; otherwise Fail would send EM_SETSEL to a
    // control of another kind. PrepareEditCtrl must therefore set it after this call.
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    // Focus moves only when reading from the dialog. The control is checked again because it may
    // have been destroyed since it was prepared, for instance while the message box was open.
    if (m_bSaveAndValidate && m_idLastControl != nullptr && ::IsWindow(m_idLastControl)) {
        ::SetFocus(m_idLastControl);
        // The range 0 to -1 selects the whole text, so that typing replaces the rejected entry.
        if (m_bEditLastControl) ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    // Preset so that a group with no checked button reads as -1.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND member : GroupStartingAt(first)) {
        // Other controls in the group are skipped without being counted. In a group of radio
        // button, edit box, radio button, the second radio button has index 1. When filling, each
        // radio button is set or cleared explicitly, so a value of -1 unchecks them all.
        if (!IsRadioButton(member)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageW(member, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
        } else {
            ::SendMessageW(member, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    CWnd* window = CWnd::FromHandle(control);
    if (pDX->m_bSaveAndValidate) window->GetWindowText(value); else window->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    CWnd* window = CWnd::FromHandle(control);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        window->GetWindowText(text);
        long long parsed = 0;
        if (!ParseInteger(text, INT32_MIN, INT32_MAX, parsed)) FailWithMessage(pDX, L"Please enter an integer.");
        value = static_cast<int>(parsed);
    } else {
        CString text;
        text.Format(L"%d", value);
        window->SetWindowText(text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    CWnd* window = CWnd::FromHandle(control);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        window->GetWindowText(text);
        long long parsed = 0;
        // Parsing as long long before the range check makes "-1" fail instead of wrapping to a
        // large unsigned number. 4294967295 is the largest value accepted.
        if (!ParseInteger(text, 0, UINT32_MAX, parsed)) FailWithMessage(pDX, L"Please enter a positive integer.");
        value = static_cast<UINT>(parsed);
    } else {
        CString text;
        text.Format(L"%u", value);
        window->SetWindowText(text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    CWnd* window = CWnd::FromHandle(control);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        window->GetWindowText(text);
        const wchar_t* start = text.GetString();
        wchar_t* end = nullptr;
        errno = 0;
        double parsed = std::wcstod(start, &end);
        // Empty text leaves end at start and fails, and a number too large for a double, such as
        // 1e999, fails through ERANGE.
        if (end == start || errno == ERANGE || !OnlySpaceFrom(end)) FailWithMessage(pDX, L"Please enter a number.");
        value = parsed;
    } else {
        CString text;
        // DBL_DIG is 15 significant digits for the usual 64-bit double, so 0.1 appears as 0.1
        // without binary rounding noise. One third becomes 0.333333333333333, so reading the text
        // back may give a slightly different value.
        text.Format(L"%.*g", DBL_DIG, value);
        window->SetWindowText(text);
    }
}

// No selection travels as -1 both ways, since CB_GETCURSEL answers CB_ERR for it and CB_SETCURSEL
// clears on it. Filling with an index beyond the list leaves the combo box's selection as it was.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageW(control, LB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Attaching happens in either direction, but only once: later exchanges find the handle set
    // and return before touching the remembered control.
    if (rControl.m_hWnd != nullptr) return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control)) {
        std::fprintf(stderr, "dialog data exchange: control %d is already attached to another object\n", nIDC);
        AfxThrowUserException();
    }
}
