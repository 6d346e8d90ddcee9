// The reading of a sheet body of one thickness from one of its planar faces: the thickness
// (the distance to the face behind it), the walls (pairs of parallel planes that far apart)
// and bends (pairs of coaxial cylinders whose radii differ by it) joined along tangent edges,
// and the flanges: a bend and the wall beyond it at a free end of the sheet, away from the
// wall of the given face. A flange comes off by a cut where its bend starts.
#pragma once

#include "platform/engine/detail/BodyEdit.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

enum class FlangeKind { Edge, OpenHem };

struct SheetFlange {
    FlangeKind kind = FlangeKind::Edge;
    double bendRadius = 0.0;  ///< the inner radius
    double angle = 0.0;       ///< the turn of the bend (radians)
    double length = 0.0;      ///< of the wall, from the end of the bend to its free end
    /// The edge where the bend leaves the wall it stands on, on the side of the given face,
    /// and that face of the wall.
    kernel::Shape baseEdge;
    kernel::Shape baseFace;
    kernel::Shape baseBehind;  ///< the face of that wall behind it
    std::vector<kernel::Shape> top;     ///< bend and wall faces on the side of the given face
    std::vector<kernel::Shape> bottom;  ///< their partners behind
    std::vector<kernel::Shape> other;   ///< the faces across the sheet at the flange's free end
    /// Where the flange comes off: a point of the plane and its normal towards the flange.
    kernel::Point cutPoint;
    kernel::Vector cutNormal;
    /// The flange's outer wall face extended back to the plane of the wall it stands on: its
    /// corners in order, and its outward normal.
    std::vector<kernel::Point> outline;
    kernel::Vector wallNormal;
};

/// The thickness behind the planar face: the distance to the parallel face that faces the
/// other way with material between; the faces found that far behind it.
std::optional<double> SheetThickness(const kernel::Shape& solid, const kernel::Shape& face,
                                     std::vector<kernel::Shape>& behind);

/// The flanges of the sheet that the face belongs to, of the given thickness.
std::vector<SheetFlange> FindFlanges(const kernel::Shape& solid, const kernel::Shape& face, double thickness);

/// The solid less the flange, cut where its bend starts; the piece proved to be bounded only
/// by the flange's faces, the faces across the sheet and the cut.
std::optional<Edit> CutFlangeOff(const kernel::Shape& solid, const SheetFlange& flange);

// The steps of the reading that the other sheet readings (MiterFlangeAnalysis.h) take too.
class FaceGraph;
/// The face the thickness behind face f: the facing plane with material between, or the coaxial
/// cylinder whose radius differs by it; -1 for none.
int SheetFaceBehind(const FaceGraph& graph, int f, double thickness, double tolerance);
/// The faces across the tangent edges of f, and across all its edges.
std::vector<int> SmoothNeighbours(const FaceGraph& graph, int f);
std::vector<int> AllNeighbours(const FaceGraph& graph, int f);
/// An edge of face a that face b shares; null for none.
kernel::Shape SharedEdge(const FaceGraph& graph, int a, int b);

}  // namespace enginestandin::detail
