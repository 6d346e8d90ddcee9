// The shared selection set and the host: reading the host's selection with a point per entity,
// filling the set from the older recognition page, and selecting the base faces in the host
// again.
#include "document/CInteractiveSelectionSet.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "ui/CPropertyPageDialog.h"
#include "ui/HostFaceSelection.h"

namespace {

// Moves face and edge selections between the host application and the selection set's lists.
// ReadHostSelection rebuilds the lists from what is selected in the host and stores a point per
// entity, while FillFromPage takes lists and counts from the older property page and stores no
// points. SelectBaseFacesInHost goes the other way and selects the set's base faces in the active
// part. The host routes share two helpers that return an empty pointer on failure, so callers test
// the pointer and not a status.
CComPtr<IModelDoc> ActiveHostDocument() {
    CComPtr<IModelDoc> active;
    // Attach takes over the reference that the call returns without adding another, so the smart
    // pointer's release balances it.
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    return active;
}

CComPtr<ISelectionMgr> SelectionManagerOf(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK) selection.Release();
    return selection;
}

}  // namespace

int CInteractiveSelectionSet::ReadHostSelection() {
    // Clearing comes first, so a return without a selection manager leaves an empty set and not
    // the previous selection.
    Clear();
    CComPtr<IModelDoc> active = ActiveHostDocument();
    CComPtr<ISelectionMgr> selection = SelectionManagerOf(active);
    if (!selection) return 0;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    bool markedFaceRead = false;
    // The host numbers selected objects from 1, so the loop runs from 1 up to and including count.
    for (LONG k = 1; k <= count; ++k) {
        CComPtr<IDispatch> object;
        if (FAILED(selection->GetSelectedObject(k, &object)) || !object) continue;
        if (CComQIPtr<IFace2> face(object.p); face) {
            LONG mark = 0;
            selection->GetSelectedObjectMark(k, &mark);
            const FRPosition point = MOD_FACE(face.p).getPointOnFace();
            // The mark decides the list: a face with the special mark goes to the marked list
            // alone, any other face goes to the plain, base and third lists together.
            if (mark == kMarkedFaceMark) {
                m_MarkedFaces.push(face.p);
                m_MarkedFacePoints.push_back(point);
                markedFaceRead = true;
            } else {
                m_Faces.push(face.p);
                m_BaseFaces.push(face.p);
                m_ThirdFaces.push(face.p);
                m_FacePoints.push_back(point);
                m_BaseFacePoints.push_back(point);
                m_ThirdFacePoints.push_back(point);
            }
            continue;
        }
        // An edge selected after a marked face belongs to the marked selection, which keeps
        // no edges.
        if (CComQIPtr<IEdge> edge(object.p); edge && !markedFaceRead) {
            m_Edges.push(edge.p);
            m_EdgePoints.push_back(MOD_EDGE(edge.p).mid_pos());
        }
    }
    // One count serves three lists because their point vectors grow in the same branch. Three
    // plain faces and one marked face give 3, 3, 3 and a marked count of 1.
    m_nFaceCount = m_nThirdCount = m_nBaseCount = static_cast<int>(m_FacePoints.size());
    m_nEdgeCount = static_cast<int>(m_EdgePoints.size());
    m_nMarkedCount = static_cast<int>(m_MarkedFacePoints.size());
    return 1;
}

// Returns 0 only when there is no active document. A page mode other than 1, or no older page,
// still returns 1 with the set reset.
int CInteractiveSelectionSet::FillFromPage() {
    ResetListsAndCounts();
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    if (g_pKVApp->GetPageMode() != 1) return 1;
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    const CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
    if (page == nullptr) return 1;
    m_nFaceCount = page->GetSelectedFaces(m_Faces);
    m_nEdgeCount = page->GetSelectedEdges(m_Edges);
    m_nMarkedCount = page->GetSecondSelectionFaces(m_MarkedFaces);
    m_nThirdCount = page->GetThirdSelectionFaces(m_ThirdFaces);
    m_nBaseCount = page->GetFourthSelectionFaces(m_BaseFaces);
    m_nFeatureType = page->GetFeatureType();
    return 1;
}

bool CInteractiveSelectionSet::SelectBaseFacesInHost() {
    CComPtr<IModelDoc> active = ActiveHostDocument();
    if (!active) return false;
    CComPtr<ISelectionMgr> selection = SelectionManagerOf(active);
    if (!selection) return false;
    LONG selected = 0;
    selection->GetSelectedObjectCount(&selected);
    // An existing selection is left as it is and counts as success; the base faces are selected
    // only when nothing is.
    if (selected > 0) return true;
    CComQIPtr<IPartDoc> part(active.p);
    if (!part) return false;
    MODENT_LIST hostFaces;
    CComPtr<IBody2> body;
    if (part->GetBody(&body) == S_OK && body) MOD_BODY(body.p).all_faces(hostFaces);
    MODENT_LIST baseFaces;
    GetBaseFaces(baseFaces);
    for (int i = 0; i < baseFaces.num_ents(); ++i) {
        const MOD_FACE base(baseFaces[i]);
        // The base face's own point is used to find its counterpart among the faces of the part's
        // current body.
        if (base.notNULL()) SelectBodyFaceAtPoint(hostFaces, base.getPointOnFace(), base);
    }
    return true;
}
