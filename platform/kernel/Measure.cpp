// Bounding boxes and global properties over BRepBndLib and BRepGProp.
#include "platform/kernel/Measure.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Mat.hxx>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/MassPropertiesOf.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

bool hasSolid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }

Vector toVector(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

bool analyticCurve(const Handle(Geom_Curve)& curve) {
  switch (GeomAdaptor_Curve(curve).GetType()) {
    case GeomAbs_Line:
    case GeomAbs_Circle:
    case GeomAbs_Ellipse:
    case GeomAbs_Hyperbola:
    case GeomAbs_Parabola: return true;
    default: return false;
  }
}

/// The parameters on surface of point, exactly, for the elementary curved surfaces.
std::optional<gp_Pnt2d> parametersOn(const GeomAdaptor_Surface& surface, const gp_Pnt& point) {
  double u = 0.0, v = 0.0;
  switch (surface.GetType()) {
    case GeomAbs_Cylinder: ElSLib::Parameters(surface.Cylinder(), point, u, v); break;
    case GeomAbs_Cone: ElSLib::Parameters(surface.Cone(), point, u, v); break;
    case GeomAbs_Sphere: ElSLib::Parameters(surface.Sphere(), point, u, v); break;
    case GeomAbs_Torus: ElSLib::Parameters(surface.Torus(), point, u, v); break;
    default: return std::nullopt;
  }
  return gp_Pnt2d(u, v);
}

/// The curve of edge on face made again from the edge's own (analytic) curve, in place of the
/// stored one, an approximation: a boolean's curve on a cylinder cut by a slanted plane can end
/// as far from its vertex as the edge's tolerance, and the volume integrated over the face's
/// parameters then counts the strip between the loop's ends and the seam. The new curve runs
/// through the exact parameters of points along the edge. None where the face is not an
/// elementary curved surface, or the new curve does not stay with the stored one.
Handle(Geom2d_Curve) remadeCurve(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  TopLoc_Location edgeLocation;
  double first = 0.0, last = 0.0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, edgeLocation, first, last);
  TopLoc_Location faceLocation;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, faceLocation);
  if (curve.IsNull() || surface.IsNull() || !edgeLocation.IsIdentity() || !faceLocation.IsIdentity()) return nullptr;
  if (!analyticCurve(curve) || !BRep_Tool::SameParameter(edge) || !BRep_Tool::SameRange(edge) || !(last > first))
    return nullptr;
  double from = 0.0, to = 0.0;
  const Handle(Geom2d_Curve) stored = BRep_Tool::CurveOnSurface(edge, face, from, to);
  if (stored.IsNull() || std::abs(from - first) > Precision::PConfusion() || std::abs(to - last) > Precision::PConfusion())
    return nullptr;
  const GeomAdaptor_Surface adaptor(surface);
  constexpr int kPoints = 64;
  Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, kPoints + 1);
  Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, kPoints + 1);
  const double uPeriod = surface->IsUPeriodic() ? surface->UPeriod() : 0.0;
  const double vPeriod = surface->IsVPeriodic() ? surface->VPeriod() : 0.0;
  const auto near = [](double value, double to, double period) {
    return period > 0.0 ? value + std::round((to - value) / period) * period : value;
  };
  gp_Pnt2d previous = stored->Value(first);
  for (int k = 0; k <= kPoints; ++k) {
    const double t = first + (last - first) * k / kPoints;
    auto uv = parametersOn(adaptor, curve->Value(t));
    if (!uv) return nullptr;
    // Each point in the period of the one before, the first in that of the stored curve.
    const gp_Pnt2d point(near(uv->X(), previous.X(), uPeriod), near(uv->Y(), previous.Y(), vPeriod));
    points->SetValue(k + 1, point);
    parameters->SetValue(k + 1, t);
    previous = point;
  }
  Geom2dAPI_Interpolate interpolate(points, parameters, Standard_False, Precision::PConfusion());
  interpolate.Perform();
  if (!interpolate.IsDone()) return nullptr;
  const Handle(Geom2d_Curve) remade = Handle(Geom2d_Curve)(interpolate.Curve());
  const double tolerance = BRep_Tool::Tolerance(edge);
  for (int k = 0; k < 2 * kPoints; ++k) {
    const double t = first + (last - first) * (k + 0.5) / (2 * kPoints);
    const gp_Pnt2d a = remade->Value(t);
    const gp_Pnt2d b = stored->Value(t);
    const gp_Pnt onRemade = surface->Value(a.X(), a.Y());
    if (onRemade.Distance(curve->Value(t)) > Precision::Confusion() ||
        onRemade.Distance(surface->Value(b.X(), b.Y())) > 2.0 * tolerance + Precision::Confusion())
      return nullptr;
  }
  return remade;
}

