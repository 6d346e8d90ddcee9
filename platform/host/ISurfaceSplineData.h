// ISurfaceSplineData: the B-spline definition of a face's surface, queried from its ISurface.
#pragma once

#include "platform/com/ComInterfaces.h"

struct ISurfaceSplineData : IUnknown {
    KORVATH_DECLARE_IID(ISurfaceSplineData, IUnknown, "{7A2D5E91-C046-4F3B-B81A-2E96D0C4A517}");

    /// Seven values: order in u and v, control-point count in u and v, coordinates per control
    /// point (3, or 4 with the weight of a rational surface), and whether the surface is
    /// periodic in u and in v (0 or 1). S_FALSE, and zeros, for a surface that is no B-spline.
    virtual HRESULT GetBSplineSurfaceHeader(LONG* header) = 0;
    /// The u knots (order + count values, repeated as their multiplicity), the v knots and the
    /// control points (u running fastest), into arrays the caller sizes from the header.
    virtual HRESULT GetBSplineSurfaceData(double* uKnots, double* vKnots, double* controlPoints) = 0;
};
