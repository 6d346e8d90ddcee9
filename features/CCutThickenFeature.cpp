// CCutThickenFeature: construction, its solid and its creation in the host.
#include "features/CCutThickenFeature.h"

#include "features/ThickenCreation.h"
#include "platform/engine/AFS.h"

// Describes a thicken that removes material, the counterpart of CBossThickenFeature with its own
// type. The document and the engine record are stored as plain pointers and passed to the shared
// CreateThicken, where false selects the cut.
CCutThickenFeature::CCutThickenFeature() {
    SetType(KVFeatureCutThicken);
    m_bSelfCreate = 1;
    m_bInteractivePass = 0;
}

CCutThickenFeature::CCutThickenFeature(KVDocument* document, AFS* afs) : CCutThickenFeature() {
    m_pDocument = document;
    m_pAtomicFeature = afs;
}

CCutThickenFeature::~CCutThickenFeature() = default;

int CCutThickenFeature::CreateInModeller() { return thickendetail::CreateThicken(m_pDocument, m_pAtomicFeature, false); }

// Clears the output, then takes the stored solid if one was set, else the engine record's. The
// result reports whether a body came out, so a stored null solid gives 0.
int CCutThickenFeature::GetFeatureSolid(MOD_BODY& solid) {
    solid = MOD_BODY();
    if (m_bFeatureSolidSet == 1) solid = m_FeatureSolid;
    else if (m_pAtomicFeature != nullptr && m_pAtomicFeature->get_feature() != nullptr)
        solid = m_pAtomicFeature->get_feature()->get_solid();
    return solid.notNULL() ? 1 : 0;
}

int CCutThickenFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CCutThickenFeature::Clone(CFeature*& clone) {
    auto* copy = new CCutThickenFeature(m_pDocument, m_pAtomicFeature);
    CopyTo(copy);
    clone = copy;
    return 1;
}
