// The chamfer record.
#include "copyaddin/records/SChamfer.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IChamferFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/ISurface.h"
#include "platform/host/IVertex.h"

#include <cmath>
#include <memory>

namespace {

/// The area of the feature's one face when that face lies on a cone; 0 otherwise.
double ConicalFaceArea(IFeature* feature) {
    LONG count = 0;
    CComVariant faces;
    // A chamfer with several faces gives 0 as well, because one area could then not stand for the
    // whole feature.
    if (feature == nullptr || feature->GetFaceCount(&count) != S_OK || count != 1 || feature->GetFaces(&faces) != S_OK)
        return 0.0;
    const auto all = traxel::DispatchArray<IFace2>(faces);
    // A result of 0 doubles as the sign for not conical, so callers test for an area above 0
    // before using it.
    if (all.empty() || !all.front()) return 0.0;
    CComPtr<ISurface> surface;
    SHORT cone = 0;
    if (all.front()->GetSurface(&surface) != S_OK || !surface || surface->IsCone(&cone) != S_OK || cone == 0) return 0.0;
    double area = 0.0;
    all.front()->GetArea(&area);
    return area;
}

}  // namespace

SFeature* SChamfer::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    // Kept in the record as conical and faceArea, against which Create checks the side on which
    // the new chamfer came out.
    const double conicalArea = ConicalFaceArea(feature);
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IChamferFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    // The access object and the unique_ptr below clean up on every return, so a capture given up
    // halfway neither keeps the access nor leaks the record.
    traxel::SelectionAccess<IChamferFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    auto record = std::make_unique<SChamfer>();
    SHORT faceFlip = 0, edgeFlip = 0;
    LONG faceCount = -1;
    if (data->GetFaceCount(&faceCount) == S_OK && faceCount > 0) {
        CComVariant faces;
        data->GetFaces(&faces);
        const auto all = traxel::DispatchArray<IDispatch>(faces);
        // Only the first face is asked for its flip, and it stands for all of them; a face without
        // a stored point ends the capture, since it could not be found again.
        if (all.empty() || data->IsFlippedFor(all.front(), &faceFlip) != S_OK ||
            !traxel::FacePoints(faces, record->facePoints))
            return nullptr;
    }
    SHORT keep = 0, equal = 0, propagate = 0;
    LONG type = -1;
    data->GetKeepFeatures(&keep);
    data->GetType(&type);
    data->GetEqualDistance(&equal);
    // The status of GetType is not tested; a type still at -1 shows that it was never read.
    if (data->GetPropagateToTangentFaces(&propagate) != S_OK || type == -1) return nullptr;
    record->keep = keep;
    record->equalDistance = equal;
    record->propagate = propagate != 0 ? 1 : 0;
    record->chamferType = type;
    if (type == hostapi::kChamferAngleDistance || type == hostapi::kChamferDistanceDistance) {
        data->GetAngle(&record->angle);
        data->GetDistance(0, &record->distance);
        data->GetDistance(1, &record->otherDistance);
        LONG edgeCount = -1;
        data->GetEdgeCount(&edgeCount);
        // The counts start at -1, so unread and empty are treated alike: a chamfer with neither
        // edges nor faces has nothing to be placed on.
        if (edgeCount <= 0 && faceCount <= 0) return nullptr;
        if (edgeCount > 0) {
            CComVariant edges;
            data->GetEdges(&edges);
            const auto all = traxel::DispatchArray<IDispatch>(edges);
            if (!all.empty()) data->IsFlippedFor(all.front(), &edgeFlip);
            if (!traxel::EdgeMidPoints(edges, record->edgePoints)) return nullptr;
        }
        // One flip serves the whole feature: it is set when either the first face or the first
        // edge is flipped.
        record->flip = faceFlip == 1 || edgeFlip == 1 ? 1 : 0;
        record->conical = conicalArea > 0.0 ? 1 : 0;
        record->faceArea = conicalArea;
        return record.release();
    }
    if (type == hostapi::kChamferVertex) {
        for (LONG i = 0; i < 3; ++i) data->GetVertexDistance(i, &record->vertexDistances[i]);
        CComPtr<IDispatch> vertexObject;
        data->GetVertex(&vertexObject);
        CComQIPtr<IVertex> vertex(vertexObject.p);
        double p[3] = {};
        // Without its vertex the chamfer cannot be placed again.
        if (!vertex || vertex->GetPoint(p) != S_OK) return nullptr;
        record->vertexPoint = FRPosition(p[0], p[1], p[2]);
        record->vertexFlag = 1;
        // A vertex chamfer is placed by its vertex alone; face points left here would make
        // SelectItems select those faces as well.
        record->facePoints.clear();
        return record.release();
    }
    return nullptr;
}

