// The compound-hole template checks: the rule of each hole form over the member values, and
// the engine callbacks that read a candidate chain and the run-time flags.
#include "recognition/compound_holes/CompoundHoleChecks.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/modeler/MILDefs.h"

#include <cmath>
#include <string_view>

namespace {

// Decides whether a chain of hole members has the shape of a given compound-hole form. The engine
// callbacks at the end read the chain's members into plain values, determine the regime and hand
// both to EvaluateCompoundHoleCheck. That function picks a rule per form: a letter for each
// member, counted from the entry, and a relation between neighbouring members where their radii
// matter. A chain fits when each lettered member and each listed relation holds within the chosen
// tolerances. No state is kept between calls.
enum class Joint { None, Flush, Shoulder, NotWider, Offset };

/// How one member is tested: the tolerance of its shape test, its radius limit, the tolerance
/// of its length test and of its flat or angled test.
struct MemberTolerance {
    double shape;
    double limit;
    double length;
    double form;
};

// One tolerance serves the shape, length and form tests; only the radius limit is separate.
MemberTolerance Uniform(double t, double r) { return {t, r, t, t}; }

struct Tolerances {
    double t;
    double r;
};

Tolerances Loose() { return {FR_RESABS, 50.0 - FR_RESABS}; }
// The limits are 50 less the tolerance, as in Loose: 50 - 1e-6 = 49.999999, and 50 - 1e-7 =
// 49.9999999 below. A changed tolerance needs its limit changed with it.
constexpr Tolerances kStrict{1e-6, 49.999999};
constexpr Tolerances kStrictFine{1e-7, 49.9999999};

// A chain shorter than the rule yields default values instead of an out-of-range read. With zeroed
// values the tests then fail: a cylinder has no length, and a cone has no difference in radius.
HoleMemberValues MemberAt(const std::vector<HoleMemberValues>& members, std::size_t k) {
    return k < members.size() ? members[k] : HoleMemberValues{};
}

/// Kinds: 'Y' a cylinder, 'D' a cone narrowing away from the entry (a sink, a taper, a drill
/// point), 'I' a cone widening away from it (a far-side sink).
bool MemberHolds(char kind, const HoleMemberValues& m, const MemberTolerance& t, bool testLength, bool testForm) {
    const double a = m.farRadius;
    const double b = m.nearRadius;
    switch (kind) {
    case 'Y':
        if (!(std::fabs(a - b) < t.shape) || !(b < t.limit)) return false;
        if (testForm && !(std::fabs(m.halfAngle) < t.form)) return false;
        break;
    case 'D':
        if (!(a < b - t.shape) || !(b < t.limit)) return false;
        if (testForm && !(std::fabs(m.halfAngle) > t.form)) return false;
        break;
    case 'I':
        if (!(a > b + t.shape) || !(a < t.limit)) return false;
        if (testForm && !(std::fabs(m.halfAngle) > t.form)) return false;
        break;
    default:
        return false;
    }
    return !testLength || std::fabs(m.length) > t.length;
}

bool JointHolds(Joint joint, const HoleMemberValues& shallow, const HoleMemberValues& deep, double t) {
    // Positive when the deeper member starts wider than the shallower one ends. With a far radius
    // of 5 and a near radius of 3 it is -2: Shoulder, NotWider and Offset hold, Flush does not.
    const double meet = deep.nearRadius - shallow.farRadius;
    switch (joint) {
    case Joint::None: return true;
    case Joint::Flush: return std::fabs(meet) < t;
    case Joint::Shoulder: return deep.nearRadius < shallow.farRadius - t;
    // Accepts what Flush or Shoulder would accept, for forms where a step inwards is allowed but
    // not required.
    case Joint::NotWider: return deep.nearRadius < shallow.farRadius + t;
    case Joint::Offset: return std::fabs(meet) > t;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

/// The standard check of a form in one set of tolerances.
struct Rule {
    // One letter per member, member 0 being the one at the entry. The view does not own its text,
    // so it must refer to something that outlives the rule, as the string literals used below do.
    std::string_view kinds;
    // Entry k relates member k to member k + 1. An empty list leaves the radii between neighbours
    // uncompared.
    std::vector<Joint> joints;
    // Both switches concern member 0 alone: the first drops its length test, the second its flat
    // or angled test.
    bool skipLength0 = false;
    bool skipForm0 = false;
};

bool StandardHolds(const Rule& rule, const std::vector<HoleMemberValues>& members,
                   const std::vector<MemberTolerance>& perMember, double jointT) {
    // Only as many members as the rule has letters are examined; the number of members in the
    // chain is not itself tested. perMember is indexed without a check and needs an entry for each
    // letter.
    for (std::size_t k = 0; k < rule.kinds.size(); ++k) {
        const bool testLength = !(k == 0 && rule.skipLength0);
        const bool testForm = !(k == 0 && rule.skipForm0);
        if (!MemberHolds(rule.kinds[k], MemberAt(members, k), perMember[k], testLength, testForm)) return false;
    }
    for (std::size_t k = 0; k < rule.joints.size(); ++k)
        if (!JointHolds(rule.joints[k], MemberAt(members, k), MemberAt(members, k + 1), jointT)) return false;
    return true;
}

bool StandardHolds(const Rule& rule, const std::vector<HoleMemberValues>& members, Tolerances tol) {
    return StandardHolds(rule, members, std::vector<MemberTolerance>(rule.kinds.size(), Uniform(tol.t, tol.r)), tol.t);
}

/// Loose or strict by the regime; fine selects the finer strict tolerances.
Tolerances Regime(bool strict, bool fine) {
    if (!strict) return Loose();
    return fine ? kStrictFine : kStrict;
}

bool TaperMemberHolds(const HoleMemberValues& m, bool strict) {
    const Tolerances tol = strict ? kStrict : Loose();
    const double a = m.farRadius;
    const double b = m.nearRadius;
    // Either direction of taper is accepted, but the two radii must differ by more than the
    // tolerance. The limit is applied to the near radius, whichever end is wider.
    return (a < b - tol.t || a > b + tol.t) && b < tol.r && std::fabs(m.halfAngle) > tol.t &&
           std::fabs(m.length) > tol.t;
}

// The chain type demanded by the forms with a far-side sink, since they need a hole that is open
// at the far end.
constexpr int kThroughChain = 3;

}  // namespace

// Without the database flag the regime is loose whatever else is set. With it, either the
// document's permission or an edit in progress makes it strict, and the controls are asked only
// when the permission is off.
int IsStrictTemplateRegime() {
    if (KVAPP::m_bZQDataBase == 0) return 0;
    if (KVDocument::m_bAllowWizardHoleRecognition != 0) return 1;
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() != 0 ? 1 : 0;
}

// The first group of forms, up to the counter-drilled ones, can hold in both regimes; the rest can
// hold only when strictFlag is nonzero. Several forms share the same letters and are told apart by
// their joints alone, so changing a joint can make two forms accept the same chain.
int EvaluateCompoundHoleCheck(CompoundHoleCheck check, const std::vector<HoleMemberValues>& m, int chainType,
                              int strictFlag) {
    const bool strict = strictFlag != 0;
    const bool through = chainType == kThroughChain;
    using J = Joint;
    // The hole-wizard forms take part only in the strict regime, with the tolerances given.
    const auto gated = [&](const Rule& rule, Tolerances tol, bool needsThrough) {
        if (!strict || (needsThrough && !through)) return 0;
        return StandardHolds(rule, m, tol) ? 1 : 0;
    };
    switch (check) {
    case CompoundHoleCheck::SimpleHole:
        return StandardHolds({"Y", {}}, m, Loose()) ? 1 : 0;
    case CompoundHoleCheck::SimpleDrilledHole:
        return StandardHolds({"YD", {J::Flush}}, m, Regime(strict, false)) ? 1 : 0;
    case CompoundHoleCheck::TaperHole: {
        const HoleMemberValues taper = MemberAt(m, 0);
        // Both tolerance sets are tried whatever the regime, and passing either is enough.
        return TaperMemberHolds(taper, false) || TaperMemberHolds(taper, true) ? 1 : 0;
    }
    case CompoundHoleCheck::TaperDrilledHole:
        // The last two values keep the length test of the first cone but skip its angle test, so
        // its radii alone show that it narrows.
        return StandardHolds({"DD", {J::Flush}, false, true}, m, Loose()) ? 1 : 0;
    case CompoundHoleCheck::CounterSunkHole:
        // The sink's length is not tested here, though its angle is: the reverse of the
        // taper-drilled rule above.
        return StandardHolds({"DY", {J::Flush}, true, false}, m, Regime(strict, false)) ? 1 : 0;
    case CompoundHoleCheck::CounterSunkDrilledHole:
        return StandardHolds({"DYD", {J::Flush, J::Flush}}, m, Regime(strict, false)) ? 1 : 0;
    case CompoundHoleCheck::CounterBoreHole: {
        // The two cylinders may come in either order: the wider one counts as the bore.
        std::vector<HoleMemberValues> ordered = {MemberAt(m, 0), MemberAt(m, 1)};
        // Radii 3 and 5 are swapped to 5 and 3, and the shoulder then holds. Equal radii stay in
        // place and fail, as there is no step between them. The swap works on copies, so the
        // caller's members keep their order.
        if (ordered[0].nearRadius < ordered[1].nearRadius - FR_RESABS) std::swap(ordered[0], ordered[1]);
        return StandardHolds({"YY", {J::Shoulder}}, ordered, Loose()) ? 1 : 0;
    }
    case CompoundHoleCheck::CounterBoreDrilledHole:
        // Offset accepts a step in either direction, so the cylinders need no reordering here; the
        // drill point must still meet the second one.
        return StandardHolds({"YYD", {J::Offset, J::Flush}}, m, Loose()) ? 1 : 0;
    case CompoundHoleCheck::CounterDrilledHole:
        // In the strict regime the radii where members meet are not compared; the three shapes
        // alone decide, to the finer tolerance.
        if (strict) return StandardHolds({"YDY", {}}, m, kStrictFine) ? 1 : 0;
        return StandardHolds({"YDY", {J::Flush, J::Flush}}, m, Loose()) ? 1 : 0;
    case CompoundHoleCheck::CounterDrilledDrilledHole: {
        const Tolerances tol = Regime(strict, true);
        // MemberHolds takes the length by magnitude, so this signed test additionally refuses a
        // first member whose length is negative.
        if (!(MemberAt(m, 0).length > tol.t)) return 0;
        return StandardHolds({"YDYD", {J::Flush, J::Flush, J::Flush}}, m, tol) ? 1 : 0;
    }
    case CompoundHoleCheck::FarSinkHole:
        return gated({"YI", {J::Flush}}, kStrict, true);
    case CompoundHoleCheck::NearFarSinkHole:
        return gated({"DYI", {J::Flush, J::Flush}}, kStrict, true);
    case CompoundHoleCheck::UnderSinkCboreHole:
        return gated({"YDY", {J::Shoulder, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::UnderSinkCbdrilledHole:
        // NotWider lets the under-head sink start at the bore's radius or inside it: after a bore
        // of radius 6, a sink starting at 6 or at 5 passes, one starting at 7 does not.
        return gated({"YDYD", {J::NotWider, J::Flush, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::NearSinkCboreHole:
        return gated({"DYY", {J::Flush, J::Shoulder}}, Loose(), false);
    case CompoundHoleCheck::NearSinkCbdrilledHole:
        return gated({"DYYD", {J::Flush, J::Shoulder, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::NearUnderSinkCboreHole: {
        if (!strict) return 0;
        // The cones' shape, every limit, every length and the cones' angles are tested with the
        // modeler's kernel tolerance; the cylinders' shape, their flatness and the joints with
        // the distance tolerance.
        const double kern = FR_KERN_RESABS;
        const MemberTolerance cone{kern, 50.0 - kern, kern, kern};
        const MemberTolerance cylinder{FR_RESABS, 50.0 - kern, kern, FR_RESABS};
        // The tolerances are listed in the order of the letters, so the two lists must be changed
        // together.
        return StandardHolds({"DYDY", {J::Flush, J::NotWider, J::Flush}}, m, {cone, cylinder, cone, cylinder},
                             FR_RESABS)
                   ? 1
                   : 0;
    }
    case CompoundHoleCheck::NearUnderSinkCbdrilledHole:
        return gated({"DYDYD", {J::Flush, J::NotWider, J::Flush, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::FarSinkCboreHole:
        return gated({"YYI", {J::Shoulder, J::Flush}}, Loose(), true);
    case CompoundHoleCheck::NearFarSinkCboreHole: {
        if (!strict || !through) return 0;
        // The near and far sinks' shape and length are tested to 1e-6, all else loosely.
        const double r = 50.0 - FR_RESABS;
        const MemberTolerance sink{1e-6, r, 1e-6, FR_RESABS};
        const MemberTolerance bore = Uniform(FR_RESABS, r);
        // The sinks are not compared with their neighbours' radii; the only joint tested is the
        // step from the wider cylinder to the narrower one.
        return StandardHolds({"DYYI", {J::None, J::Shoulder, J::None}}, m, {sink, bore, bore, sink}, FR_RESABS) ? 1
                                                                                                            : 0;
    }
    case CompoundHoleCheck::UnderFarSinkCboreHole:
        return gated({"YDYI", {J::Shoulder, J::Flush, J::Flush}}, Loose(), true);
    case CompoundHoleCheck::NearUnderFarSinkCboreHole:
        // Its cones are read as every other form reads them: the sinks narrow away from the
        // entry, the far sink widens.
        return gated({"DYDYI", {}}, Loose(), true);
    case CompoundHoleCheck::CboreHeadFarSinkCSinkHole:
        // The letters are those of the under- and far-sink counterbore, but the first joint
        // differs. After a bore of radius 6, a cone starting at 6 belongs here and one starting at
        // 5 belongs there.
        return gated({"YDYI", {J::Flush, J::Flush, J::Flush}}, kStrictFine, true);
    case CompoundHoleCheck::PipeTapHole:
        // The same letters as the countersunk hole, told apart by the joint: a taper ending at
        // radius 4 above a cylinder of radius 3 is a pipe tap, while one ending at 3 is a
        // countersink.
        return gated({"DY", {J::Shoulder}, true, false}, Loose(), false);
    case CompoundHoleCheck::PipeTapDrilledHole:
        return gated({"DYD", {J::Shoulder, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::NearSinkPipeTapHole:
        // Two cones in a row: the sink runs flush into the taper, and the taper ends in a step
        // down to the cylinder.
        return gated({"DDY", {J::Flush, J::Shoulder}}, Loose(), false);
    case CompoundHoleCheck::NearSinkPipeTapDrilledHole:
        return gated({"DDYD", {J::Flush, J::Shoulder, J::Flush}}, Loose(), false);
    case CompoundHoleCheck::FarSinkPipeTapHole:
        return gated({"DYI", {J::Shoulder, J::Flush}}, Loose(), true);
    case CompoundHoleCheck::NearSinkFarSinkPipeTapHole:
        return gated({"DDYI", {J::Flush, J::Shoulder, J::Flush}}, Loose(), true);
    }
    return 0;
}

namespace {

/// The candidate's members (every one the engine has, values zeroed before each read) and the
/// type of member 0's chain.
unsigned char RunCheck(CompoundHoleCheck check, void* chain) {
    std::vector<HoleMemberValues> members;
    int chainType = 0;
    FRHoleFeature* hole = nullptr;
    // Members are read by rising index until the engine has no further one, so their order in the
    // vector is the chain's order, on which the rules depend.
    for (int k = 0; afr_get_hole_in_chain(chain, k, hole) == 1 && hole != nullptr; ++k) {
        // A fresh object for each member keeps an output the engine leaves unset from carrying
        // over the previous member's number.
        HoleMemberValues values;
        afr_get_hole_params(hole, values.farRadius, values.nearRadius, values.halfAngle, values.length);
        members.push_back(values);
        // If member 0 has no chain the type stays 0, which is not kThroughChain, and the forms
        // that need a through hole then fail.
        if (k == 0 && hole->GetChain() != nullptr) chainType = hole->GetChain()->GetChainType();
    }
    return EvaluateCompoundHoleCheck(check, members, chainType, IsStrictTemplateRegime()) == 1 ? 1 : 0;
}

}  // namespace

// The argument is used twice, as the enumerator and as the middle of the function name: SimpleHole
// defines CheckSimpleHoleChain, which runs CompoundHoleCheck::SimpleHole. A name that is no
// enumerator does not compile.
#define KORVATH_TEMPLATE_CHECK(name)                                                  \
    unsigned char Check##name##Chain(void* chain) { return RunCheck(CompoundHoleCheck::name, chain); }

// One line per form. A new form needs its enumerator, its case in EvaluateCompoundHoleCheck and a
// line here; without the case the check would answer 0 for every chain.
KORVATH_TEMPLATE_CHECK(SimpleHole)
KORVATH_TEMPLATE_CHECK(SimpleDrilledHole)
KORVATH_TEMPLATE_CHECK(TaperHole)
KORVATH_TEMPLATE_CHECK(TaperDrilledHole)
KORVATH_TEMPLATE_CHECK(CounterSunkHole)
KORVATH_TEMPLATE_CHECK(CounterSunkDrilledHole)
KORVATH_TEMPLATE_CHECK(CounterBoreHole)
KORVATH_TEMPLATE_CHECK(CounterBoreDrilledHole)
KORVATH_TEMPLATE_CHECK(CounterDrilledHole)
KORVATH_TEMPLATE_CHECK(CounterDrilledDrilledHole)
KORVATH_TEMPLATE_CHECK(FarSinkHole)
KORVATH_TEMPLATE_CHECK(NearFarSinkHole)
KORVATH_TEMPLATE_CHECK(UnderSinkCboreHole)
KORVATH_TEMPLATE_CHECK(UnderSinkCbdrilledHole)
KORVATH_TEMPLATE_CHECK(NearSinkCboreHole)
KORVATH_TEMPLATE_CHECK(NearSinkCbdrilledHole)
KORVATH_TEMPLATE_CHECK(NearUnderSinkCboreHole)
KORVATH_TEMPLATE_CHECK(NearUnderSinkCbdrilledHole)
KORVATH_TEMPLATE_CHECK(FarSinkCboreHole)
KORVATH_TEMPLATE_CHECK(NearFarSinkCboreHole)
KORVATH_TEMPLATE_CHECK(UnderFarSinkCboreHole)
KORVATH_TEMPLATE_CHECK(NearUnderFarSinkCboreHole)
KORVATH_TEMPLATE_CHECK(CboreHeadFarSinkCSinkHole)
KORVATH_TEMPLATE_CHECK(PipeTapHole)
KORVATH_TEMPLATE_CHECK(PipeTapDrilledHole)
KORVATH_TEMPLATE_CHECK(NearSinkPipeTapHole)
KORVATH_TEMPLATE_CHECK(NearSinkPipeTapDrilledHole)
KORVATH_TEMPLATE_CHECK(FarSinkPipeTapHole)
KORVATH_TEMPLATE_CHECK(NearSinkFarSinkPipeTapHole)

#undef KORVATH_TEMPLATE_CHECK