/// A copy of shape whose edges on curved faces carry curves made again from their own analytic
/// curves, so that each face's loops close in its parameters to the precision of the geometry.
TopoDS_Shape withProjectedCurves(const TopoDS_Shape& shape) {
  BRepBuilderAPI_Copy copy(shape, /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
  if (!copy.IsDone()) return shape;
  const TopoDS_Shape copied = copy.Shape();
  BRep_Builder builder;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(copied, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& face = TopoDS::Face(faces(i));
    if (BRepAdaptor_Surface(face, Standard_False).GetType() == GeomAbs_Plane) continue;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(face, TopAbs_EDGE, edges);
    for (int j = 1; j <= edges.Extent(); ++j) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(j));
      if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) continue;
      const Handle(Geom2d_Curve) projected = remadeCurve(edge, face);
      if (projected.IsNull()) continue;
      double first = 0.0, last = 0.0;
      BRep_Tool::Range(edge, first, last);
      builder.UpdateEdge(edge, projected, face, BRep_Tool::Tolerance(edge));
      builder.Range(edge, face, first, last);
    }
  }
  return copied;
}

}  // namespace

Result<BoundingBox> boundingBox(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "bounding box of a null shape");
  return detail::guarded<BoundingBox>("bounding box", [&]() -> Result<BoundingBox> {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape.occ(), box, /*useTriangulation=*/false, /*useShapeTolerance=*/false);
    BoundingBox out;
    if (box.IsVoid()) return out;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    out.min = {x0, y0, z0};
    out.max = {x1, y1, z1};
    out.empty = false;
    return out;
  });
}

Result<double> faceArea(const Shape& face) {
  if (face.type() != ShapeType::Face) return makeError(ErrorCode::InvalidArgument, "area asked of a shape that is not a face");
  return detail::guarded<double>("face area", [&]() -> Result<double> {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face.occ(), props);
    return props.Mass();
  });
}

namespace {

/// A compound that holds nothing but one shape stands for that shape: the volume is the same.
TopoDS_Shape unwrapped(const TopoDS_Shape& shape) { return detail::unwrapped(Shape::fromOcc(shape)).occ(); }

/// The volumes measured last. Modelling shapes do not change once made, and each entry holds
/// its shape, so an entry can only ever match that very shape. Parts cut feature after
/// feature measure the same growing solid several times per operation; this measures it once.
class RecentVolumes {
public:
  std::optional<double> find(const TopoDS_Shape& shape) const {
    const TopoDS_Shape key = unwrapped(shape);
    for (const auto& [known, value] : m_entries)
      if (!known.IsNull() && known.IsEqual(key)) return value;
    return std::nullopt;
  }
  void remember(const TopoDS_Shape& shape, double value) {
    m_entries[m_next] = {unwrapped(shape), value};
    m_next = (m_next + 1) % m_entries.size();
  }
  void clear() {
    m_entries = {};
    m_next = 0;
  }

private:
  std::array<std::pair<TopoDS_Shape, double>, 4> m_entries{};
  std::size_t m_next = 0;
};

RecentVolumes& recentVolumes() {
  thread_local RecentVolumes volumes;
  return volumes;
}

}  // namespace

namespace detail {

std::optional<double> knownVolume(const Shape& shape) {
  if (shape.isNull()) return std::nullopt;
  return recentVolumes().find(shape.occ());
}

void rememberVolume(const Shape& shape, double value) {
  if (!shape.isNull()) recentVolumes().remember(shape.occ(), value);
}

void forgetRecentVolumes() { recentVolumes().clear(); }

}  // namespace detail

Result<double> volume(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "volume asked of a shape without a solid");
  if (auto known = recentVolumes().find(shape.occ())) return *known;
  return detail::guarded<double>("volume", [&]() -> Result<double> {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape.occ(), props);
    detail::rememberVolume(shape, props.Mass());
    return props.Mass();
  });
}

Result<double> preciseVolume(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "volume asked of a shape without a solid");
  return detail::guarded<double>("precise volume", [&]() -> Result<double> {
    GProp_GProps props;
    BRepGProp::VolumeProperties(withProjectedCurves(shape.occ()), props, kVolumePrecision);
    return props.Mass();
  });
}

Result<MassProperties> massProperties(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "mass properties asked of a shape without a solid");
  return detail::guarded<MassProperties>("mass properties", [&]() -> Result<MassProperties> {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape.occ(), props);
    GProp_GProps surface;
    BRepGProp::SurfaceProperties(shape.occ(), surface);
    if (!(props.Mass() > 0.0)) return makeError(ErrorCode::InvalidArgument, "the shape encloses no volume");
    return detail::massPropertiesOf(props, surface);
  });
}

namespace detail {

MassProperties massPropertiesOf(const GProp_GProps& props, const GProp_GProps& surface) {
  MassProperties out;
  out.volume = props.Mass();
  out.surfaceArea = surface.Mass();
  const gp_Pnt c = props.CentreOfMass();
  out.centroid = {c.X(), c.Y(), c.Z()};
  // GProp gives the matrix of inertia about the centre of mass already.
  const gp_Mat m = props.MatrixOfInertia();
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) out.inertia[r][k] = m.Value(r + 1, k + 1);
  const GProp_PrincipalProps principal = props.PrincipalProperties();
  principal.Moments(out.principalMoments[0], out.principalMoments[1], out.principalMoments[2]);
  out.principalAxes = {toVector(principal.FirstAxisOfInertia()), toVector(principal.SecondAxisOfInertia()),
                       toVector(principal.ThirdAxisOfInertia())};
  return out;
}

}  // namespace detail

}  // namespace kernel
