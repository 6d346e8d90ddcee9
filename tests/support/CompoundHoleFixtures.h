// Plates with one hole of revolution of any profile, for the compound-hole template tests:
// counterbores, sinks, tapers and drill points in any order. Sizes in metres.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace testsupport {

/// One point of a hole's profile: its depth below the top face and the hole's radius there.
struct HoleProfilePoint {
    double depth;
    double radius;
};

/// A plate spanning [0, length] x [0, width] x [0, thickness] with a vertical hole at the
/// centre of its top face whose wall joins the profile points in order (two points at one
/// depth make a flat step). A profile that reaches the thickness runs through the plate;
/// otherwise the hole ends in a flat floor at its last point, or in an apex when the last
/// radius is 0. Throws std::runtime_error when the solid cannot be built.
kernel::Shape plateWithRevolvedHole(double length, double width, double thickness,
                                    const std::vector<HoleProfilePoint>& profile);

/// The same plate with a round pocket of outerRadius and depth down from the centre of its top
/// face, and material left standing on the pocket's floor up to the top face: a pin of
/// innerRadius (a ring groove) or, with squarePost, a square post of side 2 innerRadius. With
/// slot, a slot 3 outerRadius wide and a fifth deeper than the pocket runs from the side y = 0
/// into the pocket up to half the post, opening the pocket's floor and wall and the post's side.
/// Throws std::runtime_error when the solid cannot be built.
kernel::Shape plateWithPostInRoundPocket(double length, double width, double thickness, double outerRadius,
                                         double innerRadius, double depth, bool squarePost, bool slot = false);

}  // namespace testsupport
