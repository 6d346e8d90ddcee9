// MOD_COEDGE: a value wrapper of a host coedge, one use of an edge by a loop, with the
// navigation round its loop and across its edge and the geometry along it. Parameters are
// those of the edge's curve; tangents run the way the coedge does.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/ICoEdge.h"
#include "platform/modeler/MILDefs.h"

class MOD_EDGE;
class MOD_FACE;
class MOD_LOOP;

class MIL_API MOD_COEDGE {
public:
    MOD_COEDGE() = default;
    MOD_COEDGE(ICoEdge* coedge);
    explicit MOD_COEDGE(IUnknown* object);

    bool isNULL() const { return !m_coedge; }
    bool notNULL() const { return static_cast<bool>(m_coedge); }
    ICoEdge* data() const { return m_coedge; }
    bool operator==(const MOD_COEDGE& other) const;
    bool operator!=(const MOD_COEDGE& other) const { return !(*this == other); }

    /// The next coedge round the loop (cyclic).
    MOD_COEDGE next() const;
    /// The use of the same edge by the neighbouring face; null for a free edge.
    MOD_COEDGE partner() const;
    MOD_LOOP loop() const;
    MOD_EDGE edge() const;
    /// The face of the coedge's loop.
    MOD_FACE face() const;
    /// The face of the partner's loop: the face across the edge.
    MOD_FACE owner_face_partner() const;
    /// 1 when the coedge runs the way of its edge's curve, 0 when against it.
    int sense() const;

    FRPosition start_pos() const;
    FRPosition end_pos() const;
    FRPosition mid_pos() const;
    /// The curve parameter at the middle of the edge.
    double mid_param() const;
    /// The point at a curve parameter.
    FRPosition param_pos(double parameter) const;
    /// The point and unit tangent at a curve parameter; 0 on failure.
    int extract_info(double parameter, FRPosition& point, FRUnitVector& tangent) const;
    /// The normal of the coedge's face at the middle of the edge.
    FRUnitVector mid_norm() const;

    /// The convexity code (mil_convexity) at the middle (start) of the edge, seen from the
    /// material, and the angle by which the face normal turns across the edge: π/2 at a
    /// square convex edge, 3π/2 at a square concave one, near 0 at a smooth one.
    int edge_mid_convexity(double& angle) const;
    int edge_start_convexity(double& angle) const;
    /// The curve kind (mil_curve_type); the centre for a circle or an ellipse.
    int curve_type(FRPosition* centre = nullptr) const;

private:
    int ConvexityAt(double fraction, double& angle) const;
    CComPtr<ICoEdge> m_coedge;
};
