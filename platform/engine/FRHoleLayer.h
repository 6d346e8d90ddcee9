// FRHoleLayer: hole chains that run into each other (their faces meet), found together by one
// chaining; chains that touch no other chain have a layer each.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

class FRHoleChain;

class AFR_API FRHoleLayer {
public:
    explicit FRHoleLayer(const AFRList<FRHoleChain*>& chains);
    ~FRHoleLayer();
    FRHoleLayer(const FRHoleLayer&) = delete;
    FRHoleLayer& operator=(const FRHoleLayer&) = delete;

    const AFRList<FRHoleChain*>& GetChains() const { return m_chains; }
    /// The faces of the layer's chains (FRHoleChain::GetFeatureFaces with flag), appended;
    /// their number.
    int GetFeatureFaces(AFRList<IFace*>& faces, int flag) const;

private:
    AFRList<FRHoleChain*> m_chains;
};
