// The view mouse hook: the view window's procedure, the rubber band and the view state.
#include "ui/ui_GraphicsView.h"

#include "core/KVModelessDlg.h"
#include "core/zqxViewEvents.h"
#include "platform/host/IModelView.h"
#include "platform/classlib/Gdi.h"

#include <cstdint>
#include <map>
#include <set>

namespace {

// The view windows taken over, each with the hook that holds it.
std::map<HWND, ui_GraphicsView*>& ViewWindowMap() {
    // Allocated once and never freed, so a hook destroyed during program exit can still reach it.
    static auto* map = new std::map<HWND, ui_GraphicsView*>;
    return *map;
}

// The hooks alive: a dialog handling a view message may delete the hook that sent it.
std::set<const ui_GraphicsView*>& LiveViews() {
    static auto* live = new std::set<const ui_GraphicsView*>;
    return *live;
}

// Compares addresses without reading the hook, so it can be asked about one that has been deleted.
bool IsLive(const ui_GraphicsView* view) { return LiveViews().count(view) != 0; }

// The window's own procedure once its hook has gone during a message.
LRESULT PassToCurrentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // A null or still hooked procedure falls to the default one, so the message does not enter the
    // hook procedure again.
    if (proc == nullptr || proc == &GraphicsViewWndProc) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(proc, window, message, wParam, lParam);
}

// A COLORREF is 0x00BBGGRR: red 255, green 255, blue 0, which is yellow.
constexpr COLORREF kRubberBandColour = 0x0000FFFF;

// x from the low 16 bits, y from the next 16, both unsigned.
CPoint PointOf(LPARAM lParam) {
    const auto bits = static_cast<DWORD_PTR>(lParam);
    return CPoint(static_cast<int>(bits & 0xFFFF), static_cast<int>((bits >> 16) & 0xFFFF));
}

} // namespace

ui_GraphicsView::ui_GraphicsView() { LiveViews().insert(this); }

// Detaching comes first, so the window's procedure no longer leads here; leaving the live set lets
// a handler still on the stack see the deletion.
ui_GraphicsView::~ui_GraphicsView() {
    Detach();
    LiveViews().erase(this);
}

// Numbers 0 to 8 are the rotation rows, 9 to 11 the translation and 12 the scale; the transform is
// rebuilt from them each time, so the two agree.
void ui_GraphicsView::SetViewState(const std::array<double, 13>& state) {
    m_viewState = state;
    const FRMatrix rows{FRVector(&state[0]), FRVector(&state[3]), FRVector(&state[6])};
    m_viewTransform = GetRestoreTransf(rows, FRVector(&state[9]), state[12], 1, 0, 0);
}

void ui_GraphicsView::SetNotifyWindow(HWND window) { m_hNotifyWindow = window; }

ui_GraphicsView* ui_GraphicsView::FromWindow(HWND window) {
    auto& map = ViewWindowMap();
    const auto found = map.find(window);
    return found != map.end() ? found->second : nullptr;
}

// Returns 0 for a null view and keeps the current attachment; otherwise returns 1, even when no
// window could be hooked.
int ui_GraphicsView::Attach(IModelView* view) {
    if (view == nullptr) return 0;
    Detach();
    m_bDragging = 0;
    m_pHostView = view;
    m_pHostView->AddRef();
    m_pViewEvents = new zqxViewEvents(this);
    m_pViewEvents->Connect(m_pHostView);
    LONG handle = 0;
    // The cast through ULONG widens the handle with zeros: 0x80000010 does not gain leading F
    // digits in a 64-bit build.
    if (SUCCEEDED(m_pHostView->GetWindowHandle(&handle)) && handle != 0)
        AttachWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<ULONG>(handle))));
    UpdateViewTransform();
    return 1;
}

