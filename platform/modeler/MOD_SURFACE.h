// MOD_SURFACE: a value wrapper of the host surface under a face. A surface reached through
// a face keeps that face, so that its parameter range is the face's.
#pragma once

#include "geometry/FRParBox.h"
#include "geometry/FRParPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"

class MIL_API MOD_SURFACE {
public:
    MOD_SURFACE() = default;
    MOD_SURFACE(ISurface* surface);
    /// The surface of face, ranged over the face.
    MOD_SURFACE(ISurface* surface, IFace2* face);

    bool isNULL() const { return !m_surface; }
    bool notNULL() const { return static_cast<bool>(m_surface); }
    ISurface* data() const { return m_surface; }

    /// The host surface's own kind; 4 for a surface without an analytic kind.
    mil_surf_type type() const;
    /// Root point and unit normal of a plane; 0 for another kind.
    int get_plane_params(FRPosition& point, FRUnitVector& normal) const;
    /// Axis point, unit axis and radius of a cylinder, or of a cone its axis point where the
    /// radius is radius; 0 for another kind.
    int get_cyl_params(FRPosition& axisPoint, FRUnitVector& axis, double& radius) const;
    /// The parameter box: the face's bounds for a surface reached through a face. 0 without one.
    int getUVRange(FRParBox& range) const;
    /// The point and the unit parametric normal at (u, v); 0 on failure.
    int getPositionNNormal(const FRParPosition& uv, FRPosition& point, FRUnitVector& normal) const;
    int eval_UVparam(const FRParPosition& uv, FRPosition& point) const;
    /// The parameters (u, v) of the surface's point nearest p; 0 for a surface without a face.
    int param(const FRPosition& p, double& u, double& v) const;
    /// The B-spline definition: header (orders in u and v, control-point counts in u and v,
    /// coordinates per point, periodic in u and in v), the u and v knots and the control
    /// points, as four new[] arrays the caller deletes. 0, and four nulls, for a surface that
    /// is no B-spline.
    int get_bspline_params(int*& header, double*& uKnots, double*& vKnots, double*& controlPoints) const;
    /// The two principal curvatures at (u, v), the larger in size first (signs follow the
    /// parametric normal); 0 when the surface cannot be evaluated there.
    int get_curvatures(const FRParPosition& uv, double& k1, double& k2) const;
    /// The face the surface was reached through; null for none.
    IFace2* face() const { return m_face; }
    /// Centre, unit axis and the two radii of a torus; 0 for another kind.
    int get_torus_params(FRPosition& centre, FRUnitVector& axis, double& majorRadius, double& minorRadius) const;
    /// A point of the axis and the unit axis of a surface of revolution that has no analytic
    /// kind of its own (type() answers 4 for it); 0 for another kind.
    int get_revolution_params(FRPosition& axisPoint, FRUnitVector& axis) const;

private:
    CComPtr<ISurface> m_surface;
    CComPtr<IFace2> m_face;
};
