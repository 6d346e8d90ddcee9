// The topology of a shape: its solids, shells, faces, loops, coedges, edges and
// vertices, each enumerated in an order that depends only on the shape's
// structure (the same solid gives the same order every time), with index lookup
// both ways and the adjacency between them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/Shape.h"

namespace kernel {

/// One use of an edge by a face: the edge oriented as the face's loop runs along
/// it (the face lies on the left, seen from the side its normal points to).
struct Coedge {
  Shape edge;  ///< oriented as the loop uses it
  Shape loop;  ///< the wire that holds this use
  Shape face;

  /// The loop runs against the direction of the edge's curve.
  bool isReversed() const { return edge.orientation() == Orientation::Reversed; }
  bool operator==(const Coedge& other) const {
    return edge.isEqual(other.edge) && loop.isSame(other.loop) && face.isSame(other.face);
  }
};

/// An index of one shape's topology. Building it walks the whole shape once;
/// copies share the index.
class Topology {
public:
  explicit Topology(const Shape& root);

  const Shape& root() const;

  // The lists live as long as the index; a temporary index hands out copies, so
  // that `for (auto& f : Topology(solid).faces())` does not read a dead list.
  const std::vector<Shape>& solids() const&;
  const std::vector<Shape>& shells() const&;
  const std::vector<Shape>& faces() const&;
  /// The loops (wires) of every face in face order, each face's outer loop first.
  const std::vector<Shape>& loops() const&;
  /// Every coedge, face by face, loop by loop, in the order each loop runs.
  const std::vector<Coedge>& coedges() const&;
  const std::vector<Shape>& edges() const&;
  const std::vector<Shape>& vertices() const&;
  std::vector<Shape> solids() const&& { return solids(); }
  std::vector<Shape> shells() const&& { return shells(); }
  std::vector<Shape> faces() const&& { return faces(); }
  std::vector<Shape> loops() const&& { return loops(); }
  std::vector<Coedge> coedges() const&& { return coedges(); }
  std::vector<Shape> edges() const&& { return edges(); }
  std::vector<Shape> vertices() const&& { return vertices(); }

  /// The position of a solid, shell, face, loop, edge or vertex in its list; -1 when it is not part of root.
  int indexOf(const Shape& shape) const;
  int indexOf(const Coedge& coedge) const;

  /// The faces that use an edge: two for a manifold edge, one for a seam or a free edge.
  std::vector<Shape> facesOfEdge(const Shape& edge) const;
  /// The distinct edges of a face, in loop order.
  std::vector<Shape> edgesOfFace(const Shape& face) const;
  /// The vertices of a face, in loop order.
  std::vector<Shape> verticesOfFace(const Shape& face) const;
  /// The faces that share an edge with face, in face order.
  std::vector<Shape> adjacentFaces(const Shape& face) const;
  std::vector<Shape> loopsOfFace(const Shape& face) const;  ///< outer loop first
  Shape outerLoop(const Shape& face) const;                ///< null for a face without loops
  Shape faceOfLoop(const Shape& loop) const;
  std::vector<Coedge> coedgesOfLoop(const Shape& loop) const;  ///< in the order the loop runs
  std::vector<Coedge> coedgesOfFace(const Shape& face) const;
  std::vector<Coedge> coedgesOfEdge(const Shape& edge) const;
  /// The next coedge round the loop (cyclic).
  std::optional<Coedge> nextInLoop(const Coedge& coedge) const;
  /// The other use of the coedge's edge: in the neighbouring face, or the other
  /// side of a seam; none for a free edge.
  std::optional<Coedge> partner(const Coedge& coedge) const;
  /// Start and end vertex of an edge, taken in the direction the edge is oriented.
  std::vector<Shape> verticesOfEdge(const Shape& edge) const;
  std::vector<Shape> edgesOfVertex(const Shape& vertex) const;
  std::vector<Shape> facesOfSolid(const Shape& solid) const;

private:
  struct Impl;
  std::shared_ptr<const Impl> m_impl;
};

/// The solids of shape in the order a Topology of it lists them, without indexing the rest.
std::vector<Shape> solidsOf(const Shape& shape);
/// The faces of shape in the order a Topology of it lists them, without indexing the rest.
std::vector<Shape> facesOf(const Shape& shape);

}  // namespace kernel