// The state changes only when all three reads succeed; otherwise the earlier state and transform
// stay.
void ui_GraphicsView::UpdateViewTransform() {
    if (m_pHostView == nullptr) return;
    double orientation[16] = {};
    double translation[3] = {};
    double scale = 1.0;
    if (FAILED(m_pHostView->GetOrientation(orientation)) || FAILED(m_pHostView->GetTranslation(translation)) ||
        FAILED(m_pHostView->GetScale(&scale)))
        return;
    // Three rows of the rotation, the translation, the scale.
    std::array<double, 13> state{};
    for (int row = 0; row < 3; ++row) {
        // The host's rows are four numbers apart and ours three: row 1, column 2 goes from
        // orientation[6] to state[5].
        for (int column = 0; column < 3; ++column) state[row * 3 + column] = orientation[row * 4 + column];
    }
    for (int axis = 0; axis < 3; ++axis) state[9 + axis] = translation[axis];
    state[12] = scale;
    SetViewState(state);
}

int ui_GraphicsView::AttachWindow(HWND viewWindow) {
    if (!IsWindow(viewWindow)) return 0;
    if (m_hViewWindow != nullptr) DetachWindow();
    m_bDragging = 0;
    m_hViewWindow = viewWindow;
    auto& map = ViewWindowMap();
    // Hooking a window twice would save GraphicsViewWndProc as its own predecessor and make
    // forwarding call itself without end. A second hook therefore leaves m_previousWndProc at 0
    // and gets no messages.
    if (map.find(viewWindow) == map.end()) {
        m_previousWndProc = GetWindowLongPtrW(viewWindow, GWLP_WNDPROC);
        SetWindowLongPtrW(viewWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GraphicsViewWndProc));
        map[viewWindow] = this;
    }
    return 1;
}

void ui_GraphicsView::Detach() {
    DetachWindow();
    // The sink may be serving the host's event that ends this view: it goes once that returns.
    if (m_pViewEvents != nullptr) m_pViewEvents->Destroy();
    m_pViewEvents = nullptr;
    if (m_pHostView != nullptr) {
        m_pHostView->Release();
        m_pHostView = nullptr;
    }
}

void ui_GraphicsView::DetachWindow() {
    if (m_bDragging != 0 && m_hViewWindow != nullptr && GetCapture() == m_hViewWindow) ReleaseCapture();
    m_bDragging = 0;
    // Non-zero only in the hook that took the window over. The map entry goes even when the window
    // is destroyed, since Windows can reuse a handle value.
    if (m_previousWndProc != 0) {
        if (IsWindow(m_hViewWindow)) SetWindowLongPtrW(m_hViewWindow, GWLP_WNDPROC, m_previousWndProc);
        ViewWindowMap().erase(m_hViewWindow);
        m_previousWndProc = 0;
    }
    m_hViewWindow = nullptr;
}

LRESULT ui_GraphicsView::CallPreviousWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_previousWndProc == 0) return 0;
    return CallWindowProcW(reinterpret_cast<WNDPROC>(m_previousWndProc), window, message, wParam, lParam);
}

// The press is sent on first, and its handler may delete this hook, so IsLive comes before any
// member is touched.
void ui_GraphicsView::OnLButtonDown(UINT nFlags, CPoint point) {
    SendViewMouseDown(nFlags, point);
    if (!IsLive(this) || QueryActiveDialogWantsViewMouseInput() == 0) return;
    m_bandStart = point;
    m_bandCurrent = point;
    m_bDragging = 1;
    // Capture keeps moves and the release coming here when the pointer leaves the window.
    SetCapture(m_hViewWindow);
}

void ui_GraphicsView::OnMouseMove(UINT nFlags, CPoint point) {
    SendViewMouseMove(nFlags, point);
    if (!IsLive(this) || QueryActiveDialogWantsViewMouseInput() == 0 || m_bDragging != 1) return;
    // XOR drawing: the first call erases the old rectangle, the second draws the new one.
    DrawRubberBand(CRect(m_bandStart, m_bandCurrent));
    m_bandCurrent = point;
    DrawRubberBand(CRect(m_bandStart, m_bandCurrent));
}

