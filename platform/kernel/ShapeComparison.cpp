// The comparison of two solids over BRepGProp (integrated about a point inside the reference's
// box, so that a part far from the origin keeps its digits) and BRepAlgoAPI_Cut over one
// intersection of the two.
#include "platform/kernel/ShapeComparison.h"

#include <BOPAlgo_PaveFiller.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/MassPropertiesOf.h"

namespace kernel {
namespace {

bool hasSolid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }


/// Whether the face is one the fixed Gauss integration is exact on (to about 1e-12): an
/// elementary surface or one swept from a line, circle or ellipse, bounded by lines, circles
/// and ellipses. The adaptive integration's estimate of its own error is not to be trusted on
/// these (on a surface of revolution it misplaced the centre by 2e-6 of the part's size while
/// it claimed 5e-13). A boundary of another curve (the B-spline where a hole meets a cross
/// bore) takes the fixed rule off by some 1e-6 of the face's area and 1e-7 of the volume.
bool integratesExactly(const TopoDS_Face& face) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const GeomAbs_CurveType curve = BRepAdaptor_Curve(edge).GetType();
    if (curve != GeomAbs_Line && curve != GeomAbs_Circle && curve != GeomAbs_Ellipse) return false;
  }
  const BRepAdaptor_Surface surface(face, Standard_False);
  switch (surface.GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus: return true;
    case GeomAbs_SurfaceOfRevolution:
    case GeomAbs_SurfaceOfExtrusion: {
      const GeomAbs_CurveType basis = surface.BasisCurve()->GetType();
      return basis == GeomAbs_Line || basis == GeomAbs_Circle || basis == GeomAbs_Ellipse;
    }
    default: return false;
  }
}

/// Whether every face of shape is one the fixed integration is exact on.
bool integratesExactly(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    if (!integratesExactly(TopoDS::Face(it.Current()))) return false;
  return true;
}

/// The mass properties of shape about origin: by the fixed integration when it is exact on
/// every face; else (a freeform face, where the fixed one is off by as much as 1e-2) by the
/// adaptive Gauss-Kronrod one, its error held to kVolumePrecision on the centre and the
/// moments as well as on the volume.
MassProperties preciseProperties(const TopoDS_Shape& shape, const gp_Pnt& origin) {
  GProp_GProps props(origin);
  GProp_GProps surface(origin);
  if (integratesExactly(shape)) {
    BRepGProp::VolumeProperties(shape, props);
    BRepGProp::SurfaceProperties(shape, surface);
  } else {
    if (BRepGProp::VolumePropertiesGK(shape, props, kVolumePrecision, /*OnlyClosed=*/Standard_False,
                                      /*IsUseSpan=*/Standard_True, /*CGFlag=*/Standard_True,
                                      /*IFlag=*/Standard_True) < 0.0) {
      props = GProp_GProps(origin);
      BRepGProp::VolumeProperties(shape, props, kVolumePrecision);
    }
    BRepGProp::SurfaceProperties(shape, surface, kVolumePrecision);
  }
  return detail::massPropertiesOf(props, surface);
}

/// The volume of what a boolean difference left; 0 when nothing is left.
double volumeLeft(const TopoDS_Shape& left, const gp_Pnt& origin) {
  if (left.IsNull() || !hasSolid(left)) return 0.0;
  GProp_GProps props(origin);
  BRepGProp::VolumeProperties(left, props, kVolumePrecision);
  // A sliver turned inside out integrates to a negative volume: what is left is its size.
  return std::fabs(props.Mass());
}

/// The volumes of a minus b and of b minus a. Both differences come from one intersection of
/// the two, which is most of their cost: two solids that are nearly one another meet on
/// nearly every face. The intersection runs on all cores; only volumes come of it.
Result<std::pair<double, double>> differenceVolumes(const TopoDS_Shape& a, const TopoDS_Shape& b, const gp_Pnt& origin) {
  TopTools_ListOfShape arguments;
  arguments.Append(a);
  arguments.Append(b);
  BOPAlgo_PaveFiller intersection;
  intersection.SetArguments(arguments);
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
    volumes[i] = volumeLeft(cut.Shape(), origin);
  }
  return std::make_pair(volumes[0], volumes[1]);
}

/// Whether measured lies within allowed; a figure that is no number does not.
bool within(double measured, double allowed) { return measured <= allowed; }

}  // namespace

Result<ShapeComparison> compareShapes(const Shape& reference, const Shape& candidate) {
  if (reference.isNull() || candidate.isNull())
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  if (!hasSolid(reference.occ()) || !hasSolid(candidate.occ()))
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  return detail::guarded<ShapeComparison>("shape comparison", [&]() -> Result<ShapeComparison> {
    Bnd_Box box;
    BRepBndLib::AddOptimal(reference.occ(), box, /*useTriangulation=*/false, /*useShapeTolerance=*/false);
    if (box.IsVoid()) return makeError(ErrorCode::InvalidArgument, "the reference shape has no extent");
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt origin(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));

    ShapeComparison out;
    out.size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    out.reference = preciseProperties(reference.occ(), origin);
    out.candidate = preciseProperties(candidate.occ(), origin);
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

    auto differences = differenceVolumes(reference.occ(), candidate.occ(), origin);
    if (!differences) return differences.error();
    out.referenceOnly = differences->first;
    out.candidateOnly = differences->second;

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

}  // namespace kernel
