// The walls of a sheet read as ribs: a stretch of a sheet between two planar faces a thickness
// apart (a flange's or a hem's wall), whose two faces are the rib's ends, the faces that close
// its edge between them its shell faces and the faces it stands on its supports. Nothing is
// proved by removal: such a wall does not come off the sheet as a rib does.
#pragma once

#include "platform/engine/FRRibControls.h"
#include "platform/engine/detail/RibFinder.h"
#include "platform/kernel/Shape.h"

#include <vector>

namespace enginestandin::detail {

/// The sheet walls that the faces of the solid are a face of (a face that is no wall stands for
/// the walls it is a rim of), in the order of the faces, each once: the given face first among
/// its ends. A wall is a plate between two planar faces facing away from each other across the
/// material, no thicker than the controls allow nor than a quarter of the square root of its
/// face's area, drafted no more than they allow, joined by the rims that touch both, and running
/// on at its foot (one face beyond each of its faces at most) into a bend or flat sheet. Its
/// supports are the faces it meets on the concave side: along a concave edge, or a hollow
/// cylinder it runs into smoothly.
std::vector<FoundRib> FindSheetWallRibs(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        const FRRibControls& controls);

}  // namespace enginestandin::detail
