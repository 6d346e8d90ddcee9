// The comparison of two solids over BRepGProp (integrated about a point inside the reference's
// box, so that a part far from the origin keeps its digits) and BRepAlgoAPI_Cut over one
// intersection of the two; the cuts are spared where the two boundaries match face for face,
// or, where their faces are split otherwise, region by region on each surface.
// The reference is measured on a copy in a thread of its own while the candidate is measured
// (or, prepared ahead, while the caller makes the candidate); where the booleans are needed
// whatever the figures, the candidate is measured on a copy in a thread of its own too, while
// the two solids are intersected.
#include "platform/kernel/ShapeComparison.h"

#include <BOPAlgo_PaveFiller.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Curve.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/FileReplace.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/MassPropertiesOf.h"

namespace kernel {
namespace {

bool hasSolid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }

/// The largest distance at which two faces' surfaces and edges still count as one.
constexpr double kBoundaryMatchTolerance = 1e-7;


/// The mass properties of shape about origin: by the fixed integration when it is exact on
/// every face; else (a freeform face, where the fixed one is off by as much as 1e-2) by the
/// adaptive Gauss-Kronrod one, its error held to kVolumePrecision on the centre and the
/// moments as well as on the volume.
MassProperties preciseProperties(const TopoDS_Shape& shape, const gp_Pnt& origin) {
  GProp_GProps props(origin);
  GProp_GProps surface(origin);
  if (detail::integratesExactly(shape)) {
    detail::volumeProperties(shape, props);
    detail::surfaceProperties(shape, surface);
  } else {
    if (detail::volumePropertiesGK(shape, props, kVolumePrecision, /*useSpans=*/true, /*centre=*/true,
                                   /*inertia=*/true) < 0.0) {
      props = GProp_GProps(origin);
      detail::volumeProperties(shape, props, kVolumePrecision);
    }
    detail::surfaceProperties(shape, surface, kVolumePrecision);
  }
  return detail::massPropertiesOf(props, surface);
}

/// The volume of what a boolean difference left; 0 when nothing is left. turned (when given)
/// tells whether a solid of it integrates to a negative volume: one turned inside out.
double volumeLeft(const TopoDS_Shape& left, const gp_Pnt& origin, bool* turned = nullptr) {
  if (turned != nullptr) *turned = false;
  double total = 0.0;
  for (TopExp_Explorer it(left, TopAbs_SOLID); it.More(); it.Next()) {
    GProp_GProps props(origin);
    BRepGProp::VolumeProperties(it.Current(), props, kVolumePrecision);
    if (props.Mass() < 0.0 && turned != nullptr) *turned = true;
    total += props.Mass();
  }
  // A sliver turned inside out integrates to a negative volume: what is left is its size.
  return std::fabs(total);
}

/// The volumes of a minus b and of b minus a. Both differences come from one intersection of
/// the two, which is most of their cost: two solids that are nearly one another meet on
/// nearly every face. The intersection runs on a few threads; only volumes come of it.
Result<std::pair<double, double>> differenceVolumes(const TopoDS_Shape& a, const TopoDS_Shape& b, const gp_Pnt& origin) {
  TopTools_ListOfShape arguments;
  arguments.Append(a);
  arguments.Append(b);
  BOPAlgo_PaveFiller intersection;
  intersection.SetArguments(arguments);
  detail::kernelPoolRuns();
  intersection.SetRunParallel(Standard_True);
  intersection.Perform();
  if (intersection.HasErrors())
    return makeError(ErrorCode::OperationFailed, "the intersection of the reference and the candidate failed");
  double volumes[2] = {0.0, 0.0};
  const char* const names[2] = {"reference minus candidate", "candidate minus reference"};
  for (int i = 0; i < 2; ++i) {
    BRepAlgoAPI_Cut cut(a, b, intersection, /*bFWD=*/i == 0);
    if (!cut.IsDone() || cut.HasErrors())
      return makeError(ErrorCode::OperationFailed, std::string("the boolean difference ") + names[i] + " failed");
    bool turned = false;
    volumes[i] = volumeLeft(cut.Shape(), origin, &turned);
    if (!turned) continue;
    // A difference taken on the intersection of both can leave a solid turned inside out as
    // large as a feature of the part, where the difference on its own leaves nothing of it:
    // such a difference is taken again on an intersection of its own, on the kernel's threads
    // as that one (on nist ctc_05 2.4 s where one thread took 3.9 s).
    BRepAlgoAPI_Cut alone;
    TopTools_ListOfShape object, tool;
    object.Append(i == 0 ? a : b);
    tool.Append(i == 0 ? b : a);
    alone.SetArguments(object);
    alone.SetTools(tool);
    alone.SetRunParallel(Standard_True);
    alone.Build();
    if (!alone.IsDone() || alone.HasErrors())
      return makeError(ErrorCode::OperationFailed, std::string("the boolean difference ") + names[i] + " failed");
    volumes[i] = volumeLeft(alone.Shape(), origin);
  }
  return std::make_pair(volumes[0], volumes[1]);
}

/// The distance of a point from the line through origin along direction.
double offLine(const gp_Pnt& point, const gp_Pnt& origin, const gp_Dir& direction) {
  return gp_Vec(origin, point).Crossed(gp_Vec(direction)).Magnitude();
}

/// One edge of a face as the boundary match reads it: its kind, its ends and the point at the
/// middle of its parameter range (which an affine change of parameter, a reversal included,
/// keeps), and for a circle or an ellipse its centre and radii. An edge of another curve (a
/// B-spline, say, where two cylinders meet) is read as a free curve: two solids made apart
/// parametrise one such curve as they please, so its middle, and the points that cut it into
/// kFreeCurvePieces of one length, are taken along its length.
struct EdgeKey {
  GeomAbs_CurveType kind = GeomAbs_OtherCurve;
  gp_Pnt first, last, middle, centre;
  std::vector<gp_Pnt> along;  // a free curve's points between its pieces, from first to last
  gp_Dir normal, major;  // a circle's or an ellipse's plane, and an ellipse's major axis
  double radius = 0.0, minorRadius = 0.0;
  // As the region match reads the edge: the line's direction, the parameter range's length
  // (an angle on a circle or an ellipse), and whether its face runs it from last to first.
  gp_Dir direction;
  double span = 0.0;
  bool reversed = false;
  /// The edge itself: a free curve split otherwise on the other side is followed along its
  /// own curve.
  TopoDS_Edge edge;
};

/// A face's area, centroid and perimeter (the length of its edges).
struct FaceArea {
  double area = 0.0;
  gp_Pnt centroid;
  double perimeter = 0.0;
};

/// One face as the boundary match reads it: its surface, its edges sorted along x by their
/// middles, and, on a sphere, a torus or a closed freeform surface (where one set of edges can
/// bound either of two regions), its area and centroid once they are asked for (areaOf).
struct FaceKey {
  GeomAbs_SurfaceType kind = GeomAbs_OtherSurface;
  gp_Pnt location;   // a point of the plane, the cylinder's axis, the cone's apex, the centre,
                     // a freeform surface's first pole
  gp_Dir direction;  // the plane's normal, or the axis
  double radius = 0.0, minorRadius = 0.0, angle = 0.0;
  /// A B-spline or a Bezier face's surface, placed where the face puts it, as a B-spline (the
  /// kind is then GeomAbs_BSplineSurface for both).
  Handle(Geom_BSplineSurface) free;
  std::vector<EdgeKey> edges;
  /// The point its centroid is integrated about, and its area once asked for.
  gp_Pnt origin;
  mutable std::optional<FaceArea> measured;
  gp_Pnt sortPoint;  // the first edge's middle: where faces are looked up
  TopoDS_Face face;
  /// Whether every edge bounds the face (none inside it or outside it).
  bool bounded = true;
};

/// How many pieces of one length a free curve is cut into where it is compared.
constexpr int kFreeCurvePieces = 16;

/// The points that cut the curve between t0 and t1 into kFreeCurvePieces of one length, from
/// t0 on; empty where its length cannot be found.
std::vector<gp_Pnt> piecesAlong(const BRepAdaptor_Curve& curve, double t0, double t1) {
  constexpr double kLengthTolerance = 1e-10;
  const double length = GCPnts_AbscissaPoint::Length(curve, t0, t1, kLengthTolerance);
  if (!(length > 0.0)) return {};
  std::vector<gp_Pnt> points;
  points.reserve(kFreeCurvePieces - 1);
  for (int i = 1; i < kFreeCurvePieces; ++i) {
    const GCPnts_AbscissaPoint at(kLengthTolerance, curve, length * i / kFreeCurvePieces, t0);
    if (!at.IsDone()) return {};
    points.push_back(curve.Value(at.Parameter()));
  }
  return points;
}

/// How far a free curve's points may lie from a line or a circle for it to be read as one.
constexpr double kCanonicalTolerance = 1e-12;

/// A free curve whose points lie on a line or a circle (a B-spline written for an arc, say)
/// read as that line or circle, as the other side may hold it: its middle along its length is
/// the middle of the line's or the circle's parameter.
void readAsLineOrCircle(EdgeKey& key) {
  std::vector<gp_Pnt> points{key.first};
  points.insert(points.end(), key.along.begin(), key.along.end());
  points.push_back(key.last);
  const gp_Vec chord(key.first, key.last);
  if (chord.Magnitude() > kCanonicalTolerance) {
    const gp_Dir direction(chord);
    if (std::all_of(points.begin(), points.end(), [&](const gp_Pnt& p) {
          return offLine(p, key.first, direction) <= kCanonicalTolerance;
        })) {
      key.kind = GeomAbs_Line;
      key.direction = direction;
      key.along.clear();
      return;
    }
  }
  // The circle through the first point, the middle and the point a quarter along (three
  // points of it that lie apart however much of it the edge runs).
  const gp_Pnt& a = key.first;
  const gp_Pnt& b = key.along[key.along.size() / 4];
  const gp_Pnt& c = key.middle;
  const gp_Vec ab(a, b), ac(a, c);
  const gp_Vec n = ab.Crossed(ac);
  const double n2 = n.SquareMagnitude();
  if (!(n2 > 0.0)) return;
  const gp_Vec toCentre = (n.Crossed(ab) * ac.SquareMagnitude() + ac.Crossed(n) * ab.SquareMagnitude()) / (2.0 * n2);
  const gp_Pnt centre = a.Translated(toCentre);
  const double radius = toCentre.Magnitude();
  const gp_Dir normal(n);
  const bool onCircle = std::all_of(points.begin(), points.end(), [&](const gp_Pnt& p) {
    const gp_Vec v(centre, p);
    return std::fabs(v.Dot(gp_Vec(normal))) <= kCanonicalTolerance && std::fabs(v.Magnitude() - radius) <= kCanonicalTolerance;
  });
  if (!onCircle) return;
  // Its angle from first to last about the normal the points turn about.
  constexpr double kTurn = 2.0 * 3.14159265358979323846;
  const gp_Vec x = gp_Vec(centre, a).Normalized();
  const gp_Vec y = gp_Vec(normal).Crossed(x);
  const gp_Vec toLast(centre, key.last);
  double span = std::atan2(toLast.Dot(y), toLast.Dot(x));
  if (span <= 0.0) span += kTurn;
  if (a.Distance(key.last) <= kCanonicalTolerance) span = kTurn;
  key.kind = GeomAbs_Circle;
  key.centre = centre;
  key.normal = normal;
  key.radius = radius;
  key.span = span;
  key.along.clear();
}

/// The key of edge; nullopt for a curve the match does not read.
std::optional<EdgeKey> edgeKeyOf(const TopoDS_Edge& edge) {
  const BRepAdaptor_Curve curve(edge);
  EdgeKey key;
  key.edge = edge;
  key.kind = curve.GetType();
  const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
  key.first = curve.Value(t0);
  key.last = curve.Value(t1);
  key.middle = curve.Value(0.5 * (t0 + t1));
  key.span = t1 - t0;
  key.reversed = edge.Orientation() == TopAbs_REVERSED;
  switch (key.kind) {
    case GeomAbs_Line: key.direction = curve.Line().Direction(); break;
    case GeomAbs_Circle:
      key.centre = curve.Circle().Location();
      key.normal = curve.Circle().Axis().Direction();
      key.radius = curve.Circle().Radius();
      break;
    case GeomAbs_Ellipse:
      key.centre = curve.Ellipse().Location();
      key.normal = curve.Ellipse().Axis().Direction();
      key.major = curve.Ellipse().XAxis().Direction();
      key.radius = curve.Ellipse().MajorRadius();
      key.minorRadius = curve.Ellipse().MinorRadius();
      break;
    default:
      key.kind = GeomAbs_OtherCurve;
      key.along = piecesAlong(curve, t0, t1);
      if (key.along.empty()) return std::nullopt;
      key.middle = key.along[key.along.size() / 2];
      readAsLineOrCircle(key);
      break;
  }
  return key;
}

/// Whether two free curves run through the same points: true where they run one way (first
/// to first), false where they run opposite ways, nullopt where they are not one.
std::optional<bool> freeCurveRuns(const EdgeKey& a, const EdgeKey& b, double tolerance) {
  if (a.along.size() != b.along.size()) return std::nullopt;
  const std::size_t n = a.along.size();
  const auto runs = [&](bool forward) {
    for (std::size_t i = 0; i < n; ++i)
      if (a.along[i].Distance(b.along[forward ? i : n - 1 - i]) > tolerance) return false;
    return true;
  };
  if (a.first.Distance(b.first) <= tolerance && a.last.Distance(b.last) <= tolerance && runs(true)) return true;
  if (a.first.Distance(b.last) <= tolerance && a.last.Distance(b.first) <= tolerance && runs(false)) return false;
  return std::nullopt;
}

/// Whether the match reads a surface of the kind: the elementary ones, B-splines and Bezier
/// surfaces.
bool readSurface(GeomAbs_SurfaceType kind) {
  switch (kind) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
    case GeomAbs_BezierSurface:
    case GeomAbs_BSplineSurface: return true;
    default: return false;
  }
}

