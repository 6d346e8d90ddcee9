// The host's toggle preferences, application-wide (through the host application the KVAPP
// holds) and per document: read, set, and switch off around an operation.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/host/IModelDoc2.h"

/// 1 when doc is not null and the host reads the document toggle pref into value; else 0.
KORVAXFUNC_API int GetDocToggle(IModelDoc2*& doc, const unsigned& pref, short& value);
/// 0 for a null doc; 1 when the host sets the document toggle and reports that it did.
KORVAXFUNC_API int SetDocToggle(IModelDoc2*& doc, const unsigned& pref, const short& value);
/// 0 for a null doc. Reads the toggle into old; when it is 1, sets it to value and returns 1
/// only when that worked; otherwise the read's verdict.
KORVAXFUNC_API int SwitchOffDocToggle(IModelDoc2*& doc, const unsigned& pref, const short& value, short& old);

/// The host application's toggle query: its status code, value as the host writes it; E_FAIL
/// without an application.
KORVAXFUNC_API HRESULT GetAppToggle(const unsigned& pref, short& value);
/// The host application's toggle setter: its status code; E_FAIL without an application.
KORVAXFUNC_API HRESULT SetAppToggle(const unsigned& pref, const short& value);
/// Reads the application toggle into old (0 when it cannot be read); when it is non-zero,
/// switches it off.
KORVAXFUNC_API void SwitchOffAppToggle(const unsigned& pref, short& old);
