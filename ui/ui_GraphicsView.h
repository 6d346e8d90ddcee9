// ui_GraphicsView: the view mouse hook of a host view. It keeps the view's current state as
// the host last reported it, and the window that hears when the view has been repainted.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/windows/WinTypes.h"

#include <array>

class KORVAXFUNC_API ui_GraphicsView {
public:
    ui_GraphicsView();
    virtual ~ui_GraphicsView();

    /// The 13 reals of the view's transform as the host last reported them.
    void SetViewState(const std::array<double, 13>& state);
    const std::array<double, 13>& GetViewState() const { return m_viewState; }

    /// The window that the repaint event posts the private command 2003 to; null for none.
    void SetNotifyWindow(HWND window);
    HWND GetNotifyWindow() const { return m_hNotifyWindow; }

private:
    std::array<double, 13> m_viewState{};
    HWND m_hNotifyWindow = nullptr;
};
