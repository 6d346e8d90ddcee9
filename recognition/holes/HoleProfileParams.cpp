// The hole kinds read from a hole profile: segment counts, kind patterns of the profile
// rotated to its axis segment, and the measures of each kind; the segment contacts the
// profile walk uses; and the counterbore and counterdrill values re-expressed from the entry.
#include "recognition/holes/HoleParams.h"

#include "geometry/FRVector.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CHoleProfileSegment.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An absolute distance in model units, used for levels along the axis, for points on the axis and
// for segment contacts.
constexpr double kTolerance = 1e-6;
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;

struct Counts {
    int segments, axial, radial, oblique;
};

/// A profile's axis and segments as the readers measure them.
class Reader {
public:
    // The profile is borrowed, not owned, and may be null until Prepare tests it. The measuring
    // methods rely on a Prepare that succeeded, and those taking a segment index mostly rely on
    // Pattern as well.
    explicit Reader(CHoleProfile* profile) : m_profile(profile) {}

    /// Steps 1 to 4: axis points out, segment count, one closed chain, kind counts.
    bool Prepare(const Counts& counts, FRPosition& p1, FRPosition& p2, bool checkOblique = true) {
        // Only a null profile leaves p1 and p2 alone: they are written before the shape is
        // checked, so a reader that returns 0 may still have changed them.
        if (m_profile == nullptr) return false;
        GetHoleProfileAxis(m_profile, p1, p2);
        m_p1 = p1;
        m_p2 = p2;
        if (m_profile->SegmentCount() != counts.segments) return false;
        // The order itself is not used. The call only proves that the segments form one chain, and
        // its array must be freed here.
        int* order = nullptr;
        if (GetHoleProfileSegmentOrder(m_profile->Segments(), order) != 1) return false;
        delete[] order;
        if (ClassifyHoleProfileSegments(m_profile, m_axial, m_radial, m_oblique) != 1) return false;
        if (m_axial.num_entry() != counts.axial || m_radial.num_entry() != counts.radial) return false;
        return !checkOblique || m_oblique.num_entry() == counts.oblique;
    }

    /// Step 5: 1 for the first pattern, 2 for the second, 0 for neither.
    int Pattern(const std::vector<int>& first, const std::vector<int>& second) {
        // Rotating first puts the axis segment at index 0, which gives the fixed indices in the
        // readers their meaning. In the patterns 1 is an axial segment, 0 a radial and 2 an
        // oblique one. The second pattern is the same chain walked the other way round: 1 0 2 1 0
        // becomes 1 0 1 2 0.
        if (RotateHoleProfileToAxisSegment(m_profile) != 1) return 0;
        std::vector<int> kinds;
        for (int i = 0; i < m_profile->SegmentCount(); ++i) {
            int kind = -1;
            m_profile->Segment(i)->GetKind(kind);
            kinds.push_back(kind);
        }
        if (kinds == first) return 1;
        if (!second.empty() && kinds == second) return 2;
        return 0;
    }

    CHoleProfileSegment* S(int i) const { return m_profile->Segment(i); }
    double Length(const CHoleProfileSegment* s) const { return s->GetLength(); }
    double Length(int i) const { return S(i)->GetLength(); }
    FRPosition Start(int i) const {
        FRPosition p;
        S(i)->GetStart(p);
        return p;
    }
    // Projects onto the axis line. AtP1 and AtP2 compare this foot, not the point itself, so a
    // point on the rim counts as being at p1 when it lies at p1's level.
    FRPosition Foot(const FRPosition& p) const { return p.project(m_p1, m_p2 - m_p1); }
    double Radius(const FRPosition& p) const { return p.distance(Foot(p)); }
    bool AtP1(const FRPosition& p) const { return Foot(p).distance(m_p1) <= kTolerance; }
    bool AtP2(const FRPosition& p) const { return Foot(p).distance(m_p2) <= kTolerance; }
    /// The corner angle of segments i and j; false when they do not touch.
    bool Theta(int i, int j, double& angle) const {
        return GetHoleProfileSegmentAngle(m_profile->Segments(), i, j, angle) == 1;
    }
    /// The end of a drill-point segment off the axis.
    FRPosition Shoulder(int i) const {
        // One end of a drill-point segment is the tip on the axis. Whichever end the chain starts
        // from, the other one is returned.
        FRPosition s, e;
        S(i)->GetStart(s);
        S(i)->GetEnd(e);
        return s.distance(Foot(s)) <= kTolerance ? e : s;
    }
    // Measured along the axis from the level of segment from, so the tip's cone is left out. The
    // callers pass the radial segment at the mouth, whose points share one level.
    double DepthToShoulder(int from, int drill) const { return Foot(Start(from)).distance(Foot(Shoulder(drill))); }
    double AxisLength() const { return m_p1.distance(m_p2); }

