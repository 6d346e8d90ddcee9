/*
 * Exercises the host's selection, attribute, body and curve interfaces one small experiment at a
 * time, with no fixed order between the entry points. Those that take no document reach the active
 * one through g_pKVApp; the others work on what the caller passes in. Control runs as a chain of
 * guards, where a missing object ends the call early with a failure value, and smart pointers drop
 * whatever was acquired so far. Two things outlive a call: the flag saying that the delete-faces
 * marker type is defined, and the attribute definition kept by TestChamFilAttribute.
 */
#include "diagnostics/FurtherDeveloperTests.h"

#include "core/KVAPP.h"
#include "diagnostics/TestPickers.h"
#include "document/KVDocument.h"
#include "geometry/FRTransf.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/DebugDumpSolid.h"
#include "modeler/HostSketchHelpers.h"
#include "modeler/KVAttributes.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IAttribute.h"
#include "platform/host/IAttributeDef.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/windows/MessageBox.h"
#include "recognition/families/RevolveGeometry.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

CComPtr<IModelDoc> ActivePart() {
    CComPtr<IModelDoc> document;
    // Attach takes over the reference it is given without adding one, so the smart pointer's
    // release is the only one made for it here. Without an application the result stays null,
    // which callers test for.
    if (g_pKVApp != nullptr) document.Attach(GetHostActiveDoc(g_pKVApp->GetZanthec()));
    return document;
}

CComPtr<IBody2> PartBodyOf(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (part) part->GetBody(&body);
    return body;
}

// A null vertex yields the origin, which cannot be told from a real vertex at (0, 0, 0). Callers
// that compare positions must therefore rule out null first.
FRPosition PointOf(IVertex* vertex) {
    double xyz[3] = {};
    if (vertex != nullptr) vertex->GetPoint(xyz);
    return FRPosition(xyz[0], xyz[1], xyz[2]);
}

}  // namespace

int TestPickVertex() {
    CComPtr<IModelDoc> document = ActivePart();
    CComPtr<ISelectionMgr> selection;
    if (!document || document->GetSelectionManager(&selection) != S_OK) return 0;
    CComPtr<IVertex> vertex;
    vertex.Attach(PickSelectedVertex(document));
    return 0;
}

int TestSelectFaceByRay() {
    CComPtr<IModelDoc> document = ActivePart();
    if (!document) return 0;
    CComPtr<IFace> face;
    face.Attach(PickSelectedFace(document));
    if (!face) return 0;
    // The pick itself came from the selection, so it is emptied before the ray adds to it. The
    // face stays usable because its own reference is held.
    document->ClearSelection(hostapi::kClearWholeSelection);
    double box[4] = {};
    if (face->GetUVBounds(box) != S_OK) return 0;
    double point[3] = {};
    double normal[3] = {};
    // The box holds both u bounds first, then both v bounds: {0, 2, -1, 3} gives u = 1 and v = 1.
    // On a trimmed face this midpoint may lie in a hole or outside the boundary.
    if (face->Evaluate((box[0] + box[1]) / 2, (box[2] + box[3]) / 2, point, normal) != S_OK) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByRay(point[0], point[1], point[2], normal[0], normal[1], normal[2], 0.01, 2, VARIANT_FALSE, 0,
                          &selected);
    // Reports that the ray was sent; whether it selected something is left in the unread flag.
    return 1;
}

