// The rules that find chamfer and fillet faces on a solid's B-rep, and what they measure of
// each: its supports and spring edges, stations across it from one end to the other (the two
// spring points, the sharp point where the supports would meet, the radius there), and the
// volume its suppression is to give back or take off.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/Topology.h"

#include <string>
#include <vector>

namespace enginestandin::detail {

enum class BlendKind { EdgeFillet, VertexBlend, Chamfer, VertexChamfer };

/// The controls that decide what is a blend (CflControls.h), in one record.
struct BlendRules {
    bool fillets = true;
    bool chamfers = true;
    double maxAngleIsolated = 3.14159265358979 / 2.0 + 0.5;
    double maxAngleChain = 3.14159265358979 - 0.1;
    double diffCurvature = 0.001;
    double minCurvature = 0.001;
    double filletTolerance = 0.01;
    int interiorSamples = 1;
    double minEdgeAngle = 6.0 * 3.14159265358979 / 180.0;
    double maxEdgeAngle = 89.9999 * 3.14159265358979 / 180.0;
    double maxWidth = 20000.0;
    double widthRatio = 1.0;
    double maxSupportAngle = 3.14159265358979 - 0.75;
    double maxChamferCurvature = 0.01;
};

/// One cross-section of a blend.
struct BlendStation {
    kernel::Point spring1;  ///< on the first support's spring edge
    kernel::Point spring2;
    kernel::Point sharp;    ///< where the two supports, extended, meet
    kernel::Point middle;   ///< on the blend face, half-way across
    double radius = 0.0;    ///< of the cross-section arc (fillets)
    double angle = 0.0;     ///< the turn of the normal across the blend
};

/// What was found of one blend face.
struct BlendRecord {
    kernel::Shape face;
    BlendKind kind = BlendKind::EdgeFillet;
    bool convex = true;  ///< a blend of a convex edge: its suppression adds material
    bool variable = false;
    kernel::Shape support1;
    kernel::Shape support2;
    std::vector<kernel::Coedge> springs1;  ///< the blend face's coedges on each support
    std::vector<kernel::Coedge> springs2;
    /// Blend faces this one meets tangentially across an end (leaf links), and at an angle
    /// (mitres); set when the blends of a body are known.
    std::vector<int> tangentNeighbours;
    std::vector<int> mitreNeighbours;
    /// Cross-sections from one end to the other; radius samples are taken at these.
    std::vector<BlendStation> stations;
    double radius = 0.0;     ///< the constant radius; the mean one of a variable fillet
    double arcAngle = 0.0;   ///< at the middle
    double width = 0.0;      ///< chamfer width
    double angle1 = 0.0;     ///< chamfer angles at the first and second spring edge
    double angle2 = 0.0;
    double sharpLength = 0.0;
    kernel::Vector direction;  ///< along the sharp edge at its middle, from the first station
    /// The volume its suppression gives back (convex) or takes off (concave), estimated from
    /// the cross-sections.
    double regionVolume = 0.0;
};

/// A face the rules looked at and refused, and why (a CFL_ key).
struct BlendRefusal {
    kernel::Shape face;
    std::string reason;
};

/// The blends of the solid, each face at most once, with their neighbours among one another
/// (indices into the answer). Only fillets and vertex blends, or only chamfers, as the rules
/// say. refusals, when given, receive every other face and why it is no blend.
std::vector<BlendRecord> FindBlends(const kernel::Shape& solid, const BlendRules& rules,
                                    std::vector<BlendRefusal>* refusals = nullptr);

}  // namespace enginestandin::detail
