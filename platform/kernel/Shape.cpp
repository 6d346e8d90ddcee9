// The shape value over OpenCASCADE's TopoDS_Shape.
#include "platform/kernel/Shape.h"

#include <Standard_Integer.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

namespace kernel {

// Wraps a kernel shape as a value whose content does not change after construction. fromOcc is the
// way in and occ() the way out, and a missing Impl stands for the null shape in every method.
// Changes of orientation build a new value through fromOcc, while isSame, isEqual and hash compare
// or digest the wrapped shape.
struct Shape::Impl {
  TopoDS_Shape shape;
};

const char* shapeTypeName(ShapeType type) {
  switch (type) {
    case ShapeType::Null: return "Null";
    case ShapeType::Compound: return "Compound";
    case ShapeType::CompSolid: return "CompSolid";
    case ShapeType::Solid: return "Solid";
    case ShapeType::Shell: return "Shell";
    case ShapeType::Face: return "Face";
    case ShapeType::Wire: return "Wire";
    case ShapeType::Edge: return "Edge";
    case ShapeType::Vertex: return "Vertex";
  }
  return "Unknown";
}

namespace {

TopAbs_Orientation toOcc(Orientation orientation) {
  switch (orientation) {
    case Orientation::Forward: return TopAbs_FORWARD;
    case Orientation::Reversed: return TopAbs_REVERSED;
    case Orientation::Internal: return TopAbs_INTERNAL;
    case Orientation::External: return TopAbs_EXTERNAL;
  }
  return TopAbs_FORWARD;
}

}  // namespace

Shape::Shape() = default;

Shape::Shape(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}

Shape Shape::fromOcc(const TopoDS_Shape& shape) {
  // Keeps the rule that an Impl never holds a null kernel shape. isNull can then test the pointer
  // alone, and type() can ask for the kind, which a null kernel shape does not have.
  if (shape.IsNull()) return Shape();
  return Shape(std::make_shared<const Impl>(Impl{shape}));
}

const TopoDS_Shape& Shape::occ() const {
  // Static, so the reference returned for a null value stays valid after the call.
  static const TopoDS_Shape null;
  return m_impl ? m_impl->shape : null;
}

bool Shape::isNull() const { return !m_impl; }

ShapeType Shape::type() const {
  if (!m_impl) return ShapeType::Null;
  switch (m_impl->shape.ShapeType()) {
    case TopAbs_COMPOUND: return ShapeType::Compound;
    case TopAbs_COMPSOLID: return ShapeType::CompSolid;
    case TopAbs_SOLID: return ShapeType::Solid;
    case TopAbs_SHELL: return ShapeType::Shell;
    case TopAbs_FACE: return ShapeType::Face;
    case TopAbs_WIRE: return ShapeType::Wire;
    case TopAbs_EDGE: return ShapeType::Edge;
    case TopAbs_VERTEX: return ShapeType::Vertex;
    // The general enumerator names no concrete kind of shape, so it falls through to Null.
    case TopAbs_SHAPE: break;
  }
  return ShapeType::Null;
}

Orientation Shape::orientation() const {
  if (!m_impl) return Orientation::Forward;
  switch (m_impl->shape.Orientation()) {
    case TopAbs_FORWARD: return Orientation::Forward;
    case TopAbs_REVERSED: return Orientation::Reversed;
    case TopAbs_INTERNAL: return Orientation::Internal;
    case TopAbs_EXTERNAL: return Orientation::External;
  }
  return Orientation::Forward;
}

Shape Shape::reversed() const { return m_impl ? fromOcc(m_impl->shape.Reversed()) : Shape(); }

Shape Shape::oriented(Orientation orientation) const {
  return m_impl ? fromOcc(m_impl->shape.Oriented(toOcc(orientation))) : Shape();
}

bool Shape::isSame(const Shape& other) const {
  // Two null values match each other, and a null never matches a shape.
  if (!m_impl || !other.m_impl) return !m_impl && !other.m_impl;
  // Same underlying entity at the same location, whatever the orientation.
  return m_impl->shape.IsSame(other.m_impl->shape);
}

bool Shape::isEqual(const Shape& other) const {
  if (!m_impl || !other.m_impl) return !m_impl && !other.m_impl;
  // Orientation counts as well: a forward face and its reversed() are the same but not equal.
  return m_impl->shape.IsEqual(other.m_impl->shape);
}

// Values that are the same by isSame hash alike, so the two fit together as hash and equality of a
// container. A null value gives 0.
std::size_t Shape::hash() const {
  // HashCode ignores the orientation, as isSame does.
  return m_impl ? static_cast<std::size_t>(m_impl->shape.HashCode(IntegerLast())) : 0;
}

// Both counts are needed. Two fromOcc calls on one entity make two Impls, each with a use count of
// 1, but the entity itself then has at least two references and the answer is false.
bool Shape::isOnlyHolder() const {
  // Each TopoDS_Shape of the entity counts once: values made by fromOcc, and the sub-shape
  // lists of the shapes that contain it.
  return m_impl && m_impl.use_count() == 1 && m_impl->shape.TShape()->GetRefCount() == 1;
}

}  // namespace kernel
