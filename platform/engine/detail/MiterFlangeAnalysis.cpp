// The miter flange reading: every flange that leaves the fixed face's wall (or its partner)
// read as a piece with its profile, the pieces of the seeds joined with their neighbours on the
// chain of the sheet's edges, and the cut of each piece where its bend starts.
#include "platform/engine/detail/MiterFlangeAnalysis.h"

#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FormGeometry.h"
#include "platform/engine/detail/SheetAnalysis.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cmath>

namespace enginestandin::detail {

namespace {

// A linear search; the index lists here double as ordered results and as sets, with this check
// made before each push that must not add a duplicate.
bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

bool HasShape(const std::vector<kernel::Shape>& list, const kernel::Shape& shape) {
    return std::any_of(list.begin(), list.end(), [&](const kernel::Shape& s) { return s.isSame(shape); });
}

// Gives a default Point when no inside point is found, so the result carries no sign of that case.
kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

/// The straight edge's ends, first to last.
bool EndsOf(const kernel::Shape& edge, kernel::Point& first, kernel::Point& last) {
    // Curved edges are refused here, which is how callers skip them. The two outputs are written
    // after both ends have evaluated, so on false the caller's points keep their values.
    auto info = kernel::curveInfo(edge);
    auto range = kernel::edgeParameterRange(edge);
    if (!info || info->kind != kernel::CurveKind::Line || !range) return false;
    auto a = kernel::evaluateEdge(edge, range->first);
    auto b = kernel::evaluateEdge(edge, range->last);
    if (!a || !b) return false;
    first = a->point;
    last = b->point;
    return true;
}

/// The crossing of the lines p · n = c in the plane; false when they run parallel.
bool Crossing(double n1u, double n1v, double c1, double n2u, double n2v, double c2, double& u, double& v) {
    // Cramer's rule. The sheet's line v = 0, as (0, 1, 0), and a wall's line u = 5, as (1, 0, 5),
    // give det = -1, u = -5 / -1 = 5 and v = 0. With unit normals det is the sine of the angle
    // between the lines, so the limit is an angular one.
    const double det = n1u * n2v - n1v * n2u;
    if (std::fabs(det) < 1e-9) return false;
    u = (c1 * n2v - c2 * n1v) / det;
    v = (n1u * c2 - n2u * c1) / det;
    return true;
}

/// What the side walk of the fixed face gives: the faces on its side with their partners.
struct Sides {
    // The two lists run in parallel: partner[i] lies behind side[i], so they must grow together.
    std::vector<int> side;
    std::vector<int> partner;
    // Looks up from the side list only: a face that is itself a partner, or lies on the sheet's
    // rim, gives -1. ReadPiece relies on this to tell side faces from the others.
    int partnerOf(int f) const {
        auto at = std::find(side.begin(), side.end(), f);
        return at == side.end() ? -1 : partner[static_cast<std::size_t>(at - side.begin())];
    }
};

/// The piece whose first bend is the side face bend next to the fixed face's wall; none when it
/// is no run of bends and walls of one inner radius ending free, standing on a straight edge.
std::optional<MiterFlangePiece> ReadPiece(const FaceGraph& graph, const Sides& sides, int base, int bend,
                                          double tolerance, double& radius) {
    // Keeps to smooth neighbours that were given a partner by the side walk, so the run cannot
    // stray onto faces with no sheet thickness behind them.
    auto onSide = [&](int f) {
        std::vector<int> out;
        for (int n : SmoothNeighbours(graph, f))
            if (Has(sides.side, n)) out.push_back(n);
        return out;
    };
    // The run from the bend to the free end, each face leading on to one other.
    std::vector<int> run{bend};
    // Starts with the fixed face as the previous one, so the first step leads away from it. The
    // bound on the run's size ends the walk even if the neighbour relation were inconsistent.
    for (int previous = base; run.size() <= static_cast<std::size_t>(graph.size());) {
        std::vector<int> next = onSide(run.back());
        std::erase(next, previous);
        if (next.empty()) break;
        // A fork, a loop back into the run or a return to the fixed face means the flange has no
        // single free end, so it cannot be described by one open profile.
        if (next.size() > 1 || Has(run, next.front()) || next.front() == base) return std::nullopt;
        previous = run.back();
        run.push_back(next.front());
    }
    // Bends and walls alternate, starting with a bend, so an even count means the run ends in a
    // wall. It also guarantees at least one wall, which the corner and free end steps below need.
    if (run.size() % 2 != 0) return std::nullopt;
    for (std::size_t k = 0; k < run.size(); ++k)
        if (k % 2 == 0 ? !graph.isCylinder(run[k]) : !graph.isPlane(run[k])) return std::nullopt;

    // The side the flange turns towards holds the inner cylinder of the first bend.
    const int bendBehind = sides.partnerOf(bend);
    const int baseBehind = sides.partnerOf(base);
    if (bendBehind < 0 || baseBehind < 0) return std::nullopt;
    // The smaller radius is on the concave side of the bend. If that is the partner's, the profile
    // is read from the faces behind, and the sheet face becomes the fixed face's partner.
    const bool fixedSideInside = graph.node(bend).surface.radius < graph.node(bendBehind).surface.radius;
    // The choice made at the first bend holds for the whole run, so the profile stays on one side
    // of the sheet even where a later bend turns the other way.
    auto upFace = [&](int f) { return fixedSideInside ? f : sides.partnerOf(f); };
    const int sheet = fixedSideInside ? base : baseBehind;
    const kernel::Vector axis = graph.node(bend).surface.axis.normalized();
    radius = std::min(graph.node(bend).surface.radius, graph.node(bendBehind).surface.radius);
    MiterFlangePiece piece;
    piece.sheet = graph.node(sheet).face;
    piece.baseEdge = SharedEdge(graph, sheet, upFace(bend));
    if (piece.baseEdge.isNull() || !EndsOf(piece.baseEdge, piece.from, piece.to)) return std::nullopt;
    piece.along = (piece.to - piece.from).normalized();
    if (!Parallel(piece.along, axis)) return std::nullopt;
    const kernel::Vector up = graph.planeNormal(sheet);
    piece.out = kernel::cross(piece.along, up).normalized();
    // The cross product's sign depends on which way the edge happens to run. Comparing with a
    // point inside the sheet's face makes out point off the sheet, which the profile and the later
    // cut planes rely on.
    if (kernel::dot(piece.out, piece.from - InsidePoint(graph.node(sheet).face)) < 0.0) piece.out = -piece.out;

    // Every face of the run square to the edge, every bend of the one inner radius.
    for (int f : run) {
        // With all faces square to the edge the section is the same along it, so a profile in (u,
        // v) describes the piece. This loop must come before the lines are built: it ensures that
        // upFace gives a valid index for each wall.
        const int behind = sides.partnerOf(f);
        if (behind < 0 || !graph.isSquareTo(f, piece.along) || !graph.isSquareTo(behind, piece.along))
            return std::nullopt;
        // Taking the smaller of the two radii finds the inner one whichever way this bend turns,
        // so a run may bend back and forth.
        if (graph.isCylinder(f) &&
            std::fabs(std::min(graph.node(f).surface.radius, graph.node(behind).surface.radius) - radius) > tolerance)
            return std::nullopt;
    }

    // The line of the flange's side towards the sheet's face, in (u, v) from the base edge's start.
    const kernel::Point origin = piece.from;
    // u runs out from the sheet's edge and v along the sheet's normal; the position along the edge
    // drops out.
    auto toPlane = [&](const kernel::Point& p) { return std::make_pair(kernel::dot(p - origin, piece.out), kernel::dot(p - origin, up)); };
    struct Line2 {
        double nu, nv, c;
    };
    auto lineOf = [&](int plane) {
        const kernel::Vector n = graph.planeNormal(plane);
        const kernel::Point o = InsidePoint(graph.node(plane).face);
        const auto [ou, ov] = toPlane(o);
        const double nu = kernel::dot(n, piece.out), nv = kernel::dot(n, up);
        return Line2{nu, nv, nu * ou + nv * ov};
    };
    // The sheet's own face is the line v = 0. Each wall adds one line, and crossing consecutive
    // lines gives the sharp corners as if the bends had no radius. Parallel neighbours, such as a
    // wall folded flat back, have no corner and end the reading.
    std::vector<Line2> lines{Line2{0.0, 1.0, 0.0}};
    for (std::size_t k = 1; k < run.size(); k += 2) lines.push_back(lineOf(upFace(run[k])));
    std::vector<double> u, v;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        double cu = 0.0, cv = 0.0;
        if (!Crossing(lines[k].nu, lines[k].nv, lines[k].c, lines[k + 1].nu, lines[k + 1].nv, lines[k + 1].c, cu, cv))
            return std::nullopt;
        u.push_back(cu);
        v.push_back(cv);
    }
    // The free end: as far along the last wall from its corner as its face reaches.
    const Line2& last = lines.back();
    // The wall's direction is its normal turned by a right angle, which leaves the sign open. The
    // farthest vertex from the corner settles it: a negative reach flips the direction below.
    double du = -last.nv, dv = last.nu;
    double reach = 0.0;
    for (const kernel::Shape& vertex : graph.topology().verticesOfFace(graph.node(upFace(run.back())).face)) {
        auto p = kernel::vertexPoint(vertex);
        if (!p) continue;
        const auto [pu, pv] = toPlane(*p);
        const double t = (pu - u.back()) * du + (pv - v.back()) * dv;
        if (std::fabs(t) > std::fabs(reach)) reach = t;
    }
    if (reach < 0.0) {
        du = -du;
        dv = -dv;
        reach = -reach;
    }
    // Written as a negated comparison so that a NaN reach is refused too.
    if (!(reach > tolerance)) return std::nullopt;
    u.push_back(u.back() + du * reach);
    v.push_back(v.back() + dv * reach);
    // The first bend starts at the edge: its sharp corner lies the set-back out along the sheet.
    const double turn = std::atan2(v[1] - v[0], u[1] - u[0]);
    // With radius 2 and a turn of 90 degrees the set-back is 2 * tan(45°) = 2, so the sharp corner
    // must lie at (2, 0), the base edge being at (0, 0). A corner elsewhere means the bend does
    // not start at that edge. A turn of zero or less is refused as well.
    const double setBack = radius * std::tan(turn / 2);
    if (!(turn > 1e-6) || std::fabs(u[0] - setBack) > 10 * tolerance || std::fabs(v[0]) > 10 * tolerance)
        return std::nullopt;
    // The first corner is moved back onto the base edge and the remaining points shift with it. In
    // the example above, a free end at (2, 12) gives the profile (0, 0), (0, 12).
    piece.u = {0.0};
    piece.v = {0.0};
    for (std::size_t k = 1; k < u.size(); ++k) {
        piece.u.push_back(u[k] - setBack);
        piece.v.push_back(v[k]);
    }

