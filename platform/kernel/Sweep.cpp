// Sweeps over BRepOffsetAPI_MakePipe, and over BRepOffsetAPI_MakePipeShell for paths with
// corners and profiles that keep their attitude in space.
#include "platform/kernel/Sweep.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Law_Function.hxx>
#include <Law_Interpol.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt2d.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

namespace {

// Sweeps a profile into a solid by one of two routes. The plain route hands the whole face to
// BRepOffsetAPI_MakePipe; the oriented and guided routes take a planar face apart into its wires,
// sweep each wire into a solid of its own, and cut the hole solids from the outer one. Each route
// checks its arguments first, runs the OpenCASCADE work inside detail::guarded, and passes the raw
// shape through detail::checkedSolidResult. A path or guide given as a single edge is wrapped into
// a wire, so callers must have ruled out other shape types beforehand.
TopoDS_Wire spineOf(const Shape& path) {
  return path.type() == ShapeType::Wire ? TopoDS::Wire(path.occ())
                                        : BRepBuilderAPI_MakeWire(TopoDS::Edge(path.occ())).Wire();
}

/// The solid one closed wire of the profile sweeps out, scaled along the spine by scale when given.
Result<TopoDS_Shape> sweptWire(const TopoDS_Wire& spine, const TopoDS_Wire& section, SweepOrientation orientation,
                               const opencascade::handle<Law_Function>& scale = nullptr) {
  BRepOffsetAPI_MakePipeShell pipe(spine);
  if (orientation == SweepOrientation::KeepNormal) {
    // A fixed axis system makes the section's frame constant, so the profile is translated along
    // the path and does not turn with it.
    pipe.SetMode(gp_Ax2());
  } else {
    // False selects the corrected Frenet frame, which follows the tangent without the sudden flips
    // a plain Frenet frame makes at inflections.
    pipe.SetMode(Standard_False);
  }
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  // The two false flags turn off contact and correction: the section is neither moved to touch the
  // spine nor turned square to it, so it is swept from where it lies. SetLaw takes the place of
  // Add when the section's size varies.
  if (scale.IsNull())
    pipe.Add(section, Standard_False, Standard_False);
  else
    pipe.SetLaw(section, scale, Standard_False, Standard_False);
  pipe.Build();
  if (!pipe.IsDone()) return makeError(ErrorCode::OperationFailed, "the sweep could not be made along that path");
  // MakeSolid works on the shell that Build made, so it has to come after the IsDone check.
  if (!pipe.MakeSolid()) return makeError(ErrorCode::OperationFailed, "the sweep does not close into a solid");
  TopoDS_Shape solid = pipe.Shape();
  // The profile's sense against the path decides which way the skin faces.
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  // A negative volume means that the faces point inwards. Reversing the solid turns, say, -50 into
  // 50, and gives the cuts that remove holes properly oriented operands.
  if (props.Mass() < 0.0) solid.Reverse();
  return solid;
}

/// The point at fraction t (0 to 1) of the wire's length.
gp_Pnt PointAtFraction(const TopoDS_Wire& wire, double t) {
  // The wire is treated as one continuous curve, whose parameter need not advance evenly with
  // length; hence the search by arc length below.
  BRepAdaptor_CompCurve curve(wire);
  const double length = GCPnts_AbscissaPoint::Length(curve);
  GCPnts_AbscissaPoint at(curve, t * length, curve.FirstParameter());
  // If the length search fails, t is applied to the parameter range instead: with parameters 0 to
  // 4, t = 0.25 gives 1. That matches the length fraction just where the curve runs at even speed.
  return curve.Value(at.IsDone() ? at.Parameter() : curve.FirstParameter() + t * (curve.LastParameter() - curve.FirstParameter()));
}

}  // namespace

Result<Shape> sweep(const Shape& profile, const Shape& path) {
  if (profile.type() != ShapeType::Face) return makeError(ErrorCode::InvalidArgument, "sweep: the profile is not a face");
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    BRepOffsetAPI_MakePipe pipe(spineOf(path), profile.occ());
    pipe.Build();
    if (!pipe.IsDone()) return makeError(ErrorCode::OperationFailed, "the sweep could not be made along that path");
    return Shape::fromOcc(pipe.Shape());
  });
  // An error from the guarded block goes back unchanged; the solid check needs a shape to look at.
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

