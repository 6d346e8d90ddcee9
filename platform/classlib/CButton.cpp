// Buttons: their window class and the CButton wrapper.
#include "platform/classlib/CButton.h"

#include "platform/classlib/detail/WindowTable.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace classlib::detail {
namespace {

// State kept with each button window and reached through Window::Data. The image handles are only
// stored and handed back here, not destroyed.
struct ButtonData : ControlData {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    HANDLE bitmap = nullptr;
    HANDLE icon = nullptr;
};

// The button type is a number in the low style bits, not a set of flags, so it must be masked out
// and compared for equality.
DWORD TypeOf(const Window& window) { return window.style & BS_TYPEMASK; }

bool HasCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// Carries out a click for both BM_CLICK and WM_LBUTTONUP. A disabled button neither changes nor
// notifies its parent.
void Click(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || (window->style & WS_DISABLED)) return;
    auto& data = window->Data<ButtonData>();
    switch (TypeOf(*window)) {
        case BS_AUTOCHECKBOX: data.check = data.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        case BS_AUTO3STATE: data.check = (data.check + 1) % 3; break;
        case BS_AUTORADIOBUTTON:
            for (HWND member : GroupOf(hWnd)) {
                Window* other = LookupWindow(member);
                // A group may contain other kinds of control. The procedure is compared first
                // because Data<ButtonData> is valid only for windows that ButtonProc serves.
                if (other != nullptr && member != hWnd && other->windowClass->proc == &ButtonProc &&
                    TypeOf(*other) == BS_AUTORADIOBUTTON) {
                    other->Data<ButtonData>().check = BST_UNCHECKED;
                }
            }
            data.check = BST_CHECKED;
            break;
        // The types without automatic behaviour keep their check state; changing it is left to
        // whoever receives BN_CLICKED.
        default: break;
    }
    // Sent after the state has changed, so a parent that asks for the check state in its handler
    // gets the new value.
    NotifyParent(hWnd, BN_CLICKED);
}

} // namespace

LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<ButtonData>();
    switch (message) {
        case BM_GETCHECK: return HasCheck(TypeOf(*window)) ? data.check : BST_UNCHECKED;
        case BM_SETCHECK:
            // Setting the check by message sends no notification and does not clear the other
            // radio buttons of the group, unlike a click.
            if (HasCheck(TypeOf(*window))) {
                UINT check = static_cast<UINT>(wParam);
                bool threeState = TypeOf(*window) == BS_3STATE || TypeOf(*window) == BS_AUTO3STATE;
                // Keeps check within 0 to 2. A value of 2 is stored as 1 on a two-state button and
                // as 2 on a three-state one; 7 is stored as 1 on either.
                data.check = check == BST_INDETERMINATE && !threeState ? BST_CHECKED : (check > 2 ? BST_CHECKED : check);
            }
            return 0;
        case BM_GETSTATE:
            // The parts occupy separate bits, so they can be joined: a checked button with the
            // focus gives 1 | 8 = 9.
            return (HasCheck(TypeOf(*window)) ? data.check : 0) | (data.pushed ? BST_PUSHED : 0) |
                   (data.focused ? BST_FOCUS : 0);
        case BM_SETSTATE: data.pushed = wParam != 0; return 0;
        case BM_SETSTYLE:
            // Replaces only the low word, which holds the button styles; the general window styles
            // in the high word stay.
            window->style = (window->style & ~0xFFFFu) | LOWORD(wParam);
            return 0;
        case BM_CLICK: Click(hWnd); return 0;
        // A release of the left button over the button completes a mouse click.
        case WM_LBUTTONUP: Click(hWnd); return 0;
        case BM_SETIMAGE: {
            // Icon and bitmap have separate slots, so setting one keeps the other. The previous
            // handle is returned so that the caller can still dispose of it.
            HANDLE& slot = wParam == IMAGE_ICON ? data.icon : data.bitmap;
            HANDLE previous = slot;
            slot = reinterpret_cast<HANDLE>(lParam);
            return reinterpret_cast<LRESULT>(previous);
        }
        case BM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? data.icon : data.bitmap);
        case WM_SETFOCUS:
            data.focused = true;
            // The focus is recorded in either case, but the parent hears of it only if the button
            // has BS_NOTIFY.
            if (window->style & BS_NOTIFY) NotifyParent(hWnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            data.focused = false;
            if (window->style & BS_NOTIFY) NotifyParent(hWnd, BN_KILLFOCUS);
            return 0;
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace classlib::detail

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// The wrapper holds no copy of the button's state: these accessors ask the window by message, so
// changes made by clicks are seen too.
int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL bHighlight) { ::SendMessageW(m_hWnd, BM_SETSTATE, bHighlight, 0); }
// Returns the whole low word, which includes flags such as BS_NOTIFY besides the type.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    ::SendMessageW(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}
