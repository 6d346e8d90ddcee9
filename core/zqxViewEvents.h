// zqxViewEvents: the model-view event sink of the view mouse hook.
#pragma once

#include "core/CControlItem.h"
#include "core/KorvaxFuncExport.h"

class ui_GraphicsView;

class KORVAXFUNC_API zqxViewEvents : public CControlItem {
    DECLARE_DYNAMIC(zqxViewEvents)
public:
    explicit zqxViewEvents(ui_GraphicsView* view);
    ~zqxViewEvents() override;

protected:
    /// Nothing. 0.
    BOOL OnRepaint(long flags);
    /// The view's 13 transform reals go to the hook. 0.
    BOOL OnTransformed(const VARIANT* transform);
    /// The current document's graphics view goes. 0.
    BOOL OnDestroyed();
    /// Tells the active modeless dialog, and the hook's window, that the view was repainted. 0.
    BOOL OnRepainted();

    DECLARE_EVENTSINK_MAP()

private:
    ui_GraphicsView* m_pView;
};
