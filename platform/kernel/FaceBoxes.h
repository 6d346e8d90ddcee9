// The boxes of the faces (and wires) met last, kept between operations: a part changed feature
// after feature keeps most of its faces, and the operations that look only near a place (a
// local cut, a ray, a point on a face) find those boxes here instead of measuring them again.
#pragma once

#include <optional>

#include "platform/kernel/BoxTree.h"

class Bnd_Box;
class TopoDS_Face;
class TopoDS_Shape;
class gp_Pnt;

namespace kernel::detail {

/// The box of a face or wire with its tolerance, measured on first use. A shape does not change
/// once made, and each entry holds its shape, so an entry only ever matches that very shape
/// (the same entity at the same place).
const Bnd_Box& cachedBox(const TopoDS_Shape& shape);
/// The tight box of a shape, with no tolerance, as BRepBndLib::AddOptimal gives it: the box
/// about the tight boxes of its faces, each measured on first use and kept like the boxes above.
Bnd_Box tightBox(const TopoDS_Shape& shape);
/// The tight box of a face on a ring torus, in closed form and as BRepBndLib::AddOptimal gives
/// it to within its precision: a coordinate takes its extremes on the face's edges or where the
/// torus's normal runs along its axis. False, with box untouched, for any other face and where
/// the form does not settle it; the caller then measures the face the general way.
bool torusFaceBox(const TopoDS_Face& face, Bnd_Box& box);
/// Lets go of every box kept, and of the shapes they were kept for.
void forgetCachedBoxes();

/// The corners of the box with its gap; none for a void box.
std::optional<AxisBox> axisBoxOf(const Bnd_Box& box);

/// For a plane face of many wires (the top of a plate with many holes), the face of only the
/// wires whose boxes, grown by tolerance, hold p: where a point of the plane lies against it is
/// where it lies against face, as a wire whose box does not hold the point can neither pass
/// within tolerance of it nor enclose it. face itself for any other face, and when no wire's box
/// holds p. A face asked about more than once finds its wires through a tree of their boxes.
TopoDS_Face faceAroundPoint(const TopoDS_Face& face, const gp_Pnt& p, double tolerance);

}  // namespace kernel::detail
