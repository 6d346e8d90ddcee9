// Bases of the host's COM classes: HostObject (reference counting, IDispatch without type
// information, the shared host state, the live-object count) and HostEventObject, which adds
// one outgoing event interface offered through IProvideClassInfo2 and
// IConnectionPointContainer.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchObject.h"
#include "platform/host/detail/HostState.h"

#include <memory>
#include <utility>
#include <vector>

namespace hoststandin::detail {

template <class... Interfaces>
class HostObject : public korvath::com::DispatchObject<Interfaces...>, public LiveObject {
public:
    const std::shared_ptr<HostState>& State() const { return m_state; }

protected:
    explicit HostObject(std::shared_ptr<HostState> state) : m_state(std::move(state)) {}

    std::shared_ptr<HostState> m_state;
};

template <class... Interfaces>
class HostEventObject : public HostObject<Interfaces..., IProvideClassInfo2, IConnectionPointContainer> {
    using Base = HostObject<Interfaces..., IProvideClassInfo2, IConnectionPointContainer>;

public:
    HRESULT GetClassInfo(ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }

    HRESULT GetGUID(DWORD kind, GUID* guid) override {
        HOSTSTANDIN_ENTER(*this->m_state, "IProvideClassInfo2::GetGUID");
        if (guid == nullptr) return E_POINTER;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = m_eventPoint.SinkInterface();
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points != nullptr) *points = nullptr;
        return E_NOTIMPL;
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (point != nullptr) *point = nullptr;
        HOSTSTANDIN_ENTER(*this->m_state, "IConnectionPointContainer::FindConnectionPoint");
        return korvath::com::ConnectionPoint::Find({&m_eventPoint}, iid, point);
    }

    /// Calls every advised sink with the event's dispatch id and arguments (natural order).
    HRESULT FireEvent(DISPID id, const std::vector<CComVariant>& arguments,
                      std::vector<CComVariant>* results = nullptr) {
        return m_eventPoint.Fire(id, arguments, results);
    }

    std::size_t EventSinkCount() const { return m_eventPoint.SinkCount(); }

protected:
    HostEventObject(std::shared_ptr<HostState> state, REFIID events)
        : Base(std::move(state)), m_eventPoint(*this, events) {}

private:
    korvath::com::ConnectionPoint m_eventPoint;
};

}  // namespace hoststandin::detail
