// Validity check over BRepCheck_Analyzer, and the shorter check of a result beside the valid
// shape an operation made it from.
#include "platform/kernel/Validity.h"

#include <BRepBndLib.hxx>
#include <BRepCheck.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <Precision.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_DataMapOfOrientedShapeInteger.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfOrientedShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <array>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

std::string statusName(BRepCheck_Status status) {
  std::ostringstream text;
  BRepCheck::Print(status, text);
  std::string name = text.str();
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name;
}

/// The first fault of sub, in its own right or in the context of a shape holding it.
std::optional<BRepCheck_Status> firstFault(const BRepCheck_Analyzer& analyzer, const TopoDS_Shape& sub) {
  const Handle(BRepCheck_Result)& result = analyzer.Result(sub);
  if (result.IsNull()) return std::nullopt;
  for (const BRepCheck_Status status : result->Status())
    if (status != BRepCheck_NoError) return status;
  for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
    for (const BRepCheck_Status status : result->StatusOnShape())
      if (status != BRepCheck_NoError) return status;
  return std::nullopt;
}

/// The shapes found valid last. A checked shape does not change, and each entry holds its
/// shape, so an entry only ever matches that very shape. A part cut feature after feature is
/// checked once per feature, with the few tools made for that feature checked in between;
/// knowing the solid before the cut was valid lets the check of the result skip the faces
/// the cut left alone.
class RecentValidShapes {
public:
  bool contains(const Shape& shape) const {
    const TopoDS_Shape key = detail::unwrapped(shape).occ();
    for (const TopoDS_Shape& known : m_entries)
      if (!known.IsNull() && known.IsEqual(key)) return true;
    return key.ShapeType() == TopAbs_COMPOUND && solidsKnown(key);
  }
  void remember(const Shape& shape) {
    if (contains(shape)) return;
    m_entries[m_next] = detail::unwrapped(shape).occ();
    m_next = (m_next + 1) % m_entries.size();
  }
  void clear() {
    m_entries = {};
    m_next = 0;
  }
  void countHolds(detail::RecentHolds& holds) const {
    for (const TopoDS_Shape& entry : m_entries)
      if (!entry.IsNull()) detail::countHold(entry, holds);
  }
  bool forgetUnheld(const detail::RecentHolds& holds) {
    bool went = false;
    for (TopoDS_Shape& entry : m_entries) {
      if (entry.IsNull() || !detail::heldNowhereElse(entry, holds)) continue;
      entry.Nullify();
      went = true;
    }
    return went;
  }

private:
  /// Whether compound holds solids alone, each found valid on its own or as one of the solids
  /// of a compound found valid. The check of a compound is the checks of what it holds, so
  /// such a compound is valid: the bodies of a part made of several are gathered into a new
  /// compound of the same solids for each feature that works on them.
  bool solidsKnown(const TopoDS_Shape& compound) const {
    for (const TopAbs_ShapeEnum loose : {TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX})
      if (TopExp_Explorer(compound, loose, TopAbs_SOLID).More()) return false;
    TopTools_MapOfOrientedShape known;
    for (const TopoDS_Shape& entry : m_entries) {
      if (entry.IsNull()) continue;
      if (entry.ShapeType() == TopAbs_SOLID) known.Add(entry);
      else if (entry.ShapeType() == TopAbs_COMPOUND)
        for (TopExp_Explorer it(entry, TopAbs_SOLID); it.More(); it.Next()) known.Add(it.Current());
    }
    bool any = false;
    for (TopExp_Explorer it(compound, TopAbs_SOLID); it.More(); it.Next(), any = true)
      if (!known.Contains(it.Current())) return false;
    return any;
  }

  std::array<TopoDS_Shape, 16> m_entries{};
  std::size_t m_next = 0;
};

RecentValidShapes& recentValidShapes() {
  thread_local RecentValidShapes shapes;
  return shapes;
}

bool statusesClear(const BRepCheck_ListOfStatus& statuses) {
  for (const BRepCheck_Status status : statuses)
    if (status != BRepCheck_NoError) return false;
  return true;
}

/// The edges of a wire as its face holds them (orientation included).
std::vector<TopoDS_Shape> edgesOf(const TopoDS_Shape& wire) {
  std::vector<TopoDS_Shape> edges;
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) edges.push_back(it.Current());
  return edges;
}

