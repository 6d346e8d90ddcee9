// Hole profiles built from the hole faces of real plates, read by the ten kind readers (each
// profile is taken by its own kind alone, with its values), revolved back into the hole
// volume; and hole objects built by kind code from the engine's atomic form features.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/engine/AFREngine.h"
#include "recognition/compound_holes/CCompHolesMgr.h"
#include "features/CHoleFeature.h"
#include "platform/engine/COMPOUND_FEATURE.h"
#include "modeler/AttributeMarkers.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/holes/AFSHoleParams.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/CCompoundHoleList.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CHoleProfileSegment.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/holes/HoleCandidateKinds.h"
#include "recognition/holes/HoleParams.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using automatictest::AutomaticFixture;
using testsupport::HoleProfilePoint;

// Thirteen decimals put it within about 1e-14 of pi, far inside the tightest angle tolerance used
// below, 1e-12.
constexpr double kPi = 3.1415926535898;
// Lengths are in metres, so the plate is 40 mm square and 20 mm thick. Profiles are given as radii
// while the hole values compared with them are diameters: r3 stands for a 6 mm hole.
constexpr double kSide = 0.04;
constexpr double kThickness = 0.02;
constexpr double r3 = 0.003, r4 = 0.004, r5 = 0.005;

// Axial length of a cone between radii a and b, where angle is the full included angle in degrees.
// From r5 to r3 at 90 degrees this is 0.002 / tan 45 = 0.002. The absolute value makes the order
// of the radii irrelevant, and b = 0 gives a cone that closes on the axis.
double ConeLength(double a, double b, double angle) { return std::fabs(a - b) / std::tan(angle / 2 * kPi / 180); }
// Depth of a 118 degree drill point under a 6 mm bore: 0.003 / tan 59, about 0.0018.
const double apex3 = ConeLength(r3, 0, 118);
const double sink = ConeLength(r5, r3, 90);
// The same 118 degree cone cut off between the two radii: 0.002 / tan 59, about 0.0012.
const double drill = ConeLength(r5, r3, 118);
// The readers return angles in radians, so the 118 degrees are converted for the comparison, to
// about 2.0595.
const double kAA = 118 * kPi / 180;

using Values = std::map<std::string, double>;

/// The reader of the kind on a copy of the profile, its values named and, where the reader
/// measures from the first axis point, re-expressed from the top face (the entry).
int Read(int kind, const CHoleProfile& original, Values& v) {
    // The readers take the profile through a non-const pointer. Each one gets a fresh copy, so the
    // next kind still starts from the profile as it was built.
    CHoleProfile copy(original);
    CHoleProfile* p = &copy;
    FRPosition p1, p2;
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    int ok = 0;
    // A kind outside 0 to 9 matches no case: the result stays 0 and v is left as the caller passed
    // it.
    switch (kind) {
        case 0: ok = GetSimpleHoleParamsFromProfile(p, a, b, p1, p2); v = {{"T", a}, {"HD", b}}; break;
        case 1:
            ok = GetTaperedHoleParamsFromProfile(p, a, b, c, p1, p2);
            // The two end diameters follow the order of the axis points. If p1 is the lower one
            // they are exchanged, so HD is the diameter at the bottom, 0.006 for the tapered
            // shape, and CD the one at the top, 0.008.
            if (p1.z() < p2.z()) std::swap(b, c);
            v = {{"T", a}, {"HD", b}, {"CD", c}};
            break;
        case 2:
            ok = GetCounterBoredHoleParamsFromProfile(p, a, b, c, d, p1, p2);
            // The axis point with the greater z is the entry. If that is p2, the call swaps hole
            // and bore diameter and turns the step into total depth minus step, so 0.016 measured
            // from below becomes 0.004 in the 0.02 plate.
            OrientCounterBoredParams(p1, p2, p1.z() > p2.z() ? p1 : p2, b, d, a, c);
            v = {{"T", a}, {"HD", b}, {"BT", c}, {"BD", d}};
            break;
        case 3: ok = GetCounterSunkHoleParamsFromProfile(p, a, b, c, d, p1, p2); v = {{"T", a}, {"HD", b}, {"SA", c}, {"SD", d}}; break;
        case 4:
            ok = GetCounterDrilledHoleParamsFromProfile(p, a, b, c, d, e, p1, p2);
            // The same turn as for the counterbore, with the cone angle e passed along as well.
            OrientCounterDrilledParams(p1, p2, p1.z() > p2.z() ? p1 : p2, b, d, a, c, e);
            v = {{"T", a}, {"HD", b}, {"BT", c}, {"BD", d}, {"USA", e}};
            break;
        // T is the depth of the cylindrical bore without the drill point: 0.01 for the drilled
        // shape, although its tip lies near 0.0118.
        case 5: ok = GetSimpleDrilledHoleParamsFromProfile(p, a, b, c, p1, p2); v = {{"T", a}, {"HD", b}, {"AA", c}}; break;
        case 6: ok = GetTaperedDrilledHoleParamsFromProfile(p, a, b, c, d, p1, p2); v = {{"CT", a}, {"CD", b}, {"HD", c}, {"AA", d}}; break;
        case 7:
            ok = GetCounterBoredDrilledHoleParamsFromProfile(p, a, b, c, d, e, p1, p2);
            v = {{"T", a}, {"HD", b}, {"BT", c}, {"BD", d}, {"AA", e}};
            break;
        case 8:
            ok = GetCounterSunkDrilledHoleParamsFromProfile(p, a, b, c, d, e, p1, p2);
            v = {{"T", a}, {"HD", b}, {"SA", c}, {"SD", d}, {"AA", e}};
            break;
        case 9:
            ok = GetCounterDrilledDrilledHoleParamsFromProfile(p, a, b, c, d, e, f, p1, p2);
            v = {{"T", a}, {"HD", b}, {"BT", c}, {"BD", d}, {"AA", e}, {"USA", f}};
            break;
    }
    // 1 means the reader took the profile as its own kind. The values in v are filled in either
    // way and mean something only in that case.
    return ok;
}

