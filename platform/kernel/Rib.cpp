// Rib walls over prisms and booleans: the profile is grown into a slab far larger than the
// body, the body is cut out of it, and the pieces that touch the profile on the material
// side are the wall, provided the body closes each of them off.
#include "platform/kernel/Rib.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Circle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

namespace kernel {
namespace {

/// How far into the wall the probes that find it lie (metres).
constexpr double kProbeDepth = 1e-5;

gp_Pnt toOcc(const Point& p) { return {p.x, p.y, p.z}; }
gp_Vec toOccVec(const Vector& v) { return {v.x, v.y, v.z}; }
Point fromOcc(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Vector fromOccVec(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

// Marks a refusal caused by the input. A slab that the kernel cannot build is reported as
// OperationFailed in prism instead.
Error refused(const std::string& message) { return makeError(ErrorCode::InvalidArgument, "rib: " + message); }

/// One curve of the profile as the chain runs along it.
struct ChainCurve {
  TopoDS_Edge edge;  ///< oriented along the chain
  Point start;
  Point end;
  Point middle;
  Vector startTangent;  ///< unit, along the chain
  Vector endTangent;
  Vector middleTangent;
  double length = 0.0;
};

// The adaptor's parameters ignore the edge's orientation, so a reversed edge has its ends swapped
// and its tangents negated here. A line stored from A to B but reversed gives start B, end A and
// tangents pointing from B to A.
ChainCurve describe(const TopoDS_Edge& edge) {
  BRepAdaptor_Curve curve(edge);
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  const double first = curve.FirstParameter();
  const double last = curve.LastParameter();
  auto at = [&](double t, Point& p, Vector& tangent) {
    gp_Pnt point;
    gp_Vec d1;
    curve.D1(t, point, d1);
    p = fromOcc(point);
    tangent = fromOccVec(reversed ? -d1 : d1).normalized();
  };
  ChainCurve out;
  out.edge = edge;
  at(reversed ? last : first, out.start, out.startTangent);
  at(reversed ? first : last, out.end, out.endTangent);
  at(0.5 * (first + last), out.middle, out.middleTangent);
  out.length = distance(out.start, out.end);
  return out;
}

// The wire explorer visits edges in the order they connect, so each curve's end is the next one's
// start. inSketchPlane relies on this when it extends the front's start and the back's end.
std::vector<ChainCurve> chainOf(const TopoDS_Wire& wire) {
  std::vector<ChainCurve> chain;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
    TopoDS_Edge edge = it.Current();
    // The orientation must be the one relative to the walk along the wire, since describe derives
    // start, end and tangents from it.
    edge.Orientation(it.Orientation());
    chain.push_back(describe(edge));
  }
  return chain;
}

TopoDS_Edge lineEdge(const Point& a, const Point& b) { return BRepBuilderAPI_MakeEdge(toOcc(a), toOcc(b)).Edge(); }

// Edges must come in order around the outline, each joining the wire built so far. The state is
// tested after every edge because asking an unfinished wire builder for its wire raises an
// exception.
Result<TopoDS_Face> planarFace(const gp_Pln& plane, const std::vector<TopoDS_Edge>& edges, const char* what) {
  BRepBuilderAPI_MakeWire wire;
  for (const TopoDS_Edge& edge : edges) {
    wire.Add(edge);
    if (!wire.IsDone()) return refused(std::string("the outline of ") + what + " does not close");
  }
  // The last argument asks for the bounded side of the wire, so the outline may run either way
  // round.
  BRepBuilderAPI_MakeFace face(plane, wire.Wire(), Standard_True);
  if (!face.IsDone()) return refused(std::string("the outline of ") + what + " bounds no face");
  return face.Face();
}

// Shifts the face by offset, then sweeps it by run, whose direction and length are those of the
// sweep. A zero offset leaves the face where it is.
Result<Shape> prism(const TopoDS_Face& face, const Vector& offset, const Vector& run) {
  TopoDS_Shape placed = face;
  if (offset.length() > 0.0) {
    gp_Trsf move;
    move.SetTranslation(toOccVec(offset));
    placed = face.Moved(TopLoc_Location(move));
  }
  BRepPrimAPI_MakePrism make(placed, toOccVec(run), Standard_True);
  if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "rib: the wall's slab could not be made");
  return Shape::fromOcc(make.Shape());
}

/// The pieces of slab outside body that hold a probe: the wall. Fails when none does or when
/// one runs out beyond the body (the body does not close it off).
Result<Shape> wallFrom(const Shape& slab, const Shape& body, const std::vector<Point>& probes, double margin) {
  // Cutting first splits the slab wherever the body passes right through it, which lets the loop
  // below tell the wall from the far remains of the slab.
  auto outside = cut(slab, body);
  if (!outside) return outside.error();
  auto bodyBox = boundingBox(body);
  if (!bodyBox) return bodyBox.error();
  std::vector<Shape> wall;
  for (const Shape& piece : Topology(*outside).solids()) {
    bool held = false;
    for (const Point& probe : probes) {
      // A probe on a piece's boundary does not hold it, nor does one whose classification fails;
      // only Inside counts.
      auto where = classifyPointInSolid(piece, probe, 1e-9);
      if (where && *where == PointState::Inside) {
        held = true;
        break;
      }
    }
    // Pieces without a probe are slab remains, for example those beyond the body, and are dropped
    // before the closure test so that they cannot fail it.
    if (!held) continue;
    auto box = boundingBox(piece);
    if (!box) return box.error();
    // Each component is the room left between the piece's box and the body's box, negative where
    // the piece sticks out. With a margin of just over 0.002 and a body ending at x = 0.1, a piece
    // reaching 0.1015 passes at -0.0015, while one reaching 0.2 is refused at -0.1.
    const Vector low = box->min - bodyBox->min;
    const Vector high = bodyBox->max - box->max;
    if (std::min({low.x, low.y, low.z, high.x, high.y, high.z}) < -margin)
      return refused("the part does not close the wall off on that side of its profile");
    wall.push_back(piece);
  }
  if (wall.empty()) return refused("no wall grows from the profile on that side");
  // One piece needs no boolean; several, as when the body interrupts the profile, are joined into
  // one shape.
  if (wall.size() == 1) return wall.front();
  return fuseAll(wall);
}

// Closes the extended profile into a large planar face, sweeps that across the sketch plane by the
// thickness and lets wallFrom pick the wall out of the slab. The thickness therefore lies along
// the normal here, while growth stays in the plane.
Result<Shape> inSketchPlane(const Shape& body, const std::vector<SketchCurve>& profile, const gp_Pln& plane,
                            const Vector& normal, const RibForm& form, double reach) {
  auto path = makeSketchPath(profile);
  if (!path) return refused("the profile is no single run of curves (" + path.error().message + ")");
  const TopoDS_Wire wire = TopoDS::Wire(path->occ());
  // A closed run has no ends to carry on to the body and no single side to grow to.
  if (BRep_Tool::IsClosed(wire)) return refused("the profile of a rib in its sketch plane must be open");
  const std::vector<ChainCurve> chain = chainOf(wire);
  if (chain.empty()) return refused("the profile has no curve");

  // The wall grows to one side of every curve; the side of the whole run is their mean.
  std::vector<Vector> sides;
  Vector mean;
  for (const ChainCurve& curve : chain) {
    // The cross product of tangent and normal points right of the curve seen from the normal:
    // tangent (1,0,0) and normal (0,0,1) give (0,-1,0). Swapping the operands gives the left.
    const Vector side = form.flipped ? cross(normal, curve.middleTangent) : cross(curve.middleTangent, normal);
    sides.push_back(side);
    mean = mean + side;
  }
  // Every side must lean towards the mean. An L with sides (0,-1,0) and (1,0,0) has a dot product
  // of about 0.707 for both and passes; a U adding (0,1,0) has the mean direction (1,0,0), its
  // legs give 0, and it is refused.
  const Vector grow = mean.normalized();
  for (const Vector& side : sides)
    if (dot(side, grow) < 1e-3) return refused("the profile turns back on itself");
  const ChainCurve& first = chain.front();
  const ChainCurve& last = chain.back();
  // The middle tangents say nothing about the ends of an arc, so the ends are tested apart. A half
  // circle passes the loop above but has end tangents square to its middle one, which give 0 here.
  // The factor -1 mirrors the operand swap made for flipped.
  if (dot(cross(first.startTangent, normal), grow) * (form.flipped ? -1.0 : 1.0) < 1e-3 ||
      dot(cross(last.endTangent, normal), grow) * (form.flipped ? -1.0 : 1.0) < 1e-3)
    return refused("the profile's ends turn back on themselves");

  // The run, its ends carried on along their tangents, closed far out on the growing side.
  const Point startOut = first.start - first.startTangent * reach;
  const Point endOut = last.end + last.endTangent * reach;
  // With a body diagonal of 0.1 and a profile close by, reach is 0.201 and the far corners lie
  // 0.804 along grow, well past the body.
  const Point endFar = endOut + grow * (4 * reach);
  const Point startFar = startOut + grow * (4 * reach);
  std::vector<TopoDS_Edge> outline;
  for (const ChainCurve& curve : chain) outline.push_back(curve.edge);
  // The order matters: from the chain's end outwards, across the far side and back to its start,
  // since planarFace joins each edge to the wire so far.
  outline.push_back(lineEdge(last.end, endOut));
  outline.push_back(lineEdge(endOut, endFar));
  outline.push_back(lineEdge(endFar, startFar));
  outline.push_back(lineEdge(startFar, startOut));
  outline.push_back(lineEdge(startOut, first.start));
  auto face = planarFace(plane, outline, "the wall");
  if (!face) return face.error();

  const double t = form.thickness;
  Vector offset;
  double middle = 0.0;  // where across the slab its middle lies
  // For a thickness of 0.004 the slab spans -0.002 to 0.002 along the normal for Both, 0 to 0.004
  // for First and -0.004 to 0 for Second, with middles at 0, 0.002 and -0.002.
  switch (form.side) {
    case RibThicknessSide::Both: offset = normal * (-t / 2); break;
    case RibThicknessSide::First: middle = t / 2; break;
    case RibThicknessSide::Second: offset = normal * (-t), middle = -t / 2; break;
  }
  auto slab = prism(*face, offset, normal * t);
  if (!slab) return slab.error();
  std::vector<Point> probes;
  // One probe per curve, just off its middle on the growing side and halfway through the
  // thickness. That keeps it off the slab's own faces, where it would be classified as on the
  // boundary and hold nothing.
  for (std::size_t i = 0; i < chain.size(); ++i)
    probes.push_back(chain[i].middle + sides[i].normalized() * kProbeDepth + normal * middle);
  return wallFrom(*slab, body, probes, t + kLinearTolerance);
}

/// The face of one network curve thickened across itself in the sketch plane.
Result<TopoDS_Face> thickened(const TopoDS_Edge& edge, const gp_Pln& plane, const Vector& normal, double left,
                              double right) {
  BRepAdaptor_Curve curve(edge);
  if (curve.GetType() == GeomAbs_Line) {
    const ChainCurve c = describe(edge);
    // Points to the left of the curve seen from the normal, the side that the left width is laid
    // off to.
    const Vector l = cross(normal, c.middleTangent).normalized();
    return planarFace(plane,
                      {lineEdge(c.start + l * left, c.end + l * left), lineEdge(c.end + l * left, c.end - l * right),
                       lineEdge(c.end - l * right, c.start - l * right),
                       lineEdge(c.start - l * right, c.start + l * left)},
                      "a wall");
  }
  if (curve.GetType() != GeomAbs_Circle) return refused("a network wall runs along lines and arcs only");
  const gp_Circ circle = curve.Circle();
  const ChainCurve c = describe(edge);
  const Vector l = cross(normal, c.middleTangent).normalized();
  const Vector inward = (fromOcc(circle.Location()) - c.middle).normalized();
  // Left of the curve is towards the centre when the curve turns left.
  const double towardsCentre = dot(l, inward) > 0 ? left : right;
  const double awayFromCentre = dot(l, inward) > 0 ? right : left;
  // For radius 0.010, left 0.002 and right 0, an arc turning left gets radii 0.008 and 0.010, and
  // one turning right gets 0.010 and 0.012.
  const double inner = circle.Radius() - towardsCentre;
  const double outer = circle.Radius() + awayFromCentre;
  // The inner circle would shrink to a point or get a negative radius.
  if (inner <= kLinearTolerance) return refused("an arc of the network is tighter than the wall is thick");
  const double first = curve.FirstParameter();
  const double last = curve.LastParameter();
  gp_Circ innerCircle = circle;
  innerCircle.SetRadius(inner);
  gp_Circ outerCircle = circle;
  outerCircle.SetRadius(outer);
  Handle(Geom_Circle) innerCurve = new Geom_Circle(innerCircle);
  Handle(Geom_Circle) outerCurve = new Geom_Circle(outerCircle);
  // Both circles share the centre and axes of the original, so equal parameters lie on the same
  // radius and the closing lines run straight across the wall.
  const gp_Pnt innerFirst = innerCurve->Value(first), innerLast = innerCurve->Value(last);
  const gp_Pnt outerFirst = outerCurve->Value(first), outerLast = outerCurve->Value(last);
  // The inner arc is reversed so that the outline runs round in one sense: out along the outer
  // arc, across, and back along the inner one.
  return planarFace(plane,
                    {BRepBuilderAPI_MakeEdge(outerCurve, first, last).Edge(),
                     lineEdge(fromOcc(outerLast), fromOcc(innerLast)),
                     TopoDS::Edge(BRepBuilderAPI_MakeEdge(innerCurve, first, last).Edge().Reversed()),
                     lineEdge(fromOcc(innerFirst), fromOcc(outerFirst))},
                    "a wall");
}

// Thickens each curve in the sketch plane, sweeps it along the normal and fuses the slabs before
// wallFrom cuts the body out. Here the thickness lies in the plane and the growth along the
// normal, the opposite of inSketchPlane.
Result<Shape> alongNormal(const Shape& body, const std::vector<SketchCurve>& profile, const gp_Pln& plane,
                          const Vector& normal, const RibForm& form, double reach) {
  // Each curve is a wall of its own; ends that meet no other curve run on to the body.
  std::vector<TopoDS_Edge> edges;
  for (const SketchCurve& curve : profile) {
    // A path is made per curve because a branching network does not chain into a single run.
    auto path = makeSketchPath({curve});
    if (!path) return refused(path.error().message);
    BRepTools_WireExplorer it(TopoDS::Wire(path->occ()));
    if (!it.More()) return refused("a curve of the network gives no edge");
    edges.push_back(it.Current());
  }
  std::vector<ChainCurve> curves;
  for (const TopoDS_Edge& edge : edges) curves.push_back(describe(edge));
  // True when no other curve starts or ends at p within the tolerance. The curve itself is
  // skipped, or its own end would always match. An end that meets another curve partway along
  // still counts as free.
  auto free = [&](const Point& p, std::size_t self) {
    for (std::size_t j = 0; j < curves.size(); ++j) {
      if (j == self) continue;
      if (distance(curves[j].start, p) <= kLinearTolerance || distance(curves[j].end, p) <= kLinearTolerance)
        return false;
    }
    return true;
  };
  const double t = form.thickness;
  double left = t / 2, right = t / 2;
  if (form.side == RibThicknessSide::First) left = t, right = 0.0;
  if (form.side == RibThicknessSide::Second) left = 0.0, right = t;
  // The default is downwards, against the normal; flipped turns it round.
  const Vector run = form.flipped ? normal : -normal;
  std::vector<Shape> slabs;
  std::vector<Point> probes;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    TopoDS_Edge edge = edges[i];
    const ChainCurve& c = curves[i];
    // Only lines are lengthened; arcs keep the ends they were drawn with.
    if (BRepAdaptor_Curve(edge).GetType() == GeomAbs_Line) {
      // An end shared with another curve stays put, because lengthening it would push the wall out
      // beyond the joint.
      const Point a = free(c.start, i) ? c.start - c.startTangent * reach : c.start;
      const Point b = free(c.end, i) ? c.end + c.endTangent * reach : c.end;
      edge = lineEdge(a, b);
    }
    auto face = thickened(edge, plane, normal, left, right);
    if (!face) return face.error();
    auto slab = prism(*face, {}, run * reach);
    if (!slab) return slab.error();
    slabs.push_back(*slab);
    const Vector l = cross(normal, c.middleTangent).normalized();
    // Shifts the probe to the middle of the thickness: First with 0.004 has left 0.004 and right
    // 0, so it moves 0.002 to the left. It starts from the drawn curve's middle, not that of the
    // lengthened line, and goes slightly along run to leave the slab's top face.
    probes.push_back(c.middle + l * ((left - right) / 2) + run * kProbeDepth);
  }
  // Fusing first makes walls that meet or cross one slab, so the cut yields connected pieces and
  // not overlapping ones.
  auto slab = slabs.size() == 1 ? Result<Shape>(slabs.front()) : fuseAll(slabs);
  if (!slab) return slab.error();
  return wallFrom(*slab, body, probes, t + kLinearTolerance);
}

}  // namespace

