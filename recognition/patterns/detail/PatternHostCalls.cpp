// The host calls the pattern features share.
#include "recognition/patterns/detail/PatternHostCalls.h"

#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketchPoint.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <cmath>

namespace patterndetail {

namespace {

// Wraps the host's selection, reference axis and feature tree calls for the pattern features. To
// give a pattern its direction, a parallel edge is chosen by its distance from the part's
// centroid, picked at a point, and then read back from the selection to confirm that the host took
// that edge. The selection belongs to the document and outlives each call, so the order of
// clearing and selecting matters. Failures come back as false, an empty name or a default value.
constexpr double kPickTolerance = 1e-6;

// The point lies a quarter of the length from the middle, towards the direction. On an edge from x
// = 0 to x = 4 the direction +x picks x = 3 and -x picks x = 1. It falls on the edge only if the
// edge is straight and parallel to the direction.
FRPosition PickPoint(const MOD_EDGE& edge, const FRUnitVector& direction) {
    const FRPosition middle = edge.mid_pos();
    const double quarter = edge.length() / 4.0;
    return FRPosition(middle.x() + quarter * direction.x(), middle.y() + quarter * direction.y(),
                      middle.z() + quarter * direction.z());
}

// The last selected object is an edge whose closest point to p is p.
bool LastSelectionIsEdgeAt(IModelDoc* document, const FRPosition& p) {
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return false;
    LONG count = 0;
    if (selection->GetSelectedObjectCount(&count) != S_OK || count < 1) return false;
    LONG type = 0;
    // Selected objects are numbered from 1, so the count is also the index of the last one.
    if (selection->GetSelectedObjectType(count, &type) != S_OK || type != hostapi::kSelectEdge) return false;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(count, &object) != S_OK || !object) return false;
    CComQIPtr<IEdge> edge(object.p);
    if (!edge) return false;
    double closest[3] = {};
    double parameter = 0.0;
    // An edge that passes through p has p as its own closest point; a different edge taken by the
    // host gives a point further off.
    if (edge->GetClosestPoint(p.x(), p.y(), p.z(), closest, &parameter) != S_OK) return false;
    return std::fabs(closest[0] - p.x()) < kPickTolerance && std::fabs(closest[1] - p.y()) < kPickTolerance &&
           std::fabs(closest[2] - p.z()) < kPickTolerance;
}

}  // namespace

bool SelectByName(IModelDoc* document, const CString& name, const wchar_t* type, const FRPosition& point, int mark,
                  bool append) {
    if (document == nullptr) return false;
    VARIANT_BOOL selected = VARIANT_FALSE;
    const CComBSTR bstrName(name.GetString());
    const CComBSTR bstrType(type);
    // The call can succeed without selecting anything, so both its result and the flag are tested.
    if (document->SelectByID(bstrName, bstrType, point.x(), point.y(), point.z(), append ? VARIANT_TRUE : VARIANT_FALSE,
                             mark, &selected) != S_OK)
        return false;
    return selected != VARIANT_FALSE;
}

