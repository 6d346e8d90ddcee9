// Full revolves on one axis merged into one revolve of one profile: the profiles are turned
// about the common axis into the seed's half-plane and joined there into one planar sheet.
#include "recognition/combination/ExtrudeCombination.h"

#include "features/CIfrRevolveFeature.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFullAngle = 6.2831853071796;
constexpr double kTolerance = 1e-6;
constexpr double kDirectionTolerance = 1e-9;
/// The thickness of the slabs through which the profiles are united.
constexpr double kSlab = 0.01;

CIfrRevolveFeature* RevolveOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    if (interactive == nullptr) return nullptr;
    const int type = interactive->GetType();
    if (type != KVFeatureBossRevolve && type != KVFeatureCutRevolve) return nullptr;
    return dynamic_cast<CIfrRevolveFeature*>(interactive->GetFirstFeature());
}

struct Revolve {
    CIfrRevolveFeature* description = nullptr;
    FRPosition point;
    FRUnitVector direction;
    double angle = 0.0;
};

bool ReadRevolve(KVFeature* feature, Revolve& revolve) {
    revolve.description = RevolveOf(feature);
    if (revolve.description == nullptr) return false;
    revolve.description->GetAxis(revolve.point, revolve.direction);
    revolve.description->GetRevolveAngle(revolve.angle);
    return true;
}

/// The transform record of a turn by angle about the line through point along axis.
std::vector<double> RotationRecord(const FRPosition& point, const FRUnitVector& axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = axis.x();
    const double y = axis.y();
    const double z = axis.z();
    const double r[3][3] = {{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                            {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
                            {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}};
    const double p[3] = {point.x(), point.y(), point.z()};
    std::vector<double> record(16, 0.0);
    for (int row = 0; row < 3; ++row) {
        double moved = 0.0;
        for (int column = 0; column < 3; ++column) {
            record[column * 4 + row] = r[row][column];
            moved += r[row][column] * p[column];
        }
        record[row * 4 + 3] = p[row] - moved;
    }
    record[15] = 1.0;
    return record;
}

/// The direction from the axis towards the profile, in the profile's plane.
bool RadialDirection(const MOD_FACE& face, const FRPosition& point, const FRUnitVector& axis, FRUnitVector& radial) {
    const FRPosition inside = face.getPointOnFace();
    const FRVector offset = inside - point;
    const FRVector across = offset - FRVector(axis) * (offset % FRVector(axis));
    if (across.len() < kTolerance) return false;
    radial = normalise(across);
    return true;
}

/// The extent of the sheet along the axis, from the ends of its edges.
void AxialExtent(const MOD_BODY& sheet, const FRPosition& point, const FRUnitVector& axis, double& low, double& high) {
    MODENT_LIST edges;
    sheet.all_edges(edges);
    low = std::numeric_limits<double>::max();
    high = -std::numeric_limits<double>::max();
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        for (const FRPosition& p : {edge.start_pos(), edge.end_pos()}) {
            const double along = (p - point) % FRVector(axis);
            low = std::min(low, along);
            high = std::max(high, along);
        }
    }
}

}  // namespace

int ValidateRevolveCombination(KVFeature* seed, CObList& members) {
    Revolve first;
    if (!ReadRevolve(seed, first) || !(std::fabs(first.angle - kFullAngle) < kTolerance)) return 0;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        Revolve member;
        if (!ReadRevolve(static_cast<KVFeature*>(members.GetNext(position)), member)) return 0;
        if (!(std::fabs(member.angle - first.angle) < kTolerance)) return 0;
        if (std::fabs((first.direction % member.direction) - 1.0) > kDirectionTolerance) return 0;
        if (member.point.distance(first.point) <= kTolerance) continue;
        const FRUnitVector u = normalise(member.point - first.point);
        if (std::fabs((first.direction % u) - 1.0) > kDirectionTolerance) return 0;
    }
    return 1;
}

int CombineRevolveFeatures(KVFeature* seed, CObList& members, MOD_FACE& profileFace, MOD_BODY& profileSheet) {
    if (seed == nullptr || members.IsEmpty() || ValidateRevolveCombination(seed, members) == 0) return 0;
    Revolve first;
    ReadRevolve(seed, first);
    MOD_FACE seedProfile;
    first.description->GetProfileFace(seedProfile);
    FRUnitVector reference;
    if (seedProfile.isNULL() || !RadialDirection(seedProfile, first.point, first.direction, reference)) return 0;
    const FRUnitVector normal = seedProfile.planar_normal();
    if (normal.len() == 0.0) return 0;

    struct Profile {
        MOD_BODY sheet;
        double low;
        double high;
    };
    std::vector<Profile> profiles;
    std::vector<KVFeature*> features{seed};
    for (POSITION position = members.GetHeadPosition(); position != nullptr;)
        features.push_back(static_cast<KVFeature*>(members.GetNext(position)));
    for (KVFeature* feature : features) {
        Revolve revolve;
        ReadRevolve(feature, revolve);
        MOD_FACE face;
        revolve.description->GetProfileFace(face);
        FRUnitVector radial;
        if (face.isNULL() || !RadialDirection(face, first.point, first.direction, radial)) return 0;
        MOD_BODY sheet = face.make_sheet();
        if (sheet.isNULL()) return 0;
        // Turned about the common axis into the seed's half-plane.
        const double turn =
            std::atan2(FRVector(radial * FRVector(reference)) % FRVector(first.direction), radial % reference);
        if (std::fabs(turn) > kTolerance) {
            const std::vector<double> record = RotationRecord(first.point, first.direction, turn);
            if (sheet.transform(record.data()) == 0) return 0;
        }
        Profile profile{sheet, 0.0, 0.0};
        AxialExtent(sheet, first.point, first.direction, profile.low, profile.high);
        profiles.push_back(profile);
    }
    std::stable_sort(profiles.begin(), profiles.end(), [](const Profile& a, const Profile& b) { return a.low < b.low; });
    // A gap between profiles would need a bridge of material no revolve has: such revolves are
    // not one revolve.
    double reach = profiles.front().high;
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        if (profiles[i].low > reach + kTolerance) return 0;
        reach = std::max(reach, profiles[i].high);
    }

    const FRVector slab = FRVector(normal) * kSlab;
    MOD_BODY joined;
    for (const Profile& profile : profiles) {
        MOD_BODY piece = profile.sheet.face().loop().sweep(slab);
        if (piece.isNULL()) return 0;
        if (joined.isNULL()) joined = piece;
        else if (joined.unite(piece) == 0) return 0;
    }
    joined.removeRedundantTopology();
    MODENT_LIST faces;
    joined.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (std::fabs((face.planar_normal() % -normal) - 1.0) < kTolerance) {
            profileSheet = face.make_sheet();
            profileFace = profileSheet.face();
            return profileFace.notNULL() ? 1 : 0;
        }
    }
    return 0;
}
