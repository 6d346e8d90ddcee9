// The atomic form feature helpers: surface kinds, end faces and roles, edge angles and draft.
#include "modeler/AFSHelpers.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cmath>

namespace {

// The comparison is strict: a difference equal to the tolerance fails, and so does a value that is
// not a number.
bool Near(double value, double target, double tolerance) { return std::fabs(value - target) < tolerance; }

bool IsOneOf(int value, int count, const int* types) {
    for (int i = 0; types != nullptr && i < count; ++i)
        if (types[i] == value) return true;
    return false;
}

/// The classifier's code for the face, the surface object it makes deleted at once.
int ClassifierCode(const MOD_FACE& face) {
    CSimGeomSurface* surface = nullptr;
    // The surface comes back by pointer and belongs to this function, so it must be deleted here
    // whatever the code says; deleting a null one does no harm.
    const int code = RecognizeFaceGeometry(face, 1, surface);
    delete surface;
    return code;
}

/// 1 when the host surface answers the question with 1.
bool HostSays(ISurface* surface, HRESULT (ISurface::*question)(SHORT*)) {
    // The answer starts at 0, so a null surface, a failed call and a plain no all end as false.
    SHORT answer = 0;
    return surface != nullptr && SUCCEEDED((surface->*question)(&answer)) && answer == 1;
}

// Role 7 counts as a side for a virtual hole and a corner step. Roles 2, 4 and 5 count for every
// type but the virtual hole, so a corner step can have sides of all four roles.
bool IsSideRole(int role, FEA_TYPE type) {
    if (type != FEA_VIRTUAL_HOLE && (role == 2 || role == 4 || role == 5)) return true;
    return role == 7 && (type == FEA_VIRTUAL_HOLE || type == FEA_CORNER_STEP);
}

bool IsCreatedRole(int role) { return role == 1 || role == 11; }

int EndFace(ATOMIC_FORM_FEATURE* feature, bool first, bool secondHandle, MOD_FACE& out) {
    // The output is cleared before any check, so a failed lookup cannot leave the caller with the
    // face of an earlier call.
    out = MOD_FACE();
    if (feature == nullptr) return 0;
    const FEA_FACE* node = first ? feature->fir_end_feaface() : feature->sec_end_feaface();
    if (node == nullptr) return 0;
    out = secondHandle ? node->GetModFace() : node->face();
    return out.notNULL() ? 1 : 0;
}

/// Every face of the feature's solid (but the end faces when skipEnds) is a plane, cylinder,
/// cone or extrusion.
int SolidFacesAreExtrudable(ATOMIC_FORM_FEATURE* feature, bool skipEnds) {
    if (feature == nullptr) return 0;
    static const int kExtrudable[] = {1, 2, 3, 6};
    MOD_FACE first;
    MOD_FACE second;
    // The results of the two lookups are not needed: an end that is missing leaves a null face,
    // and the loop below then skips nothing on its account.
    if (skipEnds) {
        GetAFSFirstEndFace(feature, first);
        GetAFSSecondEndFace(feature, second);
    }
    const MOD_BODY solid = feature->get_solid();
    const int count = solid.num_faces();
    MOD_FACE face = solid.face();
    // Without this check a solid with no faces would pass, as the loop would find nothing to
    // refuse.
    if (face.isNULL()) return 0;
    // The face count ends the walk, not a null face. A null face met sooner is refused by the
    // surface test, and the verdict is 0.
    for (int step = 0; step < count; ++step) {
        const bool isEnd = skipEnds && ((first.notNULL() && face == first) || (second.notNULL() && face == second));
        if (!isEnd && !FaceHasAnalyticSurfaceType(face, 4, kExtrudable)) return 0;
        face = face.next();
    }
    return 1;
}

/// The convexity angles at the middle and at the start of the coedge's edge.
void EdgeAngles(const MOD_COEDGE& coedge, double& middle, double& start) {
    middle = 0.0;
    start = 0.0;
    coedge.edge_mid_convexity(middle);
    coedge.edge_start_convexity(start);
}

/// The axis of a face of the cone family, as the modeler layer gives it.
FRUnitVector CylinderAxis(const MOD_FACE& face, int analytic) {
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
    // The analytic flag must come from surf_type on the same face, since it decides whether the
    // axis is read from the face or from its geometry.
    if (analytic) face.get_analytic_cyl_params(point, axis, radius);
    else face.geometry().get_cyl_params(point, axis, radius);
    return axis;
}

}  // namespace

// ---- surface kinds ----------------------------------------------------------------------------

