// ISurface: the surface under a face, with its kind and parameters in model space. Normals
// here are the surface's own parametric normals (IFace gives the face's).
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;
struct ICurve;

struct ISurface : IDispatch {
    KORVATH_DECLARE_IID(ISurface, IDispatch, "{D09739FD-0A5C-46E8-9C16-FF55B897AB37}");

    /// hostapi::kSurfacePlane, kSurfaceCylinder, ...
    virtual HRESULT GetKind(LONG* kind) = 0;
    /// Each 1 when the surface is of that kind, else 0.
    virtual HRESULT IsPlane(SHORT* answer) = 0;
    virtual HRESULT IsCylinder(SHORT* answer) = 0;
    virtual HRESULT IsCone(SHORT* answer) = 0;
    virtual HRESULT IsSphere(SHORT* answer) = 0;
    virtual HRESULT IsTorus(SHORT* answer) = 0;

    /// Six values: a point of the plane, its unit normal. E_FAIL for another kind (likewise below).
    virtual HRESULT GetPlaneParameters(double* values) = 0;
    /// Seven values: a point of the axis, the unit axis, the radius.
    virtual HRESULT GetCylinderParameters(double* values) = 0;
    /// Eight values: the axis point where the radius is radius, the unit axis, the radius, the half-angle.
    virtual HRESULT GetConeParameters(double* values) = 0;
    /// Four values: the centre, the radius.
    virtual HRESULT GetSphereParameters(double* values) = 0;
    /// Eight values: the centre, the unit axis, the major radius, the minor radius.
    virtual HRESULT GetTorusParameters(double* values) = 0;
    /// The point and the unit parametric normal at (u, v).
    virtual HRESULT Evaluate(double u, double v, double* point, double* normal) = 0;
    /// 1 when the surface is a surface of revolution without an analytic kind of its own, else 0.
    virtual HRESULT IsRevolution(SHORT* answer) = 0;
    /// Eight values: a point of the axis of revolution, the unit axis, two zeros.
    virtual HRESULT GetRevolutionParameters(double* values) = 0;
    /// The parameters (u, v) of the surface's point nearest to (x, y, z), into uv[0], uv[1].
    virtual HRESULT ReverseEvaluate(double x, double y, double z, double* uv) = 0;
    /// Fifteen values at (u, v): the point, the first derivative along u, the first derivative
    /// along v, the unit parametric normal and three zeros. Only first derivatives (1, 1) are
    /// offered; other counts give E_INVALIDARG.
    virtual HRESULT EvaluateWithDerivatives(double u, double v, LONG uDerivatives, LONG vDerivatives,
                                            double* values) = 0;
    /// The temporary solid the face this surface was taken from sweeps turning by angle
    /// (radians, up to a full turn) about the axis through axisPoint along axisDirection (three
    /// values each); S_FALSE and null when the face cannot sweep a solid (it crosses the axis).
    virtual HRESULT CreateRevolvedBody(const double* axisPoint, const double* axisDirection, double angle,
                                       IBody2** body) = 0;
    /// A value that stands for the surface while its face lives: two surface objects of one
    /// face give the same value, never 0.
    virtual HRESULT GetHandle(LONGLONG* handle) = 0;
    /// The two parameter curves of the surface through (u, v): constantU the curve along which
    /// u keeps its value (it runs in v), constantV the one along which v does; each over
    /// [first, last] of the parameter it runs in, or over the face's own range of it when
    /// first equals last. E_INVALIDARG, both null, for a parameter outside the surface or a
    /// range of no length.
    virtual HRESULT CreateIsoCurves(double u, double v, double first, double last, ICurve** constantU,
                                    ICurve** constantV) = 0;
};
