// The shared selection set and the host's selection: reading it with a point per entity, and
// finding the stored base faces again on the part's current body.
#include "document/CInteractiveSelectionSet.h"

#include "core/KVAPP.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

namespace {

/// The selection mark that sets a face apart as a marked face.
constexpr LONG kMarkedFaceMark = 6;

CComPtr<ISelectionMgr> SelectionManagerOf(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || FAILED(document->GetSelectionManager(&selection))) selection.Release();
    return selection;
}

} // namespace

int CInteractiveSelectionSet::ReadHostSelection() {
    Clear();
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    CComPtr<ISelectionMgr> selection = SelectionManagerOf(active);
    if (!selection) return 0;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    bool markedFaceRead = false;
    for (LONG k = 1; k <= count; ++k) {
        CComPtr<IDispatch> object;
        if (FAILED(selection->GetSelectedObject(k, &object)) || !object) continue;
        CComQIPtr<IFace2> face(object);
        if (face) {
            LONG mark = 0;
            selection->GetSelectedObjectMark(k, &mark);
            const MOD_FACE modelerFace(face.p);
            if (mark == kMarkedFaceMark) {
                m_MarkedFaces.add(face.p);
                m_MarkedFacePoints.push_back(modelerFace.getPointOnFace());
                markedFaceRead = true;
            } else {
                m_SelectedFaces.add(face.p);
                m_BaseFaces.add(face.p);
                m_FourthList.add(face.p);
                m_FacePoints.push_back(modelerFace.getPointOnFace());
            }
            continue;
        }
        CComQIPtr<IEdge> edge(object);
        if (edge && !markedFaceRead) {
            m_SelectedEdges.add(edge.p);
            m_EdgePoints.push_back(MOD_EDGE(edge.p).mid_pos());
        }
    }
    return 1;
}

int CInteractiveSelectionSet::RebindBaseFaces() {
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    if (!active) return 0;
    LONG type = hostapi::kDocumentNone;
    if (FAILED(active->GetType(&type)) || type != hostapi::kDocumentPart) return 0;
    CComPtr<ISelectionMgr> selection = SelectionManagerOf(active);
    LONG selected = 0;
    if (selection) selection->GetSelectedObjectCount(&selected);
    if (selected > 0) return 1;
    CComQIPtr<IPartDoc> part(active.p);
    CComPtr<IBody2> hostBody;
    if (!part || FAILED(part->GetBody(&hostBody)) || !hostBody) return 1;
    const MOD_BODY body(static_cast<IUnknown*>(hostBody.p));
    MODENT_LIST faces;
    body.all_faces(faces);
    m_BaseFaces.clear();
    for (const FRPosition& point : m_FacePoints) {
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            if (face.isOnFace(point, 0) == 1) {
                m_BaseFaces.add(face.data());
                break;
            }
        }
    }
    return 1;
}
