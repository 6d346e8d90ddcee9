// The hole kinds (0 to 9) a feature solid's hole profile allows, from the numbers of its
// axial, radial and oblique half-section edges: at most two kinds, most likely first.
#pragma once

#include "core/KorvaxFuncExport.h"

class FRUnitVector;
class MOD_BODY;
class MODENT_LIST;

/// 1 with kinds (a new int[10], the caller's to delete[]) and count; 0 with kinds null and
/// count 0 when the solid makes no profile or its shape is no hole kind's. The direction is
/// not read.
KORVAXFUNC_API int GetCandidateHoleKinds(MOD_BODY& solid, FRUnitVector direction, int*& kinds, int& count);
/// The same from the hole's faces.
KORVAXFUNC_API int GetCandidateHoleKindsFromFaces(MODENT_LIST& faces, FRUnitVector direction, int*& kinds, int& count);
