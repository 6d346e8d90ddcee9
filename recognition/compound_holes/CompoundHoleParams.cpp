// The compound-hole parameter functions: which named dimension each form stores, from which
// member and which of its values, in the order stored.
#include "recognition/compound_holes/CompoundHoleParams.h"

#include "platform/engine/AFRCompoundHoles.h"

#include <initializer_list>
#include <vector>

namespace {

/// 'a' twice the far-end radius, 'b' twice the near-end radius, 'h' twice the half angle,
/// 'L' the length.
struct Stored {
    // Key handed unchanged to afr_set_comphole_params. The same key can come from a different
    // member in another form: HD is read from member 0, 1, 2 or 3 depending on how many steps
    // precede it.
    const char* name;
    // Zero-based position counted from the entry. It must stay below the count given to Store,
    // which indexes its member vector with no bounds check.
    int member;
    // Selects the field and its scaling. Any letter other than 'a', 'b' or 'h' ends up as the
    // length, so a mistyped letter stores a depth instead of failing.
    char value;
};

// The fields stand in the order in which afr_get_hole_params fills its four output arguments:
// far-end radius, near-end radius, half angle, length.
struct Member {
    double a = 0.0, b = 0.0, h = 0.0, L = 0.0;
};

// LastRead hands back the engine's result for the deepest member, while One reports 1 whatever the
// reads returned. Each form picks one of the two in its Store call.
enum class Result { LastRead, One };

/// Reads every member of the form first (count of them), then stores the parameters in order.
unsigned char Store(void* compoundHole, int count, std::initializer_list<Stored> parameters, Result result) {
    // Members start as all zeros, and the vector's size fixes which indices the parameter rows may
    // use.
    std::vector<Member> members(static_cast<std::size_t>(count));
    // Overwritten on every pass, so after the loop it holds only the result of member count - 1;
    // results of members nearer the entry do not reach the caller.
    int lastRead = 0;
    for (int k = 0; k < count; ++k) {
        // Declared inside the loop so that each pass starts from null and cannot carry over the
        // handle of the previous member.
        FRHoleFeature* hole = nullptr;
        afr_get_comphole_feature(compoundHole, k, hole);
        Member& m = members[static_cast<std::size_t>(k)];
        lastRead = afr_get_hole_params(hole, m.a, m.b, m.h, m.L);
    }
    // Storing starts only after all members are read, so a row may refer to any member in any
    // order, and several rows may share one member without asking the engine again.
    for (const Stored& p : parameters) {
        const Member& m = members[static_cast<std::size_t>(p.member)];
        double value = 0.0;
        // Radii and half angles are doubled, lengths are not. A member with near-end radius 4.0,
        // half angle 0.75 and length 6.0 gives 8.0 for 'b', 1.5 for 'h' and 6.0 for 'L'.
        switch (p.value) {
        case 'a': value = 2.0 * m.a; break;
        case 'b': value = 2.0 * m.b; break;
        case 'h': value = 2.0 * m.h; break;
        default: value = m.L; break;
        }
        afr_set_comphole_params(compoundHole, p.name, value);
    }
    return result == Result::One ? 1 : static_cast<unsigned char>(lastRead);
}

// Short forms that keep the tables below readable; the last argument of each Store call decides
// what the engine gets back.
constexpr Result kLast = Result::LastRead;
constexpr Result kOne = Result::One;

}  // namespace

// The only form that takes the diameter of a cylinder from the far-end radius. A cylinder has a
// single radius, so 'a' and 'b' describe the same size here.
unsigned char SetSimpleHoleParams(void* c) { return Store(c, 1, {{"HD", 0, 'a'}, {"HT", 0, 'L'}}, kLast); }

// Serves both the pointed and the partial tip. Only the tip's angle is stored, as AA; its length
// and radii are read but not used.
unsigned char SetSimpleDrilledHoleParams(void* c) {
    return Store(c, 2, {{"HD", 0, 'b'}, {"HT", 0, 'L'}, {"AA", 1, 'h'}}, kLast);
}

// Both diameters come from the one tapered member: near-end radius 6 and far-end radius 5 give CD
// 12 and HD 10. The angle is not stored, though it follows from these two and CT.
unsigned char SetTaperHoleParams(void* c) {
    return Store(c, 1, {{"CD", 0, 'b'}, {"HD", 0, 'a'}, {"CT", 0, 'L'}}, kLast);
}

