// A groove of one round wall right across the part. The cylinder runs from a planar end face
// square to its axis to a parallel one beyond, or out through the sides it crosses at both ends
// (the round of a turned stock), and every edge of it is convex: it has no floor, it is open all
// along its length where it leaves the faces it crosses (the top of the stock, the side of a
// boss standing there). No loop of any face holds its profile, which is the circle of the
// cylinder on the end face, or on a plane beyond the part: the feature is the whole cylinder
// between the end faces (or a tenth past the part at each end), which must hold no material of
// the body. What the cut took off lies inside the
// cylinder and takes all of the wall: the air behind the faces the groove opens onto, carried
// on across it (the layer between the end faces, split by those surfaces and less the body,
// gives the pieces that lie on the wall inside the cylinder), or else what those faces close
// over once the wall is deleted.
#include "platform/engine/detail/RoundGroove.h"

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace enginestandin::detail {

namespace {

using kernel::Convexity;

/// Distances below this (metres) are nought.
constexpr double kDistance = 1e-7;
/// Volumes and areas agree when they differ by less than this share.
constexpr double kShare = 1e-6;

bool OnCylinder(const kernel::SurfaceInfo& info, const kernel::SurfaceInfo& cylinder) {
    if (info.kind != kernel::SurfaceKind::Cylinder || std::fabs(info.radius - cylinder.radius) > kDistance) return false;
    const kernel::Vector axis = cylinder.axis.normalized();
    if (kernel::cross(info.axis.normalized(), axis).length() > kAngularTolerance) return false;
    const kernel::Vector d = info.origin - cylinder.origin;
    return (d - axis * kernel::dot(d, axis)).length() < kDistance;
}

/// Whether the faces of fill on the wall's cylinder add up to the wall's whole area.
bool CoversTheWall(const FaceGraph& graph, int wall, const TopoDS_Shape& fill) {
    const kernel::SurfaceInfo& round = graph.node(wall).surface;
    double covered = 0.0;
    for (TopExp_Explorer faces(fill, TopAbs_FACE); faces.More(); faces.Next()) {
        const auto info = kernel::surfaceInfo(kernel::Shape::fromOcc(faces.Current()));
        if (!info || !OnCylinder(*info, round)) continue;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(faces.Current(), props);
        covered += props.Mass();
    }
    const double bare = graph.node(wall).area;
    return std::fabs(covered - bare) <= kShare * bare;
}

std::optional<double> VolumeOf(const TopoDS_Shape& shape) {
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) return 0.0;
    const auto v = kernel::volume(kernel::Shape::fromOcc(shape));
    if (!v) return std::nullopt;
    return *v;
}

/// The common of a and b (b is left as it is), or null when the boolean fails.
std::optional<TopoDS_Shape> Common(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Common common;
    TopTools_ListOfShape arguments;
    arguments.Append(a);
    TopTools_ListOfShape tools;
    tools.Append(b);
    common.SetArguments(arguments);
    common.SetTools(tools);
    common.SetNonDestructive(Standard_True);
    common.SetRunParallel(Standard_False);
    common.Build();
    if (!common.IsDone() || common.HasErrors()) return std::nullopt;
    return common.Shape();
}

/// What the groove took off: the body with the wall deleted, its neighbours carried on to close
/// over the groove, less the body. Null when that cannot be made, when it reaches out of the
/// cylinder, or when it leaves some of the wall bare.
std::optional<TopoDS_Shape> TakenOffByDeleting(const FaceGraph& graph, int wall, const TopoDS_Shape& cylinder,
                                     double cylinderVolume) {
    const TopoDS_Shape& body = graph.topology().root().occ();
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(body);
    defeaturing.AddFaceToRemove(graph.node(wall).face.occ());
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_False);
    defeaturing.Build();
    if (!defeaturing.IsDone() || defeaturing.HasErrors()) return std::nullopt;
    const TopoDS_Shape filled = defeaturing.Shape();
    if (!kernel::checkValidity(kernel::Shape::fromOcc(filled))) return std::nullopt;
    BRepAlgoAPI_Cut cut;
    {
        TopTools_ListOfShape arguments;
        arguments.Append(filled);
        TopTools_ListOfShape tools;
        tools.Append(body);
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.SetNonDestructive(Standard_True);
        cut.SetRunParallel(Standard_False);
        cut.Build();
    }
    if (!cut.IsDone() || cut.HasErrors()) return std::nullopt;
    // One solid, all inside the cylinder.
    TopoDS_Shape fill;
    int solids = 0;
    for (TopExp_Explorer it(cut.Shape(), TopAbs_SOLID); it.More(); it.Next()) {
        fill = it.Current();
        ++solids;
    }
    if (solids != 1) return std::nullopt;
    const auto whole = VolumeOf(fill);
    const auto inside = Common(fill, cylinder);
    if (!whole || !inside) return std::nullopt;
    const auto within = VolumeOf(*inside);
    if (!within || *whole - *within > kShare * cylinderVolume) return std::nullopt;
    // Every piece of the wall is a face of what the cut took off.
    if (!CoversTheWall(graph, wall, fill)) return std::nullopt;
    return fill;
}

