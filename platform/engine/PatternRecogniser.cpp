// The engine's pattern fits and the records they hand out. Every fit works on the instances'
// positions: it proposes an arrangement (a line with a pitch, a square grid, a circle with an
// angular pitch, a mirror plane) from a few instances, takes every instance that stands at one
// of its positions and that the reference instance's parameter accepts under the transform
// carrying it onto the reference, and keeps the arrangement that takes the most.
#include "platform/engine/FRPatternRecognition.h"

#include "platform/engine/EngineScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Finds lines, grids, circles and mirror planes among feature instances and returns them as
// pattern records. A Recognise function gathers the instances and a tolerance, a Best function
// proposes arrangements from a reference, a Fit function collects the members of each, and a
// PatternOf function builds the record and writes positions back to the traits. The seeded
// functions use index 0 as reference; the Optimal ones try each unused instance and clear its flag
// in the shared free vector once a pattern takes it. Records point to the caller's traits and hold
// null for an empty position.
FRFeatureParameter::~FRFeatureParameter() = default;
FRPatternInstanceTrait::~FRPatternInstanceTrait() = default;

// ---- records ----

FRPattern::FRPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin)
    : m_instances(std::move(instances)), m_origin(origin) {}

// The instances are plain pointers that are not deleted here, so the traits belong to someone else
// and must outlive the pattern's use of them.
FRPattern::~FRPattern() = default;

// Empty positions are copied as null, so that an index in the list still tells the position in the
// pattern.
AFRObjList<FRPatternInstanceTrait*> FRPattern::GetFRFeatureTraits() const {
    AFRObjList<FRPatternInstanceTrait*> list;
    for (FRPatternInstanceTrait* trait : m_instances) list.push(trait);
    return list;
}

int FRPattern::GetNumFeat() const {
    // Counts occupied positions only: five entries with two gaps give 3, while the list above
    // still has five.
    return static_cast<int>(std::count_if(m_instances.begin(), m_instances.end(), [](auto* t) { return t != nullptr; }));
}

FRLinearPattern::FRLinearPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin,
                                 const double axis[3], double pitch)
    : FRPattern(std::move(instances), origin), m_axis{axis[0], axis[1], axis[2]}, m_pitch(pitch) {}

FRRectPattern::FRRectPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin, int rows,
                             int columns, const double axis1[3], double pitch0, const double axis2[3], double pitch1)
    : FRPattern(std::move(instances), origin),
      m_rows(rows),
      m_columns(columns),
      m_axes{{axis1[0], axis1[1], axis1[2]}, {axis2[0], axis2[1], axis2[2]}},
      m_pitches{pitch0, pitch1} {}

const double* FRRectPattern::GetAxis(int which) const {
    static const double none[3] = {0.0, 0.0, 0.0};
    // Axes are numbered from 1, unlike the pitches below. Any other number gets a static zero
    // vector, so the returned pointer is never null.
    return which == 1 || which == 2 ? m_axes[which - 1] : none;
}

// Pitches are numbered from 0: pitch 0 goes with axis 1 and pitch 1 with axis 2. Other numbers
// give 0.
double FRRectPattern::GetPitch(int which) const { return which == 0 || which == 1 ? m_pitches[which] : 0.0; }

FRCircPattern::FRCircPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin,
                             const double axis[3], const double centre[3], double pitch, double radius)
    : FRPattern(std::move(instances), origin),
      m_axis{axis[0], axis[1], axis[2]},
      m_centre{centre[0], centre[1], centre[2]},
      m_pitch(pitch),
      m_radius(radius) {}

// Takes over the pair objects, which must come from new because the destructor may delete them.
FRMirrorPattern::FRMirrorPattern(const double normal[3], const double point[3], std::vector<FRMirrorFeature*> pairs)
    : m_normal{normal[0], normal[1], normal[2]}, m_point{point[0], point[1], point[2]}, m_pairs(std::move(pairs)) {}

FRMirrorPattern::~FRMirrorPattern() {
    // The pairs are freed here only if nobody asked for them; after GetMirrorFeatureList they are
    // the caller's.
    if (!m_handedOut)
        for (FRMirrorFeature* pair : m_pairs) delete pair;
}

AFRObjList<FRMirrorFeature*> FRMirrorPattern::GetMirrorFeatureList() {
    // Set on the first call and never reset. Further calls return the same pointers, not new
    // copies, so the pairs must be freed once only.
    m_handedOut = true;
    AFRObjList<FRMirrorFeature*> list;
    for (FRMirrorFeature* pair : m_pairs) list.push(pair);
    return list;
}

// ---- fits ----

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kNotFound = 1;

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Unit(Vec a) {
    const double l = Length(a);
    // A zero vector stays zero instead of causing a division by zero.
    return l > 0.0 ? a * (1.0 / l) : Vec{};
}

/// A transform in the record layout the parameters read: column-form matrix R and translation
/// t (p' = R p + t) written row-form (the record's matrix is R transposed).
using Record = std::array<double, 16>;

Record RecordOf(const double r[3][3], Vec t) {
    Record m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[static_cast<std::size_t>(4 * i + j)] = r[j][i];
    // The matrix fills indexes 0-2, 4-6 and 8-10, with r[1][0] landing in m[1]. The translation
    // takes the free fourth places 3, 7 and 11, and 12 to 14 stay zero.
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
    m[15] = 1.0;
    return m;
}

Record Translation(Vec t) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return RecordOf(identity, t);
}

