// The entry of a hole given by its faces and its axis points: deleting the hole's faces from a
// copy of the body lets the faces around each opening close over it, and the end whose face
// then is a plane through its axis point is where the hole is entered.
#include "recognition/holes/HoleObjectsFromFaces.h"

#include "modeler/AttributeMarkers.h"
#include "modeler/CurveClassification.h"
#include "modeler/KVAttributes.h"
#include "modeler/SimGeomCurve.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <memory>

namespace {

constexpr double kTolerance = 1e-6;

bool Listed(int code, const int* codes, int count) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == code) return true;
    return false;
}

/// The faces of the body that carry the delete-faces marker, in the body's order.
MODENT_LIST MarkedFaces(const MOD_BODY& body) {
    MODENT_LIST all;
    MODENT_LIST marked;
    body.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(all[i]))) marked.add(all[i]);
    return marked;
}

/// The faces across the circles about the axis that are centred on p1 and on p2, of the loops
/// of the faces whose code is listed; false when no coedge of those loops runs round the axis.
bool FacesAcrossEndCircles(const FRPosition& p1, const FRPosition& p2, const MODENT_LIST& faces, const int* codes,
                           int count, MOD_FACE& atP1, MOD_FACE& atP2) {
    const FRUnitVector axis = normalise(p2 - p1);
    MODENT_LIST around;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        int code = 0;
        FRUnitVector faceAxis;
        FRPosition axisPoint;
        if (GetHoleFaceKind(face, code, faceAxis, axisPoint) != 1 || !Listed(code, codes, count)) continue;
        MODENT_LIST loops;
        face.all_loops(loops);
        for (int j = 0; j < loops.num_ents(); ++j) {
            MODENT_LIST others;
            // A coedge that cannot be sampled leaves the others of its loop still sorted.
            SplitLoopCoedgesByAxis(MOD_LOOP(static_cast<IUnknown*>(loops[j])), around, others, axis, p1);
        }
    }
    if (around.num_ents() == 0) return false;
    for (int i = 0; i < around.num_ents(); ++i) {
        const MOD_COEDGE coedge(static_cast<IUnknown*>(around[i]));
        CSimGeomCurve* curve = nullptr;
        const int kind = RecognizeCurveGeometry(coedge, 1, curve);
        const std::unique_ptr<CSimGeomCurve> owned(curve);
        auto* circle = dynamic_cast<CSimGeomCircularCurve*>(curve);
        if (kind != 2 || circle == nullptr) continue;
        FRPosition centre, start, end, middle;
        FRVector radius;
        FRUnitVector normal;
        if (!circle->GetCircleData(centre, radius, normal, start, end, middle)) continue;
        if (centre.distance(p1) <= kTolerance)
            atP1 = coedge.owner_face_partner();
        else if (centre.distance(p2) <= kTolerance)
            atP2 = coedge.owner_face_partner();
    }
    return true;
}

bool IsSelected(const MOD_FACE& face, const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]) == face) return true;
    return false;
}

/// Whether the host and the face classifier both take the face for a plane that passes within
/// the tolerance of point.
bool IsPlaneThrough(const MOD_FACE& face, const FRPosition& point) {
    if (face.isNULL() || face.data() == nullptr) return false;
    {
        CComPtr<ISurface> surface;
        if (face.data()->GetSurface(&surface) != S_OK || !surface) return false;
        SHORT plane = 0;
        if (surface->IsPlane(&plane) != S_OK || plane != 1) return false;
    }
    CSimGeomSurface* none = nullptr;
    if (RecognizeFaceGeometry(face, 0, none) != 1) return false;
    return face.get_closest_point(point).distance(point) <= kTolerance;
}

/// The face of the healed copy that the face across an opening became. The caller's faces keep
/// their part links to the part, so the face is found again by its surface, which the healing
/// keeps, rather than by a link of its own.
MOD_FACE HealedFace(const MOD_BODY& copy, const MOD_FACE& across, const FRPosition& point) {
    if (across.isNULL()) return {};
    MODENT_LIST all;
    copy.all_faces(all);
    MOD_FACE found;
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE candidate(all[i]);
        if (candidate.geometry_is_same(across) != 1) continue;
        if (found.isNULL()) found = candidate;
        if (candidate.get_closest_point(point).distance(point) <= kTolerance) return candidate;
    }
    return found;
}

}  // namespace

int FindHoleEntryByFaceDeletion(const FRPosition& p1, const FRPosition& p2, MODENT_LIST& faces, MOD_BODY& body,
                                const int* codes, int count, FRPosition& entry, FRUnitVector& direction) {
    if (body.isNULL() || faces.num_ents() == 0 || codes == nullptr || count <= 0 || p1.distance(p2) <= kTolerance)
        return 0;
    MOD_FACE atP1, atP2;
    if (!FacesAcrossEndCircles(p1, p2, faces, codes, count, atP1, atP2)) return 0;
    // The face across the floor of a blind hole is one of its own: that end is no opening.
    if (atP1.notNULL() && IsSelected(atP1, faces)) atP1 = MOD_FACE();
    if (atP2.notNULL() && IsSelected(atP2, faces)) atP2 = MOD_FACE();

    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
    MOD_BODY copy = body.copy();
    MODENT_LIST marked = MarkedFaces(copy);
    int deleted = marked.num_ents() > 0 ? DeleteFacesInHost(copy, marked, 0) : 0;
    if (deleted == 0) {
        ClearDelFacesMarks(copy);
        copy = body.copy();
        marked = MarkedFaces(copy);
        deleted = marked.num_ents() > 0 ? DeleteFacesInHost(copy, marked, 1) : 0;
    }
    ClearDelFacesMarks(body);
    if (copy.notNULL()) ClearDelFacesMarks(copy);
    if (deleted == 0) return 0;

    const MOD_FACE healedAtP1 = HealedFace(copy, atP1, p1);
    const MOD_FACE healedAtP2 = HealedFace(copy, atP2, p2);
    if (healedAtP1.isNULL() && healedAtP2.isNULL()) return 0;
    if (IsPlaneThrough(healedAtP1, p1)) {
        entry = p1;
        direction = healedAtP1.planar_normal();
        return 1;
    }
    if (IsPlaneThrough(healedAtP2, p2)) {
        entry = p2;
        direction = healedAtP2.planar_normal();
        return 1;
    }
    return 0;
}
