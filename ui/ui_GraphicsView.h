// ui_GraphicsView: the view mouse hook of a host view. It keeps the view's current state as
// the host last reported it and the window that hears when the view has been repainted. Once
// attached to the view's window it takes that window's procedure over, hands left-button and
// mouse-move input to the active modeless dialog, and, while that dialog asks for view mouse
// input, drags a rubber band over the view and hands the dialog the finished rectangle.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRTransf.h"
#include "platform/classlib/CPoint.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/WinUser.h"
#include "platform/windows/WinTypes.h"

#include <array>

struct IModelView;
class zqxViewEvents;

class KORVAXFUNC_API ui_GraphicsView {
public:
    ui_GraphicsView();
    /// Detaches first when still attached.
    virtual ~ui_GraphicsView();

    /// The 13 reals of the view's transform as the host last reported them: three matrix rows,
    /// the translation and the scale. The view transform is made from them, as a rotation.
    void SetViewState(const std::array<double, 13>& state);
    const std::array<double, 13>& GetViewState() const { return m_viewState; }
    /// The view's orientation transform; the identity until the view reports one.
    const FRTransf& GetViewTransform() const { return m_viewTransform; }

    /// The window that the repaint event posts the private command 2003 to; null for none.
    void SetNotifyWindow(HWND window);
    HWND GetNotifyWindow() const { return m_hNotifyWindow; }

    /// Takes a reference on the host's view, connects a view-events sink to it, takes the
    /// view's window over and reads the view's transform. 0 for no view.
    int Attach(IModelView* view);
    /// Reads the view's 13 transform reals from the host's view again.
    void UpdateViewTransform();
    IModelView* GetHostView() const { return m_pHostView; }

    /// Takes the view window over: its procedure is saved and GraphicsViewWndProc installed,
    /// unless another hook already holds the window (then the window is kept but not taken
    /// over again). 1 when the window is live, else 0 and nothing changes.
    int AttachWindow(HWND viewWindow);
    /// Gives the window its saved procedure back and drops any band and capture, then deletes
    /// the view-events sink and releases the host's view.
    void Detach();

    HWND GetWindowHandle() const { return m_hViewWindow; }
    /// 1 while this hook holds the view window's procedure.
    int IsSubclassing() const { return m_previousWndProc != 0 ? 1 : 0; }
    void SetShiftDown(int down) { m_bShiftDown = down; }
    void SetCtrlDown(int down) { m_bCtrlDown = down; }
    int GetShiftDown() const { return m_bShiftDown; }
    int GetCtrlDown() const { return m_bCtrlDown; }
    int IsDragging() const { return m_bDragging; }
    /// Passes the message to the saved procedure; 0 when none is saved.
    LRESULT CallPreviousWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    /// XOR outline of the rectangle in yellow on the view window; twice leaves the view as it was.
    void DrawRubberBand(const CRect& rect);

    /// The hook holding the window, or null.
    static ui_GraphicsView* FromWindow(HWND window);

private:
    void DetachWindow();

    IModelView* m_pHostView = nullptr;
    zqxViewEvents* m_pViewEvents = nullptr;
    std::array<double, 13> m_viewState{};
    FRTransf m_viewTransform;
    HWND m_hNotifyWindow = nullptr;
    HWND m_hViewWindow = nullptr;
    CPoint m_bandStart{0, 0};
    CPoint m_bandCurrent{0, 0};
    int m_bDragging = 0;
    int m_bShiftDown = 0;
    int m_bCtrlDown = 0;
    LONG_PTR m_previousWndProc = 0;
};

/// The procedure installed on a hooked view window.
KORVAXFUNC_API LRESULT GraphicsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Enables the dialog's child window of that id; the enable call's result (nonzero when the
/// child was disabled), FALSE when the dialog has no such child.
KORVAXFUNC_API BOOL EnableDlgItem(HWND dialog, int id);
/// Disables the dialog's child window of that id; the enable call's result (nonzero when the
/// child was disabled already), FALSE when the dialog has no such child.
KORVAXFUNC_API BOOL DisableDlgItem(HWND dialog, int id);
