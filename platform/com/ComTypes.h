// Basic COM value types and the status codes of the COM layer, with their Windows values.
// COM strings are UTF-16 (OLECHAR), unlike the add-in's wide strings (wchar_t, UTF-32 here).
#pragma once

#include "platform/windows/WinTypes.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
/// A length-prefixed UTF-16 string allocated by SysAllocString; null is the empty string.
using BSTR = OLECHAR*;

using SCODE = HRESULT;
using LCID = DWORD;
using DISPID = LONG;
using VARTYPE = USHORT;
/// The automation boolean: VARIANT_TRUE (-1) or VARIANT_FALSE (0).
using VARIANT_BOOL = SHORT;

// As -1 all sixteen bits are set, so a bitwise NOT gives exactly VARIANT_FALSE; ~1 would be -2,
// which still counts as true. Test against VARIANT_FALSE rather than comparing with 1.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// ConnectionPoint::Fire passes this locale to each sink it invokes.
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Only the sign matters, so S_FALSE (1) counts as success. A repeated CoInitialize therefore
// passes this test but fails a comparison with S_OK.
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace korvath::com::detail {
// The failure codes exceed the largest positive 32-bit signed value, so they are written unsigned
// and cast. The bit pattern is kept and the result is negative: 0x80004005 becomes -2147467259,
// which FAILED recognises.
constexpr HRESULT Status(std::uint32_t code) { return static_cast<HRESULT>(code); }
}  // namespace korvath::com::detail

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = korvath::com::detail::Status(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = korvath::com::detail::Status(0x80004002u);
// The calls that return objects use this for a null out-pointer, whereas CLSIDFromProgID answers
// E_INVALIDARG.
inline constexpr HRESULT E_POINTER = korvath::com::detail::Status(0x80004003u);
inline constexpr HRESULT E_FAIL = korvath::com::detail::Status(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = korvath::com::detail::Status(0x8000FFFFu);
// Codes starting 0x8007 wrap a Win32 error in the low 16 bits: 0x0E is 14, out of memory, and 0x57
// below is 87, invalid parameter.
inline constexpr HRESULT E_OUTOFMEMORY = korvath::com::detail::Status(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = korvath::com::detail::Status(0x80070057u);

// The 0x8002 prefix is the dispatch facility, used for failures of late-bound calls and of VARIANT
// and array handling.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = korvath::com::detail::Status(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = korvath::com::detail::Status(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = korvath::com::detail::Status(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = korvath::com::detail::Status(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = korvath::com::detail::Status(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = korvath::com::detail::Status(0x80020008u);
// The details travel in EXCEPINFO. Fire passes null for that record, so its caller sees only the
// status.
inline constexpr HRESULT DISP_E_EXCEPTION = korvath::com::detail::Status(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = korvath::com::detail::Status(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = korvath::com::detail::Status(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = korvath::com::detail::Status(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = korvath::com::detail::Status(0x8002000Eu);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = korvath::com::detail::Status(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = korvath::com::detail::Status(0x80040111u);
// CoGetClassObject also returns this for a registered class when the context lacks the in-process
// flag.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = korvath::com::detail::Status(0x80040154u);
// Covers two cases: Unadvise with an unknown cookie, and Find with no point for the requested
// interface.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = korvath::com::detail::Status(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = korvath::com::detail::Status(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = korvath::com::detail::Status(0x80040202u);
inline constexpr HRESULT CO_E_CLASSSTRING = korvath::com::detail::Status(0x800401F3u);
inline constexpr HRESULT CO_E_OBJISREG = korvath::com::detail::Status(0x800401FBu);
