// MOD_EDGE: a value wrapper of a host edge with its end points, parameters and curve.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MILDefs.h"

class MOD_COEDGE;
class MOD_CURVE;
class MOD_ENT;

class MIL_API MOD_EDGE {
public:
    MOD_EDGE() = default;
    MOD_EDGE(IEdge* edge);
    explicit MOD_EDGE(IUnknown* object);

    bool isNULL() const { return !m_edge; }
    bool notNULL() const { return static_cast<bool>(m_edge); }
    IEdge* data() const { return m_edge; }
    bool operator==(const MOD_EDGE& other) const;
    bool operator!=(const MOD_EDGE& other) const { return !(*this == other); }

    MOD_ENT entity() const;
    /// The edge's first coedge; null for an edge of no face.
    MOD_COEDGE coedge() const;
    MOD_CURVE curve() const;
    FRPosition start_pos() const;
    FRPosition end_pos() const;
    FRPosition mid_pos() const;
    double start_param() const;
    double end_param() const;
    double length() const;
    /// 1 when p lies on the edge within FR_KERN_RESABS.
    int is_on_edge(const FRPosition& p) const;
    /// The point of the edge nearest p; 0 on failure.
    int getClosestPointOn(const FRPosition& p, FRPosition& closest) const;
    /// The curve kind (mil_curve_type): 0 line, 1 circle, 2 ellipse, 3 spline, 4 other.
    int analytic_type() const;

private:
    CComPtr<IEdge> m_edge;
};
