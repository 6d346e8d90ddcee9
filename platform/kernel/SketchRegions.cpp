// Sketch contours over BRepBuilderAPI: the curves' ends are clustered into shared vertices,
// the curves chained into wires, the wires nested by point classification and the regions
// made as planar faces with holes.
#include "platform/kernel/SketchRegions.h"

#include "platform/kernel/BoxTree.h"
#include "platform/kernel/FaceBoxes.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Parabola.hxx>
#include <Precision.hxx>
#include <ShapeFix_Face.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Parab.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

constexpr double kFullTurn = 6.283185307179586;

gp_Pnt toOcc(const Point& p) { return {p.x, p.y, p.z}; }
Point fromOcc(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

/// One curve with the parameters of its ends; a line has no curve and is made from its vertices.
struct Piece {
  Handle(Geom_Curve) curve;
  double first = 0.0;
  double last = 0.0;
  gp_Pnt start;
  gp_Pnt end;
  bool closed = false;
};

std::string curveName(std::size_t index) { return "curve " + std::to_string(index + 1); }

Error badCurve(std::size_t index, const std::string& what) {
  return makeError(ErrorCode::InvalidArgument, curveName(index) + " " + what);
}

// Refuses a normal without length, NaN included, before gp_Dir can throw.
Result<gp_Dir> unitOf(const Vector& v, std::size_t index) {
  if (!(v.length() > 0.0)) return badCurve(index, "has no normal");
  const Vector n = v.normalized();
  return gp_Dir(n.x, n.y, n.z);
}

// For curves that are closed by nature. Start and end are set to the same point, so no rounding
// can separate them.
void finishClosed(Piece& piece) {
  piece.closed = true;
  piece.first = piece.curve->FirstParameter();
  piece.last = piece.curve->LastParameter();
  piece.start = piece.end = piece.curve->Value(piece.first);
}

// Turns one sketch curve into a piece that runs from start to end with rising parameters. Conics
// return from their own branch, while both kinds of spline leave theirs and share the ending at
// the bottom. Some OpenCASCADE constructors here throw on bad data, so the callers run this inside
// detail::guarded.
Result<Piece> makePiece(const SketchCurve& curve, std::size_t index, double tolerance) {
  Piece piece;
  if (const auto* line = std::get_if<LineSegment>(&curve)) {
    piece.start = toOcc(line->start);
    piece.end = toOcc(line->end);
    if (piece.start.Distance(piece.end) <= tolerance) return badCurve(index, "is a line of no length");
    return piece;
  }
  if (const auto* arc = std::get_if<ArcSegment>(&curve)) {
    auto n = unitOf(arc->normal, index);
    if (!n) return n.error();
    const gp_Pnt centre = toOcc(arc->centre);
    const gp_Vec toStart(centre, toOcc(arc->start));
    const double radius = toStart.Magnitude();
    if (radius <= tolerance) return badCurve(index, "is an arc of no radius");
    // Removes the part of the start direction along the normal, leaving the x axis of the circle
    // in its plane. If nothing is left there is no direction from which to measure angles.
    const gp_Vec inPlane = toStart - gp_Vec(*n) * toStart.Dot(gp_Vec(*n));
    if (inPlane.Magnitude() <= tolerance) return badCurve(index, "is an arc whose start lies on its axis");
    const gp_Circ circle(gp_Ax2(centre, *n, gp_Dir(inPlane)), radius);
    piece.curve = new Geom_Circle(circle);
    // The circle's x axis points at the start, so the start has parameter 0 and the end's
    // parameter is the angle swept, counter-clockwise about the normal. With the start at (1, 0),
    // the end at (0, -1) and the normal along z it is about 4.712, three quarters of a turn.
    piece.first = 0.0;
    piece.last = ElCLib::Parameter(circle, toOcc(arc->end));
    // Compares arc length, radius times angle, with the tolerance, so that the test means the same
    // for small and large arcs.
    if (piece.last * radius <= tolerance) return badCurve(index, "is an arc that ends where it starts");
    piece.start = piece.curve->Value(piece.first);
    piece.end = piece.curve->Value(piece.last);
    return piece;
  }
  if (const auto* circle = std::get_if<CircleSegment>(&curve)) {
    auto n = unitOf(circle->normal, index);
    if (!n) return n.error();
    if (!(circle->radius > tolerance)) return badCurve(index, "is a circle of no radius");
    piece.curve = new Geom_Circle(gp_Ax2(toOcc(circle->centre), *n), circle->radius);
    finishClosed(piece);
    return piece;
  }
  if (std::holds_alternative<EllipseSegment>(curve) || std::holds_alternative<EllipticArcSegment>(curve)) {
    // A full ellipse and an elliptic arc need the same ellipse, so their fields are copied into
    // common variables and the two part again once the curve is made.
    const bool full = std::holds_alternative<EllipseSegment>(curve);
    Point centre;
    Vector normal, majorDirection;
    double majorRadius = 0.0, minorRadius = 0.0;
    if (full) {
      const auto& e = std::get<EllipseSegment>(curve);
      centre = e.centre, normal = e.normal, majorDirection = e.majorDirection;
      majorRadius = e.majorRadius, minorRadius = e.minorRadius;
    } else {
      const auto& e = std::get<EllipticArcSegment>(curve);
      centre = e.centre, normal = e.normal, majorDirection = e.majorDirection;
      majorRadius = e.majorRadius, minorRadius = e.minorRadius;
    }
    auto n = unitOf(normal, index);
    if (!n) return n.error();
    if (!(minorRadius > tolerance) || majorRadius < minorRadius)
      return badCurve(index, "is an ellipse without a positive minor radius at most its major radius");
    gp_Vec major(majorDirection.x, majorDirection.y, majorDirection.z);
    // The major direction is projected into the ellipse's plane, so it may be given slightly
    // tilted. It must not run along the normal, since nothing would remain.
    major -= gp_Vec(*n) * major.Dot(gp_Vec(*n));
    if (major.Magnitude() <= Precision::Confusion()) return badCurve(index, "has its major direction along its normal");
    const gp_Elips ellipse(gp_Ax2(toOcc(centre), *n, gp_Dir(major)), majorRadius, minorRadius);
    piece.curve = new Geom_Ellipse(ellipse);
    if (full) {
      finishClosed(piece);
      return piece;
    }
    const auto& arc = std::get<EllipticArcSegment>(curve);
    piece.first = ElCLib::Parameter(ellipse, toOcc(arc.start));
    piece.last = ElCLib::Parameter(ellipse, toOcc(arc.end));
    // Parameters come back within one turn, so an arc across the zero mark has its end below its
    // start. From 5.5 to 0.5 the end becomes about 6.783, and the arc runs forward through zero.
    if (piece.last <= piece.first) piece.last += kFullTurn;
    piece.start = piece.curve->Value(piece.first);
    piece.end = piece.curve->Value(piece.last);
    // Parameter() projects a point onto the ellipse even when it lies off it, so the ends are
    // computed back and compared with those given. Ten tolerances are allowed, wider than the
    // distance at which ends are joined.
    if (piece.start.Distance(toOcc(arc.start)) > 10 * tolerance || piece.end.Distance(toOcc(arc.end)) > 10 * tolerance)
      return badCurve(index, "is an elliptic arc whose ends are not on its ellipse");
    if (piece.start.Distance(piece.end) <= tolerance) return badCurve(index, "is an elliptic arc that ends where it starts");
    return piece;
  }
  if (const auto* spline = std::get_if<SplineSegment>(&curve)) {
    const int count = static_cast<int>(spline->poles.size());
    // Only the sizes of the tables are compared here. Whether the knots rise and the
    // multiplicities suit the degree is left to Geom_BSplineCurve, which throws when they do not.
    // An empty weight list means a spline without weights.
    if (count < 2 || spline->degree < 1 || spline->knots.size() < 2 ||
        spline->knots.size() != spline->multiplicities.size() ||
        (!spline->weights.empty() && spline->weights.size() != spline->poles.size()))
      return badCurve(index, "is a spline whose poles, weights and knots do not fit together");
    TColgp_Array1OfPnt poles(1, count);
    // OpenCASCADE arrays start at 1 and the sketch's vectors at 0, hence the shift by one in these
    // loops.
    for (int i = 0; i < count; ++i) poles.SetValue(i + 1, toOcc(spline->poles[static_cast<std::size_t>(i)]));
    const int knotCount = static_cast<int>(spline->knots.size());
    TColStd_Array1OfReal knots(1, knotCount);
    TColStd_Array1OfInteger multiplicities(1, knotCount);
    for (int i = 0; i < knotCount; ++i) {
      knots.SetValue(i + 1, spline->knots[static_cast<std::size_t>(i)]);
      multiplicities.SetValue(i + 1, spline->multiplicities[static_cast<std::size_t>(i)]);
    }
    if (spline->weights.empty()) {
      piece.curve = new Geom_BSplineCurve(poles, knots, multiplicities, spline->degree, spline->periodic);
    } else {
      TColStd_Array1OfReal weights(1, count);
      for (int i = 0; i < count; ++i) weights.SetValue(i + 1, spline->weights[static_cast<std::size_t>(i)]);
      piece.curve = new Geom_BSplineCurve(poles, weights, knots, multiplicities, spline->degree, spline->periodic);
    }
  } else if (const auto* parabola = std::get_if<ParabolaSegment>(&curve)) {
    auto n = unitOf(parabola->normal, index);
    if (!n) return n.error();
    const gp_Vec axis(toOcc(parabola->apex), toOcc(parabola->focus));
    // The distance from apex to focus, measured in the plane, is the focal length, and its
    // direction is the axis on which the parabola opens.
    const gp_Vec inPlane = axis - gp_Vec(*n) * axis.Dot(gp_Vec(*n));
    if (inPlane.Magnitude() <= tolerance) return badCurve(index, "is a parabola whose focus lies on its apex");
    const gp_Parab parab(gp_Ax2(toOcc(parabola->apex), *n, gp_Dir(inPlane)), inPlane.Magnitude());
    piece.curve = new Geom_Parabola(parab);
    piece.first = ElCLib::Parameter(parab, toOcc(parabola->start));
    piece.last = ElCLib::Parameter(parab, toOcc(parabola->end));
    // An edge needs rising parameters, but the start may have the larger one. The two are swapped
    // here and the direction is restored below by reversing the curve.
    if (piece.last < piece.first) std::swap(piece.first, piece.last);
    piece.start = piece.curve->Value(piece.first);
    piece.end = piece.curve->Value(piece.last);
    // The arc runs from the start as it was given.
    if (piece.start.Distance(toOcc(parabola->start)) > piece.end.Distance(toOcc(parabola->start))) {
      // A start at 3 and an end at -1 were swapped to -1 and 3. On the reversed curve they become
      // -3 and 1, so the piece again begins at the given start. The new first value waits in a
      // local because the old one is still needed for last.
      piece.curve = piece.curve->Reversed();
      const double first = piece.curve->ReversedParameter(piece.last);
      piece.last = piece.curve->ReversedParameter(piece.first);
      piece.first = first;
      piece.start = piece.curve->Value(piece.first);
      piece.end = piece.curve->Value(piece.last);
    }
    if (piece.start.Distance(toOcc(parabola->start)) > 10 * tolerance ||
        piece.end.Distance(toOcc(parabola->end)) > 10 * tolerance)
      return badCurve(index, "is a parabolic arc whose ends are not on its parabola");
    if (piece.start.Distance(piece.end) <= tolerance) return badCurve(index, "is a parabolic arc that ends where it starts");
    return piece;
  } else {
    const auto& through = std::get<InterpolatedSplineSegment>(curve);
    std::vector<gp_Pnt> points;
    // Points that repeat the one kept before them within the tolerance are dropped, as an
    // interpolation cannot pass through two coinciding neighbours.
    for (const Point& p : through.points)
      if (points.empty() || points.back().Distance(toOcc(p)) > tolerance) points.push_back(toOcc(p));
    // The points A, B, C, A make a closed spline. The last A is removed because the periodic
    // interpolation returns to the first point by itself, leaving three points.
    const bool closed = points.size() > 3 && points.front().Distance(points.back()) <= tolerance;
    if (closed) points.pop_back();
    if (points.size() < 2) return badCurve(index, "is a spline through fewer than two distinct points");
    Handle(TColgp_HArray1OfPnt) table = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) table->SetValue(static_cast<int>(i) + 1, points[i]);
    GeomAPI_Interpolate interpolate(table, closed, tolerance);
    interpolate.Perform();
    if (!interpolate.IsDone()) return badCurve(index, "is a spline that cannot be passed through its points");
    piece.curve = interpolate.Curve();
  }
  // Reached by splines only. They use their whole parameter range, and whether they are closed is
  // judged by the distance of their ends, not by the periodic flag.
  piece.first = piece.curve->FirstParameter();
  piece.last = piece.curve->LastParameter();
  piece.start = piece.curve->Value(piece.first);
  piece.end = piece.curve->Value(piece.last);
  piece.closed = piece.start.Distance(piece.end) <= tolerance;
  return piece;
}