unsigned char SetTaperDrilledHoleParams(void* c) {
    return Store(c, 2, {{"CD", 0, 'b'}, {"HD", 0, 'a'}, {"CT", 0, 'L'}, {"AA", 1, 'h'}}, kLast);
}

// Member 0 is the cone at the entry, so its near end is the wide one and supplies SD. The plain
// pipe tap template stores its dimensions through this function too.
unsigned char SetCounterSunkHoleParams(void* c) {
    return Store(c, 2, {{"SD", 0, 'b'}, {"SA", 0, 'h'}, {"ST", 0, 'L'}, {"HD", 1, 'b'}, {"HT", 1, 'L'}}, kLast);
}

unsigned char SetCounterSunkDrilledHoleParams(void* c) {
    return Store(c, 3,
                 {{"SD", 0, 'b'}, {"SA", 0, 'h'}, {"ST", 0, 'L'}, {"HD", 1, 'b'}, {"HT", 1, 'L'}, {"AA", 2, 'h'}},
                 kLast);
}

unsigned char SetCounterBoreHoleParams(void* c) {
    return Store(c, 2, {{"BD", 0, 'b'}, {"BT", 0, 'L'}, {"HD", 1, 'b'}, {"HT", 1, 'L'}}, kLast);
}

unsigned char SetCounterBoreDrilledHoleParams(void* c) {
    return Store(c, 3, {{"BD", 0, 'b'}, {"BT", 0, 'L'}, {"HD", 1, 'b'}, {"HT", 1, 'L'}, {"AA", 2, 'h'}}, kLast);
}

// Member 1 is the cone between the two cylinders. Its USD is read at the near end, on the side of
// the wider first cylinder. The under-sink counterbore template shares this table.
unsigned char SetCounterDrilledHoleParams(void* c) {
    return Store(c, 3,
                 {{"BD", 0, 'b'},
                  {"BT", 0, 'L'},
                  {"USD", 1, 'b'},
                  {"UST", 1, 'L'},
                  {"USA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'}},
                 kLast);
}

unsigned char SetCounterDrilledDrilledHoleParams(void* c) {
    return Store(c, 4,
                 {{"BD", 0, 'b'},
                  {"BT", 0, 'L'},
                  {"USD", 1, 'b'},
                  {"UST", 1, 'L'},
                  {"USA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"AA", 3, 'h'}},
                 kLast);
}

// The last cone widens away from the entry, so FSD needs 'a'. With a hole radius of 3 and a cone
// opening from 3 to 5, 'a' gives 10, whereas 'b' would give 6, the hole's own diameter.
unsigned char SetFarSinkHoleParams(void* c) {
    return Store(c, 2, {{"HD", 0, 'b'}, {"HT", 0, 'L'}, {"FSD", 1, 'a'}, {"FST", 1, 'L'}, {"FSA", 1, 'h'}}, kLast);
}

unsigned char SetNearFarSinkHoleParams(void* c) {
    return Store(c, 3,
                 {{"NSD", 0, 'b'},
                  {"NSA", 0, 'h'},
                  {"NST", 0, 'L'},
                  {"HD", 1, 'b'},
                  {"HT", 1, 'L'},
                  {"FSD", 2, 'a'},
                  {"FST", 2, 'L'},
                  {"FSA", 2, 'h'}},
                 kLast);
}

// The leading cone shifts the counterbore and the hole one member deeper than in
// SetCounterBoreHoleParams, so BD comes from member 1 and HD from member 2. The result is 1
// regardless of the reads.
unsigned char SetNearSinkCboreHoleParams(void* c) {
    return Store(c, 3,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'}},
                 kOne);
}

unsigned char SetNearSinkCbdrilledHoleParams(void* c) {
    return Store(c, 4,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"AA", 3, 'h'}},
                 kOne);
}

// Two cones are stored under separate keys: the one at the entry as NSD, NST and NSA, the one
// below the counterbore as USD, UST and USA.
unsigned char SetNearUnderSinkCboreHoleParams(void* c) {
    return Store(c, 4,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"USD", 2, 'b'},
                  {"UST", 2, 'L'},
                  {"USA", 2, 'h'},
                  {"HD", 3, 'b'},
                  {"HT", 3, 'L'}},
                 kOne);
}

