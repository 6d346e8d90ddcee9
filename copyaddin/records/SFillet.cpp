// The constant-radius fillet record.
#include "copyaddin/records/SFillet.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFilletFeatureData.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IVertex.h"

namespace {

/// The points of the faces of one kind; empty when there are none or one has no point.
std::vector<FRPosition> FacePointsOfKind(IFilletFeatureData* data, LONG kind, bool& ok) {
    std::vector<FRPosition> points;
    LONG count = 0;
    // No faces of this kind, or a list the host does not give, is not an error here: the result is
    // empty and ok stays as it was. Only a face without a usable point clears ok.
    if (data->GetFaceCount(kind, &count) != S_OK || count <= 0) return points;
    CComVariant faces;
    if (data->GetFaces(kind, &faces) != S_OK) return points;
    if (!traxel::FacePoints(faces, points)) {
        ok = false;
        points.clear();
    }
    return points;
}

}  // namespace

// Reads the options, help point and hold lines into a local FilletInfo first, where a failure can
// simply return. The record is allocated only after those checks; from there on failures are
// gathered in ok, and one place at the end deletes the record.
SFeature* SFillet::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IFilletFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IFilletFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    FilletInfo info;
    SHORT propagate = 0, multiple = 0, keep = 0, round = 0, continuous = 0, constant = 0;
    LONG type = -1, overflow = -1, items = 0;
    data->GetPropagateToTangentFaces(&propagate);
    data->GetIsMultipleRadius(&multiple);
    data->GetType(&type);
    data->GetOverflowType(&overflow);
    data->GetFilletItemCount(&items);
    if (data->GetKeepFeatures(&keep) != S_OK) return nullptr;
    data->GetRoundCorners(&round);
    data->GetCurvatureContinuous(&continuous);
    data->GetConstantWidth(&constant);
    info.propagate = propagate;
    // The host reports several radii, the record keeps the opposite: uniform is 1 when there is
    // one radius for all items. This flag decides which lists are filled below and how Create
    // passes the radii.
    info.uniform = multiple == 0 ? 1 : 0;
    info.filletType = type;
    info.overflowType = overflow;
    info.itemCount = items;
    info.keepFeatures = keep;
    info.roundCorners = round;
    info.curvatureContinuous = continuous;
    info.constantWidth = constant;
    CComPtr<IDispatch> help;
    // A fillet without a help point is normal and leaves the pointer null. One that is present
    // must be a vertex with a readable position, since only its point is kept.
    if (FAILED(data->GetHelpPoint(&help))) return nullptr;
    if (help) {
        CComQIPtr<IVertex> vertex(help.p);
        double p[3] = {};
        if (!vertex || vertex->GetPoint(p) != S_OK) return nullptr;
        info.helpPointFlag = 1;
        info.hasHelpPoint = true;
        info.helpPoint = FRPosition(p[0], p[1], p[2]);
    }
    LONG holdCount = 0;
    if (data->GetHoldLineCount(&holdCount) != S_OK) return nullptr;
    if (holdCount > 0) {
        CComVariant lines;
        data->GetHoldLines(&lines);
        // The array must hold as many lines as the host counted, and each needs a midpoint; a
        // fillet with a hold line missing would take another shape.
        if (traxel::ArrayCount(lines) != holdCount || !traxel::EdgeMidPoints(lines, info.holdLinePoints))
            return nullptr;
        info.holdLineFlag = 1;
    }
    // Only these three types are copied. This is the last check before the record is allocated.
    if (type != 0 && type != 2 && type != 3) return nullptr;

    auto* record = new SFillet;
    record->info = info;
    bool ok = true;
    if (info.uniform == 1) {
        data->GetDefaultRadius(&record->uniformRadius);
        LONG count = -1;
        if (data->GetEdgeCount(&count) == S_OK && count > 0) {
            CComVariant edges;
            data->GetEdges(&edges);
            // The call stands before "&& ok" so that it runs even after an earlier failure, while
            // that failure is still kept.
            ok = traxel::EdgeMidPoints(edges, record->edgePoints) && ok;
        }
        // Reset so that a loop count that cannot be read does not leave the edge count in its
        // place.
        count = -1;
        if (data->GetLoopCount(&count) == S_OK && count > 0) {
            CComVariant loops;
            data->GetLoops(&loops);
            for (const CComPtr<ILoop2>& loop : traxel::DispatchArray<ILoop2>(loops)) {
                CComVariant edges;
                if (loop && loop->GetEdges(&edges) == S_OK) ok = traxel::EdgeMidPoints(edges, record->edgePoints) && ok;
            }
        }
        record->facePoints = FacePointsOfKind(data, 0, ok);
        record->faceSet1 = FacePointsOfKind(data, 1, ok);
        record->faceSet2 = FacePointsOfKind(data, 2, ok);
        // Each kind has its own list because SelectItems gives the sets different marks: 2 and 4
        // for the two face sets and 512 for the centre faces. Kind 0 is selected with mark 0.
        record->fullRoundCentres = FacePointsOfKind(data, 4, ok);
    } else {
        // Fills each point list and its radius list in step, so that the same index means the same
        // item. An item can be an edge, a loop or a face.
        for (LONG i = 0; i < items; ++i) {
            CComPtr<IDispatch> item;
            if (data->GetFilletItem(i, &item) != S_OK || !item) continue;
            double radius = 0.0;
            data->GetRadius(item, &radius);
            if (CComQIPtr<IEdge> edge(item.p); edge) {
                record->edgePoints.push_back(GetEdgeMidPoint(edge));
                record->edgeRadii.push_back(radius);
            } else if (CComQIPtr<ILoop2> loop(item.p); loop) {
                CComVariant edges;
                std::vector<FRPosition> points;
                if (loop->GetEdges(&edges) == S_OK && traxel::EdgeMidPoints(edges, points))
                    for (const FRPosition& point : points) {
                        // A loop is broken up into its edges, each with the loop's radius: a loop
                        // of four edges with radius 2 adds four points and four radii of 2.
                        record->edgePoints.push_back(point);
                        record->edgeRadii.push_back(radius);
                    }
            } else if (CComQIPtr<IFace2> face(item.p); face) {
                int error = 0;
                const FRPosition point = GetPointOnFace(face, error);
                // The point is still added to keep both lists the same length, but the record is
                // discarded at the end because ok is false.
                if (error != 0) ok = false;
                record->facePoints.push_back(point);
                record->faceRadii.push_back(radius);
            }
        }
    }
    // Items that cannot be kept would come back as a fillet of fewer edges.
    if (!ok || (record->edgePoints.empty() && record->facePoints.empty() && record->faceSet1.empty())) {
        delete record;
        return nullptr;
    }
    return record;
}

