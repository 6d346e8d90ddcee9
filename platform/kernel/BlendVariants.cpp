// Fillets with radii per edge end over BRepFilletAPI_MakeFillet, distance-angle chamfers over
// BRepFilletAPI_MakeChamfer, and vertex chamfers as the cut of the corner's tetrahedron.
#include "platform/kernel/BlendVariants.h"

#include <Message_ProgressRange.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLib.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <string>
#include <utility>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Fillet.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Topology.h"

namespace kernel {
namespace {

// Rounds edges with radii that change along each edge, bevels edges by a distance and an angle,
// and cuts off corners where three straight edges meet. The two edge operations build inside a
// rehearsal callback, which also records the history and checks the new solid; checkedInRehearsal
// then takes that outcome, the recorded history and the caller's history pointer. The corner
// operation makes only a small tetrahedron and leaves the subtraction and its history to cut.
constexpr double kRightAngle = 1.5707963267948966;

// NaN and infinity are refused along with lengths no greater than the linear tolerance.
bool positive(double value) { return std::isfinite(value) && value > kLinearTolerance; }


}  // namespace

// Works in two passes over the edges: the first puts each one into a chain of the fillet maker,
// the second sets the radii on the edge's place in its chain. The inner radii are optional;
// without them the radius runs from start to end.
Result<Shape> filletEdgesWithRadii(const Shape& solid, const std::vector<Shape>& edges,
                                   const std::vector<EdgeRadii>& radii, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "fillet", "body"); !s) return s.error();
  if (edges.empty()) return makeError(ErrorCode::InvalidArgument, "fillet: no edges");
  if (radii.size() != edges.size()) return makeError(ErrorCode::InvalidArgument, "fillet: one pair of radii per edge");
  for (const EdgeRadii& r : radii) {
    bool allPositive = positive(r.start) && positive(r.end);
    for (double inner : r.inner) allPositive = allPositive && positive(inner);
    if (!allPositive) return makeError(ErrorCode::InvalidArgument, "fillet: the radii must be positive");
  }
  // Filled from inside the callback, so it is declared outside it and stays alive until the result
  // is handed on.
  ShapeHistory recorded;
  auto raw = detail::rehearsedHandingBack("fillet", solid, recorded, [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(solid.occ(), TopAbs_EDGE, own);
    BRepFilletAPI_MakeFillet fillet(solid.occ());
    detail::setFilletTolerances(fillet);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (edges[i].type() != ShapeType::Edge || !own.Contains(edges[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "fillet: edge " + std::to_string(i + 1) + " is not an edge of the body");
      const TopoDS_Edge& edge = TopoDS::Edge(edges[i].occ());
      // Add also takes in the edges that continue this one tangentially, so a later edge of the
      // list may already be in a chain, as is one listed twice. Contour returns 0 only for an edge
      // in no chain. The start radius is a first value, replaced in the second pass.
      if (fillet.Contour(edge) == 0) fillet.Add(radii[i].start, edge);
    }
    // Each edge then gets its own radii inside the chain it joined; the chain's spine runs
    // along or against the edge.
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges[i].occ());
      const int contour = fillet.Contour(edge);
      if (contour == 0) continue;
      for (int j = 1; j <= fillet.NbEdges(contour); ++j) {
        if (!fillet.Edge(contour, j).IsSame(edge)) continue;
        const TopoDS_Vertex first = fillet.FirstVertex(contour);
        // A chain's spine starts at its first vertex: an edge whose own start is further along
        // the spine than its end runs against it.
        TopoDS_Vertex start, end;
        // With the last argument true the vertices follow the edge's orientation: for a reversed
        // edge, start is the vertex at the end of its curve.
        TopExp::Vertices(edge, start, end, Standard_True);
        bool along = true;
        // In a chain of one edge, comparing with the chain's first vertex settles the direction. A
        // closed edge has the same vertex at both ends and counts as running along.
        if (fillet.NbEdges(contour) == 1) {
          along = start.IsSame(first);
        } else {
          const double startParameter = fillet.Abscissa(contour, start);
          const double endParameter = fillet.Abscissa(contour, end);
          along = startParameter <= endParameter;
        }
        // A law is given over the edge's own parameter, so the direction found above plays no part
        // in this branch; it matters only to the two branches that pass a pair of radii.
        if (!radii[i].inner.empty()) {
          // The law runs over the edge's parameter, from its start in the solid to its end.
          const std::vector<double>& inner = radii[i].inner;
          const int count = static_cast<int>(inner.size()) + 2;
          // These are parameters of the edge's curve; first hides the vertex of the same name
          // above.
          double first = 0.0, last = 0.0;
          BRep_Tool::Range(edge, first, last);
          const bool reversed = edge.Orientation() == TopAbs_REVERSED;
          TColgp_Array1OfPnt2d law(1, count);
          for (int k = 0; k < count; ++k) {
            const double radius = k == 0 ? radii[i].start
                                  : k == count - 1 ? radii[i].end
                                                   : inner[static_cast<std::size_t>(k - 1)];
            // In the order of the parameter, which runs against the edge when it is reversed.
            const int at = reversed ? count - 1 - k : k;
            // The radii are spaced evenly over the range. With start 1, inner 2 and 3, end 4 and a
            // range of 0 to 6, count is 4 and the points are (0,1), (2,2), (4,3), (6,4). On a
            // reversed edge they are (0,4), (2,3), (4,2), (6,1). Because at gives both the slot
            // and the parameter, the array rises in parameter either way.
            law.SetValue(at + 1, gp_Pnt2d(first + (last - first) * at / (count - 1), radius));
          }
          fillet.SetRadius(law, contour, j);
        } else if (along) {
          fillet.SetRadius(radii[i].start, radii[i].end, contour, j);
        } else {
          // The pair is given in the chain's direction: an edge asking for 1 to 3 but running
          // against its chain passes 3, then 1.
          fillet.SetRadius(radii[i].end, radii[i].start, contour, j);
        }
      }
    }
    fillet.Build(range);
    if (!fillet.IsDone()) return makeError(ErrorCode::OperationFailed, "the fillet could not be made with those radii");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    // The history is drawn from the maker, so this has to follow a successful Build.
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, fillet));
    // A blend leaves the faces away from its edges as they were: only what it made is checked,
    // here in the rehearsal, where the blend's time limit bounds the check too (on real parts
    // the validity check of a round's faces can loop without end).
    return detail::checkedSolidResult(Shape::fromOcc(fillet.Shape()), "fillet", nullptr, &solid);
  });
  return detail::checkedInRehearsal(std::move(raw), recorded, history);
}

