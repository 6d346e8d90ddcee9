// Shapes in the kernel's own binary format, which keeps every number exactly: the way the
// reader program hands what it read back to the process that asked.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Writes shapes, in their order, to path. Errors: InvalidArgument (no shapes, a null
/// shape), WriteFailed.
Status writeBinaryShapes(const std::vector<Shape>& shapes, const std::filesystem::path& path);

/// The shapes writeBinaryShapes wrote, in their order. Errors: FileNotFound, ReadFailed
/// (a file cut short or not in the format).
Result<std::vector<Shape>> readBinaryShapes(const std::filesystem::path& path);

/// The same, to and from a stream (a pipe's contents, say). Errors: InvalidArgument,
/// WriteFailed; ReadFailed.
Status writeBinaryShapes(const std::vector<Shape>& shapes, std::ostream& out);
Result<std::vector<Shape>> readBinaryShapes(std::istream& in);

/// The same, as bytes in memory (shapes kept inside another file, say). Errors as above.
Result<std::string> binaryShapeBytes(const std::vector<Shape>& shapes);
Result<std::vector<Shape>> shapesFromBinaryBytes(const std::string& bytes);

}  // namespace kernel
