// Fixtures whose geometry sends a kernel operation astray: a solid on which face merging runs
// without end, and parts whose recognised features the host cannot make as they are.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace testsupport {

/// A cylinder of radius and height along z, made of its two halves (x <= 0 and x >= 0) fused:
/// its side is two half-cylinder faces, which the kernel's same-domain merging does not manage
/// to merge and on which it loops. Throws std::runtime_error when the solid cannot be built.
kernel::Shape cylinderFusedFromHalves(double radius, double height);

/// A block (0..length, 0..width, 0..height) with a blind pocket depth deep down from its top face,
/// round the points (x0, y0) and (x0 + spacing, y0): the outline of two overlapping circles of
/// radius about them, closed on the side y < y0 by their common tangent. The arc about the first
/// point is two edges that run round it in opposite senses (one on a circle turned upside down):
/// the kernel's merging of the faces of a prism of that outline loops without end. spacing lies
/// between the radius and twice the radius. Throws std::runtime_error when the solid cannot be
/// built.
kernel::Shape blockWithPocketOnArcsOfOppositeSense(double length, double width, double height, double x0, double y0,
                                                   double radius, double spacing, double depth);

/// A plate (0..length, 0..width, 0..thickness) with a vertical through hole of holeRadius at its
/// centre, a groove of grooveRadius and grooveWidth round the middle of the hole's wall, and a
/// slot slotWidth wide and slotDepth deep down from the top face, along y from the side y = 0 to
/// the hole's axis: the slot opens the hole and, when it reaches below the groove's top, the
/// groove. The hole and the slot are found as features whose cuts the host cannot make as they
/// are on the plate the others leave. Throws std::runtime_error when the solid cannot be built.
kernel::Shape plateWithGroovedHoleOpenedBySlot(double length, double width, double thickness, double holeRadius,
                                               double grooveRadius, double grooveWidth, double slotWidth,
                                               double slotDepth);

/// Two cylinders of radius and height along z, each made of its two halves (as
/// cylinderFusedFromHalves), the second 4 radii along x from the first: a shape whose faces on
/// one curved surface make two rings, as a face merging leaves them apart. Beside them, where
/// asked, two faces that fail their check (each bounded by two edges that do not close): one
/// far from both cylinders, and one on the first cylinder's edge at x = 0, y = radius, sharing
/// it with a face of that cylinder's ring.
struct RingsWithFailingFaces {
  kernel::Shape shape;                        // a compound of the cylinders and the faces asked for
  std::vector<std::vector<kernel::Shape>> rings;  // each cylinder's faces on its side
};
RingsWithFailingFaces ringsWithFailingFaces(double radius, double height, bool farFailing, bool besideFirstFailing);

}  // namespace testsupport
