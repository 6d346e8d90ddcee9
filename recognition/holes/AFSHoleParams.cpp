// Hole parameters, entries and floor tests on the engine's atomic form features.
#include "recognition/holes/AFSHoleParams.h"

#include "geometry/FRConstants.h"
#include "geometry/FRSpatialIntersection.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/FEA_FACE.h"
#include "platform/host/IFace.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/HoleParams.h"

#include <cmath>
#include <memory>

namespace {

// Measures holes from the engine's atomic form features. The walls of the wanted kinds are
// collected along the axis, a profile is built from them and revolved into the hole's volume, and
// the profile gives the sizes and the two axis ends p1 and p2. A planar shared face of a member
// then decides which of these ends is the entry, and sizes that depend on the side are ordered by
// it. Compound holes must also pass a test of the end faces of their blind members. Results are 1
// for success and 0 for refusal, and outputs may already be partly written when 0 is returned.
constexpr double kTolerance = 1e-6;
// These lists hold the kind codes that GetHoleFaceKind reports, and the count passed beside a list
// must not exceed its length.
const int kCylinders[] = {2};
const int kCones[] = {3};

bool Listed(int kind, const int* kinds, int count) {
    for (int i = 0; i < count; ++i)
        if (kinds[i] == kind) return true;
    return false;
}

// Opposite directions count as equal. Both vectors must have unit length; the limit on the cosine
// then allows a tilt of about 0.0014 radians, or 0.08 degrees.
bool Along(const FRUnitVector& a, const FRUnitVector& b) { return std::fabs(std::fabs(a % b) - 1.0) < kTolerance; }

// A plane is square to the axis when its normal runs along it, in either sense, so a dot product
// of 1 or -1 passes. Given a cone's axis instead of a normal, the same test asks whether the two
// axes are parallel.
bool SquareTo(const FRUnitVector& normal, const FRUnitVector& axis) {
    const double d = normal % axis;
    return std::fabs(d - 1.0) <= kTolerance || std::fabs(d + 1.0) <= kTolerance;
}

/// The profile of the faces and its revolved volume; the profile is the caller's.
bool ProfileAndVolume(const MODENT_LIST& faces, std::unique_ptr<CHoleProfile>& profile, MOD_BODY& hole) {
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    if (BuildHoleProfileFromFaces(faces, built, sheet) != 1 || built == nullptr) return false;
    // Ownership passes to the caller's pointer before the revolve, so the profile is freed even
    // when the revolve fails.
    profile.reset(built);
    return RevolveHoleProfile(built, sheet, hole) == 1;
}

/// The faces of kinds of the solid, along the axis, appended in the solid's order.
void CollectSolidFacesOfKinds(const MOD_BODY& solid, const int* kinds, int count, MODENT_LIST& faces,
                              const FRUnitVector& axis) {
    // Faces that GetHoleFaceKind can't classify are passed over, and so are those of another kind
    // or direction. Finding nothing is no error here; the list just stays as it was.
    MODENT_LIST all;
    solid.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        int kind = 0;
        FRUnitVector faceAxis;
        FRPosition point;
        if (GetHoleFaceKind(face, kind, faceAxis, point) != 1) continue;
        if (Listed(kind, kinds, count) && Along(axis, faceAxis)) faces.add(face);
    }
}