/// The keys of the edges read so far, each read once though two faces hold it (a free curve's
/// points along its length cost the most of a boundary's reading).
class EdgeKeys {
public:
  /// The key of edge as this face runs it.
  std::optional<EdgeKey> of(const TopoDS_Edge& edge) {
    const int index = m_edges.Add(edge);
    if (static_cast<std::size_t>(index) > m_keys.size()) m_keys.push_back(edgeKeyOf(edge));
    std::optional<EdgeKey> key = m_keys[static_cast<std::size_t>(index - 1)];
    if (key) key->reversed = edge.Orientation() == TopAbs_REVERSED;
    return key;
  }

private:
  TopTools_IndexedMapOfShape m_edges;  // without their orientations
  std::vector<std::optional<EdgeKey>> m_keys;
};

/// Whether one set of edges on the key's surface can bound either of two regions: on a sphere,
/// a torus or a freeform surface that closes on itself. An open freeform surface is a patch,
/// where a set of edges bounds one region at most.
bool boundsEitherOfTwo(const FaceKey& key) {
  if (key.kind == GeomAbs_Sphere || key.kind == GeomAbs_Torus) return true;
  return key.kind == GeomAbs_BSplineSurface && (key.free->IsUClosed() || key.free->IsVClosed());
}

/// The relative precision the area and centroid of a freeform face, or of one bounded by a free
/// curve, are integrated to, where the regions of a closed surface are told apart by them.
constexpr double kFreeAreaPrecision = 1e-9;

/// The key of face; nullopt for a face the match does not read (a surface other than those
/// readSurface names, or a free edge whose length cannot be found).
std::optional<FaceKey> faceKeyOf(const TopoDS_Face& face, const gp_Pnt& origin, EdgeKeys& edgeKeys) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  FaceKey key;
  key.kind = surface.GetType();
  switch (key.kind) {
    case GeomAbs_Plane:
      key.location = surface.Plane().Location();
      key.direction = surface.Plane().Axis().Direction();
      break;
    case GeomAbs_Cylinder:
      key.location = surface.Cylinder().Location();
      key.direction = surface.Cylinder().Axis().Direction();
      key.radius = surface.Cylinder().Radius();
      break;
    case GeomAbs_Cone:
      key.location = surface.Cone().Apex();
      key.direction = surface.Cone().Axis().Direction();
      key.angle = std::fabs(surface.Cone().SemiAngle());
      break;
    case GeomAbs_Sphere:
      key.location = surface.Sphere().Location();
      key.radius = surface.Sphere().Radius();
      break;
    case GeomAbs_Torus:
      key.location = surface.Torus().Location();
      key.direction = surface.Torus().Axis().Direction();
      key.radius = surface.Torus().MajorRadius();
      key.minorRadius = surface.Torus().MinorRadius();
      break;
    case GeomAbs_BezierSurface:
    case GeomAbs_BSplineSurface:
      // Both copies come with the face's placement applied.
      key.free = key.kind == GeomAbs_BSplineSurface ? surface.BSpline()
                                                    : GeomConvert::SurfaceToBSplineSurface(surface.Bezier());
      if (key.free.IsNull()) return std::nullopt;
      key.kind = GeomAbs_BSplineSurface;
      key.location = key.free->Pole(1, 1);
      break;
    default: return std::nullopt;
  }
  key.face = face;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    if (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED) key.bounded = false;
    std::optional<EdgeKey> edgeKey = edgeKeys.of(edge);
    if (!edgeKey) return std::nullopt;
    key.edges.push_back(*edgeKey);
  }
  if (key.edges.empty()) return std::nullopt;
  std::sort(key.edges.begin(), key.edges.end(),
            [](const EdgeKey& a, const EdgeKey& b) { return a.middle.X() < b.middle.X(); });
  key.sortPoint = key.edges.front().middle;
  key.origin = origin;
  return key;
}

/// The key's area, centroid and perimeter, worked out the first time they are asked for: only
/// a face whose surface and edges match one of the other side's needs them.
const FaceArea& areaOf(const FaceKey& key) {
  if (!key.measured) {
    const TopoDS_Face& face = key.face;
    GProp_GProps props(key.origin);
    // The fixed rule is not exact on a freeform face (two copies of one, their edges laid on the
    // surface otherwise, came out 3e-4 apart), nor within an edge of another curve than a line,
    // a circle or an ellipse (a ring's faces where a bar cuts it, made whole and from halves:
    // 3.7e-6 apart, where the adaptive rule puts them 1e-6 apart).
    const bool freeEdge = std::any_of(key.edges.begin(), key.edges.end(),
                                      [](const EdgeKey& edge) { return edge.kind == GeomAbs_OtherCurve; });
    if (key.kind == GeomAbs_BSplineSurface || freeEdge) BRepGProp::SurfaceProperties(face, props, kFreeAreaPrecision);
    else BRepGProp::SurfaceProperties(face, props);
    GProp_GProps lengths;
    BRepGProp::LinearProperties(face, lengths);
    key.measured = FaceArea{props.Mass(), props.CentreOfMass(), lengths.Mass()};
  }
  return *key.measured;
}

/// The sine of the angle between u and v (either way along).
double across(const gp_Dir& u, const gp_Dir& v) { return gp_Vec(u).CrossMagnitude(gp_Vec(v)); }

bool sameEdge(const EdgeKey& a, const EdgeKey& b, double tolerance, double angularTolerance) {
  if (a.kind != b.kind || a.middle.Distance(b.middle) > tolerance) return false;
  const bool ends = (a.first.Distance(b.first) <= tolerance && a.last.Distance(b.last) <= tolerance) ||
                    (a.first.Distance(b.last) <= tolerance && a.last.Distance(b.first) <= tolerance);
  if (!ends) return false;
  if (a.kind == GeomAbs_Line) return true;
  if (a.kind == GeomAbs_OtherCurve) return freeCurveRuns(a, b, tolerance).has_value();
  // A circle or an ellipse of one centre, plane, axes and radii through the same ends and
  // middle is the same arc.
  return a.centre.Distance(b.centre) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance &&
         std::fabs(a.minorRadius - b.minorRadius) <= tolerance &&
         across(a.normal, b.normal) <= angularTolerance &&
         across(a.major, b.major) <= angularTolerance;
}