int SelectByRayBehindPoint(IModelDoc* document, const FRPosition& point, const FRUnitVector& direction) {
    if (document == nullptr || direction.len() == 0.0) return 0;
    // Starting slightly back puts the point ahead of the ray's origin instead of on it. With point
    // (0, 0, 1) and direction (0, 0, 1) the ray starts at z = 0.99995. The existing selection is
    // not cleared first.
    const FRPosition from = point - direction * 5e-5;
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByRay(from.x(), from.y(), from.z(), direction.x(), direction.y(), direction.z(), 0.01, 2,
                          VARIANT_FALSE, 0, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

// Matches by position rather than by pointer, so two vertex objects at the same place count as
// common. The second edge is tried against both ends of the first before the third is looked at,
// and one touching edge is enough: the remaining edge need not meet there. A null second or third
// edge is skipped, while a null first edge gives null.
CComPtr<IVertex> GetCommonVertexOfThreeEdges(const std::vector<CComPtr<IEdge>>& edges) {
    if (edges.size() != 3 || !edges[0]) return {};
    CComPtr<IVertex> ends[2];
    edges[0]->GetStartVertex(&ends[0]);
    edges[0]->GetEndVertex(&ends[1]);
    for (std::size_t other = 1; other < 3; ++other) {
        if (!edges[other]) continue;
        CComPtr<IVertex> start, end;
        edges[other]->GetStartVertex(&start);
        edges[other]->GetEndVertex(&end);
        for (const CComPtr<IVertex>& mine : ends) {
            if (!mine) continue;
            const FRPosition at = PointOf(mine);
            if ((start && at == PointOf(start)) || (end && at == PointOf(end))) return mine;
        }
    }
    return {};
}

MOD_BODY CopyWithFaceMarkedForDeletion(const MOD_BODY& part, const MOD_FACE& face) {
    static bool markerTypeDefined = false;
    if (!markerTypeDefined) {
        DefineDelFacesAttribType(face.entity());
        markerTypeDefined = true;
    }
    // The mark must be set before the copy and cleared from the part after it; it is what lets a
    // caller find the matching face among the copy's own faces.
    SetDelFacesMark(face);
    // The copy carries the marker with the face.
    const MOD_BODY copy = part.copy();
    ClearDelFacesMarks(part);
    return copy;
}

int TestDeleteMarkedFaces(IModelDoc* document) {
    if (document == nullptr) return 0;
    CComPtr<IFace> picked;
    picked.Attach(PickSelectedFace(document));
    if (!picked) return 0;
    CComPtr<IBody2> body = PartBodyOf(document);
    if (!body) return 0;
    const MOD_BODY copy = CopyWithFaceMarkedForDeletion(MOD_BODY(body.p), MOD_FACE(picked.p));
    if (copy.isNULL()) return 0;
    MODENT_LIST faces;
    copy.all_faces(faces);
    std::vector<IFace2*> marked;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(faces[i]))) marked.push_back(MOD_FACE(faces[i]).data());
    // Clearing has to wait until the marked faces are collected, since the loop above recognises
    // them by the mark alone.
    ClearDelFacesMarks(copy);
    if (marked.empty()) return 0;
    SHORT done = 0;
    copy.data()->DeleteFaces(static_cast<LONG>(marked.size()), marked.data(), 0, &done);
    if (copy.check() != 0) DebugDumpSolid(copy, 1);
    return 1;
}

int TestFaceLinkAttributeOnBody(IModelDoc* document) {
    CComPtr<IBody2> body = PartBodyOf(document);
    if (!body || g_pKVApp == nullptr || g_pKVApp->GetZanthec() == nullptr) return 0;
    CComQIPtr<IEntity> entity(body);
    if (!entity) return 0;
    CComPtr<IAttributeDef> definition;
    if (g_pKVApp->GetZanthec()->DefineAttribute(CComBSTR(L"FACE_LINK"), &definition) != S_OK || !definition) return 0;
    for (int k = 0; k < 2; ++k) {
        // Declared inside the loop so that each look-up starts with an empty pointer and releases
        // its result before the next. Finding nothing does not change the return value.
        CComPtr<IAttribute> attribute;
        entity->FindAttribute(definition, 0, &attribute);
    }
    return 1;
}

int TestChamFilAttribute(IZanthec* application, IModelDoc* document) {
    // Kept between calls, so definition and registration happen once per process. A failed
    // definition leaves it null and the next call tries again.
    static CComPtr<IAttributeDef> definition;
    if (application == nullptr || document == nullptr) return 0;
    if (!definition) {
        if (application->DefineAttribute(CComBSTR(L"ZRVKVChamFilAttrib"), &definition) != S_OK || !definition) {
            definition.Release();
            return 0;
        }
        VARIANT_BOOL registered = VARIANT_FALSE;
        definition->Register(&registered);
    }
    CComPtr<IEdge> edge;
    edge.Attach(PickSelectedEdge(document));
    CComQIPtr<IEntity> entity(edge);
    // No picked edge still counts as success, because by this point the definition exists.
    if (!entity) return 1;
    CComPtr<IAttribute> existing;
    if (entity->FindAttribute(definition, 0, &existing) == S_OK && existing) return 1;
    CComPtr<IAttribute> made;
    definition->CreateInstance(document, entity, CComBSTR(L"ZRV_KV_EDGE1"), 0, &made);
    return 1;
}