/// The turn by angle about the axis through centre (right-hand rule).
Record Rotation(Vec centre, Vec axis, double angle) {
    const Vec n = Unit(axis);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    // Rodrigues' formula for a turn about the unit vector n, with k standing for 1 - cos.
    const double r[3][3] = {{c + n.x * n.x * k, n.x * n.y * k - n.z * s, n.x * n.z * k + n.y * s},
                            {n.y * n.x * k + n.z * s, c + n.y * n.y * k, n.y * n.z * k - n.x * s},
                            {n.z * n.x * k - n.y * s, n.z * n.y * k + n.x * s, c + n.z * n.z * k}};
    // The matrix alone turns about the origin. Adding centre - R * centre keeps the centre in
    // place: for centre (1,0,0) and a quarter turn about z, R moves it to (0,1,0), the translation
    // is (1,-1,0), and the sum is (1,0,0) again.
    const Vec turned{Dot({r[0][0], r[0][1], r[0][2]}, centre), Dot({r[1][0], r[1][1], r[1][2]}, centre),
                     Dot({r[2][0], r[2][1], r[2][2]}, centre)};
    return RecordOf(r, centre - turned);
}

/// The reflection in the plane through point with the unit normal.
Record Reflection(Vec point, Vec normal) {
    const Vec n = Unit(normal);
    // The matrix is I - 2nn', which is symmetric, so the transposed layout of the record makes no
    // difference to it.
    const double r[3][3] = {{1 - 2 * n.x * n.x, -2 * n.x * n.y, -2 * n.x * n.z},
                            {-2 * n.y * n.x, 1 - 2 * n.y * n.y, -2 * n.y * n.z},
                            {-2 * n.z * n.x, -2 * n.z * n.y, 1 - 2 * n.z * n.z}};
    // Shifts the mirror from the origin to the plane. For the plane x = 3 the translation is 6, so
    // x = 5 goes to -5 + 6 = 1.
    return RecordOf(r, n * (2.0 * Dot(point, n)));
}

// The position is copied once here, so the fits do not ask the trait for it again.
struct Instance {
    FRPatternInstanceTrait* trait = nullptr;
    Vec p;
};

std::vector<Instance> InstancesOf(const AFRObjList<FRPatternInstanceTrait*>& traits, FRPatternInstanceTrait* skip) {
    std::vector<Instance> out;
    for (int i = 0; i < traits.num_entry(); ++i) {
        FRPatternInstanceTrait* trait = traits[i];
        // Entries without a position cannot be placed and are dropped, as is the one to skip,
        // which lets the seed be listed once only.
        if (trait == nullptr || trait == skip || trait->GetPosition() == nullptr) continue;
        // Drops a trait listed twice, keeping its first place. Two different traits at one
        // position both stay.
        if (std::any_of(out.begin(), out.end(), [&](const Instance& x) { return x.trait == trait; })) continue;
        const double* p = trait->GetPosition();
        out.push_back({trait, {p[0], p[1], p[2]}});
    }
    return out;
}

Instance InstanceOf(FRPatternInstanceTrait* trait) {
    const double* p = trait->GetPosition();
    // A missing position would read as the coordinate origin, so the caller tests for it first.
    return {trait, p != nullptr ? Vec{p[0], p[1], p[2]} : Vec{}};
}

/// Whether other, moved by the transform, is reference's feature.
bool Same(const Instance& reference, const Instance& other, const Record& transform) {
    const FRFeatureParameter* mine = reference.trait->GetFeatureParameter();
    const FRFeatureParameter* theirs = other.trait->GetFeatureParameter();
    // Without a parameter on both sides there is nothing to compare, and the pair counts as
    // different.
    if (mine == nullptr || theirs == nullptr) return false;
    // The reference's parameter does the asking, and only the answer 1 is taken as the same.
    return mine->IsSameUnderTransform(theirs, transform.data()) == 1;
}

bool SameByTranslation(const Instance& reference, const Instance& other) {
    // The shift runs from the other instance to the reference, the direction in which Same applies
    // its transform.
    return Same(reference, other, Translation(reference.p - other.p));
}

double Tolerance(const std::vector<Instance>& instances) {
    // The span is the greatest distance between two instances, so the tolerance grows with the
    // layout: a span of 200 gives about 0.0002. The fixed part keeps it above zero when there is
    // one instance or none.
    double span = 0.0;
    for (const Instance& a : instances)
        for (const Instance& b : instances) span = std::max(span, Length(a.p - b.p));
    return 1e-9 + 1e-6 * span;
}

/// An integer near value (within a millionth), if there is one.
std::optional<int> Whole(double value) {
    const double rounded = std::round(value);
    // 2.9999995 passes as 3, while 2.999 gives nothing. The limit of a million keeps the cast
    // within the range of int.
    if (std::fabs(value - rounded) > 1e-6 || std::fabs(rounded) > 1e6) return std::nullopt;
    return static_cast<int>(rounded);
}

std::size_t FreeCount(const std::vector<bool>& free) {
    return static_cast<std::size_t>(std::count(free.begin(), free.end(), true));
}