/// What the groove took off: the pieces of the layer between the end faces, split by the
/// surfaces of the faces it opens onto and less the body, that lie inside the cylinder and on
/// its wall, fused. Null when it cannot be told or leaves some of the wall bare.
std::optional<TopoDS_Shape> TakenOffBySplitting(const FaceGraph& graph, int wall, const std::vector<int>& sides,
                                     const kernel::Point& start, const kernel::Vector& d, double length,
                                     const TopoDS_Shape& cylinder, double cylinderVolume) {
    const kernel::Shape& body = graph.topology().root();
    Bnd_Box box;
    BRepBndLib::Add(body.occ(), box);
    if (box.IsVoid()) return std::nullopt;
    const double size = std::sqrt(box.SquareExtent());
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Dir dir(d.x, d.y, d.z);
    const gp_Pln plane(gp_Pnt(start.x, start.y, start.z), dir);
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, gp_Pnt((x0 + x1) / 2.0, (y0 + y1) / 2.0, (z0 + z1) / 2.0), u, v);
    BRepBuilderAPI_MakeFace base(gp_Pln(ElSLib::Value(u, v, plane), dir), -2.0 * size, 2.0 * size, -2.0 * size,
                                 2.0 * size);
    if (!base.IsDone()) return std::nullopt;
    BRepPrimAPI_MakePrism layer(base.Face(), gp_Vec(dir) * length, Standard_True);
    if (!layer.IsDone()) return std::nullopt;

    std::vector<kernel::Shape> tools;
    for (int side : sides) {
        const auto extended = ExtendedSideSurface(graph, side);
        if (!extended) return std::nullopt;
        tools.push_back(*extended);
    }
    const auto air = LayerPiecesOutside(kernel::Shape::fromOcc(layer.Shape()), tools, body);
    if (!air) return std::nullopt;

    const kernel::SurfaceInfo& round = graph.node(wall).surface;
    TopTools_ListOfShape chosen;
    for (TopExp_Explorer it(air->occ(), TopAbs_SOLID); it.More(); it.Next()) {
        bool onWall = false;
        for (TopExp_Explorer faces(it.Current(), TopAbs_FACE); faces.More() && !onWall; faces.Next()) {
            const auto info = kernel::surfaceInfo(kernel::Shape::fromOcc(faces.Current()));
            onWall = info && OnCylinder(*info, round);
        }
        if (!onWall) continue;
        const auto whole = VolumeOf(it.Current());
        const auto inside = Common(it.Current(), cylinder);
        if (!whole || !inside) return std::nullopt;
        const auto within = VolumeOf(*inside);
        if (!within) return std::nullopt;
        // A piece on the wall that reaches out of the cylinder is air beside the part.
        if (*whole - *within > kShare * cylinderVolume) continue;
        chosen.Append(it.Current());
    }
    if (chosen.IsEmpty()) return std::nullopt;
    TopoDS_Shape fill = chosen.First();
    if (chosen.Extent() > 1) {
        BRepAlgoAPI_Fuse fuse;
        TopTools_ListOfShape first;
        first.Append(chosen.First());
        TopTools_ListOfShape rest;
        for (auto it = ++chosen.cbegin(); it != chosen.cend(); ++it) rest.Append(*it);
        fuse.SetArguments(first);
        fuse.SetTools(rest);
        fuse.SetRunParallel(Standard_False);
        fuse.Build();
        if (!fuse.IsDone() || fuse.HasErrors()) return std::nullopt;
        const auto unified = kernel::unifySameDomain(kernel::Shape::fromOcc(fuse.Shape()));
        if (!unified) return std::nullopt;
        fill = unified->occ();
    }
    // Every piece of the wall is a face of what the cut took off.
    if (!CoversTheWall(graph, wall, fill)) return std::nullopt;
    return fill;
}

