// Topology index over OpenCASCADE's indexed shape maps. The enumeration order is
// the order in which TopExp explores the shape, which depends only on how the
// shape is built, so two reads of one file enumerate alike.
#include "platform/kernel/Topology.h"

#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <unordered_set>

namespace kernel {

/// What the loops, coedges, edges and vertices need: built on the first question about them,
/// as many uses of a part's index ask only about its solids and faces.
struct TopologyDetail {
  // OpenCASCADE's maps count from 1 and the lists beside them from 0: the shape at map index i + 1
  // is list entry i. Whoever adds to a map must add to its list in the same step.
  TopTools_IndexedMapOfShape loopMap, edgeMap, vertexMap;
  std::vector<Shape> loops, edges, vertices;
  std::vector<Coedge> coedges;
  std::vector<std::vector<int>> faceLoops;      // face index -> loop indices, outer first
  std::vector<int> loopFace;                    // loop index -> face index, -1 for a free wire
  std::vector<std::pair<int, int>> loopCoedges; // loop index -> [begin, end) in coedges
  std::vector<std::vector<int>> edgeCoedges;    // edge index -> coedge indices
  TopTools_IndexedDataMapOfShapeListOfShape vertexEdges;

  // Solids, shells and faces are looked up in Impl's own maps; for any type not named here the
  // null result makes indexOf answer -1.
  const TopTools_IndexedMapOfShape* mapFor(ShapeType type) const {
    switch (type) {
      case ShapeType::Wire: return &loopMap;
      case ShapeType::Edge: return &edgeMap;
      case ShapeType::Vertex: return &vertexMap;
      default: return nullptr;
    }
  }
};

// Holds the data that copies of a Topology share. The solid, shell and face lists are filled by
// the constructor; the rest sits behind detail(), so a detail built through one copy serves the
// others too.
struct Topology::Impl {
  Shape root;
  TopTools_IndexedMapOfShape solidMap, shellMap, faceMap;
  std::vector<Shape> solids, shells, faces;

  const TopologyDetail& detail() const {
    // Once built, the detail is not replaced, so references into its lists stay valid as long as
    // the Impl does.
    if (!m_detail) m_detail = buildDetail();
    return *m_detail;
  }

  int indexOf(const Shape& shape) const {
    const ShapeType type = shape.type();
    // The choice of map keeps lookups of solids, shells and faces from setting off the detail
    // build; other types go through detail().
    const TopTools_IndexedMapOfShape* map = type == ShapeType::Solid   ? &solidMap
                                            : type == ShapeType::Shell ? &shellMap
                                            : type == ShapeType::Face  ? &faceMap
                                                                       : detail().mapFor(type);
    // FindIndex returns 0 for an absent shape, which becomes -1, and 1 for the first, which
    // becomes 0. The maps compare by IsSame, which ignores orientation, so a reversed edge finds
    // the same index as the forward one.
    return map ? map->FindIndex(shape.occ()) - 1 : -1;
  }

private:
  std::unique_ptr<TopologyDetail> buildDetail() const;
  mutable std::unique_ptr<TopologyDetail> m_detail;
};

namespace {

// Expects an empty map and list, and leaves them in step: map(1) becomes list[0]. A shape met
// twice, such as an edge between two faces, is entered once, with the orientation of its first
// occurrence.
void fill(const TopoDS_Shape& root, TopAbs_ShapeEnum type, TopTools_IndexedMapOfShape& map, std::vector<Shape>& list) {
  TopExp::MapShapes(root, type, map);
  list.reserve(map.Extent());
  for (int i = 1; i <= map.Extent(); ++i) list.push_back(Shape::fromOcc(map(i)));
}

/// The wires of a face, oriented as the face uses them, outer wire first.
std::vector<TopoDS_Wire> orderedWires(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_WIRE) wires.push_back(TopoDS::Wire(it.Value()));
  // With no wire or a single one there is nothing to reorder, which spares the search for the
  // outer wire.
  if (wires.size() < 2) return wires;
  TopoDS_Wire outer;
  try {
    outer = BRepTools::OuterWire(face);
  } catch (const Standard_Failure&) {
    // A face whose outer wire cannot be told keeps its stored order.
  }
  // If the outer wire could not be found, outer is still null, matches none of the wires, and the
  // order is left alone.
  auto found = std::find_if(wires.begin(), wires.end(), [&](const TopoDS_Wire& w) { return w.IsSame(outer); });
  // Rotating just this range moves the outer wire to the front and keeps the others in sequence:
  // A, B, outer, C becomes outer, A, B, C. A swap would disturb the order of the holes.
  if (found != wires.end()) std::rotate(wires.begin(), found, found + 1);
  return wires;
}

/// The edges of a wire in the order the loop runs, oriented as the face uses them.
std::vector<TopoDS_Edge> orderedEdges(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  std::vector<TopoDS_Edge> stored;
  for (TopoDS_Iterator it(wire); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_EDGE) stored.push_back(TopoDS::Edge(it.Value()));
  std::vector<TopoDS_Edge> walked;
  try {
    // Passing the face lets the explorer use the edges' curves on the surface to choose the next
    // edge where a vertex alone does not settle it.
    for (BRepTools_WireExplorer it(wire, face); it.More(); it.Next()) walked.push_back(it.Current());
  } catch (const Standard_Failure&) {
    // Dropping a partial walk makes the sizes differ for any wire that has edges, so the stored
    // list is returned.
    walked.clear();
  }
  // A wire the explorer cannot walk whole (disconnected, non-manifold) keeps its stored order.
  return walked.size() == stored.size() ? walked : stored;
}

}  // namespace

