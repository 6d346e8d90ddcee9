// Profile wires and faces over BRepBuilderAPI.
#include "platform/kernel/Profile.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

gp_Pnt toOcc(const Point& p) { return {p.x, p.y, p.z}; }
gp_Vec toOcc(const Vector& v) { return {v.x, v.y, v.z}; }

/// One segment made into a curve with the parameters of its ends.
struct Piece {
  Handle(Geom_Curve) curve;  // null for a line, which is made from its vertices
  double first = 0.0;
  double last = 0.0;
  gp_Pnt start;
  gp_Pnt end;
  // True for a full circle or ellipse, whose start and end are one point. buildWire accepts such a
  // piece just as the sole segment of a loop.
  bool closed = false;
};

// Messages count segments from 1, so index 0 reads "segment 1".
std::string segmentName(std::size_t index) { return "segment " + std::to_string(index + 1); }

// Refuses a zero or NaN normal with the segment's name, before gp_Dir would throw on a vector of
// no length.
Result<gp_Dir> unitNormal(const Vector& normal, std::size_t index) {
  if (!(normal.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, segmentName(index) + " has no normal");
  const Vector n = normal.normalized();
  return gp_Dir(n.x, n.y, n.z);
}

// Turns a segment into a Piece, or into an error that names it. Start and end are read off the
// finished curve, except for a line, so that buildWire measures its gaps between the ends the
// edges will really have.
Result<Piece> makePiece(const ProfileSegment& segment, std::size_t index) {
  Piece piece;
  if (const auto* line = std::get_if<LineSegment>(&segment)) {
    piece.start = toOcc(line->start);
    piece.end = toOcc(line->end);
    if (piece.start.Distance(piece.end) <= kLinearTolerance)
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + " is a line of no length");
    return piece;
  }
  if (const auto* arc = std::get_if<ArcSegment>(&segment)) {
    auto n = unitNormal(arc->normal, index);
    if (!n) return n.error();
    const gp_Pnt centre = toOcc(arc->centre);
    const gp_Vec toStart(centre, toOcc(arc->start));
    const gp_Vec toEnd(centre, toOcc(arc->end));
    // The start alone sets the radius; the end is then held to it within kLinearTolerance.
    const double radius = toStart.Magnitude();
    if (radius <= kLinearTolerance) return makeError(ErrorCode::InvalidArgument, segmentName(index) + " is an arc of no radius");
    if (std::abs(toEnd.Magnitude() - radius) > kLinearTolerance)
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + ": the arc's end is not at its radius");
    // The normal has unit length, so each dot product is the distance of that end from the arc's
    // plane.
    if (std::abs(toStart.Dot(gp_Vec(*n))) > kLinearTolerance || std::abs(toEnd.Dot(gp_Vec(*n))) > kLinearTolerance)
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + ": the arc's ends are not in its plane");
    // The circle's X axis points at the start, which puts the start at parameter 0. The arc then
    // runs counterclockwise round the normal to its end.
    const gp_Circ circle(gp_Ax2(centre, *n, gp_Dir(toStart)), radius);
    piece.curve = new Geom_Circle(circle);
    piece.first = 0.0;
    // The angle of the end, from 0 up to a full turn. An end a quarter turn on gives pi/2; with
    // the normal reversed the same points give 3 pi/2, the long way round.
    piece.last = ElCLib::Parameter(circle, toOcc(arc->end));
    // Angle times radius is the arc's length, so the tolerance is compared with a length and not
    // with an angle.
    if (piece.last * radius <= kLinearTolerance)
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + " is an arc that ends where it starts");
    piece.start = piece.curve->Value(piece.first);
    piece.end = piece.curve->Value(piece.last);
    return piece;
  }
  if (const auto* circle = std::get_if<CircleSegment>(&segment)) {
    auto n = unitNormal(circle->normal, index);
    if (!n) return n.error();
    if (!(circle->radius > kLinearTolerance))
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + " is a circle of no radius");
    piece.curve = new Geom_Circle(gp_Ax2(toOcc(circle->centre), *n), circle->radius);
  } else {
    const auto& ellipse = std::get<EllipseSegment>(segment);
    auto n = unitNormal(ellipse.normal, index);
    if (!n) return n.error();
    if (!(ellipse.minorRadius > kLinearTolerance) || ellipse.majorRadius < ellipse.minorRadius)
      return makeError(ErrorCode::InvalidArgument,
                       segmentName(index) + " is an ellipse without a positive minor radius at most its major radius");
    gp_Vec major = toOcc(ellipse.majorDirection);
    // Takes away the part along the normal, so the direction need not be exactly square to it:
    // with normal (0, 0, 1), a direction (3, 0, 4) becomes (3, 0, 0).
    major -= gp_Vec(*n) * major.Dot(gp_Vec(*n));
    if (major.Magnitude() <= Precision::Confusion())
      return makeError(ErrorCode::InvalidArgument, segmentName(index) + ": the ellipse's major direction lies along its normal");
    piece.curve = new Geom_Ellipse(gp_Elips(gp_Ax2(toOcc(ellipse.centre), *n, gp_Dir(major)), ellipse.majorRadius,
                                            ellipse.minorRadius));
  }
  piece.closed = true;
  piece.first = piece.curve->FirstParameter();
  piece.last = piece.curve->LastParameter();
  piece.start = piece.end = piece.curve->Value(piece.first);
  return piece;
}

