// FRHoleChain: the features of one hole put in order along their common axis, how the hole
// ends at either side (opening into a face, closed by its own floor or drill point, or closed
// by another face), where its entry lies, its profile from the entry, and its faces.
#include "platform/engine/FRHoleChain.h"

#include "platform/engine/FRHoleFeature.h"
#include "platform/engine/detail/HoleModel.h"
#include "platform/engine/detail/HoleSolids.h"

#include <BRepAdaptor_Curve.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

using enginestandin::detail::CapFace;
using enginestandin::detail::HoleFeatureRecord;
using enginestandin::detail::HoleModel;
using enginestandin::detail::kHoleTolerance;
using enginestandin::detail::RimEdge;

namespace {

enum class End { Opening, Bottom, ClosedByFace, Unknown };

/// A feature placed on the chain's axis.
struct Member {
    FRHoleFeature* feature = nullptr;
    double t0 = 0.0;  ///< near end, along the chain axis
    double t1 = 0.0;  ///< far end
    bool againstAxis = false;  ///< the record's axis runs against the chain's
    const HoleFeatureRecord* record = nullptr;
    double RadiusAt(double t, const kernel::Point& origin, const kernel::Vector& axis) const {
        // t along the chain axis to the record's own axis coordinate.
        return record->RadiusAt(kernel::dot(origin + axis * t - record->axisPoint, record->axis));
    }
};

struct EndSide {
    End state = End::Unknown;
    std::vector<int> faces;
    int floor = -1;  ///< the cap that closes it
};

/// The largest component of the axis decides which end of a through hole is "up".
bool PointsUp(const kernel::Vector& axis) {
    const double components[3] = {axis.x, axis.y, axis.z};
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(components[i]) > std::fabs(components[largest]) + 1e-12) largest = i;
    return components[largest] > 0.0;
}

/// Where the wall face meets a face other than the chain's own along a convex edge that runs
/// along the axis (the wall opens onto the outside of the part along its length): whether such
/// an edge reaches the chain's near end (t0 along the axis from origin), and its far end (t1).
void LeavesAlongItsLength(const enginestandin::detail::FaceGraph& graph, int wall, const std::vector<int>& own,
                          const kernel::Point& origin, const kernel::Vector& axis, double t0, double t1,
                          bool& nearEnd, bool& farEnd) {
    const kernel::Vector unit = axis.normalized();
    for (const auto& loop : graph.node(wall).loops)
        for (const auto& edge : loop.edges) {
            if (edge.across < 0 || edge.across == wall || edge.convexity != kernel::Convexity::Convex ||
                std::find(own.begin(), own.end(), edge.across) != own.end())
                continue;
            const BRepAdaptor_Curve curve(TopoDS::Edge(edge.edge.occ()));
            if (curve.GetType() != GeomAbs_Line) continue;
            const gp_Dir along = curve.Line().Direction();
            if (kernel::cross(kernel::Vector{along.X(), along.Y(), along.Z()}, unit).length() > 1e-7) continue;
            for (const double u : {curve.FirstParameter(), curve.LastParameter()}) {
                const gp_Pnt p = curve.Value(u);
                const double t = kernel::dot(kernel::Point{p.X(), p.Y(), p.Z()} - origin, unit);
                nearEnd = nearEnd || std::fabs(t - t0) < kHoleTolerance;
                farEnd = farEnd || std::fabs(t - t1) < kHoleTolerance;
            }
        }
}

}  // namespace

FRHoleChain::FRHoleChain(std::shared_ptr<HoleModel> model, std::vector<FRHoleFeature*> features, std::vector<int> steps)
    : m_model(std::move(model)) {
    enginestandin::detail::LiveHoleObjects().insert(this);
    m_model->chains.push_back(this);
    for (FRHoleFeature* feature : features) m_features.push(feature);
    Classify(steps);
}

