// FRSheetUtil: the engine's helpers on sheet bodies.
#pragma once

#include "geometry/FRBox.h"
#include "platform/engine/AFRDefs.h"
#include "platform/modeler/MOD_BODY.h"

class AFR_API FRSheetUtil {
public:
    /// The part of the sheet that lies inside the box, as a new temporary sheet body in result;
    /// non-zero on success, 0 (result untouched) for an empty box, a null sheet or a sheet that
    /// misses the box.
    static int GetBoxSheetIntersection(const FRBox& box, const MOD_BODY& sheet, MOD_BODY& result);
};