int FaceHasModelerSurfaceType(const MOD_FACE& face, int count, const int* types) {
    if (face.isNULL()) return 0;
    // Only an unclassified surface goes to the classifier. Codes 0, 6 and 7 have no modeler type
    // of their own and leave it unclassified, so they match only a caller that lists that type; a
    // code outside 0 to 7 fails whatever the list holds.
    int type = face.geometry().type();
    if (type == MIL_TO_BE_CLASSIFIED) {
        switch (ClassifierCode(face)) {
            case 1: type = MIL_PLANE; break;
            case 2:
            case 3: type = MIL_CONE_FAMILY; break;
            case 4: type = MIL_SPHERE; break;
            case 5: type = MIL_TORUS; break;
            case 0:
            case 6:
            case 7: break;
            default: return 0;
        }
    }
    return IsOneOf(type, count, types) ? 1 : 0;
}

int FaceHasAnalyticSurfaceType(const MOD_FACE& face, int count, const int* types) {
    if (face.isNULL()) return 0;
    const MOD_SURFACE surface = face.geometry();
    const int type = surface.type();
    int code = 0;
    switch (type) {
        case MIL_PLANE: code = 1; break;
        case MIL_CONE_FAMILY: code = 3; break;
        case MIL_SPHERE: code = 5; break;
        case MIL_TORUS: code = 4; break;
        default: code = 0; break;
    }
    // The modeler has one type for cylinders and cones, so the host surface is asked which it is.
    // Code 3 stands when neither question gets a yes, and the cone question comes last, so it wins
    // if both do.
    if (type == MIL_CONE_FAMILY) {
        if (HostSays(surface.data(), &ISurface::IsCylinder)) code = 2;
        if (HostSays(surface.data(), &ISurface::IsCone)) code = 3;
    } else if (type == MIL_TO_BE_CLASSIFIED) {
        const int found = ClassifierCode(face);
        // A code outside the known range is refused here, before it can be compared with the
        // caller's list. In the swap below, a classifier result of 4 becomes 5 and matches a
        // caller asking for spheres.
        if (found < 0 || found > 7) return 0;
        // The classifier names a sphere 4 and a torus 5.
        code = found == 4 ? 5 : found == 5 ? 4 : found;
    }
    return IsOneOf(code, count, types) ? 1 : 0;
}

int FeaFaceHasSurfaceType(const FEA_FACE* node, int count, const int* types) {
    if (node == nullptr) return 0;
    const MOD_FACE face = node->face();
    if (face.isNULL()) return 0;
    return FaceHasModelerSurfaceType(face, count, types);
}

int AFSFacesHaveSurfaceTypes(ATOMIC_FORM_FEATURE* feature, int count, const int* types) {
    if (feature == nullptr) return 0;
    // Faces of other roles are passed over whatever their surface, so a feature with no face of
    // the tested roles gets 1.
    for (const FEA_FACE* node = feature->shared_face(); node != nullptr; node = node->next()) {
        const int role = node->face_type();
        if ((role == 3 || role == 8) && !FeaFaceHasSurfaceType(node, count, types)) return 0;
    }
    for (const FEA_FACE* node = feature->created_face(); node != nullptr; node = node->next())
        if (node->face_type() == 0 && !FeaFaceHasSurfaceType(node, count, types)) return 0;
    return 1;
}

int IsPlanarAFS(ATOMIC_FORM_FEATURE* feature) {
    static const int kPlane[] = {MIL_PLANE};
    return AFSFacesHaveSurfaceTypes(feature, 1, kPlane);
}

int HasExtrudableFaceTypes(ATOMIC_FORM_FEATURE* feature) { return SolidFacesAreExtrudable(feature, false); }

int HasExtrudableSideFaceTypes(ATOMIC_FORM_FEATURE* feature) { return SolidFacesAreExtrudable(feature, true); }

// ---- end faces and face roles ---------------------------------------------------------------

int GetAFSFirstEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out) { return EndFace(feature, true, false, out); }

int GetAFSSecondEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out) { return EndFace(feature, false, false, out); }

int GetAFSFirstEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out) { return EndFace(feature, true, true, out); }

int GetAFSSecondEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out) { return EndFace(feature, false, true, out); }

bool FeaFaceKindInRange(const FEA_FACE* node) {
    if (node == nullptr) return false;
    const int role = node->face_type();
    return role >= 2 && role <= 8;
}

int AreAFSEndFacesPlanar(ATOMIC_FORM_FEATURE* feature) {
    MOD_FACE first;
    MOD_FACE second;
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return 0;
    return IsPlanarFace(first) && IsPlanarFace(second) ? 1 : 0;
}

