// The BREP text form of shapes, for tests and diagnostics.
#pragma once

#include <string>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

Result<std::string> toBrepText(const Shape& shape);

/// Fails with InvalidArgument for text that holds no shape.
Result<Shape> fromBrepText(const std::string& text);

}  // namespace kernel
