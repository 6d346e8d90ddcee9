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

#include <array>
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
    return false;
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

private:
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
    if (!BRepCheck_Analyzer(faceToCheck(TopoDS::Face(faces(i)), baseEdgeFaces)).IsValid()) return false;
  }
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

Status fullCheck(const Shape& shape) {
  auto outcome = detail::guarded<int>("validity check", [&]() -> Result<int> {
    const TopoDS_Shape& root = shape.occ();
    BRepCheck_Analyzer analyzer(root);
    if (analyzer.IsValid()) return 0;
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
      if (!BRepCheck_Analyzer(checked).IsValid()) return false;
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

void forgetRecentValidShapes() { recentValidShapes().clear(); }

}  // namespace detail

}  // namespace kernel
