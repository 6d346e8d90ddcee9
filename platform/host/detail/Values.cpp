// Conversions between kernel values and the plain arrays and VARIANTs of host calls.
#include "platform/host/detail/Values.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"

namespace hoststandin::detail {

// Moves lists of interfaces, numbers and strings into VARIANTs that hold one-dimensional
// SAFEARRAYs, and reads such arrays back into vectors. The array writers fill a zero-based array
// element by element and set vt and parray only once every element is in, so a failure leaves *out
// as VT_EMPTY with no half-filled array to free. The readers look through one level of VT_BYREF |
// VT_VARIANT, follow the array's own bounds and return false at the first element they cannot
// take; the vector may then still hold the elements read before it.
HRESULT StoreDispatchArray(const std::vector<CComPtr<IDispatch>>& objects, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
        // For VT_DISPATCH the call takes the interface pointer itself, not its address, and adds a
        // reference for the array; the vector keeps its own.
        const HRESULT hr = SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)].p);
        if (FAILED(hr)) {
            // Destroying the array also releases the elements already put into it, so the error
            // path needs no loop of its own.
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VT_ARRAY | VT_DISPATCH;
    out->parray = array;
    return S_OK;
}

HRESULT StoreLongArray(const std::vector<LONG>& values, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        // The array call takes the address of a number through a non-const void*, so the element
        // is copied out of the const vector first.
        LONG value = values[static_cast<std::size_t>(i)];
        const HRESULT hr = SafeArrayPutElement(array, &i, &value);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VT_ARRAY | VT_I4;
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

HRESULT StoreStringArray(const std::vector<std::wstring>& texts, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        BSTR text = korvath::com::AllocBstr(texts[static_cast<std::size_t>(i)]);
        // A BSTR is passed as the pointer itself, like an interface. A failed allocation is turned
        // into E_OUTOFMEMORY here so that both failures leave through the same cleanup.
        const HRESULT hr = text == nullptr ? E_OUTOFMEMORY : SafeArrayPutElement(array, &i, text);
        // The array has made its own copy, so the local string is freed whether or not the put
        // succeeded; SysFreeString accepts null.
        SysFreeString(text);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
    return S_OK;
}

bool ReadDoubleArray(const VARIANT& value, std::vector<double>& values) {
    values.clear();
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
    // Only the array bit is masked off. A single VT_R8 therefore gives the same element type as an
    // array of them, which is why VT_ARRAY is tested separately below; an array passed by
    // reference keeps its VT_BYREF bit and is refused.
    const VARTYPE element = static_cast<VARTYPE>(v->vt & ~VT_ARRAY);
    if ((v->vt & VT_ARRAY) == 0 || v->parray == nullptr ||
        (element != VT_R8 && element != VT_I4 && element != VT_VARIANT))
        return false;
    LONG lower = 0;
    // An empty zero-based array has bounds 0 and -1, so the loop does not run and the result is
    // true with no values.
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(v->parray, 1, &lower)) || FAILED(SafeArrayGetUBound(v->parray, 1, &upper)))
        return false;
    for (LONG i = lower; i <= upper; ++i) {
        if (element == VT_R8) {
            double x = 0.0;
            if (FAILED(SafeArrayGetElement(v->parray, &i, &x))) return false;
            values.push_back(x);
        } else if (element == VT_I4) {
            LONG x = 0;
            if (FAILED(SafeArrayGetElement(v->parray, &i, &x))) return false;
            values.push_back(static_cast<double>(x));
        } else {
            CComVariant item;
            if (FAILED(SafeArrayGetElement(v->parray, &i, &item))) return false;
            CComVariant number;
            // Items may each have a different type, so they are converted before dblVal is read: a
            // VT_I4 item of 3 arrives as 3.0, where reading its bits as a double would give
            // nonsense.
            if (FAILED(VariantChangeType(&number, &item, 0, VT_R8))) return false;
            values.push_back(number.dblVal);
        }
    }
    return true;
}

bool ReadDispatchArray(const VARIANT& value, std::vector<CComPtr<IUnknown>>& objects) {
    objects.clear();
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
    if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
        // IDispatch derives from IUnknown and both pointers share the same place in the union, so
        // punkVal serves either type.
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
            // The vector's entry takes a reference of its own, since element gives up its
            // reference at the end of this turn.
            objects.emplace_back(element.punkVal);
        } else {
            IUnknown* element = nullptr;
            if (FAILED(SafeArrayGetElement(array, &i, &element))) return false;
            CComPtr<IUnknown> held;
            // SafeArrayGetElement hands out an interface with a reference already added. Attach
            // takes that one over; constructing the pointer from element would add a second that
            // nobody releases.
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