CString CreateReferenceAxis(KVDocument& document, const FRPosition& first, const FRPosition& second) {
    IModelDoc* model = document.GetModelDoc();
    if (model == nullptr) return {};
    if (model->Insert3DSketch() != S_OK) return {};
    CComPtr<ISketchPoint> a, b;
    const bool made = model->CreateSketchPoint(first.x(), first.y(), first.z(), &a) == S_OK && a &&
                      model->CreateSketchPoint(second.x(), second.y(), second.z(), &b) == S_OK && b;
    // The same call opens and closes the sketch. It stands first in the condition so that it runs
    // even when a point could not be made; otherwise the sketch would stay open.
    if (model->Insert3DSketch() != S_OK || !made) return {};
    // Anything still selected would be input to the axis as well, so only the two points may be
    // selected when it is inserted.
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (a->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return {};
    if (b->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return {};
    VARIANT_BOOL inserted = VARIANT_FALSE;
    if (model->InsertAxis(&inserted) != S_OK || inserted == VARIANT_FALSE) return {};
    CString name, typeName;
    // The name is taken from the newest feature, so its type is checked to be sure that it is the
    // axis.
    if (document.GetLastFeatureName(name, typeName) == 0 || typeName != CString(hostapi::kTypeReferenceAxis)) return {};
    return name;
}

FRPosition PartCentroid(KVDocument& document) {
    MOD_BODY body;
    FRPosition centre;
    double volume = 0.0;
    // When the body or its properties cannot be read, the centre keeps its default value and the
    // caller is not told.
    if (document.GetActivePartBody(body) == 1 && body.notNULL()) body.get_mass_properties(centre, volume);
    return centre;
}

bool SelectDirectionEdge(KVDocument& document, const FRUnitVector& direction, int mark, MOD_EDGE& edge) {
    FRUnitVector along = direction;
    MODENT_LIST candidates;
    if (document.GetAllParallelEdgesToUnitVector(&KVDocument::IsEdgeParallelToUnitVector, along, candidates) == 0)
        return false;
    const FRPosition centre = PartCentroid(document);
    MOD_EDGE best;
    double nearest = 0.0;
    for (int i = 0; i < candidates.num_ents(); ++i) {
        const MOD_EDGE candidate(candidates[i]);
        if (candidate.isNULL()) continue;
        const FRPosition s = candidate.start_pos();
        const FRVector line = candidate.end_pos() - s;
        const double distance = centre.distance(s.project(centre, line));
        // The first usable candidate is taken whatever its distance, so the starting 0 is never
        // compared. On equal distances the earlier one stays.
        if (best.isNULL() || distance < nearest) {
            best = candidate;
            nearest = distance;
        }
    }
    if (best.isNULL()) return false;
    // The caller's edge is set only after the host has confirmed the selection; on failure it is
    // unchanged.
    if (!SelectEdge(document, best, direction, mark)) return false;
    edge = best;
    return true;
}

bool SelectEdge(KVDocument& document, const MOD_EDGE& edge, const FRUnitVector& direction, int mark) {
    IModelDoc* model = document.GetModelDoc();
    if (model == nullptr || edge.isNULL()) return false;
    const FRPosition pick = PickPoint(edge, direction);
    // The name is empty because the edge is identified by its type and the picked point alone.
    if (!SelectByName(model, CString(), hostapi::kSelectNameEdge, pick, mark)) return false;
    return LastSelectionIsEdgeAt(model, pick);
}

int ReverseFlagOfEdge(const MOD_EDGE& edge, const FRUnitVector& direction) {
    // The host runs a pattern along the edge's own curve, which a coedge may run against.
    IEdge* host = edge.data();
    // Answers 1 when the curve cannot be evaluated. Otherwise the tangent at the middle of the
    // parameter range decides: a tangent (0, 0, -1) against the direction +z gives a dot product
    // of -1 and the flag 1. A perpendicular tangent gives 1 too.
    double start = 0.0, end = 0.0;
    double point[3] = {}, tangent[3] = {};
    if (host == nullptr || host->GetParameterRange(&start, &end) != S_OK ||
        host->Evaluate(0.5 * (start + end), point, tangent) != S_OK)
        return 1;
    const double dot = tangent[0] * direction.x() + tangent[1] * direction.y() + tangent[2] * direction.z();
    return dot > 0.0 ? 0 : 1;
}

// On true the caller holds a reference to both the feature and the definition and must release
// them. On false both are null, and the feature fetched on the way has been released.
bool LastFeatureDefinition(KVDocument& document, IFeature*& feature, IDispatch*& definition) {
    feature = nullptr;
    definition = nullptr;
    IFeature* last = nullptr;
    if (document.GetLastFeature(last) == 0 || last == nullptr) return false;
    if (last->GetDefinition(&definition) != S_OK || definition == nullptr) {
        last->Release();
        return false;
    }
    feature = last;
    return true;
}

int HostFeatureCount(KVDocument& document) {
    IModelDoc* model = document.GetModelDoc();
    LONG count = 0;
    // A count that cannot be read is 0, which a caller cannot tell from an empty document.
    if (model == nullptr || model->GetFeatureCount(&count) != S_OK) return 0;
    return static_cast<int>(count);
}

// keep is the number of features to leave, usually a count taken before the features were added.
// With 12 features and keep 10, deleting an extrude together with its sketch reaches 10 in one
// round.
void RemoveFeaturesAfter(KVDocument& document, int keep) {
    IModelDoc* model = document.GetModelDoc();
    if (model == nullptr) return;
    // Each round deletes the newest feature; a feature the host will not delete ends it. The
    // count is read again every round: deleting a feature can take the sketch it absorbed with it.
    for (int count = HostFeatureCount(document); count > keep; count = HostFeatureCount(document)) {
        CComPtr<IFeature> newest;
        if (model->GetFeatureFromEnd(0, &newest) != S_OK || !newest) break;
        CComBSTR name, type;
        if (newest->GetName(&name) != S_OK || newest->GetTypeName(&type) != S_OK) break;
        CString featureName(name.ToWString()), typeName(type.ToWString());
        // Sketches are selected as sketches: the feature selection knows body and reference
        // features only.
        const bool sketch = typeName == CString(hostapi::kType3DSketch) || typeName == CString(hostapi::kTypeSketch);
        if (sketch ? !SelectByName(model, featureName, hostapi::kSelectNameSketch, FRPosition(0, 0, 0), 0, false)
                   : document.SelectFeatureByName(featureName, typeName, 1) == 0)
            break;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        if (model->DeleteSelection(hostapi::kDeleteAbsorbed, &deleted) != S_OK || deleted == VARIANT_FALSE) break;
        // Ends the loop when the host reports a deletion but the count has not fallen; without
        // this the same feature would be tried forever.
        if (HostFeatureCount(document) >= count) break;
    }
    // Reached after a break as well, so a feature that was selected but not deleted does not stay
    // selected.
    model->ClearSelection(hostapi::kClearWholeSelection);
}

}  // namespace patterndetail
