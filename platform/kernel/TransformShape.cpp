// Shape transforms over BRepBuilderAPI_Transform, which copies the geometry so
// that mirrors and scalings give valid, independent shapes.
#include "platform/kernel/TransformShape.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_History.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Validity.h"

namespace kernel {

namespace {

/// The volume of shape where it is a solid found valid, with a volume, among the shapes checked
/// last; else 0. It is asked before a copy is made, which those records may not outlast.
double checkedVolumeOf(const Shape& shape) {
  if (shape.isNull() || shape.type() != ShapeType::Solid || !detail::isKnownValid(shape)) return 0.0;
  const auto known = detail::knownVolume(shape);
  return known && *known > 0.0 ? *known : 0.0;
}

/// transformShape, given checkedVolumeOf(shape).
Result<Shape> transformed(const Shape& shape, const Transform& transform, ShapeHistory* history, double checkedVolume) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "transform of a null shape");
  const bool rigid = !transform.isMirror() && std::fabs(transform.scaleFactor() - 1.0) <= 1e-12;
  ShapeHistory recorded;
  auto moved = detail::guarded<Shape>("transform", [&]() -> Result<Shape> {
    const auto& m = transform.values();
    gp_Trsf trsf;
    trsf.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    BRepBuilderAPI_Transform make(shape.occ(), trsf, /*Copy=*/Standard_True);
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the shape could not be transformed");
    TopTools_ListOfShape arguments;
    arguments.Append(shape.occ());
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, make));
    return Shape::fromOcc(make.Shape());
  });
  if (!moved) return moved;
  // A solid found valid, with a volume, and only turned and moved is valid as it stands and
  // encloses what it did: the copy keeps its tolerances and is not checked again (a pattern of
  // many instances, a hole of many positions, would pay the whole check for each).
  if (rigid && checkedVolume > 0.0 && moved->type() == ShapeType::Solid) {
    detail::rememberValid(*moved);
    detail::rememberVolume(*moved, checkedVolume);
    if (history) *history = recorded;
    return moved;
  }
  Result<Shape> result = TopExp_Explorer(moved->occ(), TopAbs_SOLID).More()
                             ? detail::checkedSolidResult(*moved, "transform")
                             : Result<Shape>(*moved);
  if (result && !TopExp_Explorer(moved->occ(), TopAbs_SOLID).More()) {
    if (Status valid = checkValidity(*result); !valid)
      return makeError(ErrorCode::InvalidResult, "the transformed shape is invalid: " + valid.error().message);
  }
  if (result && history) *history = recorded;
  return result;
}

}  // namespace

Result<Shape> transformShape(const Shape& shape, const Transform& transform, ShapeHistory* history) {
  return transformed(shape, transform, history, checkedVolumeOf(shape));
}

Result<Shape> copyShape(const Shape& shape, ShapeHistory* history) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "copy of a null shape");
  ShapeHistory recorded;
  auto copied = detail::guarded<Shape>("copy", [&]() -> Result<Shape> {
    BRepBuilderAPI_Copy copy(shape.occ(), /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
    if (!copy.IsDone()) return makeError(ErrorCode::OperationFailed, "the shape could not be copied");
    TopTools_ListOfShape arguments;
    arguments.Append(shape.occ());
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, copy));
    return Shape::fromOcc(copy.Shape());
  });
  if (copied && history) *history = recorded;
  // The copy has the same geometry: what was found of the shape holds for it.
  if (copied) {
    if (detail::isKnownValid(shape)) detail::rememberValid(*copied);
    if (const auto volume = detail::knownVolume(shape)) detail::rememberVolume(*copied, *volume);
  }
  return copied;
}

Result<std::vector<Shape>> patternShape(const Shape& shape, const std::vector<Transform>& placements) {
  std::vector<Shape> instances;
  // Asked once: each instance is copied from the shape as it was found.
  const double checkedVolume = checkedVolumeOf(shape);
  for (const Transform& placement : placements) {
    auto instance = transformed(shape, placement, nullptr, checkedVolume);
    if (!instance) return instance.error();
    instances.push_back(*instance);
  }
  return instances;
}

Result<std::vector<Shape>> linearPattern(const Shape& shape, const Vector& step, int count) {
  if (count < 1) return makeError(ErrorCode::InvalidArgument, "a pattern needs at least one instance");
  std::vector<Transform> placements;
  for (int i = 0; i < count; ++i) placements.push_back(Transform::translation(step * static_cast<double>(i)));
  return patternShape(shape, placements);
}

Result<std::vector<Shape>> circularPattern(const Shape& shape, const Axis& axis, double angleStep, int count) {
  if (count < 1) return makeError(ErrorCode::InvalidArgument, "a pattern needs at least one instance");
  std::vector<Transform> placements;
  for (int i = 0; i < count; ++i) {
    auto turn = Transform::rotation(axis, angleStep * i);
    if (!turn) return turn.error();
    placements.push_back(*turn);
  }
  return patternShape(shape, placements);
}

}  // namespace kernel