// Stops at the first bad curve. Otherwise piece i belongs to curve i, and messages further on
// depend on that to name the right curve.
Result<std::vector<Piece>> makePieces(const std::vector<SketchCurve>& curves, double tolerance) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    auto piece = makePiece(curves[i], i, tolerance);
    if (!piece) return piece.error();
    pieces.push_back(*piece);
  }
  return pieces;
}

/// The contours of the pieces: their ends clustered, and the chains they form.
struct Graph {
  std::vector<gp_Pnt> points;    // one per cluster of ends
  std::vector<double> spread;    // the largest distance of an end from its cluster's point
  std::vector<int> degree;       // curve ends per cluster
  std::vector<int> startOf;      // cluster of each piece's start (-1 for a closed piece)
  std::vector<int> endOf;
};

// Takes the first cluster within the tolerance or opens a new one. A cluster's point is the first
// end put in and does not move. With tolerance 0.01, ends at 0, 0.008 and 0.016 give two clusters:
// the second end joins the first, but the third is too far from it.
int clusterOf(Graph& graph, const gp_Pnt& p, double tolerance) {
  for (std::size_t i = 0; i < graph.points.size(); ++i) {
    const double d = graph.points[i].Distance(p);
    if (d <= tolerance) {
      graph.spread[i] = std::max(graph.spread[i], d);
      return static_cast<int>(i);
    }
  }
  graph.points.push_back(p);
  graph.spread.push_back(0.0);
  graph.degree.push_back(0);
  return static_cast<int>(graph.points.size()) - 1;
}

