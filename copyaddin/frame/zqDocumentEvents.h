// zqDocumentEvents and zqPartEvents: the copy add-in's sinks of one document's events. A part
// sink lives until its part is about to close.
#pragma once

#include "copyaddin/frame/CControlItem.h"

class zqDocumentEvents : public CControlItem {
    DECLARE_DYNCREATE(zqDocumentEvents)
public:
    zqDocumentEvents();
    ~zqDocumentEvents() override;

    /// 1 when the sink's source is that very document.
    int IsConnectedTo(IDispatch* document) const;

protected:
    DECLARE_EVENTSINK_MAP()
};

class zqPartEvents : public zqDocumentEvents {
    DECLARE_DYNCREATE(zqPartEvents)
public:
    zqPartEvents();
    ~zqPartEvents() override;

    /// Part event 2 (about to close): the sink goes.
    BOOL OnDetach();

protected:
    DECLARE_EVENTSINK_MAP()
};
