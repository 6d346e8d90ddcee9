// The active sketch's transform and the tangent relation between two sketch segments.
#include "modeler/HostSketchHelpers.h"

#include "core/KVAPP.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"

// Both functions work through the host's COM interfaces, and a missing object or a failed call
// ends them early with 0 or false. The first reads the active sketch of the document it is given
// and writes the transform only after every call has succeeded, so a caller's value survives a
// failure. The second takes no document: it asks the host application for the active one and
// passes the two segments to the relation call through that document's selection.
int GetActiveSketchTransform(IModelDoc2* document, FRTransf& transform) {
    if (document == nullptr) return 0;
    CComPtr<ISketch> sketch;
    if (FAILED(document->GetActiveSketch(&sketch)) || !sketch) return 0;
    double a[13] = {};
    if (FAILED(sketch->GetTransform(a))) return 0;
    const FRMatrix rotation(FRVector(a[0], a[1], a[2]), FRVector(a[3], a[4], a[5]), FRVector(a[6], a[7], a[8]));
    transform = FRTransf(rotation, FRVector(a[9], a[10], a[11]), a[12], 1, 0, 0);
    return 1;
}

bool AddTangentRelation(ISketchSegment* first, ISketchSegment* second) {
    if (first == nullptr || second == nullptr) return false;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return false;
    CComPtr<IModelDoc> document;
    if (FAILED(host->GetActiveDocument(&document)) || !document) return false;
    CComPtr<ISelectionMgr> selection;
    if (FAILED(document->GetSelectionManager(&selection)) || !selection) return false;
    // Segments are added to the selection below, so anything still selected here would be counted
    // too and the count of 2 would fail.
    document->ClearSelection(hostapi::kClearWholeSelection);

    // The host's segments take the selection mark directly; no selection-data object is needed.
    VARIANT_BOOL selected = VARIANT_FALSE;
    first->Select(VARIANT_TRUE, 0, &selected);
    second->Select(VARIANT_TRUE, 0, &selected);
    LONG count = 0;
    // The results of the two Select calls are not looked at; this count decides. If one segment is
    // not taken, the count is 1 and no relation is added.
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count != 2) return false;

    VARIANT_BOOL added = VARIANT_FALSE;
    if (FAILED(document->AddRelation(CComBSTR(L"sgTANGENT"), &added)) || added == VARIANT_FALSE) return false;
    document->ClearSelection(hostapi::kClearWholeSelection);
    return true;
}
