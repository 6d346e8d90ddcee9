// The reference-feature dependency check: later reference planes and axes, sketches and face
// features whose definitions are built on the faces about to be edited, matched by points of
// their references that lie on the faces or by face identity. The check only reads: it selects
// nothing and opens no sketch, so the user's part stays as it was.
#include "core/KVAPP.h"

#include "document/KVDocument.h"
#include "modeler/HostObjectArrays.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ICurve.h"
#include "platform/host/IDeleteFaceFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/IOffsetSurfaceFeatureData.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefAxisFeatureData.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/IRefPlaneFeatureData.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IVertex.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"
#include "verification/FaceInteriorPoint.h"
#include "verification/ReferenceFeatureCheck.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A null feature or a refused name gives an empty string, which equals none of the type names
// compared below, so such a feature is passed over instead of ending the walk.
std::wstring TypeNameOf(IFeature* feature) {
    if (feature == nullptr) return {};
    CComBSTR name;
    if (feature->GetTypeName(&name) != S_OK) return {};
    return name.ToWString();
}

MOD_FACE FaceAt(const MODENT_LIST& list, int i) { return MOD_FACE(static_cast<IUnknown*>(list[i])); }

/// An unknown selection type: said in a box with an OK button, except where no one answers
/// boxes (a regression run, a caller of the recognition API).
void SayUnsupported(const wchar_t* text) {
    // Only the box is suppressed here; the caller's answer is the same whether or not the message
    // was shown.
    if (KVDocument::m_IsApiCall != 0 || (g_pKVApp != nullptr && g_pKVApp->IsRegressionMode() != 0)) return;
    MessageBoxW(nullptr, text, L"", MB_OK);
}

/// 1 when the point lies on a face of the list (boundary included).
int PointOnAFace(const FRPosition& point, const MODENT_LIST& faces) {
    // One face is enough. Since boundaries count, a point on a shared edge or corner matches
    // whichever of the adjoining faces is in the list.
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.notNULL() && face.isOnFace(point, 0) == 1) return 1;
    }
    return 0;
}

CComPtr<IModelDoc> ActiveDocument() {
    CComPtr<IModelDoc> document;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&document);
    return document;
}

/// The selection types of a VT_ARRAY of integers.
std::vector<LONG> TypeCodes(const VARIANT& array) {
    std::vector<LONG> codes;
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return codes;
    LONG lower = 0;
    // Starting with the upper bound below the lower one makes the loop run zero times when the
    // bounds cannot be read.
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        // The code is reset to 0 for each element and pushed even when the read fails, so that
        // position i here still belongs to position i of the selections array it is paired with.
        LONG code = 0;
        SafeArrayGetElement(array.parray, &i, &code);
        codes.push_back(code);
    }
    return codes;
}

/// A face given by a definition against the faces: the same face, or (touching) one that
/// meets one of them.
int FaceTouchesFaces(IFace2* face, const MODENT_LIST& faces, bool touching) {
    // Identity is tried before contact for each listed face. The touching flag is set for faces
    // that define a reference plane or axis, where a neighbour of an edited face counts as well;
    // sketches and face features pass false and need the very face.
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE listed = FaceAt(faces, i);
        if (listed.isNULL()) continue;
        if (IsSameFaceByPoint(listed, face) == 1) return 1;
        if (touching && AreFacesTouching(listed, face) == 1) return 1;
    }
    return 0;
}

