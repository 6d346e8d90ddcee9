// The settings store's registry access: the product's key root and the reads and writes of one
// value under it, or under the host's own key.
//
// Values live under "Software", vendor, version, product (skipped when empty) and the key
// name. Reads look in HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE, then the default user's
// hive (HKEY_USERS\.DEFAULT); a value of the wrong type counts as absent in that hive. Writes
// go to HKEY_CURRENT_USER only. Every key opened is closed again before the call returns.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

/// Stores the vendor, version and product key names of the product's settings. Returns 1.
KORVAXFUNC_API int SetRegistryRoot(CString& vendor, CString& version, CString& product);

/// Reads one value of the kind (0 number, 2 text, any other real) through the pointer of the
/// kind; the others may be null. 1 when a value of the kind's type was found, else 0 with
/// nothing written. A real that does not parse leaves *real as it was and still gives 1.
KORVAXFUNC_API int ReadSettingValue(CString keyName, CString valueName, int kind, CString* text, int* number,
                                    double* real);

/// Writes one value of the kind, taken through the pointer of the kind, to HKEY_CURRENT_USER,
/// creating the keys on the way. 1 when the registry accepted it.
KORVAXFUNC_API int WriteSettingValue(CString keyName, CString valueName, int kind, const CString* text,
                                     const int* number, const double* real);

/// As ReadSettingValue, under the host's key "Software\Zanthera\<key name>".
KORVAXFUNC_API int GetHostRegistryValue(CString keyName, CString valueName, int kind, CString* text, int* number,
                                        double* real);

/// As WriteSettingValue, under the host's key "Software\Zanthera\<key name>".
KORVAXFUNC_API int SetHostRegistryValue(CString keyName, CString valueName, int kind, const CString* text,
                                        const int* number, const double* real);
