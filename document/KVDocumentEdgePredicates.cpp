// KVDocument: the part body's edges filtered by a predicate, the two edge predicates it is used
// with, a linear dimension placed from model positions, and the developer dumps that write
// nothing.
#include "document/KVDocument.h"

#include "features/KVFeature.h"
#include "geometry/FRTransf.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/modeler/MOD_EDGE.h"

#include <cmath>
#include <exception>

namespace {

/// Two lengths are the same when they differ by less than this: the tolerance under which the
/// sketch and picking code takes two positions for one.
constexpr double kSameDistance = 1e-6;

/// The analytic type code of a straight edge.
constexpr int kLineEdge = 0;

/// Selects the sketch point or segment at the sketch position, appending to the selection.
void SelectSketchEntityAt(IModelDoc* document, const FRPosition& at) {
    CComPtr<IDispatch> entity;
    if (document->GetSketchEntityAt(at.x(), at.y(), at.z(), &entity) != S_OK || !entity) return;
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (CComQIPtr<ISketchPoint> point(entity.p); point) {
        point->Select(VARIANT_TRUE, 0, &selected);
    } else if (CComQIPtr<ISketchSegment> segment(entity.p); segment) {
        segment->Select(VARIANT_TRUE, 0, &selected);
    }
}

}  // namespace

int KVDocument::GetAllParallelEdgesToUnitVector(EdgeVectorPredicate predicate, FRUnitVector& direction,
                                                MODENT_LIST& edges) {
    if (predicate == nullptr) return 0;
    MOD_BODY body;
    if (GetActivePartBody(body) == 0 || body.isNULL()) return 0;
    try {
        MODENT_LIST all;
        body.all_edges(all);
        if (all.num_ents() == 0) return 0;
        // Matches are gathered apart, so that a walk the body breaks off leaves the caller's
        // list as it was.
        MODENT_LIST matching;
        int count = 0;
        for (int i = 0; i < all.num_ents(); ++i) {
            MOD_EDGE edge(all[i]);
            if ((this->*predicate)(edge, direction)) {
                matching.push(edge);
                ++count;
            }
        }
        for (int i = 0; i < matching.num_ents(); ++i) edges.push(matching[i]);
        return count;
    } catch (const std::exception&) {
        return 0;
    }
}

bool KVDocument::IsEdgeParallelToUnitVector(MOD_EDGE& edge, FRUnitVector& direction) {
    if (edge.isNULL() || edge.analytic_type() != kLineEdge) return false;
    return parallel(edge.start_pos() - edge.end_pos(), direction) != 0;
}

bool KVDocument::IsEdgeAtGivenDistance(MOD_EDGE& edge, double& distance, FRPosition& position) {
    if (edge.isNULL() || edge.analytic_type() != kLineEdge) return false;
    const FRPosition start = edge.start_pos();
    const FRPosition foot = position.project(start, start - edge.end_pos());
    // A distance computed from the edge's geometry never equals a given one bit for bit.
    return std::fabs(foot.distance(position) - distance) < kSameDistance;
}

int KVDocument::CreateLinearDimension(FRPosition& first, FRPosition& second, FRPosition& placement, CString& name) {
    (void)name;
    if (!m_pModelDoc) return 1;
    SelectSketchEntityAt(m_pModelDoc, first * m_SketchTransform);
    SelectSketchEntityAt(m_pModelDoc, second * m_SketchTransform);
    VARIANT_BOOL added = VARIANT_FALSE;
    m_pModelDoc->AddDimension(placement.x(), placement.y(), placement.z(), &added);
    return 1;
}

int KVDocument::CreateAngularDimension(FRPosition&, FRPosition&, FRPosition&, FRPosition&, CString&) { return 0; }

int KVDocument::AFRTestPrintFeatureInfo(int pass, void* featureSet, int featureCount) {
    (void)pass;
    (void)featureSet;
    (void)featureCount;
    return 0;
}