Graph makeGraph(const std::vector<Piece>& pieces, double tolerance) {
  Graph graph;
  for (const Piece& piece : pieces) {
    // A closed piece takes part in no cluster, yet still gets an entry in both lists so that they
    // stay parallel to pieces.
    if (piece.closed) {
      graph.startOf.push_back(-1);
      graph.endOf.push_back(-1);
      continue;
    }
    const int a = clusterOf(graph, piece.start, tolerance);
    const int b = clusterOf(graph, piece.end, tolerance);
    // A cluster of degree 2 joins two ends, 1 is an open end, and more is a branch. A piece with
    // both ends in one cluster counts twice there.
    ++graph.degree[static_cast<std::size_t>(a)];
    ++graph.degree[static_cast<std::size_t>(b)];
    graph.startOf.push_back(a);
    graph.endOf.push_back(b);
  }
  return graph;
}

/// One closed contour: the pieces in the order it runs, each with whether it runs backwards.
using Loop = std::vector<std::pair<std::size_t, bool>>;

/// The closed contours; pieces of open or branching chains belong to none.
std::vector<Loop> traceLoops(const std::vector<Piece>& pieces, const Graph& graph) {
  // Each unused piece starts a walk from its end towards its start. Pieces of a chain that turns
  // out open stay marked as used, so that no later walk tries them again.
  std::vector<Loop> loops;
  std::vector<bool> used(pieces.size(), false);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (used[i]) continue;
    if (pieces[i].closed) {
      used[i] = true;
      loops.push_back({{i, false}});
      continue;
    }
    Loop loop{{i, false}};
    std::vector<std::size_t> visited{i};
    used[i] = true;
    const int home = graph.startOf[i];
    int at = graph.endOf[i];
    bool closed = true;
    while (at != home) {
      // At a cluster of degree 2 there is just one way on. At an open end or a branch the walk
      // gives up, so no choice between branches is made.
      if (graph.degree[static_cast<std::size_t>(at)] != 2) {
        closed = false;
        break;
      }
      std::size_t next = pieces.size();
      for (std::size_t j = 0; j < pieces.size() && next == pieces.size(); ++j)
        if (!used[j] && !pieces[j].closed && (graph.startOf[j] == at || graph.endOf[j] == at)) next = j;
      if (next == pieces.size()) {
        closed = false;
        break;
      }
      // A piece that does not start here must end here, so it is run backwards and the walk goes
      // on from its start. For A to B, C to B and C to A, the second piece is backwards and the
      // third closes the loop at A.
      const bool backwards = graph.startOf[next] != at;
      used[next] = true;
      visited.push_back(next);
      loop.emplace_back(next, backwards);
      at = backwards ? graph.startOf[next] : graph.endOf[next];
    }
    // The walk stops on reaching home without looking at its degree. This test rejects a loop that
    // has another curve attached at its starting point.
    if (closed && graph.degree[static_cast<std::size_t>(home)] == 2) loops.push_back(std::move(loop));
  }
  return loops;
}

