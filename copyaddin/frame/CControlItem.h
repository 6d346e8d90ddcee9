// CControlItem: the base of the copy add-in's host event sinks. It connects itself to one host
// object's default outgoing interface and routes the events fired on it, by dispatch id,
// through the sink class's event-sink map (the class library's source sink does both). Every
// sink is listed with the add-in's application object from its construction to its destruction.
#pragma once

#include "platform/classlib/CSourceEventSink.h"

class CControlItem : public CSourceEventSink {
    DECLARE_DYNAMIC(CControlItem)
public:
    /// Lists the sink with the application object.
    CControlItem();
    /// Takes the sink off the application's list; the source sink disconnects it.
    ~CControlItem() override;

    /// What deletes a sink: off the list, disconnected, and the creator's reference given up,
    /// so that the sink goes at once or as soon as the event call it serves has returned.
    void DeleteSink();

    IUnknown* GetSource() const { return m_pSource; }

protected:
    DECLARE_INTERFACE_MAP()
    DECLARE_EVENTSINK_MAP()
};
