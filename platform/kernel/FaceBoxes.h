// The boxes of the faces (and wires) met last, kept between operations: a part changed feature
// after feature keeps most of its faces, and the operations that look only near a place (a
// local cut, a ray) find those boxes here instead of measuring them again.
#pragma once

class Bnd_Box;
class TopoDS_Shape;

namespace kernel::detail {

/// The box of a face or wire with its tolerance, measured on first use. A shape does not change
/// once made, and each entry holds its shape, so an entry only ever matches that very shape
/// (the same entity at the same place).
const Bnd_Box& cachedBox(const TopoDS_Shape& shape);

}  // namespace kernel::detail