FRHoleChain::~FRHoleChain() {
    for (int i = 0; i < m_features.num_entry(); ++i) {
        FRHoleFeature* feature = m_features[i];
        if (enginestandin::detail::LiveHoleObjects().count(feature) != 0 && feature->GetChain() == this)
            feature->SetChain(nullptr, false);
    }
    enginestandin::detail::ForgetChain(*m_model, this);
    enginestandin::detail::LiveHoleObjects().erase(this);
}

void FRHoleChain::Classify(const std::vector<int>& caps) {
    const enginestandin::detail::FaceGraph& graph = m_model->graph;
    std::vector<Member> members;
    for (int i = 0; i < m_features.num_entry(); ++i) {
        Member member;
        member.feature = m_features[i];
        member.record = &member.feature->Data();
        members.push_back(member);
    }
    if (members.empty()) return;
    kernel::Point origin = members.front().record->axisPoint;
    kernel::Vector axis = members.front().record->axis;
    auto place = [&]() {
        for (Member& member : members) {
            const HoleFeatureRecord& r = *member.record;
            const double a = kernel::dot(r.PointAt(r.tMin) - origin, axis);
            const double b = kernel::dot(r.PointAt(r.tMax) - origin, axis);
            member.t0 = std::min(a, b);
            member.t1 = std::max(a, b);
            member.againstAxis = kernel::dot(r.axis, axis) < 0.0;
        }
        std::sort(members.begin(), members.end(),
                  [](const Member& x, const Member& y) { return x.t0 + x.t1 < y.t0 + y.t1; });
    };
    place();

    std::vector<int> holeFaces;
    for (const Member& member : members) holeFaces.insert(holeFaces.end(), member.record->faces.begin(), member.record->faces.end());
    for (int cap : caps) holeFaces.push_back(m_model->caps[static_cast<std::size_t>(cap)].face);
    std::vector<int> sortedHoleFaces = holeFaces;
    std::sort(sortedHoleFaces.begin(), sortedHoleFaces.end());
    auto inHole = [&](int face) { return std::binary_search(sortedHoleFaces.begin(), sortedHoleFaces.end(), face); };
    const bool boss = members.front().record->boss;
    m_boss = boss;

    auto capOffset = [&](int cap) {
        return graph.planeOffset(m_model->caps[static_cast<std::size_t>(cap)].face, origin, axis);
    };
    // How the chain ends at its low (t0 of the first member) or high end.
    auto side = [&](bool low) {
        EndSide end;
        const Member& member = low ? members.front() : members.back();
        const double t = low ? member.t0 : member.t1;
        for (int cap : caps) {
            const CapFace& c = m_model->caps[static_cast<std::size_t>(cap)];
            if (c.features.size() == 1 && c.features.front() == member.feature->Record() &&
                std::fabs(capOffset(cap) - t) < kHoleTolerance) {
                end.state = End::Bottom;
                end.floor = cap;
                end.faces.push_back(c.face);
                return end;
            }
        }
        if (member.record->type == enginestandin::detail::kHoleFeatureCone &&
            member.RadiusAt(t, origin, axis) < kHoleTolerance) {
            end.state = End::Bottom;
            return end;
        }
        // The record's own low end is the chain's low end unless it runs against the axis.
        const bool recordLow = low != member.againstAxis;
        const std::vector<RimEdge>& rim = recordLow ? member.record->lowerEdges : member.record->upperEdges;
        bool opening = true;
        bool closing = true;
        for (const RimEdge& edge : rim) {
            if (inHole(edge.across)) continue;
            if (std::find(end.faces.begin(), end.faces.end(), edge.across) == end.faces.end())
                end.faces.push_back(edge.across);
            const bool convex = edge.convexity == kernel::Convexity::Convex;
            const bool concave = edge.convexity == kernel::Convexity::Concave;
            // A hole's rim is convex where it opens; a boss meets its base at a concave edge.
            opening = opening && (boss ? concave : convex);
            closing = closing && (boss ? convex : concave);
        }
        if (end.faces.empty()) end.state = End::Unknown;
        else if (opening) end.state = End::Opening;
        else if (closing) end.state = End::ClosedByFace;
        return end;
    };
    EndSide low = side(true);
    EndSide high = side(false);

    // The entry end: where the hole opens (a boss stands); of a through hole, the wider end,
    // else the upper one.
    bool entryHigh = false;
    if (boss) {
        m_type = FR_CHAIN_BOSS;
        entryHigh = low.state != End::Opening && high.state == End::Opening;
    } else if (low.state == End::Opening && high.state == End::Opening) {
        m_type = FR_CHAIN_THROUGH;
        const double lowRadius = members.front().RadiusAt(members.front().t0, origin, axis);
        const double highRadius = members.back().RadiusAt(members.back().t1, origin, axis);
        if (std::fabs(lowRadius - highRadius) > kHoleTolerance) entryHigh = highRadius > lowRadius;
        else entryHigh = PointsUp(axis);
    } else if (low.state == End::Opening || high.state == End::Opening) {
        entryHigh = high.state == End::Opening;
        const End far = entryHigh ? low.state : high.state;
        m_type = far == End::Bottom ? FR_CHAIN_BLIND : far == End::ClosedByFace ? FR_CHAIN_BLIND_ON_FACE : FR_CHAIN_UNKNOWN;
    } else {
        const bool closed = low.state != End::Unknown && high.state != End::Unknown;
        m_type = closed ? FR_CHAIN_CLOSED : FR_CHAIN_UNKNOWN;
    }
    if (entryHigh) {
        const kernel::Point far = origin + axis * members.back().t1;
        origin = far;
        axis = -axis;
        place();
        std::swap(low, high);
    }
    const EndSide& entry = low;
    const EndSide& far = high;

    m_features.clear();
    for (Member& member : members) {
        m_features.push(member.feature);
        member.feature->SetChain(this, member.againstAxis);
    }

    const double base = members.front().t0;
    m_profile.clear();
    for (const Member& member : members) {
        m_profile.push_back({member.t0 - base, member.RadiusAt(member.t0, origin, axis)});
        m_profile.push_back({member.t1 - base, member.RadiusAt(member.t1, origin, axis)});
    }
    const kernel::Point entryPoint = origin + axis * base;
    m_entry[0] = entryPoint.x;
    m_entry[1] = entryPoint.y;
    m_entry[2] = entryPoint.z;
    m_axis[0] = axis.x;
    m_axis[1] = axis.y;
    m_axis[2] = axis.z;
    m_length = members.back().t1 - base;

    // A hole must narrow from its opening (from both, to a waist, when it goes through).
    if (m_type == FR_CHAIN_BLIND || m_type == FR_CHAIN_BLIND_ON_FACE || m_type == FR_CHAIN_THROUGH) {
        bool widening = false;
        for (std::size_t k = 1; k < m_profile.size(); ++k) {
            const double step = m_profile[k].radius - m_profile[k - 1].radius;
            if (step > kHoleTolerance) widening = true;
            else if (step < -kHoleTolerance && widening) {
                m_type = FR_CHAIN_GROOVE;
                break;
            }
        }
        if (widening && m_type != FR_CHAIN_THROUGH) m_type = FR_CHAIN_GROOVE;
    }

    // Faces in order from the entry: each wall, then the step or floor at its far end.
    m_wallFaces.clear();
    m_holeFaces.clear();
    m_memberWalls.assign(members.size(), {});
    m_memberCaps.assign(members.size(), {});
    std::vector<bool> placed(caps.size(), false);
    auto placeCap = [&](std::size_t c, std::size_t member) {
        const int face = m_model->caps[static_cast<std::size_t>(caps[c])].face;
        m_holeFaces.push_back(face);
        m_memberCaps[member].push_back(face);
        placed[c] = true;
    };
    for (std::size_t c = 0; c < caps.size(); ++c)
        if (caps[c] == entry.floor) placeCap(c, 0);
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& member = members[k];
        m_wallFaces.insert(m_wallFaces.end(), member.record->faces.begin(), member.record->faces.end());
        m_holeFaces.insert(m_holeFaces.end(), member.record->faces.begin(), member.record->faces.end());
        m_memberWalls[k] = member.record->faces;
        for (std::size_t c = 0; c < caps.size(); ++c)
            if (!placed[c] && std::fabs(capOffset(caps[c]) - member.t1) < kHoleTolerance) placeCap(c, k);
    }
    for (std::size_t c = 0; c < caps.size(); ++c)
        if (!placed[c]) placeCap(c, members.size() - 1);
    m_endFaces1 = entry.faces;
    m_endFaces2 = far.faces;

    // The feature solid is the profile turned about the axis when every wall goes all round,
    // the walls follow each other, and each open end lies on a square plane through its rim.
    auto squareAt = [&](const std::vector<int>& faces, double t) {
        for (int face : faces) {
            if (!graph.isPlane(face)) return false;
            if (kernel::cross(graph.planeNormal(face), axis).length() > 1e-9) return false;
            if (std::fabs(graph.planeOffset(face, origin, axis) - t) > kHoleTolerance) return false;
        }
        return !faces.empty();
    };
    // A wall that goes all round somewhere (bored through a boss) but leaves the part along its
    // length out to both ends (a round groove across the top of the stock on either side of the
    // boss) is a groove: no hole can be drilled from a rim the part does not hold whole, and the
    // turned profile would fill the air beside the part. (A hole that a slot opens at one end
    // only is still a hole.)
    bool openAtNearEnd = false;
    bool openAtFarEnd = false;
    bool whole = false;
    for (const Member& member : members) {
        whole = whole || !member.record->partial;
        for (int face : member.record->faces)
            LeavesAlongItsLength(graph, face, m_holeFaces, origin, axis, members.front().t0, members.back().t1,
                                 openAtNearEnd, openAtFarEnd);
    }
    if (whole && openAtNearEnd && openAtFarEnd) m_type = FR_CHAIN_GROOVE;
    m_plain = m_type != FR_CHAIN_UNKNOWN && m_type != FR_CHAIN_GROOVE && m_type != FR_CHAIN_CLOSED;
    for (std::size_t k = 0; k < members.size() && m_plain; ++k) {
        if (members[k].record->partial) m_plain = false;
        if (k > 0 && std::fabs(members[k].t0 - members[k - 1].t1) > kHoleTolerance) m_plain = false;
    }
    m_plain = m_plain && entry.state == End::Opening && squareAt(entry.faces, members.front().t0) &&
              (far.state == End::Bottom || (far.state == End::Opening && squareAt(far.faces, members.back().t1)));
}