// The distance is measured on the reference face and the angle is taken from that face, so
// exchanging the two faces generally changes the bevel. Each edge of the list gets the same
// distance and angle.
Result<Shape> chamferEdgesDistanceAngle(const Shape& solid, const std::vector<ChamferEdge>& edges, double distance,
                                        double angle, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "chamfer", "body"); !s) return s.error();
  if (edges.empty()) return makeError(ErrorCode::InvalidArgument, "chamfer: no edges");
  if (!positive(distance)) return makeError(ErrorCode::InvalidArgument, "chamfer: the distance must be positive");
  // The angle is in radians, with both limits excluded. Between two perpendicular planes, distance
  // 2 with an angle of pi/4 also takes 2 off the other face; at a right angle the bevel would run
  // parallel to that face and never reach it.
  if (!std::isfinite(angle) || angle <= 1e-9 || angle >= kRightAngle)
    return makeError(ErrorCode::InvalidArgument, "chamfer: the angle lies between 0 and a right angle");
  ShapeHistory recorded;
  auto raw = detail::rehearsedHandingBackUnlessPlanar("chamfer", solid, recorded, [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    // Each face is listed once per edge even if the edge bounds it twice. The seam of a cylinder
    // therefore has one face here and is turned down by the count of two below.
    TopExp::MapShapesAndUniqueAncestors(solid.occ(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    BRepFilletAPI_MakeChamfer make(solid.occ());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const std::string which = "chamfer: edge " + std::to_string(i + 1);
      const Shape& edge = edges[i].edge;
      if (edge.type() != ShapeType::Edge || !edgeFaces.Contains(edge.occ()))
        return makeError(ErrorCode::InvalidArgument, which + " is not an edge of the body");
      const TopTools_ListOfShape& faces = edgeFaces.FindFromKey(edge.occ());
      if (faces.Extent() != 2) return makeError(ErrorCode::InvalidArgument, which + " does not join two faces");
      // Without a reference face from the caller, the first face in the map's order is used.
      TopoDS_Shape reference = faces.First();
      if (!edges[i].referenceFace.isNull()) {
        // IsSame ignores orientation, so the face may come in either orientation.
        if (!edges[i].referenceFace.occ().IsSame(faces.First()) && !edges[i].referenceFace.occ().IsSame(faces.Last()))
          return makeError(ErrorCode::InvalidArgument, which + ": the reference face is not one of the edge's faces");
        reference = edges[i].referenceFace.occ();
      }
      make.AddDA(distance, angle, TopoDS::Edge(edge.occ()), TopoDS::Face(reference));
    }
    make.Build(range);
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the chamfer could not be made with that distance and angle");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, make));
    return detail::checkedSolidResult(Shape::fromOcc(make.Shape()), "chamfer", nullptr, &solid);
  });
  return detail::checkedInRehearsal(std::move(raw), recorded, history);
}

