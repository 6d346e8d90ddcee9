// Geometry tests shared by the recognisers of swept, lofted, extruded and revolved forms:
// whether a face runs along a direction or turns about an axis, where a form lies against a
// solid, and the centre of a face's area.
#pragma once

#include "platform/engine/detail/FaceGraph.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

namespace enginestandin::detail {

bool Parallel(const kernel::Vector& a, const kernel::Vector& b);
/// The foot of p on the axis line.
kernel::Point Foot(const kernel::Point& p, const kernel::Axis& axis);
/// A plane that holds the direction, or a cylinder or extrusion along it.
bool RunsAlong(const FaceGraph& graph, int face, const kernel::Vector& direction);
/// A plane across the axis, or a cylinder, cone, torus, sphere or surface of revolution about it.
bool TurnsAbout(const FaceGraph& graph, int face, const kernel::Axis& axis, double tolerance);
/// The form lies in the solid's material (inside) or wholly outside it.
bool Placed(const kernel::Shape& solid, const kernel::Shape& form, bool inside);
bool AreaCentre(const kernel::Shape& face, kernel::Point& centre, double& area);
/// The distance below which two points of the solid are one: a millionth of its size.
double ToleranceOf(const kernel::Shape& solid);

}  // namespace enginestandin::detail