// The vertices table has one slot per cluster and is filled on first use, so neighbouring edges
// share the same vertex and the wire is connected by topology, not by nearness. Closed pieces do
// not look at it, and for a wire of one closed piece it may be empty.
Result<TopoDS_Wire> makeLoopWire(const std::vector<Piece>& pieces, const Graph& graph, const Loop& loop,
                                 std::vector<TopoDS_Vertex>& vertices) {
  BRepBuilderAPI_MakeWire wire;
  for (const auto& [index, backwards] : loop) {
    const Piece& piece = pieces[index];
    TopoDS_Edge edge;
    if (piece.closed) {
      edge = BRepBuilderAPI_MakeEdge(piece.curve, piece.first, piece.last).Edge();
    } else {
      auto vertex = [&](int cluster) -> const TopoDS_Vertex& {
        TopoDS_Vertex& v = vertices[static_cast<std::size_t>(cluster)];
        if (v.IsNull()) {
          BRep_Builder builder;
          // The tolerance of the vertex is twice the largest distance of an end from the cluster's
          // point, with 1e-7 as the least. An end 0.004 away gives 0.008, so the curve's end lies
          // well inside the vertex and the edge can be made.
          builder.MakeVertex(v, graph.points[static_cast<std::size_t>(cluster)],
                             std::max(Precision::Confusion(), 2.0 * graph.spread[static_cast<std::size_t>(cluster)]));
        }
        return v;
      };
      const TopoDS_Vertex& v1 = vertex(graph.startOf[index]);
      const TopoDS_Vertex& v2 = vertex(graph.endOf[index]);
      // A line is made from its vertices, so it runs between the cluster points and not exactly
      // between the given ends. Other curves keep their parameters and rely on the vertex
      // tolerance to bridge the gap.
      BRepBuilderAPI_MakeEdge make = piece.curve.IsNull()
                                         ? BRepBuilderAPI_MakeEdge(v1, v2)
                                         : BRepBuilderAPI_MakeEdge(piece.curve, v1, v2, piece.first, piece.last);
      if (!make.IsDone()) return badCurve(index, "cannot be made an edge");
      edge = make.Edge();
    }
    // The edge is made in the curve's own direction first and reversed afterwards, so its
    // parameters still match its vertices.
    wire.Add(backwards ? TopoDS::Edge(edge.Reversed()) : edge);
    if (!wire.IsDone()) return badCurve(index, "does not connect to the contour");
  }
  return wire.Wire();
}

