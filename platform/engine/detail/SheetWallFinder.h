// The walls of a sheet read as ribs: a stretch of a sheet between two parallel planar faces a
// thickness apart (a flange's or a hem's wall), whose two faces are the rib's ends, the faces
// that close its edge between them its shell faces and the faces it runs on into (its bends,
// the rest of the sheet) its supports. Nothing is proved by removal: such a wall does not come
// off the sheet as a rib does.
#pragma once

#include "platform/engine/FRRibControls.h"
#include "platform/engine/detail/RibFinder.h"
#include "platform/kernel/Shape.h"

#include <vector>

namespace enginestandin::detail {

/// The sheet walls that the faces of the solid are a face of, in the order of the faces, each
/// once: the given face first among its ends. A wall is no thicker than the controls allow,
/// thinner than it is wide, and its faces lean apart by no more than twice the draft allowed.
std::vector<FoundRib> FindSheetWallRibs(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        const FRRibControls& controls);

}  // namespace enginestandin::detail