/// How far two knots, as a share of the smallest span between distinct knots, and two
/// weights, as a share of the larger, may lie apart in surfaces read as one: the last digits a
/// STEP file's text keeps, which move the surface by far less than any tolerance of the match.
constexpr double kKnotShare = 1e-12;
constexpr double kWeightShare = 1e-12;

/// Whether the knots of one direction of two B-spline surfaces are one, with their multiplicities.
bool sameKnots(const TColStd_Array1OfReal& a, const TColStd_Array1OfInteger& multA, const TColStd_Array1OfReal& b,
               const TColStd_Array1OfInteger& multB) {
  if (a.Length() != b.Length()) return false;
  double span = 0.0;
  for (int i = a.Lower(); i < a.Upper(); ++i) {
    const double step = a(i + 1) - a(i);
    if (step > 0.0 && (span == 0.0 || step < span)) span = step;
  }
  if (!(span > 0.0)) return false;
  for (int i = a.Lower(), k = b.Lower(); i <= a.Upper(); ++i, ++k)
    if (multA(i) != multB(k) || !(std::fabs(a(i) - b(k)) <= kKnotShare * span)) return false;
  return true;
}

/// Whether two B-spline surfaces lie within tolerance of one another at every parameter: of one
/// degree, knots and weights (all of them positive), each pole within tolerance of the other's.
/// The functions that weigh the poles are then the same, none negative and summing to one
/// everywhere, so that the two surfaces differ nowhere by more than their poles do. A surface
/// parametrised otherwise (reversed, or with knots inserted) is not found one: the booleans
/// tell then.
bool sameFreeSurface(const Geom_BSplineSurface& a, const Geom_BSplineSurface& b, double tolerance) {
  if (a.UDegree() != b.UDegree() || a.VDegree() != b.VDegree() || a.NbUPoles() != b.NbUPoles() ||
      a.NbVPoles() != b.NbVPoles() || a.IsUPeriodic() != b.IsUPeriodic() || a.IsVPeriodic() != b.IsVPeriodic())
    return false;
  if (!sameKnots(a.UKnots(), a.UMultiplicities(), b.UKnots(), b.UMultiplicities()) ||
      !sameKnots(a.VKnots(), a.VMultiplicities(), b.VKnots(), b.VMultiplicities()))
    return false;
  const bool rational = a.IsURational() || a.IsVRational() || b.IsURational() || b.IsVRational();
  for (int i = 1; i <= a.NbUPoles(); ++i)
    for (int k = 1; k <= a.NbVPoles(); ++k) {
      if (!(a.Pole(i, k).Distance(b.Pole(i, k)) <= tolerance)) return false;
      if (!rational) continue;
      const double wa = a.Weight(i, k), wb = b.Weight(i, k);
      if (!(wa > 0.0 && wb > 0.0) || !(std::fabs(wa - wb) <= kWeightShare * std::max(wa, wb))) return false;
    }
  return true;
}

bool sameSurface(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case GeomAbs_Plane:
      return across(a.direction, b.direction) <= angularTolerance &&
             std::fabs(gp_Vec(a.location, b.location).Dot(gp_Vec(a.direction))) <= tolerance;
    case GeomAbs_Cylinder:
      return std::fabs(a.radius - b.radius) <= tolerance &&
             across(a.direction, b.direction) <= angularTolerance &&
             gp_Vec(a.location, b.location).Crossed(gp_Vec(a.direction)).Magnitude() <= tolerance;
    case GeomAbs_Cone:
      return a.location.Distance(b.location) <= tolerance && std::fabs(a.angle - b.angle) <= angularTolerance &&
             across(a.direction, b.direction) <= angularTolerance;
    case GeomAbs_Sphere: return a.location.Distance(b.location) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance;
    case GeomAbs_Torus:
      return a.location.Distance(b.location) <= tolerance && across(a.direction, b.direction) <= angularTolerance &&
             std::fabs(a.radius - b.radius) <= tolerance && std::fabs(a.minorRadius - b.minorRadius) <= tolerance;
    case GeomAbs_BSplineSurface: return sameFreeSurface(*a.free, *b.free, tolerance);
    default: return false;
  }
}

