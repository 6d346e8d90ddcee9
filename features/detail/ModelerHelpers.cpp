// The shared modeler helpers as the feature objects need them.
#include "features/detail/ModelerHelpers.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/AFS.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>
#include <vector>

namespace featurehelpers {

namespace {

constexpr double kRightAngle = 1.5707963267949;
constexpr double kThreeRightAngles = 4.7123889803847;
// In radians for angles; Opposed also applies it to a dot product of normals.
constexpr double kAngleTolerance = 1e-6;

// Every coedge of every loop of the face.
std::vector<MOD_COEDGE> CoedgesOf(const MOD_FACE& face) {
    // The result is empty for a face without loops; both callers treat that as a failure.
    std::vector<MOD_COEDGE> coedges;
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        MOD_LOOP loop(loops[i]);
        MODENT_LIST list;
        loop.all_coedges(list);
        for (int j = 0; j < list.num_ents(); ++j) coedges.emplace_back(list[j]);
    }
    return coedges;
}

// Accepts 90 and 270 degrees, in radians. For example 1.5707968 is about 5e-7 off and passes,
// while 1.5708 is about 3.7e-6 off and does not.
bool IsSquare(double angle) {
    return std::fabs(angle - kRightAngle) < kAngleTolerance || std::fabs(angle - kThreeRightAngles) < kAngleTolerance;
}

bool EdgesAllSquare(const MOD_FACE& face) {
    const std::vector<MOD_COEDGE> coedges = CoedgesOf(face);
    // Without this test a face with no coedges would pass the loop and count as square.
    if (coedges.empty()) return false;
    for (const MOD_COEDGE& coedge : coedges) {
        double angle = 0.0;
        coedge.edge_mid_convexity(angle);
        if (!IsSquare(angle)) return false;
    }
    return true;
}

// The fallback limits are 0.1 and 89.9 degrees, about 0.001745 and 1.569051 radians. When the
// application's limits are available they replace both.
void DraftLimits(double& minimum, double& maximum) {
    minimum = 0.1 * 3.1415926535898 / 180.0;
    maximum = 89.9 * 3.1415926535898 / 180.0;
    if (g_pKVApp != nullptr && g_pKVApp->GetAppLimits() != nullptr) {
        minimum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMinimumDraftAngle();
        maximum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle();
    }
}

int FaceOf(FEA_FACE* node, bool other, MOD_FACE& face) {
    // Cleared first, so a missing node leaves a null face instead of the caller's earlier one.
    face = MOD_FACE();
    if (node == nullptr) return 0;
    face = other ? node->GetModFace() : node->face();
    return face.notNULL() ? 1 : 0;
}

bool Opposed(const MOD_FACE& a, const MOD_FACE& b) {
    if (!IsPlanarFace(a) || !IsPlanarFace(b)) return false;
    // Unit normals that point against each other have a dot product of -1, so the sum is near 0;
    // equal normals give 2 and fail. The tolerance admits a tilt of about 0.08 degrees.
    return std::fabs((a.planar_normal() % b.planar_normal()) + 1.0) < kAngleTolerance;
}

// Walks the linked face list, so feature must not be null. Type 5 counts role 7 only, type 7
// counts roles 2, 4, 5 and 7, and other types count 2, 4 and 5. Roles 2, 7, 3 thus give 2 for type
// 7 and 1 for any other type.
int SideFaceCount(ATOMIC_FORM_FEATURE* feature) {
    const int type = feature->get_feature_type();
    int count = 0;
    for (FEA_FACE* node = feature->shared_face(); node != nullptr; node = node->next()) {
        const int role = node->face_type();
        if (type != 5 && (role == 2 || role == 4 || role == 5)) ++count;
        else if ((type == 5 || type == 7) && role == 7) ++count;
    }
    return count;
}

CComPtr<IModelDoc> ActiveDocument() {
    CComPtr<IModelDoc> document;
    if (g_pKVApp != nullptr && g_pKVApp->GetZanthec() != nullptr) g_pKVApp->GetZanthec()->GetActiveDocument(&document);
    return document;
}

// Material of the current part beyond first, looking from first through second.
int IsPartMaterialBeyond(const MOD_FACE& first, const MOD_FACE& second) {
    CComPtr<IModelDoc> document = ActiveDocument();
    // When the part or its body cannot be reached the answer is 1, so the caller keeps end
    // condition 2 and sets no up-to face.
    if (!document) return 1;
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return 1;
    const FRPosition p = first.getPointOnFace();
    const FRUnitVector v = -first.planar_normal();
    const FRPosition q = second.getPointOnFace();
    // The distance between the two points is at least the gap between parallel faces, so the ray
    // starts past the second one. With a gap of 0.02 and a sideways offset of 0.015 the distance
    // is 0.025, and the start lies 0.006 beyond it.
    const FRPosition start = p + FRVector(v) * (p.distance(q) + 0.001);
    const double origin[3] = {start.x(), start.y(), start.z()};
    const double direction[3] = {v.x(), v.y(), v.z()};
    CComVariant bodies;
    IDispatch* element = body.p;
    // The body is passed in an array of one element. SafeArrayPutElement takes its own reference,
    // which the variant releases with the array, so body keeps its reference.
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(bodies.parray, &index, element);
    LONG hits = 0;
    document->IntersectRays(bodies, 1, origin, direction, 1, 2, 0.0, 0.0, &hits);
    return hits == 0 ? 0 : 1;
}

}  // namespace

