// The validity check of shapes, with the reason of the first fault found.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Ok for a valid shape; otherwise an InvalidResult error naming the first faulty
/// sub-shape (by its type and index in the shape's enumeration) and the fault,
/// for example "edge 4: BRepCheck_InvalidCurveOnSurface", or a shell that uses an edge in more
/// than two of its faces ("shell 0: edge 7 bounds 4 of its faces"). A shape among the few found valid
/// last (by a check, or as the copy of one) is not checked again.
Status checkValidity(const Shape& shape);

}  // namespace kernel