int AreAFSEndFacesOpposed(ATOMIC_FORM_FEATURE* feature) {
    MOD_FACE first;
    MOD_FACE second;
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return 0;
    // Only the presence of both faces is checked here; whether they are planar is a separate
    // question, put by AreAFSEndFacesPlanar.
    return AreFacesOpposed(first, second);
}

int CountAFSFaces(ATOMIC_FORM_FEATURE* feature, int& total, int& side, int& created) {
    // All three outputs are zeroed before the null check, so a caller may read them even when the
    // feature is null.
    total = side = created = 0;
    if (feature == nullptr) return 0;
    const FEA_TYPE type = feature->get_feature_type();
    for (const FEA_FACE* node = feature->shared_face(); node != nullptr; node = node->next())
        if (IsSideRole(node->face_type(), type)) ++side;
    for (const FEA_FACE* node = feature->created_face(); node != nullptr; node = node->next())
        if (IsCreatedRole(node->face_type())) ++created;
    total = side + created;
    return total;
}

// Take a corner step with shared faces of roles 4 and 7 and two created faces of role 1:
// CountAFSFaces gives 4, while this count leaves out the role 7 face and gives 3.
int CountAFSSideAndCreatedFaces(ATOMIC_FORM_FEATURE* feature) {
    if (feature == nullptr) return 0;
    const FEA_TYPE type = feature->get_feature_type();
    int count = 0;
    for (const FEA_FACE* node = feature->shared_face(); node != nullptr; node = node->next()) {
        const int role = node->face_type();
        if ((type != FEA_VIRTUAL_HOLE && (role == 2 || role == 4 || role == 5)) ||
            (role == 7 && type == FEA_VIRTUAL_HOLE))
            ++count;
    }
    for (const FEA_FACE* node = feature->created_face(); node != nullptr; node = node->next())
        if (IsCreatedRole(node->face_type())) ++count;
    return count;
}

int HasManySideFaces(ATOMIC_FORM_FEATURE* feature) {
    int total = 0;
    int side = 0;
    int created = 0;
    return CountAFSFaces(feature, total, side, created) > 2 ? 1 : 0;
}

int AFSSolidHasInnerLoops(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    const MOD_BODY solid = feature->get_solid();
    const int count = solid.num_faces();
    MOD_FACE face = solid.face();
    for (int step = 0; step < count && face.notNULL(); ++step) {
        if (face.num_internal_loops() > 0) return 1;
        face = face.next();
    }
    return 0;
}

int HasCurvedFaceBetweenEndFaces(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    MOD_FACE first;
    MOD_FACE second;
    // A null feature needs no check of its own, because the end face lookups fail on it and the
    // answer is 0.
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return 0;
    MODENT_LIST adjacent;
    first.GetAdjFaces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        const MOD_FACE face(adjacent[i]);
        if (face.AreConnected(second, 0) && !IsPlanarFace(face)) return 1;
    }
    return 0;
}

int DoOtherFacesTouchBothSets(const MOD_BODY& body, const MODENT_LIST& first, const MODENT_LIST& second) {
    if (body.isNULL()) return 0;
    // Both lists are checked in full before the body is searched, so one null entry in either
    // settles the answer as 0 and the edge search below gets only real faces from them.
    for (const MODENT_LIST* set : {&first, &second})
        for (int i = 0; i < set->num_ents(); ++i)
            if (MOD_FACE((*set)[i]).isNULL()) return 0;
    // Touching means sharing an edge; faces that meet only at a vertex do not count.
    const auto touches = [](const MOD_FACE& face, const MODENT_LIST& set) {
        for (int i = 0; i < set.num_ents(); ++i)
            if (face.find_common_coedge(MOD_FACE(set[i])).notNULL()) return true;
        return false;
    };
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // The listed faces themselves need not touch anything. With an empty list, a single face
        // outside the other list is enough for 0, since nothing can touch an empty set.
        if (first.find(face) || second.find(face)) continue;
        if (!touches(face, first) || !touches(face, second)) return 0;
    }
    return 1;
}

// ---- edge angles and draft ------------------------------------------------------------------