// One hole to cut, the kind that must claim it and the values its reader must give. The names in
// expected have to match the keys Read writes for that kind.
struct Shape {
    const char* name;
    int kind;
    // Points of depth below the top face and radius, from the entry inwards. Two points at the
    // same depth make a flat shoulder, and a last radius of 0 makes a pointed bottom.
    std::vector<HoleProfilePoint> profile;
    Values expected;
};

// Eleven shapes for ten kinds, because a through hole and a flat-bottomed blind hole are both kind
// 0 and differ in depth alone. In the counterdrilled shape the bore ends at 0.004, the cone runs
// on to about 0.0052 and the 6 mm hole goes on to 0.02. BT counts the cylindrical part of the
// bore, without the cone.
std::vector<Shape> Shapes() {
    const double T = kThickness;
    return {
        {"through", 0, {{0, r3}, {T, r3}}, {{"T", T}, {"HD", 0.006}}},
        {"blind", 0, {{0, r3}, {0.01, r3}}, {{"T", 0.01}, {"HD", 0.006}}},
        {"tapered", 1, {{0, r4}, {T, r3}}, {{"T", T}, {"HD", 0.006}, {"CD", 0.008}}},
        {"counterbored", 2, {{0, r5}, {0.004, r5}, {0.004, r3}, {T, r3}},
         {{"T", T}, {"HD", 0.006}, {"BT", 0.004}, {"BD", 0.01}}},
        {"countersunk", 3, {{0, r5}, {sink, r3}, {T, r3}}, {{"T", T}, {"HD", 0.006}, {"SA", kPi / 2}, {"SD", 0.01}}},
        {"counterdrilled", 4, {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {T, r3}},
         {{"T", T}, {"HD", 0.006}, {"BT", 0.004}, {"BD", 0.01}, {"USA", kAA}}},
        {"drilled", 5, {{0, r3}, {0.01, r3}, {0.01 + apex3, 0}}, {{"T", 0.01}, {"HD", 0.006}, {"AA", kAA}}},
        {"taper drilled", 6, {{0, r4}, {0.01, r3}, {0.01 + apex3, 0}},
         {{"CT", 0.01}, {"CD", 0.008}, {"HD", 0.006}, {"AA", kAA}}},
        {"counterbored drilled", 7, {{0, r5}, {0.004, r5}, {0.004, r3}, {0.012, r3}, {0.012 + apex3, 0}},
         {{"T", 0.012}, {"HD", 0.006}, {"BT", 0.004}, {"BD", 0.01}, {"AA", kAA}}},
        {"countersunk drilled", 8, {{0, r5}, {sink, r3}, {0.01, r3}, {0.01 + apex3, 0}},
         {{"T", 0.01}, {"HD", 0.006}, {"SA", kPi / 2}, {"SD", 0.01}, {"AA", kAA}}},
        {"counterdrilled drilled", 9, {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {0.014, r3}, {0.014 + apex3, 0}},
         {{"T", 0.014}, {"HD", 0.006}, {"BT", 0.004}, {"BD", 0.01}, {"AA", kAA}, {"USA", kAA}}},
    };
}

/// The faces of the body whose hole-face kind (1 plane, 2 cylinder, 3 cone, ...) keep accepts.
template <class Keep>
MODENT_LIST FacesOfKind(const MOD_BODY& of, Keep keep) {
    MODENT_LIST all, faces;
    of.all_faces(all);
    // Faces GetHoleFaceKind does not answer with 1 are left out before keep sees them, so keep
    // never has to deal with an unset kind. The axis and point are required outputs that are not
    // used here.
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        int kind = 0;
        FRUnitVector axis;
        FRPosition point;
        if (GetHoleFaceKind(face, kind, axis, point) == 1 && keep(kind)) faces.add(face);
    }
    return faces;
}

// Fixture for tests that open a plate with one revolved hole and work on its faces. HoleFaces
// reads the currently opened body, so Open has to come first.
class HoleProfiles : public AutomaticFixture {
protected:
    /// The cylinders and cones of the opened part: the faces of its one hole.
    MODENT_LIST HoleFaces() { return FacesOfKind(body, [](int kind) { return kind == 2 || kind == 3; }); }
};

// Reads each of the eleven shapes with all ten readers. A reader that also accepts a neighbour's
// profile fails here just as one that misses its own.
TEST_F(HoleProfiles, EachKindReadsOnlyItsOwnShapeWithItsValuesAndRevolvesBackIntoTheHole) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const kernel::Shape part = testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, shape.profile);
        Open(part);
        CHoleProfile* built = nullptr;
        MOD_BODY sheet;
        ASSERT_EQ(BuildHoleProfileFromFaces(HoleFaces(), built, sheet), 1);
        // The builder hands over a new profile that the caller must delete. The raw pointer stays
        // in use for the calls below.
        const std::unique_ptr<CHoleProfile> profile(built);
        ASSERT_NE(built, nullptr);
        for (int kind = 0; kind <= 9; ++kind) {
            Values values;
            const int taken = Read(kind, *profile, values);
            EXPECT_EQ(taken, kind == shape.kind ? 1 : 0) << "kind " << kind;
            // Values are compared for the shape's own kind alone. If its reader refused, the check
            // above has already failed and comparing unset values would add noise.
            if (kind != shape.kind || taken != 1) continue;
            // Looking up a name Read did not write yields 0, and since no expected value is 0 such
            // a slip shows up as a failure.
            for (const auto& [name, expected] : shape.expected)
                EXPECT_NEAR(values[name], expected, 1e-7) << name;
        }
        MOD_BODY solid;
        ASSERT_EQ(RevolveHoleProfile(built, sheet, solid), 1);
        // The full block less the opened part is the removed volume. For the through hole that is
        // 3.2e-5 minus the part, about 5.65e-7 cubic metres. The tolerance is relative to the
        // hole, so small holes are checked as strictly as large ones.
        const double hole = kSide * kSide * kThickness - body.volume();
        EXPECT_NEAR(solid.volume(), hole, 1e-6 * hole) << "the revolved profile is the hole";
    }
}