// False means an empty list or a member without a feature, and this is checked for the whole list
// before any face is added. True does not promise that faces were found; an empty result is left
// for the profile builder to judge.
bool CollectMembers(AFR_Lin_List& members, const FRUnitVector& axis, const int* kinds, int count, MODENT_LIST& faces) {
    if (members.num_entry() == 0) return false;
    for (int i = 0; i < members.num_entry(); ++i)
        if (members[i] == nullptr || static_cast<AFS*>(members[i])->get_feature() == nullptr) return false;
    // A single member needs no union, so its faces are taken straight from its own solid.
    if (members.num_entry() == 1) {
        CollectAFSFacesOfKinds(static_cast<AFS*>(members[0]), kinds, count, faces, axis);
        return true;
    }
    // Each member's solid is a body of its own; the hole's profile is read off one body, so
    // the members' solids are united first: their walls keep their surfaces, and where one
    // member sits on the next their caps become the step between them.
    MOD_BODY hole = static_cast<AFS*>(members[0])->get_feature()->get_solid().copy();
    // The union grows in a copy, so the first member's solid is not the one being changed. A
    // failed union empties the body, which also ends the loop.
    for (int i = 1; i < members.num_entry() && hole.notNULL(); ++i)
        if (hole.unite(static_cast<AFS*>(members[i])->get_feature()->get_solid()) != 1) hole = MOD_BODY();
    // Without a united body the walls are gathered member by member, so the profile builder still
    // gets a chance with faces from separate bodies.
    if (hole.isNULL()) {
        for (int i = 0; i < members.num_entry(); ++i)
            CollectAFSFacesOfKinds(static_cast<AFS*>(members[i]), kinds, count, faces, axis);
        return true;
    }
    // This has to come before the collection, because the faces handed on must be those of the
    // finished body.
    hole.removeRedundantTopology();
    CollectSolidFacesOfKinds(hole, kinds, count, faces, axis);
    return true;
}

/// The test of one end face of a blind member: -1 fails, 1 passes the member, 0 goes on.
int TestEndFace(const MOD_FACE& face, const FRUnitVector& axis, const FRPosition& axisPoint) {
    // A plane settles the member at once. With the axis (0, 0, 1), a normal of (0, 0, -1) gives 1,
    // while (0, 0.6, 0.8) has a dot product of 0.8 and gives -1.
    if (IsPlanarFace(face)) return SquareTo(face.planar_normal(), axis) ? 1 : -1;
    CComPtr<ISurface> surface;
    if (face.data()->GetSurface(&surface) == S_OK && surface) {
        SHORT cone = 0;
        // When the host does not call the surface a cone, the geometry recogniser has a second
        // say, and only its code 3 lets the face go on.
        if (surface->IsCone(&cone) != S_OK || cone != 1) {
            CSimGeomSurface* none = nullptr;
            if (RecognizeFaceGeometry(face, 0, none) != 3) return -1;
        }
    }
    FRPosition conePoint;
    FRUnitVector coneAxis;
    double v1 = 0.0, v2 = 0.0;
    if (face.surf_params(conePoint, coneAxis, v1, v2) != 1) return -1;
    if (!SquareTo(coneAxis, axis)) return -1;
    // Parallel axes are not enough: a cone standing beside the hole passes the direction test and
    // must still fail, so its axis has to be the same line.
    if (IdenticalAxis(axisPoint, coneAxis, conePoint, axis, FR_RESABS) == 0) return -1;
    // A fitting cone does not settle the member; the caller may still test the other end.
    return 0;
}

}  // namespace

// Returns 1 even for a null member or one without a feature, so a caller has to look at the list
// to learn whether anything was added.
int CollectAFSFacesOfKinds(AFS* afs, const int* kinds, int count, MODENT_LIST& faces, const FRUnitVector& axis) {
    if (afs == nullptr || afs->get_feature() == nullptr) return 1;
    CollectSolidFacesOfKinds(afs->get_feature()->get_solid(), kinds, count, faces, axis);
    return 1;
}

// The profile is cleared first, so it is null when the members are unusable. A profile that comes
// back belongs to the caller.
int BuildHoleProfileFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, const int* kinds, int count,
                                CHoleProfile*& profile, MOD_BODY& sheet) {
    profile = nullptr;
    MODENT_LIST faces;
    if (!CollectMembers(members, axis, kinds, count, faces)) return 0;
    return BuildHoleProfileFromFaces(faces, profile, sheet);
}

