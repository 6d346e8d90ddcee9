// What an operation made of the faces, edges, vertices and solids of its input:
// the images of each in the result, or its removal.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Shape.h"

class BRepTools_History;
namespace opencascade {
template <class T>
class handle;
}

namespace kernel {

/// A record of one operation or of several in a row. Only faces, edges, vertices
/// and solids are recorded.
class ShapeHistory {
public:
  ShapeHistory();  ///< records nothing: every shape stays itself

  /// For platform code that talks to OpenCASCADE directly.
  static ShapeHistory fromOcc(const opencascade::handle<BRepTools_History>& history);

  bool isEmpty() const;
  /// The shapes that original was changed into; empty when it was kept as it was or removed.
  std::vector<Shape> modified(const Shape& original) const;
  /// The shapes generated from original (a fillet face from an edge, ...).
  std::vector<Shape> generated(const Shape& original) const;
  bool isRemoved(const Shape& original) const;
  /// What original became: its modified shapes, itself when untouched, nothing when removed.
  std::vector<Shape> images(const Shape& original) const;

  /// Appends the history of an operation applied to the result of this one.
  void append(const ShapeHistory& next);

private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace kernel
