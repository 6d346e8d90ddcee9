// The host objects that a host request hands back in a variant array of dispatch interfaces,
// read out in array order.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/SafeArray.h"

#include <vector>

/// The elements of a VT_ARRAY variant, each queried for T, in array order; an element that
/// cannot be read or does not answer T is a null entry. Empty for a variant that is no array.
template <class T>
std::vector<CComPtr<T>> HostObjectsOf(const VARIANT& array) {
    std::vector<CComPtr<T>> objects;
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return objects;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        CComPtr<IDispatch> held;
        if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &element))) held.Attach(element);
        objects.push_back(CComQIPtr<T>(held.p));
    }
    return objects;
}
