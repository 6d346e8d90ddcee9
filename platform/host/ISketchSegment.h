// ISketchSegment: one segment of a sketch (a line, an arc or circle, an ellipse or elliptic
// arc, or a spline), its geometry in sketch coordinates, its construction state and the
// relations it takes part in. A segment of a deleted sketch answers E_FAIL.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICurve;
struct ISketch;

struct ISketchSegment : IDispatch {
    KORVATH_DECLARE_IID(ISketchSegment, IDispatch, "{7789EEC6-B708-49E8-A2F3-78D85CFB8574}");

    /// hostapi::kSegmentLine, kSegmentArc, kSegmentEllipse, kSegmentSpline or kSegmentParabola.
    virtual HRESULT GetType(LONG* type) = 0;
    virtual HRESULT GetSketch(ISketch** sketch) = 0;
    /// 1 for construction geometry (a centre line, say), which bounds no region.
    virtual HRESULT IsConstruction(SHORT* construction) = 0;
    /// Makes the segment construction geometry (1) or profile geometry (0); only while its
    /// sketch is edited (done is false otherwise).
    virtual HRESULT SetConstruction(SHORT construction, VARIANT_BOOL* done) = 0;

    /// Three values each; a closed segment starts and ends at the same point.
    virtual HRESULT GetStartPoint(double* point) = 0;
    virtual HRESULT GetEndPoint(double* point) = 0;
    /// The centre of an arc, circle, ellipse or elliptic arc; E_FAIL for a line or spline.
    virtual HRESULT GetCentre(double* point) = 0;
    /// The radius of an arc or circle; E_FAIL for other segments.
    virtual HRESULT GetRadius(double* radius) = 0;
    /// Nine values of an ellipse or elliptic arc: its centre, the end of its major axis and the
    /// end of its minor axis (each the centre moved by that radius along that axis); E_FAIL
    /// for other segments.
    virtual HRESULT GetEllipseAxes(double* values) = 0;
    /// The segment's curve in sketch coordinates, bounded by the segment's ends (a closed
    /// segment runs once round).
    virtual HRESULT GetCurve(ICurve** curve) = 0;
    /// 1 when an arc runs counter-clockwise about the sketch's z axis, -1 when clockwise; 1 for
    /// closed curves, ellipses and lines.
    virtual HRESULT GetArcDirection(SHORT* direction) = 0;
    /// The points a spline passes through as it was drawn (VT_ARRAY | VT_R8, three per point);
    /// E_FAIL for other segments.
    virtual HRESULT GetSplinePoints(VARIANT* points) = 0;

    virtual HRESULT GetRelationCount(LONG* count) = 0;
    /// VT_ARRAY | VT_BSTR: the names of the relations ("sgFIXED", ...), one per relation.
    virtual HRESULT GetRelationNames(VARIANT* names) = 0;

    /// Selects the segment in its document, adding to the selection when append is true.
    virtual HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) = 0;
    /// The B-spline block of a spline given by its poles, in sketch coordinates: the header
    /// (values per control point, order, control point count n, periodic flag; VT_ARRAY |
    /// VT_I4), the n + order knots and the n x values-per-point control values (x, y, z, then
    /// the weight when there are four), both VT_ARRAY | VT_R8. S_FALSE for a spline drawn
    /// through points, E_FAIL for other segments.
    virtual HRESULT GetSplineParameters(VARIANT* header, VARIANT* knots, VARIANT* controls) = 0;
};
