// ICurve: the curve under an edge, with its kind and parameters in model space.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICurve : IDispatch {
    KORVATH_DECLARE_IID(ICurve, IDispatch, "{507074D2-F47D-45A8-90A6-B266BDABF76C}");

    /// hostapi::kCurveLine, kCurveCircle, ...
    virtual HRESULT GetKind(LONG* kind) = 0;
    /// Each 1 when the curve is of that kind, else 0.
    virtual HRESULT IsLine(SHORT* answer) = 0;
    virtual HRESULT IsCircle(SHORT* answer) = 0;
    /// Six values: a point of the line, its unit direction. E_FAIL for another kind (likewise below).
    virtual HRESULT GetLineParameters(double* values) = 0;
    /// Seven values: the centre, the unit axis, the radius.
    virtual HRESULT GetCircleParameters(double* values) = 0;
    /// Eight values: the centre, the unit axis, the major radius, the minor radius.
    virtual HRESULT GetEllipseParameters(double* values) = 0;
    /// The point and the unit tangent at a parameter.
    virtual HRESULT Evaluate(double parameter, double* point, double* tangent) = 0;
    /// The point of the curve's edge nearest to (x, y, z) and its parameter.
    virtual HRESULT GetClosestPoint(double x, double y, double z, double* point, double* parameter) = 0;
    /// The parameters at the two ends of the curve's edge, in increasing order, and three
    /// flags, each 1 or 0: the curve is closed, it is periodic (a circle, an ellipse or a
    /// closed curve), the edge runs against it.
    virtual HRESULT GetEndParams(double* start, double* end, SHORT* closed, SHORT* periodic, SHORT* reversed) = 0;
    /// Eleven values of an ellipse: the centre, the major radius, the unit major axis, the minor
    /// radius, the unit minor axis. E_FAIL for another kind.
    virtual HRESULT GetEllipseAxes(double* values) = 0;
};