/// Whether every edge of b is an edge of a, one for one (both sorted along x by their middles).
bool sameEdges(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance) {
  if (a.edges.size() != b.edges.size()) return false;
  std::vector<char> taken(a.edges.size(), 0);
  for (const EdgeKey& edge : b.edges) {
    auto from = std::lower_bound(a.edges.begin(), a.edges.end(), edge.middle.X() - tolerance,
                                 [](const EdgeKey& e, double x) { return e.middle.X() < x; });
    bool found = false;
    for (auto it = from; it != a.edges.end() && it->middle.X() <= edge.middle.X() + tolerance; ++it) {
      const std::size_t at = static_cast<std::size_t>(it - a.edges.begin());
      if (!taken[at] && sameEdge(*it, edge, tolerance, angularTolerance)) {
        taken[at] = 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

/// Whether two areas on one surface, bounded by edges within tolerance of one another whose
/// length is perimeter, are one: within 1e-6 of the larger, and the strip the edges may lie apart
/// by. Two copies of a torus's faces, bounded by B-splines, came out 2.3e-6 apart.
bool sameAreas(double a, double b, double perimeter, double tolerance) {
  return std::fabs(a - b) <= 1e-6 * std::max(a, b) + tolerance * perimeter;
}

bool sameFace(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance, double size) {
  if (!sameSurface(a, b, tolerance, angularTolerance) || !sameEdges(a, b, tolerance, angularTolerance)) return false;
  if (!boundsEitherOfTwo(a)) return true;
  // The two regions one set of edges bounds on a closed surface differ in area or centroid by
  // far more than these allow.
  const FaceArea& ofA = areaOf(a);
  const FaceArea& ofB = areaOf(b);
  return sameAreas(ofA.area, ofB.area, std::max(ofA.perimeter, ofB.perimeter), tolerance) &&
         ofA.centroid.Distance(ofB.centroid) <= 1e-6 * size;
}

/// The faces of two solids as the boundary match reads them.
struct BoundaryKeys {
  std::vector<FaceKey> a, b;
};

/// The keys of every face of a and of b; nullopt where the two boundaries cannot be matched at
/// any tolerance: one of them has no face, or a face the match does not read (see faceKeyOf).
std::optional<BoundaryKeys> boundaryKeysOf(const TopoDS_Shape& a, const TopoDS_Shape& b, const gp_Pnt& origin) {
  TopTools_IndexedMapOfShape facesA, facesB;
  TopExp::MapShapes(a, TopAbs_FACE, facesA);
  TopExp::MapShapes(b, TopAbs_FACE, facesB);
  if (facesA.Extent() == 0 || facesB.Extent() == 0) return std::nullopt;
  // A surface the match does not read rules it out before any edge is read.
  for (const TopTools_IndexedMapOfShape* faces : {&facesA, &facesB})
    for (int i = 1; i <= faces->Extent(); ++i)
      if (!readSurface(BRepAdaptor_Surface(TopoDS::Face((*faces)(i)), Standard_False).GetType())) return std::nullopt;
  EdgeKeys edgeKeys;
  const auto keysOf = [&](const TopTools_IndexedMapOfShape& faces, std::vector<FaceKey>& keys) {
    keys.reserve(static_cast<std::size_t>(faces.Extent()));
    for (int i = 1; i <= faces.Extent(); ++i) {
      std::optional<FaceKey> key = faceKeyOf(TopoDS::Face(faces(i)), origin, edgeKeys);
      if (!key) return false;
      keys.push_back(std::move(*key));
    }
    return true;
  };
  BoundaryKeys keys;
  if (!keysOf(facesA, keys.a) || !keysOf(facesB, keys.b)) return std::nullopt;
  return keys;
}

/// Whether the boundaries whose keys these are are one, face for face: each face of b lies on
/// the same surface as one face of a, bounded by the same edges, and no face is left over on
/// either side. Two valid solids bounded alike are one solid, so neither difference leaves
/// anything.
bool sameFaces(const BoundaryKeys& keys, double tolerance, double size) {
  const std::vector<FaceKey>& keysA = keys.a;
  const std::vector<FaceKey>& keysB = keys.b;
  if (keysA.size() != keysB.size()) return false;
  // Faces of a sorted along x by the first middle of their sorted edges: a face of b that is
  // the same face has an edge within tolerance of that point, and so its own first middle lies
  // no further along x than tolerance below it.
  std::vector<std::size_t> order(keysA.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t k) { return keysA[i].sortPoint.X() < keysA[k].sortPoint.X(); });
  std::vector<char> taken(keysA.size(), 0);
  constexpr double kAngularTolerance = 1e-9;
  for (const FaceKey& face : keysB) {
    const double x = face.sortPoint.X();
    auto from = std::lower_bound(order.begin(), order.end(), x - tolerance,
                                 [&](std::size_t i, double value) { return keysA[i].sortPoint.X() < value; });
    bool found = false;
    for (auto it = from; it != order.end() && keysA[*it].sortPoint.X() <= x + tolerance; ++it) {
      if (!taken[*it] && sameFace(keysA[*it], face, tolerance, kAngularTolerance, size)) {
        taken[*it] = 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// ---- the match of regions: faces split otherwise on either side ----

/// The angle within which the surfaces of the region match count as one, as face for face.
constexpr double kRegionAngularTolerance = 1e-9;

/// The angle two planes' normals or two cylinders' axes may lie apart and still count as one in
/// the region match: the one that tilts across the part's size by the tolerance.
double leanAllowed(double tolerance, double size) {
  return size > 0.0 ? std::max(kRegionAngularTolerance, tolerance / size) : kRegionAngularTolerance;
}

/// Whether two plane faces lie on one plane: their normals within the angle that tilts across
/// the part's size by the tolerance, and each face's edges (their ends and middles) within the
/// tolerance of the other's plane. A wall made again from a sketch whose points carry the last
/// digits of their coordinates tilts by some 1e-8 about the line it runs through, which moves it
/// by far less than the tolerance over the face, though the plane's own origin, wherever that
/// lies, may move by more.
bool onOnePlane(const FaceKey& a, const FaceKey& b, double tolerance, double size) {
  if (a.kind != GeomAbs_Plane || b.kind != GeomAbs_Plane || !(size > 0.0)) return false;
  if (!(across(a.direction, b.direction) <= leanAllowed(tolerance, size))) return false;
  const auto within = [&](const FaceKey& face, const FaceKey& plane) {
    const gp_Vec normal(plane.direction);
    const auto off = [&](const gp_Pnt& p) { return std::fabs(gp_Vec(plane.location, p).Dot(normal)); };
    return std::all_of(face.edges.begin(), face.edges.end(), [&](const EdgeKey& edge) {
      return off(edge.first) <= tolerance && off(edge.last) <= tolerance && off(edge.middle) <= tolerance;
    });
  };
  return within(a, b) && within(b, a);
}

/// Whether two cylinder faces lie on one cylinder: on the same surface, or of one radius within
/// the tolerance, their axes within the angle that tilts across the part's size by the
/// tolerance, as two planes' normals may, and each face's edges (their ends and middles) within
/// the tolerance of the other's wall. A hole made again about an axis read from an export,
/// whose direction carries the file's last digits, leans by some 3e-8 (nist ftc_10's, by
/// 3.4e-8), and its wall moves by far less than the tolerance over the face.
bool onOneCylinder(const FaceKey& a, const FaceKey& b, double tolerance, double size) {
  if (a.kind != GeomAbs_Cylinder || b.kind != GeomAbs_Cylinder || !(size > 0.0)) return false;
  if (sameSurface(a, b, tolerance, kRegionAngularTolerance)) return true;
  if (!(std::fabs(a.radius - b.radius) <= tolerance)) return false;
  if (!(across(a.direction, b.direction) <= leanAllowed(tolerance, size))) return false;
  // The ends and middles of its lines, circles and ellipses (a free curve may lie off the wall
  // by its edge's own tolerance), of which there is one at least.
  const auto within = [&](const FaceKey& face, const FaceKey& wall) {
    const auto off = [&](const gp_Pnt& p) { return std::fabs(offLine(p, wall.location, wall.direction) - wall.radius); };
    bool read = false;
    for (const EdgeKey& edge : face.edges) {
      if (edge.kind == GeomAbs_OtherCurve) continue;
      if (!(off(edge.first) <= tolerance && off(edge.last) <= tolerance && off(edge.middle) <= tolerance)) return false;
      read = true;
    }
    return read;
  };
  return within(a, b) && within(b, a);
}

/// Groups of indices joined pair by pair.
class Joined {
public:
  explicit Joined(std::size_t count) : m_parent(count) {
    for (std::size_t i = 0; i < count; ++i) m_parent[i] = i;
  }
  std::size_t find(std::size_t i) {
    while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
  }

private:
  std::vector<std::size_t> m_parent;
};

/// The items sorted by a value and joined wherever two lie within window of one another and
/// same says they are one; each group as the indices it holds, the smallest first. nullopt
/// where a group holds an item that is not one with its smallest (the joins drifted).
template <class Value, class Same>
std::optional<std::vector<std::vector<std::size_t>>> groupsOf(std::size_t count, const Value& value, double window,
                                                              const Same& same) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = value(i);
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t k) { return values[i] < values[k]; });
  Joined joined(count);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t k = i + 1; k < count && values[order[k]] - values[order[i]] <= window; ++k)
      if (same(order[i], order[k])) joined.join(order[i], order[k]);
  std::vector<std::vector<std::size_t>> members(count);
  for (std::size_t i = 0; i < count; ++i) members[joined.find(i)].push_back(i);
  std::vector<std::vector<std::size_t>> groups;
  for (std::vector<std::size_t>& group : members) {
    if (group.empty()) continue;
    for (std::size_t i : group)
      if (i != group.front() && !same(group.front(), i)) return std::nullopt;
    groups.push_back(std::move(group));
  }
  return groups;
}

/// The value surfaces are sorted by before they are compared: the distance of the plane, the
/// axis, the apex or the centre from the global origin, which one surface within tolerance
/// changes by little more than the tolerance.
double surfaceValue(const FaceKey& key) {
  const gp_Pnt zero(0, 0, 0);
  switch (key.kind) {
    case GeomAbs_Plane: return std::fabs(gp_Vec(zero, key.location).Dot(gp_Vec(key.direction)));
    case GeomAbs_Cylinder: return offLine(zero, key.location, key.direction);
    default: return key.location.Distance(zero);
  }
}

/// On which side of the surface of reference the face's material lies: +1 where the face's
/// outward normal runs along the surface's direction there (the plane's normal, away from the
/// axis, from the centre, from the torus's centre circle), -1 against it; nullopt where that
/// cannot be told. Read at the middle of the face's first edge.
std::optional<int> sideOf(const FaceKey& key, const FaceKey& reference) {
  for (TopExp_Explorer it(key.face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    double t0 = 0.0, t1 = 0.0;
    const Handle(Geom2d_Curve) onSurface = BRep_Tool::CurveOnSurface(edge, key.face, t0, t1);
    if (onSurface.IsNull()) return std::nullopt;
    const gp_Pnt2d uv = onSurface->Value(0.5 * (t0 + t1));
    const BRepAdaptor_Surface surface(key.face, Standard_False);
    gp_Pnt point;
    gp_Vec du, dv;
    surface.D1(uv.X(), uv.Y(), point, du, dv);
    gp_Vec normal = du.Crossed(dv);
    if (key.face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    gp_Vec along;
    const gp_Vec axis(reference.direction);
    switch (reference.kind) {
      case GeomAbs_Plane: along = axis; break;
      case GeomAbs_Cylinder:
      case GeomAbs_Cone: {
        const gp_Vec fromAxis(reference.location, point);
        along = fromAxis - axis * fromAxis.Dot(axis);
        break;
      }
      case GeomAbs_Sphere: along = gp_Vec(reference.location, point); break;
      case GeomAbs_Torus: {
        const gp_Vec fromCentre(reference.location, point);
        const gp_Vec across = fromCentre - axis * fromCentre.Dot(axis);
        if (across.Magnitude() <= 0.0) return std::nullopt;
        along = fromCentre - across.Normalized() * reference.radius;
        break;
      }
      default: return std::nullopt;
    }
    const double dot = normal.Dot(along);
    if (!(std::fabs(dot) > 1e-6 * normal.Magnitude() * along.Magnitude())) return std::nullopt;
    return dot > 0.0 ? 1 : -1;
  }
  return std::nullopt;
}

/// One edge of a region's boundary as the region match reads it: its key, and +1 for an edge
/// of the first solid's faces, -1 for one of the second's.
struct BoundaryPiece {
  const EdgeKey* edge = nullptr;
  int weight = 0;
};

/// Whether two edges lie on one line, circle or ellipse within tolerance.
bool sameCurve(const EdgeKey& a, const EdgeKey& b, double tolerance) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case GeomAbs_Line:
      return offLine(b.first, a.first, a.direction) <= tolerance && offLine(b.last, a.first, a.direction) <= tolerance &&
             offLine(a.first, b.first, b.direction) <= tolerance && offLine(a.last, b.first, b.direction) <= tolerance;
    case GeomAbs_Circle:
      return a.centre.Distance(b.centre) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance &&
             across(a.normal, b.normal) * a.radius <= tolerance;
    case GeomAbs_Ellipse:
      return a.centre.Distance(b.centre) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance &&
             std::fabs(a.minorRadius - b.minorRadius) <= tolerance && across(a.normal, b.normal) * a.radius <= tolerance &&
             across(a.major, b.major) * a.radius <= tolerance;
    default: return false;
  }
}

/// A piece of a curve's parameter range run one way: +count along the parameter, -count
/// against it.
struct Stretch {
  double from = 0.0, to = 0.0;
  int count = 0;
};

bool sameCover(const std::vector<Stretch>& stretches, double parameterTolerance);

/// The parameters of points followed along a curve that closes on itself, each within half a
/// turn (period) of the one before: where the parameter comes round between two, the later ones
/// are read on past it.
void unrollRound(std::vector<double>& parameters, double period) {
  for (std::size_t i = 1; i < parameters.size(); ++i) {
    while (parameters[i] - parameters[i - 1] > 0.5 * period) parameters[i] -= period;
    while (parameters[i] - parameters[i - 1] < -0.5 * period) parameters[i] += period;
  }
}

/// The stretch of length from from, counted count, on a parameter that comes round after
/// period from start: moved within one turn of start, and cut in two where it comes round.
void addRound(std::vector<Stretch>& stretches, double from, double length, int count, double start, double period) {
  while (from < start) from += period;
  while (from >= start + period) from -= period;
  const double to = from + length;
  if (to <= start + period) {
    stretches.push_back({from, to, count});
  } else {
    stretches.push_back({from, start + period, count});
    stretches.push_back({start, to - period, count});
  }
}

/// How far a free curve may lie off the exact curve it stands for, in its edge's own tolerance,
/// and in metres at most: a B-spline written for the ellipse where a cylinder meets a slanted
/// plane was found 1.1e-6 m off the exact ellipse, its edge's tolerance 9.7e-7 m. Both lie on
/// the same two surfaces (the region match holds each of them to the other side's within the
/// match's tolerance), which meet along one curve there.
constexpr double kFreeOnExactShare = 10.0;
constexpr double kFreeOnExactLimit = 1e-5;

/// How far a free piece's points may lie off another curve it stands for: the match's
/// tolerance, or kFreeOnExactShare of the larger of the two edges' tolerances, up to
/// kFreeOnExactLimit.
double freeOffAllowed(double tolerance, const TopoDS_Edge& piece, const TopoDS_Edge& other) {
  double edges = 0.0;
  for (const TopoDS_Edge* edge : {&piece, &other})
    if (!edge->IsNull()) edges = std::max(edges, BRep_Tool::Tolerance(*edge));
  return std::max(tolerance, std::min(kFreeOnExactShare * edges, kFreeOnExactLimit));
}

/// The free curve of the piece, its own curve as a whole (not only the piece of it the edge
/// runs); none for an edge without one.
Handle(Geom_Curve) wholeCurveOf(const EdgeKey& key) {
  double first = 0.0, last = 0.0;
  return key.edge.IsNull() ? Handle(Geom_Curve)() : BRep_Tool::Curve(key.edge, first, last);
}

/// The pieces of free curves that did not cancel out two by two, followed along the curves
/// they lie on: the longest left gives the curve, every piece whose points all lie on it (see
/// freeOffAllowed) is placed on its parameter, and those pieces must cover it as often each way
/// on both sides (see sameCover); on a curve that closes on itself, the parameter is read
/// round it. False where a piece is left that lies on no other's curve, or where a piece's
/// points do not run one way along it.
bool freePiecesCover(std::vector<const BoundaryPiece*> left, double tolerance) {
  const auto lengthOf = [](const EdgeKey& key) {
    double length = 0.0;
    gp_Pnt previous = key.first;
    for (const gp_Pnt& point : key.along) {
      length += previous.Distance(point);
      previous = point;
    }
    return length + previous.Distance(key.last);
  };
  while (!left.empty()) {
    const auto longest = std::max_element(left.begin(), left.end(), [&](const BoundaryPiece* a, const BoundaryPiece* b) {
      return lengthOf(*a->edge) < lengthOf(*b->edge);
    });
    const Handle(Geom_Curve) curve = wholeCurveOf(*(*longest)->edge);
    if (curve.IsNull()) return false;
    const GeomAdaptor_Curve along(curve);
    // The parameter of a point of the curve, none where it lies farther off it than allowed:
    // two free curves that stand for one are one only as closely as their edges' tolerances
    // say, and a boolean that splits one makes its pieces anew.
    ShapeAnalysis_Curve projection;
    const TopoDS_Edge& own = (*longest)->edge->edge;
    const auto placed = [&](const gp_Pnt& point, const TopoDS_Edge& edge) -> std::optional<double> {
      const double allowed = freeOffAllowed(tolerance, edge, own);
      gp_Pnt foot;
      double parameter = 0.0;
      const double off = projection.Project(along, point, allowed, foot, parameter, Standard_False);
      if (!(off <= allowed)) return std::nullopt;
      return parameter;
    };
    // The parameter's length round a curve that closes on itself (none on one that does not).
    const double period = curve->IsPeriodic() ? curve->Period()
                          : curve->IsClosed() ? along.LastParameter() - along.FirstParameter()
                                              : 0.0;
    const double parameterTolerance = along.Resolution(tolerance);
    if (!(parameterTolerance > 0.0)) return false;
    std::vector<Stretch> stretches;
    std::vector<const BoundaryPiece*> rest;
    for (const BoundaryPiece* piece : left) {
      const EdgeKey& key = *piece->edge;
      const std::optional<double> first = placed(key.first, key.edge);
      const std::optional<double> last = placed(key.last, key.edge);
      bool on = first && last;
      std::vector<double> between;
      for (std::size_t i = 0; on && i < key.along.size(); ++i) {
        const std::optional<double> at = placed(key.along[i], key.edge);
        on = at.has_value();
        if (on) between.push_back(*at);
      }
      if (!on) {
        if (piece == *longest) return false;
        rest.push_back(piece);
        continue;
      }
      between.insert(between.begin(), *first);
      between.push_back(*last);
      // On a curve that closes on itself the parameter comes round: it is followed from point
      // to point, a step never as long as half a turn (the points cut the piece into
      // kFreeCurvePieces), so that a piece across the curve's seam, or the whole curve, runs
      // one way too.
      if (period > 0.0) unrollRound(between, period);
      // The piece's points run one way along the parameter, its ends included; where they do
      // not, it is not placed.
      const bool rising = between.back() > between.front();
      for (std::size_t i = 1; i < between.size(); ++i)
        if ((between[i] > between[i - 1]) != rising || between[i] == between[i - 1]) return false;
      const double s = key.reversed ? between.back() : between.front();
      const double e = key.reversed ? between.front() : between.back();
      const Stretch stretch = s < e ? Stretch{s, e, piece->weight} : Stretch{e, s, -piece->weight};
      if (period > 0.0) {
        // Within one turn from the curve's first parameter, cut where it comes round.
        if (stretch.to - stretch.from > period + parameterTolerance) return false;
        addRound(stretches, stretch.from, stretch.to - stretch.from, stretch.count, along.FirstParameter(), period);
      } else {
        stretches.push_back(stretch);
      }
    }
    if (!sameCover(stretches, parameterTolerance)) return false;
    left = std::move(rest);
  }
  return true;
}

/// The free piece read on the curve of an edge of a line, a circle or an ellipse that it runs
/// along: a free curve one side holds where the other has the exact curve. Its key is the
/// edge's, with its own ends and its own span run the way the piece runs; none where a point of
/// it lies farther off that curve than freeOffAllowed, or where its points do not run one way
/// along it.
std::optional<EdgeKey> readOnCurveOf(const EdgeKey& piece, const EdgeKey& exact, double tolerance) {
  if (exact.kind != GeomAbs_Line && exact.kind != GeomAbs_Circle && exact.kind != GeomAbs_Ellipse) return std::nullopt;
  const Handle(Geom_Curve) curve = wholeCurveOf(exact);
  if (curve.IsNull()) return std::nullopt;
  const GeomAdaptor_Curve along(curve);
  ShapeAnalysis_Curve projection;
  std::vector<gp_Pnt> points{piece.first};
  points.insert(points.end(), piece.along.begin(), piece.along.end());
  points.push_back(piece.last);
  const double off = freeOffAllowed(tolerance, piece.edge, TopoDS_Edge());
  std::vector<double> parameters;
  for (const gp_Pnt& point : points) {
    gp_Pnt foot;
    double parameter = 0.0;
    if (!(projection.Project(along, point, off, foot, parameter, Standard_False) <= off)) return std::nullopt;
    parameters.push_back(parameter);
  }
  EdgeKey key = exact;
  key.first = piece.first;
  key.last = piece.last;
  key.middle = piece.middle;
  key.along.clear();
  key.reversed = piece.reversed;
  key.edge = piece.edge;
  if (exact.kind == GeomAbs_Line) {
    if (!(piece.first.Distance(piece.last) > tolerance)) return std::nullopt;
    key.direction = gp_Dir(gp_Vec(piece.first, piece.last));
    return key;
  }
  // On a circle or an ellipse the parameter is the angle about the curve's own normal; where
  // it comes round, the angles are unrolled. The piece's span runs about the normal its points
  // turn about.
  constexpr double kTurn = 2.0 * 3.14159265358979323846;
  unrollRound(parameters, kTurn);
  const bool rising = parameters.back() > parameters.front();
  for (std::size_t i = 1; i < parameters.size(); ++i)
    if ((parameters[i] > parameters[i - 1]) != rising) return std::nullopt;
  const double span = std::fabs(parameters.back() - parameters.front());
  if (!(span > 0.0) || span > kTurn) return std::nullopt;
  const gp_Dir normal = exact.kind == GeomAbs_Circle ? along.Circle().Axis().Direction() : along.Ellipse().Axis().Direction();
  key.normal = rising ? normal : normal.Reversed();
  key.span = span;
  return key;
}

/// Whether the pieces of free curves cancel out: two by two where each runs the same points as
/// another, the same way with the other weight, or the other way with the same weight; those
/// that run along the line, circle or ellipse of another piece of the region (exact) are read on
/// it and join exact, in read, which keeps their keys; the rest, split otherwise on either side,
/// along the curves they lie on (see freePiecesCover).
bool freePiecesCancel(const std::vector<BoundaryPiece>& pieces, double tolerance, std::vector<BoundaryPiece>& exact,
                      std::deque<EdgeKey>& read) {
  std::vector<char> taken(pieces.size(), 0);
  // As the piece's face runs it: +1 along the curve's parameter, -1 against it.
  const auto sense = [](const BoundaryPiece& piece) { return (piece.edge->reversed ? -1 : 1) * piece.weight; };
  std::vector<const BoundaryPiece*> left;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (taken[i]) continue;
    bool found = false;
    for (std::size_t k = i + 1; k < pieces.size() && !found; ++k) {
      if (taken[k]) continue;
      const EdgeKey& a = *pieces[i].edge;
      const EdgeKey& b = *pieces[k].edge;
      if (a.middle.Distance(b.middle) > tolerance) continue;
      const std::optional<bool> alike = freeCurveRuns(a, b, tolerance);
      if (!alike) continue;
      if (*alike ? sense(pieces[i]) == -sense(pieces[k]) : sense(pieces[i]) == sense(pieces[k])) {
        taken[i] = taken[k] = 1;
        found = true;
      }
    }
    if (!found) left.push_back(&pieces[i]);
  }
  std::vector<const BoundaryPiece*> free;
  const std::size_t exactCount = exact.size();
  for (const BoundaryPiece* piece : left) {
    std::optional<EdgeKey> on;
    for (std::size_t k = 0; k < exactCount && !on; ++k) {
      const EdgeKey& other = *exact[k].edge;
      if (other.edge.IsNull()) continue;
      on = readOnCurveOf(*piece->edge, other, tolerance);
    }
    if (!on) {
      free.push_back(piece);
      continue;
    }
    read.push_back(std::move(*on));
    exact.push_back({&read.back(), piece->weight});
  }
  return free.empty() || freePiecesCover(std::move(free), tolerance);
}

/// The stretches the pieces on one curve cover, in the parameter of the reference edge: along
/// a line the distance from its first point, on a circle or an ellipse the angle about the
/// reference's normal from a direction of its own, each arc cut where the angle comes round.
/// Also the parameter's tolerance.
std::vector<Stretch> stretchesOf(const std::vector<BoundaryPiece>& pieces, const EdgeKey& reference, double tolerance,
                                 double& parameterTolerance) {
  std::vector<Stretch> stretches;
  if (reference.kind == GeomAbs_Line) {
    parameterTolerance = tolerance;
    const gp_Vec along(reference.direction);
    for (const BoundaryPiece& piece : pieces) {
      const gp_Pnt& start = piece.edge->reversed ? piece.edge->last : piece.edge->first;
      const gp_Pnt& end = piece.edge->reversed ? piece.edge->first : piece.edge->last;
      const double s = gp_Vec(reference.first, start).Dot(along), e = gp_Vec(reference.first, end).Dot(along);
      if (s == e) continue;
      stretches.push_back(s < e ? Stretch{s, e, piece.weight} : Stretch{e, s, -piece.weight});
    }
    return stretches;
  }
  // The reference frame of the circle or the ellipse: x along the major axis or along the
  // reference's first point, y a quarter turn on about the normal.
  constexpr double kTurn = 2.0 * 3.14159265358979323846;
  const gp_Vec normal(reference.normal);
  gp_Vec x = reference.kind == GeomAbs_Ellipse ? gp_Vec(reference.major) : gp_Vec(reference.centre, reference.first);
  x -= normal * x.Dot(normal);
  if (x.Magnitude() <= 0.0) return {};
  x.Normalize();
  const gp_Vec y = normal.Crossed(x);
  const double a = reference.radius;
  const double b = reference.kind == GeomAbs_Ellipse ? reference.minorRadius : reference.radius;
  parameterTolerance = tolerance / a;
  const auto angleOf = [&](const gp_Pnt& point) {
    const gp_Vec v(reference.centre, point);
    const double angle = std::atan2(v.Dot(y) / b, v.Dot(x) / a);
    return angle < 0.0 ? angle + kTurn : angle;
  };
  for (const BoundaryPiece& piece : pieces) {
    const EdgeKey& edge = *piece.edge;
    // A circle's or an ellipse's parameter runs about its own normal.
    const int turn = (gp_Vec(edge.normal).Dot(normal) > 0.0 ? 1 : -1) * (edge.reversed ? -1 : 1);
    const double span = edge.span;
    if (!(span > 0.0) || span > kTurn + 1e-12) return {};
    const double start = angleOf(edge.reversed ? edge.last : edge.first);
    addRound(stretches, turn > 0 ? start : start - span, span, turn * piece.weight, 0.0, kTurn);
  }
  return stretches;
}

/// Whether the stretches of the two sides cover each point of the curve as often as one
/// another, each way, but within a parameter tolerance of their ends.
bool sameCover(const std::vector<Stretch>& stretches, double parameterTolerance) {
  std::vector<std::pair<double, int>> ends;
  ends.reserve(2 * stretches.size());
  for (const Stretch& stretch : stretches) {
    ends.emplace_back(stretch.from, stretch.count);
    ends.emplace_back(stretch.to, -stretch.count);
  }
  std::sort(ends.begin(), ends.end());
  int covered = 0;
  for (std::size_t i = 0; i < ends.size();) {
    // The ends that lie at one point within tolerance, counted together.
    const double at = ends[i].first;
    for (; i < ends.size() && ends[i].first - at <= parameterTolerance; ++i) covered += ends[i].second;
    if (covered != 0) return false;
  }
  return true;
}

/// Whether the faces of the first solid (weight +1) and of the second (-1) given, all on one
/// surface with their material on one side of it, cover one region: their edges, each run as
/// its face runs it, cover every line, circle and ellipse as often each way on both sides.
/// Such oriented boundaries bound one region on a surface that does not close on itself; on a
/// sphere or a torus, where they also bound the rest of the surface, the areas and centroids
/// tell the two apart.
bool sameRegion(const std::vector<const FaceKey*>& ofA, const std::vector<const FaceKey*>& ofB, double tolerance,
                double size) {
  if (boundsEitherOfTwo(*ofA.front())) {
    const auto sums = [](const std::vector<const FaceKey*>& faces) {
      double area = 0.0, perimeter = 0.0;
      gp_XYZ moment(0, 0, 0);
      for (const FaceKey* face : faces) {
        const FaceArea& measured = areaOf(*face);
        area += measured.area;
        perimeter += measured.perimeter;
        moment += measured.centroid.XYZ() * measured.area;
      }
      return std::make_tuple(area, perimeter, area > 0.0 ? gp_Pnt(moment / area) : gp_Pnt());
    };
    const auto [areaA, perimeterA, centroidA] = sums(ofA);
    const auto [areaB, perimeterB, centroidB] = sums(ofB);
    if (!sameAreas(areaA, areaB, std::max(perimeterA, perimeterB), tolerance) ||
        !(centroidA.Distance(centroidB) <= 1e-6 * size))
      return false;
  }
  std::vector<BoundaryPiece> pieces, free;
  for (const auto& [faces, weight] : {std::make_pair(&ofA, 1), std::make_pair(&ofB, -1)})
    for (const FaceKey* face : *faces)
      for (const EdgeKey& edge : face->edges) (edge.kind == GeomAbs_OtherCurve ? free : pieces).push_back({&edge, weight});
  std::deque<EdgeKey> read;
  if (!freePiecesCancel(free, tolerance, pieces, read)) return false;
  const gp_Pnt zero(0, 0, 0);
  const auto curves = groupsOf(
      pieces.size(),
      [&](std::size_t i) {
        const EdgeKey& edge = *pieces[i].edge;
        return edge.kind == GeomAbs_Line ? offLine(zero, edge.first, edge.direction) : edge.centre.Distance(zero);
      },
      2.0 * tolerance, [&](std::size_t i, std::size_t k) { return sameCurve(*pieces[i].edge, *pieces[k].edge, tolerance); });
  if (!curves) return false;
  for (const std::vector<std::size_t>& curve : *curves) {
    std::vector<BoundaryPiece> on;
    on.reserve(curve.size());
    for (std::size_t i : curve) on.push_back(pieces[i]);
    double parameterTolerance = 0.0;
    const std::vector<Stretch> stretches = stretchesOf(on, *on.front().edge, tolerance, parameterTolerance);
    if (stretches.empty() || !sameCover(stretches, parameterTolerance)) return false;
  }
  return true;
}

/// How closely the surfaces matched at one tolerance are one, where some are not at a finer
/// one: the finer tolerance asked of every surface, and, summed over the surfaces that do not
/// match at it, each one's area times the finest tolerance it does match at.
struct LooseSurfaces {
  double finer = 0.0;
  double volume = 0.0;
};

/// The tolerances tried, up from the finer one, for a surface that does not match at it.
constexpr double kLooseSteps = 4.0;

bool regionsMatch(const std::vector<const FaceKey*>& faces, std::size_t firstOfB, double tolerance, double size,
                  double reach, LooseSurfaces* loose);

/// Of one surface's faces (the first solid's before firstOfB) that match at tolerance, the
/// finest tolerance from loose->finer up, by steps of kLooseSteps, that they match at, times
/// their area, added to loose->volume: tolerance itself where none finer does.
void addLoose(const std::vector<const FaceKey*>& faces, const std::vector<std::size_t>& surface, std::size_t firstOfB,
              double tolerance, double size, double reach, LooseSurfaces& loose) {
  std::vector<const FaceKey*> own;
  for (std::size_t i : surface)
    if (i < firstOfB) own.push_back(faces[i]);
  const std::size_t ownOfB = own.size();
  for (std::size_t i : surface)
    if (i >= firstOfB) own.push_back(faces[i]);
  double matched = tolerance;
  for (double finer = loose.finer; finer > 0.0 && finer < tolerance; finer *= kLooseSteps)
    if (regionsMatch(own, ownOfB, finer, size, reach, nullptr)) {
      matched = finer;
      break;
    }
  if (matched <= loose.finer) return;
  double areaA = 0.0, areaB = 0.0;
  for (std::size_t i = 0; i < own.size(); ++i) (i < ownOfB ? areaA : areaB) += areaOf(*own[i]).area;
  loose.volume += matched * std::max(areaA, areaB);
}

/// sameRegions on the faces given, the first solid's before firstOfB, their surfaces told apart
/// as far off the origin as reach; with loose, also how closely each surface matches (see
/// LooseSurfaces).
bool regionsMatch(const std::vector<const FaceKey*>& faces, std::size_t firstOfB, double tolerance, double size,
                  double reach, LooseSurfaces* loose) {
  // One surface's values differ by the tolerance and by the tilt the angle allows at that reach
  // (a plane's or a cylinder's, by the part's size: see onOnePlane and onOneCylinder).
  const double planeAngle = leanAllowed(tolerance, size);
  const double window = 2.0 * tolerance + 2.0 * planeAngle * reach;
  const auto surfaces = groupsOf(
      faces.size(),
      [&](std::size_t i) { return static_cast<double>(faces[i]->kind) * (4.0 * reach + 1.0) + surfaceValue(*faces[i]); },
      window, [&](std::size_t i, std::size_t k) {
        if (faces[i]->kind == GeomAbs_Plane) return onOnePlane(*faces[i], *faces[k], tolerance, size);
        if (faces[i]->kind == GeomAbs_Cylinder) return onOneCylinder(*faces[i], *faces[k], tolerance, size);
        return sameSurface(*faces[i], *faces[k], tolerance, kRegionAngularTolerance);
      });
  if (!surfaces) return false;
  for (const std::vector<std::size_t>& surface : *surfaces) {
    const FaceKey& reference = *faces[surface.front()];
    if (reference.kind == GeomAbs_BSplineSurface) {
      // The side of a freeform surface is not read: its faces match one for one.
      if (surface.size() == 2 && surface[0] < firstOfB && surface[1] >= firstOfB &&
          sameFace(*faces[surface[0]], *faces[surface[1]], tolerance, kRegionAngularTolerance, size)) {
        if (loose) addLoose(faces, surface, firstOfB, tolerance, size, reach, *loose);
        continue;
      }
      return false;
    }
    std::vector<const FaceKey*> sides[2][2];  // [material along or against][first solid or second]
    for (std::size_t i : surface) {
      const std::optional<int> side = sideOf(*faces[i], reference);
      if (!side) return false;
      sides[*side > 0 ? 0 : 1][i < firstOfB ? 0 : 1].push_back(faces[i]);
    }
    for (const auto& side : sides) {
      const std::vector<const FaceKey*>& ofA = side[0];
      const std::vector<const FaceKey*>& ofB = side[1];
      if (ofA.empty() && ofB.empty()) continue;
      if (ofA.empty() || ofB.empty()) return false;
      if (ofA.size() == 1 && ofB.size() == 1 &&
          sameFace(*ofA.front(), *ofB.front(), tolerance, kRegionAngularTolerance, size))
        continue;
      if (!sameRegion(ofA, ofB, tolerance, size)) return false;
    }
    if (loose) addLoose(faces, surface, firstOfB, tolerance, size, reach, *loose);
  }
  return true;
}

/// Whether the boundaries whose keys these are cover one region on every surface, however
/// their faces are split: the faces of both sides grouped by their surface and by the side of
/// it their material lies on, each group covers one region on both sides (see sameRegion), and
/// no group is left to one side. Two valid solids whose boundaries are one point set with one
/// orientation are one solid. With loose, also how closely each surface matches.
bool sameRegions(const BoundaryKeys& keys, double tolerance, double size, LooseSurfaces* loose = nullptr) {
  std::vector<const FaceKey*> faces;
  faces.reserve(keys.a.size() + keys.b.size());
  for (const FaceKey& face : keys.a) faces.push_back(&face);
  for (const FaceKey& face : keys.b) faces.push_back(&face);
  double reach = 0.0;
  for (const FaceKey* face : faces) {
    if (!face->bounded) return false;
    reach = std::max(reach, face->location.Distance(gp_Pnt(0, 0, 0)));
  }
  return regionsMatch(faces, keys.a.size(), tolerance, size, reach, loose);
}

/// Whether the two boundaries are one: face for face where they are split alike, else region
/// by region.
bool sameBoundary(const BoundaryKeys& keys, double tolerance, double size) {
  return sameFaces(keys, tolerance, size) || sameRegions(keys, tolerance, size);
}

/// Whether the boundaries whose keys these are lie so close that neither difference of their
/// solids holds more than allowed (a volume), area being the larger of their areas: boundaries
/// within d of one another, surface by surface, leave differences of about d times the area.
/// Matched to half the volume allowed over the area, they leave less than half of it. Where
/// some surfaces are one only more loosely (a hole made again a few nanometres wider, say),
/// the rest matched to a quarter, those surfaces' areas times the tolerances they match at
/// must leave no more than the other quarter. matchedLoosely: the boundaries are already known
/// one at kBoundaryMatchTolerance.
bool boundariesHold(const BoundaryKeys& keys, double allowed, double area, double size, bool matchedLoosely) {
  if (!(area > 0.0) || !(allowed > 0.0)) return false;
  const double fine = std::min(kBoundaryMatchTolerance, 0.5 * allowed / area);
  if (fine >= kBoundaryMatchTolerance) return matchedLoosely || sameBoundary(keys, fine, size);
  if (sameBoundary(keys, fine, size)) return true;
  LooseSurfaces loose{0.5 * fine, 0.0};
  return sameRegions(keys, kBoundaryMatchTolerance, size, &loose) && loose.volume <= 0.25 * allowed;
}

/// Whether measured lies within allowed; a figure that is no number does not.
bool within(double measured, double allowed) { return measured <= allowed; }

}  // namespace

/// The reference's side of a comparison: the shape the boundary match and the booleans read,
/// the point the properties are integrated about, the box's diagonal, and its properties.
/// Prepared, a thread of their own copies the shape, finds the copy's box and measures the
/// copy; the caller only starts it. Prepared apart, the copy is made here and a child process
/// finds its box and measures it: the caller goes on recognising the part, whose modelling
/// operations rehearse in child processes of their own, and a process that forks while a
/// thread of it runs the kernel hands its children whatever locks that thread holds.
struct PreparedReference::State {
  TopoDS_Shape reference;
  gp_Pnt origin;
  double size = 0.0;
  std::thread worker;
  /// Counted down once the copy is made (or placeFailure is set), and once the origin and the
  /// size are known too (or placeFailure is set).
  std::latch copied{1};
  std::latch placed{1};
  std::optional<Error> placeFailure;
  /// Set by the thread after placed; read only once it has ended.
  std::optional<MassProperties> properties;
  std::optional<Error> measureFailure;
  /// The child that measures a reference prepared apart, and the pipe its figures come back
  /// through; -1 once it has been waited for (or where there is none).
  pid_t child = -1;
  int childOutput = -1;
  bool measuredApart = false;
  /// Held while the thread runs: the kernel does not fork its rehearsals meanwhile.
  std::unique_ptr<detail::KernelThreadBeside> beside;

  /// The copy made: the caller may change the reference.
  void waitCopied() { copied.wait(); }
  /// The copy and the box made: the origin and the size may be read.
  void waitPlaced() {
    if (measuredApart) collect();
    placed.wait();
  }
  /// The properties measured: the thread or the child waited for.
  void wait() {
    if (measuredApart) collect();
    if (worker.joinable()) worker.join();
  }
  ~State() {
    if (measuredApart) {
      // Prepared and never compared: the child's figures are not wanted.
      ::kill(child, SIGKILL);
      reap();
      ::close(childOutput);
      measuredApart = false;
    }
    wait();
  }

  /// The thread's work: the copy, its box, its properties. The copy comes first, so that a
  /// caller that waits for it alone waits least: the box of a freeform part takes far longer
  /// than its copy, and the copy's box is the reference's.
  void run() {
    TopoDS_Shape copy;
    const auto made = copyOf(reference, copy);
    if (!made) placeFailure = made.error();
    copied.count_down();
    if (!made) {
      placed.count_down();
      return;
    }
    place(copy);
    placed.count_down();
    if (!placeFailure) measure(copy);
  }

  static Result<bool> copyOf(const TopoDS_Shape& shape, TopoDS_Shape& copy) {
    return detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      // Geometry and all: what is measured shares nothing with what the caller goes on with.
      BRepBuilderAPI_Copy copier(shape, /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
      if (!copier.IsDone()) return makeError(ErrorCode::OperationFailed, "the reference shape cannot be copied");
      copy = copier.Shape();
      return true;
    });
  }

  /// The origin and the size from the copy's box; placeFailure where it has none.
  void place(const TopoDS_Shape& copy) {
    const auto boxed = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      Bnd_Box box;
      BRepBndLib::AddOptimal(copy, box, /*useTriangulation=*/false, /*useShapeTolerance=*/false);
      if (box.IsVoid()) return makeError(ErrorCode::InvalidArgument, "the reference shape has no extent");
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      origin = gp_Pnt(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
      size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
      return true;
    });
    if (!boxed) placeFailure = boxed.error();
  }

  void measure(const TopoDS_Shape& copy) {
    auto measured = detail::guarded<MassProperties>(
        "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(copy, origin); });
    if (measured) properties = *measured;
    else measureFailure = measured.error();
  }

  /// The child's report: the origin, the size and the properties, each number in hexadecimal
  /// so that it comes back bit for bit; a report of one word where the copy has no box.
  std::string report() const {
    if (placeFailure) return "unplaced\n";
    if (!properties) return "unmeasured\n";
    std::vector<double> numbers{origin.X(), origin.Y(), origin.Z(), size, properties->volume, properties->surfaceArea,
                                properties->centroid.x, properties->centroid.y, properties->centroid.z};
    for (const auto& row : properties->inertia) numbers.insert(numbers.end(), row.begin(), row.end());
    numbers.insert(numbers.end(), properties->principalMoments.begin(), properties->principalMoments.end());
    for (const Vector& axis : properties->principalAxes) numbers.insert(numbers.end(), {axis.x, axis.y, axis.z});
    std::string out = "measured";
    char number[64];
    for (double value : numbers) {
      std::snprintf(number, sizeof number, " %a", value);
      out += number;
    }
    return out + "\n";
  }

  /// Whether the report is one a child of this process wrote; sets the figures it holds.
  bool takeReport(const std::string& text) {
    if (text.rfind("measured ", 0) != 0) return false;
    std::vector<double> numbers;
    const char* at = text.c_str() + std::strlen("measured");
    while (*at == ' ') {
      char* end = nullptr;
      const double value = std::strtod(at + 1, &end);
      if (end == at + 1) return false;
      numbers.push_back(value);
      at = end;
    }
    if (*at != '\n' || numbers.size() != 4 + 5 + 9 + 3 + 9) return false;
    std::size_t i = 0;
    origin = gp_Pnt(numbers[0], numbers[1], numbers[2]);
    size = numbers[3];
    i = 4;
    MassProperties made;
    made.volume = numbers[i++];
    made.surfaceArea = numbers[i++];
    made.centroid = {numbers[i], numbers[i + 1], numbers[i + 2]};
    i += 3;
    for (auto& row : made.inertia)
      for (double& value : row) value = numbers[i++];
    for (double& value : made.principalMoments) value = numbers[i++];
    for (Vector& axis : made.principalAxes) {
      axis = {numbers[i], numbers[i + 1], numbers[i + 2]};
      i += 3;
    }
    properties = made;
    return true;
  }

  void reap() {
    if (child <= 0) return;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
  }

  /// The child's figures taken; where it crashed, was stopped or could not place or measure
  /// the copy, the copy is placed and measured here, so that the failure, if any, is told as
  /// the thread would tell it.
  void collect() {
    measuredApart = false;
    std::string text;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(childOutput, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(childOutput);
    childOutput = -1;
    reap();
    if (!takeReport(text)) {
      properties.reset();
      place(reference);
      if (!placeFailure) measure(reference);
    }
    placed.count_down();
  }
};

PreparedReference::PreparedReference(std::unique_ptr<State> state) : m_state(std::move(state)) {}
PreparedReference::PreparedReference(PreparedReference&&) noexcept = default;
PreparedReference& PreparedReference::operator=(PreparedReference&&) noexcept = default;
PreparedReference::~PreparedReference() = default;

namespace {

Result<bool> comparable(const Shape& reference) {
  if (reference.isNull()) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  if (!hasSolid(reference.occ()))
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  return true;
}

}  // namespace

bool boundariesWithin(const Shape& a, const Shape& b, double allowed) {
  if (a.isNull() || b.isNull() || !(allowed > 0.0) || !hasSolid(a.occ()) || !hasSolid(b.occ())) return false;
  const auto matched = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
    Bnd_Box box;
    BRepBndLib::Add(a.occ(), box);
    if (box.IsVoid()) return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt origin(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
    const double size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    const std::optional<BoundaryKeys> keys = boundaryKeysOf(a.occ(), b.occ(), origin);
    if (!keys) return false;
    // Boundaries within d of one another face for face leave differences of about d times the
    // area: matched to half the volume allowed over the area, they leave less than allowed.
    double area = 0.0;
    for (const TopoDS_Shape* shape : {&a.occ(), &b.occ()}) {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(*shape, props);
      area = std::max(area, props.Mass());
    }
    return boundariesHold(*keys, allowed, area, size, false);
  });
  return matched.ok() && *matched;
}

