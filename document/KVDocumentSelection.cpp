// KVDocument: points of the part turned into host selections (vertex, edge, face at a point,
// a planar face along a ray, the chamfer and fillet edge with its fallback over the body's own
// edges, entity selection) and the queries that read the host's selection back.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "document/KVVisibilityBracket.h"
#include "geometry/FRConstants.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "modeler/CViewStateSaver.h"
#include "modeler/HostSelectionHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <cmath>

namespace {

/// How far before the point a ray pick starts, along the direction.
constexpr double kRayStartOffset = 5e-5;
// Gives the ray a width, so a hit need not pass exactly through the point; PickFace therefore
// tests the point against the chosen face afterwards.
constexpr double kRayRadius = 0.01;

// Compares axis by axis, not by distance: offsets of 9e-7 on all three axes still match although
// the points are about 1.56e-6 apart, while an offset of 2e-6 on one axis alone does not.
bool SamePoint(const FRPosition& p, const FRPosition& q) {
    return std::fabs(p.x() - q.x()) < 1e-6 && std::fabs(p.y() - q.y()) < 1e-6 && std::fabs(p.z() - q.z()) < 1e-6;
}

/// Select (or, with append, add) the entity of the type at the point; the host's answer.
int SelectAt(IModelDoc* model, const wchar_t* type, const FRPosition& point, bool append) {
    if (model == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (FAILED(model->SelectByID(CComBSTR(L""), CComBSTR(type), point.x(), point.y(), point.z(),
                                 append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected)))
        return 0;
    // A call that succeeds but selects nothing also gives 0, so callers need to test only one
    // value.
    return selected != VARIANT_FALSE ? 1 : 0;
}

// The model must not be null here, unlike in SelectAt; the callers test it first. The host's
// answer is dropped.
void DeselectAt(IModelDoc* model, const wchar_t* type, const FRPosition& point) {
    VARIANT_BOOL deselected = VARIANT_FALSE;
    model->DeselectByID(CComBSTR(L""), CComBSTR(type), point.x(), point.y(), point.z(), &deselected);
}

/// The most recently selected object when it is an edge (referenced); null otherwise.
CComPtr<IEdge> GetSelectedEdge(IModelDoc* model) {
    CComPtr<ISelectionMgr> selection;
    if (model == nullptr || model->GetSelectionManager(&selection) != S_OK || !selection) return {};
    LONG count = 0;
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count == 0) return {};
    LONG type = 0;
    if (FAILED(selection->GetSelectedObjectType(count, &type)) || type != hostapi::kSelectEdge) return {};
    CComPtr<IDispatch> object;
    // Selection indexes start at 1, so the count itself is the index of the last object.
    if (selection->GetSelectedObject(count, &object) != S_OK) return {};
    return CComQIPtr<IEdge>(object.p);
}

// Asks the host for the closest point on the edge and accepts it when each coordinate is within
// the tolerance. A point 5e-5 off along x passes with 1e-4 and fails with the default 1e-6. A null
// edge or a failed call counts as not on the edge.
int IsPointOnHostEdge(const FRPosition& point, IEdge* edge, double tolerance = 1e-6) {
    if (edge == nullptr) return 0;
    double closest[3] = {};
    double parameter = 0.0;
    if (FAILED(edge->GetClosestPoint(point.x(), point.y(), point.z(), closest, &parameter))) return 0;
    return std::fabs(closest[0] - point.x()) < tolerance && std::fabs(closest[1] - point.y()) < tolerance &&
                   std::fabs(closest[2] - point.z()) < tolerance
               ? 1
               : 0;
}

int IsPointOnFace(const FRPosition& point, IFace* face) {
    if (face == nullptr) return 0;
    double closest[3] = {};
    if (FAILED(face->GetClosestPoint(point.x(), point.y(), point.z(), closest))) return 0;
    return SamePoint(FRPosition(closest), point) ? 1 : 0;
}

/// The objects of the selection of one type, queried for the interface, appended to the list.
template <class Interface>
int AppendSelected(IModelDoc* model, LONG wantedType, MODENT_LIST& list) {
    CComPtr<ISelectionMgr> selection;
    if (model == nullptr || model->GetSelectionManager(&selection) != S_OK || !selection) return list.num_ents();
    LONG count = 0;
    // If this call fails the count stays 0 and the list is returned as it came.
    selection->GetSelectedObjectCount(&count);
    for (LONG i = 1; i <= count; ++i) {
        LONG type = 0;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != wantedType) continue;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK) continue;
        CComQIPtr<Interface> queried(object.p);
        if (queried) list.push(static_cast<IUnknown*>(queried.p));
    }
    // This is the length of the whole list, including entries it held before the call, not the
    // number just added.
    return list.num_ents();
}

}  // namespace

