// FRHoleFeature: a hole feature's faces and dimensions, read from its record.
#include "platform/engine/FRHoleFeature.h"

#include "platform/engine/detail/HoleModel.h"

#include <cmath>

using enginestandin::detail::HoleFeatureRecord;
using enginestandin::detail::HoleModel;
using enginestandin::detail::RimEdge;

// Features and layers enter themselves here by address as they are built and leave as they are
// destroyed. A pointer from a caller's list can thus be looked up before it is dereferenced.
std::unordered_set<const void*>& enginestandin::detail::LiveHoleObjects() {
    static std::unordered_set<const void*> live;
    return live;
}

// The feature shares ownership of the model, so the record index stays usable for as long as the
// feature lives, whichever other features of the body are freed.
FRHoleFeature::FRHoleFeature(std::shared_ptr<HoleModel> model, int record) : m_model(std::move(model)), m_record(record) {
    enginestandin::detail::LiveHoleObjects().insert(this);
    Describe();
}

FRHoleFeature::~FRHoleFeature() { enginestandin::detail::LiveHoleObjects().erase(this); }

const HoleFeatureRecord& FRHoleFeature::Data() const { return m_model->records[static_cast<std::size_t>(m_record)]; }

int FRHoleFeature::IsPartial() const { return Data().partial ? 1 : 0; }

int FRHoleFeature::GetFeatureType() const { return Data().type; }

int FRHoleFeature::GetVolumeType() const { return Data().boss ? 2 : 1; }

double FRHoleFeature::GetWrapAngle() const { return Data().wrap * 180.0 / M_PI; }

// With a null chain the reversed mark is dropped too, so the dimensions and supports go back to
// being seen from the feature's lower end.
void FRHoleFeature::SetChain(FRHoleChain* chain, bool reversed) {
    m_chain = chain;
    m_reversed = chain != nullptr && reversed;
    Describe();
}

// Rebuilds everything that depends on the viewing direction. A record with radius 3 at tMin = 0
// and 5 at tMax = 10 gives near 3 and far 5; reversed it gives near 5 and far 3, with length 10
// both ways.
void FRHoleFeature::Describe() {
    const HoleFeatureRecord& record = Data();
    const double nearT = m_reversed ? record.tMax : record.tMin;
    const double farT = m_reversed ? record.tMin : record.tMax;
    m_param = FRHoleParam(record.RadiusAt(nearT), record.RadiusAt(farT),
                          record.type == enginestandin::detail::kHoleFeatureCone ? record.halfAngle : 0.0,
                          record.tMax - record.tMin);
    // This runs again at each SetChain, so the lists must be emptied first or the faces of the
    // previous view would stay in them.
    m_shellFaces.clear();
    m_supportEnd1.clear();
    m_supportEnd2.clear();
    for (int face : record.faces) {
        const MOD_FACE host = m_model->HostFace(face);
        if (host.notNULL()) m_shellFaces.add(static_cast<IFace*>(host.data()));
    }
    auto fill = [&](const std::vector<RimEdge>& edges, AFRList<IFace*>& list) {
        for (const RimEdge& edge : edges) {
            const MOD_FACE host = m_model->HostFace(edge.across);
            if (host.notNULL()) list.add(static_cast<IFace*>(host.data()));
        }
    };
    fill(m_reversed ? record.upperEdges : record.lowerEdges, m_supportEnd1);
    fill(m_reversed ? record.lowerEdges : record.upperEdges, m_supportEnd2);
}
