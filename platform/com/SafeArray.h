// SAFEARRAY: the one-dimensional automation array that host calls pass inside VARIANTs, with
// its element type, bounds and lock count. Element copies follow the Windows rules: a BSTR is
// copied, an interface gains a reference, a VARIANT is copied deeply. Bad indices give
// DISP_E_BADINDEX and bad arguments E_INVALIDARG; nothing reads outside the array.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

/// Only SafeArrayCreate and SafeArrayCreateVector make these; the element type is kept with
/// the array.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

/// A new zero-filled array of elements of type vt (VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR,
/// VT_DISPATCH, VT_UNKNOWN or VT_VARIANT). Only one dimension is supported: null for any other
/// count, another type, or a size beyond 2 GiB.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
/// Frees the elements and the array; null is allowed. DISP_E_ARRAYISLOCKED (nothing freed)
/// while the array is locked or its data accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
/// A deep copy of the array in *out (null for a null array).
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out);

UINT SafeArrayGetDim(SAFEARRAY* array);
/// Bounds of dimension dim (counted from 1); DISP_E_BADINDEX for another dimension.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);

/// Copies element indices[0] into *out: a new BSTR, an AddRef'd interface, a value; for a
/// VARIANT array, out is an initialised VARIANT that is cleared first.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* out);
/// Stores into element indices[0], freeing what it held. For BSTR and interface arrays value is
/// the BSTR or the interface pointer itself; for the others a pointer to the value.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);

HRESULT SafeArrayLock(SAFEARRAY* array);
/// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* array);
/// Locks the array and gives its element storage (null for an empty array).
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
