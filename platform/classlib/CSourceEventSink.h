// CSourceEventSink: an event sink of one source object. It connects itself to the source's
// default outgoing interface (named by the source's class information) and routes each event
// the source fires on it, by dispatch id, through the event-sink map of the concrete sink class.
#pragma once

#include "platform/classlib/CCmdTarget.h"

class CSourceEventSink : public CCmdTarget {
    DECLARE_DYNAMIC(CSourceEventSink)
public:
    CSourceEventSink();
    /// Disconnects first.
    ~CSourceEventSink() override;

    /// Connects to the source object's default outgoing interface: 1 when the steps ran to the
    /// end (a source without a connection point for it still gives 1, without advice), 0
    /// when the source offers no class information or no connection-point container.
    virtual int Connect(IUnknown* source);
    /// Unadvises, releases and forgets the connection point; nothing when not connected.
    virtual void Disconnect();

protected:
    /// The event handler for a query of the source interface id.
    IUnknown* GetInterfaceHook(REFIID iid) override;

    IUnknown* m_pSource = nullptr;
    IConnectionPoint* m_pConnectionPoint = nullptr;
    DWORD m_dwCookie = 0;
    IID m_iidSource{};

    BEGIN_INTERFACE_PART(EventHandler, IDispatch)
        HRESULT GetTypeInfoCount(UINT* count) override;
        HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
        HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError) override;
    END_INTERFACE_PART(EventHandler)

    DECLARE_INTERFACE_MAP()
    DECLARE_EVENTSINK_MAP()
};