// Indexes the solids, shells and faces straight away. A null root gives a valid index with empty
// lists. The Impl is filled while still mutable, then held through a pointer to const.
Topology::Topology(const Shape& root) {
  auto impl = std::make_shared<Impl>();
  impl->root = root;
  if (!root.isNull()) {
    const TopoDS_Shape& shape = root.occ();
    fill(shape, TopAbs_SOLID, impl->solidMap, impl->solids);
    fill(shape, TopAbs_SHELL, impl->shellMap, impl->shells);
    fill(shape, TopAbs_FACE, impl->faceMap, impl->faces);
  }
  m_impl = std::move(impl);
}

// Builds the loops, coedges, edges and vertices in an order that matters: edges are mapped first
// because each coedge looks its edge up, faces are then walked in list order, and free wires are
// added last. The entries of loops, loopFace and loopCoedges are appended together with loopMap,
// so one loop index serves all four.
std::unique_ptr<TopologyDetail> Topology::Impl::buildDetail() const {
  auto detail = std::make_unique<TopologyDetail>();
  if (root.isNull()) return detail;
  const TopoDS_Shape& shape = root.occ();
  fill(shape, TopAbs_EDGE, detail->edgeMap, detail->edges);
  fill(shape, TopAbs_VERTEX, detail->vertexMap, detail->vertices);
  // Sized for every edge up front, so an edge that no face uses has an empty list rather than no
  // entry.
  detail->edgeCoedges.resize(detail->edges.size());
  detail->faceLoops.resize(faces.size());

  for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
    const TopoDS_Face& face = TopoDS::Face(faceMap(f + 1));
    for (const TopoDS_Wire& wire : orderedWires(face)) {
      if (detail->loopMap.Contains(wire)) continue;  // a wire shared by two faces belongs to the first
      detail->loopMap.Add(wire);
      // Taken before the push, this is the position the new loop is about to fill, and equals its
      // loopMap index less one.
      const int loopIndex = static_cast<int>(detail->loops.size());
      detail->loops.push_back(Shape::fromOcc(wire));
      detail->loopFace.push_back(f);
      detail->faceLoops[f].push_back(loopIndex);
      // Coedges of a loop lie side by side, so a half-open range describes them: two faces with
      // one four-edged loop each give [0, 4) and [4, 8).
      const int begin = static_cast<int>(detail->coedges.size());
      for (const TopoDS_Edge& edge : orderedEdges(wire, face)) {
        const int edgeIndex = detail->edgeMap.FindIndex(edge) - 1;
        // The list's current size is the index the coedge gets on the next line, so this must come
        // before the push. A seam edge is recorded twice, once for each direction the loop takes
        // along it.
        if (edgeIndex >= 0) detail->edgeCoedges[edgeIndex].push_back(static_cast<int>(detail->coedges.size()));
        detail->coedges.push_back(Coedge{Shape::fromOcc(edge), detail->loops[loopIndex], faces[f]});
      }
      detail->loopCoedges.emplace_back(begin, static_cast<int>(detail->coedges.size()));
    }
  }
  // Wires outside any face come last and have no coedges.
  TopTools_IndexedMapOfShape allWires;
  TopExp::MapShapes(shape, TopAbs_WIRE, allWires);
  for (int i = 1; i <= allWires.Extent(); ++i) {
    if (detail->loopMap.Contains(allWires(i))) continue;
    detail->loopMap.Add(allWires(i));
    detail->loops.push_back(Shape::fromOcc(allWires(i)));
    detail->loopFace.push_back(-1);
    // An empty range at the current end makes coedgesOfLoop return nothing for a free wire, with
    // no special case there.
    const int end = static_cast<int>(detail->coedges.size());
    detail->loopCoedges.emplace_back(end, end);
  }
  // The unique variant lists an edge once under a vertex even if both its ends meet there, as on a
  // full circle.
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, detail->vertexEdges);
  return detail;
}

