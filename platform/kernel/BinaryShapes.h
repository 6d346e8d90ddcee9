// Shapes in the kernel's own binary format, which keeps every number exactly: the way the
// reader program hands what it read back to the process that asked.
#pragma once

#include <filesystem>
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

/// The bytes writeBinaryShapes would write for shapes. Errors: InvalidArgument (no shapes, a
/// null shape), KernelFailure.
Result<std::string> binaryShapeBytes(const std::vector<Shape>& shapes);

/// The shapes of bytes in that format, in their order. Errors: ReadFailed (bytes cut short or
/// not in the format).
Result<std::vector<Shape>> shapesFromBinaryBytes(const std::string& bytes);

}  // namespace kernel