    AFR_Lin_List m_axial, m_radial, m_oblique;
    FRPosition m_p1, m_p2;

private:
    CHoleProfile* m_profile;
};

const CHoleProfileSegment* Seg(const AFR_Lin_List& list, int i) { return static_cast<CHoleProfileSegment*>(list[i]); }

}  // namespace

// The half-section is a rectangle, so opposite sides are equal and the first of each list will do.
// A radial side of 5 gives a diameter of 10.
int GetSimpleHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameter, FRPosition& p1,
                                   FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({4, 2, 2, 0}, p1, p2)) return 0;
    depth = Seg(r.m_axial, 0)->GetLength();
    diameter = 2.0 * Seg(r.m_radial, 0)->GetLength();
    return 1;
}

// The one oblique segment is the tapered wall. Its ends lie at the levels of p1 and p2, so their
// distances from those points are the radii there. The chain may run either way, hence the test of
// which level the start is at; a start at neither is refused.
int GetTaperedHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2, double& diameterAtP1,
                                    FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({4, 1, 2, 1}, p1, p2)) return 0;
    depth = r.AxisLength();
    FRPosition s, e;
    Seg(r.m_oblique, 0)->GetStart(s);
    Seg(r.m_oblique, 0)->GetEnd(e);
    if (r.AtP1(s)) {
        diameterAtP1 = 2.0 * p1.distance(s);
        diameterAtP2 = 2.0 * p2.distance(e);
    } else if (r.AtP2(s)) {
        diameterAtP1 = 2.0 * p1.distance(e);
        diameterAtP2 = 2.0 * p2.distance(s);
    } else {
        return 0;
    }
    return 1;
}

int GetCounterBoredHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2,
                                         double& stepFromP1, double& diameterAtP1, FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({6, 3, 3, 0}, p1, p2, false)) return 0;
    depth = r.AxisLength();
    // The three radial segments are told apart by level alone. Those at p1 and p2 give the
    // diameters; the remaining one is the step, and only its level counts, as its length is merely
    // the difference of the two radii.
    for (int i = 0; i < r.m_radial.num_entry(); ++i) {
        const CHoleProfileSegment* radial = Seg(r.m_radial, i);
        FRPosition s;
        radial->GetStart(s);
        const FRPosition foot = r.Foot(s);
        if (r.AtP1(s))
            diameterAtP1 = 2.0 * radial->GetLength();
        else if (r.AtP2(s))
            diameterAtP2 = 2.0 * radial->GetLength();
        else
            stepFromP1 = p1.distance(foot);
    }
    return 1;
}

int GetCounterSunkHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& SA, double& SD,
                                        FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({5, 2, 2, 1}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 2, 1, 0}, {1, 0, 1, 2, 0});
    if (pattern == 0) return 0;
    depth = r.AxisLength();
    double theta = 0.0;
    // The radial segment touching the cone is the countersink's rim: index 1 in the first pattern,
    // 4 in the second. It gives SD, and the radial at the other end gives HD.
    if (pattern == 1) {
        if (!r.Theta(1, 2, theta)) return 0;
        HD = 2.0 * r.Length(4);
        SD = 2.0 * r.Length(1);
    } else {
        if (!r.Theta(3, 4, theta)) return 0;
        HD = 2.0 * r.Length(1);
        SD = 2.0 * r.Length(4);
    }
    // Theta lies between the rim's radial and the cone, so the cone leans from the axis by a right
    // angle less theta. A theta of 45 degrees gives a full angle of 180 - 90 = 90 degrees.
    SA = kPi - 2.0 * theta;
    return 1;
}

int GetCounterDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2,
                                           double& wallAtP1, double& diameterAtP1, double& USA, FRPosition& p1,
                                           FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({6, 3, 2, 1}, p1, p2)) return 0;
    // One pattern is enough: after the axis segment the chain 0 1 2 1 0 reads the same in both
    // directions. The pattern therefore can't tell which end is p1, and the code below goes by
    // levels instead.
    if (r.Pattern({1, 0, 1, 2, 1, 0}, {}) == 0) return 0;
    depth = r.AxisLength();
    for (int i = 0; i < r.m_radial.num_entry(); ++i) {
        const CHoleProfileSegment* radial = Seg(r.m_radial, i);
        FRPosition s;
        radial->GetStart(s);
        if (r.AtP1(s)) diameterAtP1 = 2.0 * radial->GetLength();
        if (r.AtP2(s)) diameterAtP2 = 2.0 * radial->GetLength();
    }
    // The wall at p1: the axial segment, other than the axis segment, with an end at p1's level.
    const CHoleProfileSegment* axis = r.S(0);
    // The axis segment also has an end at p1's level, so it must be skipped or it could be taken
    // for the wall.
    const CHoleProfileSegment* wall = nullptr;
    FRPosition atP1, other;
    for (int i = 0; i < r.m_axial.num_entry() && wall == nullptr; ++i) {
        const CHoleProfileSegment* candidate = Seg(r.m_axial, i);
        if (candidate == axis) continue;
        FRPosition s, e;
        candidate->GetStart(s);
        candidate->GetEnd(e);
        if (r.AtP1(s)) {
            wall = candidate;
            atP1 = s;
            other = e;
        } else if (r.AtP1(e)) {
            wall = candidate;
            atP1 = e;
            other = s;
        }
    }
    if (wall == nullptr) return 0;
    // The wall's far end is where the cone begins, so its level gives the length of the wall.
    wallAtP1 = p1.distance(r.Foot(other));
    USA = 0.0;
    FRPosition os, oe;
    Seg(r.m_oblique, 0)->GetStart(os);
    Seg(r.m_oblique, 0)->GetEnd(oe);
    // Both vectors are laid along their segments, this one towards p1 and the cone's towards the
    // point it shares with the wall. The angle between them is half the cone's: along (0,0,1) and
    // cone (1,0,1) give 45 degrees, so USA is 90. Without a shared point USA stays 0 and the
    // reader still succeeds.
    const FRVector along = atP1 - other;
    FRVector cone;
    bool shared = true;
    if (oe == other || oe == atP1)
        cone = oe - os;
    else if (os == other || os == atP1)
        cone = os - oe;
    else
        shared = false;
    double angle = 0.0;
    if (shared && FRVector(normalise(along)).angle(FRVector(normalise(cone)), angle) == 1) USA = 2.0 * angle;
    return 1;
}

int GetSimpleDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& AA, FRPosition& p1,
                                          FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({4, 2, 1, 1}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 1, 2}, {1, 2, 1, 0});
    if (pattern == 0) return 0;
    double theta = 0.0;
    // The drill point meets the axis segment at the tip, where the chain closes, so this corner is
    // half the point angle: 59 degrees gives an AA of 118.
    if (!r.Theta(0, pattern == 1 ? 3 : 1, theta)) return 0;
    HD = 2.0 * r.Length(pattern == 1 ? 1 : 3);
    // Index 2 is the wall in both patterns, so the depth ends at the shoulder and excludes the
    // drill point.
    depth = r.Length(2);
    AA = 2.0 * theta;
    return 1;
}