// Candidates come from counting edge types and not from measuring, so the answer is a list that
// may hold more than one kind. The same list must result from the part's faces and from the solid
// revolved out of their profile.
TEST_F(HoleProfiles, EachShapeNamesItsKindAsCandidateFromItsFacesAndFromItsSolid) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, shape.profile));
        // The two shapes of three axial, two radial and one oblique edge are both candidates.
        const std::vector<int> expected =
            shape.kind == 4 || shape.kind == 7 ? std::vector<int>{4, 7} : std::vector<int>{shape.kind};
        MODENT_LIST faces = HoleFaces();
        int* kinds = nullptr;
        // Starts at a value no count can have, so a call that leaves it unset is noticed.
        int count = -1;
        ASSERT_EQ(GetCandidateHoleKindsFromFaces(faces, FRUnitVector(0, 0, 1), kinds, count), 1);
        // The kinds come back as an array the caller owns, hence the array form of the pointer.
        const std::unique_ptr<int[]> owned(kinds);
        EXPECT_EQ(std::vector<int>(kinds, kinds + count), expected);

        // Second route: the same faces are made into a profile, the profile into a solid, and the
        // solid is asked for its candidates.
        CHoleProfile* built = nullptr;
        MOD_BODY sheet, solid;
        ASSERT_EQ(BuildHoleProfileFromFaces(faces, built, sheet), 1);
        const std::unique_ptr<CHoleProfile> profile(built);
        ASSERT_EQ(RevolveHoleProfile(built, sheet, solid), 1);
        int* fromSolid = nullptr;
        // The direction passed is x here and z for the faces above, yet the expected list is the
        // same. count is reused and overwritten by this call.
        ASSERT_EQ(GetCandidateHoleKinds(solid, FRUnitVector(1, 0, 0), fromSolid, count), 1);
        const std::unique_ptr<int[]> ownedToo(fromSolid);
        EXPECT_EQ(std::vector<int>(fromSolid, fromSolid + count), expected);
    }
}

// Two inputs without a hole: an empty list, and the plate's planar faces, which exist but hold no
// face of revolution.
TEST_F(HoleProfiles, FacesOfNoHoleGiveNoCandidate) {
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    MODENT_LIST none;
    MODENT_LIST planes = FacesOfKind(body, [](int kind) { return kind == 1; });
    for (MODENT_LIST* faces : {&none, &planes}) {
        // The pointer starts out as a non-null address that is no array, so the check for null
        // below proves the call resets it when it fails. It is never read through or freed.
        int* kinds = reinterpret_cast<int*>(&faces);
        int count = -1;
        EXPECT_EQ(GetCandidateHoleKindsFromFaces(*faces, FRUnitVector(0, 0, 1), kinds, count), 0);
        EXPECT_EQ(kinds, nullptr);
        EXPECT_EQ(count, 0);
    }
}

// The builder must refuse both an empty list and the complete set of plate faces, and must leave
// the profile pointer null so the caller has nothing to free.
TEST_F(HoleProfiles, FacesThatMakeNoHoleProfileAreRefused) {
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    CHoleProfile* profile = nullptr;
    MOD_BODY sheet;
    EXPECT_EQ(BuildHoleProfileFromFaces(MODENT_LIST(), profile, sheet), 0);
    // The plate's planes alone hold no face of revolution; with the hole, the side faces stand
    // at a right angle to its axis.
    MODENT_LIST all;
    // These are all faces of the plate, the cylinder included: mixing a real hole face with planes
    // that do not fit its axis must not produce a profile.
    body.all_faces(all);
    EXPECT_EQ(BuildHoleProfileFromFaces(all, profile, sheet), 0);
    EXPECT_EQ(profile, nullptr);
    // A missing profile is no hole of any kind.
    double a = 0, b = 0, c = 0, d = 0;
    FRPosition p1, p2;
    // The readers check for a null profile themselves and answer 0, the same as for a profile of
    // another kind.
    EXPECT_EQ(GetCounterBoredHoleParamsFromProfile(nullptr, a, b, c, d, p1, p2), 0);
    EXPECT_EQ(GetCounterSunkHoleParamsFromProfile(nullptr, a, b, c, d, p1, p2), 0);
}

// Works on a profile made by hand, without a plate or the engine, so the segment order is known
// exactly.
TEST(HoleProfileSegments, CornersWalksAndReorientation) {
    CHoleProfile profile;
    // A 6 by 10 half-section of a simple hole, head to tail, the axis last.
    const FRPosition o(0, 0, 0), a(0.003, 0, 0), b(0.003, 0, 0.01), c(0, 0, 0.01);
    AddHoleProfileSegment(profile.Segments(), o, a);
    AddHoleProfileSegment(profile.Segments(), a, b);
    AddHoleProfileSegment(profile.Segments(), b, c);
    // Segment 3 closes the loop along the axis, running from c back to o. The rotation check below
    // depends on that direction.
    AddHoleProfileSegment(profile.Segments(), c, o);
    SetHoleProfileAxis(&profile, o, c);
    double angle = 0;
    // Segments 0 and 1 meet at a, the first radial and the second parallel to the axis, which
    // gives the right angle.
    ASSERT_EQ(GetHoleProfileSegmentAngle(profile.Segments(), 1, 0, angle), 1);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    // Segment 0 runs from o to a and segment 2 from b to c, so they share no corner and no angle
    // exists between them.
    EXPECT_EQ(GetHoleProfileSegmentAngle(profile.Segments(), 0, 2, angle), 0) << "they do not touch";
    int* order = nullptr;
    // The segments were added head to tail, so the walk has to return them in the order they were
    // added. The array is allocated by the call and freed below.
    ASSERT_EQ(GetHoleProfileSegmentOrder(profile.Segments(), order), 1);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{0, 1, 2, 3}));
    delete[] order;
    // Turns the list until the axis segment is at index 0. That was segment 3, from c to o, so the
    // new first segment has to start at c.
    ASSERT_EQ(RotateHoleProfileToAxisSegment(&profile), 1);
    FRPosition start;
    profile.Segment(0)->GetStart(start);
    EXPECT_EQ(start, c) << "the axis segment comes first";
    int kind = -1;
    profile.Segment(0)->GetKind(kind);
    EXPECT_EQ(kind, HoleSegmentAxial);

    // Seen from the second axis point a counterbore's diameters change places and its depth is
    // measured from there.
    double hd = 6, bd = 11, step = 6;
    // The third point names the entry, here c, the second axis point. The diameters 6 and 11 swap,
    // and the step becomes 10 - 6 = 4.
    OrientCounterBoredParams(o, c, c, hd, bd, 10, step);
    EXPECT_EQ(hd, 11);
    EXPECT_EQ(bd, 6);
    EXPECT_EQ(step, 4);
    // Carries on with the values the call above left behind, so the step is expected to stay at 4
    // and not to return to 6.
    OrientCounterBoredParams(o, c, o, hd, bd, 10, step);
    EXPECT_EQ(step, 4) << "from the first axis point nothing changes";
}

