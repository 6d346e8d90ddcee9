// Edge geometry over BRepAdaptor_Curve and projection on curves.
#include "platform/kernel/EdgeGeometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>

#include <limits>

#include "platform/kernel/KernelGuard.h"

namespace kernel {
namespace {

// Each query checks that the shape is an edge, then reads its curve inside detail::guarded and
// answers in the kernel's own types. Curve data, evaluation and the closest point refuse a
// degenerated edge, while the parameter range and the length accept one. Parameters and
// derivatives follow the curve itself; only the tangent is turned to the edge's orientation.
Point toPoint(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Vector toVector(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
Vector toVector(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

Status requireCurvedEdge(const Shape& edge, const char* what) {
  if (edge.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, std::string(what) + " asked of a shape that is not an edge");
  // TopoDS::Edge expects an edge, so the type test has to come first.
  if (BRep_Tool::Degenerated(TopoDS::Edge(edge.occ())))
    return makeError(ErrorCode::InvalidArgument, std::string(what) + " asked of a degenerated edge, which has no curve");
  return {};
}

}  // namespace

const char* curveKindName(CurveKind kind) {
  switch (kind) {
    case CurveKind::Line: return "Line";
    case CurveKind::Circle: return "Circle";
    case CurveKind::Ellipse: return "Ellipse";
    case CurveKind::BSpline: return "BSpline";
    case CurveKind::Other: return "Other";
  }
  return "Other";
}

Result<CurveInfo> curveInfo(const Shape& edge) {
  if (Status s = requireCurvedEdge(edge, "curve"); !s) return s.error();
  return detail::guarded<CurveInfo>("curve query", [&]() -> Result<CurveInfo> {
    const TopoDS_Edge& e = TopoDS::Edge(edge.occ());
    BRepAdaptor_Curve curve(e);
    CurveInfo info;
    // The adaptor ignores the edge's orientation, so the direction below is the curve's and this
    // flag is needed to know which way the edge runs.
    info.edgeReversed = e.Orientation() == TopAbs_REVERSED;
    // The ends of a full circle, at 0 and 2 pi, evaluate to points that may differ by rounding,
    // hence a tolerance and not equality.
    info.closed = curve.Value(curve.FirstParameter()).Distance(curve.Value(curve.LastParameter())) <=
                  BRep_Tool::Tolerance(e);
    switch (curve.GetType()) {
      case GeomAbs_Line: {
        info.kind = CurveKind::Line;
        const gp_Lin line = curve.Line();
        info.origin = toPoint(line.Location());
        info.direction = toVector(line.Direction());
        break;
      }
      case GeomAbs_Circle: {
        info.kind = CurveKind::Circle;
        const gp_Circ circle = curve.Circle();
        info.origin = toPoint(circle.Location());
        info.direction = toVector(circle.Axis().Direction());
        info.refDirection = toVector(circle.XAxis().Direction());
        info.radius = circle.Radius();
        break;
      }
      case GeomAbs_Ellipse: {
        info.kind = CurveKind::Ellipse;
        const gp_Elips ellipse = curve.Ellipse();
        info.origin = toPoint(ellipse.Location());
        info.direction = toVector(ellipse.Axis().Direction());
        info.refDirection = toVector(ellipse.XAxis().Direction());
        info.majorRadius = ellipse.MajorRadius();
        info.minorRadius = ellipse.MinorRadius();
        break;
      }
      // Here and in the default case the origin, directions and radii keep their zero defaults.
      case GeomAbs_BSplineCurve:
      case GeomAbs_BezierCurve: info.kind = CurveKind::BSpline; break;
      default: info.kind = CurveKind::Other; break;
    }
    return info;
  });
}

Result<EdgeEvaluation> evaluateEdge(const Shape& edge, double parameter) {
  if (Status s = requireCurvedEdge(edge, "evaluation"); !s) return s.error();
  return detail::guarded<EdgeEvaluation>("edge evaluation", [&]() -> Result<EdgeEvaluation> {
    const TopoDS_Edge& e = TopoDS::Edge(edge.occ());
    BRepAdaptor_Curve curve(e);
    gp_Pnt p;
    gp_Vec d1;
    curve.D1(parameter, p, d1);
    EdgeEvaluation out;
    out.point = toPoint(p);
    out.derivative = toVector(d1);
    // Normalized raises an exception for a vector this short, so the test must come before it.
    if (d1.Magnitude() <= std::numeric_limits<double>::min())
      return makeError(ErrorCode::OperationFailed, "the edge has no tangent at the given parameter");
    gp_Vec t = d1.Normalized();
    // On a reversed edge over a line along +x the derivative stays +x while the tangent becomes
    // -x.
    if (e.Orientation() == TopAbs_REVERSED) t.Reverse();
    out.tangent = toVector(t);
    return out;
  });
}

Result<Interval> edgeParameterRange(const Shape& edge) {
  if (edge.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "parameter range asked of a shape that is not an edge");
  return detail::guarded<Interval>("edge parameter range", [&]() -> Result<Interval> {
    Interval range;
    // Orientation is not applied: a reversed edge starts at range.last.
    BRep_Tool::Range(TopoDS::Edge(edge.occ()), range.first, range.last);
    return range;
  });
}

Result<double> edgeLength(const Shape& edge) {
  if (edge.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "length asked of a shape that is not an edge");
  return detail::guarded<double>("edge length", [&]() -> Result<double> {
    // A degenerated edge has shrunk to a point, as at the pole of a sphere, so its length is 0 and
    // not an error.
    if (BRep_Tool::Degenerated(TopoDS::Edge(edge.occ()))) return 0.0;
    GProp_GProps props;
    BRepGProp::LinearProperties(edge.occ(), props);
    // With linear properties the mass is the length, as the density is 1.
    return props.Mass();
  });
}

Result<EdgePoint> closestPointOnEdge(const Shape& edge, const Point& p) {
  if (Status s = requireCurvedEdge(edge, "closest point"); !s) return s.error();
  return detail::guarded<EdgePoint>("closest point on an edge", [&]() -> Result<EdgePoint> {
    BRepAdaptor_Curve curve(TopoDS::Edge(edge.occ()));
    const gp_Pnt query(p.x, p.y, p.z);
    EdgePoint best;
    best.distance = std::numeric_limits<double>::infinity();
    // Keeps the nearest candidate so far. The strict comparison leaves the earlier one in place on
    // an exact tie.
    auto consider = [&](double t) {
      const gp_Pnt at = curve.Value(t);
      const double d = at.Distance(query);
      if (d < best.distance) best = EdgePoint{toPoint(at), t, d};
    };
    // The ends count too: the nearest point of a bounded edge may be a vertex.
    consider(curve.FirstParameter());
    consider(curve.LastParameter());
    Extrema_ExtPC extrema(query, curve);
    // NbExt may be asked only when IsDone holds; otherwise the nearer end is the answer. The
    // extrema can include farthest points too, such as the far side of a circle, and consider
    // drops those.
    if (extrema.IsDone())
      for (int i = 1; i <= extrema.NbExt(); ++i) consider(extrema.Point(i).Parameter());
    return best;
  });
}

}  // namespace kernel