Result<Shape> sweepAlongPath(const Shape& profile, const Shape& path, SweepOrientation orientation) {
  if (Status s = detail::requirePlanarFace(profile, "sweep"); !s) return s.error();
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    const TopoDS_Wire spine = spineOf(path);
    const TopoDS_Face face = TopoDS::Face(profile.occ());
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    auto solid = sweptWire(spine, outer, orientation);
    if (!solid) return solid.error();
    TopoDS_Shape result = *solid;
    // Each hole of the profile sweeps a solid of its own, taken out of the outer one.
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Value());
      // The face's iterator also yields the outer wire, which is already swept; cutting it as a
      // hole would remove the whole solid.
      if (wire.IsSame(outer)) continue;
      auto hole = sweptWire(spine, wire, orientation);
      if (!hole) return hole.error();
      BRepAlgoAPI_Cut cut(result, *hole);
      if (!cut.IsDone()) return makeError(ErrorCode::OperationFailed, "a hole of the profile could not be swept");
      // Each cut starts from the result of the one before, so the holes add up.
      result = cut.Shape();
    }
    return Shape::fromOcc(result);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

Result<Shape> sweepAlongPathWithGuide(const Shape& profile, const Shape& path, const Shape& guide,
                                      SweepOrientation orientation) {
  if (Status s = detail::requirePlanarFace(profile, "sweep"); !s) return s.error();
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  if (guide.type() != ShapeType::Wire && guide.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the guide curve is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    const TopoDS_Wire spine = spineOf(path);
    const TopoDS_Wire rail = spineOf(guide);
    // The profile's size at each sample: the guide's distance from the path against its first.
    constexpr int kSamples = 24;
    // This starting distance divides every later one, so the first factor is 1 and the profile
    // keeps its own size there. A distance near zero would leave no usable scale.
    const double first = PointAtFraction(rail, 0.0).Distance(PointAtFraction(spine, 0.0));
    if (first <= Precision::Confusion())
      return makeError(ErrorCode::InvalidArgument, "sweep: the guide curve starts on the path");
    TColgp_Array1OfPnt2d samples(1, kSamples + 1);
    // Twenty-four intervals need 25 samples, both ends included, and the array counts from 1,
    // hence i + 1 below.
    for (int i = 0; i <= kSamples; ++i) {
      const double t = static_cast<double>(i) / kSamples;
      // With a starting distance of 10 and a distance of 15 halfway, i = 12 gives t = 0.5 and
      // factor 1.5, stored in samples(13). Both fractions count from the start of their wire, so
      // guide and path must run the same way.
      const double factor = PointAtFraction(rail, t).Distance(PointAtFraction(spine, t)) / first;
      if (factor <= Precision::Confusion())
        return makeError(ErrorCode::OperationFailed, "sweep: the guide curve meets the path, where the profile vanishes");
      samples(i + 1) = gp_Pnt2d(t, factor);
    }
    opencascade::handle<Law_Interpol> scale = new Law_Interpol();
    // False makes the law non-periodic, so the size at the end of the path may differ from the
    // size at its start.
    scale->Set(samples, Standard_False);
    const TopoDS_Face face = TopoDS::Face(profile.occ());
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    auto solid = sweptWire(spine, outer, orientation, scale);
    if (!solid) return solid.error();
    TopoDS_Shape result = *solid;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Value());
      if (wire.IsSame(outer)) continue;
      // The holes use the same law as the outer wire, so they grow and shrink in proportion with
      // it.
      auto hole = sweptWire(spine, wire, orientation, scale);
      if (!hole) return hole.error();
      BRepAlgoAPI_Cut cut(result, *hole);
      if (!cut.IsDone()) return makeError(ErrorCode::OperationFailed, "a hole of the profile could not be swept");
      result = cut.Shape();
    }
    return Shape::fromOcc(result);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

}  // namespace kernel
