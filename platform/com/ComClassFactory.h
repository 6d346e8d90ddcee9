// ComClassFactory<T>: the class factory of a ComObject class T with a default constructor,
// ready to register in the class registry:
//   korvath::com::RegisterClassFactory(clsid, L"Library.Class.1",
//                                      korvath::com::MakeComObject<ComClassFactory<T>>());
#pragma once

#include "platform/com/ComObject.h"

#include <new>

namespace korvath::com {

template <class T>
class ComClassFactory : public ComObject<IClassFactory> {
public:
    /// CLASS_E_NOAGGREGATION for an outer object; the new object is gone again when it does not
    /// answer iid.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* created = new (std::nothrow) T();
        if (created == nullptr) return E_OUTOFMEMORY;
        CComPtr<T> instance(created);
        return instance->QueryInterface(iid, object);
    }

    HRESULT LockServer(BOOL lock) override {
        if (lock)
            ++m_locks;
        else if (m_locks > 0)
            --m_locks;
        return S_OK;
    }

private:
    ULONG m_locks = 0;
};

}  // namespace korvath::com
