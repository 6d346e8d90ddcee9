// CControlItem: the base of the copy add-in's host event sinks. It connects itself to one host
// object's default outgoing interface and routes the events fired on it, by dispatch id,
// through the sink class's event-sink map. Every sink is listed with the add-in's application
// object from its construction to its destruction, and its connection calls are virtual.
#pragma once

#include "platform/classlib/CCmdTarget.h"

class CControlItem : public CCmdTarget {
    DECLARE_DYNAMIC(CControlItem)
public:
    /// Lists the sink with the application object.
    CControlItem();
    /// Takes the sink off the application's list and disconnects it.
    ~CControlItem() override;

    /// 1 once the source's connection-point container was had (a source without a connection
    /// point for its default events still gives 1); 0 without class information or container.
    virtual int Connect(IUnknown* source);
    /// Unadvises, releases and forgets the connection point.
    virtual void Disconnect();

    /// What deletes a sink: off the list, disconnected, and the creator's reference given up,
    /// so that the sink goes at once or as soon as the event call it serves has returned.
    void DeleteSink();

    IUnknown* GetSource() const { return m_pSource; }

protected:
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
