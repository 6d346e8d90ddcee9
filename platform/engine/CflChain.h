// CflChain, the chamfers or fillets that meet one another along edges, and CflLeafChain, the
// runs of a chain whose blends continue one another tangentially. A chain holds its features
// (which stay the engine's, freed by CflDeleteFeatures) and owns its leaf chains; chains are
// freed by CflDeleteChains (CflEngine.h).
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

#include <memory>
#include <vector>

class CflFeature;

namespace enginestandin::detail {
class CflAccess;
}

/// The feature type codes of a chain (CflChain::GetFeatureType).
enum CFL_CHAIN_TYPE {
    CFL_CHAIN_NOT_REBUILT = 0,  ///< chamfers and fillets mixed
    CFL_CHAIN_FILLET = 1,
    CFL_CHAIN_CHAMFER = 2,
};

/// The leaf types of a leaf chain (CflLeafChain::GetLeafType).
enum CFL_LEAF_TYPE {
    CFL_LEAF_CONSTANT_RADIUS = 1,
    CFL_LEAF_VARIABLE_RADIUS = 2,
    CFL_LEAF_CHAMFER = 3,
};

class AFR_API CflLeafChain {
public:
    CflLeafChain(const CflLeafChain&) = delete;
    CflLeafChain& operator=(const CflLeafChain&) = delete;
    virtual ~CflLeafChain();

    /// The features of the run, in the order they follow one another.
    virtual AFRList<CflFeature*> GetFeatures() const;
    /// CFL_LEAF_VARIABLE_RADIUS when a fillet of the run changes its radius.
    int GetLeafType() const { return m_leafType; }
    /// 1 when the run's sharp edges can be picked and blended with tangent propagation: the
    /// propagation reaches no sharp edge outside the run. 1 until the chain is suppressed.
    unsigned char GetChainPick() const { return m_pick; }

private:
    friend class enginestandin::detail::CflAccess;
    friend class CflChain;
    CflLeafChain() = default;

    std::vector<CflFeature*> m_features;
    int m_leafType = CFL_LEAF_CONSTANT_RADIUS;
    unsigned char m_pick = 1;
};

class AFR_API CflChain {
public:
    CflChain(const CflChain&) = delete;
    CflChain& operator=(const CflChain&) = delete;
    virtual ~CflChain();

    /// The features of the chain, leaf chain after leaf chain.
    virtual AFRList<CflFeature*> GetFeatures() const;
    /// CFL_CHAIN_FILLET, CFL_CHAIN_CHAMFER or CFL_CHAIN_NOT_REBUILT.
    int GetFeatureType() const { return m_featureType; }
    AFRList<CflLeafChain*> GetLeafChains() const;
    /// The blend faces of the chain's features (faces of the body recognised).
    AFRList<IFace*> GetFeatureFaces() const;

private:
    friend class enginestandin::detail::CflAccess;
    CflChain() = default;

    int m_featureType = CFL_CHAIN_NOT_REBUILT;
    std::vector<std::unique_ptr<CflLeafChain>> m_leafChains;
};