int GetSimpleHoleParamsFromAFS(AFS* afs, const FRUnitVector& axis, double& diameter, double& depth, FRPosition& entry,
                               FRUnitVector& direction, MOD_BODY& hole) {
    if (afs == nullptr) return 0;
    MODENT_LIST faces;
    CollectAFSFacesOfKinds(afs, kCylinders, 1, faces, axis);
    std::unique_ptr<CHoleProfile> profile;
    if (!ProfileAndVolume(faces, profile, hole)) return 0;
    FRPosition p1, p2;
    if (GetSimpleHoleParamsFromProfile(profile.get(), depth, diameter, p1, p2) != 1) return 0;
    // The entry search decides the result: a cylinder that was measured well but opens on no
    // suitable shared face is refused.
    return FindHoleEntryFromAFS(afs, kCylinders, 1, p1, p2, entry, direction);
}

int GetCounterboreHoleParamsFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, double& holeDiameter,
                                        double& depth, double& boreDepth, double& boreDiameter, FRPosition& entry,
                                        FRUnitVector& direction, MOD_BODY& hole) {
    MODENT_LIST faces;
    // The members are read as one body, since bore and hole may be separate members and the step
    // between them must show in a single profile.
    if (!CollectMembers(members, axis, kCylinders, 1, faces)) return 0;
    std::unique_ptr<CHoleProfile> profile;
    if (!ProfileAndVolume(faces, profile, hole)) return 0;
    FRPosition p1, p2;
    if (GetCounterBoredHoleParamsFromProfile(profile.get(), depth, holeDiameter, boreDepth, boreDiameter, p1, p2) != 1)
        return 0;
    if (FindHoleEntryFromAFSList(members, kCylinders, 1, p1, p2, entry, direction) != 1) return 0;
    // The profile alone does not tell which end is open, so the sizes are put in order only after
    // the search has set the entry.
    return OrientCounterBoredParams(p1, p2, entry, holeDiameter, boreDiameter, depth, boreDepth);
}

int GetTaperedHoleParamsFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, double& farDiameter,
                                    double& entryDiameter, double& depth, FRPosition& entry, FRUnitVector& direction,
                                    MOD_BODY& hole) {
    MODENT_LIST faces;
    if (!CollectMembers(members, axis, kCones, 1, faces)) return 0;
    std::unique_ptr<CHoleProfile> profile;
    if (!ProfileAndVolume(faces, profile, hole)) return 0;
    FRPosition p1, p2;
    double atP2 = 0.0, atP1 = 0.0;
    if (GetTaperedHoleParamsFromProfile(profile.get(), depth, atP2, atP1, p1, p2) != 1) return 0;
    if (FindHoleEntryFromAFSList(members, kCones, 1, p1, p2, entry, direction) != 1) return 0;
    entryDiameter = atP1;
    farDiameter = atP2;
    // The entry is a copy of p1 or p2, so being away from p1 means it is p2. With 0.010 at p1,
    // 0.006 at p2 and the entry at p2, the swap makes the entry diameter 0.006 and the far one
    // 0.010.
    if (entry.distance(p1) > kTolerance) std::swap(entryDiameter, farDiameter);
    return 1;
}

// The first member with a fitting face wins, so the order of the list matters when several would
// fit. An empty list gives 0.
int FindHoleEntryFromAFSList(AFR_Lin_List& members, const int* kinds, int count, const FRPosition& p1,
                             const FRPosition& p2, FRPosition& entry, FRUnitVector& direction) {
    for (int i = 0; i < members.num_entry(); ++i)
        if (FindHoleEntryFromAFS(static_cast<AFS*>(members[i]), kinds, count, p1, p2, entry, direction) == 1) return 1;
    return 0;
}