    // Here top means the fixed face's side of the sheet, whichever side the profile was read from.
    for (int f : run) {
        piece.top.push_back(graph.node(f).face);
        piece.bottom.push_back(graph.node(sides.partnerOf(f)).face);
    }
    // Across the sheet: what the run's faces meet beside the run and the sheet's wall.
    const std::vector<int> aroundBase = AllNeighbours(graph, base);
    const std::vector<int> aroundBaseBehind = AllNeighbours(graph, baseBehind);
    // Collects the rim faces of the flange, such as its ends and free edge. Side faces, partners
    // of the run and faces touching the sheet's two walls are left out, so the sheet's own rim is
    // not counted as part of the flange.
    std::vector<int> other;
    for (int f : run)
        for (int g : {f, sides.partnerOf(f)})
            for (int n : AllNeighbours(graph, g))
                if (!Has(run, n) && sides.partnerOf(n) < 0 && n != base && n != baseBehind && !Has(aroundBase, n) &&
                    !Has(aroundBaseBehind, n) && !Has(other, n) &&
                    std::none_of(run.begin(), run.end(), [&](int r) { return sides.partnerOf(r) == n; }))
                    other.push_back(n);
    for (int n : other) piece.other.push_back(graph.node(n).face);

    // The sheet's whole edge on the base edge's line: its face's edges along that line.
    double low = 0.0, high = kernel::distance(piece.from, piece.to);
    for (const kernel::Shape& edge : graph.topology().edgesOfFace(graph.node(sheet).face)) {
        kernel::Point a, b;
        if (!EndsOf(edge, a, b)) continue;
        bool onLine = true;
        for (const kernel::Point& p : {a, b}) {
            const kernel::Vector d = p - origin;
            // What remains of d after taking off its part along the edge is its distance from the
            // line. Both ends must pass, which rules out edges that merely touch the line.
            onLine = onLine && (d - piece.along * kernel::dot(d, piece.along)).length() < tolerance;
        }
        if (!onLine) continue;
        for (const kernel::Point& p : {a, b}) {
            low = std::min(low, kernel::dot(p - origin, piece.along));
            high = std::max(high, kernel::dot(p - origin, piece.along));
        }
    }
    piece.sheetFrom = origin + piece.along * low;
    piece.sheetTo = origin + piece.along * high;
    return piece;
}

// Only the direction along the edge changes. The profile stays valid, since out points off the
// sheet and up comes from its face, whichever way the edge is run.
void Reverse(MiterFlangePiece& piece) {
    std::swap(piece.from, piece.to);
    std::swap(piece.sheetFrom, piece.sheetTo);
    piece.along = -piece.along;
}

// The coordinates are relative to each piece's own base edge, so pieces on different edges compare
// directly.
bool SameProfile(const MiterFlangePiece& a, const MiterFlangePiece& b, double tolerance) {
    if (a.u.size() != b.u.size()) return false;
    for (std::size_t k = 0; k < a.u.size(); ++k)
        if (std::fabs(a.u[k] - b.u[k]) > tolerance || std::fabs(a.v[k] - b.v[k]) > tolerance) return false;
    return true;
}

}  // namespace

