// CflChain and CflLeafChain.
#include "platform/engine/CflChain.h"

#include "platform/engine/CflFeature.h"

// Answers queries on chains with lists built anew for each call, so changing a returned list
// leaves the chain as it was. The leaf chains handed out are still owned by their chain and must
// not be used after it is deleted.
CflLeafChain::~CflLeafChain() = default;

AFRList<CflFeature*> CflLeafChain::GetFeatures() const {
    AFRList<CflFeature*> list;
    for (CflFeature* feature : m_features) list.push(feature);
    return list;
}

CflChain::~CflChain() = default;

AFRList<CflFeature*> CflChain::GetFeatures() const {
    AFRList<CflFeature*> list;
    for (const auto& leaf : m_leafChains)
        for (CflFeature* feature : leaf->m_features) list.push(feature);
    return list;
}

AFRList<CflLeafChain*> CflChain::GetLeafChains() const {
    AFRList<CflLeafChain*> list;
    for (const auto& leaf : m_leafChains) list.push(leaf.get());
    return list;
}

AFRList<IFace*> CflChain::GetFeatureFaces() const {
    AFRList<IFace*> list;
    for (const auto& leaf : m_leafChains)
        for (CflFeature* feature : leaf->m_features) {
            // A feature whose face is null is left out, so positions in this list need not match
            // those of GetFeatures.
            const MOD_FACE face = feature->GetFeatureData()->GetFace();
            if (face.notNULL()) list.add(static_cast<IFace*>(face.data()));
        }
    return list;
}