const Shape& Topology::root() const { return m_impl->root; }
const std::vector<Shape>& Topology::solids() const& { return m_impl->solids; }
const std::vector<Shape>& Topology::shells() const& { return m_impl->shells; }
const std::vector<Shape>& Topology::faces() const& { return m_impl->faces; }
const std::vector<Shape>& Topology::loops() const& { return m_impl->detail().loops; }
const std::vector<Coedge>& Topology::coedges() const& { return m_impl->detail().coedges; }
const std::vector<Shape>& Topology::edges() const& { return m_impl->detail().edges; }
const std::vector<Shape>& Topology::vertices() const& { return m_impl->detail().vertices; }

// Null is answered here because the lookup behind it begins by asking the shape's type.
int Topology::indexOf(const Shape& shape) const { return shape.isNull() ? -1 : m_impl->indexOf(shape); }

int Topology::indexOf(const Coedge& coedge) const {
  const int edge = m_impl->indexOf(coedge.edge);
  // The type check matters because an index counts within its own type: a face stored in the edge
  // member could yield a valid face index that means nothing in edgeCoedges.
  if (coedge.edge.type() != ShapeType::Edge || edge < 0) return -1;
  // Searching the uses of this one edge avoids scanning all coedges. The two sides of a seam share
  // edge, loop and face, and are told apart by orientation, which the comparison includes.
  for (int c : m_impl->detail().edgeCoedges[edge])
    if (m_impl->detail().coedges[c] == coedge) return c;
  return -1;
}

std::vector<Shape> Topology::facesOfEdge(const Shape& edge) const {
  std::vector<Shape> out;
  if (edge.type() != ShapeType::Edge) return out;
  const int index = m_impl->indexOf(edge);
  if (index < 0) return out;
  for (int c : m_impl->detail().edgeCoedges[index]) {
    const Shape& face = m_impl->detail().coedges[c].face;
    // Both uses of a seam name the same face, which is returned once. An edge has few uses, so a
    // linear search is enough.
    if (std::none_of(out.begin(), out.end(), [&](const Shape& f) { return f.isSame(face); })) out.push_back(face);
  }
  return out;
}

std::vector<Coedge> Topology::coedgesOfFace(const Shape& face) const {
  std::vector<Coedge> out;
  if (face.type() != ShapeType::Face) return out;
  const int index = m_impl->indexOf(face);
  if (index < 0) return out;
  // Joins the ranges of the face's loops, the outer loop's coedges coming before those of the
  // holes.
  for (int loop : m_impl->detail().faceLoops[index]) {
    const auto [begin, end] = m_impl->detail().loopCoedges[loop];
    out.insert(out.end(), m_impl->detail().coedges.begin() + begin, m_impl->detail().coedges.begin() + end);
  }
  return out;
}