int FindHoleEntryFromAFS(AFS* afs, const int* kinds, int count, const FRPosition& p1, const FRPosition& p2,
                         FRPosition& entry, FRUnitVector& direction) {
    if (afs == nullptr || afs->get_feature() == nullptr) return 0;
    const ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    FEA_FACE* face = feature->shared_face();
    if (face == nullptr || feature->num_sh_faces() == 0) return 0;
    // The axis comes from the difference of the two ends, so p1 and p2 must not coincide.
    const FRUnitVector axis = normalise(p2 - p1);
    // The shared faces form a linked chain; the walk stops at the feature's count or at the
    // chain's end, whichever comes first.
    for (int i = 0; i < feature->num_sh_faces() && face != nullptr; ++i, face = face->next())
        if (TestHoleEntryFace(face, axis, kinds, count, p1, p2, entry, direction) == 1) return 1;
    return 0;
}

// A candidate must pass each test in turn: role, planar surface, normal along the axis, contact
// with p1 or p2, and a coaxial hole wall beside it. Entry and direction are set before the last
// test, so they mean something only when 1 is returned.
int TestHoleEntryFace(FEA_FACE* face, const FRUnitVector& axis, const int* kinds, int count, const FRPosition& p1,
                      const FRPosition& p2, FRPosition& entry, FRUnitVector& direction) {
    if (face == nullptr || kinds == nullptr || count == 0) return 0;
    int role = 0;
    if (IsHoleEntryFaceRole(face, role) != 1 || role != 1) return 0;
    const MOD_FACE candidate = face->face();
    if (candidate.isNULL()) return 0;
    {
        CComPtr<ISurface> surface;
        if (candidate.data()->GetSurface(&surface) != S_OK || !surface) return 0;
        SHORT plane = 0;
        if (surface->IsPlane(&plane) != S_OK || plane != 1) return 0;
    }
    CSimGeomSurface* described = nullptr;
    const int code = RecognizeFaceGeometry(candidate, 1, described);
    // The description made by the recogniser is owned from here on, so the early returns below
    // free it too.
    const std::unique_ptr<CSimGeomSurface> owned(described);
    auto* plane = dynamic_cast<CSimGeomPlanarSurface*>(described);
    if (code != 1 || plane == nullptr) return 0;
    FRPosition point;
    FRUnitVector normal;
    plane->GetPlaneData(point, normal);
    if (!Along(normal, axis)) return 0;
    // The end itself is copied, not the nearest point on the face, so callers can tell p1 from p2
    // by distance. If the face touches both, p1 wins.
    if (candidate.get_closest_point(p1).distance(p1) <= kTolerance)
        entry = p1;
    else if (candidate.get_closest_point(p2).distance(p2) <= kTolerance)
        entry = p2;
    else
        return 0;
    // This is the plane's own normal and may run with or against the axis from p1 to p2.
    direction = normal;
    return IsFaceNextToCoaxialHoleFace(candidate, p1, axis, kinds, count);
}

// The return value only says that there was a face to read; the answer is in flag. A face of type
// 4 gives flag 1 and one of type 3 gives flag 0, both with a return of 1, so callers check the
// two.
int IsHoleEntryFaceRole(const FEA_FACE* face, int& flag) {
    if (face == nullptr) return 0;
    switch (face->face_type()) {
        case 1: case 2: case 4: case 5: case 6: case 7: case 11: flag = 1; break;
        default: flag = 0; break;
    }
    return 1;
}

// Looks for a neighbouring wall of a listed kind whose axis is the same line as the hole's, not
// just parallel. A point on the wall's own axis is compared with axisPoint: from the origin along
// z, (0, 0, 0.01) is accepted, while (0.03, 0, 0.01) belongs to a parallel hole and gives a cosine
// of only 0.32.
int IsFaceNextToCoaxialHoleFace(const MOD_FACE& face, const FRPosition& axisPoint, const FRUnitVector& axis,
                                const int* kinds, int count) {
    if (kinds == nullptr || count == 0 || face.isNULL()) return 0;
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent, nullptr, nullptr);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        const MOD_FACE neighbour(adjacent[i]);
        int kind = 0;
        FRUnitVector ownAxis;
        FRPosition ownPoint;
        if (GetHoleFaceKind(neighbour, kind, ownAxis, ownPoint) != 1) continue;
        if (!Listed(kind, kinds, count) || !Along(ownAxis, axis)) continue;
        FRPosition projected;
        if (ProjectLoopStartOntoAxis(neighbour, ownAxis, ownPoint, projected) != 1) continue;
        // Coinciding points are accepted first, because their difference has no direction for the
        // next test to use.
        if (projected.distance(axisPoint) <= kTolerance) return 1;
        if (Along(normalise(projected - axisPoint), axis)) return 1;
    }
    return 0;
}