std::vector<TopoDS_Wire> wiresOf(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_WIRE) wires.push_back(TopoDS::Wire(it.Value()));
  return wires;
}

bool sameSurface(const TopoDS_Face& a, const TopoDS_Face& b) {
  TopLoc_Location aLocation, bLocation;
  return BRep_Tool::Surface(a, aLocation) == BRep_Tool::Surface(b, bLocation) && aLocation == bLocation &&
         a.Orientation() == b.Orientation();
}

bool isPlane(const TopoDS_Face& face) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  return !surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_Plane));
}

bool sameBox(const Bnd_Box& a, const Bnd_Box& b) {
  if (a.IsVoid() || b.IsVoid()) return false;
  double a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
  a.Get(a0, a1, a2, a3, a4, a5);
  b.Get(b0, b1, b2, b3, b4, b5);
  return a0 == b0 && a1 == b1 && a2 == b2 && a3 == b3 && a4 == b4 && a5 == b5;
}

/// True when the two wires are made of the same edges, each used the same way.
bool sameEdges(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopTools_MapOfOrientedShape edges;
  int count = 0;
  for (TopExp_Explorer it(b, TopAbs_EDGE); it.More(); it.Next(), ++count) edges.Add(it.Current());
  int matched = 0;
  for (TopExp_Explorer it(a, TopAbs_EDGE); it.More(); it.Next(), ++matched)
    if (!edges.Contains(it.Current())) return false;
  return matched == count;
}

/// Faces of fewer wires are checked whole: the check of every wire against every other one costs
/// little there.
constexpr std::size_t kManyWires = 16;
/// The wires, besides the outer one, that one part of a face of many wires holds at least (but for
/// the last part): enough that the outer wire is not checked again for every hole.
constexpr std::size_t kPartWires = 32;

struct UVBox {
  double lo[2];
  double hi[2];
};

/// The parts of a plane face of many wires that the check can take in place of the face: faces of
/// its outer wire and some of the others, each wire in one part but the outer one, which is in
/// all. The check classifies every wire of a face against every other one; two wires whose
/// parameter boxes (grown by the face's largest tolerance, with room to spare) stay apart can
/// neither cross nor hold one another, so only wires whose boxes meet, directly or through
/// others, go into one part. The outer wire is the one whose box holds the boxes of all the
/// others and reaches furthest down in u; none when no wire does, or another reaches as far, or
/// the face is of another surface or of few wires: such a face is checked whole.
std::vector<TopoDS_Face> partsOfFace(const TopoDS_Face& face) {
  std::vector<TopoDS_Face> parts;
  if (!isPlane(face)) return parts;
  std::vector<TopoDS_Wire> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return parts;
    wires.push_back(TopoDS::Wire(it.Value()));
  }
  if (wires.size() < kManyWires) return parts;
  double tolerance = BRep_Tool::Tolerance(face);
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next())
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
  for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next())
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
  const double margin = 10.0 * tolerance + Precision::PConfusion();

  std::vector<UVBox> boxes(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    Bnd_Box2d box;
    BRepTools::AddUVBounds(face, wires[i], box);
    if (box.IsVoid()) return parts;
    box.Get(boxes[i].lo[0], boxes[i].lo[1], boxes[i].hi[0], boxes[i].hi[1]);
  }
  std::size_t outer = 0;
  for (std::size_t i = 1; i < wires.size(); ++i)
    if (boxes[i].lo[0] < boxes[outer].lo[0]) outer = i;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (i == outer) continue;
    if (boxes[i].lo[0] <= boxes[outer].lo[0] + margin) return parts;
    for (int k = 0; k < 2; ++k)
      if (boxes[i].lo[k] < boxes[outer].lo[k] - margin || boxes[i].hi[k] > boxes[outer].hi[k] + margin) return parts;
  }

  // The wires whose grown boxes meet, found in a sweep along u, joined into groups.
  std::vector<std::size_t> group(wires.size());
  std::iota(group.begin(), group.end(), std::size_t{0});
  const auto root = [&](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (i != outer) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].lo[0] < boxes[b].lo[0]; });
  for (std::size_t a = 0; a < order.size(); ++a) {
    const UVBox& first = boxes[order[a]];
    for (std::size_t b = a + 1; b < order.size(); ++b) {
      const UVBox& second = boxes[order[b]];
      if (second.lo[0] - margin > first.hi[0] + margin) break;
      if (second.lo[1] - margin > first.hi[1] + margin || first.lo[1] - margin > second.hi[1] + margin) continue;
      group[root(order[a])] = root(order[b]);
    }
  }

  // The groups in the order of their first wires, gathered into parts of about kPartWires wires.
  std::vector<std::vector<std::size_t>> members(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (i != outer) members[root(i)].push_back(i);
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (!members[i].empty()) firsts.push_back(i);
  std::sort(firsts.begin(), firsts.end(), [&](std::size_t a, std::size_t b) { return members[a].front() < members[b].front(); });
  BRep_Builder builder;
  std::vector<std::size_t> part;
  const auto close = [&]() {
    part.push_back(outer);
    std::sort(part.begin(), part.end());
    TopoDS_Face made = TopoDS::Face(face.EmptyCopied());
    for (std::size_t i : part) builder.Add(made, wires[i]);
    parts.push_back(made);
    part.clear();
  };
  for (std::size_t first : firsts) {
    part.insert(part.end(), members[first].begin(), members[first].end());
    if (part.size() >= kPartWires) close();
  }
  if (!part.empty()) close();
  return parts;
}

