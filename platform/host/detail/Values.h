// Conversions between kernel values and the plain arrays and VARIANTs of host calls.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/Variant.h"
#include "platform/kernel/KernelTypes.h"

#include <string>
#include <vector>

namespace hoststandin::detail {

inline void Store(const kernel::Point& p, double* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
inline void Store(const kernel::Vector& v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
/// The minimum corner, then the maximum corner.
inline void StoreBox(const kernel::BoundingBox& box, double* out) {
    Store(box.min, out);
    Store(box.max, out + 3);
}

/// A VT_ARRAY | VT_DISPATCH of the objects (each with a reference of the array's own) in *out,
/// which is taken as uninitialised.
HRESULT StoreDispatchArray(const std::vector<CComPtr<IDispatch>>& objects, VARIANT* out);
/// A VT_ARRAY | VT_R8 of the values in *out.
HRESULT StoreDoubleArray(const std::vector<double>& values, VARIANT* out);
/// A VT_ARRAY | VT_I4 of the values in *out.
HRESULT StoreLongArray(const std::vector<LONG>& values, VARIANT* out);
/// A VT_ARRAY | VT_BSTR of the texts in *out.
HRESULT StoreStringArray(const std::vector<std::wstring>& texts, VARIANT* out);
/// The numbers of a VT_ARRAY of VT_R8, VT_I4 or numeric VARIANTs.
bool ReadDoubleArray(const VARIANT& value, std::vector<double>& values);
/// The interfaces of a VT_ARRAY | VT_DISPATCH or VT_UNKNOWN (or one VT_DISPATCH) VARIANT.
bool ReadDispatchArray(const VARIANT& value, std::vector<CComPtr<IUnknown>>& objects);
/// A new BSTR in *out; E_OUTOFMEMORY when it cannot be made.
HRESULT StoreString(const std::wstring& text, BSTR* out);
std::wstring ToWString(BSTR text);

}  // namespace hoststandin::detail