namespace {

/// What the end-face tests read of a blind member: its two end faces, whether each end's role
/// lies in the range of hole ends, and how many faces the feature has.
struct BlindEnds {
    MOD_FACE first, second;
    bool firstInRange = false, secondInRange = false;
    int total = 0;
};

/// The member's ends; false when the feature, an end feature face or an end face is missing.
bool ReadBlindEnds(AFS* afs, BlindEnds& ends) {
    // The feature faces of both ends are checked before they are read, and the faces they yield
    // are checked again, so a true result gives two usable ends. Only the total of the three
    // counts is kept.
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr || feature->fir_end_feaface() == nullptr || feature->sec_end_feaface() == nullptr)
        return false;
    GetAFSFirstEndFace(feature, ends.first);
    GetAFSSecondEndFace(feature, ends.second);
    if (ends.first.isNULL() || ends.second.isNULL()) return false;
    ends.firstInRange = FeaFaceKindInRange(feature->fir_end_feaface());
    ends.secondInRange = FeaFaceKindInRange(feature->sec_end_feaface());
    int side = 0, created = 0;
    CountAFSFaces(feature, ends.total, side, created);
    return true;
}

}  // namespace

// Stricter than CheckBlindHoleEndFaces: the member must have a total of exactly one, and its floor
// must be a plane square to the axis, so a conical drill tip is refused.
int CheckBlindAFSEndFace(AFS* afs, const FRUnitVector& axis) {
    BlindEnds ends;
    if (!ReadBlindEnds(afs, ends) || ends.total != 1) return 0;
    MOD_FACE bottom;
    // The end whose role is in range is taken as the marked one, and the floor is the opposite
    // end. The first end has precedence when both are in range.
    if (ends.firstInRange)
        bottom = ends.second;
    else if (ends.secondInRange)
        bottom = ends.first;
    else
        return 0;
    return IsPlanarFace(bottom) && SquareTo(bottom.planar_normal(), axis) ? 1 : 0;
}

// One failing member refuses the whole hole. Members that are not blind are passed over, so a list
// without blind members gives 1, but an empty list gives 0.
int CheckBlindHoleEndFaces(AFR_Lin_List& members, FRUnitVector axis, FRPosition axisPoint) {
    if (members.num_entry() == 0) return 0;
    for (int i = 0; i < members.num_entry(); ++i) {
        auto* afs = static_cast<AFS*>(members[i]);
        if (afs == nullptr) return 0;
        if (AFSIsBlind(afs) != 1) continue;
        BlindEnds ends;
        if (!ReadBlindEnds(afs, ends) || ends.total < 1) return 0;
        // Only members with a total of one have their ends tested; a larger total is passed over,
        // not refused.
        if (ends.total != 1) continue;
        int outcome = 0;
        if (ends.firstInRange) {
            outcome = TestEndFace(ends.second, axis, axisPoint);
            if (outcome < 0) return 0;
        }
        // The second test runs unless the first found a square plane, so after a fitting cone the
        // opposite end is looked at too when its role allows it.
        if (ends.secondInRange && outcome != 1) {
            outcome = TestEndFace(ends.first, axis, axisPoint);
            if (outcome < 0) return 0;
        }
    }
    return 1;
}

