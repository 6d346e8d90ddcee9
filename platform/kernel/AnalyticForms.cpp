// Analytic forms of spline faces and edges, by a shape modification whose surfaces and curves
// were fitted and checked beforehand.
#include "platform/kernel/AnalyticForms.h"

#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Extrema_ExtPS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopAbs.hxx>
#include <TopoDS.hxx>
#include <gce_MakeCirc.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <NCollection_DataMap.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

constexpr int kCurveSamples = 64;
constexpr int kSurfaceSamples = 12;
constexpr int kBoundarySamples = 16;
/// A circle or a cylinder larger than this many times the edge or the face is taken for none.
constexpr double kLargestRadiusPerSize = 1e3;

bool isSpline(const Handle(Geom_Curve)& curve) {
  const GeomAbs_CurveType type = GeomAdaptor_Curve(curve).GetType();
  return type == GeomAbs_BSplineCurve || type == GeomAbs_BezierCurve;
}

bool isSpline(const Handle(Geom_Surface)& surface) {
  const GeomAbs_SurfaceType type = GeomAdaptor_Surface(surface).GetType();
  return type == GeomAbs_BSplineSurface || type == GeomAbs_BezierSurface;
}

struct CurveForm {
  Handle(Geom_Curve) curve;  ///< in the frame of the edge's own curve
  double first = 0.0;
  double last = 0.0;
  double deviation = 0.0;
};

struct SurfaceForm {
  Handle(Geom_Surface) surface;  ///< in the frame of the face's own surface
  double deviation = 0.0;
};

/// A line or a circle through the points of curve over [first, last], run the same way, when
/// every sample lies within tolerance of it.
std::optional<CurveForm> fitCurve(const Handle(Geom_Curve)& curve, double first, double last, double tolerance) {
  std::vector<gp_Pnt> samples;
  for (int i = 0; i <= kCurveSamples; ++i) samples.push_back(curve->Value(first + (last - first) * i / kCurveSamples));
  const gp_Pnt& start = samples.front();
  const gp_Pnt& end = samples.back();
  double length = 0.0;
  for (std::size_t i = 1; i < samples.size(); ++i) length += samples[i - 1].Distance(samples[i]);
  if (length <= 1e3 * tolerance) return std::nullopt;

  // A line: the chord, with every sample on it and further along than the one before.
  if (start.Distance(end) > 1e3 * tolerance) {
    const gp_Lin line(start, gp_Dir(gp_Vec(start, end)));
    double deviation = 0.0, previous = -1.0;
    bool onLine = true;
    for (const gp_Pnt& p : samples) {
      deviation = std::max(deviation, line.Distance(p));
      const double along = ElCLib::Parameter(line, p);
      if (deviation > tolerance || along <= previous) {
        onLine = false;
        break;
      }
      previous = along;
    }
    // A spline lies within the hull of its poles: with them all on the line, so is all of it.
    if (onLine) {
      Handle(Geom_Curve) basis = curve;
      while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
      if (const auto spline = Handle(Geom_BSplineCurve)::DownCast(basis)) {
        for (int i = 1; i <= spline->NbPoles() && onLine; ++i) onLine = line.Distance(spline->Pole(i)) <= tolerance;
      } else if (const auto bezier = Handle(Geom_BezierCurve)::DownCast(basis)) {
        for (int i = 1; i <= bezier->NbPoles() && onLine; ++i) onLine = line.Distance(bezier->Pole(i)) <= tolerance;
      }
    }
    if (onLine) {
      CurveForm form;
      form.curve = new Geom_Line(line);
      form.first = 0.0;
      form.last = ElCLib::Parameter(line, end);
      form.deviation = deviation;
      return form;
    }
  }

  // A circle: through three samples spread over the curve, turning one way all along.
  const gp_Pnt& a = samples[kCurveSamples / 3];
  const gp_Pnt& b = samples[2 * kCurveSamples / 3];
  gce_MakeCirc make(start, a, b);
  if (!make.IsDone()) return std::nullopt;
  gp_Circ circle = make.Value();
  if (circle.Radius() > kLargestRadiusPerSize * length) return std::nullopt;
  // Sense: the first step from the start goes the way the circle's parameter grows.
  {
    double step = ElCLib::Parameter(circle, samples[1]) - ElCLib::Parameter(circle, start);
    if (step > M_PI) step -= 2 * M_PI;
    if (step < -M_PI) step += 2 * M_PI;
    if (step < 0.0)
      circle.SetPosition(gp_Ax2(circle.Location(), circle.Axis().Direction().Reversed(), circle.XAxis().Direction()));
  }
  const double t0 = ElCLib::Parameter(circle, start);
  double deviation = 0.0, swept = t0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    deviation = std::max(deviation, circle.Distance(samples[i]));
    if (deviation > tolerance) return std::nullopt;
    double t = ElCLib::Parameter(circle, samples[i]);
    double step = t - std::fmod(swept, 2 * M_PI);
    while (step <= -M_PI) step += 2 * M_PI;
    while (step > M_PI) step -= 2 * M_PI;
    if (step <= 0.0) return std::nullopt;
    swept += step;
  }
  if (swept - t0 > 2 * M_PI + 1e-6) return std::nullopt;
  CurveForm form;
  form.curve = new Geom_Circle(circle);
  form.first = t0;
  form.last = start.Distance(end) <= tolerance ? t0 + 2 * M_PI : swept;
  form.deviation = deviation;
  return form;
}

