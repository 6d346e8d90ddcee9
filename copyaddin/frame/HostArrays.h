// Reading the arrays the host hands out in VARIANTs (VT_ARRAY of dispatch pointers, reals or
// strings) into vectors; a variant of another kind reads as empty.
#pragma once

#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

#include <string>
#include <vector>

namespace traxel {

/// The number of elements of the first dimension of the variant's array; 0 for no array.
inline LONG ArrayCount(const VARIANT& value) {
    if ((value.vt & VT_ARRAY) == 0 || value.parray == nullptr) return 0;
    LONG low = 0;
    LONG high = -1;
    if (FAILED(SafeArrayGetLBound(value.parray, 1, &low)) || FAILED(SafeArrayGetUBound(value.parray, 1, &high)))
        return 0;
    return high - low + 1;
}

/// The elements of a VT_ARRAY | VT_DISPATCH queried for T; elements that do not answer T are null.
template <class T>
std::vector<CComPtr<T>> DispatchArray(const VARIANT& value) {
    std::vector<CComPtr<T>> objects;
    if (value.vt != (VT_ARRAY | VT_DISPATCH) || value.parray == nullptr) return objects;
    LONG low = 0;
    SafeArrayGetLBound(value.parray, 1, &low);
    const LONG count = ArrayCount(value);
    for (LONG i = 0; i < count; ++i) {
        const LONG index = low + i;
        IDispatch* element = nullptr;
        CComPtr<T> object;
        if (SUCCEEDED(SafeArrayGetElement(value.parray, &index, &element)) && element != nullptr) {
            element->QueryInterface(&object);
            element->Release();
        }
        objects.push_back(object);
    }
    return objects;
}

/// The elements of a VT_ARRAY of plain values of the variant type kind, read as T.
template <class T, VARTYPE kind>
std::vector<T> ScalarArray(const VARIANT& value) {
    std::vector<T> values;
    if (value.vt != (VT_ARRAY | kind) || value.parray == nullptr) return values;
    LONG low = 0;
    SafeArrayGetLBound(value.parray, 1, &low);
    const LONG count = ArrayCount(value);
    for (LONG i = 0; i < count; ++i) {
        const LONG index = low + i;
        T element{};
        SafeArrayGetElement(value.parray, &index, &element);
        values.push_back(element);
    }
    return values;
}

/// The elements of a VT_ARRAY | VT_R8.
inline std::vector<double> DoubleArray(const VARIANT& value) { return ScalarArray<double, VT_R8>(value); }

/// The elements of a VT_ARRAY | VT_I4.
inline std::vector<LONG> LongArray(const VARIANT& value) { return ScalarArray<LONG, VT_I4>(value); }

/// The elements of a VT_ARRAY | VT_BSTR.
inline std::vector<std::wstring> StringArray(const VARIANT& value) {
    std::vector<std::wstring> strings;
    if (value.vt != (VT_ARRAY | VT_BSTR) || value.parray == nullptr) return strings;
    LONG low = 0;
    SafeArrayGetLBound(value.parray, 1, &low);
    const LONG count = ArrayCount(value);
    for (LONG i = 0; i < count; ++i) {
        const LONG index = low + i;
        BSTR element = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(value.parray, &index, &element))) {
            strings.push_back(korvath::com::BstrToWString(element));
            SysFreeString(element);
        }
    }
    return strings;
}

}  // namespace traxel
