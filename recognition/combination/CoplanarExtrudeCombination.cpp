// Whether the profiles of the seed extrude and of every selected extrude lie in the seed's start
// plane, taken as they are, reversed (the end face in that plane) or, for extrudes up to a
// vertex, through the face opposed to the start face; and the faces they bring.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/detail/ExtrudeRecords.h"

#include "core/KVAPP.h"
#include "features/CFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/ProfileFaceChecks.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>

using namespace combinationdetail;

namespace {

// Works out how each selected extrude can take part in a sketch in the seed's start plane and
// gathers the faces that would form it. ClassifyExtrudeStartPlanes gives each feature a code,
// AreStartPlaneCodesConsistent checks that the codes mix, and CollectProfileFacesInStartPlane uses
// them to fetch end or opposite faces where a start face lies elsewhere.
// ValidateCombinedProfileFaces then judges the gathered list. The codes are indexed with the seed
// at 0 and the members following in list order, so the same list in the same order has to be
// passed to each step.
bool IsNullDirection(const FRUnitVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

/// The start faces, refusing a failed query, none, or a null first face.
bool UsableStartFaces(KVFeature* feature, MODENT_LIST& faces) {
    return GetExtrudeStartFaces(feature, faces) == 1 && faces.num_ents() > 0 && MOD_FACE(faces[0]).notNULL();
}

}  // namespace

// An answer of 0 does not always mean failure: with a blind seed, one blind member in its plane
// and one outside it, the codes are 0, 0, 1 and the caller goes on to collect faces by code. The
// face list is filled only when the answer is 1.
int ClassifyExtrudeStartPlanes(KVFeature* seed, CObList& members, MODENT_LIST& startFaces, int*& codes, int& count) {
    if (seed == nullptr || members.IsEmpty()) return 0;
    count = static_cast<int>(members.GetCount()) + 1;
    // The incoming pointer must be null or come from new[], because it is released here.
    delete[] codes;
    // The entries start at zero, so a return part way through leaves defined values behind.
    codes = new int[count]();
    startFaces.clear();
    MODENT_LIST seedFaces;
    if (!UsableStartFaces(seed, seedFaces)) return 0;
    const MOD_FACE reference(seedFaces[0]);
    int upToVertex = 0;
    if (IsNonBlindExtrude(seed, upToVertex) == 0) return 0;
    // The seed is its own reference and so gets only 0 or 3, never 1 or 4.
    codes[0] = upToVertex != 0 ? 3 : 0;
    MODENT_LIST working;
    working.add(seedFaces);
    bool allCoplanar = true;
    int k = 1;
    // The counter moves with the list position, which keeps codes[k] on the member being read.
    for (POSITION position = members.GetHeadPosition(); position != nullptr; ++k) {
        auto* member = static_cast<KVFeature*>(members.GetNext(position));
        MODENT_LIST faces;
        if (!UsableStartFaces(member, faces)) return 0;
        working.add(faces);
        // Only the first start face decides, also for a member with several profiles.
        const bool coplanar = AreFacesCoplanar(reference, MOD_FACE(faces[0])) == 1;
        int memberUpToVertex = 0;
        if (IsNonBlindExtrude(member, memberUpToVertex) == 0) return 0;
        if (coplanar) {
            codes[k] = memberUpToVertex != 0 ? 3 : 0;
        } else {
            codes[k] = memberUpToVertex != 0 ? 4 : 1;
            allCoplanar = false;
        }
    }
    if (!allCoplanar) return 0;
    startFaces = working;
    return 1;
}

// The first code picks the group and the rest must stay in it, since blind and up-to-vertex
// extrudes cannot share one depth rule: 0, 1, 0 gives 1, while 0, 1, 3 gives 0. A first code
// outside 0 to 4 gives 0.
int AreStartPlaneCodesConsistent(int count, const int* codes) {
    if (count <= 0 || codes == nullptr) return 0;
    const auto inGroup = [](int code, bool vertexGroup) {
        return vertexGroup ? code == 3 || code == 4 : code >= 0 && code <= 2;
    };
    bool vertexGroup = false;
    if (codes[0] >= 0 && codes[0] <= 2) vertexGroup = false;
    else if (codes[0] == 3 || codes[0] == 4) vertexGroup = true;
    else return 0;
    for (int i = 1; i < count; ++i)
        if (!inGroup(codes[i], vertexGroup)) return 0;
    return 1;
}

int CollectProfileFacesInStartPlane(KVFeature* seed, CObList& members, MODENT_LIST& profileFaces, const int* codes) {
    if (seed == nullptr || members.IsEmpty() || codes == nullptr) return 0;
    profileFaces.clear();
    MODENT_LIST working;
    // The list starts with the seed's own faces, so the first entry, which serves as the reference
    // here and in the later validation, belongs to the seed.
    if (!UsableStartFaces(seed, working)) return 0;
    const MOD_FACE reference(working[0]);
    int k = 1;
    for (POSITION position = members.GetHeadPosition(); position != nullptr; ++k) {
        auto* member = static_cast<KVFeature*>(members.GetNext(position));
        MODENT_LIST faces;
        switch (codes[k]) {
        case 1:
            // A reversed member ends in the seed's plane, so its end face takes the place of the
            // profile. Only the first end face is tested against the plane.
            if (GetExtrudeEndFaces(member, faces) == 0 || faces.num_ents() == 0 || MOD_FACE(faces[0]).isNULL() ||
                AreFacesCoplanar(reference, MOD_FACE(faces[0])) == 0)
                return 0;
            break;
        case 4:
            if (GetExtrudeOppositeFaces(member, faces) == 0 || faces.num_ents() == 0) return 0;
            // Here each opposite face is tested, not just the first, and one outside the plane
            // refuses the combination.
            for (int i = 0; i < faces.num_ents(); ++i)
                if (MOD_FACE(faces[i]).isNULL() || AreFacesCoplanar(reference, MOD_FACE(faces[i])) == 0) return 0;
            break;
        case 0:
        case 3:
            if (GetExtrudeStartFaces(member, faces) == 0 || faces.num_ents() == 0) return 0;
            break;
        default:
            break;
        }
        working.add(faces);
    }
    // The caller's list was emptied at the start and is filled only now, so after a failure it
    // holds no partial result.
    profileFaces = working;
    return 1;
}

int ValidateCombinedProfileFaces(KVFeature* seed, CObList& members, MODENT_LIST& profileFaces) {
    (void)seed;
    (void)members;
    if (profileFaces.num_ents() == 0) return 0;
    const MOD_FACE first(profileFaces[0]);
    if (first.isNULL()) return 0;
    const FRUnitVector normal = first.planar_normal();
    if (IsNullDirection(normal)) return 0;
    bool holed = first.num_internal_loops() > 0;
    for (int i = 1; i < profileFaces.num_ents(); ++i) {
        const MOD_FACE face(profileFaces[i]);
        if (face.isNULL()) return 0;
        // Only the same sense passes, unlike in AreFacesCoplanar. With outward normals, a seed
        // rising from z = 0 and a member coming down from z = 10 to 0 both face down there and
        // pass; a member going down from z = 0 faces up, giving |-1 - 1| = 2, and is refused.
        if (std::fabs((face.planar_normal() % normal) - 1.0) > 1e-6 + FR_RESABS) return 0;
        if (face.num_internal_loops() > 0) holed = true;
    }
    // The overlap test is run only when some face has an inner loop, and it needs an active
    // document.
    if (holed) {
        if (g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
        // The check gets its own list, so the caller's list keeps its contents and order.
        MODENT_LIST copy = profileFaces;
        if (CheckProfileFacesDisjoint(copy, 0) != 1) return 0;
    }
    return 1;
}

// Returns the first match in the body's face order and does not compare distances, so a body with
// several such faces gives whichever comes first.
int FindOpposedPlanarFace(const MOD_BODY& body, const MOD_FACE& face, MOD_FACE& opposed) {
    if (body.isNULL() || face.isNULL()) return 0;
    opposed = MOD_FACE();
    const FRUnitVector n = face.planar_normal();
    if (IsNullDirection(n)) return 0;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (!IsPlanarFace(candidate)) continue;
        const FRUnitVector m = candidate.planar_normal();
        if (IsNullDirection(m)) continue;
        // Opposite normals have a cosine of -1: (0,0,-1) against (0,0,1) gives 0 and matches,
        // while a side face (1,0,0) gives 1 and is skipped.
        if (std::fabs((n % m) + 1.0) <= 1e-6 + FR_RESABS) {
            opposed = candidate;
            return 1;
        }
    }
    return 0;
}

int GetExtrudeOppositeFaces(KVFeature* feature, MODENT_LIST& faces) {
    if (feature == nullptr || !IsRecognisedFeatureObject(feature)) return 0;
    if (GetExtrudeProfileCount(feature) == 0) return 0;
    MODENT_LIST bodies;
    MODENT_LIST starts;
    if (GetExtrudeToolBodies(feature, bodies) == 0 || GetExtrudeStartFaces(feature, starts) == 0) return 0;
    const int count = GetExtrudeProfileCount(feature);
    // Body i is searched with start face i, so both lists must have exactly one entry per profile.
    if (bodies.num_ents() != count || starts.num_ents() != count) return 0;
    MODENT_LIST found;
    for (int i = 0; i < count; ++i) {
        MOD_FACE opposed;
        if (FindOpposedPlanarFace(MOD_BODY(static_cast<IUnknown*>(bodies[i])), MOD_FACE(starts[i]), opposed) == 0 ||
            opposed.isNULL())
            return 0;
        found.push(opposed);
    }
    // Added only once each profile has its face, so a failure leaves the caller's list as it was.
    faces.add(found);
    return 1;
}
