// zqAppEvents: the copy add-in's sink of the host application's events: menu refreshes and
// the attaching of an active document (the menu items follow its type), new documents (a part
// gets a part sink), and the host's detach.
#pragma once

#include "copyaddin/frame/CControlItem.h"

class zqAppEvents : public CControlItem {
    DECLARE_DYNAMIC(zqAppEvents)
public:
    zqAppEvents();
    ~zqAppEvents() override;

    /// Connects to the host and gives each part document open now a part sink; 0 when the
    /// connection or the host's application interface failed.
    int Connect(IUnknown* source) override;

    /// Event 5: the menu items follow the active document while the interface is not hidden.
    BOOL OnRefreshMenus();
    /// Event 1: the refresh of event 5, then a part sink for an active document without one.
    BOOL OnAttachActiveDocument(BSTR title);
    /// Event 2: a part sink for a new part document (type 1).
    BOOL AttachPartSink(IDispatch* document, LONG type);
    /// Event 3: the sink goes, and the application forgets the host.
    BOOL OnDetach();

protected:
    DECLARE_EVENTSINK_MAP()
};
