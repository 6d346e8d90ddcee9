// The faces of a shape in OpenCASCADE's own order of them (TopExp::MapShapes), the order the
// face map of korvath recognize lists them in.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace testsupport {

std::vector<kernel::Shape> facesInMapOrder(const kernel::Shape& shape);

}  // namespace testsupport
