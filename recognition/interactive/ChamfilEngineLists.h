// The engine's chamfer and fillet records of one interactive request, freed on every road out
// of the recogniser that holds them.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/CflEngine.h"

struct ChamfilEngineLists {
    ChamfilEngineLists() = default;
    ChamfilEngineLists(const ChamfilEngineLists&) = delete;
    ChamfilEngineLists& operator=(const ChamfilEngineLists&) = delete;
    ~ChamfilEngineLists() {
        CflDeleteChains(deferred);
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }

    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    /// Chains held back for a later feature of the same request.
    AFRList<CflChain*> deferred;
};
