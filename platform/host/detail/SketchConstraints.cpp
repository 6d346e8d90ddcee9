// How far a sketch's relations and dimensions define it, counted by its degrees of freedom,
// the automatic dimensions that take what is left, and the relation and view calls of the
// document that go with them.
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace hoststandin::detail {

namespace {

// The unknowns of a sketch: each point's sketch coordinates (two, or three in a 3-D sketch),
// then what a segment has beyond its points (a circle's radius, the shape of an ellipse or a
// parabola that its points leave open).
struct Unknowns {
    // Three only in a spatial sketch; UnknownsOf pushes this many numbers for each point.
    int size = 2;  ///< coordinates per point
    // Point id to the index in values of its first coordinate; the others follow directly, so y is
    // at that index plus one.
    std::map<int, int> pointAt;
    std::map<int, std::pair<int, int>> extrasAt;  ///< segment id -> first unknown, count
    // Point coordinates first, then segment extras. These are the sketch's present values, and
    // Span takes its slopes around them, so the count describes the sketch as it stands now.
    std::vector<double> values;
};

/// One equation the sketch holds: f(values) = its value now, and the unknowns it reads.
struct Equation {
    // Indices into Unknowns::values.
    std::vector<int> unknowns;
    // An empty function marks an equation that could not be built; Span refuses it and Dimension
    // turns it into an empty result.
    std::function<double(const std::vector<double>&)> f;
};

using Coordinates = std::array<double, 3>;

// The counts are net of what a curve's own points already settle. An arc needs no extra, because
// its radius comes from its start and centre and ArcEnds supplies the equation that ties its end
// to them.
int ExtraCount(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::Circle: return 1;
        case SegmentKind::Ellipse: return 3;
        case SegmentKind::EllipticArc: return 1;  // its shape, less its two ends lying on it
        case SegmentKind::Parabola: return 2;     // focus and apex, less its two ends lying on it
        default: return 0;
    }
}

// Lays out the unknowns whose number is the sketch's total freedom. A plane sketch with one line
// and one circle has three points, at indices 0, 2 and 4, and the circle's radius at index 6, so
// seven unknowns.
Unknowns UnknownsOf(const SketchDefinition& sketch) {
    Unknowns unknowns;
    unknowns.size = sketch.Frame().spatial ? 3 : 2;
    for (const SketchPointData& point : sketch.Points()) {
        unknowns.pointAt[point.id] = static_cast<int>(unknowns.values.size());
        // Measured in the sketch's own axes, so that axis 0 and axis 1 mean horizontal and
        // vertical to the dimensions; a plane sketch drops the third coordinate.
        const Coordinates local = sketch.Frame().ToSketch(point.position);
        for (int i = 0; i < unknowns.size; ++i) unknowns.values.push_back(local[static_cast<std::size_t>(i)]);
    }
    for (const SketchSegmentData& segment : sketch.Segments()) {
        const int count = ExtraCount(segment.kind);
        if (count == 0) continue;
        // Recorded before the pushes below, while the size of values is still the index of the
        // first extra.
        unknowns.extrasAt[segment.id] = {static_cast<int>(unknowns.values.size()), count};
        for (int i = 0; i < count; ++i) {
            const auto* circle = std::get_if<kernel::CircleSegment>(&segment.curve);
            // Only a circle's radius has its real value here. The other extras stay 0.0, which
            // does no harm to the count: only Fixed reads them, and its equation has slope 1 at
            // any value.
            unknowns.values.push_back(circle != nullptr && i == 0 ? circle->radius : 0.0);
        }
    }
    return unknowns;
}

class EquationBuilder {
public:
    // Keeps references, and some of the equations it returns capture the builder itself, so the
    // sketch, the unknowns and the builder must outlive every equation made from them.
    EquationBuilder(const SketchDefinition& sketch, const Unknowns& unknowns) : m_sketch(sketch), m_u(unknowns) {}

    // Gives an empty list for an id that is not a point of the sketch; Coordinate relies on that
    // to detect a missing point.
    std::vector<int> PointUnknowns(int pointId) const {
        std::vector<int> out;
        const auto found = m_u.pointAt.find(pointId);
        if (found == m_u.pointAt.end()) return out;
        for (int i = 0; i < m_u.size; ++i) out.push_back(found->second + i);
        return out;
    }

    /// Every unknown of a segment: its points and its extras.
    std::vector<int> SegmentUnknowns(const SketchSegmentData& segment) const {
        // A point that serves twice, such as the start and end of a closed curve, is listed once:
        // Span::Residual adds a slope for each listed index, so a repeat would weigh double.
        std::vector<int> out;
        std::vector<int> points{segment.start, segment.end, segment.centre};
        points.insert(points.end(), segment.throughPoints.begin(), segment.throughPoints.end());
        for (int id : points) {
            // A negative id means the segment has no such point.
            if (id < 0) continue;
            for (int u : PointUnknowns(id))
                if (std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
        }
        if (const auto found = m_u.extrasAt.find(segment.id); found != m_u.extrasAt.end())
            for (int i = 0; i < found->second.second; ++i) out.push_back(found->second.first + i);
        return out;
    }

    /// One equation per unknown: what a fixed relation on the item holds.
    std::vector<Equation> Fixed(const SketchItemRef& item) const {
        // A fixed line in a plane sketch gives four equations, one for each coordinate of its two
        // ends. An item that is not found gives none.
        std::vector<int> unknowns;
        if (item.point) {
            unknowns = PointUnknowns(item.id);
        } else if (const SketchSegmentData* segment = m_sketch.FindSegment(item.id)) {
            unknowns = SegmentUnknowns(*segment);
        }
        std::vector<Equation> out;
        // The equation is the unknown itself, without the value it is held at: the count uses
        // slopes, and a constant would not change them.
        for (int u : unknowns) out.push_back({{u}, [u](const std::vector<double>& x) { return x[static_cast<std::size_t>(u)]; }});
        return out;
    }

    // The point's position along one sketch axis, 0 for x and 1 for y. A missing point or an axis
    // beyond the sketch's size gives an equation with an empty function, which the caller has to
    // test.
    Equation Coordinate(int pointId, int axis) const {
        const std::vector<int> unknowns = PointUnknowns(pointId);
        if (static_cast<int>(unknowns.size()) <= axis) return {};
        const int u = unknowns[static_cast<std::size_t>(axis)];
        return {{u}, [u](const std::vector<double>& x) { return x[static_cast<std::size_t>(u)]; }};
    }

    // Returns a reader rather than a position, because Span evaluates the equations at shifted
    // values. It copies the index and the size, so it does not depend on the builder. A missing
    // point reads as the origin, and a plane sketch leaves the third coordinate 0.
    std::function<Coordinates(const std::vector<double>&)> PointOf(int pointId) const {
        const auto found = m_u.pointAt.find(pointId);
        const int first = found == m_u.pointAt.end() ? -1 : found->second;
        const int size = m_u.size;
        return [first, size](const std::vector<double>& x) {
            Coordinates p{0, 0, 0};
            if (first < 0) return p;
            for (int i = 0; i < size; ++i) p[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(first + i)];
            return p;
        };
    }

    static double Distance(const Coordinates& a, const Coordinates& b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }

    /// The distance of p from the line through a and b: signed (left positive) in a plane sketch.
    double LineDistance(const Coordinates& p, const Coordinates& a, const Coordinates& b) const {
        const Coordinates d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const Coordinates v{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double length = Distance(a, b);
        // A line with no length has no direction to measure from, and the division below would be
        // by zero, so the distance to its one place is used.
        if (length <= 0.0) return Distance(p, a);
        // For a = (0,0), b = (4,0) and p = (1,3) this is (4*3 - 0*1) / 4 = 3, and for p = (1,-3)
        // it is -3. The sign keeps the slope usable when p lies on the line; with an absolute
        // value the steps up and down would cancel to zero.
        if (m_u.size == 2) return (d[0] * v[1] - d[1] * v[0]) / length;
        const Coordinates c{d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2], d[0] * v[1] - d[1] * v[0]};
        return Distance(c, {0, 0, 0}) / length;
    }

    // The curves for which RadiusOf has a meaning; callers test this before asking for a radius.
    bool IsRound(const SketchSegmentData& segment) const {
        return segment.kind == SegmentKind::Arc || segment.kind == SegmentKind::Circle;
    }

    /// The radius of an arc (its start's distance from its centre) or of a circle.
    std::function<double(const std::vector<double>&)> RadiusOf(const SketchSegmentData& segment) const {
        if (segment.kind == SegmentKind::Circle) {
            // UnknownsOf gives each circle an entry, so the lookup finds one as long as the
            // segment comes from the same sketch.
            const int u = m_u.extrasAt.at(segment.id).first;
            return [u](const std::vector<double>& x) { return x[static_cast<std::size_t>(u)]; };
        }
        auto start = PointOf(segment.start);
        auto centre = PointOf(segment.centre);
        return [start, centre](const std::vector<double>& x) { return Distance(start(x), centre(x)); };
    }

    /// A point's distance from a line, or from the circle of an arc; empty for other curves.
    std::optional<Equation> PointToSegment(int pointId, const SketchSegmentData& segment) const {
        // The value is zero when the point is on the curve. For a round curve it is positive
        // outside and negative inside: a point 5 from the centre of a circle of radius 3 gives 2.
        auto p = PointOf(pointId);
        std::vector<int> unknowns = PointUnknowns(pointId);
        const std::vector<int> own = SegmentUnknowns(segment);
        unknowns.insert(unknowns.end(), own.begin(), own.end());
        if (segment.kind == SegmentKind::Line) {
            auto a = PointOf(segment.start);
            auto b = PointOf(segment.end);
            return Equation{unknowns, [this, p, a, b](const std::vector<double>& x) { return LineDistance(p(x), a(x), b(x)); }};
        }
        if (!IsRound(segment)) return std::nullopt;
        auto c = PointOf(segment.centre);
        auto r = RadiusOf(segment);
        return Equation{unknowns, [p, c, r](const std::vector<double>& x) { return Distance(p(x), c(x)) - r(x); }};
    }

    /// What a dimension holds; empty for one this count does not know.
    std::optional<Equation> Dimension(const SketchDimensionData& dimension) const {
        const auto& items = dimension.items;
        // A horizontal or vertical dimension is understood here as one point's x or y from the
        // sketch origin, so anything but a single point is refused.
        if (dimension.kind != SketchDimensionKind::Measured) {
            if (items.size() != 1 || !items[0].point) return std::nullopt;
            Equation e = Coordinate(items[0].id, dimension.kind == SketchDimensionKind::Horizontal ? 0 : 1);
            if (!e.f) return std::nullopt;
            return e;
        }
        // One segment by itself measures its own size: the length of a line, or the radius, not
        // the diameter, of an arc or circle.
        if (items.size() == 1 && !items[0].point) {
            const SketchSegmentData* segment = m_sketch.FindSegment(items[0].id);
            if (segment == nullptr) return std::nullopt;
            if (segment->kind == SegmentKind::Line) {
                auto a = PointOf(segment->start);
                auto b = PointOf(segment->end);
                return Equation{SegmentUnknowns(*segment), [a, b](const std::vector<double>& x) { return Distance(a(x), b(x)); }};
            }
            if (!IsRound(*segment)) return std::nullopt;
            return Equation{SegmentUnknowns(*segment), RadiusOf(*segment)};
        }
        if (items.size() != 2) return std::nullopt;
        if (items[0].point && items[1].point) {
            auto a = PointOf(items[0].id);
            auto b = PointOf(items[1].id);
            std::vector<int> unknowns = PointUnknowns(items[0].id);
            const std::vector<int> second = PointUnknowns(items[1].id);
            unknowns.insert(unknowns.end(), second.begin(), second.end());
            return Equation{unknowns, [a, b](const std::vector<double>& x) { return Distance(a(x), b(x)); }};
        }
        // The point and the segment may come in either order.
        if (items[0].point != items[1].point) {
            const SketchItemRef& p = items[0].point ? items[0] : items[1];
            const SketchSegmentData* segment = m_sketch.FindSegment((items[0].point ? items[1] : items[0]).id);
            if (segment == nullptr) return std::nullopt;
            return PointToSegment(p.id, *segment);
        }
        // Two parallel lines: the second's start from the first line.
        const SketchSegmentData* first = m_sketch.FindSegment(items[0].id);
        const SketchSegmentData* second = m_sketch.FindSegment(items[1].id);
        if (first == nullptr || second == nullptr || first->kind != SegmentKind::Line || second->kind != SegmentKind::Line)
            return std::nullopt;
        // One point is enough to state the spacing, so the dimension takes a single degree of
        // freedom.
        std::optional<Equation> e = PointToSegment(second->start, *first);
        return e;
    }

    /// What a geometric relation (tangent, concentric, coincident) holds.
    std::vector<Equation> Geometric(const SketchRelationData& relation) const {
        std::vector<Equation> out;
        const auto& items = relation.items;
        if (relation.name == hostapi::kRelationConcentric) {
            const SketchSegmentData* first = items.empty() ? nullptr : m_sketch.FindSegment(items[0].id);
            // Each later item is paired with the first, so n items give at most n - 1 pairs. A
            // missing first segment ends the loop before it starts.
            for (std::size_t i = 1; first != nullptr && i < items.size(); ++i) {
                const SketchSegmentData* other = m_sketch.FindSegment(items[i].id);
                // Arcs drawn round one centre share its point already.
                if (other == nullptr || other->centre == first->centre) continue;
                // Sharing a centre takes one equation per axis, two in a plane sketch.
                for (int axis = 0; axis < m_u.size; ++axis) out.push_back(Difference(first->centre, other->centre, axis));
            }
        } else if (relation.name == hostapi::kRelationCoincident) {
            for (std::size_t i = 1; i < items.size(); ++i) {
                const SketchItemRef& a = items[0];
                const SketchItemRef& b = items[i];
                // Two points meeting takes one equation per axis, while a point on a curve takes
                // just one, since it can still slide along it. Two segments give no equation.
                if (a.point && b.point) {
                    if (a.id == b.id) continue;
                    for (int axis = 0; axis < m_u.size; ++axis) out.push_back(Difference(a.id, b.id, axis));
                } else if (a.point != b.point) {
                    const SketchSegmentData* segment = m_sketch.FindSegment((a.point ? b : a).id);
                    if (segment == nullptr) continue;
                    if (auto e = PointToSegment((a.point ? a : b).id, *segment)) out.push_back(std::move(*e));
                }
            }
        } else if (relation.name == hostapi::kRelationTangent && items.size() == 2) {
            const SketchSegmentData* a = m_sketch.FindSegment(items[0].id);
            const SketchSegmentData* b = m_sketch.FindSegment(items[1].id);
            if (a == nullptr || b == nullptr) return out;
            // Puts the round curve first, so that one test covers both orders. With two lines, a
            // is still a line after the swap and the test below ends the call.
            if (a->kind == SegmentKind::Line) std::swap(a, b);
            if (!IsRound(*a)) return out;
            std::vector<int> unknowns = SegmentUnknowns(*a);
            const std::vector<int> other = SegmentUnknowns(*b);
            unknowns.insert(unknowns.end(), other.begin(), other.end());
            auto c = PointOf(a->centre);
            auto r = RadiusOf(*a);
            if (b->kind == SegmentKind::Line) {
                auto s = PointOf(b->start);
                auto e = PointOf(b->end);
                // The side of the line on which the centre now lies, settled once so that it
                // cannot flip during Span's small steps. With the line from (0,0) to (4,0), centre
                // (2,-3) and radius 3, the signed distance is -3, side is -1, and the equation
                // gives 3 - 3 = 0.
                const double side = LineDistance(c(m_u.values), s(m_u.values), e(m_u.values)) < 0.0 ? -1.0 : 1.0;
                out.push_back({unknowns, [this, c, r, s, e, side](const std::vector<double>& x) {
                                   return side * LineDistance(c(x), s(x), e(x)) - r(x);
                               }});
            } else if (IsRound(*b)) {
                auto c2 = PointOf(b->centre);
                auto r2 = RadiusOf(*b);
                const auto& x0 = m_u.values;
                // Two circles can touch from inside or from outside; the case nearer to the
                // present drawing is taken and then kept. With radii 5 and 2 and centres 3 apart,
                // the misses are 0 for inside and 4 for outside, so inside wins.
                const bool inside = std::abs(Distance(c(x0), c2(x0)) - std::abs(r(x0) - r2(x0))) <
                                    std::abs(Distance(c(x0), c2(x0)) - (r(x0) + r2(x0)));
                out.push_back({unknowns, [c, r, c2, r2, inside](const std::vector<double>& x) {
                                   const double d = Distance(c(x), c2(x));
                                   return inside ? d - std::abs(r(x) - r2(x)) : d - (r(x) + r2(x));
                               }});
            }
        }
        return out;
    }

    /// What an arc holds by itself: its two ends equally far from its centre.
    std::optional<Equation> ArcEnds(const SketchSegmentData& segment) const {
        // When start and end are the same point the two distances are equal anyway and there is
        // nothing to hold. Otherwise this equation lowers a plane arc's six coordinates to five
        // degrees of freedom.
        if (segment.kind != SegmentKind::Arc || segment.start < 0 || segment.end == segment.start) return std::nullopt;
        auto s = PointOf(segment.start);
        auto e = PointOf(segment.end);
        auto c = PointOf(segment.centre);
        return Equation{SegmentUnknowns(segment),
                        [s, e, c](const std::vector<double>& x) { return Distance(s(x), c(x)) - Distance(e(x), c(x)); }};
    }

private:
    // States that two points agree along one axis. Its slope is 1 in one coordinate and -1 in the
    // other, so either point may still move if the other moves with it.
    Equation Difference(int a, int b, int axis) const {
        const int ua = PointUnknowns(a)[static_cast<std::size_t>(axis)];
        const int ub = PointUnknowns(b)[static_cast<std::size_t>(axis)];
        return {{ua, ub}, [ua, ub](const std::vector<double>& x) {
                    return x[static_cast<std::size_t>(ua)] - x[static_cast<std::size_t>(ub)];
                }};
    }

    const SketchDefinition& m_sketch;
    const Unknowns& m_u;
};

/// The equations' gradients, kept as an orthonormal basis: an equation that adds a direction
/// takes a degree of freedom; one whose gradient lies in the span takes none.
class Span {
public:
    explicit Span(const Unknowns& unknowns) : m_u(unknowns) {}

    // The number of independent equations so far, which is the number of degrees of freedom taken.
    int Rank() const { return static_cast<int>(m_basis.size()); }

    bool Takes(const Equation& equation) const { return Residual(equation).has_value(); }

    // False means the equation brought nothing new: its function is empty, its slope is zero, or
    // its direction is already in the span. The basis is then unchanged.
    bool Add(const Equation& equation) {
        std::optional<std::vector<double>> residual = Residual(equation);
        if (!residual) return false;
        m_basis.push_back(std::move(*residual));
        return true;
    }

private:
    // Works out the equation's gradient at the present values, removes the part the basis already
    // covers, and returns what is left at unit length, or nothing if too little is left. The order
    // in which equations are added therefore decides which of two dependent ones is refused.
    std::optional<std::vector<double>> Residual(const Equation& equation) const {
        if (!equation.f) return std::nullopt;
        std::vector<double> gradient(m_u.values.size(), 0.0);
        std::vector<double> x = m_u.values;
        // The slope is taken from one step up and one step down, so a curved function's
        // second-order error cancels. The length of a line from (0,0) to (3,4) gives about (-0.6,
        // -0.8, 0.6, 0.8).
        constexpr double step = 1e-7;
        double norm = 0.0;
        for (int u : equation.unknowns) {
            const auto i = static_cast<std::size_t>(u);
            const double kept = x[i];
            x[i] = kept + step;
            const double up = equation.f(x);
            x[i] = kept - step;
            const double down = equation.f(x);
            // Put back before the next unknown is stepped, so that each slope belongs to one
            // unknown alone.
            x[i] = kept;
            gradient[i] += (up - down) / (2 * step);
        }
        for (double g : gradient) norm += g * g;
        norm = std::sqrt(norm);
        // An equation that does not react to its unknowns takes no freedom. Written as a negated
        // comparison, the test also turns away a norm that is not a number.
        if (!(norm > 1e-9)) return std::nullopt;
        // Scaling to unit length first lets the limit below act on direction alone, whatever the
        // size of the equation's slopes.
        for (double& g : gradient) g /= norm;
        // Removes the share along each basis vector. With (1,0) in the basis, (0.6, 0.8) leaves
        // (0, 0.8), stored as (0,1). The second pass clears the rounding left by the first, which
        // matters when the gradient lies almost in the span, because later projections need an
        // orthogonal basis.
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::vector<double>& b : m_basis) {
                double d = 0.0;
                for (std::size_t i = 0; i < b.size(); ++i) d += b[i] * gradient[i];
                for (std::size_t i = 0; i < b.size(); ++i) gradient[i] -= d * b[i];
            }
        }
        norm = 0.0;
        for (double g : gradient) norm += g * g;
        norm = std::sqrt(norm);
        // The gradient had length 1, so what remains is the sine of its angle to the span; below
        // this limit the equation counts as dependent.
        if (norm < 1e-6) return std::nullopt;
        for (double& g : gradient) g /= norm;
        return gradient;
    }

    const Unknowns& m_u;
    // Unit vectors at right angles to each other, each as long as Unknowns::values, so there can
    // be no more of them than unknowns.
    std::vector<std::vector<double>> m_basis;
};