// Each edge and vertex once, in the order the face's loops first reach it, told apart by their
// indices: a plate's face may hold a thousand holes.
std::vector<Shape> Topology::edgesOfFace(const Shape& face) const {
  std::vector<Shape> out;
  std::unordered_set<int> seen;
  for (const Coedge& coedge : coedgesOfFace(face)) {
    const int index = m_impl->indexOf(coedge.edge);
    // Returns the edge as the edge list holds it, not as this face orients it; callers who need
    // the direction should take the coedges.
    if (seen.insert(index).second) out.push_back(m_impl->detail().edges[index]);
  }
  return out;
}

// Collects the end vertices of the coedges in loop order, keeping the first sight of each index. A
// rectangular loop visits eight ends and returns four vertices. They come back as the edge orients
// them, not as entries of the vertex list.
std::vector<Shape> Topology::verticesOfFace(const Shape& face) const {
  std::vector<Shape> out;
  std::unordered_set<int> seen;
  for (const Coedge& coedge : coedgesOfFace(face)) {
    for (const Shape& vertex : verticesOfEdge(coedge.edge))
      if (seen.insert(m_impl->indexOf(vertex)).second) out.push_back(vertex);
  }
  return out;
}

std::vector<Shape> Topology::adjacentFaces(const Shape& face) const {
  std::vector<int> indices;
  for (const Shape& edge : edgesOfFace(face))
    for (const Shape& other : facesOfEdge(edge))
      if (!other.isSame(face)) indices.push_back(m_impl->indexOf(other));
  // Faces that share several edges with this one turn up several times, and unique removes only
  // neighbouring repeats, so the sort must come first: 5, 2, 5 becomes 2, 5, 5 and then 2, 5. It
  // also gives the face order.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::vector<Shape> out;
  for (int i : indices) out.push_back(m_impl->faces[i]);
  return out;
}

std::vector<Shape> Topology::loopsOfFace(const Shape& face) const {
  std::vector<Shape> out;
  if (face.type() != ShapeType::Face) return out;
  const int index = m_impl->indexOf(face);
  if (index < 0) return out;
  for (int loop : m_impl->detail().faceLoops[index]) out.push_back(m_impl->detail().loops[loop]);
  return out;
}

Shape Topology::outerLoop(const Shape& face) const {
  std::vector<Shape> loops = loopsOfFace(face);
  // Relies on orderedWires having put the outer wire first when the detail was built.
  return loops.empty() ? Shape() : loops.front();
}

Shape Topology::faceOfLoop(const Shape& loop) const {
  if (loop.type() != ShapeType::Wire) return Shape();
  const int index = m_impl->indexOf(loop);
  // Two cases give a null shape: a wire that is not in the index, and a free wire, whose face
  // index is -1.
  if (index < 0 || m_impl->detail().loopFace[index] < 0) return Shape();
  return m_impl->faces[m_impl->detail().loopFace[index]];
}

std::vector<Coedge> Topology::coedgesOfLoop(const Shape& loop) const {
  if (loop.type() != ShapeType::Wire) return {};
  const int index = m_impl->indexOf(loop);
  if (index < 0) return {};
  const auto [begin, end] = m_impl->detail().loopCoedges[index];
  return {m_impl->detail().coedges.begin() + begin, m_impl->detail().coedges.begin() + end};
}

std::vector<Coedge> Topology::coedgesOfEdge(const Shape& edge) const {
  std::vector<Coedge> out;
  if (edge.type() != ShapeType::Edge) return out;
  const int index = m_impl->indexOf(edge);
  if (index < 0) return out;
  for (int c : m_impl->detail().edgeCoedges[index]) out.push_back(m_impl->detail().coedges[c]);
  return out;
}

std::optional<Coedge> Topology::nextInLoop(const Coedge& coedge) const {
  const int index = indexOf(coedge);
  if (index < 0) return std::nullopt;
  // No check for -1 is needed: indexOf has already matched the coedge, loop included, with one
  // from the index.
  const int loop = m_impl->indexOf(coedge.loop);
  const auto [begin, end] = m_impl->detail().loopCoedges[loop];
  // With the range [4, 8), index 5 leads to 6 and index 7 wraps to 4. In a loop of a single coedge
  // the next one is the coedge itself.
  return m_impl->detail().coedges[index + 1 < end ? index + 1 : begin];
}

