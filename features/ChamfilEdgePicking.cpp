// The host selection helpers of the chamfer and fillet descriptions.
#include "features/ChamfilEdgePicking.h"

#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"

// Picks a fillet edge again from a stored point and reads back the edge selected last; neither
// function keeps state of its own, so the outcome of a pick lives in the document's selection.
IEdge* GetLastSelectedEdge(IModelDoc* document) {
    if (document == nullptr) return nullptr;
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return nullptr;
    LONG count = 0;
    // The count doubles as the index of the last entry, so an empty selection has to leave before
    // it is used.
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count <= 0) return nullptr;
    LONG type = 0;
    if (FAILED(selection->GetSelectedObjectType(count, &type)) || type != hostapi::kSelectEdge) return nullptr;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(count, &object) != S_OK || !object) return nullptr;
    CComQIPtr<IEdge> edge(object.p);
    // Detach hands the reference to the caller, who must release it; an object that does not offer
    // IEdge gives null.
    return edge.Detach();
}

int PickFilletEdge(KVDocument& document, const FRPosition& point, unsigned char shortEdge, int first) {
    FRPosition at = point;
    if (shortEdge == 1) {
        // The entity pick adds to the selection: a fresh selection is cleared first.
        if (first == 1) document.ClearSelection();
        if (document.PickEdgeUsingEntity(at, 1) == 1) return 1;
        return document.ChamFilPickEdge(at, first, nullptr);
    }
    if (document.ChamFilPickEdge(at, first, nullptr) == 1) return 1;
    return document.PickEdgeUsingEntity(at, 1);
}
