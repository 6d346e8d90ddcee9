// The view mouse hook's view state.
#include "ui/ui_GraphicsView.h"

ui_GraphicsView::ui_GraphicsView() = default;

ui_GraphicsView::~ui_GraphicsView() = default;

void ui_GraphicsView::SetViewState(const std::array<double, 13>& state) { m_viewState = state; }

void ui_GraphicsView::SetNotifyWindow(HWND window) { m_hNotifyWindow = window; }