/// True when the check finds face valid: a plane face of many wires through its parts, any
/// other face whole.
bool faceValid(const TopoDS_Face& face) {
  const std::vector<TopoDS_Face> parts = partsOfFace(face);
  if (parts.empty()) return BRepCheck_Analyzer(face).IsValid();
  for (const TopoDS_Face& part : parts)
    if (!BRepCheck_Analyzer(part).IsValid()) return false;
  return true;
}

/// The first fault of a shell of shape that uses an edge in more than two of its faces (a seam
/// counts once, in its one face): "shell 2: edge 7 bounds 4 of its faces". Such a shell passes
/// BRepCheck, but it is two pieces of the solid that touch along a line, and a closed shell of a
/// STEP file cannot hold it. Empty when there is none.
std::string edgeSharedBeyondTwo(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape shells;
  TopExp::MapShapes(shape, TopAbs_SHELL, shells);
  for (int i = 1; i <= shells.Extent(); ++i) {
    TopTools_IndexedDataMapOfShapeListOfShape faces;
    TopExp::MapShapesAndUniqueAncestors(shells(i), TopAbs_EDGE, TopAbs_FACE, faces);
    for (int e = 1; e <= faces.Extent(); ++e)
      if (faces(e).Extent() > 2)
        return "shell " + std::to_string(i - 1) + ": edge " + std::to_string(e - 1) + " bounds " +
               std::to_string(faces(e).Extent()) + " of its faces";
  }
  return {};
}

/// True when the shells and solids of shape pass the checks of their own level.
bool shellsAndSolidsValid(const TopoDS_Shape& shape) {
  if (!edgeSharedBeyondTwo(shape).empty()) return false;
  TopTools_IndexedMapOfShape shells;
  TopExp::MapShapes(shape, TopAbs_SHELL, shells);
  for (int i = 1; i <= shells.Extent(); ++i) {
    Handle(BRepCheck_Shell) check = new BRepCheck_Shell(TopoDS::Shell(shells(i)));
    if (!statusesClear(check->Status())) return false;
    if (check->Closed() != BRepCheck_NoError || check->Orientation() != BRepCheck_NoError) return false;
  }
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  for (int i = 1; i <= solids.Extent(); ++i) {
    Handle(BRepCheck_Solid) check = new BRepCheck_Solid(TopoDS::Solid(solids(i)));
    if (!statusesClear(check->Status())) return false;
  }
  return true;
}