/// Memoised translation comparisons between instances of one list.
class Similarity {
public:
    explicit Similarity(const std::vector<Instance>& instances) : m_instances(instances) {}
    bool operator()(std::size_t reference, std::size_t other) {
        // An instance always matches itself, without its parameter being asked.
        if (reference == other) return true;
        // The pair is ordered, because the comparison asks the reference's parameter; swapping the
        // two is a separate question with its own entry.
        const auto key = std::make_pair(reference, other);
        const auto known = m_known.find(key);
        if (known != m_known.end()) return known->second;
        const bool same = SameByTranslation(m_instances[reference], m_instances[other]);
        m_known.emplace(key, same);
        return same;
    }

private:
    // Only a reference is kept and the keys are indexes, so the list must outlive this object and
    // must not be reordered or changed.
    const std::vector<Instance>& m_instances;
    std::map<std::pair<std::size_t, std::size_t>, bool> m_known;
};

// ---- lines ----

struct LineFit {
    // The position of step 0, which is the reference instance and not necessarily the first one on
    // the line.
    Vec origin;
    Vec direction;
    double pitch = 0.0;
    std::map<int, std::size_t> members;  ///< step -> instance
};

/// The instances at whole steps of pitch along the line through origin (similar to the
/// reference); steps below zero only when allowed.
LineFit FitLine(const std::vector<Instance>& all, std::size_t reference, Vec direction, double pitch,
                bool backwards, double tolerance, Similarity& similar, const std::vector<bool>& free) {
    LineFit fit{all[reference].p, direction, pitch, {}};
    // The reference passes through the same tests as the others and lands on step 0, as its offset
    // is zero.
    for (std::size_t c = 0; c < all.size(); ++c) {
        if (!free[c]) continue;
        const Vec v = all[c].p - fit.origin;
        const double t = Dot(v, direction);
        // What remains after taking out the part along the line is the distance from the line.
        if (Length(v - direction * t) > tolerance) continue;
        const auto step = Whole(t / pitch);
        // One instance holds a step; a later one at the same place is passed over and stays free
        // for another pattern.
        if (!step || (*step < 0 && !backwards) || fit.members.count(*step) != 0) continue;
        // Whole judges the step as a fraction of the pitch; this judges the leftover as a length,
        // like the distance from the line above.
        if (std::fabs(t - *step * pitch) > tolerance) continue;
        // Comes last because it may call into the parameters, while the tests before it are plain
        // arithmetic.
        if (!similar(reference, c)) continue;
        fit.members.emplace(*step, c);
    }
    return fit;
}

bool Better(std::size_t count, int span, std::size_t bestCount, int bestSpan) {
    // More members win; on a tie the tighter arrangement wins. Four instances over 3 steps beat
    // four over 6, but five over 12 beat both. Being strict, it keeps the first of two equal fits.
    return count > bestCount || (count == bestCount && span < bestSpan);
}

LineFit BestLine(const std::vector<Instance>& all, std::size_t reference, bool backwards, double tolerance,
                 Similarity& similar, const std::vector<bool>& free) {
    LineFit best;
    int bestSpan = 0;
    // The largest number of members a fit can reach, the reference included, used for stopping
    // early.
    const std::size_t available = FreeCount(free) + (free[reference] ? 0 : 1);
    for (std::size_t m = 0; m < all.size(); ++m) {
        if (m == reference || !free[m]) continue;
        // Each other free instance proposes its own direction and distance. With instances at 0,
        // 10, 20 and 30, the one at 10 gives pitch 10 and takes all four, the one at 20 only
        // itself and the reference.
        const Vec d = all[m].p - all[reference].p;
        const double pitch = Length(d);
        // An instance on top of the reference gives no direction.
        if (!(pitch > tolerance)) continue;
        LineFit fit = FitLine(all, reference, Unit(d), pitch, backwards, tolerance, similar, free);
        if (fit.members.size() < 2) continue;
        // The map is sorted by step, so its two ends give the lowest and highest step; steps left
        // empty between them count towards the span.
        const int span = fit.members.rbegin()->first - fit.members.begin()->first;
        if (Better(fit.members.size(), span, best.members.size(), bestSpan)) {
            best = std::move(fit);
            bestSpan = span;
            // Every free instance in a line without gaps: nothing can be better.
            if (best.members.size() == available && bestSpan + 1 == static_cast<int>(available)) return best;
        }
    }
    return best;
}

FRLinearPattern* LinearPatternOf(const std::vector<Instance>& all, const LineFit& fit, FRPatternInstanceTrait* origin) {
    const int first = fit.members.begin()->first;
    const int last = fit.members.rbegin()->first;
    // One entry for each step from first to last, with null where no instance stands: steps -1, 0
    // and 2 give four entries, the third of them null.
    std::vector<FRPatternInstanceTrait*> entries(static_cast<std::size_t>(last - first + 1), nullptr);
    for (const auto& [step, index] : fit.members) entries[static_cast<std::size_t>(step - first)] = all[index].trait;
    // The first entry is never null, since first is itself a member's step.
    if (origin == nullptr) origin = entries.front();
    int originStep = first;
    for (const auto& [step, index] : fit.members)
        if (all[index].trait == origin) originStep = step;
    // Positions count from the origin, so instances before it get negative numbers, while indexes
    // in the entries start at zero.
    for (const auto& [step, index] : fit.members) all[index].trait->SetPos(step - originStep, 0);
    const double axis[3] = {fit.direction.x, fit.direction.y, fit.direction.z};
    return new FRLinearPattern(std::move(entries), origin, axis, fit.pitch);
}

// ---- grids ----

struct GridFit {
    Vec u, w;  ///< unit directions of the columns and of the rows
    double pitchU = 0.0, pitchW = 0.0;
    std::map<std::pair<int, int>, std::size_t> members;  ///< (row, column) -> instance
};