/// The entity of a definition, with the selection type the definition gave it, tested against
/// the faces; unsupported types say so with text and give 0.
int EntityTouchesFaces(IUnknown* entity, LONG type, const MODENT_LIST& faces, const wchar_t* unsupported) {
    // Has three answers: 1 for a match, 0 for none, and -1 for a selection type it does not
    // handle. Callers must test for 1 and not merely for non-zero. A null entity gives 0 without a
    // message.
    if (entity == nullptr) return 0;
    switch (type) {
    case hostapi::kSelectEdge: return EdgeTouchesFaces(CComQIPtr<IEdge>(entity), faces);
    case hostapi::kSelectFace: {
        CComQIPtr<IFace2> face(entity);
        return face ? FaceTouchesFaces(face, faces, true) : 0;
    }
    case hostapi::kSelectVertex: return VertexTouchesFaces(CComQIPtr<IVertex>(entity), faces);
    case hostapi::kSelectReferencePlane:
    case hostapi::kSelectReferenceAxis: {
        // A plane or axis may arrive as the feature in the history or as the geometric object
        // itself. The feature is tried first and resolved to its object; only when that fails is
        // the entity queried directly.
        CComQIPtr<IFeature> feature(entity);
        CComPtr<IDispatch> object;
        if (!feature || feature->GetFeatureObject(&object) != S_OK || !object) {
            // A plane or axis given directly.
            if (CComQIPtr<IRefPlane> plane(entity); plane) return PlaneTouchesFaces(plane, faces);
            if (CComQIPtr<IRefAxis> axis(entity); axis) return AxisTouchesFaces(axis, faces);
            return 0;
        }
        // The type name separates planes from axes; whatever is not "RefPlane" is treated as an
        // axis. If the object does not support that interface the pointer is null, and the called
        // test answers 0.
        if (TypeNameOf(feature) == L"RefPlane") return PlaneTouchesFaces(CComQIPtr<IRefPlane>(object.p), faces);
        return AxisTouchesFaces(CComQIPtr<IRefAxis>(object.p), faces);
    }
    case hostapi::kSelectSketchSegment: return SketchSegmentTouchesFaces(CComQIPtr<ISketchSegment>(entity), faces);
    case hostapi::kSelectSketchPoint: return SketchPointTouchesFaces(CComQIPtr<ISketchPoint>(entity), faces);
    // The -1 lets AxisSelectionsTouchFaces end its walk, while SelectionTouchesFaces turns it into
    // 0.
    default: SayUnsupported(unsupported); return -1;
    }
}

/// Model-space coordinates of a point given in the coordinates of a sketch on a plane.
int SketchToModel(ISketch* sketch, const double local[3], FRPosition& model) {
    SHORT spatial = 0;
    if (sketch == nullptr || sketch->Is3D(&spatial) != S_OK) return 0;
    // Points of a 3-D sketch are already in model space, so they are taken over without a
    // transform.
    if (spatial != 0) {
        model = FRPosition(local[0], local[1], local[2]);
        return 1;
    }
    double t[13] = {};
    // The scale in t[12] is a divisor below, so a transform with scale 0 is refused together with
    // one that cannot be read.
    if (sketch->GetTransform(t) != S_OK || t[12] == 0.0) return 0;
    // Model to sketch maps a row point p to (p M) s + t: back, p = ((q - t) / s) M^T.
    const double q[3] = {(local[0] - t[9]) / t[12], (local[1] - t[10]) / t[12], (local[2] - t[11]) / t[12]};
    double p[3];
    // Multiplying by the transpose undoes the rotation only because its rows are orthonormal. With
    // no rotation, a translation of (-10, 0, 0) and scale 2, the local point (2, 3, 0) gives q =
    // ((2 + 10) / 2, 3 / 2, 0), so the model point is (6, 1.5, 0); forward again, 6 * 2 - 10 = 2
    // and 1.5 * 2 = 3.
    for (int j = 0; j < 3; ++j) p[j] = q[0] * t[3 * j] + q[1] * t[3 * j + 1] + q[2] * t[3 * j + 2];
    model = FRPosition(p[0], p[1], p[2]);
    return 1;
}

