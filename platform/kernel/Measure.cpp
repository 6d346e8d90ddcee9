// Bounding boxes and global properties over BRepGProp and the kernel's kept face boxes.
#include "platform/kernel/Measure.h"

#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Mat.hxx>

#include <array>
#include <optional>
#include <utility>

#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/MassPropertiesOf.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

bool hasSolid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }

Vector toVector(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

}  // namespace

Result<BoundingBox> boundingBox(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "bounding box of a null shape");
  return detail::guarded<BoundingBox>("bounding box", [&]() -> Result<BoundingBox> {
    const Bnd_Box box = detail::tightBox(shape.occ());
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

/// Parts cut feature after feature measure the same growing solid several times per operation;
/// this measures it once.
detail::RecentVolumes& recentVolumes() {
  thread_local detail::RecentVolumes volumes;
  return volumes;
}

}  // namespace

namespace detail {

// A compound that holds nothing but one shape stands for that shape: the volume is the same.
std::optional<double> knownVolume(const Shape& shape) {
  if (shape.isNull()) return std::nullopt;
  return recentVolumes().find(unwrapped(shape));
}

void rememberVolume(const Shape& shape, double value) {
  if (!shape.isNull()) recentVolumes().remember(unwrapped(shape), value);
}

void forgetRecentVolumes() { recentVolumes().clear(); }

void countRecentVolumeHolds(RecentHolds& holds) { recentVolumes().countHolds(holds); }

bool forgetUnheldRecentVolumes(const RecentHolds& holds) { return recentVolumes().forgetUnheld(holds); }

}  // namespace detail

Result<double> volume(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "volume asked of a shape without a solid");
  if (auto known = detail::knownVolume(shape)) return *known;
  return detail::guarded<double>("volume", [&]() -> Result<double> {
    GProp_GProps props;
    detail::volumeProperties(shape.occ(), props);
    detail::rememberVolume(shape, props.Mass());
    return props.Mass();
  });
}

Result<double> preciseVolume(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "volume asked of a shape without a solid");
  return detail::guarded<double>("precise volume", [&]() -> Result<double> {
    GProp_GProps props;
    // On faces the fixed rule integrates exactly it is the more precise and some ten times
    // quicker: the adaptive rule's estimate of its own error is not to be trusted on them.
    if (detail::integratesExactly(shape.occ())) detail::volumeProperties(shape.occ(), props);
    else detail::volumeProperties(shape.occ(), props, kVolumePrecision);
    return props.Mass();
  });
}

Result<MassProperties> massProperties(const Shape& shape) {
  if (shape.isNull() || !hasSolid(shape.occ()))
    return makeError(ErrorCode::InvalidArgument, "mass properties asked of a shape without a solid");
  return detail::guarded<MassProperties>("mass properties", [&]() -> Result<MassProperties> {
    GProp_GProps props;
    detail::volumeProperties(shape.occ(), props);
    GProp_GProps surface;
    detail::surfaceProperties(shape.occ(), surface);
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
