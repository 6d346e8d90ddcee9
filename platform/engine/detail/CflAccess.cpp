// Building chamfer and fillet features and chains, and bringing features up to date after a
// suppression.
#include "platform/engine/detail/CflAccess.h"

#include "platform/modeler/detail/HostBridge.h"

#include <unordered_map>

namespace enginestandin::detail {

namespace {

// Builds features from recognised blends, groups features into leaf chains and chains, and
// rewrites a feature's edge data once its blend is suppressed. MakeFeatures stores the blend
// record in each feature's state, and MakeChain later reads that record to choose leaf and chain
// types, so chains can only be made of features that carry it. Faces, edges and coedges are looked
// up in a host body by their kernel shape, so the shapes and the body given to one call must
// belong together.
FRPosition Position(const kernel::Point& p) { return FRPosition(p.x, p.y, p.z); }

// A null body or face gives an empty MOD_FACE without a lookup, so a blend lacking a support still
// becomes a feature.
MOD_FACE HostFace(const MOD_BODY& body, const kernel::Shape& face) {
    if (body.isNULL() || face.isNull()) return {};
    CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), face);
    return MOD_FACE(static_cast<IFace*>(host.p));
}

// Coedges with no host counterpart are dropped, so the result may be shorter than the input and an
// index in one need not match the other.
std::vector<CComPtr<ICoEdge>> HostCoedges(const MOD_BODY& body, const std::vector<kernel::Coedge>& coedges) {
    std::vector<CComPtr<ICoEdge>> host;
    for (const kernel::Coedge& coedge : coedges) {
        CComPtr<ICoEdge> made = mil::detail::CoEdgeOfBody(body.data(), coedge);
        if (made) host.push_back(made);
    }
    return host;
}

// Gives null for a kind outside the switch. Only an edge fillet looks at the variable flag.
std::unique_ptr<CflGeom> GeometryOf(const BlendRecord& record) {
    const int convexity = record.convex ? CFL_CONVEX : CFL_CONCAVE;
    switch (record.kind) {
        case BlendKind::EdgeFillet: {
            if (!record.variable) return std::make_unique<CflConstEdgeFillet>(convexity, record.radius, record.arcAngle);
            std::vector<double> radii;
            std::vector<FRPosition> positions;
            // Both lists grow together: radius i holds at position i, the station's point on the
            // sharp edge.
            for (const BlendStation& station : record.stations) {
                radii.push_back(station.radius);
                positions.push_back(Position(station.sharp));
            }
            const kernel::Vector& d = record.direction;
            return std::make_unique<CflVariableEdgeFillet>(convexity, std::move(radii), std::move(positions),
                                                           FRUnitVector(d.x, d.y, d.z));
        }
        case BlendKind::Chamfer:
            return std::make_unique<CflEdgeChamfer>(convexity, record.width, record.angle1, record.angle2);
        case BlendKind::VertexBlend: return std::make_unique<CflVertexBlend>(convexity);
        case BlendKind::VertexChamfer: return std::make_unique<CflVertexChamfer>(convexity);
    }
    return nullptr;
}

}  // namespace

// Feature i comes from blend i, and neighbour numbers are indexes into that same list, used
// unchecked. The list must therefore be passed whole and in its original order.
std::vector<CflFeature*> CflAccess::MakeFeatures(const std::vector<BlendRecord>& blends, const kernel::Shape& solid,
                                                 const MOD_BODY& body) {
    std::vector<CflFeature*> features;
    for (const BlendRecord& record : blends) {
        auto* feature = new CflFeature();
        feature->m_state = std::make_unique<FeatureState>();
        FeatureState& state = *feature->m_state;
        state.record = record;
        state.solid = solid;
        state.body = body;
        // Neighbouring faces are read from the blends, because a later neighbour has no feature
        // yet.
        for (int neighbour : record.tangentNeighbours) state.tangentFaces.push_back(blends[static_cast<std::size_t>(neighbour)].face);
        for (int neighbour : record.mitreNeighbours) state.mitreFaces.push_back(blends[static_cast<std::size_t>(neighbour)].face);

        const bool edgeTopology = record.kind == BlendKind::EdgeFillet || record.kind == BlendKind::Chamfer;
        feature->m_topolType = edgeTopology ? CFL_EDGE_TOPOLOGY : CFL_VERTEX_TOPOLOGY;
        feature->m_geom = GeometryOf(record);
        feature->m_treeData = std::make_unique<CflTreeData>();
        // Vertex blends, and edge blends without stations, keep tree data with an empty edge list.
        if (edgeTopology && !record.stations.empty()) {
            auto edge = std::make_unique<CflEdgeFeature>();
            // The middle station stands for the whole edge: index 2 of five stations, also 2 of
            // four, and 0 of one.
            const BlendStation& middle = record.stations[record.stations.size() / 2];
            edge->m_face1 = HostFace(body, record.support1);
            edge->m_face2 = HostFace(body, record.support2);
            edge->m_facePoint1 = Position(middle.spring1);
            edge->m_facePoint2 = Position(middle.spring2);
            edge->m_point = Position(middle.sharp);
            edge->m_length = record.sharpLength;
            feature->m_treeData->m_edgeFeatures.push_back(std::move(edge));
        }
        feature->m_featureData.m_face = HostFace(body, record.face);
        feature->m_featureData.m_springs1 = HostCoedges(body, record.springs1);
        feature->m_featureData.m_springs2 = HostCoedges(body, record.springs2);
        features.push_back(feature);
    }
    // Linking waits for a second pass because a mitre may point forward: if blend 0 names
    // neighbour 3, features[3] must already exist.
    for (std::size_t i = 0; i < blends.size(); ++i)
        for (int neighbour : blends[i].mitreNeighbours) features[i]->m_mitres.push_back(features[static_cast<std::size_t>(neighbour)]);
    return features;
}

