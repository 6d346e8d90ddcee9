// Process-wide values that exist from the library's load: the continue-on-error switch, the
// base name of the host attribute definitions, and the clock reading at load.
#pragma once

#include "core/KorvaxFuncExport.h"

/// 1: the creation passes go on after a failed feature ("KV_CONTINUE_ON_ERROR" "on"); 0 at load.
KORVAXFUNC_API extern int g_bContinueOnError;

/// The base of the attribute definition names, followed by a counter.
KORVAXFUNC_API extern const wchar_t* const g_szZRVChamFilAttribName;

/// The run-time library's clock reading (clock ticks) when the library was loaded.
KORVAXFUNC_API extern int g_nStartTick;
