// Solids of the thin-wall, arrangement, sweep, loft and sheet families, one helper per shape,
// sizes in metres, built with OpenCASCADE directly. Plates and blocks span [0, length] x
// [0, width] x [0, thickness or height]; what stands on them stands on the top face (z =
// thickness) unless said otherwise. A helper that cannot build its solid throws
// std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A rib ribLength long along x, ribThickness thick in y and ribHeight high, standing on the
/// centre of the top face of the plate.
kernel::Shape plateWithRib(double length, double width, double thickness, double ribLength, double ribThickness,
                           double ribHeight);

/// Two ribs ribLength long, ribThickness thick and ribHeight high crossing at the centre of
/// the top face, the one along x and the other along y.
kernel::Shape plateWithRibCross(double length, double width, double thickness, double ribLength, double ribThickness,
                                double ribHeight);

/// Two such ribs, their middles spacing apart in y about the centre of the top face.
kernel::Shape plateWithTwoRibs(double length, double width, double thickness, double ribLength, double ribThickness,
                               double ribHeight, double spacing);

/// The same rib with both side walls drafted by draftAngle (radians): ribThickness wide at
/// the top, wider at its foot.
kernel::Shape plateWithDraftedRib(double length, double width, double thickness, double ribLength,
                                  double ribThickness, double ribHeight, double draftAngle);

/// A plate with a wall wallThickness thick and wallHeight high across each end (x = 0 and x =
/// length) and a rib ribThickness thick and ribHeight high along x from the one wall to the
/// other, centred in y.
kernel::Shape channelWithRib(double length, double width, double thickness, double wallThickness, double wallHeight,
                             double ribThickness, double ribHeight);

/// A box open at the top, its walls and floor wallThickness thick, with a rib ribThickness
/// thick and ribHeight high standing on the floor along x from wall to wall, centred in y.
kernel::Shape openBoxWithRib(double length, double width, double height, double wallThickness, double ribThickness,
                             double ribHeight);

/// The same open box with a rib bent like a U instead: two legs reach ribReach from the wall
/// y = wallThickness into the box, a third of the length in from either end wall, and a bar
/// along x joins their far ends; ribThickness thick and ribHeight high throughout.
kernel::Shape openBoxWithBentRib(double length, double width, double height, double wallThickness,
                                 double ribThickness, double ribHeight, double ribReach);

/// A box open at the top, its walls and floor wallThickness thick.
kernel::Shape openBox(double length, double width, double height, double wallThickness);

/// A cylinder of radius and height standing on the origin, hollowed from the top down to a
/// floor, its wall and floor wallThickness thick.
kernel::Shape cup(double radius, double height, double wallThickness);

/// count through holes of holeRadius along x, pitch apart, centred on the plate.
kernel::Shape plateWithHoleRow(double length, double width, double thickness, double holeRadius, int count,
                               double pitch);

/// count through holes of holeRadius evenly round a circle of circleRadius about the centre of
/// the plate, the first on the +x side.
kernel::Shape plateWithHoleCircle(double length, double width, double thickness, double holeRadius, int count,
                                  double circleRadius);

/// count rectangular pockets evenly round a circle of circleRadius about the centre of the
/// top face, the first on the +x side, each with its length along the circle.
kernel::Shape plateWithPocketCircle(double length, double width, double thickness, double pocketLength,
                                    double pocketWidth, double pocketDepth, int count, double circleRadius);

/// Two rectangular pockets centred offset either side of the plane x = length / 2 (in the
/// middle of the width), the one turned by angle about z and the other by -angle: each the
/// mirror image of the other.
kernel::Shape plateWithMirroredPockets(double length, double width, double thickness, double pocketLength,
                                       double pocketWidth, double pocketDepth, double angle, double offset);

/// A bar of a width x depth rectangle (its corner at the origin, in the plane z = 0) swept
/// straight by (dx, dy, dz), dz > 0: a straight sweep whose path need not be square to it.
kernel::Shape slantedBar(double width, double depth, double dx, double dy, double dz);

/// A rectangle from x = innerRadius to innerRadius + width and z = 0 to height, in the plane
/// y = 0, turned by angle (radians) about z: a sweep round a circular arc.
kernel::Shape curvedBar(double innerRadius, double width, double height, double angle);

/// The ruled loft from a bottomSide square centred on the z axis at z = 0 to a topSide square
/// at z = height, turned by twist (radians) about z.
kernel::Shape ruledSquareLoft(double bottomSide, double topSide, double height, double twist);

/// A square boss bossSide wide at its foot, bossHeight high, its four walls drafted inwards by
/// draftAngle (radians), standing on the centre of the top face.
kernel::Shape plateWithDraftedBoss(double length, double width, double thickness, double bossSide, double bossHeight,
                                   double draftAngle);

/// A sheet thickness thick and width wide (along y): a base from x = 0 to length (z from 0 to
/// thickness), then a bend of inner radius bendRadius turning the sheet up by angle (radians,
/// up to a half turn, which folds it back over the base), then a flange flangeLength long.
kernel::Shape bentSheet(double length, double width, double thickness, double bendRadius, double angle,
                        double flangeLength);

/// The same sheet with such a bend and flange at both ends of the base: a channel.
kernel::Shape channelSheet(double length, double width, double thickness, double bendRadius, double angle,
                           double flangeLength);

/// The same base with a square edge flange flangeLength long at x = length and an open hem
/// hemLength long folded back over the top at x = 0, both of inner radius bendRadius.
kernel::Shape sheetWithFlangeAndHem(double length, double width, double thickness, double bendRadius,
                                    double flangeLength, double hemLength);

/// How a miter flange stands on a plate: its bend radius, the height of the top face of its brim
/// above the plate's top face, the brim's reach out from where the flange's wall would stand were
/// its first bend sharp, its offsets from the chain's two ends and its gap at the corner.
struct MiterFlangeShape {
    double bendRadius = 0.0;
    double height = 0.0;
    double brim = 0.0;
    double startOffset = 0.0;
    double endOffset = 0.0;
    double gap = 0.0;
};

/// A plate length x width x thickness with a miter flange of its thickness along its top edge
/// y = 0 from x = 0 (and, with twoEdges, on round the corner along its top edge x = length),
/// the plate kept whole: from each edge a bend of the inner radius turns the sheet up square,
/// a wall rises, a second bend of the same inner radius turns it out away from the plate into
/// the brim. At the corner each piece stops at the vertical plane halving it, gap / 2 away.
kernel::Shape plateWithMiterFlange(double length, double width, double thickness, const MiterFlangeShape& flange,
                                   bool twoEdges);

/// A base as bentSheet's with a wall flangeLength high standing square on its end at x = length
/// (its outer face flush with the base's end), the two meeting in sharp edges: no bend.
kernel::Shape sharpCorneredSheet(double length, double width, double thickness, double flangeLength);

/// bentSheet's sheet with a rectangular window through its flange's wall, windowWidth across
/// the sheet (along y) and windowLength along the flange, centred on the straight part of the wall.
kernel::Shape bentSheetWithWindow(double length, double width, double thickness, double bendRadius, double angle,
                                  double flangeLength, double windowWidth, double windowLength);

}  // namespace testsupport
