// CBossThickenFeature: construction, its solid and its creation in the host.
#include "features/CBossThickenFeature.h"

#include "features/ThickenCreation.h"
#include "platform/engine/AFS.h"

// Describes a thicken that adds material, tied to an engine record it does not own. The default
// constructor sets the type and flags, and the other one runs it before storing document and
// record; creation passes both to the shared CreateThicken, with true selecting the boss.
CBossThickenFeature::CBossThickenFeature() {
    SetType(KVFeatureBossThicken);
    m_bSelfCreate = 1;
    m_bInteractivePass = 0;
}

CBossThickenFeature::CBossThickenFeature(KVDocument* document, AFS* afs) : CBossThickenFeature() {
    m_pDocument = document;
    m_pAtomicFeature = afs;
}

CBossThickenFeature::~CBossThickenFeature() = default;

int CBossThickenFeature::CreateInModeller() { return thickendetail::CreateThicken(m_pDocument, m_pAtomicFeature, true); }

// The output is cleared first, so no earlier body survives. A set solid takes precedence even when
// it is null: the result is then 0, without trying the engine record.
int CBossThickenFeature::GetFeatureSolid(MOD_BODY& solid) {
    solid = MOD_BODY();
    if (m_bFeatureSolidSet == 1) solid = m_FeatureSolid;
    else if (m_pAtomicFeature != nullptr && m_pAtomicFeature->get_feature() != nullptr)
        solid = m_pAtomicFeature->get_feature()->get_solid();
    return solid.notNULL() ? 1 : 0;
}

int CBossThickenFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CBossThickenFeature::Clone(CFeature*& clone) {
    auto* copy = new CBossThickenFeature(m_pDocument, m_pAtomicFeature);
    CopyTo(copy);
    clone = copy;
    return 1;
}
