// CCompHolesMgr: the builder of hole objects from the compound holes the engine matched. The
// hole manager owns one and asks it for the hole object of each compound hole it keeps.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

class CIfrWizardHole;

class KORVAXFUNC_API CCompHolesMgr {
public:
    CCompHolesMgr() = default;
    virtual ~CCompHolesMgr();

    /// A new hole object for compound hole number (from 1) of the engine's compound-hole list,
    /// entered at position along direction with the end condition; the caller owns it. Null
    /// when no hole object is made for the compound hole.
    CIfrWizardHole* CreateHoleFeatureFromCompoundHole(void** compoundHoles, int* number, const FRPosition& position,
                                                      const FRUnitVector& direction, int endCondition);
};