/// The wire through the segments; closed asks for the last to end where the first starts.
Result<TopoDS_Wire> buildWire(const ProfileLoop& segments, bool closed, const char* what) {
  if (segments.empty()) return makeError(ErrorCode::InvalidArgument, std::string(what) + " has no segments");
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    auto piece = makePiece(segments[i], i);
    // Keeps the error code and puts the loop's name in front, as segment numbers start afresh in
    // each loop.
    if (!piece) return makeError(piece.error().code, std::string(what) + ": " + piece.error().message);
    pieces.push_back(*piece);
  }
  BRepBuilderAPI_MakeWire wire;
  // A full curve has no joints, so its edge is made from the whole curve and the vertex work below
  // is skipped.
  if (pieces.size() == 1 && pieces[0].closed) {
    wire.Add(BRepBuilderAPI_MakeEdge(pieces[0].curve).Edge());
    return wire.Wire();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].closed)
      return makeError(ErrorCode::InvalidArgument,
                       std::string(what) + ": " + segmentName(i) + " is a full curve and must be a loop of its own");

  // One vertex per joint, shared by the two segments that meet there, with a
  // tolerance that covers the gap between their ends.
  const std::size_t joints = closed ? pieces.size() : pieces.size() + 1;
  BRep_Builder builder;
  std::vector<TopoDS_Vertex> vertices(joints);
  // Four segments have four joints when closed and five when open, the fifth being the free end.
  // Vertex j lies where piece j starts; the free end has no piece after it and takes the end of
  // the last one.
  for (std::size_t j = 0; j < joints; ++j) {
    const bool hasBefore = closed || j > 0;
    const bool hasAfter = j < pieces.size();
    const gp_Pnt at = hasAfter ? pieces[j].start : pieces[j - 1].end;
    double gap = 0.0;
    if (hasBefore) {
      // The index wraps for the first joint of a closed loop: with four pieces, j = 0 gives (0 +
      // 3) % 4 = 3, the last. A lone line or arc is compared with itself and so is refused as not
      // closed unless its own ends meet.
      const Piece& before = pieces[(j + pieces.size() - 1) % pieces.size()];
      gap = before.end.Distance(at);
      if (gap > kLinearTolerance)
        return makeError(ErrorCode::InvalidArgument,
                         std::string(what) + (closed && j == 0 ? " is not closed: the last segment does not end where the first starts"
                                                               : ": " + segmentName(j) + " does not start where the one before ends"));
    }
    // The vertex sits exactly on the start of the piece after it, and the end of the piece before
    // may be gap away. Twice the gap covers that end with room to spare; Precision::Confusion() is
    // the floor when the ends coincide.
    builder.MakeVertex(vertices[j], at, std::max(Precision::Confusion(), 2.0 * gap));
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TopoDS_Vertex& v1 = vertices[i];
    // In a closed loop the last piece wraps round to vertex 0. An open chain has one vertex more
    // than pieces, so the remainder changes nothing there.
    const TopoDS_Vertex& v2 = vertices[(i + 1) % joints];
    BRepBuilderAPI_MakeEdge edge = pieces[i].curve.IsNull()
                                       ? BRepBuilderAPI_MakeEdge(v1, v2)
                                       : BRepBuilderAPI_MakeEdge(pieces[i].curve, v1, v2, pieces[i].first, pieces[i].last);
    if (!edge.IsDone())
      return makeError(ErrorCode::InvalidArgument, std::string(what) + ": " + segmentName(i) + " cannot be made an edge");
    // Edges go in by the order of the segments, so each one after the first shares a vertex with
    // the wire built so far.
    wire.Add(edge.Edge());
    if (!wire.IsDone())
      return makeError(ErrorCode::InvalidArgument, std::string(what) + ": " + segmentName(i) + " does not connect");
  }
  return wire.Wire();
}