/// Hole objects from the atomic form features the engine finds in a plate with one hole.
class HolesFromAtomicFeatures : public AutomaticFixture {
protected:
    // The feature set goes before the base fixture is torn down. The database flag is static and
    // would otherwise carry a changed value into the next test.
    void TearDown() override {
        m_set.reset();
        KVAPP::m_bZQDataBase = m_database;
        AutomaticFixture::TearDown();
    }
    /// The hole the builder of the kind makes from every feature of the part, or null.
    std::unique_ptr<CIfrWizardHole> Build(const kernel::Shape& part, int kind) {
        // Opens the part, lets the engine find features in a copy of the working body and gives
        // all of them as members to the builder of the kind. The set stays in m_set, so the
        // features outlive this call and the returned hole can be examined while they still exist.
        Open(part);
        m_work = document->m_WorkingBody.copy();
        FEAT_SET* raw = nullptr;
        MOD_BODY remaining;
        afr_recog_atomic_features(m_work.data(), remaining, raw);
        // The engine returns the set through a raw pointer and it is owned from here on. It may be
        // null, which the loop below allows for: members then stays empty.
        m_set.reset(raw);
        AFR_Lin_List members;
        for (int i = 0; m_set && i < m_set->num_feat(); ++i) members.push(m_set->get_afs(i));
        CCompHolesMgr builders;
        return std::unique_ptr<CIfrWizardHole>(builders.CreateHoleFromAFSByKind(members, kind));
    }

    // Taken when the fixture is constructed, which is before a test body can change the flag, so
    // TearDown restores the value from before the test.
    int m_database = KVAPP::m_bZQDataBase;
    MOD_BODY m_work;
    std::unique_ptr<FEAT_SET> m_set;
};

// The simple case of the kind builders: one feature, kind 0. The hole must be of the simple hole
// class, and its tool body must have the volume missing from the plate.
TEST_F(HolesFromAtomicFeatures, AThroughHoleMakesItsSimpleHoleWithItsVolumeAndExtents) {
    // Switches the hole-standards database off for this test. TearDown puts the flag back.
    KVAPP::m_bZQDataBase = 0;
    const std::unique_ptr<CIfrWizardHole> hole =
        Build(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}), 0);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(dynamic_cast<CIfrSimpleHole*>(hole.get()), nullptr);
    EXPECT_EQ(hole->GetEndCondition(), 0);
    double depth = 0;
    hole->GetDepth(depth);
    EXPECT_NEAR(hole->GetRadius(), 0.003, 1e-9);
    EXPECT_NEAR(depth, kThickness, 1e-9);
    ASSERT_TRUE(hole->m_ToolBody.notNULL());
    const double volume = kSide * kSide * kThickness - body.volume();
    EXPECT_NEAR(hole->m_ToolBody.volume(), volume, 1e-6 * volume);
}

// An empty list and a list with one null entry are different cases: the second has a member to
// look at, and the builder has to notice that it is null before using it.
TEST_F(HolesFromAtomicFeatures, NoMembersOrANullMemberMakeNoHoleOfAnyKind) {
    CCompHolesMgr builders;
    AFR_Lin_List none;
    AFR_Lin_List null;
    null.push(nullptr);
    for (int kind = 0; kind <= 9; ++kind) {
        EXPECT_EQ(builders.CreateHoleFromAFSByKind(none, kind), nullptr) << kind;
        EXPECT_EQ(builders.CreateHoleFromAFSByKind(null, kind), nullptr) << kind;
    }
}

/// The engine's compound holes of a plate with one hole, grouped by the built-in templates.
class BuiltInCompoundHoleObjects : public AutomaticFixture {
protected:
    // The list was extracted from the features in m_set, so it is released first, then the set,
    // then whatever the base fixture holds.
    void TearDown() override {
        m_list.reset();
        m_set.reset();
        AutomaticFixture::TearDown();
    }
    // Opens the part, finds its atomic features in a copy of the body and groups them into
    // compounds. Tests read the results from m_set and m_list, and calling it again replaces both.
    void Group(const kernel::Shape& part) {
        Open(part);
        m_work = document->m_WorkingBody.copy();
        FEAT_SET* raw = nullptr;
        MOD_BODY remaining;
        afr_recog_atomic_features(m_work.data(), remaining, raw);
        m_set.reset(raw);
        m_list = std::make_unique<CCompoundHoleList>();
        // The list gets a borrowed pointer. m_set remains the owner and has to stay alive for as
        // long as the list is used.
        m_list->Extract(m_set.get());
    }

    MOD_BODY m_work;
    std::unique_ptr<FEAT_SET> m_set;
    std::unique_ptr<CCompoundHoleList> m_list;
};

