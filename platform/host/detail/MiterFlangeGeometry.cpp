// The miter flange's pieces: the chain of edges ordered and read against the sheet, the profile
// read in the frame of its first edge, and for every edge the thickened run extruded along it
// and cut at the planes halving its corners.
#include "platform/host/detail/MiterFlangeGeometry.h"

#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace hoststandin::detail {

namespace {

// Builds one solid for each edge of a miter flange and unites the solids with the part.
// MiterFlangePieces checks the values, then Chain must run before SheetFace, which fills in each
// edge's out, and both before the profile is read. The profile is kept as (u, v) numbers measured
// at the first edge, so every edge can rebuild the same section in its own out/up frame, extrude
// it and trim its inner ends with KeepBehind. AddMiterFlangePieces takes the finished pieces in a
// separate step. Refusals travel back as error results, and no state outlives a call.
constexpr double kPi = 3.14159265358979323846;
/// Points of the profile and of the edges closer than this are one point.
constexpr double kPointTolerance = 1e-6;

// Refusals made here share one error code, so the message is what tells them apart.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

/// One edge of the chain, oriented along the chain.
struct ChainEdge {
    kernel::Shape edge;
    kernel::Point start;
    kernel::Point end;
    // Unit vector from start to end; whoever swaps the two must negate it as well, as Flip does.
    kernel::Vector along;
    double length = 0.0;
    kernel::Vector out;  ///< the normal of the sheet's end at the edge
};

// Takes the end points from the edge's parameter range, so the direction is that of the curve and
// may run against the chain until Chain flips it. The out field stays unset here.
kernel::Result<ChainEdge> ReadEdge(const kernel::Shape& edge) {
    auto line = kernel::curveInfo(edge);
    auto range = kernel::edgeParameterRange(edge);
    if (!line || line->kind != kernel::CurveKind::Line || !range)
        return Refused("a miter flange runs along straight edges");
    auto first = kernel::evaluateEdge(edge, range->first);
    auto last = kernel::evaluateEdge(edge, range->last);
    if (!first || !last) return Refused("an edge of the miter flange cannot be read");
    ChainEdge read;
    read.edge = edge;
    read.start = first->point;
    read.end = last->point;
    read.length = kernel::distance(read.start, read.end);
    // Written as a negated comparison so that a NaN length is refused too; the normalized() below
    // needs a real length.
    if (!(read.length > kPointTolerance)) return Refused("an edge of the miter flange has no length");
    read.along = (read.end - read.start).normalized();
    return read;
}

// Leaves edge, length and out alone, since none of them depends on the direction of travel. That
// is why the chain can still be turned round after SheetFace has filled in out.
void Flip(ChainEdge& edge) {
    std::swap(edge.start, edge.end);
    edge.along = -edge.along;
}

/// The edges in order, each starting where the one before it ends.
kernel::Result<std::vector<ChainEdge>> Chain(const std::vector<kernel::Shape>& edges) {
    std::vector<ChainEdge> loose;
    for (const kernel::Shape& edge : edges) {
        auto read = ReadEdge(edge);
        if (!read) return read.error();
        loose.push_back(*read);
    }
    if (loose.empty()) return Refused("a miter flange runs along edges, and none is given");
    // Counts the other edges with an end at p. Leaving out the edge itself lets a single edge have
    // two free ends.
    auto touches = [&](const kernel::Point& p, std::size_t except) {
        int count = 0;
        for (std::size_t k = 0; k < loose.size(); ++k)
            if (k != except && (kernel::distance(p, loose[k].start) <= kPointTolerance ||
                                kernel::distance(p, loose[k].end) <= kPointTolerance))
                ++count;
        return count;
    };
    // The chain starts at an end that no other edge shares.
    std::size_t first = loose.size();
    // Stops at the first edge in input order that has a free end, flipped if that end is its last.
    // For edges P1→P2 and P1→P0, P1 is shared but P2 is free, so the first edge becomes P2→P1 and
    // the chain runs P2, P1, P0. The direction thus depends on the input order; the caller turns
    // the chain later if the profile demands it.
    for (std::size_t k = 0; k < loose.size() && first == loose.size(); ++k) {
        if (touches(loose[k].start, k) == 0) first = k;
        else if (touches(loose[k].end, k) == 0) {
            Flip(loose[k]);
            first = k;
        }
    }
    // Two copies of one edge land here as well, because each touches both ends of the other.
    if (first == loose.size()) return Refused("the edges of a miter flange make a closed loop, not an open chain");
    std::vector<ChainEdge> chain{loose[first]};
    std::vector<bool> used(loose.size(), false);
    used[first] = true;
    // Each pass looks through all unused edges instead of stopping at the first match, so that a
    // second edge at the same point is noticed as a branch. The loop ends when a pass adds
    // nothing.
    for (bool grew = true; grew;) {
        grew = false;
        const kernel::Point at = chain.back().end;
        std::size_t next = loose.size();
        int found = 0;
        for (std::size_t k = 0; k < loose.size(); ++k) {
            if (used[k]) continue;
            if (kernel::distance(at, loose[k].start) <= kPointTolerance) {
                next = k;
                ++found;
            } else if (kernel::distance(at, loose[k].end) <= kPointTolerance) {
                Flip(loose[k]);
                next = k;
                ++found;
            }
        }
        if (found > 1) return Refused("the edges of a miter flange branch");
        if (found == 1) {
            used[next] = true;
            chain.push_back(loose[next]);
            grew = true;
        }
    }
    // Edges left over touch the chain nowhere along its walk, such as a second, separate run.
    if (std::find(used.begin(), used.end(), false) != used.end())
        return Refused("the edges of a miter flange do not make one chain");
    return chain;
}

/// The planar face of the sheet that every edge of the chain bounds (for one edge its larger
/// planar face), and each edge's end of the sheet, square to it.
kernel::Result<kernel::Shape> SheetFace(const std::vector<kernel::Shape>& solids, std::vector<ChainEdge>& chain) {
    // Gives the faces from the first solid that has the edge, or an empty list when no solid has
    // it; an empty list then ends in a refusal below.
    auto facesOf = [&](const kernel::Shape& edge) {
        for (const kernel::Shape& solid : solids) {
            std::vector<kernel::Shape> faces = kernel::Topology(solid).facesOfEdge(edge);
            if (!faces.empty()) return faces;
        }
        return std::vector<kernel::Shape>{};
    };
    auto planar = [](const kernel::Shape& face) {
        auto info = kernel::surfaceInfo(face);
        return info && info->kind == kernel::SurfaceKind::Plane;
    };
    std::vector<kernel::Shape> candidates;
    for (const kernel::Shape& face : facesOf(chain.front().edge))
        if (planar(face)) candidates.push_back(face);
    // Keeps just the candidates that also bound this edge. After the loop a remaining face borders
    // the whole chain; a single edge skips the loop and keeps both its planar faces.
    for (std::size_t k = 1; k < chain.size(); ++k) {
        const std::vector<kernel::Shape> faces = facesOf(chain[k].edge);
        std::erase_if(candidates, [&](const kernel::Shape& face) {
            return std::none_of(faces.begin(), faces.end(), [&](const kernel::Shape& f) { return f.isSame(face); });
        });
    }
    kernel::Shape sheet;
    // Starts below zero so that any measured area wins the first comparison. On equal areas the
    // earlier face stays.
    double largest = -1.0;
    for (const kernel::Shape& face : candidates) {
        auto area = kernel::faceArea(face);
        if (area && *area > largest) {
            largest = *area;
            sheet = face;
        }
    }
    if (sheet.isNull()) return Refused("the edges of a miter flange lie on no one planar face of the sheet");
    const kernel::Vector up = kernel::surfaceInfo(sheet)->faceNormal;
    // The end is the edge's face that is not the sheet's. Its normal must be square to up, because
    // out and up serve as the axes in which the section is laid out.
    for (ChainEdge& edge : chain) {
        kernel::Shape end;
        for (const kernel::Shape& face : facesOf(edge.edge))
            if (!face.isSame(sheet)) end = face;
        auto plane = end.isNull() ? kernel::Result<kernel::SurfaceInfo>(Refused("no end"))
                                  : kernel::surfaceInfo(end);
        if (!plane || plane->kind != kernel::SurfaceKind::Plane || std::fabs(kernel::dot(plane->faceNormal, up)) > 1e-6)
            return Refused("a miter flange stands on edges between the sheet's face and its end, square to it");
        edge.out = plane->faceNormal.normalized();
    }
    return sheet;
}

/// The solid less what lies in front of the plane (along its normal); one solid or an error.
kernel::Result<kernel::Shape> KeepBehind(const kernel::Shape& solid, const kernel::Point& origin,
                                         const kernel::Vector& normal, double reach) {
    // The cutter is a box standing on the plane, 2·reach wide each way and reach deep along the
    // normal. It removes everything in front only if reach exceeds the piece's extent, which the
    // caller has to ensure.
    try {
        const kernel::Vector n = normal.normalized();
        BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(n.x, n.y, n.z)), -reach,
                                     reach, -reach, reach);
        if (!face.IsDone()) return Refused("a corner of the miter flange cannot be cut");
        const TopoDS_Shape front = BRepPrimAPI_MakePrism(face.Face(), gp_Vec(n.x * reach, n.y * reach, n.z * reach)).Shape();
        BRepAlgoAPI_Cut cut(solid.occ(), front);
        if (!cut.IsDone() || cut.HasErrors()) return Refused("a corner of the miter flange cannot be cut");
        // Exactly one solid may remain: none means the cut took the whole piece, and a second one
        // means the plane split it.
        TopExp_Explorer it(cut.Shape(), TopAbs_SOLID);
        if (!it.More()) return Refused("a corner of the miter flange leaves nothing of its piece");
        const kernel::Shape kept = kernel::Shape::fromOcc(it.Current());
        it.Next();
        if (it.More()) return Refused("a corner of the miter flange splits its piece");
        return kept;
    } catch (const Standard_Failure&) {
        return Refused("a corner of the miter flange cannot be cut");
    }
}

}  // namespace