// Clears the selection and rebuilds it from the stored points, stopping at the first item not
// found. Hold lines and the help point are not selected here but afterwards in Create.
int SFillet::SelectItems() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    auto faces = [&] {
        // With a first face set the fillet runs between sets of faces, so the plain faces are
        // passed over and the sets are selected by their marks below.
        if (!faceSet1.empty()) return true;
        for (const FRPosition& point : facePoints)
            if (traxel::SelectFaceAt(point, 0, 0) == 0) return false;
        return true;
    };
    auto edges = [&] {
        int loose = 1;
        // Each edge is looked for at its point first; only when that finds nothing is the second
        // search near the point tried. The edge counts as missing when both fail.
        for (const FRPosition& point : edgePoints)
            if (selection.SelectEdgeAtPoint(target, point, 0, loose) == 0 &&
                selection.SelectBodyEdgeNearPoint(point, target, 1) == 0)
                return false;
        return true;
    };
    // Items of their own radius are given in the order of the radii: the edges, then the faces.
    const bool found = info.uniform == 1 ? faces() && edges() : edges() && faces();
    if (!found) return 0;
    // Each set is selected from its last face to its first; empty sets add nothing. The mark tells
    // the host which role a face plays.
    for (const auto& [set, mark] : {std::pair{&faceSet1, 2}, std::pair{&faceSet2, 4}, std::pair{&fullRoundCentres, 512}})
        for (auto point = set->rbegin(); point != set->rend(); ++point)
            if (traxel::SelectFaceAt(*point, 0, mark) == 0) return 0;
    return traxel::TargetHasSelection();
}

int SFillet::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const traxel::TargetCheckpoint checkpoint;
    if (SelectItems() == 0) {
        checkpoint.Restore();
        return 0;
    }
    std::vector<double> radii;
    double radius = uniformRadius;
    // Builds the radii in the order SelectItems uses for this case, edges before faces. Edge radii
    // 1 and 2 with a face radius 3 give {1, 2, 3}, and the single radius passed beside them
    // becomes 1. Changing one order without the other would give items the wrong radius.
    if (info.uniform != 1) {
        radii = edgeRadii;
        radii.insert(radii.end(), faceRadii.begin(), faceRadii.end());
        if (!radii.empty()) radius = radii.front();
    }
    // Each flag is added at most once, so the sum acts as a combination of bits. The options must
    // agree with what is selected: the help point and hold lines are announced here and selected
    // below.
    LONG options = 0;
    if (info.uniform == 1) options += hostapi::kFilletUniformRadius;
    if (info.propagate == 1) options += hostapi::kFilletPropagate;
    if (info.helpPointFlag == 1) options += hostapi::kFilletHelpPoint;
    if (info.holdLineFlag == 1) options += hostapi::kFilletHoldLines;
    if (info.keepFeatures == 1) options += hostapi::kFilletKeepFeatures;
    if (info.roundCorners == 1) options += hostapi::kFilletRoundCorners;
    if (info.curvatureContinuous == 1) options += hostapi::kFilletCurvatureContinuous;
    if (info.constantWidth == 1) options += hostapi::kFilletConstantWidth;
    // A second face set makes this a fillet between faces whatever type was captured. The change
    // is written to the record itself and so also holds for a later attempt.
    if (!faceSet2.empty()) info.filletType = 2;
    IModelDoc* target = GetTargetModelDoc();
    const SSelMgr selection = traxel::RecordSelMgr();
    int loose = 1;
    // These must follow SelectItems, which clears the selection at its start. The marks 32 and 16
    // keep hold lines and help point apart from the items to be filleted.
    for (const FRPosition& point : info.holdLinePoints) selection.SelectEdgeAtPointWithMark(target, point, 0, 32, loose);
    if (info.hasHelpPoint) selection.SelectVertexAtPoint(target, info.helpPoint, 0, 16);
    IModelDoc2* document = GetTargetDocument();
    if (document == nullptr) return 0;
    LONG status = 0;
    const double one[1] = {radius};
    // One radius per item given, in the order they were selected.
    const HRESULT hr = document->FeatureFillet2(options, radius, info.filletType, info.overflowType,
                                                static_cast<LONG>(radii.size()), radii.empty() ? nullptr : radii.data(),
                                                0, nullptr, 0, one, &status);
    // The call reports its result twice, as the return value and in status. Only S_OK together
    // with status 1 counts as success; anything else goes on as S_FALSE, to be judged with the
    // feature count.
    const int outcome = traxel::CountOutcome(hr == S_OK && status == 1 ? S_OK : S_FALSE, checkpoint.CountBefore(),
                                             allowFailed);
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
