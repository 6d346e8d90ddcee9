// Sheets, swept and turned solids and described bodies over BRepBuilderAPI, BRepPrimAPI and
// BRepBuilderAPI_Sewing; extreme points over BRepExtrema_DistShapeShape against a far plane.
#include "platform/kernel/SheetBodies.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <functional>
#include <cmath>
#include <set>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

// One turn in radians. The angle checks below allow 1e-9 around it, so an angle rounded slightly
// upwards, such as 6.2831853072, still counts as a full turn.
constexpr double kFullTurn = 6.283185307179586;

gp_Pnt toOcc(const Point& p) { return {p.x, p.y, p.z}; }
Point fromOcc(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

Error refused(const char* operation, const std::string& message) {
  return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": " + message);
}

// The direction need not be a unit vector, as it is normalized here. The length test is a negation
// so that NaN is refused together with zero. It has to come before gp_Dir, which throws when it is
// given a vector of no length.
Result<gp_Ax1> axisOf(const Axis& axis, const char* operation) {
  const Vector d = axis.direction.normalized();
  if (!(d.length() > 0.0)) return refused(operation, "the axis has no direction");
  return gp_Ax1(toOcc(axis.origin), gp_Dir(d.x, d.y, d.z));
}

// Refuses infinite and NaN angles, zero, negative angles and more than one turn. Because of the
// margin an accepted angle can exceed kFullTurn by a hair, so the callers cut it back before they
// hand it to OpenCASCADE.
Status requireTurn(double angle, const char* operation) {
  if (!std::isfinite(angle) || angle <= 0.0 || angle > kFullTurn + 1e-9)
    return refused(operation, "the angle lies above 0 and at most a full turn");
  return {};
}

/// The faces of a sheet, a shell or a body, and whether there are any.
std::vector<TopoDS_Face> facesOf(const Shape& sheet) {
  std::vector<TopoDS_Face> faces;
  // Exploring a lone face for faces yields that face, so a face, a shell and a body can be passed
  // alike. A shape without faces gives an empty list, which sweptFaces refuses.
  for (TopExp_Explorer it(sheet.occ(), TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
  return faces;
}

/// The solids swept from each face, put together.
Result<Shape> sweptFaces(const std::vector<TopoDS_Face>& faces, const std::function<TopoDS_Shape(const TopoDS_Face&)>& sweep,
                         const char* operation) {
  if (faces.empty()) return refused(operation, "the sheet has no face");
  BRep_Builder builder;
  TopoDS_Compound all;
  // A TopoDS_Compound starts out null, so it must be made before anything can be added to it.
  builder.MakeCompound(all);
  for (const TopoDS_Face& face : faces) {
    // There is one solid per face: a shell of three faces gives three solids side by side in the
    // compound, and nothing here fuses them. The sweep reports failure by a null shape, which ends
    // the whole operation and drops the solids made so far.
    const TopoDS_Shape solid = sweep(face);
    if (solid.IsNull()) return makeError(ErrorCode::OperationFailed, std::string(operation) + ": a face could not be swept");
    builder.Add(all, solid);
  }
  return Shape::fromOcc(all);
}

}  // namespace

// The face types are checked before any OpenCASCADE work starts, so one wrong shape refuses the
// whole list. Faces that share no edge are not refused here; whether they join is left to the
// sewing.
Result<Shape> sheetOfFaces(const std::vector<Shape>& faces) {
  if (faces.empty()) return refused("sheet", "no face was given");
  for (const Shape& face : faces)
    if (face.type() != ShapeType::Face) return refused("sheet", "only faces make a sheet");
  return detail::guarded<Shape>("sheet", [&]() -> Result<Shape> {
    BRepBuilderAPI_Sewing sewing(Precision::Confusion());
    for (const Shape& face : faces) {
      // The first flag copies the geometry too and the second leaves any triangulation behind. The
      // sheet therefore shares neither topology nor curves and surfaces with the input. It also
      // means that neighbouring copies no longer share their common edge, which the sewing has to
      // join again.
      BRepBuilderAPI_Copy copy(face.occ(), Standard_True, Standard_False);
      if (!copy.IsDone()) return makeError(ErrorCode::OperationFailed, "sheet: a face could not be copied");
      sewing.Add(copy.Shape());
    }
    // Sewing finds the coinciding edges within Precision::Confusion(), 1e-7, and merges them.
    // SewedShape() has its result only after Perform().
    sewing.Perform();
    TopoDS_Shape sewn = sewing.SewedShape();
    // A single face has nothing to be sewn to and comes back as a bare face. It is wrapped in a
    // shell so that callers get a shell in that case too.
    if (sewn.ShapeType() == TopAbs_FACE) {
      TopoDS_Shell shell;
      BRep_Builder builder;
      builder.MakeShell(shell);
      builder.Add(shell, sewn);
      sewn = shell;
    }
    return Shape::fromOcc(sewn);
  });
}

// Only the surface under the face is used. Its boundary and holes are dropped, and the new
// boundary is the four sides of the parameter box.
Result<Shape> trimmedFace(const Shape& face, const ParameterRange& range) {
  if (face.type() != ShapeType::Face) return refused("trimmed face", "the surface is not a face's");
  // Written as negations so that an empty, a reversed and a NaN range are refused in both
  // directions.
  if (!(range.u.length() > 0.0) || !(range.v.length() > 0.0))
    return refused("trimmed face", "the parameter box has no area");
  return detail::guarded<Shape>("trimmed face", [&]() -> Result<Shape> {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face.occ()));
    // The bounds are given in the order u first, u last, v first, v last. Bounds that the surface
    // cannot take leave the builder not done. The last argument is the tolerance for recognising
    // sides that shrink to a point, such as the pole of a sphere.
    BRepBuilderAPI_MakeFace make(surface, range.u.first, range.u.last, range.v.first, range.v.last,
                                 Precision::Confusion());
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "trimmed face: the surface cannot be trimmed so");
    return Shape::fromOcc(make.Face());
  });
}