GridFit FitGrid(const std::vector<Instance>& all, std::size_t reference, Vec along, Vec across, bool backwards,
                double tolerance, Similarity& similar, const std::vector<bool>& free) {
    GridFit fit{Unit(along), Unit(across), Length(along), Length(across), {}};
    // Coordinates in the (possibly oblique) frame of the two directions.
    const double uu = Dot(along, along), ww = Dot(across, across), uw = Dot(along, across);
    const double det = uu * ww - uw * uw;
    // Parallel directions make the determinant zero and the system below unsolvable; the fit goes
    // back without members.
    if (!(std::fabs(det) > 0.0)) return fit;
    for (std::size_t c = 0; c < all.size(); ++c) {
        if (!free[c]) continue;
        const Vec v = all[c].p - all[reference].p;
        const double vu = Dot(v, along), vw = Dot(v, across);
        // Solves v = a * along + b * across by Cramer's rule. With along (10,0,0), across (5,10,0)
        // and v (25,10,0), det is 10000, a = (250*125 - 225*50) / 10000 = 2 and b = (225*100 -
        // 250*50) / 10000 = 1, so the instance is in column 2, row 1.
        const double a = (vu * ww - vw * uw) / det;
        const double b = (vw * uu - vu * uw) / det;
        // Whatever the two directions cannot express is the distance from the grid's plane.
        if (Length(v - (along * a + across * b)) > tolerance) continue;
        const auto column = Whole(a);
        const auto row = Whole(b);
        // Without backwards the reference has to be the lowest corner, so cells on the negative
        // side of either direction are refused.
        if (!column || !row || ((*column < 0 || *row < 0) && !backwards)) continue;
        if (Length(v - (along * *column + across * *row)) > tolerance) continue;
        // A cell keeps its first instance. Likeness is asked last, and for an instance that fits
        // the cell only.
        if (fit.members.count({*row, *column}) != 0 || !similar(reference, c)) continue;
        fit.members.emplace(std::make_pair(*row, *column), c);
    }
    return fit;
}

void Extent(const GridFit& fit, int& rowLow, int& rowHigh, int& columnLow, int& columnHigh) {
    // The limits start the wrong way round so that the first member sets all four. For a fit
    // without members they stay that way, so the member count has to be checked before they are
    // used.
    rowLow = columnLow = 1 << 30;
    rowHigh = columnHigh = -(1 << 30);
    for (const auto& [cell, index] : fit.members) {
        rowLow = std::min(rowLow, cell.first);
        rowHigh = std::max(rowHigh, cell.first);
        columnLow = std::min(columnLow, cell.second);
        columnHigh = std::max(columnHigh, cell.second);
    }
}

GridFit BestGrid(const std::vector<Instance>& all, std::size_t reference, bool backwards, bool oblique, int minRows,
                 int minColumns, double tolerance, Similarity& similar, const std::vector<bool>& free) {
    GridFit best;
    int bestCells = 0;
    const std::size_t available = FreeCount(free) + (free[reference] ? 0 : 1);
    for (std::size_t a = 0; a < all.size(); ++a) {
        if (a == reference || !free[a]) continue;
        const Vec along = all[a].p - all[reference].p;
        if (!(Length(along) > tolerance)) continue;
        // Runs over all instances and not just those after a, because swapping the two directions
        // swaps rows and columns, and minRows and minColumns may differ.
        for (std::size_t b = 0; b < all.size(); ++b) {
            if (b == reference || b == a || !free[b]) continue;
            const Vec across = all[b].p - all[reference].p;
            if (!(Length(across) > tolerance)) continue;
            const double cosine = Dot(Unit(along), Unit(across));
            // An oblique grid only rules out directions that are nearly parallel; otherwise they
            // must be square to each other. Directions at 60 degrees, cosine 0.5, pass only when
            // oblique is set.
            if (oblique ? std::fabs(std::fabs(cosine) - 1.0) < 1e-6 : std::fabs(cosine) > 1e-6) continue;
            GridFit fit = FitGrid(all, reference, along, across, backwards, tolerance, similar, free);
            int r0, r1, c0, c1;
            Extent(fit, r0, r1, c0, c1);
            if (fit.members.size() < 3 || r1 - r0 + 1 < minRows || c1 - c0 + 1 < minColumns) continue;
            // The size of the enclosing rectangle, gaps included, decides ties: four members in 2
            // x 2 cells beat four spread over 2 x 3.
            const int cells = (r1 - r0 + 1) * (c1 - c0 + 1);
            if (Better(fit.members.size(), cells, best.members.size(), bestCells)) {
                best = std::move(fit);
                bestCells = cells;
                // Every free instance in a grid without gaps: nothing can be better.
                if (best.members.size() == available && bestCells == static_cast<int>(available)) return best;
            }
        }
    }
    return best;
}