/// Points of the face in the frame of its own surface: a grid over its parameter box (inside
/// the face or not, the surface there is the face's) and samples along its edges.
std::vector<gp_Pnt> facePoints(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, const TopLoc_Location& frame) {
  std::vector<gp_Pnt> points;
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  for (int i = 0; i <= kSurfaceSamples; ++i)
    for (int j = 0; j <= kSurfaceSamples; ++j)
      points.push_back(surface->Value(u0 + (u1 - u0) * i / kSurfaceSamples, v0 + (v1 - v0) * j / kSurfaceSamples));
  const gp_Trsf toFrame = frame.Transformation().Inverted();
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    TopLoc_Location location;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
    if (curve.IsNull()) continue;
    const gp_Trsf toWorld = location.Transformation();
    for (int i = 0; i <= kBoundarySamples; ++i)
      points.push_back(curve->Value(first + (last - first) * i / kBoundarySamples).Transformed(toWorld).Transformed(toFrame));
  }
  return points;
}

/// A plane or a cylinder that every point of the face lies on within tolerance, with its
/// normal the same way as the face's surface.
std::optional<SurfaceForm> fitSurface(const TopoDS_Face& face, const Handle(Geom_Surface)& surface,
                                      const TopLoc_Location& frame, double tolerance) {
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
  GeomLProp_SLProps props(surface, um, vm, 2, Precision::Confusion());
  if (!props.IsNormalDefined()) return std::nullopt;
  const gp_Pnt middle = props.Value();
  const gp_Dir normal = props.Normal();
  const std::vector<gp_Pnt> points = facePoints(face, surface, frame);

  GeomLib_IsPlanarSurface planar(surface, tolerance);
  if (planar.IsPlanar()) {
    const gp_Pln found = planar.Plan();
    const gp_Dir axis = found.Axis().Direction().Dot(normal) >= 0.0 ? found.Axis().Direction() : found.Axis().Direction().Reversed();
    const gp_Pln plane(gp_Ax3(middle, axis));
    double deviation = 0.0;
    for (const gp_Pnt& p : points) deviation = std::max(deviation, plane.Distance(p));
    if (deviation <= tolerance) return SurfaceForm{new Geom_Plane(plane), deviation};
    return std::nullopt;
  }

  if (!props.IsCurvatureDefined()) return std::nullopt;
  const double kMax = props.MaxCurvature(), kMin = props.MinCurvature();
  const double bent = std::fabs(kMax) >= std::fabs(kMin) ? kMax : kMin;
  const double flat = std::fabs(kMax) >= std::fabs(kMin) ? kMin : kMax;
  if (std::fabs(bent) <= Precision::Confusion() || std::fabs(flat) > 1e-6 * std::fabs(bent)) return std::nullopt;
  gp_Dir maxDirection, minDirection;
  props.CurvatureDirections(maxDirection, minDirection);
  const gp_Dir axisDirection = std::fabs(kMax) >= std::fabs(kMin) ? minDirection : maxDirection;
  const double radius = 1.0 / std::fabs(bent);
  // A nearly flat face fits a cylinder far larger than itself, which no part is made with.
  double size = 0.0;
  for (const gp_Pnt& p : points) size = std::max(size, 2 * middle.Distance(p));
  if (radius > kLargestRadiusPerSize * size) return std::nullopt;
  for (const double side : {1.0, -1.0}) {
    const gp_Pnt centre = middle.Translated(gp_Vec(normal) * (side * radius));
    const gp_Lin axis(centre, axisDirection);
    double deviation = 0.0;
    for (const gp_Pnt& p : points) {
      deviation = std::max(deviation, std::fabs(axis.Distance(p) - radius));
      if (deviation > tolerance) break;
    }
    if (deviation > tolerance) continue;
    // The seam goes opposite the face's middle, so that the face stays clear of it; the frame
    // is left-handed when the face's surface faces the axis.
    const gp_Vec outward(centre, middle);
    gp_Ax3 frame3(centre, axisDirection, gp_Dir(outward.Reversed()));
    const bool facesAxis = outward.Dot(gp_Vec(normal)) < 0.0;
    if (facesAxis) frame3.YReverse();
    Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(frame3, radius);
    // The normals must agree where they were compared.
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(cylinder->Cylinder(), middle, u, v);
    gp_Pnt p;
    gp_Vec du, dv;
    cylinder->D1(u, v, p, du, dv);
    if (du.Crossed(dv).Dot(gp_Vec(normal)) <= 0.0) return std::nullopt;
    return SurfaceForm{cylinder, deviation};
  }
  return std::nullopt;
}

