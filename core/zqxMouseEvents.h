// zqxMouseEvents: the mouse-event sink of the default recognition page on the active view.
#pragma once

#include "core/CControlItem.h"
#include "core/KorvaxFuncExport.h"

class KORVAXFUNC_API zqxMouseEvents : public CControlItem {
    DECLARE_DYNAMIC(zqxMouseEvents)
public:
    zqxMouseEvents();
    ~zqxMouseEvents() override;

protected:
    /// 1.
    BOOL OnSelectionMoved(long first, long second, double x, double y, double z);
    /// The page's first mouse reaction with the flag 1, when the page exists. 1.
    BOOL OnLeftButtonDown(long x, long y, long flags);
    /// The page's second mouse reaction, when the page exists. 1.
    BOOL OnLeftButtonUp(long x, long y, long flags);

    DECLARE_EVENTSINK_MAP()
};
