// The shared check of modelling results and of their arguments.
#include "platform/kernel/OperationCheck.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Validity.h"

namespace kernel::detail {

Result<Shape> checkedSolidResult(const Shape& result, const char* operation, double* totalVolume,
                                 const Shape* base) {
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
    if (Status valid = base != nullptr ? checkValidityBeside(out, *base) : checkValidity(out); !valid)
      return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave an invalid shape: " + valid.error().message);
    double total = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(it.Current(), props);
      if (!(props.Mass() > 0.0))
        return makeError(ErrorCode::InvalidResult, std::string(operation) + " gave a solid that encloses no volume");
      total += props.Mass();
    }
    if (totalVolume != nullptr) *totalVolume = total;
    // The volume of a single solid is the one just integrated over it: asked for again, it
    // need not be integrated a second time.
    if (shape.ShapeType() == TopAbs_SOLID) rememberVolume(out, total);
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