/// Whether the body and the fill make one valid solid whose faces on one surface merge.
bool FillsCleanly(const FaceGraph& graph, const TopoDS_Shape& fill) {
    BRepAlgoAPI_Fuse fuse;
    TopTools_ListOfShape arguments;
    arguments.Append(graph.topology().root().occ());
    TopTools_ListOfShape tools;
    tools.Append(fill);
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetNonDestructive(Standard_True);
    fuse.SetRunParallel(Standard_False);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return false;
    const auto merged = kernel::unifySameDomain(kernel::Shape::fromOcc(fuse.Shape()));
    if (!merged) return false;
    int solids = 0;
    for (TopExp_Explorer it(merged->occ(), TopAbs_SOLID); it.More(); it.Next()) ++solids;
    return solids == 1 && kernel::checkValidity(*merged);
}

}  // namespace

bool RoundGrooveCandidate(const FaceGraph& graph, int wall, const std::vector<char>& claimed, Candidate& out) {
    if (claimed[static_cast<std::size_t>(wall)] || !graph.isCylinder(wall) || !graph.node(wall).known) return false;
    const FaceNode& node = graph.node(wall);
    const kernel::SurfaceInfo& round = node.surface;
    // The material lies outside the wall.
    if (round.outward || !(round.radius > kDistance)) return false;
    const kernel::Vector axis = round.axis.normalized();

    // Every edge is convex; two of the faces across them are planes square to the axis, one at
    // each end, facing away from each other; the others are what the groove opens onto.
    std::vector<int> ends;
    std::vector<int> sides;
    for (const FaceLoop& loop : node.loops)
        for (const LoopEdge& edge : loop.edges) {
            if (edge.across < 0) continue;  // the seam
            if (edge.across == wall || edge.convexity != Convexity::Convex) return false;
            const int face = edge.across;
            const bool square = graph.isPlane(face) &&
                                kernel::cross(graph.planeNormal(face).normalized(), axis).length() < kAngularTolerance;
            std::vector<int>& list = square ? ends : sides;
            if (std::find(list.begin(), list.end(), face) == list.end()) list.push_back(face);
        }
    if ((ends.size() != 2 && !ends.empty()) || sides.empty()) return false;
    for (int side : sides) {
        const FaceNode& other = graph.node(side);
        if (!other.known) return false;
        const kernel::SurfaceKind kind = other.surface.kind;
        if (kind != kernel::SurfaceKind::Plane && kind != kernel::SurfaceKind::Cylinder &&
            kind != kernel::SurfaceKind::Cone)
            return false;
    }
    kernel::Vector d = axis;
    kernel::Point start;
    double length = 0.0;
    int first = -1;
    int last = -1;
    if (!ends.empty()) {
        first = std::min(ends[0], ends[1]);
        last = std::max(ends[0], ends[1]);
        d = -graph.planeNormal(first).normalized();
        if (kernel::dot(graph.planeNormal(last).normalized(), d) < 1.0 - kAngularTolerance) return false;
        const kernel::Point& p = graph.node(first).surface.origin;
        start = round.origin + axis * kernel::dot(p - round.origin, axis);
        length = graph.planeOffset(last, start, d);
        if (!(length > kDistance)) return false;
        // The wall runs from one end face to the other.
        const kernel::Interval extent = graph.extentAlong(wall, start, d);
        if (std::fabs(extent.first) > kDistance || std::fabs(extent.last - length) > kDistance) return false;
    } else {
        // Both ends open onto the sides the groove crosses (the round of a turned part): it is
        // seen along its run from a plane beyond the part, and runs a tenth past it at each end.
        Bnd_Box box;
        BRepBndLib::Add(graph.topology().root().occ(), box);
        if (box.IsVoid()) return false;
        double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
        box.Get(x0, y0, z0, x1, y1, z1);
        double low = std::numeric_limits<double>::max();
        double high = -std::numeric_limits<double>::max();
        for (const double x : {x0, x1})
            for (const double y : {y0, y1})
                for (const double z : {z0, z1}) {
                    const double along = kernel::dot(kernel::Point{x, y, z} - round.origin, axis);
                    low = std::min(low, along);
                    high = std::max(high, along);
                }
        const double margin = 0.1 * (high - low);
        start = round.origin + axis * (low - margin);
        length = high - low + 2.0 * margin;
        if (!(length > kDistance)) return false;
    }

    try {
        BRepPrimAPI_MakeCylinder make(gp_Ax2(gp_Pnt(start.x, start.y, start.z), gp_Dir(d.x, d.y, d.z)), round.radius,
                                      length);
        make.Build();
        if (!make.IsDone()) return false;
        const TopoDS_Shape cylinder = make.Solid();
        const auto whole = VolumeOf(cylinder);
        if (!whole || !(*whole > 0.0)) return false;
        // The whole cylinder is air: the groove holds no material of the body.
        const auto inside = Common(cylinder, graph.topology().root().occ());
        if (!inside) return false;
        const auto material = VolumeOf(*inside);
        if (!material || *material > kShare * *whole) return false;
        // The two ways of telling it close the groove with faces of their own: the first whose
        // fill the body takes in one solid with its faces merged is the one.
        std::optional<TopoDS_Shape> fill = TakenOffBySplitting(graph, wall, sides, start, d, length, cylinder, *whole);
        if (fill && !FillsCleanly(graph, *fill)) fill.reset();
        if (!fill) fill = TakenOffByDeleting(graph, wall, cylinder, *whole);
        if (fill && !FillsCleanly(graph, *fill)) return false;
        if (!fill || !kernel::checkValidity(kernel::Shape::fromOcc(*fill))) return false;
        const auto filled = VolumeOf(*fill);
        if (!filled || !(*filled > 0.0) || !(*filled < *whole)) return false;

        Candidate candidate;
        candidate.volume = VOLUME_DEPRESSION;
        candidate.type = FEA_SLOT;
        candidate.subType = FEA_THROUGH;
        // The profile is drawn from the solid's end face, a circle that lies partly off the part:
        // a groove, not a hole drilled there.
        candidate.identity = 0;
        candidate.revolved = true;
        candidate.startCentre = start;
        candidate.startRadius = round.radius;
        candidate.endRadius = round.radius;
        candidate.profileFace = first >= 0 ? first : wall;
        candidate.direction = d;
        candidate.length = length;
        candidate.walls = {wall};
        if (first >= 0) candidate.startFaces = {first};
        candidate.startCreated = false;
        if (last >= 0) candidate.endFaces = {last};
        candidate.endCreated = false;
        candidate.sideFaces = sides;
        // Open at both ends onto the sides it crosses: the groove comes after the features that
        // made them.
        if (first < 0) candidate.openingFaces = sides;
        candidate.takenOff = kernel::Shape::fromOcc(*fill);
        out = std::move(candidate);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace enginestandin::detail
