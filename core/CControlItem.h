// CControlItem: the base of every host event sink. It connects itself to one host object's
// default outgoing interface and routes each event the host fires on it, by dispatch id,
// through the event-sink map of the concrete sink class.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CSourceEventSink.h"

class KORVAXFUNC_API CControlItem : public CSourceEventSink {
    DECLARE_DYNAMIC(CControlItem)
public:
    CControlItem();
    ~CControlItem() override;

    /// What an owner does instead of deleting its sink: disconnects it and gives up the
    /// owner's reference. The sink goes at once, or, when it is serving a host event at the
    /// time, as soon as that event call has returned.
    void Destroy();

protected:
    DECLARE_INTERFACE_MAP()
    DECLARE_EVENTSINK_MAP()
};
