// What the hole recogniser found on one body, shared by the hole features, chains and layers
// made from it: the body and its face graph, each hole feature's record (its surface of
// revolution, extent along the axis and the edges round it) and the planar faces that close or
// step a hole.
#pragma once

#include "platform/engine/detail/FaceGraph.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FRHoleChain;
class FRHoleFeature;

namespace enginestandin::detail {

class ChainSolidsAhead;

/// Feature types of hole features (FRHoleFeature::GetFeatureType).
inline constexpr int kHoleFeatureCylinder = 1;
inline constexpr int kHoleFeatureCone = 2;

/// Distances below this (metres) count as nought in hole geometry.
inline constexpr double kHoleTolerance = 1e-6;

/// An edge round a feature and the face across it.
struct RimEdge {
    int across = -1;
    kernel::Convexity convexity = kernel::Convexity::Smooth;
};

struct HoleFeatureRecord {
    int type = kHoleFeatureCylinder;
    bool boss = false;
    kernel::Point axisPoint;
    kernel::Vector axis;  ///< unit
    double radius = 0.0;  ///< of a cylinder
    double apexT = 0.0;   ///< of a cone: where its apex lies along the axis
    double halfAngle = 0.0;
    double tMin = 0.0;  ///< the extent along the axis, from axisPoint
    double tMax = 0.0;
    double wrap = 0.0;  ///< how far round the axis the wall goes, radians
    bool partial = false;
    std::vector<int> faces;  ///< graph indices, in face order
    std::vector<RimEdge> lowerEdges;  ///< at tMin
    std::vector<RimEdge> upperEdges;  ///< at tMax
    std::vector<RimEdge> sideEdges;   ///< along the wall, of a partial feature

    double RadiusAt(double t) const;
    kernel::Point PointAt(double t) const;
    /// The same axis line as other's.
    bool Coaxial(const HoleFeatureRecord& other) const;
    /// The same surface as other's (same axis line, radius or cone).
    bool SameSurface(const HoleFeatureRecord& other) const;
};

/// A planar face square to an axis whose every edge lies on coaxial hole features: the floor of
/// a blind hole (one feature) or the step between two (several).
struct CapFace {
    int face = -1;
    std::vector<int> features;  ///< record indices, in the order the edges meet them
};

class HoleModel {
public:
    HoleModel(const MOD_BODY& body, const kernel::Shape& solid) : body(body), solid(solid), graph(solid) {}

    MOD_BODY body;
    kernel::Shape solid;
    FaceGraph graph;
    std::vector<HoleFeatureRecord> records;
    std::vector<int> recordOfFace;  ///< graph index to record, -1 for none
    std::vector<CapFace> caps;
    std::unordered_map<int, int> capOfFace;  ///< graph index to caps index

    /// The host face of a graph face of the body, made on first use and kept.
    MOD_FACE HostFace(int face);
    std::vector<MOD_FACE> hostFaces;

    /// The volume of the body's solid (0 when it cannot be measured), measured on first use
    /// and kept: every chain's solid is checked against it.
    double SolidVolume() const;

    /// The validity check of a solid made from a copy of the body's solid by a change round a
    /// few of its faces: when the body's solid was found valid (checked on first use and kept),
    /// only what the change made anew is checked; else the whole.
    bool CheckedBeside(const kernel::Shape& changed, const kernel::Shape& copy) const;

    /// The chains made from the model that are still alive, in the order they were made.
    std::vector<const FRHoleChain*> chains;
    /// Their solids made ahead of their turn (see BuildChainSolid); none before the first.
    std::shared_ptr<ChainSolidsAhead> ahead;

private:
    mutable std::optional<double> m_solidVolume;
    mutable std::optional<bool> m_solidValid;
};

/// The hole features, chains and layers alive in the process: an object is freed only while it
/// lives, so that the three delete calls may come in any order, and a pointer twice.
std::unordered_set<const void*>& LiveHoleObjects();

}  // namespace enginestandin::detail