void ui_GraphicsView::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bandCurrent = point;
    if (QueryActiveDialogWantsViewMouseInput() != 0) {
        if (m_bDragging == 1) DrawRubberBand(CRect(m_bandStart, m_bandCurrent));
        RECT client{};
        if (GetClientRect(m_hViewWindow, &client) && PtInRect(&client, POINT{point.x, point.y})) {
            CRect band(m_bandStart, m_bandCurrent);
            // A drag from (200, 150) to (50, 40) becomes left 50, top 40, right 200, bottom 150.
            band.NormalizeRect();
            // Copied now because the members cannot be read if sending deletes the hook.
            const HWND viewWindow = m_hViewWindow;
            SendViewMouseUp(nFlags, &band);
            if (!IsLive(this)) {
                if (GetCapture() == viewWindow) ReleaseCapture();
                return;
            }
        }
    }
    m_bDragging = 0;
    if (m_hViewWindow != nullptr && GetCapture() == m_hViewWindow) ReleaseCapture();
}

void ui_GraphicsView::DrawRubberBand(const CRect& rect) {
    HDC dc = GetDC(m_hViewWindow);
    if (dc == nullptr) return;
    HPEN pen = CreatePen(PS_SOLID, 1, kRubberBandColour);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    const int previousRop = SetROP2(dc, R2_XORPEN);
    CRect band(rect);
    band.NormalizeRect();
    MoveToEx(dc, band.left, band.top, nullptr);
    LineTo(dc, band.right, band.top);
    LineTo(dc, band.right, band.bottom);
    LineTo(dc, band.left, band.bottom);
    LineTo(dc, band.left, band.top);
    // A pen must not be deleted while it is selected into a device context.
    if (previousPen != nullptr) SelectObject(dc, previousPen);
    if (previousRop != 0) SetROP2(dc, previousRop);
    DeleteObject(pen);
    ReleaseDC(m_hViewWindow, dc);
}

// The hook handles the message, then the window's earlier procedure gets it unless a press is
// swallowed. Handlers can delete or detach the hook, so it is looked up again by window
// afterwards.
LRESULT GraphicsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ui_GraphicsView* view = ui_GraphicsView::FromWindow(window);
    if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        const auto flags = static_cast<UINT>(wParam);
        view->OnLButtonDown(flags, PointOf(lParam));
        const bool swallow = QueryActiveDialogWantsViewMouseInput() != 0;
        view = ui_GraphicsView::FromWindow(window);
        if (view == nullptr) {
            if (swallow) return 0;
            return PassToCurrentProc(window, message, HasActiveModelessDlg() != 0 ? 0 : wParam, lParam);
        }
        // Shift and Ctrl are kept in the hook and hidden from the window: wParam 5, left button
        // plus Shift, stores Shift 1 and Ctrl 0 and becomes 0.
        if (HasActiveModelessDlg() != 0) {
            view->SetShiftDown((flags & MK_SHIFT) != 0 ? 1 : 0);
            view->SetCtrlDown((flags & MK_CONTROL) != 0 ? 1 : 0);
            wParam = 0;
        }
        if (swallow) return 0;
        break;
    }
    case WM_LBUTTONUP:
        view->SetShiftDown(0);
        view->SetCtrlDown(0);
        view->OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        break;
    case WM_MOUSEMOVE:
        view->OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
        break;
    default:
        break;
    }
    view = ui_GraphicsView::FromWindow(window);
    if (view == nullptr) return PassToCurrentProc(window, message, wParam, lParam);
    return view->CallPreviousWndProc(window, message, wParam, lParam);
}

// The result tells whether the control was disabled before, not whether the call worked; a missing
// dialog or control also gives FALSE.
BOOL EnableDlgItem(HWND dialog, int id) {
    HWND child = dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr;
    return child != nullptr ? ::EnableWindow(child, TRUE) : FALSE;
}

BOOL DisableDlgItem(HWND dialog, int id) {
    HWND child = dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr;
    return child != nullptr ? ::EnableWindow(child, FALSE) : FALSE;
}