using EdgeForms = NCollection_DataMap<TopoDS_Shape, CurveForm, TopTools_ShapeMapHasher>;
using FaceForms = NCollection_DataMap<TopoDS_Shape, SurfaceForm, TopTools_ShapeMapHasher>;

/// The curve of edge (oriented as in face) on face, for the new curve or surface of either:
/// the projection of the edge's curve on the face's surface, put in the same period as the rest
/// of the face's boundary, and checked to follow the edge's curve and to start and end where
/// the old one did. Null when no such curve was found.
Handle(Geom2d_Curve) curveOnFace(const TopoDS_Edge& E, const TopoDS_Face& F, const CurveForm* edgeForm,
                                 const SurfaceForm* faceForm, double tolerance, double& curveTolerance) {
  TopLoc_Location faceLocation, edgeLocation;
  const Handle(Geom_Surface) oldSurface = BRep_Tool::Surface(F, faceLocation);
  Handle(Geom_Surface) surface = faceForm != nullptr ? faceForm->surface : oldSurface;
  // A trimmed surface has its basis's parameters; the basis tells its periods.
  while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) surface = trimmed->BasisSurface();
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(E, edgeLocation, first, last);
  if (curve.IsNull()) return nullptr;
  if (edgeForm != nullptr) {
    curve = edgeForm->curve;
    first = edgeForm->first;
    last = edgeForm->last;
  }
  const TopLoc_Location toFace = faceLocation.Inverted() * edgeLocation;
  Handle(Geom_Curve) local = curve;
  if (!toFace.IsIdentity()) local = Handle(Geom_Curve)::DownCast(curve->Transformed(toFace.Transformation()));
  double projectionTolerance = Precision::Confusion();
  Handle(Geom2d_Curve) projected = GeomProjLib::Curve2d(local, first, last, surface, projectionTolerance);
  if (projected.IsNull()) return nullptr;

  // On a periodic surface the projection may land a period away from the rest of the wire.
  const GeomAdaptor_Surface adaptor(surface);
  const double allowed = std::max(BRep_Tool::Tolerance(E), 10 * tolerance);
  const double uTolerance = adaptor.UResolution(allowed), vTolerance = adaptor.VResolution(allowed);
  double shiftU = 0.0, shiftV = 0.0;
  const gp_Pnt2d start = projected->Value(first);
  gp_Pnt2d wasStart, wasEnd;
  bool hadCurve = false;
  if (faceForm == nullptr) {
    double oldFirst = 0.0, oldLast = 0.0;
    const Handle(Geom2d_Curve) old = BRep_Tool::CurveOnSurface(E, F, oldFirst, oldLast);
    if (old.IsNull()) return nullptr;
    double edgeFirst = 0.0, edgeLast = 0.0;
    BRep_Tool::Range(E, edgeFirst, edgeLast);
    wasStart = old->Value(edgeFirst);
    wasEnd = old->Value(edgeLast);
    hadCurve = true;
    if (adaptor.IsUPeriodic()) shiftU = std::round((wasStart.X() - start.X()) / adaptor.UPeriod()) * adaptor.UPeriod();
    if (adaptor.IsVPeriodic()) shiftV = std::round((wasStart.Y() - start.Y()) / adaptor.VPeriod()) * adaptor.VPeriod();
  } else if (adaptor.IsUPeriodic()) {
    // The fitted cylinder has its seam opposite the face: the wire runs inside one period.
    const double middle = projected->Value(0.5 * (first + last)).X();
    shiftU = -std::floor(middle / adaptor.UPeriod()) * adaptor.UPeriod();
  }
  if (shiftU != 0.0 || shiftV != 0.0) projected->Translate(gp_Vec2d(shiftU, shiftV));

  // The curve on the surface follows the edge's curve, and its ends sit where the old one's did
  // (where a surface's parameters meet at a point, as at a cone's apex, they may not).
  double deviation = 0.0;
  for (int i = 0; i <= kBoundarySamples; ++i) {
    const double t = first + (last - first) * i / kBoundarySamples;
    const gp_Pnt2d uv = projected->Value(t);
    deviation = std::max(deviation, surface->Value(uv.X(), uv.Y()).Distance(local->Value(t)));
  }
  if (deviation > allowed) return nullptr;
  if (hadCurve) {
    const gp_Pnt2d nowStart = projected->Value(first), nowEnd = projected->Value(last);
    if (std::fabs(nowStart.X() - wasStart.X()) > uTolerance || std::fabs(nowStart.Y() - wasStart.Y()) > vTolerance ||
        std::fabs(nowEnd.X() - wasEnd.X()) > uTolerance || std::fabs(nowEnd.Y() - wasEnd.Y()) > vTolerance)
      return nullptr;
  }
  curveTolerance = std::max({BRep_Tool::Tolerance(E), projectionTolerance, deviation,
                             edgeForm != nullptr ? edgeForm->deviation : 0.0});
  return projected;
}