// Builds the selection the insert call works on: clears it, then appends edges, faces and the
// vertex. An edge is first looked for at its stored point and then near it on the bodies. A 0 can
// leave part of the items selected, which Create undoes through the checkpoint.
int SChamfer::SelectItems() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    int loose = 1;
    // A chamfer of fewer edges or faces than the source's is not the one copied.
    for (const FRPosition& point : edgePoints)
        if (selection.SelectEdgeAtPoint(target, point, 0, loose) == 0 &&
            selection.SelectBodyEdgeNearPoint(point, target, 1) == 0)
            return 0;
    for (const FRPosition& point : facePoints)
        if (traxel::SelectFaceAt(point, 0, 0) == 0) return 0;
    if (vertexFlag == 1 && selection.SelectVertexAtPoint(target, vertexPoint, 0, 0) == 0) return 0;
    return 1;
}

int SChamfer::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    // Taken before anything is selected or made: its count is also the one against which
    // FeatureOutcome tells whether the host kept a feature.
    const traxel::TargetCheckpoint checkpoint;
    if (SelectItems() == 0) {
        checkpoint.Restore();
        return 0;
    }
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return 0;
    // Each flag is added at most once, so the sum acts as a bit set and the flip can later be
    // taken out again by subtraction.
    LONG options = 0;
    if (flip != 0) options += hostapi::kChamferFlip;
    if (keep != 0) options += hostapi::kChamferKeepFeatures;
    if (propagate != 0) options += hostapi::kChamferPropagate;
    const LONG typeValue = chamferType + (equalDistance != 0 ? hostapi::kChamferEqualDistance : 0);
    // Everything but the option bits comes from the record, so a second attempt differs from the
    // first in its flip only.
    auto insert = [&](LONG bits, CComPtr<IFeature>& made) {
        return manager->InsertFeatureChamfer(bits, typeValue, distance, angle, otherDistance, vertexDistances[0],
                                             vertexDistances[1], vertexDistances[2], &made);
    };
    CComPtr<IFeature> made;
    HRESULT status = insert(options, made);
    if (status == S_OK && conical == 1 && made) {
        // A chamfer on a cone may come out on the other side: its area tells.
        LONG error = -1;
        made->GetErrorCode(&error);
        const double area = error == 0 ? ConicalFaceArea(made) : 0.0;
        // The difference is measured in percent of the new area, with 3 as the limit. With a
        // stored area of 100, a new area of 102 gives about 1.96 and is kept; 104 gives about 3.85
        // and is made again with the flip reversed.
        if (area > 0.0 && faceArea > 0.0 && std::fabs(area - faceArea) / area * 100.0 > 3.0) {
            CComQIPtr<IEntity> entity(made);
            VARIANT_BOOL selected = VARIANT_FALSE;
            VARIANT_BOOL deleted = VARIANT_FALSE;
            // The feature is selected without appending, so the deletion removes it alone. If
            // selecting or deleting fails, the first chamfer stays and is judged as it is.
            if (entity && entity->Select(VARIANT_FALSE, 0, &selected) == S_OK && selected != VARIANT_FALSE &&
                GetTargetModelDoc()->DeleteSelection(0, &deleted) == S_OK && deleted != VARIANT_FALSE) {
                // Selecting the feature for deletion replaced the edges and faces, so they must be
                // selected again before the second insert.
                SelectItems();
                // The pointer must be empty before its address is handed out again, or the
                // reference to the deleted feature would be lost without a release.
                made.Release();
                status = insert(flip != 0 ? options - hostapi::kChamferFlip : options + hostapi::kChamferFlip, made);
            }
        }
    }
    // The checkpoint's count still fits after a second attempt, because the first chamfer was
    // deleted before it.
    const int outcome = traxel::FeatureOutcome(status, made, checkpoint.CountBefore(), allowFailed);
    // Let go before FinishCreation, which on failure may delete the very feature this pointer
    // refers to.
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
