// MOD_CURVE: a value wrapper of the host curve under an edge. A curve reached through an
// edge keeps that edge, so that its spline data covers the edge.
#pragma once

#include <vector>

#include "platform/com/CComPtr.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MILDefs.h"

class MIL_API MOD_CURVE {
public:
    MOD_CURVE() = default;
    MOD_CURVE(ICurve* curve);
    MOD_CURVE(ICurve* curve, IEdge* edge);

    bool isNULL() const { return !m_curve; }
    bool notNULL() const { return static_cast<bool>(m_curve); }
    ICurve* data() const { return m_curve; }
    /// The edge the curve was reached through; null for none.
    IEdge* edge() const { return m_edge; }

    /// mil_curve_type.
    int type() const;
    /// The point (and unit tangent) at a parameter; 0 on failure.
    int eval_position(double parameter, FRPosition& point, FRUnitVector* tangent = nullptr) const;
    /// The parameter of the curve's point nearest p.
    double GetParam(const FRPosition& p) const;
    /// The curve over its edge as a B-spline: header (values per control point, order, number
    /// of control points n, 1 for a rational curve else 0), n + order knots and n × values per
    /// point coefficients (x, y, z, and the weight of a rational curve). The three arrays are
    /// new[] ones that the caller deletes. 0, with the three null, for a curve without an edge.
    int getBCurveParams(int*& header, double*& knots, double*& coefficients) const;
    /// Points on the B-spline of such a block (its distinct knots and the middles between
    /// them), as consecutive x, y, z values; 0 (values empty) for a block that is no curve.
    static int getBCurvePoints(const int* header, const double* knots, const double* coefficients,
                               std::vector<double>& values);

private:
    CComPtr<ICurve> m_curve;
    CComPtr<IEdge> m_edge;
};