/// True when a solid or face that holds a plane face of many wires passes the check face by
/// face (see faceValid), with its shells and solids at their own level; false for any other
/// shape, and whenever the full check has to tell.
bool validByParts(const TopoDS_Shape& shape) {
  if (shape.ShapeType() == TopAbs_FACE) {
    const std::vector<TopoDS_Face> parts = partsOfFace(TopoDS::Face(shape));
    if (parts.empty()) return false;
    for (const TopoDS_Face& part : parts)
      if (!BRepCheck_Analyzer(part).IsValid()) return false;
    return true;
  }
  if (shape.ShapeType() != TopAbs_SOLID) return false;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  bool many = false;
  for (int i = 1; i <= faces.Extent() && !many; ++i) {
    int wires = 0;
    for (TopoDS_Iterator it(faces(i)); it.More() && wires < static_cast<int>(kManyWires); it.Next()) ++wires;
    many = wires >= static_cast<int>(kManyWires) && isPlane(TopoDS::Face(faces(i)));
  }
  if (!many) return false;
  for (int i = 1; i <= faces.Extent(); ++i)
    if (!faceValid(TopoDS::Face(faces(i)))) return false;
  return shellsAndSolidsValid(shape);
}

/// faceToCheckBeside for a plane face, without walking every wire of the source: a wire of
/// face is old when it is a wire of source, or made of the same edges as the one of source with
/// the same box (a wire rebuilt from its edges has the box they give). The wires' boxes in space
/// stand for their parameter boxes, as the plane maps one onto the other without distortion;
/// the old ones are known from earlier checks. The outer wire's box holds every other, so it
/// meets the new ones' and stays.
TopoDS_Face planeFaceToCheck(const TopoDS_Face& face, const TopoDS_Face& source, const std::vector<TopoDS_Wire>& wires) {
  const std::vector<TopoDS_Wire> sourceWires = wiresOf(source);
  TopTools_MapOfShape sourceWireSet;
  for (const TopoDS_Wire& wire : sourceWires) sourceWireSet.Add(wire);
  std::vector<bool> old(wires.size(), false);
  std::vector<Bnd_Box> newBoxes;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    old[i] = sourceWireSet.Contains(wires[i]);
    if (old[i]) continue;
    Bnd_Box box;
    BRepBndLib::Add(wires[i], box, Standard_False);
    for (const TopoDS_Wire& sourceWire : sourceWires)
      if (sameBox(detail::cachedBox(sourceWire), box) && sameEdges(wires[i], sourceWire)) old[i] = true;
    if (old[i]) continue;
    box.Enlarge(BRep_Tool::Tolerance(face));
    newBoxes.push_back(box);
  }
  if (newBoxes.empty() || newBoxes.size() == wires.size()) return face;
  TopoDS_Face reduced = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    bool keep = !old[i];
    for (std::size_t k = 0; !keep && k < newBoxes.size(); ++k) keep = !detail::cachedBox(wires[i]).IsOut(newBoxes[k]);
    if (keep) builder.Add(reduced, wires[i]);
  }
  return reduced;
}

/// What of face the check has to see again, face being cut from source, a face that passed, on
/// the same surface. A cut through a face gives a new face whose wires are, but for the new
/// ones, made of the same edges as wires of the face it came from: a face of the new wires, the
/// outer wire and the old wires whose parameter boxes meet theirs, as wires whose boxes stay
/// apart can neither cross nor hold one another. Face itself when it keeps no old wire.
TopoDS_Face faceToCheckBeside(const TopoDS_Face& face, const TopoDS_Face& source,
                              const std::vector<TopoDS_Wire>& wires,
                              const std::vector<std::vector<TopoDS_Shape>>& wireEdges) {
  TopTools_DataMapOfOrientedShapeInteger sourceWireOfEdge;
  std::vector<std::size_t> sourceWireSizes;
  const TopoDS_Wire outer = BRepTools::OuterWire(source);
  int outerIndex = -1;
  for (const TopoDS_Wire& wire : wiresOf(source)) {
    if (wire.IsSame(outer)) outerIndex = static_cast<int>(sourceWireSizes.size());
    const std::vector<TopoDS_Shape> edges = edgesOf(wire);
    for (const TopoDS_Shape& edge : edges) sourceWireOfEdge.Bind(edge, static_cast<int>(sourceWireSizes.size()));
    sourceWireSizes.push_back(edges.size());
  }
  std::vector<bool> old(wires.size(), false);
  std::vector<bool> wasOuter(wires.size(), false);
  std::size_t oldCount = 0;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const auto& edges = wireEdges[i];
    if (edges.empty()) return face;
    const int* first = sourceWireOfEdge.Seek(edges.front());
    if (first == nullptr || sourceWireSizes[static_cast<std::size_t>(*first)] != edges.size()) continue;
    bool same = true;
    for (const TopoDS_Shape& edge : edges) {
      const int* owner = sourceWireOfEdge.Seek(edge);
      same = same && owner != nullptr && *owner == *first;
    }
    if (same) {
      old[i] = true;
      wasOuter[i] = *first == outerIndex;
      ++oldCount;
    }
  }
  if (oldCount == 0 || oldCount == wires.size()) return face;
  std::vector<Bnd_Box2d> newBoxes;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (old[i]) continue;
    Bnd_Box2d box;
    BRepTools::AddUVBounds(face, wires[i], box);
    box.Enlarge(BRep_Tool::Tolerance(face));
    newBoxes.push_back(box);
  }
  TopoDS_Face reduced = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    bool keep = !old[i] || wasOuter[i];
    if (!keep) {
      Bnd_Box2d box;
      BRepTools::AddUVBounds(face, wires[i], box);
      for (const Bnd_Box2d& other : newBoxes) keep = keep || !box.IsOut(other);
    }
    if (keep) builder.Add(reduced, wires[i]);
  }
  return reduced;
}