/// The face of the plane inside the wire, its wire turned to run counter-clockwise.
Result<TopoDS_Face> faceInside(const gp_Pln& plane, const std::vector<TopoDS_Wire>& wires) {
  // The first wire is the outer boundary and the others are holes, so the list must not be empty.
  BRepBuilderAPI_MakeFace make(plane, wires.front(), Standard_True);
  if (!make.IsDone()) return makeError(ErrorCode::InvalidArgument, "a contour does not bound a face of the sketch plane");
  for (std::size_t i = 1; i < wires.size(); ++i) make.Add(wires[i]);
  if (!make.IsDone()) return makeError(ErrorCode::InvalidArgument, "a hole cannot be added to its face");
  // Loops are traced in whatever direction their first curve has. ShapeFix_Face turns the wires so
  // that the face lies inside the outer one and outside the holes.
  ShapeFix_Face fix(make.Face());
  fix.FixOrientation();
  TopoDS_Face face = fix.Face();
  TopTools_ListOfShape edges;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) edges.Append(it.Current());
  // Edges on a plane do not need curves in its parameter space and may lack them. They are stored
  // here on the finished face, after the orientation is settled.
  BRepLib::BuildPCurveForEdgesOnPlane(edges, face);
  return face;
}

double areaOf(const TopoDS_Face& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  // The computed area can be negative, depending on orientation, while the comparisons of contours
  // need its size.
  return std::abs(props.Mass());
}

// Takes a point midway along the piece, away from its ends. The nesting test uses it as a sample
// of the whole contour.
gp_Pnt pointOn(const Piece& piece) {
  if (piece.curve.IsNull()) return gp_Pnt((piece.start.XYZ() + piece.end.XYZ()) * 0.5);
  return piece.curve->Value(0.5 * (piece.first + piece.last));
}

Bnd_Box boxOf(const TopoDS_Shape& shape, double gap) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  box.Enlarge(gap);
  return box;
}

/// The contours as wires with their own faces, and whether any two cross or one crosses itself.
struct Contours {
  std::vector<Loop> loops;
  std::vector<TopoDS_Wire> wires;
  std::vector<TopoDS_Face> faces;
  std::vector<double> areas;
  bool crossing = false;
};

