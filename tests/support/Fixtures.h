// Solids for tests, one helper per shape, sizes in metres. Each block or plate
// spans [0, length] x [0, width] x [0, height or thickness]; features sit
// centred on the top face (z = height) unless said otherwise. A helper that
// cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <utility>
#include <vector>

namespace testsupport {

/// A hole of holeRadius through the plate along z, at the centre of the top face.
kernel::Shape plateWithThroughHole(double length, double width, double thickness, double holeRadius);

/// A flat-bottomed hole of holeRadius and holeDepth down from the centre of the top face.
kernel::Shape plateWithBlindHole(double length, double width, double thickness, double holeRadius, double holeDepth);

/// A rectangular pocket down from the centre of the top face.
kernel::Shape blockWithRectangularPocket(double length, double width, double height, double pocketLength,
                                         double pocketWidth, double pocketDepth);

/// A cylinder of bossRadius standing bossHeight on the centre of the top face.
kernel::Shape blockWithCylindricalBoss(double length, double width, double height, double bossRadius, double bossHeight);

/// A drum: a cylinder of radius along x from 0 to length, its axis through the origin. On its
/// top, centred on x = length / 2 and y = 0, a band of bandLength along x and bandWidth along y
/// whose cap is the drum's surface moved by height along z: raised as a boss for a positive
/// height, sunk as a pocket for a negative one.
kernel::Shape drumWithBandFeature(double radius, double length, double bandLength, double bandWidth, double height);

/// drumWithBandFeature on a barrel: the solid swept about the x axis by an arc of an ellipse
/// that runs from radius at x = 0 through radius + bulge at length / 2 back to radius at
/// length, so that the barrel's side and the band's cap are surfaces of revolution of no
/// analytic kind.
kernel::Shape barrelWithBandFeature(double radius, double bulge, double length, double bandLength, double bandWidth,
                                    double height);

/// A block whose top keeps two triangles, front and back, that meet only at the top's centre:
/// the triangle between them at x = 0 is sunk by pocketDepth, the one at x = length raised by
/// bossHeight.
kernel::Shape blockWithTopsMeetingAtAPoint(double length, double width, double height, double pocketDepth,
                                           double bossHeight);

/// A stepped boss on the centre of the top face: bossLength along x and bossWidth along y, its
/// lower half in x standing lowHeight and its upper half highHeight.
kernel::Shape blockWithSteppedBoss(double length, double width, double height, double bossLength, double bossWidth,
                                   double lowHeight, double highHeight);

/// The box boss of blockWithRectangularBoss with a hole of holeRadius down from the centre of
/// its top, holeDepth deep (past the boss into the block when deeper than the boss).
kernel::Shape blockWithHoledBoss(double length, double width, double height, double bossLength, double bossWidth,
                                 double bossHeight, double holeRadius, double holeDepth);

/// A box standing bossHeight on the centre of the top face.
kernel::Shape blockWithRectangularBoss(double length, double width, double height, double bossLength,
                                       double bossWidth, double bossHeight);

/// A slot of slotWidth and slotDepth along x through the whole block, centred in y.
kernel::Shape blockWithSlot(double length, double width, double height, double slotWidth, double slotDepth);

/// The block lowered by stepHeight over its last stepLength along x.
kernel::Shape blockWithStep(double length, double width, double height, double stepLength, double stepHeight);

/// A cylinder about z from the origin, lowered by stepHeight where x lies beyond stepAt: the
/// step's floor meets the cylinder's side along an arc.
kernel::Shape cylinderWithStep(double radius, double height, double stepAt, double stepHeight);

/// A cylinder about z from the origin with a slot of slotWidth and slotDepth along y through
/// it, centred on the axis: the slot opens at both ends through the cylinder's side.
kernel::Shape cylinderWithSlot(double radius, double height, double slotWidth, double slotDepth);

/// A frustum of a cone about z from the origin (radius at the base, its side leaning in by
/// sideAngle towards its top at height), lowered by stepHeight where x lies beyond stepAt: the
/// step's floor meets the cone along an arc, and the cut took off what lay inside the cone.
kernel::Shape frustumWithStep(double radius, double height, double sideAngle, double stepAt, double stepHeight);

/// The frustum of frustumWithStep with a step of stepHeight under its rim where x lies beyond
/// stepAt: the cone spreads out below the step's floor, down to the base.
kernel::Shape frustumWithStepBelow(double radius, double height, double sideAngle, double stepAt, double stepHeight);

/// The frustum of frustumWithStep with a slot of slotWidth and slotDepth along y through it,
/// centred on the axis: the slot opens at both ends through the cone.
kernel::Shape frustumWithSlot(double radius, double height, double sideAngle, double slotWidth, double slotDepth);

/// The frustum of frustumWithStep with a pocket of pocketDepth from its top, pocketWidth across
/// in y about the axis and running in x from pocketFrom to pocketTo: a pocket at the rim, whose
/// floor lies inside the cone while the cone cuts off its walls above it.
kernel::Shape frustumWithRimPocket(double radius, double height, double sideAngle, double pocketFrom, double pocketTo,
                                   double pocketWidth, double pocketDepth);

/// The frustum of frustumWithStep with a block of blockLength (in x), blockWidth and blockHeight
/// standing on its top about the axis: where the block's corners reach beyond the top's rim, the
/// block overhangs the cone, so that it stands on pieces of the top and its underside shows
/// between them. With stepFloor above 0, a step is cut into the frustum from that height up
/// under the block's wall at +x, flush with it.
kernel::Shape frustumWithBlockOnTop(double radius, double height, double sideAngle, double blockLength,
                                    double blockWidth, double blockHeight, double stepFloor = 0.0);

/// The frustum of frustumWithStep with a flat taken off its base's rim at -y: a plane through
/// (0, -flatAt, 0) that rises at flatAngle from the base towards -y cuts the rim off, meeting
/// only the cone and the base. A sideAngle of 0 makes the stock a cylinder.
kernel::Shape frustumWithFlatAcrossRim(double radius, double height, double sideAngle, double flatAt, double flatAngle);

/// The frustum of frustumWithStep with a V-notch along z through its side at +x: the notch's
/// two walls meet at notchApex from the axis and open outwards at halfAngle on either side of
/// x, so that the cone closes in on the notch as it rises (and closes it off where the cone's
/// radius falls below notchApex).
kernel::Shape frustumWithSideNotch(double radius, double height, double sideAngle, double notchApex, double halfAngle);

/// The frustum of frustumWithStep with a passage of square section rising from its base, from
/// passageFrom to passageTo in x and as wide in y about the axis, where the cone closes in on it
/// and it leaves the part through the cone, below the top.
kernel::Shape frustumWithPassageOutThroughCone(double radius, double height, double sideAngle, double passageFrom,
                                               double passageTo);

/// A block from the origin with a round boss of radius on its top face at its middle, bossHeight
/// tall, whose cone leans in by draftAngle all round.
kernel::Shape blockWithDraftedRoundBoss(double length, double width, double height, double radius, double bossHeight,
                                        double draftAngle);

/// The four edges parallel to z rounded with radius.
kernel::Shape filletedBlock(double length, double width, double height, double radius);

/// The four edges parallel to z bevelled by distance on both faces.
kernel::Shape chamferedBlock(double length, double width, double height, double distance);

/// count x count through holes of holeRadius, pitch apart, centred on the top face.
kernel::Shape plateWithHoleGrid(double length, double width, double thickness, double holeRadius, int count,
                                double pitch);

/// A through hole of holeRadius at a quarter of the length and a rectangular pocket centred
/// at three quarters, both centred in width.
kernel::Shape plateWithHoleAndPocket(double length, double width, double thickness, double holeRadius,
                                     double pocketLength, double pocketWidth, double pocketDepth);

/// A slot of slotWidth and slotDepth across the block along y, centred on the part of the
/// length that the step leaves, and the block lowered by stepHeight over its last stepLength.
kernel::Shape blockWithSlotAndStep(double length, double width, double height, double slotWidth, double slotDepth,
                                   double stepLength, double stepHeight);

/// A rectangular pocket down from the centre of the top face with a hole of holeRadius
/// through the rest of the block at the centre of its floor.
kernel::Shape blockWithHoleInPocketFloor(double length, double width, double height, double pocketLength,
                                         double pocketWidth, double pocketDepth, double holeRadius);

/// The block lowered by stepHeight over its last stepLength, with a cylinder of bossRadius
/// standing bossHeight on the centre of the step's floor.
kernel::Shape blockWithBossOnStep(double length, double width, double height, double stepLength, double stepHeight,
                                  double bossRadius, double bossHeight);

/// A rectangular window through the centre of the plate.
kernel::Shape plateWithRectangularCutOut(double length, double width, double thickness, double cutLength,
                                         double cutWidth);

/// A counterbore of boreRadius and boreDepth down from the centre of the top face, and a hole
/// of holeRadius through the rest of the plate on the same axis.
kernel::Shape plateWithCounterboredHole(double length, double width, double thickness, double holeRadius,
                                        double boreRadius, double boreDepth);

/// A rectangular pocket down from the centre of the top face with a cylinder of islandRadius
/// left standing on its floor up to the top face.
kernel::Shape blockWithIslandInPocket(double length, double width, double height, double pocketLength,
                                      double pocketWidth, double pocketDepth, double islandRadius);

/// A drilled hole of holeRadius down from the centre of the top face: holeDepth of cylinder
/// ending in a cone tip of 118 degrees.
kernel::Shape plateWithDrilledHole(double length, double width, double thickness, double holeRadius,
                                   double holeDepth);

/// A rectangular pocket down from the centre of the top face whose four corners are rounded
/// with cornerRadius.
kernel::Shape blockWithRoundedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double cornerRadius);