/// The faces a face feature's definition holds; empty when access is refused.
template <class Definition>
std::vector<CComPtr<IFace2>> DefinitionFaces(IFeature* feature) {
    std::vector<CComPtr<IFace2>> faces;
    CComPtr<IDispatch> object;
    if (feature == nullptr || feature->GetDefinition(&object) != S_OK || !object) return faces;
    CComQIPtr<Definition> definition(object.p);
    const CComPtr<IModelDoc> document = ActiveDocument();
    SHORT granted = 0;
    // No release is needed on this path, as access was not granted. An empty result can thus mean
    // either refused access or a definition without faces, and callers cannot tell the two apart.
    if (!definition || definition->AccessSelections(document, nullptr, &granted) != S_OK || granted == 0) return faces;
    LONG count = 0;
    HRESULT counted = E_FAIL;
    // The definition interfaces name their counting method differently, so the choice is made at
    // compile time by whichever name the type has. A Definition with neither name does not
    // compile.
    if constexpr (requires { definition->GetFacesCount(&count); })
        counted = definition->GetFacesCount(&count);
    else
        counted = definition->GetFaceCount(&count);
    if (counted == S_OK && count > 0) {
        VARIANT array;
        VariantInit(&array);
        // The faces are collected into counted pointers before the variant is cleared; clearing it
        // first would drop the array they are read from.
        if (definition->GetFaces(&array) == S_OK) faces = HostObjectsOf<IFace2>(array);
        VariantClear(&array);
    }
    // Granted access has to be given back on every path from here on, which is why the steps above
    // fall through to this line instead of returning early.
    definition->ReleaseSelectionAccess();
    return faces;
}

// Compares by identity only: a defined face that merely adjoins an edited face does not count.
// Null entries are skipped.
int FacesOfDefinitionTouch(const std::vector<CComPtr<IFace2>>& defined, const MODENT_LIST& faces) {
    for (const CComPtr<IFace2>& face : defined)
        if (face && FaceTouchesFaces(face, faces, false) == 1) return 1;
    return 0;
}

}  // namespace

// Takes a point inside the candidate face, requires it to lie on the listed face, and then
// requires the geometry to agree. The point alone could also lie on a different surface passing
// through the same place. When no interior point is found, the faces count as different.
int IsSameFaceByPoint(const MOD_FACE& listed, IFace2* face) {
    if (listed.isNULL() || face == nullptr) return 0;
    int found = 0;
    const FRPosition point = GetPointInsideHostFace(face, found);
    if (found == 0) return 0;
    return listed.isOnFace(point, 0) == 1 && listed.geometry_is_same(MOD_FACE(static_cast<IFace*>(face))) == 1 ? 1 : 0;
}

// Tests direct connection first, then goes one step further through the second list that
// get_adjacent_faces fills. If that list holds a face connected to the listed one, the answer is 1
// even though the two faces themselves are not connected.
int AreFacesTouching(const MOD_FACE& listed, IFace2* face) {
    if (listed.isNULL() || face == nullptr) return 0;
    const MOD_FACE other(static_cast<IFace*>(face));
    if (other.AreConnected(listed, 0) == 1) return 1;
    MODENT_LIST adjacent;
    MODENT_LIST second;
    other.get_adjacent_faces(adjacent, &second, nullptr);
    for (int i = 0; i < second.num_ents(); ++i) {
        const MOD_FACE near = FaceAt(second, i);
        if (near.notNULL() && near.AreConnected(listed, 0) == 1) return 1;
    }
    return 0;
}

FRPosition GetPointInsideHostFace(IFace2* face, int& found) { return GetInteriorPointOfFace2(face, found); }

// The host delivers six numbers: the first end in 0 to 2, the second in 3 to 5. On 0 both outputs
// keep what the caller had in them.
int GetRefAxisEndPoints(IRefAxis* axis, FRPosition& first, FRPosition& second) {
    double values[6] = {};
    if (axis == nullptr || axis->GetRefAxisParams(values) != S_OK) return 0;
    first = FRPosition(values[0], values[1], values[2]);
    second = FRPosition(values[3], values[4], values[5]);
    return 1;
}

// Of the nine numbers only the origin (0 to 2) and the normal (6 to 8) are used. On 0 the outputs
// are left untouched.
int GetRefPlaneRootAndNormal(IRefPlane* plane, FRPosition& root, FRUnitVector& normal) {
    // The host gives the plane's origin with its directions: no sketch need be opened on it.
    double values[9] = {};
    if (plane == nullptr || plane->GetParameters(values) != S_OK) return 0;
    root = FRPosition(values[0], values[1], values[2]);
    normal = FRUnitVector(values[6], values[7], values[8]);
    return 1;
}

