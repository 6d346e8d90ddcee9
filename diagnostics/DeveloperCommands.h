// The exported developer commands of KorvaxFunc that the rest of the library reaches.
#pragma once

#include "core/KorvaxFuncExport.h"

extern "C" {

/// The developer's part test: does nothing.
KORVAXFUNC_API void OnDebug_TestPart();

}  // extern "C"