FRRectPattern* RectPatternOf(const std::vector<Instance>& all, const GridFit& fit) {
    int r0, r1, c0, c1;
    Extent(fit, r0, r1, c0, c1);
    const int rows = r1 - r0 + 1;
    const int columns = c1 - c0 + 1;
    std::vector<FRPatternInstanceTrait*> entries(static_cast<std::size_t>(rows * columns), nullptr);
    for (const auto& [cell, index] : fit.members) {
        // Stored row by row from the lowest corner: with 2 rows and 3 columns, row 1 and column 2
        // go to index 1 * 3 + 2 = 5.
        entries[static_cast<std::size_t>((cell.first - r0) * columns + (cell.second - c0))] = all[index].trait;
        // Counted from the lowest corner as well, so these numbers are never negative, even if the
        // fit ran backwards from its reference.
        all[index].trait->SetPos(cell.first - r0, cell.second - c0);
    }
    // The grid is counted from its first corner: the origin moves there, which may be empty.
    FRPatternInstanceTrait* origin = entries.front();
    const double axis1[3] = {fit.u.x, fit.u.y, fit.u.z};
    const double axis2[3] = {fit.w.x, fit.w.y, fit.w.z};
    return new FRRectPattern(std::move(entries), origin, rows, columns, axis1, fit.pitchU, axis2, fit.pitchW);
}

// ---- circles ----

struct CircleFit {
    // With no members the pitch stays 0, so the member count has to be tested before the pitch is
    // divided by.
    Vec centre, axis;
    double radius = 0.0;
    double pitch = 0.0;
    std::map<int, std::size_t> members;  ///< step -> instance
};

/// The circle through three points: centre and unit normal (by the right-hand rule from a to
/// b to c); false for points on one line.
bool Circle(Vec a, Vec b, Vec c, Vec& centre, Vec& normal) {
    const Vec ab = b - a, ac = c - a;
    const Vec n = Cross(ab, ac);
    const double n2 = Dot(n, n);
    // The cross product's length is |ab| |ac| times the sine of the angle at a, so the second test
    // refuses points that lie nearly on a line, whatever their distances.
    if (!(n2 > 0.0) || Length(n) < 1e-9 * Length(ab) * Length(ac)) return false;
    // The circumcentre, measured from a. For a (0,0,0), b (2,0,0) and c (0,2,0), n is (0,0,4), the
    // bracket sums to (32,32,0), and division by 2 * 16 gives (1,1,0).
    centre = a + (Cross(n, ab) * Dot(ac, ac) + Cross(ac, n) * Dot(ab, ab)) * (1.0 / (2.0 * n2));
    normal = Unit(n);
    return true;
}

double AngleAbout(Vec from, Vec to, Vec axis) {
    // The two vectors need not be unit length, since both arguments scale alike, but the axis must
    // be. A result of -90 degrees is returned as 270, so angles run once round from the start.
    double angle = std::atan2(Dot(Cross(from, to), axis), Dot(from, to));
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

/// The instances on the circle about centre and axis through the reference, at whole steps of
/// the smallest angle between any two of them, each the reference turned; the steps run from
/// the reference by the right-hand rule.
CircleFit FitCircle(const std::vector<Instance>& all, std::size_t reference, Vec centre, Vec axis, double tolerance,
                    const std::vector<bool>& free) {
    CircleFit fit{centre, axis, Length(all[reference].p - centre), 0.0, {}};
    const Vec start = all[reference].p - centre;
    std::vector<std::pair<double, std::size_t>> around;
    for (std::size_t c = 0; c < all.size(); ++c) {
        // The reference is left out here and entered as step 0 further down.
        if (!free[c] || c == reference) continue;
        const Vec v = all[c].p - centre;
        // The first test keeps to the circle's plane, the second to its radius.
        if (std::fabs(Dot(v, axis)) > tolerance || std::fabs(Length(v) - fit.radius) > tolerance) continue;
        const double angle = AngleAbout(start, v, axis);
        // Angles are multiplied by the radius to compare them with the tolerance as lengths. This
        // one drops an instance that coincides with the reference.
        if (angle * fit.radius < tolerance) continue;
        around.emplace_back(angle, c);
    }
    // Sorted by angle, so that the gaps between neighbours can be taken as differences of adjacent
    // entries.
    std::sort(around.begin(), around.end());
    if (around.empty()) return fit;
    // Likeness has not been tested yet, so an unlike instance on the circle also affects the
    // pitch. Like instances at 0, 90, 180 and 270 degrees with an unlike one at 45 give a pitch of
    // 45 and steps 0, 2, 4 and 6.
    double pitch = around.front().first;
    for (std::size_t i = 1; i < around.size(); ++i) pitch = std::min(pitch, around[i].first - around[i - 1].first);
    // The gap from the last instance back to the reference closes the turn. Instances at 60, 120
    // and 240 degrees leave gaps of 60, 60, 120 and 120, so the pitch is 60.
    pitch = std::min(pitch, kTwoPi - around.back().first);
    // Two instances at one place bring the smallest gap near zero; the fit then goes back without
    // members.
    if (!(pitch * fit.radius > tolerance)) return fit;
    // A pitch that divides the full turn is taken exactly.
    if (auto parts = Whole(kTwoPi / pitch); parts && std::fabs(kTwoPi / *parts - pitch) * fit.radius < tolerance)
        pitch = kTwoPi / *parts;
    fit.pitch = pitch;
    fit.members.emplace(0, reference);
    for (const auto& [angle, c] : around) {
        const auto step = Whole(angle / pitch);
        // An instance between two steps, or on a step already taken, is left out and stays free.
        if (!step || std::fabs(angle - *step * pitch) * fit.radius > tolerance || fit.members.count(*step) != 0)
            continue;
        // c turned back by its angle lands on the reference.
        if (!Same(all[reference], all[c], Rotation(centre, axis, -angle))) continue;
        fit.members.emplace(*step, c);
    }
    return fit;
}

CircleFit BestCircle(const std::vector<Instance>& all, std::size_t reference, double tolerance,
                     const std::vector<bool>& free, int minimum) {
    CircleFit best;
    int bestSpan = 0;
    // Saves the search over pairs when there are too few free instances to reach the minimum.
    if (FreeCount(free) < static_cast<std::size_t>(std::max(minimum, 1))) return best;
    // The circles already fitted, found by their centre's cell of the tolerance grid and the
    // neighbouring cells, so that a circle through many instances is fitted once.
    std::map<std::array<long long, 3>, std::vector<std::pair<Vec, Vec>>> tried;
    const double cell = std::max(tolerance, 1e-12);
    // Centres closer than the tolerance differ by at most one cell on each axis, so looking one
    // cell to either side is enough to find them.
    const auto cellOf = [&](Vec v) {
        return std::array<long long, 3>{std::llround(v.x / cell), std::llround(v.y / cell), std::llround(v.z / cell)};
    };
    for (std::size_t a = 0; a < all.size(); ++a) {
        if (a == reference || !free[a]) continue;
        // Starts after a because exchanging a and b gives the same circle with its normal
        // reversed, and both senses are tried below anyway.
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            if (b == reference || !free[b]) continue;
            Vec centre, normal;
            if (!Circle(all[reference].p, all[a].p, all[b].p, centre, normal)) continue;
            // Gives opposite normals one common sign, so that the same circle is recognised again.
            // The small x and y parts decide when z is zero: (1,0,0) gives 0.001 and stays,
            // (-1,0,0) is turned over.
            if (Dot(normal, {1e-3, 1e-6, 1.0}) < 0.0) normal = normal * -1.0;
            const std::array<long long, 3> home = cellOf(centre);
            bool seen = false;
            for (long long dx = -1; dx <= 1 && !seen; ++dx)
                for (long long dy = -1; dy <= 1 && !seen; ++dy)
                    for (long long dz = -1; dz <= 1 && !seen; ++dz) {
                        const auto found = tried.find({home[0] + dx, home[1] + dy, home[2] + dz});
                        if (found == tried.end()) continue;
                        seen = std::any_of(found->second.begin(), found->second.end(), [&](const auto& circle) {
                            return Length(circle.first - centre) < tolerance && Length(circle.second - normal) < 1e-9;
                        });
                    }
            if (seen) continue;
            // Noted before fitting, so a circle that turns out too poor is not tried again either.
            tried[home].emplace_back(centre, normal);
            // Either way round: the one that needs fewer steps.
            for (const double sense : {1.0, -1.0}) {
                CircleFit fit = FitCircle(all, reference, centre, normal * sense, tolerance, free);
                // Also removes the fits without members, as the callers pass a minimum of at least
                // 3; the last step can then be read.
                if (static_cast<int>(fit.members.size()) < minimum) continue;
                // Steps start at 0, so the highest one is the span. Instances at 240 and 300
                // degrees give steps 4 and 5 one way round and 1 and 2 the other, which wins.
                const int span = fit.members.rbegin()->first;
                if (Better(fit.members.size(), span, best.members.size(), bestSpan)) {
                    best = std::move(fit);
                    bestSpan = span;
                }
            }
        }
    }
    return best;
}

