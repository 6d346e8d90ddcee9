// CWnd: the object side of the headless windows (attachment, message maps, defaults).
#include "platform/classlib/CWnd.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/detail/WindowTable.h"

// Connects CWnd objects to entries of the window table, which are looked up by HWND. An entry has
// either a permanent object, attached by the program, or a wrapper made on demand by FromHandle. A
// message enters through CallWindowObject, which records it and calls WindowProc; OnWndMsg then
// searches the message map, and what stays unhandled goes to the window class's procedure.
// WM_COMMAND and WM_NOTIFY are offered to the sending control first and then to the parent's own
// map. OnNcDestroy ends the tie between object and window.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

using classlib::detail::LookupWindow;
using classlib::detail::Window;

namespace {

// Messages being handled, innermost last; Default() replays the innermost one.
std::vector<MSG>& CurrentMessages() {
    // Never freed, so windows destroyed while the process shuts down can still record their
    // messages.
    static auto* messages = new std::vector<MSG>;
    return *messages;
}

// While a window exchanges data with its controls, their notifications are not handled,
// so that filling a control does not run the handler of a user's change.
HWND g_lockoutNotifyWindow = nullptr;

} // namespace

namespace classlib::detail {

// Sends nest, so messages form a stack: once an inner call has returned, Default() in the outer
// handler sees its own message again.
LRESULT CallWindowObject(CWnd* object, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG current;
    current.hwnd = hWnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    CurrentMessages().push_back(current);
    // A handler may throw; the message stops being the current one all the same.
    struct PopOnExit {
        ~PopOnExit() { CurrentMessages().pop_back(); }
    } pop;
    // The object may delete itself while handling the message: nothing of it is used after.
    return object->WindowProc(message, wParam, lParam);
}

} // namespace classlib::detail

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd == nullptr) return;
    // Only the permanent object takes the window down with it; a wrapper also holds the handle but
    // leaves the window alone. The derived part of the object is already gone here, so messages
    // sent by the destruction reach CWnd's own virtual methods, not their overrides.
    if (Window* window = LookupWindow(m_hWnd); window != nullptr && window->permanent == this) ::DestroyWindow(m_hWnd);
    // However the destruction went, no window may keep pointing at this object.
    if (Window* window = LookupWindow(m_hWnd); window != nullptr && window->permanent == this) {
        classlib::detail::DetachObject(m_hWnd);
    }
    m_hWnd = nullptr;
}

// Returns null for an unknown handle. The wrapper belongs to the window's entry and is reused by
// later calls, so callers must not delete it.
CWnd* CWnd::FromHandle(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return nullptr;
    if (window->permanent != nullptr) return window->permanent;
    if (!window->wrapper) {
        // The window class picks the wrapper's type.
        window->wrapper.reset(window->windowClass->createWrapper());
        window->wrapper->m_hWnd = hWnd;
    }
    return window->wrapper.get();
}

// Never makes a wrapper, so null also means that no program object is attached. Message routing
// uses this one.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    return window != nullptr ? window->permanent : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    Window* window = LookupWindow(hWndNew);
    // An object holds one window and a window has one permanent object; a second tie on either
    // side is refused.
    if (m_hWnd != nullptr || window == nullptr || window->permanent != nullptr) return FALSE;
    classlib::detail::AttachObject(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    Window* window = LookupWindow(hWnd);
    // A wrapper that is detached must not cut off the real object of the same window.
    if (window != nullptr && window->permanent == this) classlib::detail::DetachObject(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) { return Attach(hWnd); }

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr) return FALSE;
    // An ID without a control gives a null handle, which Attach refuses.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    // WS_CHILD is added whatever the caller passes, and the last argument is ignored.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, nullptr);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, void* lpParam) {
    if (m_hWnd != nullptr) return FALSE;
    classlib::detail::CreateParams params;
    params.exStyle = dwExStyle;
    params.className = lpszClassName != nullptr ? lpszClassName : L"";
    params.text = lpszWindowName != nullptr ? lpszWindowName : L"";
    params.style = dwStyle;
    // Sizes become edges: x = 10 with a width of 100 gives a right edge of 110.
    params.rect = RECT{x, y, x + nWidth, y + nHeight};
    params.parent = hWndParent;
    // The menu argument carries the control ID here.
    params.id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(nIDorHMenu));
    params.createParam = lpParam;
    HWND hWnd = classlib::detail::CreateWindowInternal(params, this);
    // Clears whatever a failed creation left behind, so that Create can be tried again on this
    // object.
    if (hWnd == nullptr) m_hWnd = nullptr;
    return hWnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, void* lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