// The equations that come from shape rather than from numbers: each arc's own one first, then the
// relations.
std::vector<Equation> GeometricEquations(const SketchDefinition& sketch, const EquationBuilder& build) {
    std::vector<Equation> out;
    for (const SketchSegmentData& segment : sketch.Segments())
        if (auto e = build.ArcEnds(segment)) out.push_back(std::move(*e));
    for (const SketchRelationData& relation : sketch.relations) {
        // Fixed relations are left out because both callers add them to the span first, through
        // Fixed.
        if (relation.name == hostapi::kRelationFixed) continue;
        for (Equation& e : build.Geometric(relation)) out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// Compares the rank of the equations with the number of unknowns. A plane line from (0,0) to (3,4)
// has 4: fixing its start takes 2, a length takes the third, and the horizontal position of its
// end the fourth, which makes it fully defined. A vertical dimension on that end would then
// over-define it.
LONG SketchConstraintStatus(const SketchDefinition& sketch) {
    const Unknowns unknowns = UnknownsOf(sketch);
    const EquationBuilder build(sketch, unknowns);
    Span span(unknowns);
    // Fixed relations hold first (fixing what is fixed already changes nothing); then each
    // dimension must take a degree of freedom of its own. Geometric relations that hold
    // already by what drives the sketch are simply met.
    bool over = false;
    for (const SketchRelationData& relation : sketch.relations) {
        if (relation.name != hostapi::kRelationFixed) continue;
        for (const SketchItemRef& item : relation.items)
            for (const Equation& e : build.Fixed(item)) span.Add(e);
    }
    for (const SketchDimensionData& dimension : sketch.dimensions) {
        const std::optional<Equation> e = build.Dimension(dimension);
        // A dimension that Dimension cannot express is passed over: it takes no freedom and does
        // not over-define the sketch either.
        if (e && !span.Add(*e)) over = true;
    }
    for (const Equation& e : GeometricEquations(sketch, build)) span.Add(e);
    // Tested before the rank, so one superfluous dimension marks the sketch over-defined even
    // while other parts of it can still move.
    if (over) return hostapi::kSketchOverDefined;
    // An empty sketch has rank 0 and no unknowns, so it counts as fully defined.
    return span.Rank() < static_cast<int>(unknowns.values.size()) ? hostapi::kSketchUnderDefined
                                                                    : hostapi::kSketchFullyDefined;
}

// Tries a dimension on each segment and point and keeps those that take a degree of freedom still
// open. New dimensions are appended to the sketch, and the number of them is returned.
int AutoDimensionSketch(SketchDefinition& sketch, LONG horizontalScheme, LONG horizontalPlacement,
                        LONG verticalScheme, LONG verticalPlacement) {
    // A spatial sketch gets no automatic dimensions.
    if (sketch.Frame().spatial) return 0;
    // Read once for the whole call; this stays valid because adding a dimension records a value
    // and moves no point.
    const Unknowns unknowns = UnknownsOf(sketch);
    const EquationBuilder build(sketch, unknowns);
    Span span(unknowns);
    for (const SketchRelationData& relation : sketch.relations)
        if (relation.name == hostapi::kRelationFixed)
            for (const SketchItemRef& item : relation.items)
                for (const Equation& e : build.Fixed(item)) span.Add(e);
    for (const SketchDimensionData& dimension : sketch.dimensions)
        if (auto e = build.Dimension(dimension)) span.Add(*e);
    // Unlike in the status count, these must be in the span before new dimensions are tried;
    // otherwise a dimension could be added for something a relation already holds.
    for (const Equation& e : GeometricEquations(sketch, build)) span.Add(e);

    // Dimension text stands a little off the entity, to the side the placement asks for.
    constexpr double offset = 0.005;
    const SketchFrame& frame = sketch.Frame();
    int added = 0;
    // Adding to the span as it goes makes each accepted dimension count against the next
    // candidates, so the new ones do not repeat each other.
    auto consider = [&](SketchDimensionData dimension) {
        const std::optional<Equation> e = build.Dimension(dimension);
        if (!e || !span.Add(*e)) return;
        // A coordinate can be negative while a dimension shows a size: a point at x = -0.02 gets
        // the value 0.02.
        dimension.value = std::abs(e->f(unknowns.values));
        sketch.dimensions.push_back(std::move(dimension));
        ++added;
    };
    // Segments go before points, so sizes are preferred to positions. A free line from (0,0) to
    // (3,4) gets its length, then x and y of its start, then x of its end; y of the end is refused
    // because the other four settle it.
    for (const SketchSegmentData& segment : sketch.Segments()) {
        const SketchItemRef item{false, segment.id};
        // The placement multiplies the offset, so its sign picks the side on which the text
        // stands.
        consider(SketchDimensionData{{item}, sketch.PositionOf(item) + frame.yAxis * (offset * horizontalPlacement), 0.0,
                                     SketchDimensionKind::Measured, horizontalScheme});
    }
    for (const SketchPointData& point : sketch.Points()) {
        const SketchItemRef item{true, point.id};
        consider(SketchDimensionData{{item}, point.position + frame.yAxis * (offset * horizontalPlacement), 0.0,
                                     SketchDimensionKind::Horizontal, horizontalScheme});
        consider(SketchDimensionData{{item}, point.position + frame.xAxis * (offset * verticalPlacement), 0.0,
                                     SketchDimensionKind::Vertical, verticalScheme});
    }
    return added;
}

// ---- the sketch's calls ---------------------------------------------------------------------------------

HRESULT HostFeature::AutoDimension(LONG entities, LONG horizontalScheme, LONG horizontalPlacement,
                                   LONG verticalScheme, LONG verticalPlacement, LONG* added) {
    // Cleared before any check, so a call that is refused reports zero.
    if (added != nullptr) *added = 0;
    HOSTSTANDIN_ENTER(*m_state, "ISketch::AutoDimension");
    SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    auto scheme = [](LONG value) {
        return value == hostapi::kAutoDimensionBaseline || value == hostapi::kAutoDimensionChain ||
               value == hostapi::kAutoDimensionOrdinate;
    };
    auto placement = [](LONG value) {
        return value == hostapi::kAutoDimensionAbove || value == hostapi::kAutoDimensionBelow;
    };
    // Everything is checked before the sketch is touched, so a refused call adds no dimension. The
    // value 1 is the one choice of entities accepted.
    if (entities != 1 || !scheme(horizontalScheme) || !scheme(verticalScheme) || !placement(horizontalPlacement) ||
        !placement(verticalPlacement))
        return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        const int count = AutoDimensionSketch(*sketch, horizontalScheme, horizontalPlacement, verticalScheme,
                                              verticalPlacement);
        // Zero is still a success: the sketch may have no freedom left for a dimension to take.
        if (added != nullptr) *added = count;
        return S_OK;
    });
}