int GetTaperedDrilledHoleParamsFromProfile(CHoleProfile* profile, double& CT, double& CD, double& HD, double& AA,
                                           FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({4, 1, 1, 2}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 2, 2}, {1, 2, 2, 0});
    if (pattern == 0) return 0;
    FRPosition as, ae, bs, be;
    Seg(r.m_oblique, 0)->GetStart(as);
    Seg(r.m_oblique, 0)->GetEnd(ae);
    Seg(r.m_oblique, 1)->GetStart(bs);
    Seg(r.m_oblique, 1)->GetEnd(be);
    // The joint is the point the two oblique segments share, where the tapered wall meets the
    // drill point. Either segment may run either way, so all four pairings of ends are tried;
    // without a match the shape is refused.
    FRPosition joint;
    if (as == bs || as == be)
        joint = as;
    else if (ae == bs || ae == be)
        joint = ae;
    else
        return 0;
    HD = 2.0 * r.Radius(joint);
    FRPosition rs, re;
    Seg(r.m_radial, 0)->GetStart(rs);
    Seg(r.m_radial, 0)->GetEnd(re);
    // The distance from the joint to the line of the mouth's radial segment, which is the depth of
    // the taper along the axis.
    CT = joint.distance(joint.project(rs, re - rs));
    double theta = 0.0;
    if (!r.Theta(0, pattern == 1 ? 3 : 1, theta)) return 0;
    CD = 2.0 * r.Length(pattern == 1 ? 1 : 3);
    AA = 2.0 * theta;
    return 1;
}

int GetCounterBoredDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& BT,
                                                double& BD, double& AA, FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({6, 3, 2, 1}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 1, 0, 1, 2}, {1, 2, 1, 0, 1, 0});
    if (pattern == 0) return 0;
    double theta = 0.0;
    if (pattern == 1) {
        if (!r.Theta(0, 5, theta)) return 0;
        // The drilled wall has no radial segment reaching from the axis, only the step, whose
        // length is a difference of radii. The radius is therefore taken from a point of the wall
        // itself.
        HD = 2.0 * r.Radius(r.Start(4));
        BD = 2.0 * r.Length(1);
        BT = r.Length(2);
        depth = r.DepthToShoulder(1, 5);
    } else {
        // The mirrored chain: 1 is the drill point, 2 the drilled wall, 3 the step, 4 the
        // counterbore's wall and 5 the mouth. As in the first case, depth runs from the mouth and
        // so includes the counterbore.
        if (!r.Theta(0, 1, theta)) return 0;
        HD = 2.0 * r.Radius(r.Start(2));
        BD = 2.0 * r.Radius(r.Start(4));
        BT = r.Length(4);
        depth = r.DepthToShoulder(5, 1);
    }
    AA = 2.0 * theta;
    return 1;
}

int GetCounterSunkDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& SA,
                                               double& SD, double& AA, FRPosition& p1, FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({5, 2, 1, 2}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 2, 1, 2}, {1, 2, 1, 2, 0});
    if (pattern == 0) return 0;
    double sink = 0.0, point = 0.0;
    // The two corners are measured from different lines: the sink's from the rim's radial segment,
    // the point's from the axis. That is why SA below is pi less twice its corner while AA is
    // simply twice its own.
    if (pattern == 1) {
        if (!r.Theta(1, 2, sink) || !r.Theta(0, 4, point)) return 0;
        HD = 2.0 * r.Radius(r.Start(3));
        SD = 2.0 * r.Length(1);
        depth = r.DepthToShoulder(1, 4);
    } else {
        if (!r.Theta(3, 4, sink) || !r.Theta(0, 1, point)) return 0;
        HD = 2.0 * r.Radius(r.Start(2));
        SD = 2.0 * r.Length(4);
        depth = r.DepthToShoulder(4, 1);
    }
    SA = kPi - 2.0 * sink;
    AA = 2.0 * point;
    return 1;
}

int GetCounterDrilledDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& BT,
                                                  double& BD, double& AA, double& USA, FRPosition& p1,
                                                  FRPosition& p2) {
    Reader r(profile);
    if (!r.Prepare({6, 3, 1, 2}, p1, p2)) return 0;
    const int pattern = r.Pattern({1, 0, 1, 2, 1, 2}, {1, 2, 1, 2, 1, 0});
    if (pattern == 0) return 0;
    double point = 0.0, cone = 0.0;
    if (pattern == 1) {
        if (!r.Theta(0, 5, point) || !r.Theta(3, 4, cone)) return 0;
        HD = 2.0 * r.Radius(r.Start(4));
        BD = 2.0 * r.Length(1);
        BT = r.Length(2);
        depth = r.DepthToShoulder(1, 5);
    } else {
        if (!r.Theta(0, 1, point) || !r.Theta(2, 3, cone)) return 0;
        HD = 2.0 * r.Radius(r.Start(2));
        BD = 2.0 * r.Length(5);
        BT = r.Length(4);
        depth = r.DepthToShoulder(5, 1);
    }
    AA = 2.0 * point;
    // This corner lies between the cone and the drilled wall beyond it and is obtuse, the straight
    // angle less half the cone's. A corner of 121 degrees gives 360 - 242 = 118.
    USA = kTwoPi - 2.0 * cone;
    return 1;
}

// The return value only says that both segments exist; segments that don't touch also give 1, with
// contact 0. The start of other is tested before its end, so it decides when both ends touch.
int GetSegmentContact(const CHoleProfileSegment* segment, const CHoleProfileSegment* other, int& contact) {
    contact = 0;
    if (segment == nullptr || other == nullptr) return 0;
    FRPosition s, e, os, oe;
    segment->GetStart(s);
    segment->GetEnd(e);
    other->GetStart(os);
    other->GetEnd(oe);
    if (os.distance(s) <= kTolerance)
        contact = 1;
    else if (os.distance(e) <= kTolerance)
        contact = 2;
    else if (oe.distance(s) <= kTolerance)
        contact = 1;
    else if (oe.distance(e) <= kTolerance)
        contact = 2;
    return 1;
}

int FindSegmentNeighbours(const AFR_Lin_List& segments, int index, int& atEnd, int& atStart) {
    atEnd = -1;
    atStart = -1;
    const int count = segments.num_entry();
    if (count == 0 || index < 0 || index >= count || segments[index] == nullptr) return 0;
    const auto* segment = static_cast<const CHoleProfileSegment*>(segments[index]);
    // In a simple closed chain each end has one neighbour; if several segments touch the same end,
    // the last one found is kept. A null entry among the others ends the search with 0, even when
    // a neighbour was already noted.
    for (int i = 0; i < count; ++i) {
        if (i == index) continue;
        const auto* other = static_cast<const CHoleProfileSegment*>(segments[i]);
        int contact = 0;
        if (GetSegmentContact(segment, other, contact) != 1) return 0;
        if (contact == 1) atStart = i;
        if (contact == 2) atEnd = i;
    }
    return atEnd >= 0 || atStart >= 0 ? 1 : 0;
}

int OrientCounterBoredParams(const FRPosition& p1, const FRPosition&, const FRPosition& entry, double& diameterAtP2,
                             double& diameterAtP1, double depth, double& stepFromP1) {
    // The second axis point is not read: an entry away from p1 is taken to be at p2. With a depth
    // of 30 and the step 25 from p1, the step becomes 5 and diameterAtP1 then holds the diameter
    // at the entry.
    if (entry.distance(p1) <= kTolerance) return 1;
    std::swap(diameterAtP2, diameterAtP1);
    stepFromP1 = depth - stepFromP1;
    return 1;
}

int OrientCounterDrilledParams(const FRPosition& p1, const FRPosition&, const FRPosition& entry, double& HD, double& BD,
                               double depth, double& BT, double& USA) {
    if (entry.distance(p1) <= kTolerance) return 1;
    // Seen from p2 the wall measured at p1 is the far one: the near wall is what the depth
    // leaves after it and the cone, whose axial length its two radii and angle give.
    const double cone = USA > 0.0 ? std::fabs(HD - BD) / 2.0 / std::tan(USA / 2.0) : 0.0;
    std::swap(HD, BD);
    BT = depth - BT - cone;
    return 1;
}
