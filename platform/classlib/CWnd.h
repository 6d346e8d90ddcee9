// CWnd: a class-library window over a headless window handle. Nothing reaches a screen;
// windows keep text, geometry, visibility, enabling, family and paints in memory, and
// messages run through the message maps as on screen. The ON_WM_ message-map entries live here.
#pragma once

#include "platform/classlib/CCmdTarget.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/CString.h"

class CDataExchange;
class CDC;

/// Flag of CWnd::m_nFlags while a modal loop runs on the window.
inline constexpr UINT WF_CONTINUEMODAL = 0x0001;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    /// Destroys the window the object is attached to.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    /// Call it on an object: a null pointer (such as GetDlgItem's answer for a missing
    /// control) must be tested first.
    HWND GetSafeHwnd() const { return m_hWnd; }

    /// The attached object of a window, or a wrapper object of the window class's type that
    /// lives as long as the window; null for a handle that is no window.
    static CWnd* FromHandle(HWND hWnd);
    /// The attached object only.
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    /// Attaches this object to an existing window so that its messages reach this object's map.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation and destruction
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          void* lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // State
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    /// Answers nonzero when the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    // Geometry: screen coordinates for window rectangles, client ones from (0, 0).
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    /// Coordinates are screen ones for a top-level window, parent-client ones for a child.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    /// Centres over the alternate owner, else the parent (child) or owner or main window
    /// (top-level), else the screen; a top-level window is kept on the screen.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    /// Painting: Invalidate marks the whole window for painting (and erasing); UpdateWindow
    /// sends WM_PAINT to a window so marked. RedrawWindow does either or both by its RDW_
    /// flags (RDW_INVALIDATE, RDW_ERASE, RDW_UPDATENOW); the rectangle and region are unused.
    /// What the paints did is kept (classlib::GetPaintLog, CDC.h).
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr, UINT flags = 0);
    void SetRedraw(BOOL bRedraw = TRUE);
    /// A device context for the window, to give back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // Family
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    /// The top-level window that owns what the parent (or the main window) belongs to.
    static CWnd* GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);
    CWnd* GetWindow(UINT nCmd) const;
    BOOL IsChild(const CWnd* pWnd) const;

    // Dialog items
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    /// Checks nIDCheckButton and unchecks every other control with an id in the range.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    /// The first checked button with an id in the range, or 0.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Focus
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Timers are recorded and never fire by themselves; AfxFireTimer delivers one.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    BOOL IsDialogMessage(LPMSG lpMsg);
    /// Called by the message pump for the target window and its parents before dispatch;
    /// TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Data exchange between members and controls
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Modal loop: the modal driver (ModalDriver.h) stands in for the user.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // Window procedure
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    /// The window class's own handling (what a control does with its messages).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// DefWindowProc with the message being handled.
    LRESULT Default();
    /// The message being handled by the innermost running handler, or null.
    static const MSG* GetCurrentMessage();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    /// Gives a control's own map the notification it sent to its parent (reflection).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    /// Called after the window is gone and the object detached.
    virtual void PostNcDestroy();

    UINT m_nFlags = 0;

    // Default handlers of the window messages: each runs the default handling.
    void OnMove(int x, int y);
    void OnSize(UINT nType, int cx, int cy);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnEnable(BOOL bEnable);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);

protected:
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};

/// Delivers queued messages until the queue is empty (messages posted meanwhile included),
/// each through the PreTranslateMessage chain; answers how many were delivered.
int AfxPumpMessages();

/// Delivers WM_TIMER for a timer that is set on the window; FALSE when there is none.
BOOL AfxFireTimer(HWND hWnd, UINT_PTR nIDEvent);

// WM_CTLCOLOR kinds.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
/// The message-map entry of ON_WM_CTLCOLOR, which takes every WM_CTLCOLORxxx message.
inline constexpr UINT WM_CTLCOLOR = 0x0019;

