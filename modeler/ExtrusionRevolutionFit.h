// The extrusion and revolution fits of the face classifier, which read the shape of the face's
// parameter lines on a grid of nv rows (u varying at fixed v) of nu points each:
// - an extrusion has plane curves in one family and straight rulings, all at one angle to the
//   normal of those planes, in the other;
// - a surface of revolution has circles with parallel normals in one family.
// Lines are thinned of duplicate points (1e-6) first, so that a line collapsing at a pole or a
// degenerate boundary loses its repeated points.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

class MOD_FACE;
class MOD_SURFACE;

/// Fills rows[i][j] (nv rows of nu points) with the surface points of the face's parameter box at
/// v = vmin + i·(vmax − vmin)/(nv − 1) and u = umin + j·(umax − umin)/(nu − 1). False for null
/// rows, fewer than 2 points a side, no parameter box, or a failed evaluation.
bool SampleSurfaceGrid(const MOD_SURFACE& surface, int nu, int nv, FRPosition* const* rows);

/// Whether the face is an extrusion: direction is the normal of the planes of its cross-section
/// curves, rulingAngle (radians) the angle of its straight rulings to it.
bool FitExtrusionToFace(const MOD_FACE& face, FRUnitVector& direction, double& rulingAngle);
/// Whether every row (family 1), or else every column (family 2), of the grid is a plane curve;
/// direction is the plane normal of the last line fitted.
bool FindExtrusionDirection(FRPosition* const* rows, int nu, int nv, FRUnitVector& direction, int& family);
/// Whether the lines of the family other than the planar one are straight and all make the first
/// one's angle with direction within tolerance; angle receives that first angle.
bool CheckExtrusionRulings(FRPosition* const* rows, int nu, int nv, int family, const FRUnitVector& direction,
                           double& angle, double tolerance);

/// Whether the face is a surface of revolution; the axis runs through the centre of its first
/// cross-section circle along that circle's normal.
bool FindRevolutionAxis(const MOD_FACE& face, int nu, int nv, FRUnitVector& axisDirection, FRPosition& axisPoint);
/// Whether the rows, or else the columns, of the grid are circles whose normals agree within
/// tolerance (collapsed lines skipped); the first circle's normal and centre are the axis.
bool FitRevolutionAxisToGrid(FRPosition* const* rows, int nu, int nv, double tolerance, FRUnitVector& axisDirection,
                             FRPosition& axisPoint);
