// ConnectionPoint: one outgoing dispatch interface of a source object. It lives inside the
// source (the connection-point container), shares its reference count, keeps the advised sinks
// under cookies and fires an event by dispatch id to each of them.
//
//   class Part : public korvath::com::ComObject<IPart, IConnectionPointContainer> {
//       korvath::com::ConnectionPoint m_events{*this, uuidof<DPartEvents>()};
//       HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
//           return korvath::com::ConnectionPoint::Find({&m_events}, iid, point);
//       }
//   };
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/ComInterfaces.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace korvath::com {

class ConnectionPoint final : public IConnectionPoint {
public:
    /// sinkInterface must be a dispatch interface; maxSinks 0 allows any number.
    ConnectionPoint(IConnectionPointContainer& container, REFIID sinkInterface, DWORD maxSinks = 0);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    /// Answers IUnknown and IConnectionPoint; the references count on the container.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    /// Queries the sink for the sink interface (CONNECT_E_CANNOTCONNECT when it refuses) and
    /// keeps it under a new non-zero cookie; CONNECT_E_ADVISELIMIT when the limit is reached.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    /// Releases the sink of the cookie; CONNECT_E_NOCONNECTION for a cookie not advised.
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    /// Calls event id on every sink advised when the call starts, with the arguments in natural
    /// order. A sink unadvised during the call (by itself or another) is not called afterwards;
    /// each sink is kept alive while it runs. results, when given, receives each called sink's
    /// answer. S_OK, or the first failure a sink returned (every sink is still called).
    HRESULT Fire(DISPID id, const std::vector<CComVariant>& arguments = {},
                 std::vector<CComVariant>* results = nullptr);

    std::size_t SinkCount() const { return m_sinks.size(); }
    REFIID SinkInterface() const { return m_sinkInterface; }

    /// The point among points whose sink interface is iid, for FindConnectionPoint.
    static HRESULT Find(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** point);

private:
    IConnectionPointContainer& m_container;
    IID m_sinkInterface;
    DWORD m_maxSinks;
    DWORD m_nextCookie = 1;
    std::map<DWORD, CComPtr<IDispatch>> m_sinks;
    // Cleared when the point goes, so a Fire in progress can tell that it must stop.
    std::shared_ptr<bool> m_alive;
};

}  // namespace korvath::com