bool IsPlanarFace(const MOD_FACE& face) {
    if (face.isNULL()) return false;
    int analytic = 0;
    const mil_surf_type type = face.surf_type(analytic);
    return type == MIL_PLANE;
}

// Succeeds only if the angle is the same at the start and middle of each edge and matches the
// first edge's. A mix of 90 and 270 degrees fails here although EdgesAllSquare accepts it. The
// angle is written only on success.
int GetUniformEdgeAngle(const MOD_FACE& face, double& angle) {
    if (face.isNULL()) return 0;
    const std::vector<MOD_COEDGE> coedges = CoedgesOf(face);
    if (coedges.empty()) return 0;
    double common = 0.0;
    bool first = true;
    for (const MOD_COEDGE& coedge : coedges) {
        double mid = 0.0;
        double start = 0.0;
        coedge.edge_mid_convexity(mid);
        coedge.edge_start_convexity(start);
        if (std::fabs(mid - start) > kAngleTolerance) return 0;
        if (first) common = mid;
        else if (std::fabs(mid - common) > kAngleTolerance) return 0;
        first = false;
    }
    angle = common;
    return 1;
}

int IsDraftInExtrudeLimits(double edgeAngle) {
    double minimum = 0.0;
    double maximum = 0.0;
    DraftLimits(minimum, maximum);
    // The draft is the deviation from 90 degrees in either direction: edge angles of 95 and 85
    // degrees both give 5.
    const double draft = std::fabs(edgeAngle - kRightAngle);
    return draft >= minimum && draft <= maximum ? 1 : 0;
}

int GetFaceDraftAngle(const MOD_FACE& face, int& hasDraft, double& angle) {
    if (!IsPlanarFace(face)) return 0;
    // Square faces are settled first, because a draft of 0 lies below the default minimum and the
    // limit test would refuse it.
    if (EdgesAllSquare(face)) {
        hasDraft = 0;
        angle = 0.0;
        return 1;
    }
    double common = 0.0;
    if (GetUniformEdgeAngle(face, common) != 1 || IsDraftInExtrudeLimits(common) != 1) return 0;
    hasDraft = 1;
    // This is the edge angle, not the draft: a 5 degree draft may be returned as 95 degrees, in
    // radians.
    angle = common;
    return 1;
}

int GetAFSFirstEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face) {
    return FaceOf(feature != nullptr ? feature->fir_end_feaface() : nullptr, false, face);
}

int GetAFSSecondEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face) {
    return FaceOf(feature != nullptr ? feature->sec_end_feaface() : nullptr, false, face);
}

int GetAFSFirstEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face) {
    return FaceOf(feature != nullptr ? feature->fir_end_feaface() : nullptr, true, face);
}

int GetAFSSecondEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face) {
    return FaceOf(feature != nullptr ? feature->sec_end_feaface() : nullptr, true, face);
}

bool FeaFaceKindInRange(const FEA_FACE* face) {
    return face != nullptr && face->face_type() >= 2 && face->face_type() <= 8;
}

// Tries the possible profile faces in a fixed order and takes the first whose draft angle is
// usable. A failed try writes nothing, so the values cleared at the top still hold for the next
// one.
int GetAFSExtrudeEndCondition(AFS* afs, MOD_FACE& profileFace, int& draftFlag, double& faceAngle,
                              int& directionFlag, int& endCondition, MOD_FACE& upToFace) {
    draftFlag = 0;
    faceAngle = 0.0;
    directionFlag = 0;
    endCondition = 0;
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    MOD_FACE e1;
    MOD_FACE e2;
    if (!GetAFSFirstEndFace(feature, e1) || !GetAFSSecondEndFace(feature, e2)) return 0;
    // Decides which end is tried as the profile: the first and last attempts take e1 when it is
    // true, the middle attempt takes e2, and the reverse when false.
    const bool k = FeaFaceKindInRange(feature->fir_end_feaface());
    const int sides = SideFaceCount(feature);
    // Opposed ends joined by a single counted side face keep direction flag 0 and end condition 0.
    if (sides == 1 && Opposed(e1, e2)) {
        const MOD_FACE& p = k ? e1 : e2;
        if (GetFaceDraftAngle(p, draftFlag, faceAngle)) {
            profileFace = p;
            return 1;
        }
    }
    if (k) {
        if (GetFaceDraftAngle(e2, draftFlag, faceAngle)) {
            profileFace = e2;
            directionFlag = 1;
            endCondition = 2;
            return 1;
        }
    } else if (GetFaceDraftAngle(e1, draftFlag, faceAngle)) {
        profileFace = e1;
        directionFlag = 1;
        endCondition = 2;
        // With no material past e2, the extrude ends at that face, so condition 2 becomes 4 and e2
        // is handed back as the up-to face.
        if (IsPartMaterialBeyond(e1, e2) == 0) {
            upToFace = e2;
            endCondition = 4;
        }
        return 1;
    }
    // Reaches success only for ends that are not opposed; for opposed ends the same face has
    // already failed in the first attempt.
    if (sides == 1) {
        if (k && GetFaceDraftAngle(e1, draftFlag, faceAngle)) {
            profileFace = e1;
            upToFace = e2;
            endCondition = 4;
            return 1;
        }
        if (!k && GetFaceDraftAngle(e2, draftFlag, faceAngle)) {
            profileFace = e2;
            upToFace = e1;
            endCondition = 4;
            return 1;
        }
    }
    return 0;
}

int GetAFSEndFaceDraft(AFS* afs, MOD_FACE& profileFace, int& draftFlag, double& faceAngle) {
    draftFlag = 0;
    faceAngle = 0.0;
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    MOD_FACE e1;
    MOD_FACE e2;
    if (!GetAFSFirstEndFace(feature, e1) || !GetAFSSecondEndFace(feature, e2)) return 0;
    // A feature with a nonzero chain id must also have a planar e2, or a first end whose other
    // face is planar and whose kind is in range.
    if (feature->get_brkchain_id() != 0) {
        MOD_FACE other;
        GetAFSFirstEndFace2(feature, other);
        const bool goOn = (IsPlanarFace(other) && FeaFaceKindInRange(feature->fir_end_feaface())) || IsPlanarFace(e2);
        if (!goOn) return 0;
    }
    MODENT_LIST common;
    // End faces that share a coedge are refused.
    if (e1.find_common_coedge_list(e2, common) > 0) return 0;
    // The first end takes precedence. A face that is not planar or has mixed angles passes the
    // turn to the second, but a uniform angle outside the limits ends the search: with default
    // limits, 90.05 degrees on e1 returns 0 without trying e2.
    for (const MOD_FACE* face : {&e1, &e2}) {
        if (!IsPlanarFace(*face)) continue;
        if (EdgesAllSquare(*face)) {
            profileFace = *face;
            return 1;
        }
        double angle = 0.0;
        if (GetUniformEdgeAngle(*face, angle)) {
            if (!IsDraftInExtrudeLimits(angle)) return 0;
            profileFace = *face;
            draftFlag = 1;
            faceAngle = angle;
            return 1;
        }
    }
    return 0;
}

