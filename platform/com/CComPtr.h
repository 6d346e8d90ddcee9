// Interface smart pointers: CComPtr holds one reference and releases it when it goes;
// CComQIPtr also queries for its interface when given a pointer of another kind. A
// CComPtr<IDispatch> (or of any dispatch-derived interface) also calls members by id or name.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComInterfaces.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

template <class T>
class CComPtr {
public:
    T* p = nullptr;

    CComPtr() = default;
    CComPtr(std::nullptr_t) {}
    CComPtr(T* object) : p(object) {
        if (p != nullptr) p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    /// From a pointer to a derived interface or an implementation class.
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    CComPtr(const CComPtr<U>& other) : CComPtr(static_cast<T*>(other.p)) {}
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    CComPtr(CComPtr<U>&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() {
        if (p != nullptr) p->Release();
    }

    CComPtr& operator=(T* object) {
        // AddRef before Release: object may be the one held.
        if (object != nullptr) object->AddRef();
        T* old = std::exchange(p, object);
        if (old != nullptr) old->Release();
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != std::addressof(other)) {
            T* old = std::exchange(p, std::exchange(other.p, nullptr));
            if (old != nullptr) old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    operator T*() const { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    /// For an out parameter: releases what is held, then gives the address to fill.
    T** operator&() {
        Release();
        return &p;
    }
    bool operator!() const { return p == nullptr; }

    /// Releases the reference held and becomes null.
    void Release() {
        if (T* old = std::exchange(p, nullptr)) old->Release();
    }
    /// Takes over a reference the caller owns (no AddRef), releasing what was held.
    void Attach(T* object) {
        T* old = std::exchange(p, object);
        if (old != nullptr) old->Release();
    }
    /// Hands the reference to the caller and becomes null.
    T* Detach() { return std::exchange(p, nullptr); }
    /// Stores one more reference in *out.
    HRESULT CopyTo(T** out) const {
        if (out == nullptr) return E_POINTER;
        *out = p;
        if (p != nullptr) p->AddRef();
        return S_OK;
    }

    template <class Q>
    HRESULT QueryInterface(Q** out) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (p == nullptr) return E_POINTER;
        return p->QueryInterface(korvath::com::uuidof<Q>(), reinterpret_cast<void**>(out));
    }

    /// True when both point to the same object (their IUnknown identities match).
    bool IsEqualObject(IUnknown* other) const {
        if (p == nullptr || other == nullptr) return p == nullptr && other == nullptr;
        CComPtr<IUnknown> mine;
        CComPtr<IUnknown> theirs;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        return mine.p != nullptr && mine.p == theirs.p;
    }

    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
        Release();
        return ::CoCreateInstance(clsid, outer, context, korvath::com::uuidof<T>(),
                                  reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(const wchar_t* progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
        Release();
        CLSID clsid;
        const HRESULT hr = CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr)) return hr;
        return CoCreateInstance(clsid, outer, context);
    }

    // ---- late-bound calls, for dispatch interfaces --------------------------------------------

    /// The dispatch id of a member name.
    HRESULT GetIDOfName(const wchar_t* name, DISPID* id) const
        requires std::is_base_of_v<IDispatch, T>
    {
        if (p == nullptr || name == nullptr || id == nullptr) return E_POINTER;
        std::u16string units = korvath::com::Utf16FromWide(name);
        LPOLESTR names[] = {units.data()};
        return p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
    }
    /// Method calls by dispatch id; the arguments in natural order.
    HRESULT Invoke0(DISPID id, VARIANT* result = nullptr) const
        requires std::is_base_of_v<IDispatch, T>
    {
        return InvokeN(id, nullptr, 0, result);
    }
    HRESULT Invoke1(DISPID id, VARIANT* argument, VARIANT* result = nullptr) const
        requires std::is_base_of_v<IDispatch, T>
    {
        return InvokeN(id, argument, 1, result);
    }
    HRESULT Invoke2(DISPID id, VARIANT* first, VARIANT* second, VARIANT* result = nullptr) const
        requires std::is_base_of_v<IDispatch, T>
    {
        if (first == nullptr || second == nullptr) return E_INVALIDARG;
        VARIANT reversed[2] = {*second, *first};
        return InvokeN(id, reversed, 2, result);
    }
    /// arguments already in DISPPARAMS order: the last argument first.
    HRESULT InvokeN(DISPID id, VARIANT* arguments, int count, VARIANT* result = nullptr) const
        requires std::is_base_of_v<IDispatch, T>
    {
        if (p == nullptr) return E_POINTER;
        if (count < 0 || (count > 0 && arguments == nullptr)) return E_INVALIDARG;
        DISPPARAMS params{arguments, nullptr, static_cast<UINT>(count), 0};
        return p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr,
                         nullptr);
    }
};

template <class T>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() = default;
    CComQIPtr(std::nullptr_t) {}
    CComQIPtr(const CComQIPtr& other) : CComPtr<T>(other.p) {}
    CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<T>(std::move(other)) {}
    /// A pointer of this interface is kept; any other is queried for it (null when refused).
    template <class U>
    CComQIPtr(U* object) {
        Assign(object);
    }
    template <class U>
    CComQIPtr(const CComPtr<U>& object) {
        Assign(object.p);
    }

    CComQIPtr& operator=(const CComQIPtr& other) {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept {
        CComPtr<T>::operator=(std::move(other));
        return *this;
    }
    CComQIPtr& operator=(std::nullptr_t) {
        this->Release();
        return *this;
    }
    template <class U>
    CComQIPtr& operator=(U* object) {
        Assign(object);
        return *this;
    }
    template <class U>
    CComQIPtr& operator=(const CComPtr<U>& object) {
        Assign(object.p);
        return *this;
    }

private:
    template <class U>
    void Assign(U* object) {
        if constexpr (std::is_convertible_v<U*, T*>) {
            CComPtr<T>::operator=(static_cast<T*>(object));
        } else {
            T* queried = nullptr;
            if (object != nullptr)
                object->QueryInterface(korvath::com::uuidof<T>(), reinterpret_cast<void**>(&queried));
            // queried carries its own reference from QueryInterface.
            this->Attach(queried);
        }
    }
};
