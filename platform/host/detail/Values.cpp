// Conversions between kernel values and the plain arrays and VARIANTs of host calls.
#include "platform/host/detail/Values.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"

namespace hoststandin::detail {

HRESULT StoreDispatchArray(const std::vector<CComPtr<IDispatch>>& objects, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
        const HRESULT hr = SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)].p);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VT_ARRAY | VT_DISPATCH;
    out->parray = array;
    return S_OK;
}

HRESULT StoreDoubleArray(const std::vector<double>& values, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        double value = values[static_cast<std::size_t>(i)];
        const HRESULT hr = SafeArrayPutElement(array, &i, &value);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

bool ReadDispatchArray(const VARIANT& value, std::vector<CComPtr<IUnknown>>& objects) {
    objects.clear();
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
    if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
        objects.emplace_back(v->punkVal);
        return true;
    }
    if (v->vt != (VT_ARRAY | VT_DISPATCH) && v->vt != (VT_ARRAY | VT_UNKNOWN) &&
        v->vt != (VT_ARRAY | VT_VARIANT))
        return false;
    SAFEARRAY* array = v->parray;
    LONG lower = 0;
    LONG upper = -1;
    if (array == nullptr || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return false;
    for (LONG i = lower; i <= upper; ++i) {
        if (v->vt == (VT_ARRAY | VT_VARIANT)) {
            CComVariant element;
            if (FAILED(SafeArrayGetElement(array, &i, &element))) return false;
            if (element.vt != VT_DISPATCH && element.vt != VT_UNKNOWN) return false;
            objects.emplace_back(element.punkVal);
        } else {
            IUnknown* element = nullptr;
            if (FAILED(SafeArrayGetElement(array, &i, &element))) return false;
            CComPtr<IUnknown> held;
            held.Attach(element);
            objects.push_back(held);
        }
    }
    return true;
}

HRESULT StoreString(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = korvath::com::AllocBstr(text);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

std::wstring ToWString(BSTR text) { return korvath::com::BstrToWString(text); }

}  // namespace hoststandin::detail
