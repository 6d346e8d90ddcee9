// The callbacks the recognition engine and the modeler layer call while they work, and the
// developer switch of the intermediate-solid dump.
#pragma once

#include "core/KorvaxFuncExport.h"

/// An engine message and its arguments (by message code): progress and cancel of the current
/// document, the host objects the engine asks for. 1 lets the engine go on, 0 stops it.
KORVAXFUNC_API unsigned char OnEngineNotification(int code, ...);
/// Every modeler-layer message is answered with 1 (go on).
KORVAXFUNC_API unsigned char OnModelerNotification(int code, ...);

KORVAXFUNC_API void EnableIntermediateSolidDump();
KORVAXFUNC_API void DisableIntermediateSolidDump();
