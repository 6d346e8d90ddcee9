// Hole objects of the plain kinds from the faces of one hole: each builder reads its kind's
// values from the hole profile, searches the entry only for a profile of its own shape (the
// search copies the body and deletes faces in the host), turns the values to count from the
// entry and fills a new object of its kind.
#include "recognition/holes/HoleObjectsFromFaces.h"

#include "core/KVAPP.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CIfrCBoredDrilledHole.h"
#include "recognition/holes/CIfrCDrilledDrilledHole.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrCounterDrilledHole.h"
#include "recognition/holes/CIfrCounterSunkDrillHole.h"
#include "recognition/holes/CIfrCounterSunkHole.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperDrilledHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "recognition/holes/HoleParams.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// The entry search returns one of the two axis points itself and refuses an axis no longer than
// this same value. An entry point further than this from the first axis point is therefore the
// second one.
constexpr double kTolerance = 1e-6;
/// Surface codes of the faces whose circles name the hole's openings: a cylinder wall, or the
/// cone of a countersink or taper.
const int kCylinderEntry[] = {2};
const int kConeEntry[] = {3};

// Where the hole is entered and the normal of the plane that closes over that opening once the
// hole's faces are deleted. Both are filled together, and only when FindEntry returns true.
struct Entry {
    FRPosition point;
    FRUnitVector direction;
};

// Passes exactly one surface code to the search, so code must point to at least one int. On false
// the entry keeps its default values and must not be used. The search marks the faces while it
// works, which is why the body and the faces cannot be const here.
bool FindEntry(MOD_BODY& body, MODENT_LIST& faces, const FRPosition& p1, const FRPosition& p2, const int* code,
               Entry& entry) {
    return FindHoleEntryByFaceDeletion(p1, p2, faces, body, code, 1, entry.point, entry.direction) == 1;
}

/// A new hole of the kind for the host's active document, keeping a copy of the profile, placed
/// at the entry; null when it cannot be allocated.
template <class Hole>
Hole* NewHole(const CHoleProfile& profile, const Entry& entry) {
    // Attach takes the pointer over without adding a reference, and the destructor releases it on
    // return, so the document is held just long enough to construct the hole.
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    auto* hole = new (std::nothrow) Hole(active.p);
    if (hole == nullptr) return nullptr;
    // The hole gets a profile of its own because BuildIfrHoleOfFirstMatchingKind destroys the one
    // it lends to the builders as soon as it returns.
    hole->SetHoleProfile(new CHoleProfile(profile));
    hole->SetPlacement(entry.point);
    hole->SetDirection(entry.direction);
    return hole;
}

/// The start every builder shares: no hole yet, and faces and a profile to read.
bool Begin(MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    // Cleared before the tests, so a builder that starts here and then gives up leaves null in
    // hole whatever the caller had in it.
    hole = nullptr;
    return faces.num_ents() > 0 && profile != nullptr;
}

/// A countersink widens towards its rim; a cone that narrows there is a chamfer at a floor.
bool IsCountersink(double SD, double HD) { return SD >= HD - FR_RESABS; }

}  // namespace

// Returns 1 with a new hole that the caller owns, or 0. The depth and the single diameter read the
// same from either end of a straight cylinder, so nothing has to be turned after the entry is
// found; the entry settles only placement and direction.
int BuildIfrSimpleHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0;
    FRPosition p1, p2;
    if (GetSimpleHoleParamsFromProfile(profile, depth, HD, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    auto* made = NewHole<CIfrSimpleHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    // Handed out last, once every value is set, so the caller never sees a half-filled hole.
    hole = made;
    return 1;
}

// A taper has a different diameter at each end, and the profile ties them to the axis points, not
// to the entry. Which one is the entry diameter is known only after the search.
int BuildIfrTaperedHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, atP2 = 0.0, atP1 = 0.0;
    FRPosition p1, p2;
    if (GetTaperedHoleParamsFromProfile(profile, depth, atP2, atP1, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kConeEntry, entry)) return 0;
    double CD = atP1, HD = atP2;
    // CD starts as the diameter at the first axis point and HD as the one at the second. With 10
    // at the first and 8 at the second, an entry at the first point gives entry diameter 10 and
    // far diameter 8; an entry at the second point exchanges them to 8 and 10.
    if (entry.point.distance(p1) > kTolerance) std::swap(CD, HD);
    auto* made = NewHole<CIfrTaperedHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetTaperHoleDiameter(HD);
    made->SetEntryDiameter(CD);
    hole = made;
    return 1;
}

