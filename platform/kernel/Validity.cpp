// Validity check over BRepCheck_Analyzer.
#include "platform/kernel/Validity.h"

#include <BRepCheck.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <sstream>
#include <string>

#include "platform/kernel/KernelGuard.h"

namespace kernel {
namespace {

std::string statusName(BRepCheck_Status status) {
  std::ostringstream text;
  BRepCheck::Print(status, text);
  std::string name = text.str();
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name;
}

/// The first fault of sub, in its own right or in the context of a shape holding it.
std::optional<BRepCheck_Status> firstFault(const BRepCheck_Analyzer& analyzer, const TopoDS_Shape& sub) {
  const Handle(BRepCheck_Result)& result = analyzer.Result(sub);
  if (result.IsNull()) return std::nullopt;
  for (const BRepCheck_Status status : result->Status())
    if (status != BRepCheck_NoError) return status;
  for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
    for (const BRepCheck_Status status : result->StatusOnShape())
      if (status != BRepCheck_NoError) return status;
  return std::nullopt;
}

}  // namespace

Status checkValidity(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "the null shape has no validity");
  auto outcome = detail::guarded<int>("validity check", [&]() -> Result<int> {
    const TopoDS_Shape& root = shape.occ();
    BRepCheck_Analyzer analyzer(root);
    if (analyzer.IsValid()) return 0;
    static const struct {
      TopAbs_ShapeEnum type;
      const char* name;
    } order[] = {{TopAbs_VERTEX, "vertex"}, {TopAbs_EDGE, "edge"},   {TopAbs_WIRE, "wire"},
                 {TopAbs_FACE, "face"},     {TopAbs_SHELL, "shell"}, {TopAbs_SOLID, "solid"}};
    for (const auto& level : order) {
      TopTools_IndexedMapOfShape subs;
      TopExp::MapShapes(root, level.type, subs);
      for (int i = 1; i <= subs.Extent(); ++i) {
        if (auto fault = firstFault(analyzer, subs(i)))
          return makeError(ErrorCode::InvalidResult,
                           std::string(level.name) + " " + std::to_string(i - 1) + ": " + statusName(*fault));
      }
    }
    if (auto fault = firstFault(analyzer, root))
      return makeError(ErrorCode::InvalidResult, std::string(shapeTypeName(shape.type())) + ": " + statusName(*fault));
    return makeError(ErrorCode::InvalidResult, "the shape is not valid");
  });
  if (!outcome) return outcome.error();
  return {};
}

}  // namespace kernel
