// The shared check of modelling results and of their arguments.
#include "platform/kernel/OperationCheck.h"

#include <BRepAdaptor_Surface.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <optional>
#include <string>

#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Validity.h"

namespace kernel::detail {

Result<Shape> checkedInRehearsal(Result<Shape> outcome, const ShapeHistory& recorded, ShapeHistory* history) {
  if (!outcome) return outcome;
  rememberValid(*outcome);
  if (history) *history = recorded;
  return outcome;
}

Result<Shape> checkedSolidResult(const Shape& result, const char* operation, double* totalVolume,
                                 const Shape* base, const VolumeCheck& volumeCheck) {
  if (result.isNull()) return makeError(ErrorCode::OperationFailed, std::string(operation) + " gave no shape");
  return guarded<Shape>(operation, [&]() -> Result<Shape> {
    TopoDS_Shape shape = result.occ();
    int solids = 0;
    TopoDS_Shape only;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++solids) only = it.Current();
    if (solids == 0) return makeError(ErrorCode::EmptyResult, std::string(operation) + " left no solid");
    if (solids == 1 && shape.ShapeType() == TopAbs_COMPOUND) {
      // Unwrap only a compound that holds nothing but that solid.
      const TopoDS_Shape inner = unwrapped(result).occ();
      if (inner.ShapeType() == TopAbs_SOLID) shape = inner;
    }
    Shape out = Shape::fromOcc(shape);
    const auto valid = [&]() -> Status {
      if (Status s = base != nullptr ? checkValidityBeside(out, *base) : checkValidity(out); !s)
        return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave an invalid shape: " + s.error().message);
      return {};
    };
    // The volume is integrated first only where a check of it may spare the validity check;
    // an integration that fails on a shape the validity check would refuse gives that refusal.
    std::optional<double> total;
    bool positive = true;
    const auto integrate = [&] {
      double sum = 0.0;
      positive = true;
      for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        GProp_GProps props;
        volumeProperties(it.Current(), props);
        positive = positive && props.Mass() > 0.0;
        sum += props.Mass();
      }
      total = sum;
    };
    if (volumeCheck) {
      if (runGuarded(operation, integrate)) {
        if (Status s = valid(); !s) return s.error();
        integrate();
      }
      if (!positive) {
        if (Status s = valid(); !s) return s.error();
        return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave a solid that encloses no volume");
      }
      if (Status within = volumeCheck(*total, false); !within) {
        // The fixed rule can be off by more than the check's slack on freeform faces (by 4e-6
        // on a piece of a real part holding rounds): a volume it refuses is held against the
        // check once more, integrated to a precision.
        const Result<double> precise = preciseVolume(out);
        if (!precise || !volumeCheck(*precise, true)) return within.error();
      }
      if (Status s = valid(); !s) return s.error();
    } else {
      if (Status s = valid(); !s) return s.error();
      integrate();
      if (!positive)
        return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave a solid that encloses no volume");
    }
    if (totalVolume != nullptr) *totalVolume = *total;
    // The volume of a single solid is the one just integrated over it: asked for again, it
    // need not be integrated a second time.
    if (shape.ShapeType() == TopAbs_SOLID) rememberVolume(out, *total);
    return out;
  });
}

Shape unwrapped(const Shape& shape) {
  TopoDS_Shape inner = shape.occ();
  while (!inner.IsNull() && inner.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator children(inner);
    if (!children.More()) break;
    TopoDS_Shape first = children.Value();
    children.Next();
    if (children.More()) break;
    inner = first;
  }
  return Shape::fromOcc(inner);
}

Status requireSolid(const Shape& shape, const char* operation, const char* role) {
  if (shape.isNull() || !TopExp_Explorer(shape.occ(), TopAbs_SOLID).More())
    return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": the " + role + " holds no solid");
  return {};
}

Status requirePlanarFace(const Shape& shape, const char* operation) {
  if (shape.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": the profile is not a face");
  auto planar = guarded<bool>(operation, [&]() -> Result<bool> {
    return BRepAdaptor_Surface(TopoDS::Face(shape.occ())).GetType() == GeomAbs_Plane;
  });
  if (!planar) return planar.error();
  if (!*planar) return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": the profile is not planar");
  return {};
}

}  // namespace kernel::detail
