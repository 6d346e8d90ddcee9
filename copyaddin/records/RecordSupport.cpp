// Shared steps of the solid and sheet-metal records.
#include "copyaddin/records/RecordSupport.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/host/IZanthec.h"

namespace traxel {

// Gives the record classes their common steps: reading points and profile sketches from host
// features, selecting in the target document, and judging and undoing a creation. A creation takes
// a TargetCheckpoint first, then calls the host, has the result judged by FeatureOutcome or
// CountOutcome, and ends in FinishCreation, which names the record or restores the target. That
// chain rests on the target's feature count, so nothing else may add or delete features in
// between.
CComPtr<IModelDoc> HostActiveDocument() {
    CComPtr<IModelDoc> active;
    if (IZanthec* host = TRXApp::GetZanthec()) host->GetActiveDocument(&active);
    return active;
}

int AllowFailedCreation() {
    SDocument* clipboard = TRXApp::GetDocument();
    return clipboard != nullptr ? clipboard->GetAllowFailedFeatureCreation() : 0;
}

SSelMgr RecordSelMgr() {
    SDocument* clipboard = TRXApp::GetDocument();
    return clipboard != nullptr ? clipboard->GetSelMgr() : SSelMgr();
}

CComPtr<IDispatch> DefinitionObject(IFeature* feature) {
    CComPtr<IDispatch> definition;
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK) return nullptr;
    return definition;
}

// Appends to the points and does not clear them. If the second of three faces is missing, the
// answer is false but the first point stays in the vector, so a caller must not use the points
// after false.
bool FacePoints(const VARIANT& faces, std::vector<FRPosition>& points) {
    for (const CComPtr<IFace2>& face : DispatchArray<IFace2>(faces)) {
        if (!face) return false;
        int error = 0;
        const FRPosition point = GetPointOnFace(face, error);
        if (error != 0) return false;
        points.push_back(point);
    }
    return true;
}

bool EdgeMidPoints(const VARIANT& edges, std::vector<FRPosition>& points) {
    for (const CComPtr<IEdge>& edge : DispatchArray<IEdge>(edges)) {
        if (!edge) return false;
        points.push_back(GetEdgeMidPoint(edge));
    }
    return true;
}

// Reads the first usable sketch among the sub-features. Gives 1 when it was read, 0 when it was
// found but could not be read, and -1 when there is none or the feature is null.
int ReadProfileSketch(IFeature* feature, SSketch& sketch, bool* open) {
    if (open != nullptr) *open = false;
    if (feature == nullptr) return -1;
    CComPtr<IFeature> sub;
    if (feature->GetFirstSubFeature(&sub) != S_OK) return -1;
    while (sub) {
        CComBSTR type;
        sub->GetTypeName(&type);
        if (type.ToWString() == hostapi::kTypeSketch) {
            CComPtr<IDispatch> object;
            sub->GetFeatureObject(&object);
            CComQIPtr<ISketch> host(object.p);
            // A sub-feature that has the sketch type but no sketch interface is passed over, and
            // the search goes on.
            if (host) {
                if (open != nullptr) {
                    // Any loose end makes the profile open: with closed 1 and ends 2, open becomes
                    // true. A failed check leaves it false.
                    LONG closed = 0, ends = 0, status = 0;
                    if (host->CheckForFeature(hostapi::kSketchCheckAny, &closed, &ends, &status) == S_OK)
                        *open = ends > 0;
                }
                return sketch.ReadHostSketch(host) != 0 ? 1 : 0;
            }
        }
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return -1;
}

int SelectFaceAt(const FRPosition& point, int clearFirst, int mark) {
    IModelDoc2* document = SFeature::GetTargetDocument();
    if (document == nullptr) return 0;
    // Any value but 1 keeps the present selection, which lets a caller gather several faces.
    if (clearFirst == 1) document->ClearSelection(hostapi::kClearWholeSelection);
    // The face that holds the point, found among the bodies: a pick along the view can meet
    // another face first, and taking that one back out could drop what was selected before.
    return RecordSelMgr().SelectFaceOnPartBodies(document, point, mark);
}

// Gives 0 for a missing target or a failed query as well as for a count of zero.
int TargetFeatureCount() {
    IModelDoc* target = SFeature::GetTargetModelDoc();
    LONG count = 0;
    if (target == nullptr || target->GetFeatureCount(&count) != S_OK) return 0;
    return static_cast<int>(count);
}

int TargetHasSelection() {
    IModelDoc* target = SFeature::GetTargetModelDoc();
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (target == nullptr || target->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&count) != S_OK)
        return 0;
    return count > 0 ? 1 : 0;
}

