// The record of one sketch of a recognised sweep.
#include "modeler/CSweepSketchInfo.h"

CSweepSketchInfo::CSweepSketchInfo(QLMSweepSketch* sketch) : m_pSketch(sketch) {}

void CSweepSketchInfo::SetSpline(std::unique_ptr<int[]> header, std::unique_ptr<double[]> knots,
                                 std::unique_ptr<double[]> controlPoints, std::unique_ptr<FRPosition[]> points) {
    // A record shares its arrays with its copies: a new spline replaces this record's share
    // only, and the old arrays go with the last record that holds them.
    m_pHeader = std::move(header);
    m_pKnots = std::move(knots);
    m_pControlPoints = std::move(controlPoints);
    m_pPoints = std::move(points);
}