// Either end of a stepped through hole can turn out to be the entry, so the values read from the
// profile are provisional until they have been oriented.
int BuildIfrCounterBoredHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, BT = 0.0, BD = 0.0;
    FRPosition p1, p2;
    // Measured from the first axis point: the diameter at the second, the step's distance, the
    // diameter at the first.
    if (GetCounterBoredHoleParamsFromProfile(profile, depth, HD, BT, BD, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    // HD, BD, depth and BT count from the first axis point up to here. The setters have to come
    // after this call, or a hole entered at the second point would keep values measured from the
    // wrong end.
    OrientCounterBoredParams(p1, p2, entry.point, HD, BD, depth, BT);
    auto* made = NewHole<CIfrCounterBoredHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetBoreDepth(BT);
    made->SetBoreDiameter(BD);
    hole = made;
    return 1;
}

// The search looks only at the circles of cone faces, because the rim of a countersink belongs to
// its cone and not to the cylinder below it. The values go into the hole as the profile gives
// them.
int BuildIfrCounterSunkHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, SA = 0.0, SD = 0.0;
    FRPosition p1, p2;
    if (GetCounterSunkHoleParamsFromProfile(profile, depth, HD, SA, SD, p1, p2) != 1) return 0;
    // Tested before the entry search, so a cone that is no countersink costs no copy of the body.
    // A sink diameter of 12 over a hole of 6 passes, as do equal diameters; 6 over 12 is refused
    // and leaves the profile to the other builders.
    if (!IsCountersink(SD, HD)) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kConeEntry, entry)) return 0;
    auto* made = NewHole<CIfrCounterSunkHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetSinkAngle(SA);
    made->SetSinkDiameter(SD);
    hole = made;
    return 1;
}

// First half of BuildIfrCounterDrilledHole. The hole is placed at the entry found, but its
// diameters, bore depth and cone angle are still those seen from the first axis point. A caller
// that needs them counted from the entry has to orient them itself.
int BuildIfrCounterDrilledHoleFromFirstEnd(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                           CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, atP2 = 0.0, wallAtP1 = 0.0, atP1 = 0.0, USA = 0.0;
    FRPosition p1, p2;
    if (GetCounterDrilledHoleParamsFromProfile(profile, depth, atP2, wallAtP1, atP1, USA, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    auto* made = NewHole<CIfrCounterDrilledHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(atP2);
    made->SetBoreDiameter(atP1);
    // The wall length at the first axis point is stored as the bore depth, and the diameter there
    // as the bore diameter: the first end is treated as the bored one, whichever end the search
    // found.
    made->SetBoreDepth(wallAtP1);
    made->SetConeAngle(USA);
    hole = made;
    return 1;
}

// Builds the hole as seen from the first axis point, then reads its values back and turns them to
// the placement. hole is written only on success, so the caller must set it to null beforehand, as
// BuildIfrHoleOfFirstMatchingKind does.
int BuildIfrCounterDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    CIfrWizardHole* first = nullptr;
    if (BuildIfrCounterDrilledHoleFromFirstEnd(body, faces, profile, first) != 1) return 0;
    // The cast holds because the builder above creates exactly this type whenever it returns 1.
    // The smart pointer deletes the object if a later step returns early.
    std::unique_ptr<CIfrCounterDrilledHole> made(static_cast<CIfrCounterDrilledHole*>(first));
    FRPosition p1, p2;
    // The axis points were local to the first builder, so they are read from the profile again;
    // orienting needs them to tell which end the placement is.
    GetHoleProfileAxis(profile, p1, p2);
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    double depth = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, USA = 0.0;
    FRPosition placement;
    made->GetDepth(depth);
    made->GetHoleDiameter(HD);
    made->GetBoreDepth(BT);
    made->GetBoreDiameter(BD);
    made->GetConeAngle(USA);
    made->GetPlacement(placement);
    // The values are read back from the object before this call and written again after it; the
    // direction is not touched and stays as the first builder set it.
    OrientCounterDrilledParams(p1, p2, placement, HD, BD, depth, BT, USA);
    made->SetHoleDiameter(HD);
    made->SetBoreDepth(BT);
    made->SetBoreDiameter(BD);
    made->SetConeAngle(USA);
    made->SetPlacement(placement);
    // Ownership passes to the caller only here, after the last step that can fail.
    hole = made.release();
    return 1;
}

// Only faces with the cylinder code take part in the search, so the circles of the cone at the
// drill point are passed over and the wall alone names the opening.
int BuildIfrSimpleDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, AA = 0.0;
    FRPosition p1, p2;
    if (GetSimpleDrilledHoleParamsFromProfile(profile, depth, HD, AA, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    auto* made = NewHole<CIfrSimpleDrilledHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetDrillAngle(AA);
    hole = made;
    return 1;
}

// The entry is sought on cone faces, since the taper itself reaches the opening. CT is what this
// kind stores as its depth.
int BuildIfrTaperedDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double CT = 0.0, CD = 0.0, HD = 0.0, AA = 0.0;
    FRPosition p1, p2;
    if (GetTaperedDrilledHoleParamsFromProfile(profile, CT, CD, HD, AA, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kConeEntry, entry)) return 0;
    auto* made = NewHole<CIfrTaperDrilledHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(CT);
    made->SetEntryDiameter(CD);
    made->SetTaperHoleDiameter(HD);
    made->SetDrillAngle(AA);
    hole = made;
    return 1;
}

// Unlike BuildIfrCounterBoredHole, no step turns the values after the search: the hole gets what
// the profile reader returned, whichever end is the entry.
int BuildIfrCBoredDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, AA = 0.0;
    FRPosition p1, p2;
    if (GetCounterBoredDrilledHoleParamsFromProfile(profile, depth, HD, BT, BD, AA, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    auto* made = NewHole<CIfrCBoredDrilledHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetBoreDepth(BT);
    made->SetBoreDiameter(BD);
    made->SetDrillAngle(AA);
    hole = made;
    return 1;
}

// Combines the countersink test, again made before the costly search, with a drill angle. SA is
// the angle of the sink at the rim and AA that of the drill point, so the two must not be
// exchanged.
int BuildIfrCSunkDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, SA = 0.0, SD = 0.0, AA = 0.0;
    FRPosition p1, p2;
    if (GetCounterSunkDrilledHoleParamsFromProfile(profile, depth, HD, SA, SD, AA, p1, p2) != 1) return 0;
    if (!IsCountersink(SD, HD)) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kConeEntry, entry)) return 0;
    auto* made = NewHole<CIfrCounterSunkDrillHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetSinkAngle(SA);
    made->SetSinkDiameter(SD);
    made->SetDrillAngle(AA);
    hole = made;
    return 1;
}