/// A rectangular pocket centred at two fifths of the length with a cone of coneRadius
/// standing on its floor (its tip at the top face), and a hole of holeRadius through the
/// block at nine tenths of the length; both centred in width.
kernel::Shape blockWithConeInPocketAndHole(double length, double width, double height, double pocketLength,
                                           double pocketWidth, double pocketDepth, double coneRadius,
                                           double holeRadius);

/// A U-channel open along y: a floor of floorThickness over the whole length and width, and
/// two walls of wallThickness at x = 0 and x = length, rising to height.
kernel::Shape channel(double length, double width, double height, double wallThickness, double floorThickness);
/// An L of sheet depth deep along z: a leg along x from x = 0 on the floor y = 0 (its thickness
/// above it), bent up round the inner radius radius into a leg up along y at x = length (its
/// thickness inside), the outer faces at y = 0 and x = length, the legs length and height long
/// overall.
kernel::Shape bentSheet(double length, double height, double depth, double thickness, double radius);
/// A sphere about the origin.
kernel::Shape sphere(double radius);
/// A cube spanning [0, edge] on each axis, of any size OpenCASCADE builds, the host's modelling
/// tolerance aside.
kernel::Shape cube(double edge);

/// A solid lofted through three closed B-spline sections about the centre of length x width:
/// an oval of that size at z = 0, a wavy one a little wider at half the height, and an oval
/// a tenth smaller at z = height. A torus ring of ringRadius and tubeRadius lies half sunk on
/// the centre of its flat top. Its faces are B-spline, planar and toroidal, and no extrusion
/// makes any of it.
kernel::Shape loftWithTorusRing(double length, double width, double height, double ringRadius, double tubeRadius);