HRESULT HostFeature::GetDimensionCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetDimensionCount");
    if (count == nullptr) return E_POINTER;
    *count = 0;
    // Dimensions appended by AutoDimension are in the same list, so they are counted too and can
    // be read by index.
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    *count = static_cast<LONG>(sketch->dimensions.size());
    return S_OK;
}

HRESULT HostFeature::GetDimensionValue(LONG index, double* value) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetDimensionValue");
    if (value == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    // The negative test comes first because the cast would turn a negative index into a huge one.
    // The caller's value is left as it was when the index is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= sketch->dimensions.size()) return E_INVALIDARG;
    *value = sketch->dimensions[static_cast<std::size_t>(index)].value;
    return S_OK;
}

// ---- the document's calls -------------------------------------------------------------------------------

HRESULT HostDocument::DeleteSketchRelation(BSTR relation, LONG index, VARIANT_BOOL* deleted) {
    // This flag tells whether something was deleted. Once the document is live, a call that finds
    // nothing to delete still returns S_OK.
    if (deleted != nullptr) *deleted = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::DeleteSketchRelation");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr || index < 0) return S_OK;
    std::vector<SketchItemRef> items;
    for (const SelectedObject& selected : m_part->selection) {
        const SketchItem* item = SketchItem::From(selected.object);
        // One selected object that is not an item of the sketch being edited ends the call with
        // nothing deleted, rather than being left out of the match.
        if (item == nullptr || item->SketchFeature() != m_part->openSketch || !sketch->Holds(item->Ref())) return S_OK;
        items.push_back(item->Ref());
    }
    // Without this, all_of over no items would be true and the name alone would pick a relation to
    // delete.
    if (items.empty()) return S_OK;
    const std::wstring name = ToWString(relation);
    LONG seen = 0;
    // Walks from the back of the list, so index 0 means the last matching relation.
    for (auto it = sketch->relations.rbegin(); it != sketch->relations.rend(); ++it) {
        if (it->name != name) continue;
        // The relation must hold every selected item but may hold others as well.
        const bool all = std::all_of(items.begin(), items.end(), [&](const SketchItemRef& item) {
            return std::find(it->items.begin(), it->items.end(), item) != it->items.end();
        });
        // seen grows only for full matches, because the second test is skipped when all is false.
        // With index 1, the first match compares 0 and is passed over, and the second compares 1
        // and is deleted.
        if (!all || seen++ != index) continue;
        // The base of a reverse iterator points one element further on, so it is advanced once to
        // reach the element itself. The loop must end here, since erasing invalidates its
        // iterators.
        sketch->relations.erase(std::next(it).base());
        if (deleted != nullptr) *deleted = VARIANT_TRUE;
        return S_OK;
    }
    return S_OK;
}

HRESULT HostDocument::ShowNamedView(BSTR name, LONG view, VARIANT_BOOL* shown) {
    if (shown != nullptr) *shown = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::ShowNamedView");
    if (FAILED(Live())) return E_FAIL;
    // Success is reported just for an empty name together with view 0; other requests return S_OK
    // with the flag left false.
    if (ToWString(name).empty() && view == 0 && shown != nullptr) *shown = VARIANT_TRUE;
    return S_OK;
}

}  // namespace hoststandin::detail