Result<Contours> buildContours(const std::vector<Piece>& pieces, const Graph& graph, const gp_Pln& plane,
                               double tolerance) {
  Contours out;
  out.loops = traceLoops(pieces, graph);
  // One table serves all the loops, so a cluster has the same vertex wherever it is used.
  std::vector<TopoDS_Vertex> vertices(graph.points.size());
  for (const Loop& loop : out.loops) {
    auto wire = makeLoopWire(pieces, graph, loop, vertices);
    if (!wire) return wire.error();
    // The face is made from this contour alone, without holes, so areas[i] is the full area inside
    // contour i. The nesting depends on that.
    auto face = faceInside(plane, {*wire});
    if (!face) return face.error();
    out.wires.push_back(*wire);
    out.faces.push_back(*face);
    out.areas.push_back(areaOf(*face));
    // A face that fails the validity check, or one with an area no larger than the tolerance
    // squared, counts as crossing. It is not an error here: the analysis reports the flag, while
    // makeSketchRegions refuses on it.
    if (!checkValidity(Shape::fromOcc(*face)) || out.areas.back() <= tolerance * tolerance) out.crossing = true;
  }
  // Only contours whose boxes overlap can touch; the tree of the boxes gives those (a plate of
  // a thousand holes holds a thousand contours).
  std::vector<std::pair<int, detail::AxisBox>> boxes;
  for (std::size_t i = 0; i < out.wires.size(); ++i)
    if (const auto box = detail::axisBoxOf(boxOf(out.wires[i], tolerance))) boxes.emplace_back(static_cast<int>(i), *box);
  const detail::BoxTree tree(boxes);
  for (const auto& [i, box] : boxes) {
    if (out.crossing) break;
    // Two boxes overlap unless they are apart along one of the three axes. They were enlarged by
    // the tolerance beforehand, so contours that nearly touch are still compared.
    const auto overlaps = [&box = box](const detail::AxisBox& other) {
      for (int k = 0; k < 3; ++k)
        if (other.hi[k] < box.lo[k] || other.lo[k] > box.hi[k]) return false;
      return true;
    };
    for (int j : tree.candidates(overlaps)) {
      // Leaves out the contour itself and takes a pair once, from its lower index.
      if (j <= i) continue;
      BRepExtrema_DistShapeShape distance(out.wires[static_cast<std::size_t>(i)], out.wires[static_cast<std::size_t>(j)]);
      // The distance is between the wires, not their faces, so a hole well inside its outline is
      // no crossing. Two circles of radius 1 with centres 2 apart touch at distance 0 and are. A
      // measurement that fails is counted as a crossing as well.
      if (!distance.IsDone() || distance.Value() <= tolerance) {
        out.crossing = true;
        break;
      }
    }
  }
  return out;
}

// Expects a normal with a length, so requirePlane has to run first; gp_Dir throws otherwise.
gp_Pln planeOf(const Plane& plane) {
  const Vector n = plane.normal.normalized();
  return gp_Pln(toOcc(plane.origin), gp_Dir(n.x, n.y, n.z));
}

Status requirePlane(const Plane& plane) {
  if (!(plane.normal.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "the sketch plane has no normal");
  return {};
}

}  // namespace

Result<CurveEnds> sketchCurveEnds(const SketchCurve& curve) {
  return detail::guarded<CurveEnds>("sketch curve", [&]() -> Result<CurveEnds> {
    // A single curve has index 0, so messages call it curve 1. The ends are those of the piece as
    // built, which for arcs and splines are evaluated on the curve and can differ slightly from
    // the given points.
    auto piece = makePiece(curve, 0, kLinearTolerance);
    if (!piece) return piece.error();
    return CurveEnds{fromOcc(piece->start), fromOcc(piece->end), piece->closed};
  });
}

Result<std::vector<Point>> sampleSketchCurve(const SketchCurve& curve, int count) {
  if (count < 2) return makeError(ErrorCode::InvalidArgument, "a curve is sampled at two points at least");
  return detail::guarded<std::vector<Point>>("sketch curve", [&]() -> Result<std::vector<Point>> {
    auto piece = makePiece(curve, 0, kLinearTolerance);
    if (!piece) return piece.error();
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
      // Five points give t = 0, 0.25, 0.5, 0.75 and 1, both ends included. The lower limit of two
      // keeps the divisor above zero. The steps are even in the parameter, which need not mean
      // even in length, and a closed curve repeats its first point at the end.
      const double t = static_cast<double>(i) / (count - 1);
      if (piece->curve.IsNull())
        points.push_back(fromOcc(gp_Pnt(piece->start.XYZ() * (1.0 - t) + piece->end.XYZ() * t)));
      else
        points.push_back(fromOcc(piece->curve->Value(piece->first + t * (piece->last - piece->first))));
    }
    return points;
  });
}