// ---- chamfers and fillets ----
// "Front" is the face y = 0, "back" the face y = width; the top edges along x are those of
// the top face (z = height) with the front and the back face.

/// The four edges of the top face rounded with radius; the rounds meet in mitres at the corners.
kernel::Shape blockWithFilletedTopEdges(double length, double width, double height, double radius);

/// The front and the left (x = 0) top edges rounded with radius, meeting in a mitre at their
/// corner, and the back upright edge at x = length rounded alike, apart from them.
kernel::Shape blockWithCornerRoundsAndOneApart(double length, double width, double height, double radius);

/// The front top edge rounded with radius and the back top edge bevelled by distance on both faces.
kernel::Shape blockWithFilletedAndChamferedEdges(double length, double width, double height, double radius,
                                                 double distance);

/// The vertical edge at x = 0, y = 0 rounded with a radius that runs from startRadius at z = 0
/// to endRadius at z = height.
kernel::Shape blockWithVariableFillet(double length, double width, double height, double startRadius,
                                      double endRadius);

/// Every edge rounded with radius; the rounds meet in vertex blends at the corners.
kernel::Shape blockWithAllEdgesFilleted(double length, double width, double height, double radius);

/// Every edge bevelled by distance on both faces; the bevels meet in corner facets.
kernel::Shape blockWithAllEdgesChamfered(double length, double width, double height, double distance);

