// ConnectionPoint: advised sinks and event firing.
#include "platform/com/ConnectionPoint.h"

#include <utility>

namespace korvath::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, REFIID sinkInterface, DWORD maxSinks)
    : m_container(container), m_sinkInterface(sinkInterface), m_maxSinks(maxSinks),
      m_alive(std::make_shared<bool>(true)) {}

ConnectionPoint::~ConnectionPoint() { *m_alive = false; }

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG ConnectionPoint::AddRef() { return m_container.AddRef(); }
ULONG ConnectionPoint::Release() { return m_container.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) return E_POINTER;
    *iid = m_sinkInterface;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    m_container.AddRef();
    *container = &m_container;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie == nullptr) return E_POINTER;
    *cookie = 0;
    if (sink == nullptr) return E_POINTER;
    if (m_maxSinks != 0 && m_sinks.size() >= m_maxSinks) return CONNECT_E_ADVISELIMIT;
    CComPtr<IDispatch> events;
    // The pointer for a dispatch interface's id is that interface's IDispatch.
    if (FAILED(sink->QueryInterface(m_sinkInterface, reinterpret_cast<void**>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
    while (m_nextCookie == 0 || m_sinks.count(m_nextCookie) != 0) ++m_nextCookie;
    const DWORD issued = m_nextCookie++;
    m_sinks.emplace(issued, std::move(events));
    *cookie = issued;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    auto found = m_sinks.find(cookie);
    if (found == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    // Take the sink out before releasing it: its last Release may call back into this point.
    CComPtr<IDispatch> sink = std::move(found->second);
    m_sinks.erase(found);
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections != nullptr) *connections = nullptr;
    return E_NOTIMPL;
}

HRESULT ConnectionPoint::Fire(DISPID id, const std::vector<CComVariant>& arguments,
                              std::vector<CComVariant>* results) {
    // Sinks may advise and unadvise (or release this point's owner) from inside their handler:
    // call a snapshot, holding a reference to each sink for the duration.
    std::vector<std::pair<DWORD, CComPtr<IDispatch>>> snapshot(m_sinks.begin(), m_sinks.end());
    const std::shared_ptr<bool> alive = m_alive;

    HRESULT outcome = S_OK;
    for (auto& [cookie, sink] : snapshot) {
        if (!*alive) break;
        auto current = m_sinks.find(cookie);
        if (current == m_sinks.end() || current->second.p != sink.p) continue;
        // Each sink gets its own copies, last argument first as DISPPARAMS wants; whatever the
        // sink leaves in them is freed here.
        std::vector<VARIANT> call(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            VariantInit(&call[i]);
            VariantCopy(&call[i], &arguments[arguments.size() - 1 - i]);
        }
        DISPPARAMS params{call.empty() ? nullptr : call.data(), nullptr, static_cast<UINT>(call.size()), 0};
        CComVariant answer;
        const HRESULT hr = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer,
                                        nullptr, nullptr);
        for (VARIANT& value : call) VariantClear(&value);
        if (FAILED(hr) && SUCCEEDED(outcome)) outcome = hr;
        if (results != nullptr) results->push_back(std::move(answer));
    }
    return outcome;
}

HRESULT ConnectionPoint::Find(std::initializer_list<ConnectionPoint*> points, REFIID iid,
                              IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : points) {
        if (candidate != nullptr && candidate->m_sinkInterface == iid) {
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

}  // namespace korvath::com
