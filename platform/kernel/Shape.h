// The kernel's shape value: a solid, face, edge or any other topological entity,
// shared cheaply between copies and compared by identity.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class TopoDS_Shape;

namespace kernel {

enum class ShapeType { Null, Compound, CompSolid, Solid, Shell, Face, Wire, Edge, Vertex };

/// How a face is used by its shell, or an edge by its wire, relative to its geometry.
enum class Orientation { Forward, Reversed, Internal, External };

/// "Solid", "Face", ...
const char* shapeTypeName(ShapeType type);

/// An immutable topological entity. Copies share the entity. Two shapes are
/// equal (==) when they are the same entity, whatever their orientation; hash()
/// agrees with that, so sub-shapes can key hash maps.
class Shape {
public:
  Shape();  ///< the null shape

  /// For platform code that talks to OpenCASCADE directly.
  static Shape fromOcc(const TopoDS_Shape& shape);
  const TopoDS_Shape& occ() const;

  bool isNull() const;
  ShapeType type() const;
  Orientation orientation() const;
  Shape reversed() const;
  Shape oriented(Orientation orientation) const;

  /// The same entity, orientation ignored.
  bool isSame(const Shape& other) const;
  /// The same entity with the same orientation.
  bool isEqual(const Shape& other) const;
  std::size_t hash() const;
  /// Whether nothing but this value holds its entity: no copy of the value, no other value of
  /// the same entity and no shape that contains it. False for the null shape.
  bool isOnlyHolder() const;

  bool operator==(const Shape& other) const { return isSame(other); }

private:
  struct Impl;
  explicit Shape(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> m_impl;
};

}  // namespace kernel

template <>
struct std::hash<kernel::Shape> {
  std::size_t operator()(const kernel::Shape& shape) const noexcept { return shape.hash(); }
};
