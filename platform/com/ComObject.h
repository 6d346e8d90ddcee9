// ComObject: the base of a COM class written in this code base. It counts references, answers
// QueryInterface for the interfaces it lists (and the interfaces they derive from, and
// IUnknown) and deletes itself on the last Release. A new object has no reference until its
// first AddRef: MakeComObject gives it its first owner.
//
//   class Sink : public korvath::com::ComObject<IPartEvents> { ... };
//   CComPtr<Sink> sink = korvath::com::MakeComObject<Sink>(args...);
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/ComInterfaces.h"

#include <type_traits>
#include <utility>

namespace korvath::com {

template <class First, class... Rest>
class ComObject : public First, public Rest... {
    static_assert(std::is_base_of_v<IUnknown, First> && (std::is_base_of_v<IUnknown, Rest> && ...),
                  "ComObject lists interfaces only");

public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        void* found = nullptr;
        if (iid == IID_IUnknown) {
            // Every query for IUnknown gives the same pointer: the object's identity.
            found = static_cast<IUnknown*>(static_cast<First*>(this));
        } else {
            found = FindInChain<First>(static_cast<First*>(this), iid);
            ((found = found != nullptr ? found : FindInChain<Rest>(static_cast<Rest*>(this), iid)), ...);
        }
        if (found == nullptr) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
    }

    template <class Q>
    HRESULT QueryInterface(Q** object) {
        return QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(object));
    }

    ULONG AddRef() override { return ++m_refCount; }

    ULONG Release() override {
        const ULONG remaining = --m_refCount;
        if (remaining == 0) delete this;
        return remaining;
    }

protected:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() = default;

    ULONG m_refCount = 0;

private:
    // The pointer for iid within interface I's derivation chain, cast to that very interface.
    template <class I>
    static void* FindInChain(I* object, REFIID iid) {
        if (iid == uuidof<I>()) return object;
        if constexpr (detail::HasDeclaredBase<I>::value) {
            using Base = typename I::KorvathInterfaceBase;
            if constexpr (!std::is_same_v<Base, I> && !std::is_same_v<Base, IUnknown>)
                return FindInChain<Base>(static_cast<Base*>(object), iid);
        }
        return nullptr;
    }
};

/// A new object of class T with its first reference held by the result.
template <class T, class... Args>
CComPtr<T> MakeComObject(Args&&... args) {
    return CComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace korvath::com