/// faceToCheckBeside with the source found among the faces of base (so passed) that hold the
/// first edge of one of face's wires; face itself when none does.
TopoDS_Face faceToCheck(const TopoDS_Face& face, const TopTools_IndexedDataMapOfShapeListOfShape& baseEdgeFaces) {
  const std::vector<TopoDS_Wire> wires = wiresOf(face);
  if (wires.size() < 3) return face;
  std::vector<std::vector<TopoDS_Shape>> wireEdges;
  for (const TopoDS_Wire& wire : wires) wireEdges.push_back(edgesOf(wire));
  TopoDS_Face source;
  for (const auto& edges : wireEdges) {
    if (edges.empty() || !source.IsNull()) continue;
    const int index = baseEdgeFaces.FindIndex(edges.front());
    if (index == 0) continue;
    for (const TopoDS_Shape& owner : baseEdgeFaces(index))
      if (sameSurface(face, TopoDS::Face(owner))) source = TopoDS::Face(owner);
  }
  if (source.IsNull()) return face;
  return faceToCheckBeside(face, source, wires, wireEdges);
}

/// faceToCheckBeside with the source given; face itself for a face of fewer than three wires or
/// a source on another surface.
TopoDS_Face faceToCheck(const TopoDS_Face& face, const TopoDS_Face& source) {
  if (source.IsNull() || !sameSurface(face, source)) return face;
  const std::vector<TopoDS_Wire> wires = wiresOf(face);
  if (wires.size() < 3) return face;
  if (isPlane(face)) return planeFaceToCheck(face, source, wires);
  std::vector<std::vector<TopoDS_Shape>> wireEdges;
  for (const TopoDS_Wire& wire : wires) wireEdges.push_back(edgesOf(wire));
  return faceToCheckBeside(face, source, wires, wireEdges);
}

/// True when every face of shape that base does not hold passes the check on its own (with
/// its wires, edges and vertices; see faceToCheck) and every shell and solid passes the checks of its own
/// level. The faces shared with base passed already when base did. False means only that a
/// full check has to tell.
bool validBeside(const TopoDS_Shape& shape, const TopoDS_Shape& base) {
  TopTools_IndexedMapOfShape baseFaces;
  TopExp::MapShapes(base, TopAbs_FACE, baseFaces);
  TopTools_IndexedDataMapOfShapeListOfShape baseEdgeFaces;
  TopExp::MapShapesAndAncestors(base, TopAbs_EDGE, TopAbs_FACE, baseEdgeFaces);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    if (baseFaces.Contains(faces(i))) continue;
    if (!faceValid(faceToCheck(TopoDS::Face(faces(i)), baseEdgeFaces))) return false;
  }
  return shellsAndSolidsValid(shape);
}

