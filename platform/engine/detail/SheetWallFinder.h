// The walls of sheet among the faces a local rib recognition is given: a thin plate of constant
// thickness between two planar faces that face away from each other, joined by the rim faces
// that touch both, and running on at its foot (one face beyond each of the two at most) into a
// bend or into flat sheet. They are reported
// as ribs whose two end faces are the plate's faces, whose shell faces are the rims and whose
// support faces are the faces the plate stands on (those of its foot on the concave side).
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/FRRibControls.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <vector>

class IBody2;

namespace enginestandin::detail {

/// One wall of sheet on a solid.
struct SheetWall {
    kernel::Shape walls[2];  ///< the face the wall was found from first
    std::vector<kernel::Shape> rims;
    std::vector<kernel::Shape> support;
    double thickness = 0.0;
    double draftAngle = 0.0;
    kernel::Point midPoint;
    kernel::Vector midNormal;
};

/// The walls of sheet that the listed faces (of solid) are walls of; a listed face that is no
/// wall stands for the walls it is a rim of. Each wall once, in the order of the listed faces.
/// Walls thicker than the controls' largest rib or drafted further than their largest draft
/// are not walls.
std::vector<SheetWall> FindSheetWalls(const kernel::Shape& solid, const std::vector<kernel::Shape>& listed,
                                      const FRRibControls& controls);

/// The sheet walls of the listed faces as rib records of the body, appended to ribs, numbered
/// on from the ribs already there. Such a rib has no volume of its own: suppression refuses it.
void AppendSheetWallRibs(IBody2* body, const kernel::Shape& solid, const std::vector<kernel::Shape>& listed,
                         AFRList<FRRibFeature*>& ribs, const FRRibControls& controls);

}  // namespace enginestandin::detail