void CflAccess::MarkSuppressed(CflFeature& feature, const MOD_BODY& body, const std::vector<SharpEdge>& edges) {
    feature.m_suppressed = true;
    // A vertex feature is only flagged; it has no edges to rename.
    if (feature.m_topolType != CFL_EDGE_TOPOLOGY || !feature.m_treeData) return;
    std::vector<std::unique_ptr<CflEdgeFeature>>& list = feature.m_treeData->m_edgeFeatures;
    // Copied before the clear destroys the original. What the loop does not overwrite, such as the
    // two spring points, carries over to each new edge feature.
    const CflEdgeFeature before = list.empty() ? CflEdgeFeature() : *list.front();
    list.clear();
    // One blend may give several sharp edges, each with its own entry. With no edges the list
    // stays empty, and a later call starts from a default edge feature.
    for (const SharpEdge& sharp : edges) {
        auto edge = std::make_unique<CflEdgeFeature>();
        *edge = before;
        edge->m_edge = mil::detail::EdgeOfBody(body.data(), sharp.edge);
        edge->m_face1 = HostFace(body, sharp.face1);
        edge->m_face2 = HostFace(body, sharp.face2);
        edge->m_point = Position(sharp.point);
        edge->m_length = sharp.length;
        list.push_back(std::move(edge));
    }
}

CflChain* CflAccess::MakeChain(const std::vector<std::vector<CflFeature*>>& leaves) {
    auto* chain = new CflChain();
    bool fillets = false;
    bool chamfers = false;
    for (const std::vector<CflFeature*>& members : leaves) {
        auto leaf = std::unique_ptr<CflLeafChain>(new CflLeafChain());
        leaf->m_features = members;
        bool variable = false;
        bool chamfer = false;
        for (CflFeature* feature : members) {
            const BlendKind kind = feature->m_state->record.kind;
            chamfer = chamfer || kind == BlendKind::Chamfer || kind == BlendKind::VertexChamfer;
            variable = variable || (kind == BlendKind::EdgeFillet && feature->m_state->record.variable);
        }
        // One chamfer member makes the whole leaf a chamfer leaf, even beside a variable fillet. A
        // leaf with no members counts as constant radius.
        leaf->m_leafType = chamfer ? CFL_LEAF_CHAMFER : variable ? CFL_LEAF_VARIABLE_RADIUS : CFL_LEAF_CONSTANT_RADIUS;
        (chamfer ? chamfers : fillets) = true;
        chain->m_leafChains.push_back(std::move(leaf));
    }
    // One fillet leaf and one chamfer leaf give CFL_CHAIN_NOT_REBUILT; no leaves at all give
    // CFL_CHAIN_FILLET.
    chain->m_featureType = fillets && chamfers ? CFL_CHAIN_NOT_REBUILT
                           : chamfers          ? CFL_CHAIN_CHAMFER
                                               : CFL_CHAIN_FILLET;
    return chain;
}

// The pointers are borrowed: the chain still owns the leaves.
std::vector<CflLeafChain*> CflAccess::LeafChains(const CflChain& chain) {
    std::vector<CflLeafChain*> leaves;
    for (const auto& leaf : chain.m_leafChains) leaves.push_back(leaf.get());
    return leaves;
}

// The leaf objects stay where they are, so pointers from LeafChains survive the move. The two
// chains must differ, since appending to the list being walked would invalidate the loop. Neither
// chain's feature type is worked out again.
void CflAccess::MoveLeafChains(CflChain& from, CflChain& into) {
    for (auto& leaf : from.m_leafChains) into.m_leafChains.push_back(std::move(leaf));
    // Without this, from would keep null entries that LeafChains would hand out.
    from.m_leafChains.clear();
}

}  // namespace enginestandin::detail