/// A curve of an edge on a face, found before the modification.
struct FaceCurve {
  TopoDS_Edge edge;  ///< oriented as in the face
  TopoDS_Face face;
  Handle(Geom2d_Curve) curve;
  double tolerance = 0.0;
};

class AnalyticModification : public BRepTools_Modification {
public:
  AnalyticModification(const EdgeForms& edges, const FaceForms& faces, const std::vector<FaceCurve>& curves)
      : m_edges(edges), m_faces(faces), m_curves(curves) {}

  Standard_Boolean NewSurface(const TopoDS_Face& F, Handle(Geom_Surface)& S, TopLoc_Location& L, Standard_Real& Tol,
                              Standard_Boolean& RevWires, Standard_Boolean& RevFace) override {
    const SurfaceForm* form = m_faces.Seek(F);
    if (form == nullptr) return Standard_False;
    BRep_Tool::Surface(F, L);
    S = form->surface;
    Tol = std::max(BRep_Tool::Tolerance(F), form->deviation);
    RevWires = Standard_False;
    RevFace = Standard_False;
    return Standard_True;
  }

  Standard_Boolean NewCurve(const TopoDS_Edge& E, Handle(Geom_Curve)& C, TopLoc_Location& L, Standard_Real& Tol) override {
    const CurveForm* form = m_edges.Seek(E);
    if (form == nullptr) return Standard_False;
    double first = 0.0, last = 0.0;
    BRep_Tool::Curve(E, L, first, last);
    C = form->curve;
    Tol = std::max(BRep_Tool::Tolerance(E), form->deviation);
    return Standard_True;
  }

  Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override { return Standard_False; }