/// The largest distance from the plane of samples along the wire's edges.
double distanceFromPlane(const TopoDS_Wire& wire, const gp_Pln& plane) {
  double worst = 0.0;
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    // Nine samples, both ends included: an edge running from 0 to 2 pi is sampled every pi/4.
    for (int k = 0; k <= 8; ++k) {
      const double t = curve.FirstParameter() + k * (curve.LastParameter() - curve.FirstParameter()) / 8.0;
      worst = std::max(worst, plane.Distance(curve.Value(t)));
    }
  }
  return worst;
}

// The middle of the first edge, which keeps clear of the joints. The wire must hold an edge; one
// from buildWire does.
gp_Pnt pointOf(const TopoDS_Wire& wire) {
  TopExp_Explorer it(wire, TopAbs_EDGE);
  BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
  return curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
}

}  // namespace

Result<Shape> makeWire(const ProfileLoop& segments) {
  return detail::guarded<Shape>("wire", [&]() -> Result<Shape> {
    // A chain whose ends meet is closed; otherwise it stays open.
    bool closed = false;
    if (segments.size() > 1) {
      auto first = makePiece(segments.front(), 0);
      auto last = makePiece(segments.back(), segments.size() - 1);
      // An end that cannot be made leaves closed false, and its error is dropped here: buildWire
      // makes the same segment again and reports it with the path's name.
      closed = first && last && first->start.Distance(last->end) <= kLinearTolerance;
    }
    auto wire = buildWire(segments, closed, "the path");
    if (!wire) return wire.error();
    return Shape::fromOcc(*wire);
  });
}

Result<Shape> makeProfileFace(const ProfileLoop& outer, const std::vector<ProfileLoop>& inner) {
  return detail::guarded<Shape>("profile face", [&]() -> Result<Shape> {
    auto outerWire = buildWire(outer, true, "the outer loop");
    if (!outerWire) return outerWire.error();
    // With OnlyPlane the face is made just when a plane fits the wire, which is also why the
    // surface can be cast to Geom_Plane below.
    BRepBuilderAPI_MakeFace outerFace(*outerWire, /*OnlyPlane=*/Standard_True);
    if (!outerFace.IsDone()) return makeError(ErrorCode::InvalidArgument, "the outer loop is not planar");
    // Kept without holes, so that every inner loop is classified against the outer loop alone,
    // whatever holes were added before it. How the holes lie to one another is left to
    // checkValidity at the end.
    const TopoDS_Face bare = outerFace.Face();
    const gp_Pln plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(bare))->Pln();

    TopoDS_Face face = bare;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      const std::string what = "inner loop " + std::to_string(i + 1);
      auto wire = buildWire(inner[i], true, what.c_str());
      if (!wire) return wire.error();
      // Must come before the classification, which looks at one point of the loop and takes it to
      // lie in the plane.
      if (distanceFromPlane(*wire, plane) > kLinearTolerance)
        return makeError(ErrorCode::InvalidArgument, what + " is not in the plane of the outer loop");
      // One point stands for the whole loop. A point on the outer boundary gives TopAbs_ON and is
      // refused as well.
      BRepClass_FaceClassifier where(bare, pointOf(*wire), kLinearTolerance);
      if (where.State() != TopAbs_IN) return makeError(ErrorCode::InvalidArgument, what + " is not inside the outer loop");
      // Starts from the face with the holes so far, so they add up from one pass to the next.
      BRepBuilderAPI_MakeFace withHole(face);
      withHole.Add(*wire);
      if (!withHole.IsDone()) return makeError(ErrorCode::InvalidArgument, what + " cannot be added to the face");
      face = withHole.Face();
    }
    if (!inner.empty()) {
      // Holes run clockwise round the normal; the fix turns any that do not.
      ShapeFix_Face fix(face);
      fix.FixOrientation();
      face = fix.Face();
      TopTools_ListOfShape edges;
      for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) edges.Append(it.Current());
      // Gives the edges their curves in the parameters of the plane. It runs after the orientation
      // fix because fix.Face() may be another face than the one passed in.
      BRepLib::BuildPCurveForEdgesOnPlane(edges, face);
    }
    Shape out = Shape::fromOcc(face);
    // A failure here is reported as InvalidArgument, not InvalidResult, since the loops the caller
    // gave are what the face is made of.
    if (Status valid = checkValidity(out); !valid)
      return makeError(ErrorCode::InvalidArgument, "the profile's loops do not bound a valid face (" + valid.error().message + ")");
    return out;
  });
}

}  // namespace kernel