DWORD CWnd::GetStyle() const {
    Window* window = LookupWindow(m_hWnd);
    return window != nullptr ? window->style : 0;
}

DWORD CWnd::GetExStyle() const {
    Window* window = LookupWindow(m_hWnd);
    return window != nullptr ? window->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return FALSE;
    // Removal comes before addition, so a bit named in both ends up set: 0x3 with 0x1 removed and
    // 0x4 added gives 0x6. FALSE is returned both for a missing window and for a style that does
    // not change.
    DWORD style = (window->style & ~dwRemove) | dwAdd;
    if (style == window->style) return FALSE;
    window->style = style;
    // The zeros are ignored thanks to the SWP_NO flags; the call serves only to apply nFlags, such
    // as a frame change.
    if (nFlags != 0) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return FALSE;
    DWORD style = (window->exStyle & ~dwRemove) | dwAdd;
    if (style == window->exStyle) return FALSE;
    window->exStyle = style;
    if (nFlags != 0) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
    int length = GetWindowTextLength();
    LPTSTR buffer = rString.GetBufferSetLength(length);
    // The count passed includes the terminating null, hence length + 1.
    if (length > 0) ::GetWindowTextW(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(length);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::GetWindowRect(LPRECT lpRect) const {
    // When the query fails the caller gets an empty rectangle, not its old contents.
    if (!::GetWindowRect(m_hWnd, lpRect) && lpRect != nullptr) *lpRect = RECT{};
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!::GetClientRect(m_hWnd, lpRect) && lpRect != nullptr) *lpRect = RECT{};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (lpRect == nullptr) return;
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // A null pWndInsertAfter means the top of the Z order unless SWP_NOZORDER is given.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// A child is centred in its parent's client area; other windows are centred over an owner and then
// kept on the screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return;
    CRect dialog;
    GetWindowRect(&dialog);
    if (window->IsChild()) {
        CRect area;
        ::GetClientRect(window->parent, &area);
        // Child positions count from the parent's client origin: a width of 100 in an area of 300
        // gives x = 100.
        int x = (area.Width() - dialog.Width()) / 2;
        int y = (area.Height() - dialog.Height()) / 2;
        SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CWnd* center = pAlternateOwner;
    // The order of preference is the given window, the owner, then the main window. If none is
    // found, or the one found is hidden or is this window itself, the screen is used.
    if (center == nullptr) center = GetOwner();
    if (center == nullptr) center = AfxGetMainWnd();
    CRect area = screen;
    if (center != nullptr && center->m_hWnd != m_hWnd && center->IsWindowVisible()) center->GetWindowRect(&area);
    // Over an area from 200 to 600, a dialog 100 wide lands at 400 - 50 = 350.
    int x = (area.left + area.right) / 2 - dialog.Width() / 2;
    int y = (area.top + area.bottom) / 2 - dialog.Height() / 2;
    // The lower bound is applied last, so a dialog too large for the screen keeps its top left
    // corner visible: 1000 wide on a screen of 800 gives min(x, -200) and then 0.
    x = std::max<int>(screen.left, std::min<int>(x, screen.right - dialog.Width()));
    y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - dialog.Height()));
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ScreenToClient(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    // Finds where the client origin lies on the screen and shifts both edges by it, which keeps
    // the size. With the origin at x = 50, edges 60 and 160 become 10 and 110.
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    lpRect->left -= origin.x;
    lpRect->right -= origin.x;
    lpRect->top -= origin.y;
    lpRect->bottom -= origin.y;
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    lpRect->left += origin.x;
    lpRect->right += origin.x;
    lpRect->top += origin.y;
    lpRect->bottom += origin.y;
}

void CWnd::Invalidate(BOOL bErase) { classlib::detail::InvalidateWindow(m_hWnd, bErase != FALSE); }

void CWnd::UpdateWindow() {
    // Paints at once, but only when a paint is pending; otherwise nothing is sent.
    if (classlib::NeedsPaint(m_hWnd)) SendMessage(WM_PAINT);
}

BOOL CWnd::RedrawWindow(LPCRECT, void*, UINT flags) {
    if (m_hWnd == nullptr) return FALSE;
    // The rectangle and region arguments are ignored, so the whole window is marked. This has to
    // come before the update, which does nothing unless a paint is pending.
    if ((flags & RDW_INVALIDATE) != 0) Invalidate((flags & RDW_ERASE) != 0 ? TRUE : FALSE);
    if ((flags & RDW_UPDATENOW) != 0) UpdateWindow();
    return TRUE;
}
void CWnd::SetRedraw(BOOL) {}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Returns the previous parent, or null when the change is refused.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return nullptr;
    HWND newParent = pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr;
    HWND oldParent = ::GetParent(m_hWnd);
    // A window that is not a child only gets a new owner; no list of children changes.
    if (!window->IsChild()) {
        window->owner = newParent;
        return FromHandle(oldParent);
    }
    Window* target = LookupWindow(newParent);
    // Refuses a parent that is missing, is the window itself or lies below it. Such a parent would
    // close a loop, and walks up the parents, as in GetTopLevelParent, would not end.
    if (target == nullptr || newParent == m_hWnd || classlib::detail::IsDescendant(m_hWnd, newParent)) return nullptr;
    if (newParent != oldParent) {
        if (Window* old = LookupWindow(oldParent)) {
            // The old parent's list, the new parent's list and window->parent have to change
            // together. The window becomes the last child of its new parent.
            auto& siblings = old->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), m_hWnd), siblings.end());
        }
        target->children.push_back(m_hWnd);
        window->parent = newParent;
    }
    return FromHandle(oldParent);
}

