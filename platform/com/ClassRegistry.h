// The process-wide registry of creatable classes: in-process class factories registered under
// a CLSID and a ProgID, and the creation calls that look them up. CoInitialize/CoUninitialize
// only count, since everything runs on one thread in one process.
#pragma once

#include "platform/com/ComInterfaces.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

/// S_OK for the first call, S_FALSE while already initialised.
HRESULT CoInitialize(void* reserved);
/// Ends one CoInitialize; extra calls are ignored.
void CoUninitialize();

/// The CLSID registered under the ProgID (compared without regard to case). CO_E_CLASSSTRING
/// for an unknown ProgID, E_INVALIDARG for null arguments.
HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

/// The registered factory of the class, asked for iid. REGDB_E_CLASSNOTREG for a class that is
/// not registered or a context without CLSCTX_INPROC_SERVER.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
/// A new object of the class through its registered factory; *object is null on failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

namespace korvath::com {

/// Registers factory (holding a reference) for the class, and the ProgID when one is given.
/// CO_E_OBJISREG when the class or the ProgID is registered already; E_INVALIDARG for a null
/// factory or an empty ProgID.
HRESULT RegisterClassFactory(REFCLSID clsid, const wchar_t* progId, IClassFactory* factory);
/// Removes the class and its ProgID and releases the factory; REGDB_E_CLASSNOTREG when absent.
HRESULT UnregisterClassFactory(REFCLSID clsid);

}  // namespace korvath::com