/// The front top edge bevelled by topDistance on the top face and frontDistance on the front.
kernel::Shape blockWithUnequalChamfer(double length, double width, double height, double topDistance,
                                      double frontDistance);

/// A rectangular pocket down from the centre of the top face with its four corners rounded
/// with cornerRadius and the edges of its floor with floorRadius (below cornerRadius).
kernel::Shape blockWithFilletedPocket(double length, double width, double height, double pocketLength,
                                      double pocketWidth, double pocketDepth, double cornerRadius, double floorRadius);

/// The four edges of the top face bevelled by distance on both faces; the bevels meet in
/// mitres at the corners.
kernel::Shape plateWithChamferedOutline(double length, double width, double thickness, double distance);

/// A cylinder of bossRadius standing bossHeight on the centre of the top face, the edge where
/// it meets the top face filled with a round of filletRadius.
kernel::Shape blockWithFilletedBoss(double length, double width, double height, double bossRadius,
                                    double bossHeight, double filletRadius);

// ---- revolves ----

/// A stepped boss turned about the vertical axis through the centre of the top face: a
/// cylinder of lowerRadius and lowerHeight, and on it one of upperRadius and upperHeight.
kernel::Shape blockWithRevolvedBoss(double length, double width, double height, double lowerRadius,
                                    double lowerHeight, double upperRadius, double upperHeight);

/// A shaft of shaftRadius along z from 0 to length with a groove of grooveWidth, centred on
/// its length, turned down to grooveRadius.
kernel::Shape shaftWithGroove(double shaftRadius, double length, double grooveRadius, double grooveWidth);

/// A cut turned through angle (radians, from the +x side towards +y) about the vertical axis
/// through the centre of the top face: the rectangle reaching cutRadius out from the axis and
/// cutDepth down from the top face, swept round.
kernel::Shape blockWithPartialRevolvedCut(double length, double width, double height, double cutRadius,
                                          double cutDepth, double angle);

/// A straight cut right through a block: the prism of a polygon in the plane square to
/// axis (0 for x, 1 for y, 2 for z), its corners given in the two other coordinates in
/// order (y and z for x; z and x for y; x and y for z). A polygon that reaches past the block
/// makes a groove or a slot open at that side; one inside it, a passage.
struct ThroughCut {
  int axis = 2;
  std::vector<std::pair<double, double>> corners;
};

/// A block of length x width x height from the origin with each cut taken out of it.
kernel::Shape blockWithThroughCuts(double length, double width, double height, const std::vector<ThroughCut>& cuts);

// ---- faces that meet within a tolerance ----

/// A copy of part whose side at x = 0 (a plane face) lies on its plane turned by angle
/// (radians) about the line along y through the face's centre, the face's boundary kept and
/// the tolerances of its edges and vertices grown to cover how far they then stand off it:
/// the side meets the faces round it within a tolerance, as the faces of a part read from a
/// file do, and the faces no longer close the volume exactly.
kernel::Shape withSideTurned(const kernel::Shape& part, double angle);

/// A square plate of side and thickness from the origin with a cylindrical boss of bossRadius
/// and bossHeight standing on the centre of its top, every edge above the plate's bottom
/// rounded with roundRadius, and then all of it at x below side / 2 + cutAt cut away: the plane
/// runs through the boss's rounds, and its face meets them along curves the kernel only
/// approximates, as faces of an imported part do.
kernel::Shape roundedBossCutThroughItsRounds(double side, double thickness, double bossRadius, double bossHeight,
                                             double roundRadius, double cutAt);

/// The solids in one compound, as a part's bodies or the pieces of one come.
kernel::Shape compoundOf(const std::vector<kernel::Shape>& solids);

}  // namespace testsupport
