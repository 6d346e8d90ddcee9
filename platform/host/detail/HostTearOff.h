// HostTearOff: the base of the host's tear-off objects. A tear-off serves one interface of its
// owner (a document, the application, a surface) as an object of its own: it counts its own
// references, holds one on the owner while it lives, and answers every other query through the
// owner's QueryInterface, so the owner's identity and interfaces stay reachable from it. One
// without an owner answers its interface and IUnknown, and no other.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/ComObject.h"
#include "platform/host/detail/HostState.h"

#include <memory>
#include <utility>

namespace hoststandin::detail {

template <class Interface, class Owner = IUnknown>
class HostTearOff : public korvath::com::ComObject<Interface> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!m_owner || iid == korvath::com::uuidof<Interface>())
            return korvath::com::ComObject<Interface>::QueryInterface(iid, object);
        if (object == nullptr) return E_POINTER;
        return m_owner->QueryInterface(iid, object);
    }

protected:
    /// One reference, the caller's; owner may be null for an object that stands alone.
    HostTearOff(Owner* owner, std::shared_ptr<HostState> state) : m_owner(owner), m_state(std::move(state)) {
        this->m_refCount = 1;
    }

    CComPtr<Owner> m_owner;
    std::shared_ptr<HostState> m_state;
};

}  // namespace hoststandin::detail
