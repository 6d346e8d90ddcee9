// CAutomaticRecogMgr: the relation steps that tie a drawn profile sketch down before a feature
// is built on it: fixed relations on its segments or points, the host's sketch check with its
// repair calls, the constrain step, and the fixed first point of a feature's sketch.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "document/KVDocument.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/HostToggles.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "recognition/automatic/ProfileSketchFunctions.h"

#include <vector>

namespace {

// Index passed to GetAppToggle by FixingAsked; a value of 0 there turns the fixing steps off.
constexpr unsigned kFixedRelationToggle = 11;
constexpr LONG kExtrudeSketchCheck = 3;
constexpr LONG kConstrainSketchCheck = 0;
constexpr LONG kStatusNeedsMerge = 9;
// Shared by CheckActiveSketch and ConstrainSketch, so both merge points at the same distance.
constexpr double kMergeDistance = 1e-6;
constexpr const wchar_t* kFixedRelation = L"sgFIXED";

bool AutoDimensionOn() { return CKVFeatureControls::GetInstance()->GetAutoDim() != 0; }

// The relation has no target argument: it applies to whatever is selected in the document, so
// callers select first.
void AddFixedRelation(IModelDoc* document) {
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(kFixedRelation), &added);
}

// The three conditions under which the fixing steps act.
bool FixingAsked() {
    // The document-wide switch must be exactly 1 and automatic dimensioning must be off. The
    // application toggle is read last, and failing to read it counts as off.
    if (KVDocument::m_bAddConstraintsToSketch != 1 || AutoDimensionOn()) return false;
    short toggle = 0;
    if (FAILED(GetAppToggle(kFixedRelationToggle, toggle))) return false;
    return toggle != 0;
}

// Selects each object in turn and fixes the selection; the selection grows with each one, so
// each request covers every object so far.
template <class T>
void FixEachInTurn(IModelDoc* document, const VARIANT& objects) {
    // The list may contain null entries, which are skipped without a relation request.
    for (const CComPtr<T>& object : HostObjectsOf<T>(objects)) {
        if (!object) continue;
        VARIANT_BOOL selected = VARIANT_FALSE;
        object->Select(VARIANT_TRUE, 0, &selected);
        AddFixedRelation(document);
    }
}

// The fixing steps on the active sketch's segments (checked for an extrusion first) or points.
int FixActiveSketchEntities(KVDocument* owner, bool segmentsToFix) {
    // A step that is not asked for counts as done and answers 1. The answer 0 is left for a
    // missing document, a missing active sketch or unreadable entities.
    if (!FixingAsked()) return 1;
    IModelDoc* document = owner != nullptr ? owner->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    // The selection must start empty because FixEachInTurn adds to it; anything still selected
    // would be fixed along with the sketch entities.
    owner->ClearSelection();
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    // Has to run before the points and segments are fetched: its repair can merge points, and
    // lists read earlier could then describe the sketch as it was before the merge.
    if (segmentsToFix) CheckActiveSketch(document, kExtrudeSketchCheck);
    CComVariant points;
    CComVariant segments;
    // Both lists are read although one of them is used, so a failure on either ends the step with
    // 0.
    if (sketch->GetPoints(&points) != S_OK || sketch->GetSegments(&segments) != S_OK) return 0;
    if (segmentsToFix) FixEachInTurn<ISketchSegment>(document, segments);
    else FixEachInTurn<ISketchPoint>(document, points);
    return 1;
}

}  // namespace

// The answer is 1 on all paths, including a null document and no active sketch, so it carries no
// verdict on the sketch. A non-zero status from the host's check leads to the repair calls; the
// contour counts are not used.
int CheckActiveSketch(IModelDoc* document, int featureKind) {
    if (document == nullptr) return 1;
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 1;
    LONG closed = 0;
    LONG open = 0;
    LONG status = 0;
    sketch->CheckForFeature(featureKind, &closed, &open, &status);
    if (status != 0) {
        LONG merged = 0;
        sketch->SetAutomaticRepair(VARIANT_TRUE);
        sketch->MergeNearbyPoints(kMergeDistance, &merged);
    }
    return 1;
}

// Overload for callers that pass a manager. The manager is ignored and the mode becomes the
// feature kind of the check.
int CheckActiveSketch(CAutomaticRecogMgr*, IModelDoc* document, int mode) { return CheckActiveSketch(document, mode); }

// With automatic dimensioning on, the answer is 1 and the sketch is not opened. Otherwise the
// sketch to edit must already be selected, as FixFeatureSketchFirstPoint does, and it is still
// open for editing when this returns.
int FixFirstSketchPoint(IModelDoc* document) {
    if (AutoDimensionOn()) return 1;
    if (document == nullptr) return 0;
    // Comes before GetActiveSketch, which has a sketch to return once one is being edited.
    document->EditSketch();
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant points;
    sketch->GetPoints(&points);
    const std::vector<CComPtr<ISketchPoint>> all = HostObjectsOf<ISketchPoint>(points);
    if (!all.empty() && all.front()) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        all.front()->Select(VARIANT_TRUE, 0, &selected);
    }
    AddFixedRelation(document);
    return 1;
}

// Takes the feature's first sub-feature as its sketch, selects it by name and passes control to
// FixFirstSketchPoint, which opens the selected sketch.
int FixFeatureSketchFirstPoint(IModelDoc* document, IFeature* feature) {
    if (feature == nullptr || document == nullptr) return 0;
    CComPtr<IFeature> sketch;
    feature->GetFirstSubFeature(&sketch);
    // Clears the selection even when no sub-feature was found, so on that 0 the user's selection
    // is gone as well.
    document->ClearSelection(hostapi::kClearWholeSelection);
    if (!sketch) return 0;
    CComBSTR name;
    sketch->GetName(&name);
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(name, CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    return FixFirstSketchPoint(document);
}

// Answers 1 whatever ConstrainSketch returns, so a failed constrain step does not stop the caller.
int CAutomaticRecogMgr::FinishSketch() {
    ConstrainSketch();
    return 1;
}

int CAutomaticRecogMgr::ConstrainSketch() {
    // A switch that is off counts as success; 0 is kept for a missing document or active sketch.
    if (KVDocument::m_bAutoConstrainAll != 1) return 1;
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    if (!AutoDimensionOn()) {
        LONG closed = 0;
        LONG open = 0;
        LONG status = 0;
        sketch->CheckForFeature(kConstrainSketchCheck, &closed, &open, &status);
        // Points are merged when the check reports this one status and a local-edit recognition is
        // running. In other cases the check leaves the sketch alone. Unlike CheckActiveSketch,
        // this does not turn on the host's automatic repair.
        if (status == kStatusNeedsMerge &&
            CKVFeatureControls::GetInstance()->GetOperationControls()->IsLocalEditRecognition() == 1) {
            LONG merged = 0;
            sketch->MergeNearbyPoints(kMergeDistance, &merged);
        }
    }
    return 1;
}

// The flag also brings in the extrusion check ahead of the fixing; the points variant below goes
// without it.
int CAutomaticRecogMgr::FixAllSketchSegments() { return FixActiveSketchEntities(m_pDocument, true); }

int CAutomaticRecogMgr::FixAllSketchPoints() { return FixActiveSketchEntities(m_pDocument, false); }
