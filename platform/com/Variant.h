// VARIANT, the tagged value of automation calls, and the functions that initialise, clear, copy
// and convert it. A VARIANT owns what it holds: its BSTR, one reference to its interface, its
// SAFEARRAY; a VT_BYREF value only points at a value owned elsewhere.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ComTypes.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
/// Only combined: VT_BYREF | VT_VARIANT, or an array of VARIANTs.
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;
inline constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

/// VariantChangeType flag: a boolean becomes "True" or "False" instead of "-1" or "0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        SHORT iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        SHORT* piVal;
        LONG* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        tagVARIANT* pvarVal;
        void* byref;
    };
};
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;

/// Makes the VARIANT empty without looking at what it held (for fresh, uninitialised memory).
void VariantInit(VARIANTARG* v);
/// Frees what the VARIANT holds and makes it VT_EMPTY. DISP_E_BADVARTYPE (VARIANT untouched) for
/// a type this layer does not know; DISP_E_ARRAYISLOCKED when its array is locked.
HRESULT VariantClear(VARIANTARG* v);
/// Clears dest, then makes it a deep copy of src: a new BSTR, one more reference, a copied array.
/// A VT_BYREF source is copied as the pointer.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
/// As VariantCopy, but a VT_BYREF source is copied as the value it points to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
/// Converts src (dereferenced when VT_BYREF) to type vt into dest; dest may be src. Numbers,
/// booleans, strings and empty convert among each other; a dispatch and an unknown pointer by
/// QueryInterface. DISP_E_TYPEMISMATCH when no conversion exists, DISP_E_OVERFLOW when the value
/// does not fit; dest is unchanged on failure.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
