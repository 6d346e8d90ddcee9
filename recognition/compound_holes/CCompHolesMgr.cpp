// CCompHolesMgr: hole objects from matched compound holes. The family builders by template
// name are not part of this library yet: no compound hole gives a hole object, so the hole
// manager cuts every such hole back into the body it filled.
#include "recognition/compound_holes/CCompHolesMgr.h"

CCompHolesMgr::~CCompHolesMgr() = default;

CIfrWizardHole* CCompHolesMgr::CreateHoleFeatureFromCompoundHole(void** compoundHoles, int* number,
                                                                 const FRPosition& position,
                                                                 const FRUnitVector& direction, int endCondition) {
    (void)compoundHoles;
    (void)number;
    (void)position;
    (void)direction;
    (void)endCondition;
    return nullptr;
}