  Standard_Boolean NewCurve2d(const TopoDS_Edge& E, const TopoDS_Face& F, const TopoDS_Edge&, const TopoDS_Face&,
                              Handle(Geom2d_Curve)& C, Standard_Real& Tol) override {
    const bool seam = BRep_Tool::IsClosed(E, F);
    // The curves were found with the face forward; on a reversed face the edge's sense turns.
    const TopAbs_Orientation sense = F.Orientation() == TopAbs_REVERSED ? TopAbs::Reverse(E.Orientation()) : E.Orientation();
    for (const FaceCurve& found : m_curves)
      if (found.face.IsSame(F) && found.edge.IsSame(E) && (!seam || found.edge.Orientation() == sense)) {
        C = found.curve;
        Tol = found.tolerance;
        return Standard_True;
      }
    return Standard_False;
  }

  Standard_Boolean NewParameter(const TopoDS_Vertex& V, const TopoDS_Edge& E, Standard_Real& P, Standard_Real& Tol) override {
    const CurveForm* form = m_edges.Seek(E);
    if (form == nullptr) return Standard_False;
    if (V.Orientation() == TopAbs_FORWARD) {
      P = form->first;
    } else if (V.Orientation() == TopAbs_REVERSED) {
      P = form->last;
    } else {
      return Standard_False;
    }
    Tol = BRep_Tool::Tolerance(V);
    return Standard_True;
  }

  GeomAbs_Shape Continuity(const TopoDS_Edge& E, const TopoDS_Face& F1, const TopoDS_Face& F2, const TopoDS_Edge&,
                           const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::Continuity(E, F1, F2);
  }

private:
  const EdgeForms& m_edges;
  const FaceForms& m_faces;
  const std::vector<FaceCurve>& m_curves;
};

bool hasSeamOrDegenerateEdge(const TopoDS_Face& face) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) return true;
  }
  return false;
}

}  // namespace