Status fullCheck(const Shape& shape) {
  auto outcome = detail::guarded<int>("validity check", [&]() -> Result<int> {
    const TopoDS_Shape& root = shape.occ();
    // A part of many holes is checked face by face, its faces of many wires in parts; any doubt
    // goes to the check of the whole, which also words the fault.
    if (validByParts(root)) return 0;
    BRepCheck_Analyzer analyzer(root);
    if (analyzer.IsValid()) {
      const std::string shared = edgeSharedBeyondTwo(root);
      if (shared.empty()) return 0;
      return makeError(ErrorCode::InvalidResult, shared);
    }
    static const struct {
      TopAbs_ShapeEnum type;
      const char* name;
    } order[] = {{TopAbs_VERTEX, "vertex"}, {TopAbs_EDGE, "edge"},   {TopAbs_WIRE, "wire"},
                 {TopAbs_FACE, "face"},     {TopAbs_SHELL, "shell"}, {TopAbs_SOLID, "solid"}};
    for (const auto& level : order) {
      TopTools_IndexedMapOfShape subs;
      TopExp::MapShapes(root, level.type, subs);
      for (int i = 1; i <= subs.Extent(); ++i) {
        if (auto fault = firstFault(analyzer, subs(i)))
          return makeError(ErrorCode::InvalidResult,
                           std::string(level.name) + " " + std::to_string(i - 1) + ": " + statusName(*fault));
      }
    }
    if (auto fault = firstFault(analyzer, root))
      return makeError(ErrorCode::InvalidResult, std::string(shapeTypeName(shape.type())) + ": " + statusName(*fault));
    return makeError(ErrorCode::InvalidResult, "the shape is not valid");
  });
  if (!outcome) return outcome.error();
  return {};
}

}  // namespace

Status checkValidity(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "the null shape has no validity");
  // A shape found valid lately is valid still: shapes do not change once made.
  if (recentValidShapes().contains(shape)) return {};
  Status outcome = fullCheck(shape);
  if (outcome) recentValidShapes().remember(shape);
  return outcome;
}

namespace detail {

bool isKnownValid(const Shape& shape) { return !shape.isNull() && recentValidShapes().contains(shape); }

void rememberValid(const Shape& shape) {
  if (!shape.isNull()) recentValidShapes().remember(shape);
}

bool facesValid(const std::vector<std::pair<Shape, Shape>>& facesAndSources) {
  auto valid = guarded<bool>("validity check", [&]() -> Result<bool> {
    for (const auto& [face, source] : facesAndSources) {
      if (face.type() != ShapeType::Face) return false;
      const TopoDS_Face checked = faceToCheck(TopoDS::Face(face.occ()), source.isNull() || source.type() != ShapeType::Face
                                                                             ? TopoDS_Face()
                                                                             : TopoDS::Face(source.occ()));
      if (!faceValid(checked)) return false;
    }
    return true;
  });
  return valid && *valid;
}

Status checkValidityBeside(const Shape& shape, const Shape& base) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "the null shape has no validity");
  if (base.isNull() || !recentValidShapes().contains(base)) return checkValidity(shape);
  auto quick = guarded<bool>("validity check", [&]() -> Result<bool> { return validBeside(shape.occ(), base.occ()); });
  // Any doubt goes to the full check, which also words the fault as it always does.
  if (!quick || !*quick) return checkValidity(shape);
  recentValidShapes().remember(shape);
  return {};
}

bool shellsManifold(const Shape& shape) {
  if (shape.isNull()) return false;
  auto manifold = guarded<bool>("validity check", [&]() -> Result<bool> { return edgeSharedBeyondTwo(shape.occ()).empty(); });
  return manifold && *manifold;
}

bool validByParts(const Shape& shape) {
  if (shape.isNull()) return false;
  auto valid = guarded<bool>("validity check", [&]() -> Result<bool> { return kernel::validByParts(shape.occ()); });
  return valid && *valid;
}

void forgetRecentValidShapes() { recentValidShapes().clear(); }

void countRecentValidShapeHolds(RecentHolds& holds) { recentValidShapes().countHolds(holds); }

bool forgetUnheldRecentValidShapes(const RecentHolds& holds) { return recentValidShapes().forgetUnheld(holds); }

}  // namespace detail

}  // namespace kernel
