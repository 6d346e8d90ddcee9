// CVRFilletEdgeData: the tests on an edge record's radius samples.
#include "features/CVRFilletEdgeData.h"

#include "features/ChamfilEdgePicking.h"
#include "geometry/FRConstants.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MOD_COEDGE.h"

namespace {

// Dead band for IsMonotonic, so that small scatter in the samples does not count as a change of
// direction.
constexpr double kMonotonicTolerance = 0.0002;

bool StrictlyNear(double value, double target) { return target - FR_RESABS < value && value < target + FR_RESABS; }

}  // namespace

CVRFilletEdgeData::CVRFilletEdgeData() = default;

int CVRFilletEdgeData::SetLinearFlag() {
    m_bLinear = StrictlyNear((m_Radii[0] + m_Radii[2]) / 2.0, m_Radii[1]) ? 1 : 0;
    return 1;
}

int CVRFilletEdgeData::SetLinearFlagFromSamples(const double* samples) {
    // Each half is tested on its own, so 1, 2, 3, 5, 7 passes although its slope changes at the
    // middle sample. The array must hold five values.
    m_bLinear = StrictlyNear((samples[0] + samples[2]) / 2.0, samples[1]) &&
                        StrictlyNear((samples[2] + samples[4]) / 2.0, samples[3])
                    ? 1
                    : 0;
    return 1;
}

int CVRFilletEdgeData::IsMonotonic() const {
    const double r0 = m_Radii[0];
    const double r1 = m_Radii[1];
    const double r2 = m_Radii[2];
    // Radii 0.005, 0.006, 0.0055 take this branch, and 0.0055 lies below 0.0058, so the result is
    // 0.
    if (r0 < r1 + kMonotonicTolerance) return r2 < r1 - kMonotonicTolerance ? 0 : 1;
    return r2 > r1 + kMonotonicTolerance ? 0 : 1;
}

int CVRFilletEdgeData::IsConstantRadius() const { return StrictlyNear(m_Radii[0], m_Radii[2]) ? 1 : 0; }

int CVRFilletEdgeData::CheckEdgeDirection(IModelDoc* model) const {
    if (m_bVariable == 0) return 0;
    CComPtr<IEdge> picked;
    // Attach takes over the returned reference without adding one, and the smart pointer releases
    // it on every return path.
    picked.Attach(GetLastSelectedEdge(model));
    if (!picked) return 0;
    const MOD_EDGE edge(picked.p);
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return 0;
    // A coedge whose sense is not 1 runs against the curve, so its partner supplies the tangent;
    // without a partner there is no answer and the result is 0.
    const MOD_COEDGE along = coedge.sense() == 1 ? coedge : coedge.partner();
    if (along.isNULL()) return 0;
    FRPosition point;
    FRUnitVector tangent;
    if (along.extract_info(along.mid_param(), point, tangent) != 1) return 0;
    // A record without a direction cannot be said to agree with the edge.
    const FRUnitVector direction(m_Direction);
    // The dot product is negative for opposed directions and near zero for perpendicular ones, and
    // both give 1. VertexRadii then swaps the end radii if no end point matched a sample point.
    return tangent % direction < FR_RESABS ? 1 : 0;
}
