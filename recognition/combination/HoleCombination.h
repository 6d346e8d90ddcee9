// Whether recognised holes may be merged into one hole feature placed at several points: their
// axes, their mirror relation for the engine and their surroundings at the placement.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObList.h"

/// Why a set of holes may not be merged.
enum HoleCombinationRefusal {
    HoleCombinationPlacementsDiffer = 1,
    HoleCombinationAxesDiffer = 2,
    HoleCombinationNotMirrored = 3,
};

/// members: CInteractiveFeature pointers whose first description is a hole-wizard hole. 1
/// when every member's axis is the first member's, the engine finds each member a mirror of
/// the first, and the hole-wizard holes probe the same placement; else 0 with the refusal in
/// reason (left as it was on success). The first member's axis is written to axis.
KORVAXFUNC_API int ValidateHoleCombination(CObList& members, FRUnitVector& axis, int& reason);
/// The axis and mirror tests alone.
KORVAXFUNC_API int ValidateHoleAxesAndMirror(CObList& members, FRUnitVector& axis, int& reason);
/// The placement test alone; axis is not read.
KORVAXFUNC_API int ValidateHolePlacements(CObList& members, FRUnitVector& axis, int& reason);

class CIfrWizardHole;
/// 1 when the two hole-wizard holes are the same hole: kind, end condition, template, size,
/// wizard values and depth (to the modelling tolerance). Holes merged into one feature placed
/// at several points must be, or the rebuilt part is not the recognised one.
KORVAXFUNC_API int AreSameWizardHoles(CIfrWizardHole& first, CIfrWizardHole& other);