int FRHoleChain::AppendFaces(const std::vector<int>& faces, AFRList<IFace*>& list) const {
    int added = 0;
    for (int face : faces) {
        const MOD_FACE host = m_model->HostFace(face);
        if (host.notNULL() && list.add(static_cast<IFace*>(host.data()))) ++added;
    }
    return added;
}

int FRHoleChain::GetFeatureFaces(AFRList<IFace*>& faces, int flag) const {
    return AppendFaces(flag == 1 ? m_wallFaces : m_holeFaces, faces);
}

int FRHoleChain::GetFeatureChainAxis(double axis[3]) const {
    if (axis == nullptr) return 0;
    std::copy(m_axis, m_axis + 3, axis);
    return 1;
}

int FRHoleChain::GetChainLowerMaxExtent(double point[3]) const {
    if (point == nullptr) return 0;
    std::copy(m_entry, m_entry + 3, point);
    return 1;
}

int FRHoleChain::GetChainUpperMaxExtent(double point[3]) const {
    if (point == nullptr) return 0;
    for (int i = 0; i < 3; ++i) point[i] = m_entry[i] + m_axis[i] * m_length;
    return 1;
}

int FRHoleChain::GetChainEndFaces1(AFRList<IFace*>& faces) const { return AppendFaces(m_endFaces1, faces); }

int FRHoleChain::GetChainEndFaces2(AFRList<IFace*>& faces) const { return AppendFaces(m_endFaces2, faces); }

int FRHoleChain::GetVolumeType() const { return m_boss ? 2 : 1; }

IBody* FRHoleChain::GetChainFeatureSolid() const { return m_solid.data(); }