CWnd* CWnd::GetOwner() const {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return nullptr;
    // An explicitly set owner wins; a child without one answers its parent, and any other window
    // answers null.
    return FromHandle(window->owner != nullptr ? window->owner : (window->IsChild() ? window->parent : nullptr));
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    if (Window* window = LookupWindow(m_hWnd)) window->owner = pOwnerWnd != nullptr ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    if (LookupWindow(top) == nullptr) return nullptr;
    // Climbs until a window has no parent and returns the last one reached, which may be this
    // window.
    for (HWND up = ::GetParent(top); up != nullptr; up = ::GetParent(up)) top = up;
    return FromHandle(top);
}

// Finds a window fit to own a dialog: starts from pParent, or from the main window if that gives
// no handle, and climbs until it reaches a window that is not a child.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    HWND hWnd = pParent != nullptr ? pParent->m_hWnd : nullptr;
    if (hWnd == nullptr) {
        CWnd* mainWnd = AfxGetMainWnd();
        hWnd = mainWnd != nullptr ? mainWnd->m_hWnd : nullptr;
    }
    while (Window* window = LookupWindow(hWnd)) {
        if (!window->IsChild()) break;
        hWnd = window->parent;
    }
    // The caller gets null instead of a handle that no longer names a window.
    if (pWndTop != nullptr) *pWndTop = LookupWindow(hWnd) != nullptr ? hWnd : nullptr;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return nullptr;
    if (nCmd == GW_CHILD) return window->children.empty() ? nullptr : FromHandle(window->children.front());
    if (nCmd == GW_OWNER) return FromHandle(window->owner);
    // Siblings are known only through a parent's list, so for a top-level window the first, last,
    // next and previous requests answer null.
    Window* parent = window->IsChild() ? LookupWindow(window->parent) : nullptr;
    if (parent == nullptr) return nullptr;
    const auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), m_hWnd);
    switch (nCmd) {
        case GW_HWNDFIRST: return FromHandle(siblings.front());
        case GW_HWNDLAST: return FromHandle(siblings.back());
        case GW_HWNDNEXT: return (at != siblings.end() && at + 1 != siblings.end()) ? FromHandle(*(at + 1)) : nullptr;
        case GW_HWNDPREV: return (at != siblings.end() && at != siblings.begin()) ? FromHandle(*(at - 1)) : nullptr;
        default: return nullptr;
    }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return (pWnd != nullptr && classlib::detail::IsDescendant(m_hWnd, pWnd->m_hWnd)) ? TRUE : FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return 0;
    // The old ID is returned; a missing window gives 0.
    int previous = static_cast<int>(window->id);
    window->id = static_cast<UINT>(nID);
    return previous;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetWindowTextW(::GetDlgItem(m_hWnd, nID), lpszString); }

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return ::GetWindowTextW(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control yields an empty text and a length of 0.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString text;
    // nValue arrives unsigned: 4294967295 is written as -1 when bSigned is set.
    if (bSigned) text.Format(L"%d", static_cast<int>(nValue)); else text.Format(L"%u", nValue);
    SetDlgItemText(nID, text);
}