Result<SketchContours> analyseSketchContours(const std::vector<SketchCurve>& curves, const Plane& plane,
                                             double tolerance) {
  if (Status s = requirePlane(plane); !s) return s.error();
  return detail::guarded<SketchContours>("sketch contours", [&]() -> Result<SketchContours> {
    auto pieces = makePieces(curves, tolerance);
    if (!pieces) return pieces.error();
    const Graph graph = makeGraph(*pieces, tolerance);
    SketchContours out;
    // Open ends and branches are counted instead of refused, so an unfinished sketch can be
    // analysed. Three lines in an open row have clusters of degree 1, 2, 2, 1, which gives two
    // open ends and no closed loop.
    for (int degree : graph.degree) {
      if (degree == 1) ++out.openEnds;
      if (degree > 2) ++out.branchPoints;
    }
    auto contours = buildContours(*pieces, graph, planeOf(plane), tolerance);
    if (!contours) return contours.error();
    out.closedLoops = static_cast<int>(contours->loops.size());
    out.crossing = contours->crossing;
    return out;
  });
}

Result<Shape> makeSketchPath(const std::vector<SketchCurve>& curves, double tolerance) {
  if (curves.empty()) return makeError(ErrorCode::InvalidArgument, "a path needs one curve at least");
  return detail::guarded<Shape>("sketch path", [&]() -> Result<Shape> {
    auto pieces = makePieces(curves, tolerance);
    if (!pieces) return pieces.error();
    const Graph graph = makeGraph(*pieces, tolerance);
    // A closed first curve must be the whole path. A closed curve further down the list is skipped
    // by the chaining and is refused at the end as one that was not used.
    if ((*pieces)[0].closed) {
      if (pieces->size() > 1) return makeError(ErrorCode::InvalidArgument, "a closed curve of a path cannot join others");
      std::vector<TopoDS_Vertex> vertices;
      auto wire = makeLoopWire(*pieces, graph, {{0, false}}, vertices);
      if (!wire) return wire.error();
      return Shape::fromOcc(*wire);
    }
    // Without branches a cluster leads to at most one further curve, so the order found below is
    // the only one possible.
    for (int degree : graph.degree)
      if (degree > 2) return makeError(ErrorCode::InvalidArgument, "the path branches");
    // Along from the first curve's end, then back from its start.
    Loop chain{{0, false}};
    std::vector<bool> used(pieces->size(), false);
    used[0] = true;
    // Finds an unused piece that touches the cluster, and whether it must be run backwards to
    // leave from there. The mark in used has to be set by the caller, or the same piece would be
    // found again.
    auto nextAt = [&](int cluster) -> std::optional<std::pair<std::size_t, bool>> {
      for (std::size_t j = 0; j < pieces->size(); ++j) {
        if (used[j] || (*pieces)[j].closed) continue;
        if (graph.startOf[j] == cluster) return std::make_pair(j, false);
        if (graph.endOf[j] == cluster) return std::make_pair(j, true);
      }
      return std::nullopt;
    };
    const int home = graph.startOf[0];
    int at = graph.endOf[0];
    // Ends either back at the first curve's start, for a closed path, or where nothing follows. In
    // the second case curves may still be waiting on the other side of the first one.
    while (at != home) {
      auto next = nextAt(at);
      if (!next) break;
      used[next->first] = true;
      chain.push_back(*next);
      at = next->second ? graph.startOf[next->first] : graph.endOf[next->first];
    }
    if (at != home) {
      at = home;
      while (true) {
        // For B to C followed in the list by B to A, the search at B finds the second curve by its
        // start. It must arrive at B instead, so it is put in front backwards, and the path runs
        // A, B, C.
        auto previous = nextAt(at);
        if (!previous) break;
        used[previous->first] = true;
        // Met from this side the curve runs towards the chain when it ends here.
        const bool backwards = !previous->second;
        chain.insert(chain.begin(), {previous->first, backwards});
        at = backwards ? graph.endOf[previous->first] : graph.startOf[previous->first];
      }
    }
    // A curve left over belongs to a separate run or is closed by itself.
    if (std::find(used.begin(), used.end(), false) != used.end())
      return makeError(ErrorCode::InvalidArgument, "the path's curves do not join into one run");
    std::vector<TopoDS_Vertex> vertices(graph.points.size());
    auto wire = makeLoopWire(*pieces, graph, chain, vertices);
    if (!wire) return wire.error();
    return Shape::fromOcc(*wire);
  });
}

