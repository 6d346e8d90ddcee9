// The two process-wide flags of the hole manager's last position search, which the hole
// builders copy onto the hole made for the same compound hole right after it.
#pragma once

#include "core/KorvaxFuncExport.h"

/// 1 when the entry face last examined is not planar.
KORVAXFUNC_API int& HoleEntryNonPlanarFlag();
/// 1 when the normal of the entry face last examined is neither parallel nor opposite to the axis.
KORVAXFUNC_API int& HoleEntrySlantedFlag();