// Accepts decimal digits with blanks around them and, if signed, a leading minus. Any failure
// returns 0, so only lpTrans tells a real 0 from an unreadable text; it stays FALSE until the
// whole text has passed.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    if (lpTrans != nullptr) *lpTrans = FALSE;
    CString text;
    if (::GetDlgItem(m_hWnd, nID) == nullptr) return 0;
    GetDlgItemText(nID, text);
    text.Trim();
    const wchar_t* p = text.GetString();
    bool negative = false;
    if (bSigned && *p == L'-') {
        negative = true;
        ++p;
    }
    // Catches an empty text and a lone minus sign.
    if (*p == L'\0') return 0;
    unsigned long long value = 0;
    for (; *p != L'\0'; ++p) {
        if (*p < L'0' || *p > L'9') return 0;
        value = value * 10 + static_cast<unsigned>(*p - L'0');
        // Checking after each digit keeps value within 32 bits, so the next multiplication by ten
        // cannot overflow the 64-bit variable.
        if (value > (bSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) return 0;
    }
    // The loop lets 0x80000000 through for the negative case: -2147483648 is valid, while
    // 2147483648 without the minus is not.
    if (bSigned && !negative && value > 0x7FFFFFFFULL) return 0;
    if (lpTrans != nullptr) *lpTrans = TRUE;
    // A negative number comes back as its two's complement bits: -5 becomes 0xFFFFFFFB, which the
    // caller casts to int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return;
    // Works on a copy, because a handler run by the sends below may add or destroy children and so
    // change the list being walked.
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        int id = ::GetDlgCtrlID(child);
        // Goes by ID range, not by position, and clears the other buttons as it checks the chosen
        // one.
        if (id >= nIDFirstButton && id <= nIDLastButton) {
            ::SendMessageW(child, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// Returns the lowest checked ID in the range, or 0 if there is none.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // With a null handle the system call would post to the thread instead of a window.
    if (m_hWnd == nullptr) return FALSE;
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// Only records the timer; no clock runs here and the callback is ignored. Setting an ID again
// replaces its interval.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    Window* window = LookupWindow(m_hWnd);
    if (window == nullptr) return 0;
    window->timers[nIDEvent] = nElapse;
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    Window* window = LookupWindow(m_hWnd);
    return (window != nullptr && window->timers.erase(nIDEvent) > 0) ? TRUE : FALSE;
}

// Delivers WM_TIMER at once for a timer that is set, whatever its interval. The timer stays set
// until KillTimer.
BOOL AfxFireTimer(HWND hWnd, UINT_PTR nIDEvent) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || window->timers.count(nIDEvent) == 0) return FALSE;
    ::SendMessageW(hWnd, WM_TIMER, nIDEvent, 0);
    return TRUE;
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption != nullptr ? lpszCaption : AfxGetAppName(), nType);
}

// Moves data from the controls to the members when bSaveAndValidate is TRUE, and the other way
// when it is FALSE.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (LookupWindow(m_hWnd) == nullptr) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    struct Lockout {
        // Initialised before the constructor body overwrites the global, so a nested exchange
        // gives the lock back to the outer one. The destructor restores it on exceptions too.
        HWND previous = g_lockoutNotifyWindow;
        explicit Lockout(HWND hWnd) { g_lockoutNotifyWindow = hWnd; }
        ~Lockout() { g_lockoutNotifyWindow = previous; }
    } lockout(m_hWnd);
    try {
        DoDataExchange(&dx);
    } catch (CUserException&) {
        // A failed validation ends the exchange by throwing CUserException. Members already
        // transferred keep their new values, and other exceptions pass on to the caller.
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Delivers the pending messages first, since one of them may already end the dialog; only if it is
// still running does the modal driver get to act.
int CWnd::RunModalLoop(DWORD) {
    m_nFlags |= WF_CONTINUEMODAL;
    AfxPumpMessages();
    if (ContinueModal()) {
        int result = classlib::detail::RunModalDriver(*this);
        // If something the driver did has called EndModalLoop, that result stands and the driver's
        // own is dropped.
        if (ContinueModal()) EndModalLoop(result);
    }
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE; }

// Only stores the result and clears the flag; RunModalLoop returns once control is back there.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_nFlags &= ~WF_CONTINUEMODAL;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Default processing runs only when no handler took the message.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        // A handled command answers 1, whatever its handler did.
        if (pResult != nullptr) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (reinterpret_cast<NMHDR*>(lParam) == nullptr || !OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult != nullptr) *pResult = result;
        return TRUE;
    }
    // The separate colour messages of the control types share one WM_CTLCOLOR map entry; the
    // handler still receives the original number.
    UINT lookup = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup, AfxEntryMessage, 0, 0);
    if (entry == nullptr) return FALSE;
    // The handler may destroy this object; only locals are used afterwards.
    BOOL handled = entry->pfn(this, message, wParam, lParam, &result);
    if (handled && pResult != nullptr) *pResult = result;
    // A handler that returns FALSE lets the message go on to DefWindowProc.
    return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return classlib::detail::CallClassProc(m_hWnd, message, wParam, lParam);
}

