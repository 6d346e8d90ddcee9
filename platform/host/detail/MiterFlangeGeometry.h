// The solid of a miter flange ("SMMiteredFlange"): its profile sketch, an open run of lines
// drawn across the first of a chain of the sheet's edges from the chain's free end, carried
// along every edge of the chain with its bends, the pieces mitered where two edges meet.
#pragma once

#include "platform/host/detail/SheetMetalFeatures.h"
#include "platform/host/detail/Sketch.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <vector>

namespace hoststandin::detail {

/// The host's one material position of a miter flange: the bend outside the sheet, which keeps
/// its length; the flange's first bend starts at the edges.
inline constexpr LONG kMiterFlangeBendOutside = 2;

/// The flange's pieces, one per edge, on the part's solids. The edges (straight, of one planar
/// face of the sheet, each between that face and the sheet's end square to it) make one open
/// chain; the profile's run starts at a free end of the chain in a plane square to the edge
/// there and turns towards the sheet's face. It is the line of the flange's side on that face
/// with every bend sharp, the first corner set back along the sheet so that the first bend
/// starts at the edges; along each edge the run is thickened by the sheet's thickness away from
/// the face, each corner bent round the bend radius ("radius", or the sheet's with
/// "useDefaultRadius"), and carried from "startOffset" after the chain's start to "endOffset"
/// before its end. Where two edges meet both pieces stop at the plane halving the corner, "gap"
/// apart. An error names what cannot be formed.
kernel::Result<std::vector<kernel::Shape>> MiterFlangePieces(const std::vector<kernel::Shape>& solids,
                                                            const std::vector<kernel::Shape>& edges,
                                                            const SketchDefinition& profile,
                                                            const SheetMetalValues& sheet, const RecordedValues& values);

/// Unites the pieces with the part's solids; an error when a piece does not join the solid it
/// stands on (the part would gain a body).
kernel::Status AddMiterFlangePieces(const std::vector<kernel::Shape>& pieces, std::vector<kernel::Shape>& solids,
                                    kernel::ShapeHistory& history);

}  // namespace hoststandin::detail