Result<PreparedReference> PreparedReference::prepare(const Shape& reference) {
  if (auto refused = comparable(reference); !refused) return refused.error();
  auto state = std::make_unique<State>();
  state->reference = reference.occ();
  State* const started = state.get();
  started->beside = std::make_unique<detail::KernelThreadBeside>();
  try {
    started->worker = std::thread([started] {
      started->run();
      started->beside.reset();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the reference is measured here and now.
    started->beside.reset();
    started->run();
  }
  return PreparedReference(std::move(state));
}

bool measuredAdaptively(const Shape& shape) {
  if (shape.isNull()) return false;
  const auto exact = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> { return detail::integratesExactly(shape.occ()); });
  return !exact || !*exact;
}

Result<PreparedReference> PreparedReference::prepareApart(const Shape& reference) {
  if (auto refused = comparable(reference); !refused) return refused.error();
  auto state = std::make_unique<State>();
  TopoDS_Shape copy;
  // The comparison reads the part as it was prepared, whatever the caller does to it after.
  if (!State::copyOf(reference.occ(), copy)) return prepare(reference);
  state->reference = copy;
  state->copied.count_down();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    state->place(copy);
    if (!state->placeFailure) state->measure(copy);
    state->placed.count_down();
    return PreparedReference(std::move(state));
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    state->place(copy);
    if (!state->placeFailure) state->measure(copy);
    detail::writeAll(fds[1], state->report());
    ::_exit(0);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    state->place(copy);
    if (!state->placeFailure) state->measure(copy);
    state->placed.count_down();
    return PreparedReference(std::move(state));
  }
  state->child = pid;
  state->childOutput = fds[0];
  state->measuredApart = true;
  return PreparedReference(std::move(state));
}

