// The cone and torus fits of the face classifier. Both work from a few sampled points and
// normals: all normals of a cone make one angle with its axis and all its generators meet at
// the apex; a torus moved along its normals by the minor radius lands on its spine circle.
// Each fit is then confirmed on a grid of further samples.
#pragma once

#include "geometry/FRParBox.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

#include <memory>

class MOD_FACE;
class MOD_SURFACE;

/// Whether the face is a cone. radiusVector runs from axisPoint to the first sample, square to
/// the axis; the axis direction's largest component is positive; firstAngle and secondAngle are
/// the signed sine and cosine of the half-angle; outward is 1 when the surface normal at the
/// first sample points away from the axis. The outputs mean something only when it is true.
bool FitConeToFace(const MOD_FACE& face, FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                   double& firstAngle, double& secondAngle, unsigned char& outward);
/// Whether the face is a torus (major radius at most 1e6, within 0.7 % of it on the check
/// grid); outward is 1 when the surface normals point away from the spine circle. The outputs
/// mean something only when it is true.
bool FitTorusToFace(const MOD_FACE& face, FRPosition& centre, FRUnitVector& axisDirection, double& majorRadius,
                    double& minorRadius, unsigned char& outward);

/// The points of the 10 × 10 check grid of box, each moved by offset along its normal, into a
/// new array with room for 105 points; count is the number stored. False at the first failed
/// evaluation, with the points stored so far.
bool SampleOffsetSurfaceGrid(const MOD_SURFACE& surface, const FRParBox& box, std::unique_ptr<FRPosition[]>& points,
                             int& count, double offset);
/// Refines a circle from the triples (i, i + n/3, i + 2n/3) of the points: the mean of their
/// circles' normals and centres. When a triple has no circle (or there is no triple) the three
/// values are left as they were.
void FitAxisByCircleTriples(const FRPosition* points, int n, FRPosition& centre, FRVector& radiusVector,
                            FRUnitVector& axisDirection);