// Marks a point on each of the three edges at its distance from the corner, builds the tetrahedron
// between the corner and those points, and subtracts it from the body.
Result<Shape> chamferVertex(const Shape& solid, const Shape& vertex, const std::array<double, 3>& distances,
                            ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "vertex chamfer", "body"); !s) return s.error();
  for (double d : distances)
    if (!positive(d)) return makeError(ErrorCode::InvalidArgument, "vertex chamfer: the distances must be positive");
  if (vertex.type() != ShapeType::Vertex)
    return makeError(ErrorCode::InvalidArgument, "vertex chamfer: the corner is not a vertex");
  const Topology topology(solid);
  if (topology.indexOf(vertex) < 0)
    return makeError(ErrorCode::InvalidArgument, "vertex chamfer: the vertex is not one of the body");
  // The order of this list decides which distance goes to which edge: distances[0] belongs to
  // edges[0], and so on.
  const std::vector<Shape> edges = topology.edgesOfVertex(vertex);
  if (edges.size() != 3)
    return makeError(ErrorCode::InvalidArgument, "vertex chamfer: three edges must meet at the vertex");
  auto corner = detail::guarded<Shape>("vertex chamfer", [&]() -> Result<Shape> {
    const gp_Pnt apex = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
    std::array<gp_Pnt, 3> points;
    for (std::size_t i = 0; i < 3; ++i) {
      TopoDS_Vertex a, b;
      TopExp::Vertices(TopoDS::Edge(edges[i].occ()), a, b);
      // The corner may be either end of the edge, so the far end is whichever vertex is not the
      // corner.
      const TopoDS_Vertex& other = a.IsSame(vertex.occ()) ? b : a;
      const gp_Pnt far = BRep_Tool::Pnt(other);
      const gp_Vec along(apex, far);
      double curveFirst = 0.0, curveLast = 0.0;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edges[i].occ()), curveFirst, curveLast);
      // A line's parameter measures length, so on a straight edge the parameter range equals the
      // distance between the ends, here to one part in ten million. The null test comes first
      // because the type test dereferences the curve.
      if (curve.IsNull() || std::abs(along.Magnitude() - std::abs(curveLast - curveFirst)) > 1e-7 * along.Magnitude() ||
          curve->DynamicType() != STANDARD_TYPE(Geom_Line))
        return makeError(ErrorCode::InvalidArgument, "vertex chamfer: the edges at the vertex must be straight");
      // A distance equal to the edge's length is refused too: on an edge 5 long, 4.9 passes and 5
      // does not, so part of each edge remains.
      if (distances[i] >= along.Magnitude())
        return makeError(ErrorCode::InvalidArgument, "vertex chamfer: a distance reaches past its edge");
      // With the corner at the origin, the far end at (10,0,0) and a distance of 2, the point is
      // (2,0,0).
      points[i] = apex.Translated(along.Normalized() * distances[i]);
    }
    // The tetrahedron of the corner, sewn from its four triangles.
    const auto triangle = [](const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
      BRepBuilderAPI_MakePolygon polygon(a, b, c, Standard_True);
      return BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
    };
    // Each triangle is made with its own edges and vertices; sewing merges those that coincide
    // within this tolerance, which turns four loose faces into one shell.
    BRepBuilderAPI_Sewing sewing(1e-7);
    sewing.Add(triangle(apex, points[0], points[1]));
    sewing.Add(triangle(apex, points[1], points[2]));
    sewing.Add(triangle(apex, points[2], points[0]));
    // This side lies across the corner; the other three meet at the apex.
    sewing.Add(triangle(points[0], points[1], points[2]));
    sewing.Perform();
    TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
    if (!shells.More()) return makeError(ErrorCode::OperationFailed, "vertex chamfer: the corner could not be closed");
    BRepBuilderAPI_MakeSolid make(TopoDS::Shell(shells.Current()));
    TopoDS_Solid tetrahedron = make.Solid();
    // The triangles are not wound to face outward, so the solid might enclose everything outside
    // the tetrahedron. This turns it where needed, so that the cut removes only the finite corner.
    BRepLib::OrientClosedSolid(tetrahedron);
    return Shape::fromOcc(tetrahedron);
  });
  if (!corner) return corner;
  return cut(solid, *corner, history);
}

}  // namespace kernel