// The coordinates are relative to the owning sketch, so the sketch is fetched first; without it
// they could not be carried into model space. Unlike line ends, points of a 3-D sketch are
// accepted here.
int GetSketchPointPosition(ISketchPoint* point, FRPosition& position) {
    CComPtr<ISketch> sketch;
    if (point == nullptr || point->GetSketch(&sketch) != S_OK || !sketch) return 0;
    double local[3] = {};
    if (point->GetCoordinates(local) != S_OK) return 0;
    return SketchToModel(sketch, local, position);
}

// Each end has its own flag because either may fail to be read or converted; the caller must use a
// position only when its flag is 1. Both flags are cleared first, so every early return reports no
// ends.
void GetSketchLineEndPoints(ISketchSegment* segment, FRPosition& start, int& startFound, FRPosition& end,
                            int& endFound) {
    startFound = 0;
    endFound = 0;
    if (segment == nullptr) return;
    CComPtr<ICurve> curve;
    // The curve serves only as a condition: a segment that yields none is treated as having no
    // ends.
    if (segment->GetCurve(&curve) != S_OK || !curve) return;
    double a[3] = {};
    double b[3] = {};
    const bool readStart = segment->GetStartPoint(a) == S_OK;
    const bool readEnd = segment->GetEndPoint(b) == S_OK;
    if (!readStart && !readEnd) return;
    CComPtr<ISketch> sketch;
    if (segment->GetSketch(&sketch) != S_OK || !sketch) return;
    SHORT spatial = 0;
    // A line of a 3-D sketch yields no ends.
    if (sketch->Is3D(&spatial) != S_OK || spatial != 0) return;
    if (readStart && SketchToModel(sketch, a, start) == 1) startFound = 1;
    if (readEnd && SketchToModel(sketch, b, end) == 1) endFound = 1;
}

// Both end vertices must lie on the same listed face. On a box with only the top face listed, an
// edge bounding the top matches, while a vertical edge has just one end there and does not;
// listing the bottom as well changes nothing for it. An edge without a start or end vertex gives
// 0.
int EdgeTouchesFaces(IEdge* edge, const MODENT_LIST& faces) {
    if (edge == nullptr || faces.num_ents() == 0) return 0;
    CComPtr<IVertex> first;
    CComPtr<IVertex> second;
    if (edge->GetStartVertex(&first) != S_OK || edge->GetEndVertex(&second) != S_OK || !first || !second) return 0;
    double p[3] = {};
    double q[3] = {};
    if (first->GetPoint(p) != S_OK || second->GetPoint(q) != S_OK) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.notNULL() && face.isOnFace(FRPosition(p), 0) == 1 && face.isOnFace(FRPosition(q), 0) == 1) return 1;
    }
    return 0;
}

int VertexTouchesFaces(IVertex* vertex, const MODENT_LIST& faces) {
    double p[3] = {};
    if (vertex == nullptr || faces.num_ents() == 0 || vertex->GetPoint(p) != S_OK) return 0;
    return PointOnAFace(FRPosition(p), faces);
}

// Only the two end points the host reports are tested, and either one on a listed face is enough;
// the stretch between them is not examined.
int AxisTouchesFaces(IRefAxis* axis, const MODENT_LIST& faces) {
    FRPosition a;
    FRPosition b;
    if (axis == nullptr || faces.num_ents() == 0 || GetRefAxisEndPoints(axis, a, b) == 0) return 0;
    return PointOnAFace(a, faces) == 1 || PointOnAFace(b, faces) == 1 ? 1 : 0;
}

int SketchPointTouchesFaces(ISketchPoint* point, const MODENT_LIST& faces) {
    FRPosition position;
    if (point == nullptr || faces.num_ents() == 0 || GetSketchPointPosition(point, position) == 0) return 0;
    return PointOnAFace(position, faces);
}