Result<std::vector<Shape>> makeSketchRegions(const std::vector<SketchCurve>& curves, const Plane& plane,
                                             double tolerance) {
  if (Status s = requirePlane(plane); !s) return s.error();
  return detail::guarded<std::vector<Shape>>("sketch regions", [&]() -> Result<std::vector<Shape>> {
    auto pieces = makePieces(curves, tolerance);
    if (!pieces) return pieces.error();
    const Graph graph = makeGraph(*pieces, tolerance);
    // Stricter than the analysis: a single open end or branch refuses the whole sketch, even when
    // other contours are closed.
    for (int degree : graph.degree) {
      if (degree == 1) return makeError(ErrorCode::InvalidArgument, "the sketch has a contour that is not closed");
      if (degree > 2) return makeError(ErrorCode::InvalidArgument, "the sketch has contours that branch");
    }
    const gp_Pln occPlane = planeOf(plane);
    auto contours = buildContours(*pieces, graph, occPlane, tolerance);
    if (!contours) return contours.error();
    if (contours->loops.empty()) return makeError(ErrorCode::InvalidArgument, "the sketch has no closed contour");
    // The nesting below tests one point per contour. That is enough only because contours that
    // cross or touch are refused here, so each lies wholly inside or wholly outside another.
    if (contours->crossing) return makeError(ErrorCode::InvalidArgument, "the sketch has contours that cross or touch");

    // A contour is nested in every contour whose face holds a point of it; its parent is
    // the smallest of those.
    const std::size_t count = contours->loops.size();
    // A face's box (grown well past the tolerance) holds every point the face may hold: a
    // probe outside it is not asked, so that a sketch of many holes costs no classification of
    // every hole's point against every other hole.
    std::vector<int> depth(count, 0);
    std::vector<int> parent(count, -1);
    std::vector<Bnd_Box> boxes(count);
    for (std::size_t j = 0; j < count; ++j) {
      BRepBndLib::Add(contours->faces[j], boxes[j], Standard_False);
      // The added distance covers the tolerance of the classifier and that of the face, so the box
      // does not shut out a point that the classifier could still accept.
      boxes[j].Enlarge(10.0 * tolerance + BRep_Tool::Tolerance(contours->faces[j]));
    }
    for (std::size_t i = 0; i < count; ++i) {
      const gp_Pnt probe = pointOn((*pieces)[contours->loops[i].front().first]);
      for (std::size_t j = 0; j < count; ++j) {
        if (i == j) continue;
        if (!boxes[j].IsVoid() && boxes[j].IsOut(probe)) continue;
        BRepClass_FaceClassifier where(contours->faces[j], probe, tolerance);
        if (where.State() != TopAbs_IN) continue;
        ++depth[i];
        // Areas are those of the bare contours, so the smallest one around the probe is the
        // innermost. Every containing contour raises the depth, but only that one becomes the
        // parent.
        if (parent[i] < 0 || contours->areas[j] < contours->areas[static_cast<std::size_t>(parent[i])])
          parent[i] = static_cast<int>(j);
      }
    }
    std::vector<Shape> regions;
    for (std::size_t i = 0; i < count; ++i) {
      // Even depth is material and odd depth is a hole. An outline of area 100 around a hole of 25
      // around an island of 4 has depths 0, 1, 2. The result is two regions: the outline with its
      // hole, and the island.
      if (depth[i] % 2 != 0) continue;
      std::vector<TopoDS_Wire> wires{contours->wires[i]};
      for (std::size_t j = 0; j < count; ++j)
        if (parent[j] == static_cast<int>(i) && depth[j] == depth[i] + 1) wires.push_back(contours->wires[j]);
      auto face = faceInside(occPlane, wires);
      if (!face) return face.error();
      Shape region = Shape::fromOcc(*face);
      // The contours passed this check one by one, but the face with its holes is new, so it is
      // checked again as a whole.
      if (Status valid = checkValidity(region); !valid)
        return makeError(ErrorCode::InvalidArgument, "a region of the sketch is no valid face (" + valid.error().message + ")");
      regions.push_back(region);
    }
    return regions;
  });
}

}  // namespace kernel
