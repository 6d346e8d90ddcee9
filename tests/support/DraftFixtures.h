// Solids with drafted faces, one helper per shape, sizes in metres and angles in radians,
// built with OpenCASCADE directly. Blocks span [0, length] x [0, width] x [0, height]. A helper
// that cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A block whose two end walls (x = 0 and x = length at the foot) lean inward by endDraft from
/// the bottom face up, with a pocket pocketLength x pocketWidth at its top face and pocketDepth
/// deep, centred, whose two walls across x lean outward by pocketDraft from its floor up (the
/// floor is pocketLength long); the other walls stand square.
kernel::Shape blockWithDraftedPocketAndEnds(double length, double width, double height, double pocketLength,
                                            double pocketWidth, double pocketDepth, double endDraft,
                                            double pocketDraft);

/// A block with a pocket at its top face, centred, pocketDepth deep, whose floor is pocketLength
/// x pocketWidth and whose four walls lean outward by draftAngle from the floor up (inward, an
/// undercut, when it is negative); with floorRound > 0 the four edges where the walls meet the
/// floor are rounded to that radius.
kernel::Shape blockWithDraftedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double draftAngle,
                                     double floorRound = 0.0);
/// The same with the two walls across x leaning by lengthDraft and the two across y by widthDraft.
kernel::Shape blockWithDraftedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double lengthDraft, double widthDraft,
                                     double floorRound);

/// A block with a pocket at its top face, centred, pocketDepth deep, whose floor is pocketLength
/// x pocketWidth with its corners rounded to cornerRadius, and whose walls (four planes and the
/// four cones of the corners) lean outward by draftAngle from the floor up, as a drafted cut
/// makes them.
kernel::Shape blockWithDraftedRoundedPocket(double length, double width, double height, double pocketLength,
                                            double pocketWidth, double pocketDepth, double cornerRadius,
                                            double draftAngle);

/// A block with a boss on its top face, centred, bossHeight high, whose foot is bossLength x
/// bossWidth and whose four walls lean inward by draftAngle from the foot up.
kernel::Shape blockWithDraftedBoss(double length, double width, double height, double bossLength, double bossWidth,
                                   double bossHeight, double draftAngle);

/// A block whose one end wall (x = length at the foot) leans inward by draftAngle from the
/// bottom face up; every other face square.
kernel::Shape blockWithDraftedEnd(double length, double width, double height, double draftAngle);

/// The same block with a blind hole of holeRadius drilled along -x into the leaning end wall,
/// holeDepth deep from where its axis meets the wall, at the middle of the width and height.
kernel::Shape blockWithDrilledDraftedEnd(double length, double width, double height, double draftAngle,
                                         double holeRadius, double holeDepth);

/// A block whose end wall leans outward by draftAngle from x = length at the bottom face up
/// (an overhang), with a blind pocket of pocketWidth (centred in y) by pocketHeight that runs
/// from the far end face x = 0 up to x = length + pocketReach, its top pocketTop below the top
/// face: the pocket stays inside the leaning wall but reaches past where the wall would stand
/// upright.
kernel::Shape blockWithOverhangAndPocket(double length, double width, double height, double draftAngle,
                                         double pocketWidth, double pocketReach, double pocketHeight,
                                         double pocketTop);
/// A block whose end wall at x = length is drafted by firstAngle over its lower half of the
/// width and by secondAngle over the other half (two faces about one neutral face).
kernel::Shape blockWithTwoDraftAngles(double length, double width, double height, double firstAngle,
                                      double secondAngle);

/// A block whose bottom face is tilted by tilt about y (down towards x = length) under a top and
/// walls square to one another: the walls at x = 0 and x = length lean from the bottom's normal
/// by tilt, and a top that is nearly parallel to the bottom lies across them.
kernel::Shape blockWithTiltedBottom(double length, double width, double height, double tilt);

/// A block with a V-groove across its top face, along y: grooveWidth wide at the top face
/// (centred in x) and grooveDepth deep, its two slanted walls meeting in a line.
kernel::Shape blockWithVGroove(double length, double width, double height, double grooveWidth, double grooveDepth);

/// A block with a passage of triangular section through it along y: the triangle's base lies
/// baseWidth long at z = baseHeight, centred in x, its apex triangleHeight above.
kernel::Shape blockWithTriangularPassage(double length, double width, double height, double baseWidth,
                                         double baseHeight, double triangleHeight);

}  // namespace testsupport