FRCircPattern* CircPatternOf(const std::vector<Instance>& all, const CircleFit& fit) {
    const int last = fit.members.rbegin()->first;
    // Entries end at the last occupied step, so the empty part of the turn after it is not listed:
    // steps 0, 1 and 3 of 8 give four entries, the third null.
    std::vector<FRPatternInstanceTrait*> entries(static_cast<std::size_t>(last + 1), nullptr);
    for (const auto& [step, index] : fit.members) {
        entries[static_cast<std::size_t>(step)] = all[index].trait;
        all[index].trait->SetPos(step, 0);
    }
    // Never null here, because step 0 is the fit's own reference.
    FRPatternInstanceTrait* origin = entries.front();
    const double axis[3] = {fit.axis.x, fit.axis.y, fit.axis.z};
    const double centre[3] = {fit.centre.x, fit.centre.y, fit.centre.z};
    return new FRCircPattern(std::move(entries), origin, axis, centre, fit.pitch, fit.radius);
}

/// Where a circle's instances start when none was given: after the widest gap, so that the
/// first entry is an instance and the gaps that stay are few.
CircleFit StartAfterWidestGap(const std::vector<Instance>& all, const CircleFit& fit, double tolerance,
                              const std::vector<bool>& free) {
    const int turn = static_cast<int>(std::lround(kTwoPi / fit.pitch));
    std::vector<int> steps;
    for (const auto& [step, index] : fit.members) steps.push_back(step);
    int widest = 0;
    std::size_t after = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // After the last step comes the first one again, a whole turn later, so the closing gap is
        // measured like the others.
        const int next = i + 1 < steps.size() ? steps[i + 1] : steps.front() + turn;
        if (next - steps[i] > widest) {
            widest = next - steps[i];
            // Remembers the step that ends the gap. With steps 0, 1, 5 and 6 of 8 the widest gap
            // runs from 1 to 5; starting at 5 the steps become 0, 1, 3 and 4, which needs five
            // entries instead of seven.
            after = (i + 1) % steps.size();
        }
    }
    // The widest gap already ends at the present reference, so there is nothing to move.
    if (after == 0) return fit;
    const std::size_t start = fit.members.at(steps[after]);
    // Fitted anew and not just renumbered, because likeness is asked of the reference, which has
    // changed. If the new one accepts a different number of instances, the old fit is kept.
    CircleFit moved = FitCircle(all, start, fit.centre, fit.axis, tolerance, free);
    return moved.members.size() == fit.members.size() ? moved : fit;
}

