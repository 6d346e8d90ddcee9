// Constant-radius fillets on edges of a solid.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

class BRepFilletAPI_MakeFillet;

namespace kernel {

/// Rounds each edge (which must belong to solid) with radius; history, when
/// given, receives what became of the solid's faces and edges.
Result<Shape> filletEdges(const Shape& solid, const std::vector<Shape>& edges, double radius,
                          ShapeHistory* history = nullptr);

namespace detail {

/// Sets the tolerances a fillet of a body in metres is made within (the kernel's own are
/// set for millimetres).
void setFilletTolerances(BRepFilletAPI_MakeFillet& fillet);

}  // namespace detail

}  // namespace kernel
