// HostTearOff: the base of the host's tear-off objects. A tear-off serves one interface of its
// owner (a document, the application, a surface) as an object of its own: it counts its own
// references, holds one on the owner while it lives, and answers every other query through the
// owner's QueryInterface, so the owner's identity and interfaces stay reachable from it. One
// without an owner answers its interface and IUnknown, and no other.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/detail/HostState.h"

#include <atomic>
#include <memory>
#include <utility>

namespace hoststandin::detail {

template <class Interface, class Owner = IUnknown>
class HostTearOff : public Interface {
public:
    HostTearOff(const HostTearOff&) = delete;
    HostTearOff& operator=(const HostTearOff&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == korvath::com::uuidof<Interface>() || (!m_owner && iid == korvath::com::uuidof<IUnknown>())) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        if (!m_owner) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return m_owner->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    /// One reference, the caller's; owner may be null for an object that stands alone.
    HostTearOff(Owner* owner, std::shared_ptr<HostState> state) : m_owner(owner), m_state(std::move(state)) {}
    virtual ~HostTearOff() = default;

    CComPtr<Owner> m_owner;
    std::shared_ptr<HostState> m_state;

private:
    std::atomic<ULONG> m_references{1};
};

}  // namespace hoststandin::detail
