// The event sink of one source: connection to the source's default outgoing interface, and the
// dispatch of its events through the sink's event-sink map.
#include "platform/classlib/CSourceEventSink.h"

#include "platform/com/CComPtr.h"

// Links a sink object to one event source and passes the events it fires to the sink's map.
// Connect asks the source for the id of its default event interface, finds the connection point
// for that id and hands it the embedded event handler. The source then calls Invoke on the
// handler, which packs the arguments into an AFX_EVENT and lets OnEvent find the function. The
// handler has no reference count of its own: it uses the sink's, so a reference to either keeps
// both alive.
IMPLEMENT_DYNAMIC(CSourceEventSink, CCmdTarget)

BEGIN_INTERFACE_MAP(CSourceEventSink, CCmdTarget)
END_INTERFACE_MAP()

BEGIN_EVENTSINK_MAP(CSourceEventSink, CCmdTarget)
END_EVENTSINK_MAP()

CSourceEventSink::CSourceEventSink() = default;

CSourceEventSink::~CSourceEventSink() {
    Disconnect();
    m_pSource = nullptr;
}

int CSourceEventSink::Connect(IUnknown* source) {
    m_pSource = source;
    if (source == nullptr) return 0;

    CComPtr<IProvideClassInfo2> classInfo;
    if (FAILED(source->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&classInfo))) || !classInfo)
        return 0;
    classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &m_iidSource);
    classInfo.Release();

    CComPtr<IUnknown> identity;
    // The container is asked for through the source's IUnknown, the one interface that stands for
    // the object's identity under COM rules.
    if (FAILED(source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return 0;
    CComPtr<IConnectionPointContainer> container;
    if (FAILED(identity->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
        !container)
        return 0;

    Disconnect();
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(m_iidSource, &point)) && point != nullptr) {
        // The reference that FindConnectionPoint handed out is kept here until Disconnect releases
        // it.
        m_pConnectionPoint = point;
        m_pConnectionPoint->Advise(&m_xEventHandler, &m_dwCookie);
    }
    return 1;
}

void CSourceEventSink::Disconnect() {
    if (m_pConnectionPoint == nullptr) return;
    IConnectionPoint* point = m_pConnectionPoint;
    // The member is cleared before the outgoing calls, so a Disconnect that arrives during
    // Unadvise returns at the null test and cannot release the point twice.
    m_pConnectionPoint = nullptr;
    point->Unadvise(m_dwCookie);
    point->Release();
    m_dwCookie = 0;
}

IUnknown* CSourceEventSink::GetInterfaceHook(REFIID iid) {
    // Until Connect has stored an id, m_iidSource is the null id; the first test keeps a query for
    // IID_NULL from matching it.
    return m_iidSource != IID_NULL && iid == m_iidSource ? &m_xEventHandler : nullptr;
}

// ---- the event handler ---------------------------------------------------------------------------

HRESULT CSourceEventSink::XEventHandler::QueryInterface(REFIID iid, void** ppvObj) {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    if (ppvObj == nullptr) return E_POINTER;
    *ppvObj = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || (pThis->m_iidSource != IID_NULL && iid == pThis->m_iidSource)) {
        *ppvObj = static_cast<IDispatch*>(this);
        pThis->ExternalAddRef();
        return S_OK;
    }
    return pThis->ExternalQueryInterface(iid, ppvObj);
}

ULONG CSourceEventSink::XEventHandler::AddRef() {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    return pThis->ExternalAddRef();
}

ULONG CSourceEventSink::XEventHandler::Release() {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    return pThis->ExternalRelease();
}

HRESULT CSourceEventSink::XEventHandler::GetTypeInfoCount(UINT* count) {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CSourceEventSink::XEventHandler::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CSourceEventSink::XEventHandler::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    return E_NOTIMPL;
}

HRESULT CSourceEventSink::XEventHandler::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                           EXCEPINFO* exception, UINT* argumentError) {
    METHOD_PROLOGUE(CSourceEventSink, EventHandler)
    // A handler may end the sink's owner, and the owner the sink: the sink stays until the
    // event call has returned.
    pThis->ExternalAddRef();
    AFX_EVENT event(AFX_EVENT::event, id, params, exception, argumentError);
    // The control id is the fixed value 1, so map entries must use it; the dispatch id tells
    // events apart.
    const BOOL answer = pThis->OnEvent(1, &event, nullptr);
    if (result != nullptr && result->vt != VT_NULL) {
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = static_cast<VARIANT_BOOL>(static_cast<WORD>(answer & 0xFFFF));
    }
    const HRESULT status = event.m_hResult;
    // This may destroy the sink, so the status was taken beforehand and pThis is not used
    // afterwards.
    pThis->ExternalRelease();
    return status;
}
