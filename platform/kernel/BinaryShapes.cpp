// The binary shape files over BinTools: one compound holding the shapes in their order.
#include "platform/kernel/BinaryShapes.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

namespace {

Status checkWritable(const std::vector<Shape>& shapes) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  return {};
}

TopoDS_Compound compoundOf(const std::vector<Shape>& shapes) {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (const Shape& shape : shapes) builder.Add(all, shape.occ());
  return all;
}

/// The shapes of the compound a stream holds; what stands for the stream in messages.
Result<std::vector<Shape>> readCompound(std::istream& in, const std::string& what) {
  TopoDS_Shape all;
  BinTools::Read(all, in);
  if (all.IsNull() || all.ShapeType() != TopAbs_COMPOUND || in.bad())
    return makeError(ErrorCode::ReadFailed, "not a binary shape file: " + what);
  std::vector<Shape> shapes;
  for (TopoDS_Iterator it(all, /*cumOri=*/Standard_False, /*cumLoc=*/Standard_False); it.More(); it.Next())
    shapes.push_back(Shape::fromOcc(it.Value()));
  if (shapes.empty()) return makeError(ErrorCode::ReadFailed, "the binary shape file holds no shape: " + what);
  return shapes;
}

}  // namespace

Result<std::string> binaryShapeBytes(const std::vector<Shape>& shapes) {
  if (Status writable = checkWritable(shapes); !writable) return writable.error();
  return detail::guarded<std::string>("binary shape writing", [&]() -> Result<std::string> {
    std::ostringstream out(std::ios::binary);
    BinTools::Write(compoundOf(shapes), out, /*withTriangles=*/Standard_False, /*withNormals=*/Standard_False,
                    BinTools_FormatVersion_CURRENT);
    if (!out) return makeError(ErrorCode::KernelFailure, "the shapes cannot be written");
    return out.str();
  });
}

Result<std::vector<Shape>> shapesFromBinaryBytes(const std::string& bytes) {
  auto read = detail::guarded<std::vector<Shape>>("binary shape reading", [&]() -> Result<std::vector<Shape>> {
    std::istringstream in(bytes, std::ios::binary);
    return readCompound(in, "the shape data");
  });
  if (!read && read.error().code == ErrorCode::KernelFailure)
    return makeError(ErrorCode::ReadFailed, "shape data not in the binary format, or cut short (" + read.error().message + ")");
  return read;
}

Status writeBinaryShapes(const std::vector<Shape>& shapes, const std::filesystem::path& path) {
  if (Status writable = checkWritable(shapes); !writable) return writable.error();
  auto written = detail::guarded<int>("binary shape writing", [&]() -> Result<int> {
    const TopoDS_Compound all = compoundOf(shapes);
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
    return readCompound(in, path.string());
  });
  if (!read && read.error().code == ErrorCode::KernelFailure)
    return makeError(ErrorCode::ReadFailed, "not a binary shape file, or one cut short: " + path.string() + " (" +
                                                read.error().message + ")");
  return read;
}

}  // namespace kernel