FROutcome NotFound() {
    FROutcome outcome(kNotFound);
    outcome.SetErrorData("FR_PATTERN_NOT_FOUND");
    return outcome;
}

/// The seed first, then the candidates; the seed's index is 0.
std::vector<Instance> SeedAndCandidates(const FRPatternData& data) {
    std::vector<Instance> all;
    // A missing seed or seed position gives an empty list, which the callers' size tests turn into
    // a not found outcome.
    if (data.GetSeed() == nullptr || data.GetSeed()->GetPosition() == nullptr) return all;
    all.push_back(InstanceOf(data.GetSeed()));
    for (const Instance& c : InstancesOf(data.GetFeatureTraits(), data.GetSeed())) all.push_back(c);
    return all;
}

}  // namespace

FROutcome RecogniseLinearPattern(FRLinearPatternData& data, FRLinearPattern*& pattern) {
    pattern = nullptr;
    const std::vector<Instance> all = SeedAndCandidates(data);
    if (all.size() < 2) return NotFound();
    Similarity similar(all);
    // One pattern is sought, so nothing is ever used up and all flags stay true.
    const std::vector<bool> free(all.size(), true);
    // Steps run forward only, so the seed is the first entry, and it is passed on as the origin.
    const LineFit fit = BestLine(all, 0, false, Tolerance(all), similar, free);
    if (fit.members.size() < 2) return NotFound();
    pattern = LinearPatternOf(all, fit, data.GetSeed());
    return FROutcome(0);
}

FROutcome RecogniseRectangularPattern(FRRectPatternData& data, FRRectPattern*& pattern) {
    pattern = nullptr;
    const std::vector<Instance> all = SeedAndCandidates(data);
    if (all.size() < 3) return NotFound();
    Similarity similar(all);
    const std::vector<bool> free(all.size(), true);
    // Looks for a square grid spreading one way from the seed, which makes the seed its first
    // corner. The row and column minimums of 1 exclude nothing; the three members required in
    // BestGrid do.
    const GridFit fit = BestGrid(all, 0, false, false, 1, 1, Tolerance(all), similar, free);
    if (fit.members.size() < 3) return NotFound();
    pattern = RectPatternOf(all, fit);
    return FROutcome(0);
}

FROutcome RecogniseCircularPattern(FRCircPatternData& data, FRCircPattern*& pattern) {
    pattern = nullptr;
    const std::vector<Instance> all = SeedAndCandidates(data);
    if (all.size() < 3) return NotFound();
    const std::vector<bool> free(all.size(), true);
    // The seed becomes step 0 and stays there; the start is not moved to the widest gap as in the
    // optimal search.
    const CircleFit fit = BestCircle(all, 0, Tolerance(all), free, 3);
    if (fit.members.size() < 3) return NotFound();
    pattern = CircPatternOf(all, fit);
    return FROutcome(0);
}

FROutcome RecogniseLinearPatternOptimal(FRLinearPatternDataOptimal& data, AFRObjList<FRLinearPattern*>& patterns) {
    const std::vector<Instance> all = InstancesOf(data.GetFeatureTraits(), nullptr);
    const double tolerance = Tolerance(all);
    // Shared by all passes below: the list does not change, only the free flags do, so earlier
    // answers stay valid.
    Similarity similar(all);
    std::vector<bool> free(all.size(), true);
    const std::size_t minimum = static_cast<std::size_t>(data.GetMinLength());
    int found = 0;
    for (std::size_t reference = 0; reference < all.size(); ++reference) {
        if (!free[reference]) continue;
        // Too few instances left for another pattern.
        if (FreeCount(free) < static_cast<std::size_t>(minimum)) break;
        // Goes both ways from the reference, which may stand in the middle of its line.
        const LineFit fit = BestLine(all, reference, true, tolerance, similar, free);
        // A reference that falls short stays free and can still join a pattern found from a later
        // one.
        if (fit.members.size() < minimum) continue;
        FRPatternInstanceTrait* origin = nullptr;
        for (const auto& [step, index] : fit.members) {
            free[index] = false;
            // The seed becomes the origin only when asked for and only in the line that holds it;
            // other lines count from their first entry.
            if (data.GetSeedAsStart() && all[index].trait == data.GetSeed()) origin = data.GetSeed();
        }
        // Appended to what the caller's list already holds; the new records are the caller's.
        patterns.push(LinearPatternOf(all, fit, origin));
        ++found;
    }
    return found > 0 ? FROutcome(0) : NotFound();
}

FROutcome RecogniseRectPatternOptimal(FRRectPatternDataOptimal& data, AFRObjList<FRRectPattern*>& patterns) {
    const std::vector<Instance> all = InstancesOf(data.GetFeatureTraits(), nullptr);
    const double tolerance = Tolerance(all);
    Similarity similar(all);
    std::vector<bool> free(all.size(), true);
    // BestGrid yields nothing below three members, so a smaller requested length is raised to
    // match.
    const std::size_t minimum = static_cast<std::size_t>(std::max(3, data.GetMinLength()));
    int found = 0;
    for (std::size_t reference = 0; reference < all.size(); ++reference) {
        if (!free[reference]) continue;
        // Too few instances left for another pattern.
        if (FreeCount(free) < static_cast<std::size_t>(minimum)) break;
        const GridFit fit = BestGrid(all, reference, true, data.GetParallelogram() != 0, data.GetMinRows(),
                                     data.GetMinCols(), tolerance, similar, free);
        if (fit.members.size() < minimum) continue;
        // Instances already taken are skipped by the later passes, so no instance ends up in two
        // grids.
        for (const auto& [cell, index] : fit.members) free[index] = false;
        patterns.push(RectPatternOf(all, fit));
        ++found;
    }
    return found > 0 ? FROutcome(0) : NotFound();
}