int ReadCurveSplineData(IModelDoc* document, const MOD_CURVE& curve, std::vector<int>& header,
                        std::vector<double>& knots, std::vector<double>& controls) {
    header.clear();
    knots.clear();
    controls.clear();
    int* rawHeader = nullptr;
    double* rawKnots = nullptr;
    double* rawControls = nullptr;
    const int read = curve.isNULL() ? 0 : curve.getBCurveParams(rawHeader, rawKnots, rawControls);
    // The arrays are owned from here on, before any check, so every return below frees them with
    // delete[]. The raw pointers stay valid for reading until the function ends.
    const std::unique_ptr<int[]> heldHeader(rawHeader);
    const std::unique_ptr<double[]> heldKnots(rawKnots);
    const std::unique_ptr<double[]> heldControls(rawControls);
    if (read == 0 || rawHeader == nullptr || rawKnots == nullptr || rawControls == nullptr) return -1;
    const int dimension = rawHeader[0];
    const int order = rawHeader[1];
    const int count = rawHeader[2];
    if (dimension < 2 || dimension > 4 || order < 1 || count < 1) return -1;
    header.assign(rawHeader, rawHeader + 4);
    // A B-spline has order + count knots: with dimension 3, order 4 and count 5, 9 knots and 15
    // control values are copied.
    knots.assign(rawKnots, rawKnots + order + count);
    controls.assign(rawControls, rawControls + static_cast<std::ptrdiff_t>(count) * dimension);
    if (dimension == 2) return 0;
    FRTransf toSketch;
    CComQIPtr<IModelDoc2> model(document);
    // Failing here returns -1 with the three outputs already filled, the points still in the
    // curve's own frame. A caller must go by the return value, not by whether the vectors are
    // empty.
    if (!model || GetActiveSketchTransform(model, toSketch) == 0) return -1;
    for (int i = 0; i < count; ++i) {
        // Steps by dimension, so with 4 values per point the fourth is passed over and keeps its
        // value.
        double* point = controls.data() + static_cast<std::ptrdiff_t>(i) * dimension;
        const FRPosition moved = FRPosition(point[0], point[1], point[2]) * toSketch;
        point[0] = moved.x();
        point[1] = moved.y();
        point[2] = moved.z();
    }
    return 1;
}

int TestCoaxialRevolve() {
    if (g_pKVApp == nullptr) return 0;
    // Once created, the document must be removed on every path out, as both returns below do.
    KVDocument* current = g_pKVApp->createDoc();
    if (current == nullptr) return 0;
    MODENT_LIST selected;
    if (current->GetAllSelFaces(selected) == 0 || selected.num_ents() == 0) {
        g_pKVApp->removeDoc();
        return 0;
    }
    FRUnitVector axisDir;
    FRPosition axisPoint;
    const bool coaxial = CheckFacesCoaxialRevolved(selected, axisDir, axisPoint) == 1;
    // Blocks until dismissed, so the document from createDoc lives on until then.
    MessageBoxW(nullptr, coaxial ? L"Faces CoAxial and Revolved" : L"Faces not CoAxial Revolved", nullptr, MB_OK);
    g_pKVApp->removeDoc();
    return 1;
}

// The related object of a selected feature is the object behind it; of the kinds the host hands
// out, a reference plane is the one with values of its own to give.
int GetSelectedObjectValue(ISelectionMgr* selection, double* values) {
    if (selection == nullptr || values == nullptr) return 0;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(1, &object) != S_OK || !object) return 0;
    CComQIPtr<IFeature> feature(object);
    CComPtr<IDispatch> behind;
    if (!feature || feature->GetFeatureObject(&behind) != S_OK || !behind) return 0;
    CComQIPtr<IRefPlane> plane(behind);
    // Read into a local array first, so a call that fails partway cannot leave the caller's values
    // half written.
    double read[9] = {};
    if (!plane || plane->GetParameters(read) != S_OK) return 0;
    std::copy(std::begin(read), std::end(read), values);
    return 1;
}