unsigned char SetNearUnderSinkCbdrilledHoleParams(void* c) {
    return Store(c, 5,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"USD", 2, 'b'},
                  {"UST", 2, 'L'},
                  {"USA", 2, 'h'},
                  {"HD", 3, 'b'},
                  {"HT", 3, 'L'},
                  {"AA", 4, 'h'}},
                 kOne);
}

// Without a near sink the counterbore is member 0, and the far cone is the last member, at index
// 2.
unsigned char SetFarSinkCboreHoleParams(void* c) {
    return Store(c, 3,
                 {{"BD", 0, 'b'},
                  {"BT", 0, 'L'},
                  {"HD", 1, 'b'},
                  {"HT", 1, 'L'},
                  {"FSD", 2, 'a'},
                  {"FST", 2, 'L'},
                  {"FSA", 2, 'h'}},
                 kOne);
}

unsigned char SetNearFarSinkCboreHoleParams(void* c) {
    return Store(c, 4,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"FSD", 3, 'a'},
                  {"FST", 3, 'L'},
                  {"FSA", 3, 'h'}},
                 kOne);
}

// Two templates with the same sequence of kinds use this table, so a change to a key or member
// index here affects both.
unsigned char SetUnderFarSinkCboreHoleParams(void* c) {
    return Store(c, 4,
                 {{"BD", 0, 'b'},
                  {"BT", 0, 'L'},
                  {"USD", 1, 'b'},
                  {"UST", 1, 'L'},
                  {"USA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"FSD", 3, 'a'},
                  {"FST", 3, 'L'},
                  {"FSA", 3, 'h'}},
                 kOne);
}

// The sinks take their diameters as every other form does: the near and under-head sinks from
// their near-end radius, the far sink from its far-end (widest) radius.
unsigned char SetNearUnderFarSinkCboreHoleParams(void* c) {
    // With the drilled near-and-under-sink form, this is the longest chain, at five members.
    // Member 4 is the far cone here, where that form has its drill tip.
    return Store(c, 5,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"BD", 1, 'b'},
                  {"BT", 1, 'L'},
                  {"USD", 2, 'b'},
                  {"UST", 2, 'L'},
                  {"USA", 2, 'h'},
                  {"HD", 3, 'b'},
                  {"HT", 3, 'L'},
                  {"FSD", 4, 'a'},
                  {"FST", 4, 'L'},
                  {"FSA", 4, 'h'}},
                 kOne);
}

// Two cones follow each other from the entry. The first is stored under the NS keys and the second
// under SD, ST and SA, so swapping indices 0 and 1 would exchange their dimensions.
unsigned char SetNearSinkPipeTapHoleParams(void* c) {
    return Store(c, 3,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"SD", 1, 'b'},
                  {"ST", 1, 'L'},
                  {"SA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'}},
                 kOne);
}

unsigned char SetNearSinkPipeTapDrilledHoleParams(void* c) {
    return Store(c, 4,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"SD", 1, 'b'},
                  {"ST", 1, 'L'},
                  {"SA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"AA", 3, 'h'}},
                 kOne);
}

// Unlike the pipe tap forms with a near sink, this one passes on the result of the last read,
// which belongs to the far cone at member 2.
unsigned char SetFarSinkPipeTapHoleParams(void* c) {
    return Store(c, 3,
                 {{"SD", 0, 'b'},
                  {"SA", 0, 'h'},
                  {"ST", 0, 'L'},
                  {"HD", 1, 'b'},
                  {"HT", 1, 'L'},
                  {"FSD", 2, 'a'},
                  {"FST", 2, 'L'},
                  {"FSA", 2, 'h'}},
                 kLast);
}

// Members 0 to 2 are stored as in SetNearSinkPipeTapHoleParams; the far cone adds three keys from
// member 3, with its diameter taken at the far end.
unsigned char SetNearSinkFarSinkPipeTapHoleParams(void* c) {
    return Store(c, 4,
                 {{"NSD", 0, 'b'},
                  {"NST", 0, 'L'},
                  {"NSA", 0, 'h'},
                  {"SD", 1, 'b'},
                  {"ST", 1, 'L'},
                  {"SA", 1, 'h'},
                  {"HD", 2, 'b'},
                  {"HT", 2, 'L'},
                  {"FSD", 3, 'a'},
                  {"FST", 3, 'L'},
                  {"FSA", 3, 'h'}},
                 kOne);
}
