// CVRFilletEdgeData: one blended edge of a variable-radius fillet, with its radius samples at
// the start, middle and end of the edge and the points where the first and last lie.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MOD_EDGE.h"

struct IModelDoc;

class KORVAXFUNC_API CVRFilletEdgeData {
public:
    CVRFilletEdgeData();

    /// Linear flag 1 when r1 lies strictly within FR_RESABS of the mean of r0 and r2; 1.
    int SetLinearFlag();
    /// From five samples s0..s4: linear when (s0 + s2) / 2 is within FR_RESABS of s1 and
    /// (s2 + s4) / 2 within FR_RESABS of s3 (strict); 1.
    int SetLinearFlagFromSamples(const double* samples);
    /// 0 when the radius rises then falls, or falls then rises, by more than 0.0002.
    int IsMonotonic() const;
    /// 1 when r0 lies strictly within FR_RESABS of r2.
    int IsConstantRadius() const;
    /// 1 when the edge last selected in the model document runs against the direction of the
    /// samples (or across it), judged on its tangent half-way along, taken on the coedge that
    /// runs the way of the edge's curve; 0 for a constant record, when the last selection is
    /// no edge, or when the edge runs with the samples.
    int CheckEdgeDirection(IModelDoc* model) const;

    /// A point on the edge at which it is picked in the host.
    FRPosition m_SamplePoint;
    /// The direction in which the radius samples run.
    double m_Direction[3] = {0.0, 0.0, 0.0};
    /// r0, r1, r2: at the start, the middle and the end of the edge.
    double m_Radii[3] = {0.0, 0.0, 0.0};
    int m_bLinear = 0;
    /// 1 for an edge of variable radius, 0 for a constant one (three equal samples).
    int m_bVariable = 1;
    /// Where the first and the last radius sample lie.
    FRPosition m_StartPoint;
    FRPosition m_EndPoint;
    MOD_EDGE m_Edge;
};
