// Test helpers for the host stand-in: an event sink that connects to a host object the way
// the add-in's sinks do, and small readers of host answers.
#pragma once

#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostController.h"
#include "platform/host/HostInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosttest {

/// Connects to a host object through IProvideClassInfo2 (default source interface) and
/// IConnectionPointContainer, and records every event it hears.
class RecordingSink : public korvath::com::ComObject<IDispatch> {
public:
    struct Event {
        DISPID id;
        std::vector<CComVariant> arguments;  ///< in natural order
    };

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (m_source != GUID_NULL && iid == m_source) {
            AddRef();
            *object = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return ComObject::QueryInterface(iid, object);
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
        Event event{id, {}};
        for (UINT i = params != nullptr ? params->cArgs : 0; i > 0; --i) event.arguments.emplace_back(params->rgvarg[i - 1]);
        events.push_back(std::move(event));
        if (result != nullptr) {
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }

    /// S_OK when advised.
    HRESULT Connect(IUnknown* source) {
        CComQIPtr<IProvideClassInfo2> info(source);
        if (!info) return E_NOINTERFACE;
        HRESULT hr = info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &m_source);
        if (FAILED(hr)) return hr;
        CComQIPtr<IConnectionPointContainer> container(source);
        if (!container) return E_NOINTERFACE;
        hr = container->FindConnectionPoint(m_source, &m_point);
        if (FAILED(hr)) return hr;
        return m_point->Advise(static_cast<IDispatch*>(this), &m_cookie);
    }
    void Disconnect() {
        if (m_point) m_point->Unadvise(m_cookie);
        m_point.Release();
    }
    const GUID& Source() const { return m_source; }

    std::vector<Event> events;

private:
    GUID m_source{};
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

inline std::wstring Text(BSTR text) { return korvath::com::BstrToWString(text); }

/// The interfaces of a VT_ARRAY | VT_DISPATCH, each queried for T.
template <class T>
std::vector<CComPtr<T>> Elements(const VARIANT& array) {
    std::vector<CComPtr<T>> out;
    if (array.vt != (VT_ARRAY | VT_DISPATCH)) return out;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(array.parray, &i, &element))) continue;
        CComPtr<IDispatch> held;
        held.Attach(element);
        out.push_back(CComQIPtr<T>(held.p));
    }
    return out;
}

inline std::wstring FeatureName(IFeature* feature) {
    CComBSTR name;
    feature->GetName(&name);
    return name.ToWString();
}

inline std::wstring FeatureTypeName(IFeature* feature) {
    CComBSTR name;
    feature->GetTypeName(&name);
    return name.ToWString();
}

inline CComPtr<IBody2> BodyOf(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (part) part->GetBody(&body);
    return body;
}

}  // namespace hosttest