TEST_F(BuiltInCompoundHoleObjects, CreationPathMakesAGroupedHoleOneWizardHoleEntryOnlyWithHolesOn) {
    // With holes on, the through hole's feature reaches the creation path as a compound and
    // comes back as one hole-wizard entry; with holes off it is the cut of its own.
    for (const int holes : {1, 0}) {
        SCOPED_TRACE(holes);
        // The flag is read during creation, so it has to be set before the features are turned
        // into objects. The two passes differ in nothing else.
        KVDocument::m_bRecognizeHoles = holes;
        Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
        m_work = document->m_WorkingBody.copy();
        FEAT_SET* raw = nullptr;
        MOD_BODY remaining;
        ASSERT_GT(afr_recog_atomic_features(m_work.data(), remaining, raw), 0);
        m_set.reset(raw);
        CInteractiveRecogMgr* interactive = automaticdetail::InteractiveRecogMgr(*document);
        ASSERT_NE(interactive, nullptr);
        // A separate pointer goes into the call, and ownership remains with m_set.
        FEAT_SET* set = m_set.get();
        EXPECT_EQ(interactive->CreateFeatureObjectsFromFeatureSet(set), 0) << "every feature became an object";
        const std::vector<KVFeature*> entries = Entries();
        ASSERT_EQ(entries.size(), 1u);
        auto* entry = dynamic_cast<CInteractiveFeature*>(entries[0]);
        ASSERT_NE(entry, nullptr);
        // Type 7 is the hole-wizard entry. With holes off, the same feature becomes an extruded
        // cut.
        EXPECT_EQ(entry->GetType(), holes == 1 ? 7 : KVFeatureCutExtrude);
        EXPECT_EQ(entry->GetInteractiveType(), 0);
        EXPECT_EQ(dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature()) != nullptr, holes == 1);
        MOD_BODY solid;
        // Whichever type the entry has, its solid must be the material removed from the plate.
        ASSERT_EQ(entry->GetFeatureSolid(solid), 1);
        const double volume = kSide * kSide * kThickness - body.volume();
        EXPECT_NEAR(solid.volume(), volume, 1e-6 * volume);
        // Releases this pass's features before the next pass opens a new part.
        m_set.reset();
    }
}

// Follows a counterbore through the whole creation path, from two engine features to one entry
// whose size text comes from the standards.
TEST_F(BuiltInCompoundHoleObjects, AGroupedCounterboreIsOneHoleWizardHoleOfItsStandardSize) {
    // The ISO 4762 counterbore of M6 (11 mm by 6 mm) over its 6.6 mm clearance hole: its two
    // atomic features reach the creation path as one compound and come back as one M6
    // counterbore carrying the hole's volume.
    KVDocument::m_bRecognizeHoles = 1;
    // Both flags are static, so their values are kept here to be put back once the creation call
    // is done.
    const int wizard = KVDocument::m_bAllowWizardHoleRecognition;
    const int database = KVAPP::m_bZQDataBase;
    ASSERT_EQ(g_pKVApp->SetZQDataBase(), 1) << "the built hole-standards database";
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    // The points hold radii: 0.0055 is half of the 11 mm bore and 0.0033 half of the 6.6 mm hole.
    // The bore ends at 0.006 and the hole runs on through the 20 mm plate.
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness,
                                            {{0, 0.0055}, {0.006, 0.0055}, {0.006, 0.0033}, {kThickness, 0.0033}}));
    m_work = document->m_WorkingBody.copy();
    FEAT_SET* raw = nullptr;
    MOD_BODY remaining;
    ASSERT_GT(afr_recog_atomic_features(m_work.data(), remaining, raw), 0);
    m_set.reset(raw);
    CInteractiveRecogMgr* interactive = automaticdetail::InteractiveRecogMgr(*document);
    ASSERT_NE(interactive, nullptr);
    FEAT_SET* set = m_set.get();
    EXPECT_EQ(interactive->CreateFeatureObjectsFromFeatureSet(set), 0) << "both features are the one hole";
    // Restored straight after the one call that needs them, so a failed assertion further down
    // does not leave the flags changed for other tests.
    KVDocument::m_bAllowWizardHoleRecognition = wizard;
    KVAPP::m_bZQDataBase = database;
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    auto* entry = dynamic_cast<CInteractiveFeature*>(entries[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetType(), 7);
    auto* hole = dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature());
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetGenericType(), GenericHoleCounterbore);
    // The size is looked up and not measured: a 6.6 mm hole is reported as M6, the screw it gives
    // clearance to.
    EXPECT_EQ(hole->GetSizeText(), L"M6");
    double bore = 0.0, depth = 0.0;
    hole->GetCBoreDiameter(bore);
    hole->GetCBoreDepth(depth);
    EXPECT_NEAR(bore, 0.011, 1e-9);
    EXPECT_NEAR(depth, 0.006, 1e-9);
    MOD_BODY solid;
    ASSERT_EQ(entry->GetFeatureSolid(solid), 1);
    const double volume = kSide * kSide * kThickness - body.volume();
    EXPECT_NEAR(solid.volume(), volume, 1e-6 * volume);
}

