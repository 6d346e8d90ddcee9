// The spline form of an edge's curve, for MOD_CURVE::getBCurveParams.
#pragma once

#include "platform/host/IEdge.h"

namespace mil::detail {

/// 1 with the three new[] arrays; 0 (arrays untouched) when the edge has no curve.
int SplineOfEdge(IEdge* edge, int*& header, double*& knots, double*& coefficients);

}  // namespace mil::detail