// Only a replace value of 1 starts a new selection; any other value adds the vertex to what is
// already selected.
int KVDocument::PickVertex(FRPosition& point, int replace) {
    if (replace == 1) ClearSelection();
    return SelectAt(m_pModelDoc, L"VERTEX", point, replace != 1);
}

int KVDocument::PickEdge(FRPosition& point, int replace) {
    if (replace == 1) ClearSelection();
    return SelectAt(m_pModelDoc, L"EDGE", point, replace != 1);
}

// Shoots a ray at the point and keeps the hit only if it is a planar face that contains the point.
// The earlier selection is lost even when the pick fails.
int KVDocument::PickFace(FRPosition& point, FRVector direction) {
    if (!m_pModelDoc) return 0;
    const FRUnitVector unit = direction.normalize();
    // Backs the start off against the direction so that the ray meets the face from in front. For
    // z = 0.01 and direction (0, 0, -1) the start is at z = 0.01005. The unit vector keeps this
    // distance independent of the direction's length.
    const FRPosition start(point.x() - kRayStartOffset * unit.x(), point.y() - kRayStartOffset * unit.y(),
                           point.z() - kRayStartOffset * unit.z());
    // The saver must be made before the switch to shaded display, as it holds the view state that
    // Restore puts back at the end.
    CViewStateSaver saver(this);
    m_pModelDoc->ViewShaded();
    ClearSelection();
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_pModelDoc->SelectByRay(start.x(), start.y(), start.z(), direction.x(), direction.y(), direction.z(), kRayRadius,
                             hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    int result = selected != VARIANT_FALSE ? 1 : 0;
    // IsSelectedFacePlanar looks at the first selected object, which is the ray's hit only because
    // the selection was cleared above.
    if (result == 1 && IsSelectedFacePlanar() == 0) {
        ClearSelection();
        result = 0;
    }
    if (result == 1) {
        CComPtr<IFace> face;
        // Attach takes over the reference that GetSelectedFace returns without adding another; the
        // smart pointer releases it.
        face.Attach(GetSelectedFace(GetModelDoc2()));
        if (IsPointOnFace(point, face) == 0) {
            DeselectAt(m_pModelDoc, L"FACE", point);
            result = 0;
        }
    }
    saver.Restore(0);
    return result;
}

// Judges only the first selected object: if an edge was selected before a face, the answer is 0.
// Failed queries also give 0, the same as a curved face.
int KVDocument::IsSelectedFacePlanar() {
    CComPtr<ISelectionMgr> selection;
    if (!m_pModelDoc || m_pModelDoc->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    LONG type = 0;
    if (FAILED(selection->GetSelectedObjectType(1, &type)) || type != hostapi::kSelectFace) return 0;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(1, &object) != S_OK) return 0;
    CComQIPtr<IFace> face(object.p);
    CComPtr<ISurface> surface;
    if (!face || face->GetSurface(&surface) != S_OK || !surface) return 0;
    SHORT plane = 0;
    return SUCCEEDED(surface->IsPlane(&plane)) && plane != 0 ? 1 : 0;
}

// Lets the host pick the edge by position, then checks that the edge it chose really passes
// through the point. If not, the search over the body's own edges takes over. The last parameter
// is not used.
int KVDocument::ChamFilPickEdge(FRPosition& point, int replace, IEdge*) {
    if (!m_pModelDoc) return 0;
    CViewStateSaver saver(this);
    m_pModelDoc->ViewShaded();
    if (replace == 1) ClearSelection();
    int result = 0;
    // The looser tolerance applies only while m_bChamFilPickTolerance is 1.
    const double tolerance = m_bChamFilPickTolerance == 1 ? 1e-4 : 1e-6;
    if (SelectAt(m_pModelDoc, L"EDGE", point, replace != 1) == 1)
        result = IsPointOnHostEdge(point, GetSelectedEdge(m_pModelDoc), tolerance);
    if (result == 0) {
        // Takes back the host's pick at this point before the fallback adds its own. The fallback
        // appends, so edges picked earlier stay selected; with replace 1 the selection was already
        // cleared.
        DeselectAt(m_pModelDoc, L"EDGE", point);
        result = PickEdgeUsingEntity(point, 1);
    }
    saver.Restore(0);
    return result;
}

// Searches in two passes, so an edge that reports the point as lying on it wins over one that is
// merely close, whatever their order in the body. The first match in each pass is taken.
int KVDocument::PickEdgeUsingEntity(FRPosition& point, int append) {
    MOD_BODY body;
    if (GetActivePartBody(body) == 0) return 0;
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        if (edge.is_on_edge(point) != 1) continue;
        SelectEntity(edges.MDLEntList::operator[](i), append);
        return 1;
    }
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        FRPosition closest;
        if (edge.getClosestPointOn(point, closest) == 0) continue;
        // The negated comparison also skips an edge whose distance is not a number.
        if (!((closest - point).len() < FR_RESABS)) continue;
        SelectEntity(edges.MDLEntList::operator[](i), append);
        return 1;
    }
    return 0;
}

