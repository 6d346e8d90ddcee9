// The reading of a miter flange on a sheet body of one thickness: from selected faces, the
// flange that stands up from one planar face of the sheet along a chain of its edges, its
// pieces (one per edge, each the same profile of walls and bends of one inner radius, its first
// bend starting at the edge), their offsets from the chain's ends and their gap where two
// edges meet; and the cuts that take it off.
#pragma once

#include "platform/engine/detail/BodyEdit.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

/// One piece of a miter flange, along one edge of the sheet.
struct MiterFlangePiece {
    /// Where the first bend leaves the sheet's face, and its two ends along the chain.
    kernel::Shape baseEdge;
    kernel::Point from;
    kernel::Point to;
    /// The sheet's whole edge on that line (what the edge becomes once the flange is off).
    kernel::Point sheetFrom;
    kernel::Point sheetTo;
    kernel::Shape sheet;   ///< the face of the sheet the piece turns towards
    kernel::Vector along;  ///< along the chain
    kernel::Vector out;    ///< out of the sheet, square to the edge and to the sheet's face
    std::vector<kernel::Shape> top;     ///< bend and wall faces on the side of the fixed face
    std::vector<kernel::Shape> bottom;  ///< their partners behind
    std::vector<kernel::Shape> other;   ///< the faces across the sheet: ends, miters, the free edge
    /// The profile across the edge from its start: out of the sheet (u) and up from the sheet's
    /// face (v), the line of the flange's side on that face with its bends sharp, set back by
    /// the first bend so that it starts at (0, 0).
    std::vector<double> u;
    std::vector<double> v;
};

struct SheetMiterFlange {
    double bendRadius = 0.0;  ///< the inner radius of every bend
    double angle = 0.0;       ///< the turn of the first bend (radians)
    double gap = 0.0;         ///< between the pieces where two edges meet
    double startOffset = 0.0;
    double endOffset = 0.0;
    kernel::Shape sheetFace;  ///< the face of the sheet the flange turns towards
    kernel::Vector up;        ///< its normal
    std::vector<MiterFlangePiece> pieces;  ///< in chain order
    /// The profile in the plane square to the chain at its start, from the chain's start.
    std::vector<kernel::Point> profile;
};

/// The miter flange of the sheet of face (the fixed face) that the seed faces belong to, with the
/// pieces beside them on the chain of that face's edges; none when a seed is no face of such a
/// flange or the seeds lie on flanges that do not make one.
std::optional<SheetMiterFlange> FindMiterFlange(const kernel::Shape& solid, const kernel::Shape& face,
                                                double thickness, const std::vector<kernel::Shape>& seeds);

/// The solid less the flange, cut where its bends start, piece by piece; every face taken off
/// proved to lie on the flange's faces or the cuts.
std::optional<Edit> CutMiterFlangeOff(const kernel::Shape& solid, const SheetMiterFlange& flange);

}  // namespace enginestandin::detail