int SketchSegmentTouchesFaces(ISketchSegment* segment, const MODENT_LIST& faces) {
    if (segment == nullptr || faces.num_ents() == 0) return 0;
    LONG type = -1;
    // Only segments of type 0 go on to GetSketchLineEndPoints; all others answer 0 without a
    // message.
    if (segment->GetType(&type) != S_OK || type != 0) return 0;
    FRPosition start;
    FRPosition end;
    int startFound = 0;
    int endFound = 0;
    GetSketchLineEndPoints(segment, start, startFound, end, endFound);
    if (startFound == 0 && endFound == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.isNULL()) continue;
        // One end on a face suffices, in contrast to EdgeTouchesFaces, which needs both on the
        // same face. The flags guard against testing a position that was never filled in.
        if (startFound == 1 && face.isOnFace(start, 0) == 1) return 1;
        if (endFound == 1 && face.isOnFace(end, 0) == 1) return 1;
    }
    return 0;
}

int PlaneTouchesFaces(IRefPlane* plane, const MODENT_LIST& faces) {
    FRPosition root;
    FRUnitVector normal;
    if (plane == nullptr || faces.num_ents() == 0 || GetRefPlaneRootAndNormal(plane, root, normal) == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.isNULL()) continue;
        // The clamp brings a product that rounding pushed just above 1 back to exactly 1, so it
        // passes the comparison that follows. The normals must point the same way: opposite ones
        // give -1 and the face is skipped.
        const double dot = std::fmax(-1.0, std::fmin(1.0, normal % face.planar_normal()));
        if (dot != 1.0) continue;
        // With equal normals a flat face is parallel to the plane, so a single point of the face
        // decides whether it lies in it.
        FRPosition point = face.get_point_on_face();
        if (point.is_on_plane(root, normal) == 1) return 1;
    }
    return 0;
}

int SelectionTouchesFaces(IUnknown* entity, LONG type, const MODENT_LIST& faces) {
    if (entity == nullptr || faces.num_ents() == 0) return 0;
    if (CComQIPtr<IEntity> asEntity(entity); asEntity) {
        LONG own = 0;
        // The type the entity reports about itself replaces the one from the definition; a failed
        // query or an answer of 0 keeps the caller's.
        if (asEntity->GetSelectionType(&own) == S_OK && own != 0) type = own;
    }
    return EntityTouchesFaces(entity, type, faces, L"Unsupported Selection type") == 1 ? 1 : 0;
}

// Pairs each selection with the type at the same index and ends at the shorter of the two. Order
// matters, because an unhandled type ends the walk with 0: for an edge that does not touch, then
// an unhandled type, then an edited face, the last one is never tested.
int AxisSelectionsTouchFaces(const std::vector<CComPtr<IDispatch>>& selections, const std::vector<LONG>& types,
                             const MODENT_LIST& faces) {
    if (selections.empty() || faces.num_ents() == 0) return 0;
    for (std::size_t i = 0; i < selections.size() && i < types.size(); ++i) {
        const int answer = EntityTouchesFaces(selections[i], types[i], faces, L"Unsupported Selection type in Axis");
        if (answer == -1) return 0;  // the walk stops at a selection it cannot read
        if (answer == 1) return 1;
    }
    return 0;
}

// The selections of a definition can be read only between AccessSelections and
// ReleaseSelectionAccess. Once access is granted, the result is therefore kept in a variable and
// returned after the release, whatever the reads gave.
int RefAxisTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    CComPtr<IDispatch> object;
    if (feature == nullptr || faces.num_ents() == 0 || feature->GetDefinition(&object) != S_OK || !object) return 0;
    CComQIPtr<IRefAxisFeatureData> definition(object.p);
    SHORT granted = 0;
    if (!definition || definition->AccessSelections(ActiveDocument(), nullptr, &granted) != S_OK || granted == 0)
        return 0;
    int result = 0;
    LONG count = 0;
    if (definition->GetSelectionsCount(&count) == S_OK && count > 0) {
        VARIANT entities;
        VARIANT types;
        VariantInit(&entities);
        VariantInit(&types);
        // Both arrays are converted while the variants still own them; they are cleared afterwards
        // even when the call failed, which VariantInit makes valid.
        if (definition->GetSelections(&entities, &types) == S_OK)
            result = AxisSelectionsTouchFaces(HostObjectsOf<IDispatch>(entities), TypeCodes(types), faces);
        VariantClear(&entities);
        VariantClear(&types);
    }
    definition->ReleaseSelectionAccess();
    return result;
}

int RefPlaneTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    CComPtr<IDispatch> object;
    if (feature == nullptr || faces.num_ents() == 0 || feature->GetDefinition(&object) != S_OK || !object) return 0;
    CComQIPtr<IRefPlaneFeatureData> definition(object.p);
    SHORT granted = 0;
    if (!definition || definition->AccessSelections(ActiveDocument(), nullptr, &granted) != S_OK || granted == 0)
        return 0;
    int result = 0;
    // Tries the references 0 to 2 and stops at the first match. An index that gives nothing is
    // passed over, and an unhandled type counts as 0, so the remaining references are still tried,
    // unlike the selections of an axis.
    for (LONG index = 0; index < 3 && result == 0; ++index) {
        LONG type = 0;
        CComPtr<IDispatch> reference;
        if (definition->GetReference(index, &type, &reference) == S_OK && reference)
            result = SelectionTouchesFaces(reference, type, faces);
    }
    definition->ReleaseSelectionAccess();
    return result;
}

// Tests what the sketch lies on, not its own geometry: the face itself, by identity, or a
// reference plane that coincides with a listed face. Any other base entity answers 0 without a
// message.
int SketchTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    CComPtr<IDispatch> object;
    if (feature == nullptr || faces.num_ents() == 0 || feature->GetFeatureObject(&object) != S_OK || !object) return 0;
    CComQIPtr<ISketch> sketch(object.p);
    LONG type = -1;
    CComPtr<IDispatch> entity;
    if (!sketch || sketch->GetReferenceEntity(&type, &entity) != S_OK || !entity) return 0;
    if (type == hostapi::kSelectFace) {
        CComQIPtr<IFace2> face(entity.p);
        return face ? FaceTouchesFaces(face, faces, false) : 0;
    }
    if (type == hostapi::kSelectReferencePlane) {
        CComQIPtr<IRefPlane> plane(entity.p);
        // The base may be given as the plane object or as its feature; in the second case the
        // plane is fetched through the feature object.
        if (!plane) {
            CComQIPtr<IFeature> planeFeature(entity.p);
            CComPtr<IDispatch> planeObject;
            if (planeFeature && planeFeature->GetFeatureObject(&planeObject) == S_OK) plane = planeObject;
        }
        return plane ? PlaneTouchesFaces(plane, faces) : 0;
    }
    return 0;
}

int DeleteFaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    if (feature == nullptr || faces.num_ents() == 0) return 0;
    return FacesOfDefinitionTouch(DefinitionFaces<IDeleteFaceFeatureData>(feature), faces);
}

int OffsetSurfaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    if (feature == nullptr || faces.num_ents() == 0) return 0;
    return FacesOfDefinitionTouch(DefinitionFaces<IOffsetSurfaceFeatureData>(feature), faces);
}

int MoveFaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    if (feature == nullptr || faces.num_ents() == 0) return 0;
    // DefinitionFaces opens and releases its own access, so the access requested further down for
    // the direction is not nested in it.
    const std::vector<CComPtr<IFace2>> moved = DefinitionFaces<IMoveFaceFeatureData>(feature);
    // An empty list, which also stands for refused access, ends the check here, before the
    // direction reference is looked at.
    if (moved.empty()) return 0;
    if (FacesOfDefinitionTouch(moved, faces) == 1) return 1;
    // The faces it moves are others: what gives the move its direction may still be one of them.
    CComPtr<IDispatch> object;
    if (feature->GetDefinition(&object) != S_OK || !object) return 0;
    CComQIPtr<IMoveFaceFeatureData> definition(object.p);
    SHORT granted = 0;
    if (!definition || definition->AccessSelections(ActiveDocument(), nullptr, &granted) != S_OK || granted == 0)
        return 0;
    LONG type = -1;
    CComPtr<IDispatch> reference;
    int result = 0;
    // A move without a direction reference leaves the result at 0. A face giving the direction
    // counts only when it is itself one of the edited faces, not a neighbour.
    if (definition->GetReferenceEntity(&type, &reference) == S_OK && reference) {
        switch (type) {
        case hostapi::kSelectEdge: result = EdgeTouchesFaces(CComQIPtr<IEdge>(reference.p), faces); break;
        case hostapi::kSelectFace: {
            CComQIPtr<IFace2> face(reference.p);
            result = face ? FaceTouchesFaces(face, faces, false) : 0;
            break;
        }
        case hostapi::kSelectReferencePlane: {
            CComQIPtr<IRefPlane> plane(reference.p);
            result = plane ? PlaneTouchesFaces(plane, faces) : 0;
            break;
        }
        case hostapi::kSelectReferenceAxis: {
            CComQIPtr<IRefAxis> axis(reference.p);
            result = axis ? AxisTouchesFaces(axis, faces) : 0;
            break;
        }
        // An unhandled type only shows the message; the result stays 0 and the access is still
        // released below.
        default: SayUnsupported(L"Unsupported Selection type Reference Direction in Move Face"); break;
        }
    }
    definition->ReleaseSelectionAccess();
    return result;
}

// Chooses the test by the host's type name. The names here must match the list in
// checkReferenceFeatures: one added only here is never reached from that walk, and one added only
// there falls through to 0.
int ReferenceFeatureTouchesFaces(IFeature* feature, const MODENT_LIST& faces) {
    if (feature == nullptr || faces.num_ents() == 0) return 0;
    const std::wstring type = TypeNameOf(feature);
    if (type == L"RefAxis") return RefAxisTouchesFaces(feature, faces);
    if (type == L"RefPlane") return RefPlaneTouchesFaces(feature, faces);
    if (type == L"ProfileFeature") return SketchTouchesFaces(feature, faces);
    if (type == L"OffsetRefSurface") return OffsetSurfaceTouchesFaces(feature, faces);
    if (type == L"MoveFace") return MoveFaceTouchesFaces(feature, faces);
    if (type == L"DelFace") return DeleteFaceTouchesFaces(feature, faces);
    return 0;
}

// Walks the history backwards, position 0 being the last feature, and returns 1 at the first
// feature that depends on the faces. The walk ends at the imported body, so features before it are
// not examined. Without an active document, or when the history runs out, the answer is 0.
int KVAPP::checkReferenceFeatures(MODENT_LIST& faces) {
    CComPtr<IModelDoc> document;
    if (!m_pZanthec || m_pZanthec->GetActiveDocument(&document) != S_OK || !document) return 0;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        const std::wstring type = TypeNameOf(feature);
        if (type == L"RefAxis" || type == L"RefPlane" || type == L"ProfileFeature" || type == L"OffsetRefSurface" ||
            type == L"MoveFace" || type == L"DelFace") {
            if (ReferenceFeatureTouchesFaces(feature, faces) == 1) return 1;
        } else if (type == L"3DProfileFeature") {
            LONG children = 0;
            // A 3-D sketch is judged without looking at the faces: one with no children counts as
            // a dependency at once, one with children is passed over, and so is one whose children
            // cannot be counted.
            if (feature->GetChildCount(&children) == S_OK && children == 0) return 1;
        } else if (type == L"Imported" || type == L"BaseBody") {
            IFeature* body = feature;
            // Reaching the imported body settles the answer: none of the later features matched,
            // so CheckIfSubFeaturePresent alone decides, and only its 1 is passed on as 1.
            return CheckIfSubFeaturePresent(body) == 1 ? 1 : 0;
        }
    }
    return 0;
}