int GetUniformEdgeAngle(const MOD_FACE& face, double& angle) {
    // A face without edges has no angle to report, so it fails here; angle is written only on
    // success.
    if (face.isNULL() || face.num_edges() == 0) return 0;
    MODENT_LIST loops;
    face.all_loops(loops);
    bool haveReference = false;
    double reference = 0.0;
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(loops[i]);
        if (loop.isNULL()) return 0;
        const MOD_COEDGE start = loop.start();
        const int length = loop.num_coedges();
        MOD_COEDGE coedge = start;
        // The walk has two stops, the coedge count and the return to the start, so a loop of one
        // edge ends after a single step.
        for (int step = 0; step < length && coedge.notNULL(); ++step) {
            double middle = 0.0;
            double atStart = 0.0;
            EdgeAngles(coedge, middle, atStart);
            // The first edge's middle angle is the reference for all loops, so small differences
            // cannot add up from edge to edge. With angles 1.5, 1.5000009 and 1.5000018 the third
            // fails, being 0.0000018 from the first, though only 0.0000009 from the second.
            if (!haveReference) {
                reference = middle;
                haveReference = true;
            }
            // The start is tested as well as the middle, because along a curved edge the angle can
            // vary and the middle alone would not show it.
            if (!Near(middle, reference, kAFSAngleTolerance) || !Near(atStart, reference, kAFSAngleTolerance))
                return 0;
            coedge = coedge.next();
            if (coedge == start) break;
        }
    }
    if (!haveReference) return 0;
    angle = reference;
    return 1;
}

int IsDraftInExtrudeLimits(double angle) {
    const KVAppLimits* limits = g_pKVApp != nullptr ? g_pKVApp->GetAppLimits() : nullptr;
    // Without the application or its limits no draft can be judged, and the answer is no.
    if (limits == nullptr) return 0;
    // Walls leaning either way give the same positive draft: edge angles of 80 and 100 degrees
    // (about 1.396 and 1.745) both give 10 degrees (about 0.175).
    const double draft = angle < kAFSRightAngle ? kAFSRightAngle - angle : angle - kAFSRightAngle;
    return draft >= limits->GetExtrudeFeatureMinimumDraftAngle() && draft <= limits->GetExtrudeFeatureMaximumDraftAngle()
               ? 1
               : 0;
}

int IsFaceWithoutDraft(const MOD_FACE& face) {
    if (face.isNULL()) return 0;
    const int edges = face.num_edges();
    // Only this one loop is walked, so edges of other loops have no say. A face with no edges
    // passes, unlike in GetUniformEdgeAngle.
    MOD_COEDGE coedge = face.loop().start();
    for (int step = 0; step < edges; ++step) {
        if (coedge.isNULL()) return 0;
        double middle = 0.0;
        coedge.edge_mid_convexity(middle);
        if (Near(middle, kAFSRightAngle, kAFSAngleTolerance) || Near(middle, kAFSThreeRightAngles, kAFSAngleTolerance)) {
            const MOD_FACE across = coedge.owner_face_partner();
            int analytic = 0;
            // A square angle at one point does not prove a straight wall: a plane cutting a
            // cylinder at a slant still meets it squarely at two points. So the axis must also run
            // along the face normal, in either sense, which is why both 0 and the straight angle
            // are accepted. The surf_type call also fills the flag that CylinderAxis needs.
            if (across.notNULL() && across.surf_type(analytic) == MIL_CONE_FAMILY) {
                double between = 0.0;
                if (!face.planar_normal().angle(CylinderAxis(across, analytic), between)) return 0;
                if (!Near(between, 0.0, FR_RESABS) && !Near(between, kAFSStraightAngle, FR_RESABS)) return 0;
            }
        } else if (!(std::fabs(middle) < FR_KERN_RESABS)) {
            return 0;
        }
        coedge = coedge.next();
    }
    return 1;
}

int GetFaceDraftAngle(const MOD_FACE& face, int& has_draft, double& angle) {
    if (!IsPlanarFace(face)) return 0;
    // The square case is tried first, so a face with right angles all round is reported as having
    // no draft, instead of being measured against a minimum draft it might not reach.
    if (IsFaceWithoutDraft(face)) {
        has_draft = 0;
        angle = 0.0;
        return 1;
    }
    // The angle goes into a local first, so that an angle outside the limits does not reach the
    // caller's output.
    double edgeAngle = 0.0;
    if (GetUniformEdgeAngle(face, edgeAngle) && IsDraftInExtrudeLimits(edgeAngle)) {
        has_draft = 1;
        // The caller gets the edge angle, not the draft: for a draft of 10 degrees this is about
        // 1.396 or 1.745, and the side it leans to can still be read from it.
        angle = edgeAngle;
        return 1;
    }
    return 0;
}

int CollectFacesWithoutDraft(const AFRList<IFace*>& source, AFRList<IFace*>& target) {
    // Null entries are skipped. The target is not emptied first, so the returned count includes
    // whatever it held before the call.
    for (int i = 0; i < source.num_entry(); ++i) {
        IFace* face = source[i];
        if (face != nullptr && IsFaceWithoutDraft(MOD_FACE(face))) target.push(face);
    }
    return target.num_entry();
}
