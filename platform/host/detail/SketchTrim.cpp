// Trimming a sketch segment back to where the other segments cross it. The geometry is worked
// in the sketch's own plane: lines by their ends, arcs and circles by their centre, radius and
// the angles they run through counter-clockwise about the sketch normal.
#include "platform/host/detail/Sketch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace hoststandin::detail {

namespace {

// Finds the stretch of a picked line, arc or circle that lies between its neighbouring crossings
// and replaces the segment by what is left on either side. TrimAt turns the segments into Curve2
// values, takes the one nearest the pick, and gets raw points from Crossings, which ParameterOf
// then tests against both curves. From there on the work is done in distances along the target,
// until At and the sketch frame turn the kept ranges back into model points. All refusals come
// before the first change to the sketch. Leftover points are looked at last, when the new pieces
// are already in the segment list.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
/// Crossings closer than this (metres along the curve) to a curve end are its end.
constexpr double kEndTolerance = 1e-9;

struct P2 {
    double x = 0.0;
    double y = 0.0;
};

P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
double Length(P2 a) { return std::sqrt(Dot(a, a)); }

// Brings an angle into the range from 0 to a full turn. fmod keeps the sign of its argument, so
// -pi/2 stays negative and needs the turn added to become 3pi/2.
double Wrap(double angle) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}

/// A line, arc or circle of the sketch plane. A line runs from a to b (parameter 0 to its
/// length); an arc from angle start through sweep counter-clockwise (parameter the arc length
/// from its start); a circle all round from angle 0.
struct Curve2 {
    enum class Kind { Line, Arc, Circle } kind = Kind::Line;
    P2 a, b;
    P2 centre;
    double radius = 0.0;
    double start = 0.0;
    // The full turn is what a circle relies on: curveOf sets only its centre and radius and leaves
    // start and sweep at these defaults.
    double sweep = kTwoPi;

    double Extent() const { return kind == Kind::Line ? Length(b - a) : radius * sweep; }
    // The parameter is neither clamped nor wrapped. TrimAt uses this for a circle, whose kept
    // range may run past the full circumference. The radius must not be zero, which curveOf sees
    // to.
    P2 At(double s) const {
        if (kind == Kind::Line) {
            const double l = Length(b - a);
            return a + (b - a) * (l > 0 ? s / l : 0.0);
        }
        const double angle = start + s / radius;
        return centre + P2{std::cos(angle), std::sin(angle)} * radius;
    }
    /// The parameter of a point on (or near) the curve; none when it lies outside the curve's
    /// extent by more than the tolerance.
    std::optional<double> ParameterOf(P2 p, double tolerance) const {
        if (kind == Kind::Line) {
            const P2 d = b - a;
            const double l = Length(d);
            if (l <= 0) return std::nullopt;
            // Projection onto the line's direction gives the distance from a. How far p lies to
            // the side is not looked at, so a caller has to know that p is near the line.
            const double s = Dot(p - a, d) / l;
            if (s < -tolerance || s > l + tolerance) return std::nullopt;
            return std::clamp(s, 0.0, l);
        }
        // Measuring from the arc's own start avoids the jump of atan2 at a half-turn: with the
        // start at 170 degrees, a point at -170 degrees gives -340, which wraps to 20.
        const double offset = Wrap(std::atan2(p.y - centre.y, p.x - centre.x) - start);
        if (kind == Kind::Circle) return offset * radius;
        // The tolerance is a length, so dividing by the radius makes it an angle. A point just
        // past the end is pulled back onto it.
        if (offset <= sweep + tolerance / radius) return std::min(offset, sweep) * radius;
        // Just before the start.
        if (kTwoPi - offset <= tolerance / radius) return 0.0;
        return std::nullopt;
    }
    double DistanceTo(P2 p) const {
        if (kind == Kind::Line) {
            const P2 d = b - a;
            const double l2 = Dot(d, d);
            const double t = l2 > 0 ? std::clamp(Dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
            return Length(p - (a + d * t));
        }
        const double radial = std::abs(Length(p - centre) - radius);
        // The radial distance only counts where the arc really runs. For a point in a direction
        // outside the sweep, the nearer end is the closest place.
        if (kind == Kind::Circle || ParameterOf(p, 0.0)) return radial;
        return std::min(Length(p - At(0.0)), Length(p - At(Extent())));
    }
};

// Lines are taken as endless and arcs as whole circles, so the points may lie off either segment
// and the caller must check both extents. Parallel or coincident curves give no points.
std::vector<P2> Crossings(const Curve2& c1, const Curve2& c2) {
    std::vector<P2> points;
    using K = Curve2::Kind;
    if (c1.kind == K::Line && c2.kind == K::Line) {
        const P2 r = c1.b - c1.a;
        const P2 s = c2.b - c2.a;
        const double denominator = Cross(r, s);
        if (std::abs(denominator) < 1e-15) return points;
        // Taking the cross product with s on both sides removes the second line's unknown. For
        // (0,0)-(4,0) and (1,-1)-(1,1) the denominator is 8 and the numerator 2, so t is 0.25 and
        // the point (1,0).
        const double t = Cross(c2.a - c1.a, s) / denominator;
        points.push_back(c1.a + r * t);
        return points;
    }
    // Swapping leaves one line-and-circle case to solve. The order of the points does not matter,
    // since TrimAt sorts the cuts.
    if (c1.kind != K::Line && c2.kind == K::Line) return Crossings(c2, c1);
    if (c1.kind == K::Line) {
        const P2 d = c1.b - c1.a;
        const double l = Length(d);
        if (l <= 0) return points;
        const P2 u = d * (1.0 / l);
        const double along = Dot(c2.centre - c1.a, u);
        const P2 foot = c1.a + u * along;
        const double h = Length(c2.centre - foot);
        if (h > c2.radius + kEndTolerance) return points;
        const double half = std::sqrt(std::max(0.0, c2.radius * c2.radius - h * h));
        points.push_back(foot - u * half);
        // At a tangent both points fall together, so only one is reported.
        if (half > kEndTolerance) points.push_back(foot + u * half);
        return points;
    }
    const P2 d = c2.centre - c1.centre;
    const double l = Length(d);
    // No crossing when the circles share a centre (equal circles included), lie too far apart, or
    // one lies within the other.
    if (l <= 0 || l > c1.radius + c2.radius + kEndTolerance || l < std::abs(c1.radius - c2.radius) - kEndTolerance)
        return points;
    // Distance from the first centre to the common chord. With both radii 5 and the centres 6
    // apart it is (36 + 25 - 25) / 12 = 3, and half the chord is 4.
    const double along = (l * l + c1.radius * c1.radius - c2.radius * c2.radius) / (2 * l);
    const double half = std::sqrt(std::max(0.0, c1.radius * c1.radius - along * along));
    const P2 u = d * (1.0 / l);
    const P2 base = c1.centre + u * along;
    const P2 n{-u.y, u.x};
    points.push_back(base - n * half);
    if (half > kEndTolerance) points.push_back(base + n * half);
    return points;
}

}  // namespace

