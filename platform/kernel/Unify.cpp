// Same-domain merging over ShapeUpgrade_UnifySameDomain.
#include "platform/kernel/Unify.h"

#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Validity.h"

namespace kernel {

Result<Shape> unifySameDomain(const Shape& shape, ShapeHistory* history) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "merging faces of a null shape");
  ShapeHistory recorded;
  auto merged = detail::guarded<Shape>("face merging", [&]() -> Result<Shape> {
    ShapeUpgrade_UnifySameDomain unify(shape.occ(), /*UnifyEdges=*/Standard_True, /*UnifyFaces=*/Standard_True,
                                       /*ConcatBSplines=*/Standard_False);
    unify.Build();
    recorded = ShapeHistory::fromOcc(unify.History());
    return Shape::fromOcc(unify.Shape());
  });
  if (!merged) return merged;
  // A solid with nothing to merge comes back as it came: it is the caller's solid, and checking
  // it again costs about as much as a boolean operation, for each of the many feature solids
  // that are merely asked to be in their simplest form.
  if (shape.occ().ShapeType() == TopAbs_SOLID && merged->isSame(shape)) {
    if (history) *history = recorded;
    return merged;
  }
  Result<Shape> result = merged;
  if (TopExp_Explorer(merged->occ(), TopAbs_SOLID).More()) {
    result = detail::checkedSolidResult(*merged, "face merging");
  } else if (Status valid = checkValidity(*merged); !valid) {
    return makeError(ErrorCode::InvalidResult, "face merging gave an invalid shape: " + valid.error().message);
  }
  if (result && history) *history = recorded;
  return result;
}

}  // namespace kernel