// Direction and length are separate: the direction is normalized, so its own length has no effect.
// A length of zero or below is refused rather than read as a sweep the other way.
Result<Shape> extrudeSheet(const Shape& sheet, const Vector& direction, double length) {
  const Vector d = direction.normalized();
  if (!(d.length() > 0.0)) return refused("sheet extrusion", "no direction");
  if (!std::isfinite(length) || length <= 0.0) return refused("sheet extrusion", "the length must be positive");
  auto raw = detail::guarded<Shape>("sheet extrusion", [&]() -> Result<Shape> {
    // With direction (0, 0, 5) and length 3 the sweep vector is (0, 0, 3).
    const gp_Vec run(d.x * length, d.y * length, d.z * length);
    return sweptFaces(
        facesOf(sheet),
        [&](const TopoDS_Face& face) {
          // The True flag makes the prism work on a copy of the face, so the solid does not share
          // it with the input sheet. A failed prism is turned into a null shape, the sign of
          // failure that sweptFaces looks for.
          BRepPrimAPI_MakePrism prism(face, run, Standard_True);
          return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
        },
        "sheet extrusion");
  });
  if (!raw) return raw;
  // The sweep is checked outside the guarded block, and its compound reaches the caller only
  // through this check.
  return detail::checkedSolidResult(*raw, "sheet extrusion");
}

