// The main library's module start: it registers KorvaxFunc with the class library as an
// extension library when the library is loaded and ends that when it is unloaded.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/windows/LibraryLoader.h"

/// The module entry point, which the library loader calls with the library's handle.
/// Process attach: records the extension module and joins the class library's chain of
/// libraries; 0 when the module cannot be recorded, so that loading fails. Process detach:
/// leaves the chain and ends the module. 1 otherwise.
extern "C" KORVAXFUNC_API BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
