// The binary shape files over BinTools: one compound holding the shapes in their order.
#include "platform/kernel/BinaryShapes.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

// Packs a list of shapes into one BinTools compound and unpacks it again, through a stream, a file
// or a string of bytes. The path and bytes writers both go through the stream writer, and the
// three readers all end in readFrom, so format and checks live in one place. An empty list is
// refused in both directions: the writer reports InvalidArgument, the reader ReadFailed.
Status writeBinaryShapes(const std::vector<Shape>& shapes, std::ostream& out) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  auto written = detail::guarded<int>("binary shape writing", [&]() -> Result<int> {
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const Shape& shape : shapes) builder.Add(all, shape.occ());
    BinTools::Write(all, out, /*withTriangles=*/Standard_False, /*withNormals=*/Standard_False,
                    BinTools_FormatVersion_CURRENT);
    // Pushes buffered bytes out before the state is tested, so that a full disk, say, shows up
    // here and not after success was reported.
    out.flush();
    if (!out) return makeError(ErrorCode::WriteFailed, "the shapes could not be written");
    return 0;
  });
  if (!written) return written.error();
  return {};
}

Status writeBinaryShapes(const std::vector<Shape>& shapes, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return makeError(ErrorCode::WriteFailed, "cannot write " + path.string());
  Status written = writeBinaryShapes(shapes, out);
  // Only a write failure is reworded to name the path; InvalidArgument keeps the message that says
  // what was wrong with the shapes.
  if (!written && written.error().code == ErrorCode::WriteFailed)
    return makeError(ErrorCode::WriteFailed, "cannot write " + path.string());
  return written;
}

namespace {

/// The shapes read from in; what names the source in errors ("a binary shape file: PATH").
Result<std::vector<Shape>> readFrom(std::istream& in, const std::string& what) {
  auto read = detail::guarded<std::vector<Shape>>("binary shape reading", [&]() -> Result<std::vector<Shape>> {
    TopoDS_Shape all;
    BinTools::Read(all, in);
    // The null test has to come first, since a null shape has no type to ask for. Any single shape
    // that is not a compound is refused too, because the writer wraps even one shape.
    if (all.IsNull() || all.ShapeType() != TopAbs_COMPOUND || in.bad())
      return makeError(ErrorCode::ReadFailed, "not " + what);
    std::vector<Shape> shapes;
    // The children are taken as stored, without the compound's own orientation and location
    // multiplied in.
    for (TopoDS_Iterator it(all, /*cumOri=*/Standard_False, /*cumLoc=*/Standard_False); it.More(); it.Next())
      shapes.push_back(Shape::fromOcc(it.Value()));
    if (shapes.empty()) return makeError(ErrorCode::ReadFailed, "no shape in " + what);
    return shapes;
  });
  // The callback itself reports only ReadFailed, so KernelFailure comes from the guard around it;
  // here it becomes a read error that keeps the kernel's message.
  if (!read && read.error().code == ErrorCode::KernelFailure)
    return makeError(ErrorCode::ReadFailed, "not " + what + ", or one cut short (" + read.error().message + ")");
  return read;
}

}  // namespace

Result<std::vector<Shape>> readBinaryShapes(std::istream& in) { return readFrom(in, "binary shapes"); }

Result<std::string> binaryShapeBytes(const std::vector<Shape>& shapes) {
  std::ostringstream out(std::ios::binary);
  if (Status written = writeBinaryShapes(shapes, out); !written) return written.error();
  return out.str();
}

Result<std::vector<Shape>> shapesFromBinaryBytes(const std::string& bytes) {
  std::istringstream in(bytes, std::ios::binary);
  return readFrom(in, "shape data in the binary format");
}

Result<std::vector<Shape>> readBinaryShapes(const std::filesystem::path& path) {
  std::error_code ec;
  // With the error code given, a failing file query does not throw; a directory counts as not
  // found, like a missing path.
  if (!std::filesystem::is_regular_file(path, ec))
    return makeError(ErrorCode::FileNotFound, "no such file: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError(ErrorCode::ReadFailed, "cannot read " + path.string());
  return readFrom(in, "a binary shape file: " + path.string());
}

}  // namespace kernel