// Prefers a use in another face and returns the first one in coedge order; where three faces meet
// at an edge, the remaining one is not reported. A second use in the same face is kept aside as
// the answer for a seam.
std::optional<Coedge> Topology::partner(const Coedge& coedge) const {
  const int self = indexOf(coedge);
  if (self < 0) return std::nullopt;
  std::optional<Coedge> sameFace;
  for (int c : m_impl->detail().edgeCoedges[m_impl->indexOf(coedge.edge)]) {
    if (c == self) continue;
    const Coedge& other = m_impl->detail().coedges[c];
    if (!other.face.isSame(coedge.face)) return other;
    if (!sameFace) sameFace = other;
  }
  return sameFace;
}

std::vector<Shape> Topology::verticesOfEdge(const Shape& edge) const {
  if (edge.type() != ShapeType::Edge) return {};
  const TopoDS_Edge& e = TopoDS::Edge(edge.occ());
  std::vector<Shape> out;
  // True makes TopExp respect the edge's orientation, so a reversed edge gives its curve's end
  // vertex first. A closed edge returns the same vertex twice.
  const TopoDS_Vertex first = TopExp::FirstVertex(e, Standard_True);
  const TopoDS_Vertex last = TopExp::LastVertex(e, Standard_True);
  // An edge unbounded at one end has no vertex there, so the result may hold fewer than two.
  if (!first.IsNull()) out.push_back(Shape::fromOcc(first));
  if (!last.IsNull()) out.push_back(Shape::fromOcc(last));
  return out;
}

std::vector<Shape> Topology::edgesOfVertex(const Shape& vertex) const {
  std::vector<Shape> out;
  // FindFromKey raises an exception for a missing key, so membership is tested first.
  if (vertex.type() != ShapeType::Vertex || !m_impl->detail().vertexEdges.Contains(vertex.occ())) return out;
  std::vector<int> indices;
  for (const TopoDS_Shape& edge : m_impl->detail().vertexEdges.FindFromKey(vertex.occ()))
    indices.push_back(m_impl->detail().edgeMap.FindIndex(edge) - 1);
  // Sorting by index returns the edges in the order of the edge list, whatever order the ancestor
  // map holds them in.
  std::sort(indices.begin(), indices.end());
  for (int i : indices)
    if (i >= 0) out.push_back(m_impl->detail().edges[i]);
  return out;
}

// Explores the solid itself and translates its faces into entries of this index, so the solid need
// not be listed here. Faces foreign to the index get -1 and are left out; sorting puts the others
// in face order.
std::vector<Shape> Topology::facesOfSolid(const Shape& solid) const {
  std::vector<Shape> out;
  if (solid.type() != ShapeType::Solid) return out;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(solid.occ(), TopAbs_FACE, faces);
  std::vector<int> indices;
  for (int i = 1; i <= faces.Extent(); ++i) indices.push_back(m_impl->faceMap.FindIndex(faces(i)) - 1);
  std::sort(indices.begin(), indices.end());
  for (int i : indices)
    if (i >= 0) out.push_back(m_impl->faces[i]);
  return out;
}

namespace {

// Uses the same fill as the Topology constructor, which is what makes the order agree; the map
// serves to drop repeats and is then discarded.
std::vector<Shape> subShapesOf(const Shape& shape, TopAbs_ShapeEnum type) {
  std::vector<Shape> out;
  if (shape.isNull()) return out;
  TopTools_IndexedMapOfShape map;
  fill(shape.occ(), type, map, out);
  return out;
}

}  // namespace

std::vector<Shape> solidsOf(const Shape& shape) { return subShapesOf(shape, TopAbs_SOLID); }

std::vector<Shape> facesOf(const Shape& shape) { return subShapesOf(shape, TopAbs_FACE); }

}  // namespace kernel