// Checks the input, works out how far the construction must reach and hands over to one of the two
// ways of growing. Both share the same reach and unit normal.
Result<Shape> ribWall(const Shape& body, const std::vector<SketchCurve>& profile, const Plane& plane,
                      const RibForm& form) {
  if (profile.empty()) return refused("the profile has no curve");
  // The negated comparison refuses NaN as well as values up to the tolerance; the second test
  // refuses infinity.
  if (!(form.thickness > kLinearTolerance) || !std::isfinite(form.thickness))
    return refused("the thickness must be positive");
  if (!(plane.normal.length() > 0.0)) return refused("the sketch plane has no normal");
  if (body.isNull()) return refused("there is no body to stand on");
  auto box = boundingBox(body);
  if (!box) return box.error();
  return detail::guarded<Shape>("rib", [&]() -> Result<Shape> {
    // Must be of unit length, since the thickness is laid off by multiplying this vector.
    const Vector normal = plane.normal.normalized();
    const gp_Pln occPlane(toOcc(plane.origin), gp_Dir(normal.x, normal.y, normal.z));
    // Far enough for every extension to leave the body and the profile behind.
    double extent = box->diagonal();
    for (const SketchCurve& curve : profile) {
      auto ends = sketchCurveEnds(curve);
      if (!ends) return refused(ends.error().message);
      // The profile may lie far from the body, so its ends count too. A diagonal of 0.1 and an end
      // 0.15 from the box's centre give extent 0.15 and a reach of 0.301.
      extent = std::max({extent, distance(ends->start, box->centre()), distance(ends->end, box->centre())});
    }
    const double reach = 2.0 * extent + 1e-3;
    if (form.growth == RibGrowth::InSketchPlane) return inSketchPlane(body, profile, occPlane, normal, form, reach);
    return alongNormal(body, profile, occPlane, normal, form, reach);
  });
}

}  // namespace kernel