int GetAFSExtrudeDirection(AFS* afs, double& depth, FRUnitVector& direction, int check) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    MOD_FACE e1;
    MOD_FACE e2;
    if (!GetAFSFirstEndFace(feature, e1) || !GetAFSSecondEndFace(feature, e2)) return 0;
    if (!Opposed(e1, e2)) return 0;
    const FRUnitVector d = -e1.planar_normal();
    const FRVector between = e2.getPointOnFace() - e1.getPointOnFace();
    // Projecting onto the direction drops any sideways offset between the sampled points. With
    // e1's normal (0,0,1) and a difference of (3,4,-5), the depth is 5.
    depth = std::fabs(between % FRVector(d));
    direction = d;
    return 1;
}

// Without an application the value is left untouched. Once the host is asked, value is overwritten
// even if the call fails, so callers should test the status first.
long GetAppToggle(unsigned preference, short& value) {
    if (g_pKVApp == nullptr || g_pKVApp->GetZanthec() == nullptr) return E_FAIL;
    SHORT answer = 0;
    const HRESULT status = g_pKVApp->GetZanthec()->GetToggle(static_cast<LONG>(preference), &answer);
    value = answer;
    return status;
}

int GetPlaneFramePoints(const FRPosition& point, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                        FRPosition& yPoint) {
    // The origin is the world origin projected onto the plane, so any point of the same plane
    // gives the same frame.
    origin = FRPosition().project_on_plane(point, normal);
    const FRVector n(normal.x(), normal.y(), normal.z());
    const double limit = 1.0 / 64.0;
    // World z is the reference unless the normal is nearly parallel to it, where the cross product
    // would shrink towards zero; world y then takes over. Normal (0,0,1) gives x (1,0,0) and y
    // (0,1,0); normal (1,0,0) gives x (0,1,0) and y (0,0,1).
    const FRVector worldAxis = std::fabs(n.x()) < limit && std::fabs(n.y()) < limit ? FRVector(0, 1, 0) : FRVector(0, 0, 1);
    const FRUnitVector x = normalise(worldAxis * n);
    const FRUnitVector y = normalise(n * FRVector(x));
    xPoint = origin + FRVector(x);
    yPoint = origin + FRVector(y);
    return 1;
}

bool AddTangentRelation(ISketchSegment* first, ISketchSegment* second) {
    CComPtr<IModelDoc> document = ActiveDocument();
    if (!document || first == nullptr || second == nullptr) return false;
    VARIANT_BOOL selected = VARIANT_FALSE;
    first->Select(VARIANT_TRUE, 0, &selected);
    second->Select(VARIANT_TRUE, 0, &selected);
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return false;
    selection->GetSelectedObjectCount(&count);
    // Both segments are added to the existing selection, which is not cleared here. One leftover
    // object makes the count 3 and the relation is refused, so callers must start with an empty
    // selection.
    if (count != 2) return false;
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(hostapi::kRelationTangent), &added);
    return added != VARIANT_FALSE;
}

IFace* GetSelectedFace(IModelDoc* document) {
    if (document == nullptr) return nullptr;
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return nullptr;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    if (count < 1) return nullptr;
    LONG type = 0;
    // Selection indices start at 1, so count addresses the last object in the selection; earlier
    // ones are ignored.
    if (selection->GetSelectedObjectType(count, &type) != S_OK || type != hostapi::kSelectFace) return nullptr;
    CComPtr<IDispatch> object;
    selection->GetSelectedObject(count, &object);
    CComQIPtr<IFace> face(object.p);
    // Detach hands the reference to the caller, who must release it. The result is null if the
    // object does not offer IFace.
    return face.Detach();
}

}  // namespace featurehelpers
