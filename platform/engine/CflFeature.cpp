// CflFeature and its tree and feature data.
#include "platform/engine/CflFeature.h"

#include "platform/engine/detail/CflAccess.h"

namespace {

// Each entry is the bare pointer; the counted references stay in the vector passed in.
AFRList<ICoEdge*> ListOf(const std::vector<CComPtr<ICoEdge>>& coedges) {
    AFRList<ICoEdge*> list;
    for (const CComPtr<ICoEdge>& coedge : coedges) list.push(coedge.p);
    return list;
}

}  // namespace

CflTreeData::~CflTreeData() = default;

AFRList<CflEdgeFeature*> CflTreeData::GetEdgeFeatures() const {
    AFRList<CflEdgeFeature*> list;
    for (const auto& feature : m_edgeFeatures) list.push(feature.get());
    return list;
}

// Edge features whose edge is null are passed over, so positions here need not match
// GetEdgeFeatures: with the second of three edges null, entry 1 belongs to the third feature.
AFRList<IEdge*> CflTreeData::GetEdgeList() const {
    AFRList<IEdge*> list;
    for (const auto& feature : m_edgeFeatures)
        if (feature->GetEdge() != nullptr) list.push(feature->GetEdge());
    return list;
}

AFRList<ICoEdge*> CflFeatureData::GetSpringCoedges1() const { return ListOf(m_springs1); }
AFRList<ICoEdge*> CflFeatureData::GetSpringCoedges2() const { return ListOf(m_springs2); }

CflFeature::CflFeature() = default;
// Defined here because the header only forward-declares FeatureState, and the unique_ptr needs the
// complete type to destroy it.
CflFeature::~CflFeature() = default;

AFRList<CflFeature*> CflFeature::GetMitterFeatures() const {
    AFRList<CflFeature*> list;
    for (CflFeature* feature : m_mitres) list.push(feature);
    return list;
}