// Needs no pass over the faces: the body itself gives its closest point and the face it lies on,
// and the face is taken only if that distance is below FR_KERN_RESABS.
int KVDocument::PickFaceUsingEntity(FRPosition& point, int append) {
    MOD_BODY body;
    if (GetActivePartBody(body) == 0) return 0;
    FRPosition closest;
    MOD_FACE face;
    if (body.GetClosestPoint(point, closest, face) == 0 || face.isNULL()) return 0;
    if (!((closest - point).len() < FR_KERN_RESABS)) return 0;
    CComQIPtr<IEntity> entity(static_cast<IUnknown*>(face.data()));
    SelectEntity(entity, append);
    return 1;
}

int KVDocument::SelectEntity(IEntity* entity, int append) {
    if (entity == nullptr) return 0;
    // Lives until the method returns, so it spans the Select call below.
    KVVisibilityBracket visibility(m_pModelDoc);
    VARIANT_BOOL selected = VARIANT_FALSE;
    const HRESULT status = entity->Select(append != 0 ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
    return status == S_OK && selected != VARIANT_FALSE ? 1 : 0;
}

int KVDocument::GetAllSelFaces(MODENT_LIST& faces) { return AppendSelected<IFace2>(m_pModelDoc, hostapi::kSelectFace, faces); }

int KVDocument::GetAllSelEdges(MODENT_LIST& edges) { return AppendSelected<IEdge>(m_pModelDoc, hostapi::kSelectEdge, edges); }

// Returns 1 also when there is nothing to do: during a feature edit, without a selection manager
// or with an empty selection. A 0 means that the host failed or refused to delete.
int KVDocument::DeleteSelection(int option) {
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) return 1;
    CComPtr<ISelectionMgr> selection;
    if (!m_pModelDoc || m_pModelDoc->GetSelectionManager(&selection) != S_OK || !selection) return 1;
    LONG count = 0;
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count == 0) return 1;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    if (FAILED(m_pModelDoc->DeleteSelection(option, &deleted))) return 0;
    return deleted != VARIANT_FALSE ? 1 : 0;
}

// Succeeds only when exactly one object is selected and it is a feature; with two selected it
// gives 0. On 0 the output is null.
int KVDocument::GetSelectedFeature(IFeature*& feature) {
    feature = nullptr;
    CComPtr<ISelectionMgr> selection;
    if (!m_pModelDoc || m_pModelDoc->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    LONG count = 0;
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count != 1) return 0;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(1, &object) != S_OK) return 0;
    CComQIPtr<IFeature> selected(object.p);
    if (!selected) return 0;
    // Detach hands the reference to the caller, who must release it.
    feature = selected.Detach();
    return 1;
}