bool SketchDefinition::TrimAt(const kernel::Point& pick) {
    if (m_frame.spatial) return false;
    const auto to2 = [&](const kernel::Point& p) {
        const auto local = m_frame.ToSketch(p);
        return P2{local[0], local[1]};
    };
    const auto toModel = [&](P2 p) {
        const double local[3] = {p.x, p.y, 0.0};
        return m_frame.ToModel(local);
    };
    const auto curveOf = [&](const SketchSegmentData& segment) -> std::optional<Curve2> {
        Curve2 c;
        if (const auto* line = std::get_if<kernel::LineSegment>(&segment.curve)) {
            c.kind = Curve2::Kind::Line;
            c.a = to2(line->start);
            c.b = to2(line->end);
            return c;
        }
        if (const auto* arc = std::get_if<kernel::ArcSegment>(&segment.curve)) {
            c.kind = Curve2::Kind::Arc;
            c.centre = to2(arc->centre);
            // An arc turning the other way about the sketch normal runs from its end.
            const bool along = kernel::dot(arc->normal, m_frame.normal) >= 0;
            const P2 from = to2(along ? arc->start : arc->end);
            const P2 to = to2(along ? arc->end : arc->start);
            c.radius = Length(from - c.centre);
            c.start = std::atan2(from.y - c.centre.y, from.x - c.centre.x);
            c.sweep = Wrap(std::atan2(to.y - c.centre.y, to.x - c.centre.x) - c.start);
            // Ends in the same direction from the centre wrap to 0, which is read as a whole turn
            // rather than an empty arc.
            if (c.sweep <= 0) c.sweep = kTwoPi;
            return c.radius > 0 ? std::optional<Curve2>(c) : std::nullopt;
        }
        if (const auto* circle = std::get_if<kernel::CircleSegment>(&segment.curve)) {
            c.kind = Curve2::Kind::Circle;
            c.centre = to2(circle->centre);
            c.radius = circle->radius;
            return c.radius > 0 ? std::optional<Curve2>(c) : std::nullopt;
        }
        return std::nullopt;
    };

    // The segment picked: the nearest line, arc or circle.
    const P2 at = to2(pick);
    const SketchSegmentData* picked = nullptr;
    Curve2 target;
    // Starting at the pick tolerance makes it the limit as well: a segment farther off is never
    // picked. At equal distances the later segment wins.
    double nearest = kSketchTrimPickTolerance;
    for (const SketchSegmentData& segment : m_segments) {
        const auto curve = curveOf(segment);
        if (!curve) continue;
        const double d = curve->DistanceTo(at);
        if (d <= nearest) {
            nearest = d;
            picked = &segment;
            target = *curve;
        }
    }
    if (picked == nullptr) return false;
    const auto pickAt = target.ParameterOf(at, kSketchTrimPickTolerance);
    if (!pickAt) return false;
    const double extent = target.Extent();
    const bool closed = target.kind == Curve2::Kind::Circle;

    // Where the other segments cross it, away from its ends.
    std::vector<double> cuts;
    for (const SketchSegmentData& segment : m_segments) {
        if (&segment == picked) continue;
        const auto other = curveOf(segment);
        if (!other) continue;
        // A crossing counts only if it lies within both segments. The point tolerance lets a
        // segment that just reaches the target cut it too.
        for (const P2& p : Crossings(target, *other)) {
            if (!other->ParameterOf(p, kSketchPointTolerance)) continue;
            const auto s = target.ParameterOf(p, kSketchPointTolerance);
            if (!s) continue;
            // A cut at an end of a line or arc would leave a piece of no length. A circle has no
            // ends, so a crossing at its angle 0 is kept.
            if (!closed && (*s <= kEndTolerance || *s >= extent - kEndTolerance)) continue;
            cuts.push_back(*s);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // Several segments through one point must give one cut. The sort has to come first, because
    // unique compares neighbours only and the difference is taken as not negative.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a <= kEndTolerance; }),
               cuts.end());

    // The pieces that stay, as parameter ranges of the target.
    std::vector<std::pair<double, double>> kept;
    if (closed) {
        // One crossing does not divide a circle into two stretches, so with fewer than two nothing
        // is kept and the whole circle goes.
        if (cuts.size() >= 2) {
            // From the first crossing after the pick round to the last one before it.
            auto after = std::upper_bound(cuts.begin(), cuts.end(), *pickAt);
            const double from = after != cuts.end() ? *after : cuts.front();
            const double to = after != cuts.begin() ? *(after - 1) : cuts.back();
            // The range may run past the starting angle. With a circumference of 10, cuts at 2 and
            // 7 and a pick at 4, from is 7 and to is 2, which becomes 12. A pick at 8 keeps 2 to
            // 7.
            kept.emplace_back(from, to > from ? to : to + extent);
        }
    } else {
        // On a length of 10 with cuts at 3 and 6, a pick at 4 keeps 0 to 3 and 6 to 10, and a pick
        // at 1 keeps only 3 to 10. Without cuts nothing is kept and the segment is deleted whole.
        const auto after = std::upper_bound(cuts.begin(), cuts.end(), *pickAt);
        if (after != cuts.begin()) kept.emplace_back(0.0, *(after - 1));
        if (after != cuts.end()) kept.emplace_back(*after, extent);
    }

    // The trimmed segment goes, with what names it.
    const SketchSegmentData original = *picked;
    const SketchItemRef gone{false, original.id};
    m_segments.erase(std::find_if(m_segments.begin(), m_segments.end(),
                                  [&](const SketchSegmentData& s) { return s.id == original.id; }));
    const auto names = [&](const std::vector<SketchItemRef>& items) {
        return std::find(items.begin(), items.end(), gone) != items.end();
    };
    // A relation or dimension goes entirely even if it also names other items; none is moved over
    // to the new pieces.
    relations.erase(std::remove_if(relations.begin(), relations.end(), [&](const auto& r) { return names(r.items); }),
                    relations.end());
    dimensions.erase(std::remove_if(dimensions.begin(), dimensions.end(), [&](const auto& d) { return names(d.items); }),
                     dimensions.end());

    for (const auto& [from, to] : kept) {
        const kernel::Point start = toModel(target.At(from));
        const kernel::Point end = toModel(target.At(to));
        kernel::SketchCurve piece;
        SegmentKind kind = SegmentKind::Line;
        if (target.kind == Curve2::Kind::Line) {
            piece = kernel::LineSegment{start, end};
        } else {
            kind = SegmentKind::Arc;
            // Curve2 runs counter-clockwise, so the frame's normal is the one that fits start and
            // end here, even where the original arc had the opposite normal. What is left of a
            // circle becomes an arc as well.
            piece = kernel::ArcSegment{toModel(target.centre), start, end, m_frame.normal};
        }
        auto id = AddSegment(kind, std::move(piece), original.direction);
        if (id) FindSegment(*id)->construction = original.construction;
    }

    // Points the trimmed segment left that nothing holds any more.
    for (const int point : {original.start, original.end, original.centre}) {
        if (point < 0) continue;
        const SketchItemRef ref{true, point};
        // The new pieces are already among the segments, so a point that one of them holds is
        // kept.
        const bool used =
            std::any_of(m_segments.begin(), m_segments.end(),
                        [&](const SketchSegmentData& s) {
                            return s.start == point || s.end == point || s.centre == point ||
                                   std::find(s.throughPoints.begin(), s.throughPoints.end(), point) !=
                                       s.throughPoints.end();
                        }) ||
            std::any_of(relations.begin(), relations.end(),
                        [&](const auto& r) { return std::find(r.items.begin(), r.items.end(), ref) != r.items.end(); }) ||
            std::any_of(dimensions.begin(), dimensions.end(),
                        [&](const auto& d) { return std::find(d.items.begin(), d.items.end(), ref) != d.items.end(); });
        if (!used)
            m_points.erase(std::remove_if(m_points.begin(), m_points.end(),
                                          [&](const SketchPointData& p) { return p.id == point; }),
                           m_points.end());
    }
    return true;
}

}  // namespace hoststandin::detail