kernel::Result<std::vector<kernel::Shape>> MiterFlangePieces(const std::vector<kernel::Shape>& solids,
                                                            const std::vector<kernel::Shape>& edges,
                                                            const SketchDefinition& profile,
                                                            const SheetMetalValues& sheet, const RecordedValues& values) {
    const double radius = values.Get("useDefaultRadius") != 0.0 ? sheet.bendRadius : values.Get("radius");
    const double gap = values.Get("gap");
    const double startOffset = values.Get("startOffset");
    const double endOffset = values.Get("endOffset");
    const double thickness = sheet.thickness;
    // Finiteness is tested separately because a NaN would pass a plain comparison with zero.
    if (!std::isfinite(radius) || radius < 0.0) return Refused("a miter flange's bend radius cannot be negative");
    if (!std::isfinite(gap) || gap < 0.0) return Refused("a miter flange's gap cannot be negative");
    if (!std::isfinite(startOffset) || !std::isfinite(endOffset) || startOffset < 0.0 || endOffset < 0.0)
        return Refused("a miter flange's offsets cannot be negative");
    if (!std::isfinite(thickness) || !(thickness > 0.0)) return Refused("a miter flange needs the sheet's thickness");
    if (values.Get("position") != static_cast<double>(kMiterFlangeBendOutside))
        return Refused("a miter flange is formed with its bend outside the sheet (position 2) only");

    auto chain = Chain(edges);
    if (!chain) return chain.error();
    auto sheetFace = SheetFace(solids, *chain);
    if (!sheetFace) return sheetFace.error();
    const kernel::Vector up = kernel::surfaceInfo(*sheetFace)->faceNormal.normalized();

    // The profile: a run of lines from a free end of the chain, which becomes the chain's start.
    if (profile.Frame().spatial) return Refused("a miter flange's profile is drawn in a planar sketch");
    const std::vector<kernel::SketchCurve> curves = profile.ProfileCurves();
    for (const kernel::SketchCurve& curve : curves)
        if (!std::holds_alternative<kernel::LineSegment>(curve)) return Refused("a miter flange's profile is a run of lines");
    auto run = RunOfLines(curves);
    if (!run) return Refused("a miter flange's profile is one open run of lines");
    std::vector<kernel::Point> points = *run;
    // Tells whether the run has an end at the vertex, and reverses the points when that end is the
    // last one, so that points.front() lies on the vertex whenever this answers true.
    auto startsAt = [&](const kernel::Point& vertex) {
        if (kernel::distance(points.front(), vertex) <= kPointTolerance) return true;
        if (kernel::distance(points.back(), vertex) > kPointTolerance) return false;
        std::reverse(points.begin(), points.end());
        return true;
    };
    if (!startsAt(chain->front().start)) {
        if (!startsAt(chain->back().end)) return Refused("a miter flange's profile starts at a free end of its edges");
        // Reversing the order alone would leave each edge pointing backwards; flipping each one
        // restores the rule that an edge starts where the one before it ends.
        std::reverse(chain->begin(), chain->end());
        for (ChainEdge& edge : *chain) Flip(edge);
    }
    const ChainEdge& first = chain->front();
    std::vector<double> u, v;
    for (const kernel::Point& p : points) {
        // Measured from the chain's start, so the first point comes out at about (0, 0). A
        // component along the edge would be lost in (u, v), hence the refusal.
        const kernel::Vector d = p - first.start;
        if (std::fabs(kernel::dot(d, first.along)) > kPointTolerance)
            return Refused("a miter flange's profile lies in the plane square to its first edge");
        u.push_back(kernel::dot(d, first.out));
        v.push_back(kernel::dot(d, up));
    }
    // Angle from out to the first line: a line straight up has u = 0 and gives π/2. At 0 there
    // would be no bend, and near π the tangent used for the set-back grows without bound.
    const double turn = std::atan2(v[1], u[1]);
    if (!(turn > 1e-9) || !(turn < kPi - 1e-6))
        return Refused("a miter flange's profile leaves its edge turning towards the sheet's face");
    // The first corner set back so far that its bend starts at the edge.
    const double setBack = radius * std::tan(turn / 2);
    double reach = setBack + radius + thickness;
    for (std::size_t k = 0; k < u.size(); ++k) reach = std::max(reach, std::fabs(u[k]) + std::fabs(v[k]) + setBack + radius + thickness);
    const double beyond = 2.0 * reach + 1e-3;

    std::vector<kernel::Shape> pieces;
    const std::size_t last = chain->size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const ChainEdge& edge = (*chain)[i];
        // Offsets apply just at the chain's two free ends; at a shared corner the piece
        // overshoots, giving the miter plane material to cut. A lone edge of length 100 with
        // offsets 5 and 10 runs from 5 to 90.
        const double from = i == 0 ? startOffset : -beyond;
        const double to = i == last ? edge.length - endOffset : edge.length + beyond;
        if (!(to - from > kPointTolerance)) return Refused("a miter flange's offsets leave no flange along its edges");
        const kernel::Point origin = edge.start + edge.along * from;
        // The extra leading point at the edge itself gives the first corner a line along the
        // sheet, in which its bend can begin. The remaining points are shifted outwards by the
        // same set-back.
        std::vector<kernel::Point> along{origin, origin + edge.out * setBack};
        for (std::size_t k = 1; k < u.size(); ++k) along.push_back(origin + edge.out * (u[k] + setBack) + up * v[k]);
        // Thickened away from the sheet's face: to the right when out × along is -up.
        const bool right = kernel::dot(kernel::cross(edge.out, edge.along), up) < 0.0;
        // The side follows the direction of travel: with out = x and up = z, travelling along y
        // gives left, along -y right.
        auto section = ThickenedRun(along, edge.along, thickness, radius, right);
        if (!section) return Refused("a miter flange's profile cannot be thickened: " + section.error().message);
        auto piece = kernel::extrudeBlind(*section, edge.along, to - from);
        if (!piece) return piece.error();
        kernel::Shape cutPiece = *piece;
        // The sum of two unit directions is normal to the plane halving the corner: x followed by
        // y gives (1, 1, 0) before scaling. Opposite directions sum to nothing and define no
        // plane.
        auto miter = [&](const ChainEdge& before, const ChainEdge& after) -> kernel::Result<kernel::Vector> {
            const kernel::Vector half = before.along + after.along;
            if (!(half.length() > 1e-6)) return Refused("the edges of a miter flange turn back at a corner");
            return half.normalized();
        };
        // Both pieces at a corner use the same normal and corner point, each plane shifted by half
        // the gap into its own piece. A gap of 1 puts them 0.5 either side of the corner. Here the
        // normal is negated, as the material to remove lies before the start.
        if (i > 0) {
            auto n = miter((*chain)[i - 1], edge);
            if (!n) return n.error();
            auto kept = KeepBehind(cutPiece, edge.start + *n * (gap / 2), -*n, 4.0 * (beyond + edge.length));
            if (!kept) return kept.error();
            cutPiece = *kept;
        }
        // A middle edge is trimmed twice, this cut working on the result of the one above.
        if (i < last) {
            auto n = miter(edge, (*chain)[i + 1]);
            if (!n) return n.error();
            auto kept = KeepBehind(cutPiece, edge.end - *n * (gap / 2), *n, 4.0 * (beyond + edge.length));
            if (!kept) return kept.error();
            cutPiece = *kept;
        }
        pieces.push_back(cutPiece);
    }
    return pieces;
}

kernel::Status AddMiterFlangePieces(const std::vector<kernel::Shape>& pieces, std::vector<kernel::Shape>& solids,
                                    kernel::ShapeHistory& history) {
    // Taken once, before any piece is added, so that every union is held to the same number of
    // bodies. A count that falls is refused as well as one that grows.
    const std::size_t bodies = solids.size();
    // Pieces are united one after another, each with the result of the one before. When one is
    // refused, what the earlier ones did to solids is not undone here.
    for (const kernel::Shape& piece : pieces) {
        if (kernel::Status united = CombineWithPart(piece, false, true, solids, history); !united) return united;
        if (solids.size() != bodies) return Refused("the miter flange does not meet the sheet at its edges");
    }
    return {};
}

}  // namespace hoststandin::detail