FROutcome RecogniseCircPatternOptimal(FRCircPatternDataOptimal& data, AFRObjList<FRCircPattern*>& patterns) {
    const std::vector<Instance> all = InstancesOf(data.GetFeatureTraits(), nullptr);
    const double tolerance = Tolerance(all);
    std::vector<bool> free(all.size(), true);
    // Three points are needed to fix a circle, whatever shorter length was requested.
    const int minimum = std::max(3, data.GetMinLength());
    int found = 0;
    for (std::size_t reference = 0; reference < all.size(); ++reference) {
        if (!free[reference]) continue;
        // Too few instances left for another pattern.
        if (FreeCount(free) < static_cast<std::size_t>(minimum)) break;
        CircleFit fit = BestCircle(all, reference, tolerance, free, minimum);
        if (static_cast<int>(fit.members.size()) < minimum) continue;
        // Must run before the members are marked as used, because the new fit accepts free
        // instances only.
        fit = StartAfterWidestGap(all, fit, tolerance, free);
        for (const auto& [step, index] : fit.members) free[index] = false;
        patterns.push(CircPatternOf(all, fit));
        ++found;
    }
    return found > 0 ? FROutcome(0) : NotFound();
}

namespace {

std::optional<enginestandin::StatedMirror>& StatedMirrorAnswer() {
    // A function-level static shared by the whole process; it starts empty and keeps its value
    // until it is set again.
    static std::optional<enginestandin::StatedMirror> answer;
    return answer;
}

}  // namespace

void enginestandin::StateMirrorAnswer(std::optional<StatedMirror> answer) { StatedMirrorAnswer() = answer; }

FROutcome RecogniseMirrorPattern(FRMirrorPatternData& data, FRMirrorPattern*& mirror) {
    mirror = nullptr;
    // A stated answer takes precedence over the data, which is then not looked at, and holds for
    // each call until it is replaced by an empty one.
    if (const std::optional<enginestandin::StatedMirror>& stated = StatedMirrorAnswer()) {
        // This record has a plane but no pairs. Without withObject the mirror stays null, whatever
        // the outcome says.
        if (stated->withObject) mirror = new FRMirrorPattern(stated->normal, stated->point, {});
        return FROutcome(stated->outcome);
    }
    const std::vector<Instance> side = InstancesOf(data.GetFeaturelist(), nullptr);
    const std::vector<Instance> other = InstancesOf(data.GetOtherFeaturelist(), nullptr);
    // Both sides are joined so that the tolerance reflects the distance across the plane too.
    std::vector<Instance> everything = side;
    everything.insert(everything.end(), other.begin(), other.end());
    const double tolerance = Tolerance(everything);

    struct Plane {
        Vec point, normal;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    };
    std::optional<Plane> best;
    for (const Instance& a : side)
        for (const Instance& b : other) {
            const Vec d = b.p - a.p;
            // Two instances at the same place have no direction between them to serve as a normal.
            if (!(Length(d) > tolerance)) continue;
            // Each pair across the two lists proposes the plane half way between them and square
            // to the line joining them.
            Plane plane{a.p + d * 0.5, Unit(d), {}};
            const Record reflection = Reflection(plane.point, plane.normal);
            // Started afresh for each plane, so that an instance of the other side is paired at
            // most once in it.
            std::vector<bool> used(other.size(), false);
            for (std::size_t i = 0; i < side.size(); ++i) {
                // Moves the point by twice its distance from the plane: for the plane x = 5 and x
                // = 2 the image is 2 - 2 * (2 - 5) = 8.
                const Vec image = side[i].p - plane.normal * (2.0 * Dot(side[i].p - plane.point, plane.normal));
                for (std::size_t j = 0; j < other.size(); ++j) {
                    if (used[j] || Length(other[j].p - image) > tolerance) continue;
                    // A reflection undoes itself, so the same record that takes side to other also
                    // carries other back onto side, as Same expects.
                    if (!Same(side[i], other[j], reflection)) continue;
                    used[j] = true;
                    plane.pairs.emplace_back(i, j);
                    break;
                }
            }
            // Strictly more pairs are needed to replace the best, so the first plane found wins a
            // tie.
            if (!plane.pairs.empty() && (!best || plane.pairs.size() > best->pairs.size())) best = std::move(plane);
        }
    if (!best) return NotFound();
    std::vector<FRMirrorFeature*> pairs;
    // The pairs are made for the winning plane only, and the pattern owns them until its list is
    // handed out.
    for (const auto& [i, j] : best->pairs) pairs.push_back(new FRMirrorFeature(side[i].trait, other[j].trait));
    const double normal[3] = {best->normal.x, best->normal.y, best->normal.z};
    const double point[3] = {best->point.x, best->point.y, best->point.z};
    mirror = new FRMirrorPattern(normal, point, std::move(pairs));
    return FROutcome(0);
}