TEST_F(BuiltInCompoundHoleObjects, AHoleWithConesIsOneHoleWizardHoleOfItsStandardSize) {
    // The cone of a countersink and of a drill point is an atomic feature of its own: with its
    // bore it reaches the creation path as one compound and comes back as one hole-wizard hole
    // carrying the whole hole's volume.
    struct Row {
        const char* name;
        std::vector<HoleProfilePoint> profile;
        int genericType;
        // Null means the size is not checked. The 6 mm drilled row uses this and is judged by its
        // type and volume.
        const wchar_t* size;
    };
    // In the first row the cone is (0.00672 - 0.0033) / tan 45 = 0.00342 deep. The drilled row
    // ends near 0.0118, so its tip stays inside the 20 mm plate.
    const Row rows[] = {
        // The ISO 10642 countersink of M6: 90 degrees, 13.44 mm across, over its 6.6 mm hole.
        {"countersunk", {{0, 0.00672}, {ConeLength(0.00672, 0.0033, 90), 0.0033}, {kThickness, 0.0033}},
         GenericHoleCountersink, L"M6"},
        {"drilled", {{0, r3}, {0.01, r3}, {0.01 + apex3, 0}}, GenericHoleHole, nullptr},
    };
    KVDocument::m_bRecognizeHoles = 1;
    const int wizard = KVDocument::m_bAllowWizardHoleRecognition;
    const int database = KVAPP::m_bZQDataBase;
    ASSERT_EQ(g_pKVApp->SetZQDataBase(), 1) << "the built hole-standards database";
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, row.profile));
        m_work = document->m_WorkingBody.copy();
        FEAT_SET* raw = nullptr;
        MOD_BODY remaining;
        // Exactly two features are required. If the engine merged the cone with its bore, the row
        // would no longer test the grouping of two features into one hole.
        ASSERT_EQ(afr_recog_atomic_features(m_work.data(), remaining, raw), 2) << "the cone and the bore";
        m_set.reset(raw);
        CInteractiveRecogMgr* interactive = automaticdetail::InteractiveRecogMgr(*document);
        ASSERT_NE(interactive, nullptr);
        FEAT_SET* set = m_set.get();
        EXPECT_EQ(interactive->CreateFeatureObjectsFromFeatureSet(set), 0) << "both features are the one hole";
        const std::vector<KVFeature*> entries = Entries();
        ASSERT_EQ(entries.size(), 1u);
        auto* entry = dynamic_cast<CInteractiveFeature*>(entries[0]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetType(), 7);
        auto* hole = dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature());
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->GetGenericType(), row.genericType);
        // The comparison is skipped for a row without a size, since a null pointer cannot be
        // compared as text.
        if (row.size != nullptr) { EXPECT_EQ(hole->GetSizeText(), row.size); }
        MOD_BODY solid;
        ASSERT_EQ(entry->GetFeatureSolid(solid), 1);
        const double volume = kSide * kSide * kThickness - body.volume();
        EXPECT_NEAR(solid.volume(), volume, 1e-6 * volume);
        // The set is released in each pass, before the next row opens another part.
        m_set.reset();
    }
    // Put back after the loop because both rows need the database and wizard recognition switched
    // on.
    KVDocument::m_bAllowWizardHoleRecognition = wizard;
    KVAPP::m_bZQDataBase = database;
}

// Asks for the compound of each feature and then for the hole object, and checks that a compound
// yields its kind and its object once, however many members it has.
TEST_F(BuiltInCompoundHoleObjects, EachGroupedHoleMakesOneObjectOfItsKindWithTheHolesVolume) {
    // The engine groups the features of the depressions it finds: a plain hole, and a
    // counterbore with the hole below it, measured on the two members' solids together.
    struct Row {
        const char* name;
        kernel::Shape part;
        int kind;
        int members;
        // Whether the compound produces a hole object. Where it does not, depth and entryZ are
        // placeholders and are not looked at.
        bool object;
        double depth, entryZ;
    };
    const Row rows[] = {
        {"through", testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}), 0, 1,
         true, kThickness, kThickness},
        // A blind simple hole's own bottom test asks for a feature of one face; the engine gives
        // its blind hole more (the wall and the floor), so it makes no object and its feature
        // goes on alone.
        {"blind", testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {0.01, r3}}), 0, 1, false, 0,
         0},
        // The counterbore and the hole below it are measured on the two members together.
        {"counterbored",
         testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r5}, {0.006, r5}, {0.006, r3}, {kThickness, r3}}),
         2, 2, true, kThickness, kThickness},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Group(row.part);
        ASSERT_TRUE(m_set);
        // Owns the hole objects created for the row, so their number can be checked after all
        // features have been visited.
        std::vector<std::unique_ptr<KVFeature>> holes;
        int firsts = 0;
        for (int i = 0; i < m_set->num_feat(); ++i) {
            AFS* afs = m_set->get_afs(i);
            AFR_Lin_List members;
            int inCompound = -1;
            const int kind = GetCompoundHoleKindAndMembers(m_list->GetCompoundFeatures(), afs, members, inCompound);
            EXPECT_EQ(inCompound, 1) << "every feature of the hole is in its compound";
            // One member of a compound reports its kind and the others report -1. With two members
            // in the counterbore, this branch still has to run once.
            if (kind >= 0) {
                ++firsts;
                EXPECT_EQ(kind, row.kind);
                EXPECT_EQ(members.num_entry(), row.members);
            }
            KVFeature* hole = nullptr;
            // A result of 0 means the feature is left over for separate treatment, 1 that nothing
            // more is to be done. In the counterbore the first member returns 1 with an object and
            // the second returns 1 without one. The blind hole's feature returns 0.
            const int made = CreateHoleFromCompoundFeature(m_list->GetCompoundFeatures(), afs, hole, inCompound);
            if (hole != nullptr) holes.emplace_back(hole);
            EXPECT_EQ(made, kind >= 0 && !row.object ? 0 : 1);
        }
        EXPECT_EQ(firsts, 1);
        ASSERT_EQ(holes.size(), row.object ? 1u : 0u);
        if (!row.object) continue;
        auto* hole = dynamic_cast<CHoleFeature*>(holes[0].get());
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->GetKind(), row.kind);
        EXPECT_NEAR(hole->GetEntryPosition().z(), row.entryZ, 1e-9);
        // The direction may point into or out of the plate, so its sign is left open and it only
        // has to be parallel to z.
        EXPECT_NEAR(std::fabs(hole->m_Direction.z()), 1.0, 1e-9) << "the entry face's normal";
        EXPECT_NEAR(hole->GetHoleDepth(), row.depth, 1e-7);
        MOD_BODY solid;
        hole->GetFeatureSolid(solid);
        ASSERT_TRUE(solid.notNULL());
        MOD_BODY part = PartBody();
        // The object's solid has to cover the whole hole. For the counterbore that is the bore and
        // the hole below it, not one member's share.
        const double volume = kSide * kSide * kThickness - part.volume();
        EXPECT_NEAR(solid.volume(), volume, 1e-6 * volume);
    }
}