namespace classlib::detail {

CDC* DeviceContextFromHandle(HDC hDC);

template <auto F>
BOOL ThunkMove(CCmdTarget* t, UINT, WPARAM, LPARAM l, LRESULT*) {
    (Target<F>(t)->*F)(GET_X_LPARAM(l), GET_Y_LPARAM(l));
    return TRUE;
}
template <auto F>
BOOL ThunkSize(CCmdTarget* t, UINT, WPARAM w, LPARAM l, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<UINT>(w), GET_X_LPARAM(l), GET_Y_LPARAM(l));
    return TRUE;
}
template <auto F>
BOOL ThunkCreate(CCmdTarget* t, UINT, WPARAM, LPARAM l, LRESULT* r) {
    *r = (Target<F>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(l));
    return TRUE;
}
template <auto F>
BOOL ThunkTimer(CCmdTarget* t, UINT, WPARAM w, LPARAM, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<UINT_PTR>(w));
    return TRUE;
}
template <auto F>
BOOL ThunkBool(CCmdTarget* t, UINT, WPARAM w, LPARAM, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<BOOL>(w));
    return TRUE;
}
template <auto F>
BOOL ThunkShowWindow(CCmdTarget* t, UINT, WPARAM w, LPARAM l, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<BOOL>(w), static_cast<UINT>(l));
    return TRUE;
}
template <auto F>
BOOL ThunkFocus(CCmdTarget* t, UINT, WPARAM w, LPARAM, LRESULT*) {
    (Target<F>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(w)));
    return TRUE;
}
template <auto F>
BOOL ThunkHelpInfo(CCmdTarget* t, UINT, WPARAM, LPARAM l, LRESULT* r) {
    *r = (Target<F>(t)->*F)(reinterpret_cast<HELPINFO*>(l));
    return TRUE;
}
template <auto F>
BOOL ThunkEraseBkgnd(CCmdTarget* t, UINT, WPARAM w, LPARAM, LRESULT* r) {
    *r = (Target<F>(t)->*F)(DeviceContextFromHandle(reinterpret_cast<HDC>(w)));
    return TRUE;
}
/// WM_CTLCOLORxxx: wParam the device context handle, lParam the control; the message gives the kind.
template <auto F>
BOOL ThunkCtlColor(CCmdTarget* t, UINT message, WPARAM w, LPARAM l, LRESULT* r) {
    UINT kind = message - WM_CTLCOLORMSGBOX;
    *r = reinterpret_cast<LRESULT>(
        (Target<F>(t)->*F)(DeviceContextFromHandle(reinterpret_cast<HDC>(w)), CWnd::FromHandle(reinterpret_cast<HWND>(l)), kind));
    return TRUE;
}
template <auto F>
BOOL ThunkKey(CCmdTarget* t, UINT, WPARAM w, LPARAM l, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<UINT>(w), static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(l))),
                       static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(l))));
    return TRUE;
}
template <auto F>
BOOL ThunkMouse(CCmdTarget* t, UINT, WPARAM w, LPARAM l, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<UINT>(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    return TRUE;
}

} // namespace classlib::detail

#define AFX_WM_ENTRY(message, thunk, signature, name) \
    {message, 0, 0, 0, AfxEntryMessage,                \
     &::classlib::detail::thunk<static_cast<signature>(&ThisClass::name)>},

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, ThunkCreate, int (ThisClass::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, ThunkVoid, void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, ThunkVoid, void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, ThunkMove, void (ThisClass::*)(int, int), OnMove)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, ThunkSize, void (ThisClass::*)(UINT, int, int), OnSize)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, ThunkVoid, void (ThisClass::*)(), OnClose)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, ThunkTimer, void (ThisClass::*)(UINT_PTR), OnTimer)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, ThunkBool, void (ThisClass::*)(BOOL), OnEnable)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, ThunkShowWindow, void (ThisClass::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, ThunkFocus, void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, ThunkFocus, void (ThisClass::*)(CWnd*), OnKillFocus)
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, ThunkHelpInfo, BOOL (ThisClass::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, ThunkVoid, void (ThisClass::*)(), OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, ThunkEraseBkgnd, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, ThunkCtlColor, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, ThunkKey, void (ThisClass::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, ThunkKey, void (ThisClass::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, ThunkKey, void (ThisClass::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, ThunkMouse, void (ThisClass::*)(UINT, CPoint), OnMouseMove)

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
