// Edge convexity from the face normals on both sides of the edge.
#include "platform/kernel/Convexity.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "platform/kernel/KernelGuard.h"

namespace kernel {
namespace {

/// The face's unit normal (face orientation honoured) where the edge's parameter t lies.
bool normalAlong(const TopoDS_Edge& edge, const TopoDS_Face& face, double t, gp_Dir& normal) {
  BRepAdaptor_Curve2d pcurve(edge, face);
  const gp_Pnt2d uv = pcurve.Value(t);
  // Without the face's restriction: bounding a face of many loops costs a walk of its edges.
  BRepAdaptor_Surface surface(face, Standard_False);
  gp_Pnt p;
  gp_Vec du, dv;
  surface.D1(uv.X(), uv.Y(), p, du, dv);
  const gp_Vec n = du.Crossed(dv);
  if (n.Magnitude() > 1e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude())) {
    normal = gp_Dir(n);
  } else if (GeomLib::NormEstim(BRep_Tool::Surface(face), uv, 1e-9, normal) > 1) {
    return false;
  }
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

}  // namespace

const char* convexityName(Convexity convexity) {
  switch (convexity) {
    case Convexity::Convex: return "Convex";
    case Convexity::Concave: return "Concave";
    case Convexity::Smooth: return "Smooth";
  }
  return "Unknown";
}

Result<Convexity> edgeConvexity(const Topology& topology, const Coedge& coedge, double fraction,
                                double angleTolerance) {
  if (coedge.edge.type() != ShapeType::Edge || coedge.face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "convexity asked of an incomplete coedge");
  const std::optional<Coedge> partner = topology.partner(coedge);
  if (!partner) return makeError(ErrorCode::InvalidArgument, "convexity asked of a free edge, which has one face only");
  return detail::guarded<Convexity>("edge convexity", [&]() -> Result<Convexity> {
    const TopoDS_Edge& edge = TopoDS::Edge(coedge.edge.occ());
    if (BRep_Tool::Degenerated(edge))
      return makeError(ErrorCode::InvalidArgument, "convexity asked of a degenerated edge");
    double first, last;
    BRep_Tool::Range(edge, first, last);
    // Fractions run with the coedge, which is against the curve when reversed.
    const double along = edge.Orientation() == TopAbs_REVERSED ? 1.0 - fraction : fraction;
    const double t = first + along * (last - first);

    gp_Dir n1, n2;
    if (!normalAlong(edge, TopoDS::Face(coedge.face.occ()), t, n1) ||
        !normalAlong(TopoDS::Edge(partner->edge.occ()), TopoDS::Face(partner->face.occ()), t, n2))
      return makeError(ErrorCode::OperationFailed, "a face has no normal at the edge");

    gp_Pnt p;
    gp_Vec d1;
    BRepAdaptor_Curve(edge).D1(t, p, d1);
    if (d1.Magnitude() <= 0.0) return makeError(ErrorCode::OperationFailed, "the edge has no tangent there");
    gp_Vec tangent = d1.Normalized();
    if (edge.Orientation() == TopAbs_REVERSED) tangent.Reverse();

    const gp_Vec c = gp_Vec(n1).Crossed(gp_Vec(n2));
    if (c.Magnitude() < std::sin(angleTolerance) && gp_Vec(n1).Dot(gp_Vec(n2)) > 0.0) return Convexity::Smooth;
    // Opposite normals (a knife edge) leave c without a sense; a wedge of zero
    // angle is as convex as it gets.
    if (c.Magnitude() < std::sin(angleTolerance)) return Convexity::Convex;
    return c.Dot(tangent) > 0.0 ? Convexity::Convex : Convexity::Concave;
  });
}

}  // namespace kernel