// Uses a plain through hole, a single valid feature, as input for measurements that expect other
// shapes. All of them have to answer 0.
TEST_F(BuiltInCompoundHoleObjects, TheMeasuredKindsRefuseMembersOfAnotherShape) {
    Group(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    ASSERT_TRUE(m_set && m_set->num_feat() == 1);
    AFR_Lin_List members;
    members.push(m_set->get_afs(0));
    const FRUnitVector axis = m_set->get_afs(0)->get_axis();
    double values[6];
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY solid;
    // Runs from kind 0 to 10, one past the last kind. Kind 0 is refused too, although the member
    // is a simple hole, so this measurement does not serve plain holes.
    for (int kind = 0; kind <= 10; ++kind)
        EXPECT_EQ(MeasureCompoundHoleFromAFSList(members, axis, kind, values, entry, direction, solid), 0) << kind;
    using Validator = int (*)(AFR_Lin_List&, const FRUnitVector&, KVDocument*);
    // The validators share one signature, which allows them to be run from a list. Each is called
    // with and without a document, and the null document must give a refusal as well.
    for (Validator validate : {ValidateCountersunkHoleFromAFSList, ValidateCounterDrilledHoleFromAFSList,
                               ValidateSimpleDrilledHoleFromAFSList, ValidateTaperDrilledHoleFromAFSList,
                               ValidateCboreDrilledHoleFromAFSList, ValidateCsinkDrilledHoleFromAFSList,
                               ValidateCtrDrillDrilledHoleFromAFSList}) {
        EXPECT_EQ(validate(members, axis, document), 0);
        EXPECT_EQ(validate(members, axis, nullptr), 0);
    }
    AFR_Lin_List null;
    null.push(nullptr);
    // A null member is tested with kind 5, a drilled hole, and has to be refused before it is
    // used.
    EXPECT_EQ(MeasureCompoundHoleFromAFSList(null, axis, 5, values, entry, direction, solid), 0);
}

TEST_F(BuiltInCompoundHoleObjects, AFeatureOutsideEveryCompoundAndAnUnknownTemplateMakeNoHole) {
    AFR_Lin_List compounds;
    AFR_Lin_List members;
    int inCompound = -1;
    KVFeature* hole = nullptr;
    // The address of this local serves as a feature pointer that belongs to no compound. The list
    // of compounds is empty, so there is no match to find.
    int outside = 0;
    EXPECT_EQ(GetCompoundHoleKindAndMembers(compounds, reinterpret_cast<AFS*>(&outside), members, inCompound), -1);
    EXPECT_EQ(inCompound, 0);
    // The result is 1 although no hole is made: a feature outside all compounds is not a failed
    // compound. inCompound at 0 is what tells the caller so.
    EXPECT_EQ(CreateHoleFromCompoundFeature(compounds, reinterpret_cast<AFS*>(&outside), hole, inCompound), 1);
    EXPECT_EQ(hole, nullptr);
    EXPECT_EQ(inCompound, 0);

    Group(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    ASSERT_TRUE(m_set && m_set->num_feat() > 0);
    std::vector<AFS*> all;
    for (int i = 0; i < m_set->num_feat(); ++i) all.push_back(m_set->get_afs(i));
    // A compound over real features whose template name has no hole kind.
    COMPOUND_FEATURE unknown("HOLESLOT", all);
    compounds.push(&unknown);
    // The kind is -1 as for the foreign feature above, but inCompound is now 1. Callers need both
    // values to tell an unknown template from no compound at all.
    EXPECT_EQ(GetCompoundHoleKindAndMembers(compounds, all[0], members, inCompound), -1);
    EXPECT_EQ(inCompound, 1);
    EXPECT_EQ(members.num_entry(), static_cast<int>(all.size())) << "the members are listed all the same";
    // Here the result is 0, against 1 for the foreign feature: the feature is in a compound, but
    // no hole could be made from it.
    EXPECT_EQ(CreateHoleFromCompoundFeature(compounds, all[0], hole, inCompound), 0);
    EXPECT_EQ(hole, nullptr);
    // Template names are matched with their case, so the lower-case spelling finds no kind.
    EXPECT_EQ(CompoundHoleKindOfTemplate("hole"), -1);
    EXPECT_EQ(CompoundHoleKindOfTemplate("HOLECTRDRILLEDDRILL"), 9);
}

// Compares two tests of a hole's bottom that answer differently for the same feature: the list
// test passes members it has no reason to examine, while the one-feature test accepts nothing but
// a bottom it can confirm.
TEST_F(BuiltInCompoundHoleObjects, TheBlindEndTestsReadTheEndsOfBlindMembersOnly) {
    AFR_Lin_List none, null;
    null.push(nullptr);
    const FRUnitVector up(0, 0, 1);
    // The middle of the plate's top face, which is where the hole enters.
    const FRPosition top(0.02, 0.02, kThickness);
    EXPECT_EQ(CheckBlindHoleEndFaces(none, up, top), 0);
    EXPECT_EQ(CheckBlindHoleEndFaces(null, up, top), 0);
    EXPECT_EQ(CheckBlindAFSEndFace(nullptr, up), 0);
    struct Row {
        const char* name;
        std::vector<HoleProfilePoint> profile;
        int list;  ///< CheckBlindHoleEndFaces
        int one;   ///< CheckBlindAFSEndFace
    };
    const Row rows[] = {
        // A through hole has no bottom: the list passes it; the one-feature test asks for one.
        {"through", {{0, r3}, {kThickness, r3}}, 1, 0},
        // The engine's blind hole has its wall and floor as faces: the list passes a member of
        // more than one face untested, the one-feature test refuses it.
        {"blind", {{0, r3}, {0.01, r3}}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Group(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, row.profile));
        ASSERT_TRUE(m_set && m_set->num_feat() == 1);
        AFR_Lin_List members;
        members.push(m_set->get_afs(0));
        EXPECT_EQ(CheckBlindHoleEndFaces(members, up, top), row.list);
        EXPECT_EQ(CheckBlindAFSEndFace(m_set->get_afs(0), up), row.one);
        // The list that passed a moment ago gets a null entry, so the refusal that follows is due
        // to that entry alone.
        members.push(nullptr);
        EXPECT_EQ(CheckBlindHoleEndFaces(members, up, top), 0) << "a null member fails the list";
    }
}

/// One hole from chosen faces through the document's hole manager.
class OneHoleFromFaces : public HoleProfiles {
protected:
    // Dereferences the manager of the opened document, so a test must call Open before using it.
    CHolesManager& Holes() { return *document->GetHolesManager(); }
    /// The part's faces that are no plane.
    MODENT_LIST CurvedFaces() { return FacesOfKind(body, [](int kind) { return kind != 1; }); }
    // Tells whether a deletion mark is left on a face of the body. The tests use it to show that
    // recognition cleaned up after itself, also when no hole was made.
    bool AnyFaceMarked(const MOD_BODY& of) {
        MODENT_LIST all;
        of.all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i)
            if (HasDelFacesMark(MOD_FACE(all[i]))) return true;
        return false;
    }
};

// Recognition may mark faces and fill the hole while it works. This test checks that the caller's
// body comes out with its hole still open and no mark left.
TEST_F(OneHoleFromFaces, TheFacesOfOneHoleAreRerecognisedAsItsHoleAndTheBodyKeepsNoMark) {
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    MODENT_LIST faces = CurvedFaces();
    ASSERT_GT(faces.num_ents(), 0);
    // The returned hole belongs to the caller.
    const std::unique_ptr<CIfrFeature> hole(Holes().RerecognizeAsHole(body, faces));
    ASSERT_NE(hole, nullptr);
    auto* wizard = dynamic_cast<CIfrWizardHole*>(hole.get());
    ASSERT_NE(wizard, nullptr);
    EXPECT_NEAR(wizard->GetRadius(), r3, 1e-9);
    EXPECT_FALSE(AnyFaceMarked(body));
    // The expected volume is worked out from the dimensions, 3.2e-5 less about 5.65e-7, and not
    // from another body. A filled hole would be off by that whole 5.65e-7, far more than the
    // tolerance of 1e-9.
    EXPECT_NEAR(body.volume(), kSide * kSide * kThickness - kPi * r3 * r3 * kThickness, 1e-9)
        << "the hole is filled in a copy only";
}

TEST_F(OneHoleFromFaces, NoFacesOrNoBodyMakeNoHole) {
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, {{0, r3}, {kThickness, r3}}));
    // No faces with a valid body, then valid faces with an empty body: each missing input has to
    // give null by itself.
    EXPECT_EQ(Holes().RerecognizeAsHole(body, MODENT_LIST()), nullptr);
    EXPECT_EQ(Holes().RerecognizeAsHole(MOD_BODY(), CurvedFaces()), nullptr);
    EXPECT_FALSE(AnyFaceMarked(body));
}

