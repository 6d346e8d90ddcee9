// IBodyBuilder: a body under construction that a part document gives (queried from the part):
// B-spline surfaces, the trimming loops of each in its parameter space, the trimmed sheet
// made from them, and the sheet added to the part as a feature.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IBodyBuilder : IUnknown {
    KORVATH_DECLARE_IID(IBodyBuilder, IUnknown, "{E3A91C54-8F27-4B0D-A6E1-59C2D7B04F38}");

    /// A B-spline surface. description: order in u and v, control-point count in u and v, two
    /// flags kept for the host's own use, and the coordinates per point (3); the knot vectors
    /// hold order + count values each (non-decreasing), the control points count u times count
    /// v points, u running fastest. The surface's number (from 1) into surface.
    virtual HRESULT CreateBSplineSurface(const LONG* description, const double* uKnots, const double* vKnots,
                                         const double* controlPoints, LONG* surface) = 0;
    /// The trimming loop of the surface: count B-spline curves in its (u, v) space, each with
    /// its order, control-point count, a flag kept for the host's own use, knot count (order +
    /// control points) and coordinates per point (2), taken from the five arrays of count
    /// entries; the knots and the control points of the curves one after another. The curves
    /// run end to end round a closed loop.
    virtual HRESULT AddTrimmingLoop(LONG surface, LONG count, const LONG* orders, const LONG* pointCounts,
                                    const LONG* flags, const LONG* knotCounts, const LONG* dimensions,
                                    const double* knots, const double* controlPoints) = 0;
    /// Trims every surface by its loops into one sheet; result 1 when the sheet is valid.
    /// result is read as the host's option (0) and written with the outcome.
    virtual HRESULT CreateTrimmedSheet(SHORT* result) = 0;
    /// Adds the trimmed sheet to the part as a body feature; result as CreateTrimmedSheet.
    virtual HRESULT CreateBodyFeature(SHORT* result) = 0;
};
