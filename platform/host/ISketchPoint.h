// ISketchPoint: one point of a sketch: a segment's end or centre, a point a spline passes
// through, or a single point.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ISketch;

struct ISketchPoint : IDispatch {
    KORVATH_DECLARE_IID(ISketchPoint, IDispatch, "{EFBF4D02-6F1F-4F23-89EF-BF2ADA52974F}");

    /// Three values in sketch coordinates.
    virtual HRESULT GetCoordinates(double* point) = 0;
    virtual HRESULT GetSketch(ISketch** sketch) = 0;
    /// 1 when a "sgFIXED" relation holds the point (directly or through a segment).
    virtual HRESULT IsFixed(SHORT* fixed) = 0;
    /// Selects the point in its document, adding to the selection when append is true.
    virtual HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) = 0;
};