int TargetIsMultiBody() {
    CComQIPtr<IPartDoc> part(SFeature::GetTargetModelDoc());
    CComVariant bodies;
    if (!part || part->GetBodies(&bodies) != S_OK) return 0;
    return ArrayCount(bodies) >= 2 ? 1 : 0;
}

CComPtr<IFeatureManager> TargetFeatureManager() {
    CComPtr<IFeatureManager> manager;
    if (IModelDoc2* target = SFeature::GetTargetDocument()) target->GetFeatureManager(&manager);
    return manager;
}

// The count is taken at construction, so the checkpoint must exist before the first feature is
// made.
TargetCheckpoint::TargetCheckpoint() : m_count(TargetFeatureCount()) {}

void TargetCheckpoint::Restore() const {
    IModelDoc* target = SFeature::GetTargetModelDoc();
    if (target == nullptr) return;
    // Newest first, so that nothing deleted is still used by what is left.
    for (int guard = 0; TargetFeatureCount() > m_count && guard < 64; ++guard) {
        CComPtr<IFeature> newest;
        if (target->GetFeatureFromEnd(0, &newest) != S_OK || !newest) break;
        CComQIPtr<IEntity> entity(newest);
        if (!entity) break;
        const int before = TargetFeatureCount();
        // Cleared first, because the deletion works on the whole selection and would take along
        // anything still selected.
        target->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        entity->Select(VARIANT_FALSE, 0, &selected);
        VARIANT_BOOL deleted = VARIANT_FALSE;
        // The count must have dropped as well: a deletion reported as done that removed nothing
        // would otherwise be tried again and again.
        if (selected == VARIANT_FALSE || target->DeleteSelection(0, &deleted) != S_OK || deleted == VARIANT_FALSE ||
            TargetFeatureCount() >= before)
            break;
    }
    target->ClearSelection(hostapi::kClearWholeSelection);
}

// Succeeds when the host returned a feature whose error code is 0. Otherwise, with allowFailed 1,
// exactly one new feature is needed: from 12 before the call, 13 gives 1, while 12 or 14 gives 0.
int FeatureOutcome(HRESULT status, IFeature* made, int countBeforeCall, int allowFailed) {
    if (status == S_OK && made != nullptr) {
        // Starts as an error, so a code that could not be read does not pass as success.
        LONG error = -1;
        made->GetErrorCode(&error);
        if (error == 0) return 1;
    }
    // A failed feature counts only where the host kept it, so that the record is named after it.
    return allowFailed == 1 && TargetFeatureCount() == countBeforeCall + 1 ? 1 : 0;
}

// For host calls judged without a returned feature: the newest one in the target is examined
// instead. Exactly one feature must have been added even when the call reports success, or the
// newest could be an older, unrelated one.
int CountOutcome(HRESULT status, int countBeforeCall, int allowFailed) {
    const bool added = TargetFeatureCount() == countBeforeCall + 1;
    if (!added) return 0;
    if (status == S_OK) {
        CComPtr<IFeature> newest;
        LONG error = -1;
        if (IModelDoc* target = SFeature::GetTargetModelDoc())
            if (target->GetFeatureFromEnd(0, &newest) == S_OK && newest) newest->GetErrorCode(&error);
        if (error == 0) return 1;
    }
    return allowFailed == 1 ? 1 : 0;
}

// A feature that was made but could not be named is undone like a failed one. The flag is set only
// on success and otherwise left as it was.
int FinishCreation(SFeature& record, int outcome, const TargetCheckpoint& checkpoint, int& createdFlag) {
    if (outcome == 1 && record.SetName(CString()) == 1) {
        createdFlag = 1;
        return 1;
    }
    checkpoint.Restore();
    return 0;
}

}  // namespace traxel