Result<AnalyticForms> takeAnalyticForms(const Shape& shape, double tolerance) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "analytic forms asked of a null shape");
  if (!(tolerance > 0.0)) return makeError(ErrorCode::InvalidArgument, "analytic forms asked with a tolerance that is not positive");
  return detail::guarded<AnalyticForms>("analytic forms", [&]() -> Result<AnalyticForms> {
    AnalyticForms out;
    out.shape = shape;
    const TopoDS_Shape& input = shape.occ();
    TopTools_IndexedMapOfShape faceMap;
    TopExp::MapShapes(input, TopAbs_FACE, faceMap);
    const auto unchanged = [&]() {
      out.faces.clear();
      for (int i = 1; i <= faceMap.Extent(); ++i) out.faces.emplace_back(Shape::fromOcc(faceMap(i)), Shape::fromOcc(faceMap(i)));
      return out;
    };

    FaceForms faces;
    for (int i = 1; i <= faceMap.Extent(); ++i) {
      const TopoDS_Face& face = TopoDS::Face(faceMap(i));
      TopLoc_Location location;
      Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
      if (surface.IsNull() || !isSpline(surface) || hasSeamOrDegenerateEdge(face)) continue;
      if (auto form = fitSurface(face, surface, location, tolerance)) faces.Bind(face, *form);
    }

    // An edge takes a new curve only when each of its faces is analytic afterwards: its curve
    // on each face is then a projection on an analytic surface. It takes one only when it
    // bounds a plane or a cylinder, too, where profiles and rims are read from its kind: edges
    // between two other curved faces keep theirs, as booleans between parts whose edges there
    // were given a new curve and parts made from them were found to miss faces along them.
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(input, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    const auto planeOrCylinder = [&](const TopoDS_Face& face) {
      const SurfaceForm* form = faces.Seek(face);
      const GeomAbs_SurfaceType type =
          GeomAdaptor_Surface(form != nullptr ? form->surface : BRep_Tool::Surface(face)).GetType();
      return type == GeomAbs_Plane || type == GeomAbs_Cylinder;
    };
    EdgeForms edges;
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(i));
      if (BRep_Tool::Degenerated(edge)) continue;
      TopLoc_Location location;
      double first = 0.0, last = 0.0;
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
      if (curve.IsNull() || !isSpline(curve)) continue;
      bool analyticFaces = true, bounds = false;
      for (const TopoDS_Shape& f : edgeFaces(i)) {
        const TopoDS_Face& face = TopoDS::Face(f);
        // A seam keeps its curve, as its face does.
        if (BRep_Tool::IsClosed(edge, face) || (!faces.IsBound(face) && isSpline(BRep_Tool::Surface(face)))) {
          analyticFaces = false;
          break;
        }
        bounds = bounds || planeOrCylinder(face);
      }
      analyticFaces = analyticFaces && bounds;
      if (!analyticFaces) continue;
      if (auto form = fitCurve(curve, first, last, tolerance)) edges.Bind(edge, *form);
    }
    // The curves of the changed edges and of the edges of changed faces on their faces: a pair
    // without a sound curve gives up the edge's new curve, or else the face's new surface.
    std::vector<FaceCurve> curves;
    for (int round = 0;; ++round) {
      if (faces.IsEmpty() && edges.IsEmpty()) return unchanged();
      if (round == 8) return unchanged();
      curves.clear();
      bool dropped = false;
      for (int i = 1; i <= faceMap.Extent() && !dropped; ++i) {
        const TopoDS_Face face = TopoDS::Face(faceMap(i).Oriented(TopAbs_FORWARD));
        const SurfaceForm* faceForm = faces.Seek(face);
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
          const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
          const CurveForm* edgeForm = edges.Seek(edge);
          if (faceForm == nullptr && edgeForm == nullptr) continue;
          FaceCurve found{edge, face, nullptr, 0.0};
          found.curve = curveOnFace(edge, face, edgeForm, faceForm, tolerance, found.tolerance);
          if (found.curve.IsNull()) {
            if (edgeForm != nullptr) {
              edges.UnBind(edge);
            } else {
              faces.UnBind(face);
              // Edges of that face that took a new curve lean on it being analytic.
              if (isSpline(BRep_Tool::Surface(face)))
                for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) edges.UnBind(e.Current());
            }
            dropped = true;
            break;
          }
          curves.push_back(found);
        }
      }
      if (!dropped) break;
    }

    BRepTools_Modifier modifier(input, new AnalyticModification(edges, faces, curves));
    if (!modifier.IsDone()) return unchanged();
    TopoDS_Shape result = modifier.ModifiedShape(input);
    if (result.IsNull()) return unchanged();
    // Every curve of an edge with a new curve runs over the new curve's range.
    BRep_Builder builder;
    for (EdgeForms::Iterator it(edges); it.More(); it.Next()) {
      const TopoDS_Shape now = modifier.ModifiedShape(it.Key());
      if (!now.IsNull() && now.ShapeType() == TopAbs_EDGE) builder.Range(TopoDS::Edge(now), it.Value().first, it.Value().last);
    }
    BRepLib::SameParameter(result, Precision::Confusion(), Standard_False);
    const Shape modified = Shape::fromOcc(result);
    if (!checkValidity(modified)) return unchanged();
    const Result<double> before = preciseVolume(shape);
    const Result<double> after = preciseVolume(modified);
    if (!before || !after || std::fabs(*after - *before) > 2 * kVolumePrecision * std::fabs(*before)) return unchanged();

    out.shape = modified;
    out.surfaces = faces.Extent();
    out.curves = edges.Extent();
    for (int i = 1; i <= faceMap.Extent(); ++i) {
      const TopoDS_Shape now = modifier.ModifiedShape(faceMap(i));
      out.faces.emplace_back(Shape::fromOcc(faceMap(i)), Shape::fromOcc(now.IsNull() ? faceMap(i) : now));
    }
    return out;
  });
}

}  // namespace kernel
