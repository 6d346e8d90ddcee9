// The variable-radius fillet record.
#include "copyaddin/records/SVRFillet.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IVariableFilletFeatureData.h"
#include "platform/host/IVertex.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

FRPosition PointOf(IVertex* vertex) {
    // The coordinates start at zero, so a null vertex gives the origin; the callers here skip null
    // vertices before they ask.
    double p[3] = {};
    if (vertex != nullptr) vertex->GetPoint(p);
    return FRPosition(p[0], p[1], p[2]);
}

}  // namespace

// Edges are kept as midpoints and vertices as points with a radius each, so that Create can match
// them in the target. Vertices are gathered by walking the edges' ends.
SFeature* SVRFillet::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IVariableFilletFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IVariableFilletFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    auto record = std::make_unique<SVRFillet>();
    LONG overflow = 0, transition = 0;
    SHORT propagate = 0;
    if (data->GetOverflowType(&overflow) != S_OK || data->GetPropagateToTangentFaces(&propagate) != S_OK ||
        data->GetTransitionType(&transition) != S_OK)
        return nullptr;
    record->overflowType = overflow;
    record->propagate = propagate;
    record->transitionType = transition;
    LONG edgeCount = 0;
    data->GetEdgeCount(&edgeCount);
    std::vector<CComPtr<IUnknown>> seen;
    for (LONG i = 0; i < edgeCount; ++i) {
        CComPtr<IDispatch> object;
        data->GetEdgeAtIndex(i, &object);
        CComQIPtr<IEdge> edge(object.p);
        if (!edge) return nullptr;
        CComPtr<IVertex> ends[2];
        edge->GetStartVertex(&ends[0]);
        edge->GetEndVertex(&ends[1]);
        // The radii are read at vertices, so an edge with neither end has no place to read one. An
        // edge with a single vertex is still taken.
        if (!ends[0] && !ends[1]) return nullptr;
        // Neighbouring edges share vertices: a chain of edges A-B and B-C gives three entries, not
        // four.
        for (const CComPtr<IVertex>& vertex : ends) {
            if (!vertex) continue;
            // COM promises one IUnknown pointer per object, so this pointer can be compared where
            // two IVertex pointers might differ for the same vertex.
            CComPtr<IUnknown> identity;
            vertex->QueryInterface(&identity);
            // The same vertex met again, by the host's entity or by where it lies.
            const FRPosition point = PointOf(vertex);
            if (std::find(seen.begin(), seen.end(), identity) != seen.end() ||
                FindVertexIndex(record->vertexPoints, point) >= 0)
                continue;
            // The list holds a reference to each entity, so an address cannot be reused by another
            // one during the loop.
            seen.push_back(identity);
            double radius = 0.0;
            data->GetRadiusAtVertex(vertex, &radius);
            // Radii and points are pushed together and share their index; Create looks a point up
            // in one list and takes the radius from the other.
            record->vertexRadii.push_back(std::fabs(radius));
            record->vertexPoints.push_back(point);
        }
        record->edgePoints.push_back(GetEdgeMidPoint(edge));
    }
    LONG controls = 0;
    data->GetControlPointCount(&controls);
    for (LONG i = 0; i < controls; ++i) {
        double location = 0.0, radius = 0.0;
        CComPtr<IDispatch> edge;
        if (data->GetControlPointAtIndex(i, &location, &edge, &radius) != S_OK) return nullptr;
        // Kept in the host's index order, since Create hands the list over flat and gives only a
        // number per edge.
        record->controlRadii.push_back(radius);
    }
    if (record->edgePoints.empty()) return nullptr;
    return record.release();
}

// Gives the index of the first equal point, or -1. Equality is that of FRPosition, so it decides
// which vertices count as the same in both Capture and Create.
int SVRFillet::FindVertexIndex(const std::vector<FRPosition>& points, const FRPosition& point) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i] == point) return static_cast<int>(i);
    return -1;
}

int SVRFillet::SelectEdges() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    const SSelMgr selection = traxel::RecordSelMgr();
    // Once set it stays set: if the second of three edges is found only on the loose try, the
    // third is searched loosely from the start.
    int loose = 0;
    // A fillet along fewer edges than the source's is not the one copied.
    for (const FRPosition& point : edgePoints) {
        if (selection.SelectEdgeAtPoint(target, point, 0, loose) == 1) continue;
        loose = 1;
        if (selection.SelectEdgeAtPoint(target, point, 0, loose) == 0) return 0;
    }
    return 1;
}

int SVRFillet::Create() {
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    IModelDoc2* document = GetTargetDocument();
    IModelDoc* model = GetTargetModelDoc();
    if (document == nullptr || model == nullptr) return 0;
    document->ClearSelection(hostapi::kClearWholeSelection);
    // Checked together with the selection count below, so that an incomplete selection is also
    // undone through the checkpoint.
    const int selected = SelectEdges();
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (model->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&count) != S_OK || count == 0 || selected == 0) {
        checkpoint.Restore();
        return 0;
    }
    // The radii in the order the target's edges meet their vertices.
    std::vector<double> radii;
    std::vector<FRPosition> met;
    // The selection manager counts from 1, so the loop runs up to and including count.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> object;
        selection->GetSelectedObject(i, &object);
        CComQIPtr<IEdge> edge(object.p);
        if (!edge) continue;
        CComPtr<IVertex> ends[2];
        edge->GetStartVertex(&ends[0]);
        edge->GetEndVertex(&ends[1]);
        for (const CComPtr<IVertex>& vertex : ends) {
            if (!vertex) continue;
            const FRPosition point = PointOf(vertex);
            if (FindVertexIndex(met, point) >= 0) continue;
            // Puts the radius of the source vertex in the target's order. If the source has A, B,
            // C with radii 1, 2, 3 and the target's edges meet C and then B, the list starts 3, 2.
            const int at = FindVertexIndex(vertexPoints, point);
            // A vertex the source had not is no vertex of the fillet copied.
            if (at < 0) {
                checkpoint.Restore();
                return 0;
            }
            radii.push_back(vertexRadii[static_cast<std::size_t>(at)]);
            met.push_back(point);
        }
    }
    const int allowFailed = traxel::AllowFailedCreation();
    // Each flag is added at most once, so adding gives the same result as combining bits.
    LONG options = 0;
    if (transitionType == 1) options += hostapi::kFilletSmoothTransition;
    if (propagate == 1) options += hostapi::kFilletPropagate;
    // The host takes the control points edge by edge, the same number on each.
    const auto edges = static_cast<LONG>(edgePoints.size());
    // Six control radii on two edges give three per edge. The test on edges avoids a division by
    // zero.
    const LONG perEdge = edges > 0 ? static_cast<LONG>(controlRadii.size()) / edges : 0;
    LONG status = 0;
    // Empty lists go in as a count of zero with a null pointer, and the leading radius falls back
    // to 0.0, because front() must not be called on an empty vector.
    const HRESULT hr = document->FeatureFillet2(
        options, vertexRadii.empty() ? 0.0 : vertexRadii.front(), hostapi::kFilletVariable, overflowType,
        static_cast<LONG>(radii.size()), radii.empty() ? nullptr : radii.data(), 0, nullptr, perEdge,
        controlRadii.empty() ? nullptr : controlRadii.data(), &status);
    // The host reports through both the return value and status, so success needs S_OK and a
    // status of 1; any other pair is passed on as S_FALSE.
    const int outcome =
        traxel::CountOutcome(hr == S_OK && status == 1 ? S_OK : S_FALSE, checkpoint.CountBefore(), allowFailed);
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