TEST_F(OneHoleFromFaces, TheFacesOfTwoHolesAreReportedAsMoreThanOne) {
    Open(testsupport::plateWithHoleGrid(kSide, kSide, kThickness, r3, 2, 0.015));
    MODENT_LIST curved = CurvedFaces();
    ASSERT_GE(curved.num_ents(), 2);
    AFRList<IFace*> faces;
    // The interactive call takes plain face pointers. They are taken from the opened part, while
    // the host body passed below is a copy.
    for (int i = 0; i < curved.num_ents(); ++i) faces.push(static_cast<IFace*>(MOD_FACE(curved[i]).data()));
    MOD_BODY copy = body.copy();
    IBody* host = copy.data();
    MODENT_LIST featureFaces;
    MOD_BODY solid;
    // A value no hole can have, which shows that the failed call did not write a radius.
    double radius = -1.0;
    // Cleared first, so the number checked afterwards must have been set by this call.
    document->m_nRecognitionMessageId = 0;
    EXPECT_EQ(Holes().RecognizeInteractive(host, faces, featureFaces, solid, &radius), nullptr);
    EXPECT_EQ(document->m_nRecognitionMessageId, 49003) << "the user is told there is more than one hole";
    EXPECT_EQ(radius, -1.0);
    EXPECT_EQ(featureFaces.num_ents(), 0);
}

TEST_F(OneHoleFromFaces, AFaceOfNoHoleIsReportedWithTheEnginesReason) {
    // The top face of a plate without a hole: the engine finds no hole and says why.
    Open(*kernel::makeBox({0, 0, 0}, kSide, kSide, kThickness));
    MODENT_LIST all;
    body.all_faces(all);
    AFRList<IFace*> faces;
    // The product of the face normal with the z axis is 1 for the top face, -1 for the bottom and
    // 0 for the sides, so the limit just below 1 selects the top alone.
    for (int i = 0; i < all.num_ents(); ++i)
        if ((MOD_FACE(all[i]).planar_normal() % FRZAxis) > 1.0 - 1e-9) faces.push(static_cast<IFace*>(MOD_FACE(all[i]).data()));
    ASSERT_EQ(faces.num_entry(), 1);
    MOD_BODY copy = body.copy();
    IBody* host = copy.data();
    MODENT_LIST featureFaces;
    MOD_BODY solid;
    double radius = -1.0;
    // Cleared for the same reason as in the test before: the message must come from this call. Its
    // number differs from the one for several holes, so the two failures can be told apart.
    document->m_nRecognitionMessageId = 0;
    EXPECT_EQ(Holes().RecognizeInteractive(host, faces, featureFaces, solid, &radius), nullptr);
    EXPECT_EQ(document->m_nRecognitionMessageId, 40201) << "the message of a planar face";
    EXPECT_EQ(featureFaces.num_ents(), 0);
}

}  // namespace

