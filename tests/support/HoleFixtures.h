// Solids with holes and bosses of revolution for the hole recognition tests, one helper per
// shape, sizes in metres. Plates span [0, length] x [0, width] x [0, thickness]; holes run
// down along z from the centre of the top face unless said otherwise. A helper that cannot
// build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <array>
#include <vector>

namespace testsupport {

/// A through hole of holeRadius under a countersink of sinkRadius at the top face whose cone
/// has the included angle sinkAngle (radians).
kernel::Shape plateWithCountersunkHole(double length, double width, double thickness, double holeRadius,
                                       double sinkRadius, double sinkAngle);

/// A conical through hole, topRadius at the top face and bottomRadius at the bottom face.
kernel::Shape plateWithTaperedHole(double length, double width, double thickness, double topRadius,
                                   double bottomRadius);

/// A tapered hole from topRadius at the top face to shoulderRadius holeDepth below it,
/// ending in a drill point of 118 degrees.
kernel::Shape plateWithDrilledTaperedHole(double length, double width, double thickness, double topRadius,
                                          double shoulderRadius, double holeDepth);

/// A blind hole of holeRadius and holeDepth (to the end of its cylinder) that narrows in a cone of
/// 118 degrees to a flat floor of floorRadius.
kernel::Shape plateWithFlatDrilledHole(double length, double width, double thickness, double holeRadius,
                                       double holeDepth, double floorRadius);

/// A blind counterbore of boreRadius and boreDepth over a blind hole of holeRadius whose flat
/// floor lies holeDepth below the top face.
kernel::Shape plateWithBlindCounterboredHole(double length, double width, double thickness, double holeRadius,
                                             double holeDepth, double boreRadius, double boreDepth);

/// The same counterbore over a hole holeDepth deep to its shoulder, ending in a drill point
/// of 118 degrees.
kernel::Shape plateWithDrilledCounterboredHole(double length, double width, double thickness, double holeRadius,
                                               double holeDepth, double boreRadius, double boreDepth);

/// A countersink of sinkRadius and included angle sinkAngle at the top face over a hole
/// holeDepth deep to its shoulder, ending in a drill point of 118 degrees.
kernel::Shape plateWithDrilledCountersunkHole(double length, double width, double thickness, double holeRadius,
                                              double holeDepth, double sinkRadius, double sinkAngle);

/// A counterdrill of drillRadius and drillDepth at the top face, narrowing in a cone of 118
/// degrees to a through hole of holeRadius.
kernel::Shape plateWithCounterdrilledHole(double length, double width, double thickness, double holeRadius,
                                          double drillRadius, double drillDepth);

/// The same counterdrill over a hole holeDepth deep to its shoulder, ending in a drill point of
/// 118 degrees.
kernel::Shape plateWithDrilledCounterdrilledHole(double length, double width, double thickness, double holeRadius,
                                                 double holeDepth, double drillRadius, double drillDepth);

/// A through hole with a groove of grooveRadius and grooveWidth cut into its wall half way down.
kernel::Shape plateWithGroovedHole(double length, double width, double thickness, double holeRadius,
                                   double grooveRadius, double grooveWidth);

/// A vertical through hole of radius and one of crossRadius (smaller) along x through the
/// middle of the plate's thickness that crosses it.
kernel::Shape plateWithCrossedHoles(double length, double width, double thickness, double radius, double crossRadius);

/// A vertical through hole whose axis lies on the face x = length: half of it is cut away.
kernel::Shape plateWithHalfHoleAtEdge(double length, double width, double thickness, double radius);

/// A block of length x width whose top rises from lowHeight at x = 0 to highHeight at
/// x = length, with a vertical through hole at its centre: the hole opens on a slanted face.
kernel::Shape wedgeWithThroughHole(double length, double width, double lowHeight, double highHeight, double radius);

/// count through holes of holeRadius in rows of at most ceil(sqrt(count)), pitch apart.
kernel::Shape plateWithHoleArray(double thickness, double holeRadius, int count, double pitch);

/// count blind holes of holeRadius and holeDepth in a row along x, pitch apart, centred on the
/// top face.
kernel::Shape plateWithBlindHoleRow(double length, double width, double thickness, double holeRadius,
                                    double holeDepth, int count, double pitch);

/// A cylinder of radius and height standing on the origin, with a blind hole of holeRadius
/// drilled holeDepth deep into its side along -x at half its height, flat at the bottom: a hole
/// that opens on a cylindrical face.
kernel::Shape shaftWithRadialHole(double radius, double height, double holeRadius, double holeDepth);

/// A disc of radius and thickness standing on the origin about z, with a blind hole of
/// holeRadius along +x at y = offset and z = thickness / 2, from the disc's round to x = holeEnd,
/// flat there: off the disc's axis, the hole's rim on the round rises and falls on both sides.
kernel::Shape discWithOffsetRadialHole(double radius, double thickness, double holeRadius, double offset, double holeEnd);

/// A cylinder of radius and height standing on the origin, with a ring of outerRadius round a
/// pin of pinRadius cut holeDepth deep into its side along -x at half its height: the pin's top
/// is left on the cylinder's round.
kernel::Shape shaftWithRadialRingAroundPin(double radius, double height, double outerRadius, double pinRadius,
                                           double holeDepth);

/// The half of a shaft of radius and height (about z) with y <= flat, and a hole of holeRadius
/// along -y at x = offset and half the height, from the flat face out through the round.
kernel::Shape halfShaftWithHoleThroughRound(double radius, double height, double flat, double holeRadius, double offset);

/// A block [0, length] x [0, width] x [0, height] with a bore of boreRadius along x at
/// y = width / 2, z = boreHeight, from the face x = length to x = boreStart (flat there; through
/// the block when boreStart is 0), and drillings of drillRadius at y = width / 2 and each x of
/// drillings, running down from the top face into the bore and ending drillEnd above the
/// bottom, inside it. With the top plane at the first drilling the top face's plane is
/// parametrised from the point where the first drilling enters it.
kernel::Shape blockWithDrillingsIntoBore(double length, double width, double height, double boreRadius,
                                         double boreHeight, double boreStart, double drillRadius, double drillEnd,
                                         const std::vector<double>& drillings, bool topPlaneAtFirstDrilling = false);

/// Blind holes of holeDepth on the top face, each at its place (x, y, radius).
kernel::Shape plateWithBlindHolesAt(double length, double width, double thickness, double holeDepth,
                                    const std::vector<std::array<double, 3>>& places);

}  // namespace testsupport
