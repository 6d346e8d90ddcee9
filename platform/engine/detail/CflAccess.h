// The engine's side of the chamfer and fillet records: what a feature keeps of the blend it was
// made from, and the building and updating of features, leaf chains and chains, which the
// records' own interfaces leave to the engine.
#pragma once

#include "platform/engine/CflChain.h"
#include "platform/engine/CflFeature.h"
#include "platform/engine/detail/BlendRecogniser.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

namespace enginestandin::detail {

/// What a feature keeps of the blend it was made from.
struct FeatureState {
    BlendRecord record;
    kernel::Shape solid;  ///< the solid the blend was found on
    MOD_BODY body;        ///< the host body of that solid
    /// The blend faces it meets tangentially at its ends, and at an angle.
    std::vector<kernel::Shape> tangentFaces;
    std::vector<kernel::Shape> mitreFaces;
};

/// One sharp edge of a suppressed body, as a feature's edge feature names it.
struct SharpEdge {
    kernel::Shape edge;
    kernel::Shape face1;  ///< the first support, extended
    kernel::Shape face2;
    kernel::Point point;  ///< half-way along the edge
    double length = 0.0;
};

class CflAccess {
public:
    /// A feature for each blend found on solid (the solid of body), the mitres linked among
    /// them; the caller takes them over.
    static std::vector<CflFeature*> MakeFeatures(const std::vector<BlendRecord>& blends, const kernel::Shape& solid,
                                                 const MOD_BODY& body);
    static const FeatureState& State(const CflFeature& feature) { return *feature.m_state; }

    /// The feature is now out of body (whose solid is solid): its edge features name the sharp
    /// edges there, its supports the faces that meet at them.
    static void MarkSuppressed(CflFeature& feature, const MOD_BODY& body, const std::vector<SharpEdge>& edges);

    /// A chain of the features, in leaf chains of the given groups (each a list of features
    /// in order), with the leaf types and the chain type worked out.
    static CflChain* MakeChain(const std::vector<std::vector<CflFeature*>>& leaves);
    static std::vector<CflLeafChain*> LeafChains(const CflChain& chain);
    static std::vector<CflFeature*> Features(const CflLeafChain& leaf) { return leaf.m_features; }
    static void SetPick(CflLeafChain& leaf, unsigned char pick) { leaf.m_pick = pick; }
    /// Moves the leaf chains of from to the end of into; from is left empty.
    static void MoveLeafChains(CflChain& from, CflChain& into);
};

}  // namespace enginestandin::detail