// Replays the message with its original parameters, so values that an override passes to a base
// handler have no effect on it.
LRESULT CWnd::Default() {
    const MSG* current = GetCurrentMessage();
    // Outside message handling, or while another window's message is innermost, there is nothing
    // to replay.
    if (current == nullptr || current->hwnd != m_hWnd) return 0;
    // Copied because a nested message may grow the vector and move the element that current points
    // to.
    MSG message = *current;
    return DefWindowProc(message.message, message.wParam, message.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    const auto& messages = CurrentMessages();
    return messages.empty() ? nullptr : &messages.back();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl == nullptr) {
        // Without a control handle the command comes from a menu or accelerator, and the high word
        // is no notification code.
        nCode = static_cast<int>(CN_COMMAND);
    } else {
        // Reported as handled, so a notification caused by UpdateData filling a control goes no
        // further.
        if (g_lockoutNotifyWindow == m_hWnd) return TRUE;
        CWnd* control = FromHandlePermanent(hWndCtrl);
        // The control may handle its own notification; the parent's map is searched only if it
        // declines.
        if (control != nullptr && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) {
            return TRUE;
        }
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Relies on OnWndMsg having rejected a null header.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    CWnd* control = FromHandlePermanent(header->hwndFrom);
    if (control != nullptr && control != this &&
        control->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, pResult)) {
        return TRUE;
    }
    AFX_NOTIFY notify{pResult, header};
    // Puts WM_NOTIFY in the high word so that these codes cannot be mistaken for WM_COMMAND codes:
    // TVN_SELCHANGED (-451) has the low word 0xFE3D and becomes 0x004EFE3D.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)),
                    &notify, nullptr);
}

// Runs on the control's object and looks only at reflected entries of its map. FALSE hands the
// notification back to the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT ignored = 0;
    // OnCommand passes no result pointer, yet handlers need somewhere to write.
    LRESULT* result = pResult != nullptr ? pResult : &ignored;
    if (message == WM_COMMAND) {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, AfxEntryReflectCommand, HIWORD(wParam), 0);
        return entry != nullptr ? entry->pfn(this, WM_COMMAND, wParam, lParam, result) : FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_NOTIFY, AfxEntryReflectNotify, header->code, 0);
        return entry != nullptr ? entry->pfn(this, WM_NOTIFY, wParam, lParam, result) : FALSE;
    }
    return FALSE;
}

// The last call made for a window, so an override may delete the object.
void CWnd::PostNcDestroy() {}

// This and the similar handlers below pass the current message on to the default processing.
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
    // Must come first: Default() compares the message's window with m_hWnd and would do nothing
    // once the handle is cleared.
    Default();
    HWND hWnd = m_hWnd;
    if (Window* window = LookupWindow(hWnd); window != nullptr && window->permanent == this) {
        classlib::detail::DetachObject(hWnd);
    }
    m_hWnd = nullptr;
    // Nothing may follow, as the object may be gone.
    PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnPaint() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }

// Empties the queue, including messages posted while it runs, and returns how many were taken,
// consumed ones included.
int AfxPumpMessages() {
    int delivered = 0;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++delivered;
        classlib::detail::DispatchScope scope;
        bool consumed = false;
        // Up through parents and owners; the depth bound guards against an owner cycle.
        int depth = 0;
        // Starts at the target window, and the first PreTranslateMessage to return TRUE keeps the
        // message from being dispatched.
        for (HWND hWnd = msg.hwnd; hWnd != nullptr && !consumed && depth < 64; hWnd = ::GetParent(hWnd), ++depth) {
            // Windows without a permanent object are passed over, but the climb goes on above
            // them.
            CWnd* target = CWnd::FromHandlePermanent(hWnd);
            if (target != nullptr && target->PreTranslateMessage(&msg)) consumed = true;
        }
        if (!consumed) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return delivered;
}
