// The binary shape files over BinTools: one compound holding the shapes in their order.
#include "platform/kernel/BinaryShapes.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <fstream>
#include <system_error>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

Status writeBinaryShapes(const std::vector<Shape>& shapes, const std::filesystem::path& path) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  auto written = detail::guarded<int>("binary shape writing", [&]() -> Result<int> {
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const Shape& shape : shapes) builder.Add(all, shape.occ());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return makeError(ErrorCode::WriteFailed, "cannot write " + path.string());
    BinTools::Write(all, out, /*withTriangles=*/Standard_False, /*withNormals=*/Standard_False,
                    BinTools_FormatVersion_CURRENT);
    out.flush();
    if (!out) return makeError(ErrorCode::WriteFailed, "cannot write " + path.string());
    return 0;
  });
  if (!written) return written.error();
  return {};
}

Result<std::vector<Shape>> readBinaryShapes(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return makeError(ErrorCode::FileNotFound, "no such file: " + path.string());
  auto read = detail::guarded<std::vector<Shape>>("binary shape reading", [&]() -> Result<std::vector<Shape>> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return makeError(ErrorCode::ReadFailed, "cannot read " + path.string());
    TopoDS_Shape all;
    BinTools::Read(all, in);
    if (all.IsNull() || all.ShapeType() != TopAbs_COMPOUND || in.bad())
      return makeError(ErrorCode::ReadFailed, "not a binary shape file: " + path.string());
    std::vector<Shape> shapes;
    for (TopoDS_Iterator it(all, /*cumOri=*/Standard_False, /*cumLoc=*/Standard_False); it.More(); it.Next())
      shapes.push_back(Shape::fromOcc(it.Value()));
    if (shapes.empty()) return makeError(ErrorCode::ReadFailed, "the binary shape file holds no shape: " + path.string());
    return shapes;
  });
  if (!read && read.error().code == ErrorCode::KernelFailure)
    return makeError(ErrorCode::ReadFailed, "not a binary shape file, or one cut short: " + path.string() + " (" +
                                                read.error().message + ")");
  return read;
}

}  // namespace kernel