Result<ShapeComparison> compareShapes(const Shape& reference, const Shape& candidate) {
  if (reference.isNull() || candidate.isNull())
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  if (!hasSolid(reference.occ()) || !hasSolid(candidate.occ()))
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  auto prepared = PreparedReference::prepare(reference);
  if (!prepared) return prepared.error();
  return compareShapes(*prepared, candidate);
}

namespace {

/// The candidate's properties measured on a copy of it in a thread of its own, while the
/// caller intersects the two solids: the copy is made before the thread starts, so that the
/// thread shares nothing with what the intersection reads (and may mend).
class MeasuredAlongside {
public:
  /// The measuring of candidate about origin started; false (nothing started) where no copy
  /// or no thread is to be had, and the candidate is to be measured in place.
  bool start(const TopoDS_Shape& candidate, const gp_Pnt& origin) {
    const auto copied = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      BRepBuilderAPI_Copy copier(candidate, /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
      if (!copier.IsDone()) return false;
      m_copy = copier.Shape();
      return true;
    });
    if (!copied || !*copied) return false;
    m_origin = origin;
    auto beside = std::make_shared<detail::KernelThreadBeside>();
    try {
      m_worker = std::thread([this, beside]() mutable {
        m_measured.emplace(detail::guarded<MassProperties>(
            "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(m_copy, m_origin); }));
        beside.reset();
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  /// The properties, once the thread has ended.
  Result<MassProperties> take() {
    m_worker.join();
    return std::move(*m_measured);
  }
  ~MeasuredAlongside() {
    if (m_worker.joinable()) m_worker.join();
  }

private:
  TopoDS_Shape m_copy;
  gp_Pnt m_origin;
  std::thread m_worker;
  std::optional<Result<MassProperties>> m_measured;
};

/// The comparison of the prepared reference with candidate. Where the two boundaries cannot be
/// matched face for face, so that the booleans are needed whatever the properties come to, and
/// alongside is set, the candidate is measured on a copy in a thread of its own while the two
/// are intersected here; else it is measured here first, and the booleans follow only where
/// the boundaries do not match. Both orders give the same figures and the same errors.
Result<ShapeComparison> compareWith(const PreparedReference::State& state, const Shape& candidate, bool alongside) {
  PreparedReference::State& reference = const_cast<PreparedReference::State&>(state);
  if (candidate.isNull()) {
    reference.wait();
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  }
  if (!hasSolid(candidate.occ())) {
    reference.wait();
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  }
  reference.waitPlaced();
  if (reference.placeFailure) {
    reference.wait();
    return *reference.placeFailure;
  }
  const gp_Pnt origin = reference.origin;
  ShapeComparison out;
  out.size = reference.size;
  // The faces of both sides read while the reference's thread may still run (it measures its
  // copy): what the boundary match needs, and whether it can match at all.
  auto keys = detail::guarded<std::optional<BoundaryKeys>>(
      "shape comparison",
      [&]() -> Result<std::optional<BoundaryKeys>> { return boundaryKeysOf(reference.reference, candidate.occ(), origin); });
  // Matched at the loosest tolerance a comparison allows, the boundaries may spare the booleans
  // (the figures tell the tolerance that holds); unmatched, the booleans are needed whatever
  // the figures come to.
  bool looselyMatched = false;
  if (keys.ok() && keys->has_value()) {
    const auto matched = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      return sameBoundary(**keys, kBoundaryMatchTolerance, reference.size);
    });
    looselyMatched = matched.ok() && *matched;
  }
  const bool differencesNeeded = keys.ok() && !looselyMatched;
  std::optional<Result<MassProperties>> measured;
  std::optional<Result<std::pair<double, double>>> differences;
  MeasuredAlongside beside;
  if (alongside && differencesNeeded && beside.start(candidate.occ(), origin)) {
    differences.emplace(detail::guarded<std::pair<double, double>>(
        "shape comparison",
        [&]() -> Result<std::pair<double, double>> { return differenceVolumes(reference.reference, candidate.occ(), origin); }));
    measured.emplace(beside.take());
  } else {
    // The candidate is measured here while the reference's thread may still run.
    measured.emplace(detail::guarded<MassProperties>(
        "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(candidate.occ(), origin); }));
  }
  reference.wait();
  if (reference.measureFailure) return *reference.measureFailure;
  if (!*measured) return measured->error();
  out.reference = *reference.properties;
  out.candidate = **measured;
  return detail::guarded<ShapeComparison>("shape comparison", [&]() -> Result<ShapeComparison> {
    const MassProperties& r = out.reference;
    const MassProperties& c = out.candidate;
    if (!(r.volume > 0.0)) return makeError(ErrorCode::InvalidArgument, "the reference shape encloses no volume");

    out.volumeDifference = std::fabs(c.volume - r.volume) / r.volume;
    out.areaDifference = std::fabs(c.surfaceArea - r.surfaceArea) / r.surfaceArea;
    out.centreShift = distance(c.centroid, r.centroid);
    const double largestMoment = std::max({r.principalMoments[0], r.principalMoments[1], r.principalMoments[2]});
    double largestChange = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const double change = std::fabs(c.inertia[i][k] - r.inertia[i][k]);
        // Written so that a change that is no number is kept.
        if (!(change <= largestChange)) largestChange = change;
      }
    out.momentDifference = largestChange / largestMoment;

    // Boundaries that lie close enough leave the differences within half their tolerance, and
    // the booleans are not needed.
    const double area = std::max(r.surfaceArea, c.surfaceArea);
    if (area > 0.0 && !keys) return keys.error();
    out.boundariesMatched =
        area > 0.0 && looselyMatched && boundariesHold(**keys, kShapeVolumeTolerance * r.volume, area, out.size, true);
    if (!out.boundariesMatched) {
      if (!differences) differences.emplace(differenceVolumes(reference.reference, candidate.occ(), origin));
      if (!*differences) return differences->error();
      out.referenceOnly = (*differences)->first;
      out.candidateOnly = (*differences)->second;
    }

    const double leftAllowed = kShapeVolumeTolerance * r.volume;
    const ShapeDifference checks[] = {
        {ShapeAspect::Volume, out.volumeDifference, kShapeVolumeTolerance},
        {ShapeAspect::Area, out.areaDifference, kShapeAreaTolerance},
        {ShapeAspect::Centre, out.centreShift, kShapeCentreTolerance * out.size},
        {ShapeAspect::Moments, out.momentDifference, kShapeMomentTolerance},
        {ShapeAspect::ReferenceOnly, out.referenceOnly, leftAllowed},
        {ShapeAspect::CandidateOnly, out.candidateOnly, leftAllowed},
    };
    for (const ShapeDifference& check : checks)
      if (!within(check.measured, check.allowed)) out.differences.push_back(check);
    return out;
  });
}

}  // namespace

Result<ShapeComparison> compareShapes(const PreparedReference& prepared, const Shape& candidate) {
  if (!prepared.m_state) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  return compareWith(*prepared.m_state, candidate, /*alongside=*/true);
}

namespace detail {

Result<ShapeComparison> compareShapesInTurn(const PreparedReference& prepared, const Shape& candidate) {
  if (!prepared.m_state) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  return compareWith(*prepared.m_state, candidate, /*alongside=*/false);
}

}  // namespace detail

}  // namespace kernel