// Two angles are read here: AA goes to the drill angle and USA to the cone angle. All values are
// doubles, so an exchanged argument would compile without a word.
int BuildIfrCDrilledDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole) {
    if (!Begin(faces, profile, hole)) return 0;
    double depth = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, AA = 0.0, USA = 0.0;
    FRPosition p1, p2;
    if (GetCounterDrilledDrilledHoleParamsFromProfile(profile, depth, HD, BT, BD, AA, USA, p1, p2) != 1) return 0;
    Entry entry;
    if (!FindEntry(body, faces, p1, p2, kCylinderEntry, entry)) return 0;
    auto* made = NewHole<CIfrCDrilledDrilledHole>(*profile, entry);
    if (made == nullptr) return 0;
    made->SetDepth(depth);
    made->SetHoleDiameter(HD);
    made->SetBoreDepth(BT);
    made->SetBoreDiameter(BD);
    made->SetDrillAngle(AA);
    made->SetConeAngle(USA);
    hole = made;
    return 1;
}

// Builds one profile from the faces and offers it to each builder in turn until one makes a hole.
// Returns 1 with a hole the caller owns, or 0 with hole null when there are no faces, no profile
// or no matching kind.
int BuildIfrHoleOfFirstMatchingKind(MOD_BODY& body, MODENT_LIST& faces, CIfrWizardHole*& hole, int kind) {
    (void)kind;
    hole = nullptr;
    if (faces.num_ents() == 0) return 0;
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    if (BuildHoleProfileFromFaces(faces, built, sheet) != 1 || built == nullptr) return 0;
    // The builders only borrow the profile, and the hole keeps a copy, so it can be destroyed on
    // every way out.
    const std::unique_ptr<CHoleProfile> profile(built);
    using Builder = int (*)(MOD_BODY&, MODENT_LIST&, CHoleProfile*, CIfrWizardHole*&);
    // The most complex kind first; no profile has the shape of two kinds, so the order only
    // decides how soon the matching one is reached.
    constexpr Builder kBuilders[] = {BuildIfrCDrilledDrilledHole, BuildIfrCounterDrilledHole,
                                     BuildIfrCSunkDrilledHole,    BuildIfrCounterSunkHole,
                                     BuildIfrCBoredDrilledHole,   BuildIfrCounterBoredHole,
                                     BuildIfrTaperedDrilledHole,  BuildIfrTaperedHole,
                                     BuildIfrSimpleDrilledHole,   BuildIfrSimpleHole};
    for (Builder builder : kBuilders) {
        // Set to null in each round, since a builder may return 0 without writing it; otherwise
        // the delete below could meet a stale pointer.
        CIfrWizardHole* made = nullptr;
        if (builder(body, faces, profile.get(), made) == 1 && made != nullptr) {
            // The sheet body came with the profile, not from the builder, so it can be attached
            // only here.
            made->SetHoleBody(sheet);
            hole = made;
            return 1;
        }
        // Covers a builder that left an object behind without reporting success; for null the
        // delete does nothing.
        delete made;
    }
    return 0;
}

int BuildWizardHoleFromFaces(MOD_BODY& body, MODENT_LIST& faces, CIfrWizardHole*& hole, int kind) {
    return BuildIfrHoleOfFirstMatchingKind(body, faces, hole, kind);
}