Result<Shape> revolveSheet(const Shape& sheet, const Axis& axis, double angle) {
  if (Status s = requireTurn(angle, "sheet revolution"); !s) return s.error();
  auto ax = axisOf(axis, "sheet revolution");
  if (!ax) return ax.error();
  auto raw = detail::guarded<Shape>("sheet revolution", [&]() -> Result<Shape> {
    return sweptFaces(
        facesOf(sheet),
        [&](const TopoDS_Face& face) {
          // The angle can lie up to 1e-9 above a turn after requireTurn, so it is cut to kFullTurn
          // here. As in the extrusion, the face is copied and a null shape stands for failure.
          BRepPrimAPI_MakeRevol revol(face, *ax, std::min(angle, kFullTurn), Standard_True);
          return revol.IsDone() ? revol.Shape() : TopoDS_Shape();
        },
        "sheet revolution");
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sheet revolution");
}

// Unlike revolveSheet, this takes a wire and makes the face itself, so that it can also hand back
// that face at both ends of the turn. The type is tested first because TopoDS::Wire throws for a
// shape of another type.
Result<RevolvedLoop> revolveLoop(const Shape& loop, const Axis& axis, double angle) {
  if (loop.type() != ShapeType::Wire) return refused("loop revolution", "the loop is not a wire");
  if (Status s = requireTurn(angle, "loop revolution"); !s) return s.error();
  auto ax = axisOf(axis, "loop revolution");
  if (!ax) return ax.error();
  return detail::guarded<RevolvedLoop>("loop revolution", [&]() -> Result<RevolvedLoop> {
    const TopoDS_Wire wire = TopoDS::Wire(loop.occ());
    if (!BRep_Tool::IsClosed(wire)) return refused("loop revolution", "the loop is not closed");
    // The True flag accepts planar wires only. A loop that lies in no single plane leaves the
    // builder not done and is refused as input.
    BRepBuilderAPI_MakeFace make(wire, Standard_True);
    if (!make.IsDone()) return refused("loop revolution", "the loop does not bound a planar face");
    const TopoDS_Face face = make.Face();
    // An angle within 1e-9 of a turn is snapped to exactly one, so that the solid closes on
    // itself. For example 6.283185307 is about 2e-10 short and counts as full.
    const bool full = angle >= kFullTurn - 1e-9;
    BRepPrimAPI_MakeRevol revol(face, *ax, full ? kFullTurn : angle, Standard_True);
    if (!revol.IsDone()) return makeError(ErrorCode::OperationFailed, "the loop could not be revolved about that axis");
    auto solid = detail::checkedSolidResult(Shape::fromOcc(revol.Shape()), "loop revolution");
    if (!solid) return solid.error();
    RevolvedLoop out;
    out.solid = *solid;
    // A full turn has no open ends, so both faces stay null and callers must test for that. For a
    // partial turn FirstShape() is the face where the turn starts and LastShape() the face where
    // it stops.
    if (!full) {
      out.startFace = Shape::fromOcc(revol.FirstShape());
      out.endFace = Shape::fromOcc(revol.LastShape());
    }
    return out;
  });
}

Result<Shape> bodyFromTopology(const TopologyDescription& description) {
  using D = TopologyDescription;
  const char* operation = "described body";
  const int count = static_cast<int>(description.kinds.size());
  // The index of each entity among those of its kind.
  std::vector<int> ordinal(description.kinds.size(), -1);
  // Indexed directly by kind. The kinds run from 1 to 5, so slot 0 stays unused.
  int counts[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const int kind = description.kinds[static_cast<std::size_t>(i)];
    if (kind < D::Vertex || kind > D::Body) return refused(operation, "entity " + std::to_string(i) + " is of no known kind");
    // Points, lines and planes are stored per kind, not per entity. For the kinds Vertex, Edge,
    // Vertex the ordinals are 0, 0, 1, so entity 2 takes points[1].
    ordinal[static_cast<std::size_t>(i)] = counts[kind]++;
  }
  // More geometry than entities is accepted and the surplus is not read. Less is refused here, so
  // that the lookups by ordinal below stay in range.
  if (static_cast<int>(description.points.size()) < counts[D::Vertex] ||
      static_cast<int>(description.lines.size()) < counts[D::Edge] ||
      static_cast<int>(description.planes.size()) < counts[D::Face])
    return refused(operation, "the points, lines and planes do not cover the vertices, edges and faces");
  std::vector<std::vector<std::pair<int, int>>> children(description.kinds.size());
  for (const D::Relation& relation : description.relations) {
    if (relation.parent < 0 || relation.parent >= count || relation.child < 0 || relation.child >= count)
      return refused(operation, "a relation names an entity that is not there");
    const int parentKind = description.kinds[static_cast<std::size_t>(relation.parent)];
    const int childKind = description.kinds[static_cast<std::size_t>(relation.child)];
    // The kinds must follow the chain body, shell, face, edge, vertex without skipping a step. The
    // passes below rely on it: an edge's children can be looked up in vertices, and a face's
    // children in edges, without another test.
    const bool fits = (parentKind == D::Body && childKind == D::Shell) || (parentKind == D::Shell && childKind == D::Face) ||
                      (parentKind == D::Face && childKind == D::Edge) || (parentKind == D::Edge && childKind == D::Vertex);
    if (!fits) return refused(operation, "a relation joins entities of kinds that do not hold one another");
    // Children keep the order of the relations. This order decides which vertex is an edge's start
    // and in which order a face's edges are joined.
    children[static_cast<std::size_t>(relation.parent)].emplace_back(relation.child, relation.sense);
  }
  return detail::guarded<Shape>(operation, [&]() -> Result<Shape> {
    // Both tables are indexed by entity, not by ordinal, and stay null for entities of other
    // kinds. Vertices, edges and faces are made in separate passes, so the description may list
    // its entities in any order.
    std::vector<TopoDS_Vertex> vertices(description.kinds.size());
    std::vector<TopoDS_Edge> edges(description.kinds.size());
    for (int i = 0; i < count; ++i)
      if (description.kinds[static_cast<std::size_t>(i)] == D::Vertex)
        vertices[static_cast<std::size_t>(i)] =
            BRepBuilderAPI_MakeVertex(toOcc(description.points[static_cast<std::size_t>(ordinal[static_cast<std::size_t>(i)])]));
    for (int i = 0; i < count; ++i) {
      if (description.kinds[static_cast<std::size_t>(i)] != D::Edge) continue;
      const auto& ends = children[static_cast<std::size_t>(i)];
      if (ends.size() != 2) return refused(operation, "edge " + std::to_string(i) + " has not two vertices");
      const Axis& line = description.lines[static_cast<std::size_t>(ordinal[static_cast<std::size_t>(i)])];
      const Vector d = line.direction.normalized();
      if (!(d.length() > 0.0)) return refused(operation, "the line of edge " + std::to_string(i) + " has no direction");
      const gp_Lin lin(toOcc(line.origin), gp_Dir(d.x, d.y, d.z));
      const TopoDS_Vertex& a = vertices[static_cast<std::size_t>(ends[0].first)];
      const TopoDS_Vertex& b = vertices[static_cast<std::size_t>(ends[1].first)];
      // The edge is cut from the line between its two vertices, so both must lie on the line
      // within 1e-7.
      if (lin.Distance(BRep_Tool::Pnt(a)) > 1e-7 || lin.Distance(BRep_Tool::Pnt(b)) > 1e-7)
        return refused(operation, "the line of edge " + std::to_string(i) + " misses its vertices");
      BRepBuilderAPI_MakeEdge make(lin, a, b);
      if (!make.IsDone()) return refused(operation, "edge " + std::to_string(i) + " cannot be made");
      edges[static_cast<std::size_t>(i)] = make.Edge();
    }
    BRep_Builder builder;
    TopoDS_Compound body;
    builder.MakeCompound(body);
    std::vector<std::set<int>> bounded;
    int faces = 0;
    for (int i = 0; i < count; ++i) {
      if (description.kinds[static_cast<std::size_t>(i)] != D::Face) continue;
      // The set of edge indices identifies a face whatever the order and sense of its edges. Edges
      // 3, 4, 5 and the same edges run backwards give the same set, so the second face is skipped
      // before its plane is read.
      std::set<int> edgeSet;
      BRepBuilderAPI_MakeWire wire;
      for (const auto& [edge, sense] : children[static_cast<std::size_t>(i)]) {
        wire.Add(sense < 0 ? TopoDS::Edge(edges[static_cast<std::size_t>(edge)].Reversed())
                           : edges[static_cast<std::size_t>(edge)]);
        edgeSet.insert(edge);
      }
      if (edgeSet.empty() || !wire.IsDone()) return refused(operation, "the edges of face " + std::to_string(i) + " do not join");
      if (std::find(bounded.begin(), bounded.end(), edgeSet) != bounded.end()) continue;  // the back of a face
      bounded.push_back(edgeSet);
      const Plane& plane = description.planes[static_cast<std::size_t>(ordinal[static_cast<std::size_t>(i)])];
      const Vector n = plane.normal.normalized();
      if (!(n.length() > 0.0)) return refused(operation, "the plane of face " + std::to_string(i) + " has no normal");
      BRepBuilderAPI_MakeFace make(gp_Pln(toOcc(plane.origin), gp_Dir(n.x, n.y, n.z)), wire.Wire(), Standard_True);
      // The area may be taken only when the face was made, as Face() throws otherwise. The limit
      // 1e-14 is the square of 1e-7, so edges that fold back on themselves and enclose next to
      // nothing are refused.
      GProp_GProps area;
      if (make.IsDone()) BRepGProp::SurfaceProperties(make.Face(), area);
      if (!make.IsDone() || !BRep_Tool::IsClosed(wire.Wire()) || std::abs(area.Mass()) <= 1e-14)
        return refused(operation, "the edges of face " + std::to_string(i) + " bound no face of its plane");
      builder.Add(body, make.Face());
      ++faces;
    }
    if (faces == 0) return refused(operation, "the description has no face");
    // The faces are collected from the compound and passed through sheetOfFaces, which copies and
    // sews them into the result. Its errors are returned unchanged.
    auto sheet = sheetOfFaces([&] {
      std::vector<Shape> all;
      for (TopExp_Explorer it(body, TopAbs_FACE); it.More(); it.Next()) all.push_back(Shape::fromOcc(it.Current()));
      return all;
    }());
    return sheet;
  });
}

Result<Point> extremePoint(const Shape& shape, const Vector& direction) {
  const Vector d = direction.normalized();
  if (!(d.length() > 0.0)) return refused("extreme point", "no direction");
  if (shape.isNull()) return refused("extreme point", "no shape");
  return detail::guarded<Point>("extreme point", [&]() -> Result<Point> {
    Bnd_Box box;
    // The False flag takes the box from the geometry instead of an existing triangulation, so the
    // result does not depend on whether the shape was meshed.
    BRepBndLib::Add(shape.occ(), box, Standard_False);
    if (box.IsVoid()) return refused("extreme point", "the shape has no geometry");
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
    // The diagonal of the box plus 1. The shape reaches at most half a diagonal from the centre,
    // so a plane this far out lies clear of it. The added 1 keeps the distance positive for a
    // single point.
    const double reach = gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1)) + 1.0;
    // The point nearest a plane far out along the direction is the farthest along it.
    const gp_Dir dir(d.x, d.y, d.z);
    // For a flat 3 by 4 rectangle from the origin the reach is 6 and the centre (1.5, 2, 0). Along
    // x the plane stands at x = 7.5, and the nearest points of the rectangle are those at x = 3.
    // The plane is cut to four reaches either way, wide enough to face the whole shape.
    const gp_Pln far(centre.Translated(gp_Vec(dir) * reach), dir);
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(far, -4 * reach, 4 * reach, -4 * reach, 4 * reach).Face();
    BRepExtrema_DistShapeShape distance(shape.occ(), plane);
    if (!distance.IsDone() || distance.NbSolution() < 1)
      return makeError(ErrorCode::OperationFailed, "extreme point: none was found");
    // The shape was passed first, so PointOnShape1 is the point on it and not on the plane. When a
    // whole edge or face lies farthest, this is just the first solution found.
    return fromOcc(distance.PointOnShape1(1));
  });
}

}  // namespace kernel