// Kinds 3 to 9 share this path and differ in the walls collected, the reader called and the wall
// expected at the entry. The meaning of each slot in values depends on the kind, so a caller must
// read them by the order of that kind's reader.
int MeasureCompoundHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, int kind, double (&values)[6],
                                   FRPosition& entry, FRUnitVector& direction, MOD_BODY& hole) {
    static const int kHoleFaces[] = {2, 3};
    if (kind < 3 || kind > 9 || members.num_entry() == 0) return 0;
    for (int i = 0; i < members.num_entry(); ++i)
        if (members[i] == nullptr) return 0;
    // Kind 6 is built from cones alone; the other kinds take both cylinders and cones.
    const bool taperDrilled = kind == 6;
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    if (BuildHoleProfileFromAFSList(members, axis, taperDrilled ? kCones : kHoleFaces, taperDrilled ? 1 : 2, built,
                                    sheet) != 1 ||
        built == nullptr)
        return 0;
    const std::unique_ptr<CHoleProfile> profile(built);
    if (RevolveHoleProfile(built, sheet, hole) != 1) return 0;
    double* v = values;
    // Readers fill between three and six slots, so the rest are cleared: kind 5 writes the first
    // three and leaves the last three at zero. A refusal before this point leaves the caller's
    // array as it was.
    for (int i = 0; i < 6; ++i) v[i] = 0.0;
    FRPosition p1, p2;
    CHoleProfile* read = profile.get();
    int measured = 0;
    switch (kind) {
        case 3: measured = GetCounterSunkHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], p1, p2); break;
        case 4: measured = GetCounterDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], v[4], p1, p2); break;
        case 5: measured = GetSimpleDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], p1, p2); break;
        case 6: measured = GetTaperedDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], p1, p2); break;
        case 7: measured = GetCounterBoredDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], v[4], p1, p2); break;
        case 8: measured = GetCounterSunkDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], v[4], p1, p2); break;
        case 9:
            measured = GetCounterDrilledDrilledHoleParamsFromProfile(read, v[0], v[1], v[2], v[3], v[4], v[5], p1, p2);
            break;
        default: break;
    }
    if (measured != 1) return 0;
    // The hole face that meets the entry face: a cone for the countersunk and tapered kinds.
    const bool coneAtEntry = kind == 3 || kind == 6 || kind == 8;
    if (FindHoleEntryFromAFSList(members, coneAtEntry ? kCones : kCylinders, 1, p1, p2, entry, direction) != 1) return 0;
    // Only kind 4 has its sizes reordered here, and this needs the entry that the search has just
    // found.
    if (kind == 4) OrientCounterDrilledParams(p1, p2, entry, v[1], v[3], v[0], v[2], v[4]);
    // The entry is one of the two axis ends, so entry and direction together describe the hole's
    // axis for the floor test. The sense of the direction does not matter there.
    return CheckBlindHoleEndFaces(members, direction, entry);
}

namespace {

// Validation is a full measurement whose numbers are thrown away, so a hole is valid exactly when
// it can be measured. The document is only checked for null.
int ValidateCompoundHole(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document, int kind) {
    if (document == nullptr) return 0;
    double values[6];
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY hole;
    return MeasureCompoundHoleFromAFSList(members, axis, kind, values, entry, direction, hole);
}

}  // namespace

// Needs a cone next to the entry face.
int ValidateCountersunkHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 3);
}
// Needs a cylinder next to the entry face, as do kinds 5, 7 and 9.
int ValidateCounterDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 4);
}
int ValidateSimpleDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 5);
}
// Cylindrical walls are ignored for this kind, both in the profile and at the entry.
int ValidateTaperDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 6);
}
int ValidateCboreDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 7);
}
int ValidateCsinkDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 8);
}
// The one kind whose reader fills all six values.
int ValidateCtrDrillDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, KVDocument* document) {
    return ValidateCompoundHole(members, axis, document, 9);
}