// Works in stages: pair the faces on the fixed face's side with those behind them, read the
// flanges, find those the seeds lie on, grow them into one chain, order it, then derive the
// offsets and gap. Gives nullopt as soon as a stage fails, so a returned flange has passed them
// all.
std::optional<SheetMiterFlange> FindMiterFlange(const kernel::Shape& solid, const kernel::Shape& face,
                                                double thickness, const std::vector<kernel::Shape>& seeds) {
    try {
        const FaceGraph graph(solid);
        const int base = graph.indexOf(face);
        const double tolerance = ToleranceOf(solid);
        if (base < 0 || seeds.empty() || !(thickness > tolerance)) return std::nullopt;
        Sides sides;
        sides.side = {base};
        sides.partner = {SheetFaceBehind(graph, base, thickness, tolerance)};
        if (sides.partner.front() < 0) return std::nullopt;
        // The list grows while it is walked, so the loop goes by index and spreads from the fixed
        // face. A neighbour with no face behind it at the sheet's thickness is not entered, and
        // the spread stops there.
        for (std::size_t i = 0; i < sides.side.size(); ++i)
            for (int n : SmoothNeighbours(graph, sides.side[i])) {
                if (Has(sides.side, n)) continue;
                const int behind = SheetFaceBehind(graph, n, thickness, tolerance);
                if (behind < 0) continue;
                sides.side.push_back(n);
                sides.partner.push_back(behind);
            }

        // Every flange that leaves the fixed face's wall, read as a piece.
        std::vector<MiterFlangePiece> pieces;
        // Runs in parallel with pieces; the indices in chosen, members and order refer to both.
        std::vector<double> radii;
        for (int bend : SmoothNeighbours(graph, base)) {
            if (!Has(sides.side, bend) || !graph.isCylinder(bend)) continue;
            double radius = 0.0;
            // A flange that cannot be read is passed over; that fails the search only if a seed
            // lies on it.
            if (auto piece = ReadPiece(graph, sides, base, bend, tolerance, radius)) {
                pieces.push_back(*piece);
                radii.push_back(radius);
            }
        }
        auto pieceOf = [&](const kernel::Shape& seed) -> int {
            for (std::size_t k = 0; k < pieces.size(); ++k)
                if (HasShape(pieces[k].top, seed) || HasShape(pieces[k].bottom, seed) || HasShape(pieces[k].other, seed))
                    return static_cast<int>(k);
            return -1;
        };
        std::vector<int> chosen;
        for (const kernel::Shape& seed : seeds) {
            const int k = pieceOf(seed);
            // One seed outside the pieces read refuses the whole set, rather than answering for
            // part of it.
            if (k < 0) return std::nullopt;
            if (!Has(chosen, k)) chosen.push_back(k);
        }
        // With the pieces beside them: the same profile and radius, on the same face, ending where they end.
        auto meet = [&](int a, int b) {
            const MiterFlangePiece& p = pieces[static_cast<std::size_t>(a)];
            const MiterFlangePiece& q = pieces[static_cast<std::size_t>(b)];
            // The ends compared below are those of the sheet's whole edges, not of the base edges:
            // a miter gap makes the base edges stop short of the corner, so they would not meet.
            if (!p.sheet.isSame(q.sheet) ||
                std::fabs(radii[static_cast<std::size_t>(a)] - radii[static_cast<std::size_t>(b)]) > tolerance ||
                !SameProfile(p, q, 10 * tolerance))
                return false;
            for (const kernel::Point& x : {p.sheetFrom, p.sheetTo})
                for (const kernel::Point& y : {q.sheetFrom, q.sheetTo})
                    if (kernel::distance(x, y) < tolerance) return true;
            return false;
        };
        // Spreads from the first chosen piece to whatever meets it. Seeds on two chains that do
        // not touch are refused by the check that follows.
        std::vector<int> members{chosen.front()};
        for (std::size_t i = 0; i < members.size(); ++i)
            for (int k = 0; k < static_cast<int>(pieces.size()); ++k)
                if (!Has(members, k) && meet(members[i], k)) members.push_back(k);
        for (int k : chosen)
            if (!Has(members, k)) return std::nullopt;

        // In chain order from a free end, each piece along the chain.
        auto shares = [&](const kernel::Point& at, int except) {
            for (int k : members)
                if (k != except) {
                    const MiterFlangePiece& q = pieces[static_cast<std::size_t>(k)];
                    if (kernel::distance(at, q.sheetFrom) < tolerance || kernel::distance(at, q.sheetTo) < tolerance)
                        return k;
                }
            return -1;
        };
        SheetMiterFlange flange;
        // Stays -1 when no member has a free end, so a flange running all the way round a closed
        // outline is refused.
        int current = -1;
        for (int k : members) {
            MiterFlangePiece& p = pieces[static_cast<std::size_t>(k)];
            if (shares(p.sheetFrom, k) < 0) {
                current = k;
                break;
            }
            if (shares(p.sheetTo, k) < 0) {
                // Free at its far end only, so it is turned to make that end the chain's start.
                Reverse(p);
                current = k;
                break;
            }
        }
        if (current < 0) return std::nullopt;
        std::vector<int> order;
        while (current >= 0 && !Has(order, current)) {
            order.push_back(current);
            const MiterFlangePiece& p = pieces[static_cast<std::size_t>(current)];
            const int next = shares(p.sheetTo, current);
            if (next >= 0 && !Has(order, next)) {
                MiterFlangePiece& q = pieces[static_cast<std::size_t>(next)];
                // The next piece is turned to start where this one ends. The walk's next step
                // depends on it, as it continues from sheetTo.
                if (kernel::distance(q.sheetTo, p.sheetTo) < tolerance) Reverse(q);
            }
            current = next;
        }
        // A member the walk did not reach means the pieces do not form one simple line, for
        // example where more than two meet at a corner.
        if (order.size() != members.size()) return std::nullopt;
        // The pieces are copied after the walk, so that the turns made by Reverse are in the
        // result.
        for (int k : order) flange.pieces.push_back(pieces[static_cast<std::size_t>(k)]);

        const MiterFlangePiece& first = flange.pieces.front();
        const MiterFlangePiece& last = flange.pieces.back();
        flange.bendRadius = radii[static_cast<std::size_t>(order.front())];
        // The profile starts at (0, 0), so its second point gives the first bend's turn in
        // radians: (0, 12) gives a quarter turn.
        flange.angle = std::atan2(first.v[1], first.u[1]);
        flange.startOffset = kernel::distance(first.sheetFrom, first.from);
        flange.endOffset = kernel::distance(last.sheetTo, last.to);
        // The gap from how far each piece stops short of a corner along its edge.
        for (std::size_t k = 0; k + 1 < flange.pieces.size(); ++k) {
            const MiterFlangePiece& p = flange.pieces[k];
            const MiterFlangePiece& q = flange.pieces[k + 1];
            // half is the direction midway between the two edges. At a right-angled corner with
            // both pieces stopping 1 short, each side gives 2 * 1 * cos(45°) = 1.41, the distance
            // between the two base edges' ends. Both sides must agree, as a miter is symmetric
            // about the corner.
            const kernel::Vector half = (p.along + q.along).normalized();
            const double gap = 2.0 * kernel::distance(p.sheetTo, p.to) * kernel::dot(p.along, half);
            const double other = 2.0 * kernel::distance(q.sheetFrom, q.from) * kernel::dot(q.along, half);
            if (std::fabs(gap - other) > 10 * tolerance) return std::nullopt;
            // The first corner sets the gap and later ones must match it, as the flange holds one
            // value for the whole chain.
            if (k == 0) flange.gap = gap;
            else if (std::fabs(gap - flange.gap) > 10 * tolerance) return std::nullopt;
        }
        flange.sheetFace = first.sheet;
        flange.up = graph.planeNormal(graph.indexOf(first.sheet));
        // Placed at the start of the sheet's whole edge, not of the bend, so the start offset is
        // not included in the profile's position.
        for (std::size_t k = 0; k < first.u.size(); ++k)
            flange.profile.push_back(first.sheetFrom + first.out * first.u[k] + flange.up * first.v[k]);
        return flange;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

// Finds the part of the solid that stays, takes the rest as offcuts, checks that these belong to
// the flange, and then removes them one after another. Nothing is returned unless all offcuts pass
// and every cut succeeds.
std::optional<Edit> CutMiterFlangeOff(const kernel::Shape& solid, const SheetMiterFlange& flange) {
    try {
        const double tolerance = ToleranceOf(solid);
        std::vector<HalfSpace> planes;
        std::vector<kernel::Shape> allowed;
        for (const MiterFlangePiece& piece : flange.pieces) {
            // The plane stands on the base edge with its normal pointing off the sheet, so the
            // bend goes with the flange.
            planes.push_back(HalfSpace{piece.from, piece.out});
            for (const auto* list : {&piece.top, &piece.bottom, &piece.other})
                allowed.insert(allowed.end(), list->begin(), list->end());
        }
        // What lies behind every cut and holds the sheet's face stays.
        const kernel::Point onSheet = InsidePoint(flange.sheetFace);
        kernel::Shape kept;
        for (const kernel::Shape& part : PartsBehindPlanes(solid, planes)) {
            // The point lies on the sheet's face, so the part holding that face has it on its
            // boundary, not inside.
            auto where = kernel::classifyPointInSolid(part, onSheet, tolerance);
            if (where && *where == kernel::PointState::OnBoundary) kept = part;
        }
        if (kept.isNull()) return std::nullopt;
        auto away = kernel::cut(solid, kept);
        if (!away) return std::nullopt;
        // Each piece taken off lies on the flange's faces or on a cut.
        auto onCut = [&](const kernel::Point& p) {
            return std::any_of(planes.begin(), planes.end(), [&](const HalfSpace& plane) {
                return std::fabs(kernel::dot(p - plane.origin, plane.normal)) < tolerance;
            });
        };
        std::vector<kernel::Shape> offcuts;
        for (TopExp_Explorer it(away->occ(), TopAbs_SOLID); it.More(); it.Next()) {
            const kernel::Shape offcut = kernel::Shape::fromOcc(it.Current());
            for (const kernel::Shape& face : kernel::Topology(offcut).faces()) {
                // One point stands for the whole face, tested first against the cut planes and
                // then against the flange's faces.
                const kernel::Point p = InsidePoint(face);
                if (onCut(p)) continue;
                const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const kernel::Shape& own) {
                    kernel::Point o;
                    kernel::Vector n;
                    // For a flat face the distance to its unbounded plane counts, not to its
                    // outline; curved faces are measured by their closest point.
                    if (PlaneOfFace(own, o, n)) return std::fabs(kernel::dot(p - o, n)) < tolerance;
                    auto near = kernel::closestPointOnFace(own, p);
                    return near && near->distance < tolerance;
                });
                // A face that fits neither shows that the planes would take off something besides
                // the flange, so the whole cut is refused.
                if (!known) return std::nullopt;
            }
            offcuts.push_back(offcut);
        }
        if (offcuts.empty()) return std::nullopt;
        Edit total;
        kernel::Shape current = solid;
        for (const kernel::Shape& offcut : offcuts) {
            // Each cut starts from the previous result, so the histories are appended in the order
            // of the cuts. Result and volume are those of the last cut, while the piece volumes
            // add up: offcuts of 120 and 80 give 200.
            auto edit = CutAway(current, offcut, true);
            if (!edit) return std::nullopt;
            current = edit->result;
            total.result = edit->result;
            total.resultVolume = edit->resultVolume;
            total.pieceVolume += edit->pieceVolume;
            total.piece = edit->piece;
            total.history.append(edit->history);
        }
        return total;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace enginestandin::detail
