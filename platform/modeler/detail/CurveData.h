// The spline form of an edge's curve, for MOD_CURVE::getBCurveParams.
#pragma once

#include "platform/host/IEdge.h"

#include <vector>

namespace mil::detail {

/// 1 with the three new[] arrays; 0 (arrays untouched) when the edge has no curve.
int SplineOfEdge(IEdge* edge, int*& header, double*& knots, double*& coefficients);
/// Points of the spline of such a block at its distinct knots and the middles between them; 0
/// for a block OpenCASCADE cannot make a curve of.
int PointsOfSpline(const int* header, const double* knots, const double* coefficients, std::vector<double>& values);

}  // namespace mil::detail
