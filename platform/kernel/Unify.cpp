// Same-domain merging over ShapeUpgrade_UnifySameDomain.
#include "platform/kernel/Unify.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressRange.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Validity.h"
#include "platform/kernel/VolumeBeside.h"

namespace kernel {
namespace {

constexpr double kSameAngle = 1e-6;
constexpr double kSameLength = 1e-5;

bool parallel(const gp_Dir& a, const gp_Dir& b) { return a.IsParallel(b, kSameAngle); }
bool near(const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b) <= kSameLength; }
bool sameLine(const gp_Ax1& a, const gp_Ax1& b) {
  return parallel(a.Direction(), b.Direction()) && gp_Lin(a).Distance(b.Location()) <= kSameLength;
}

/// Whether the two faces may lie on one surface: elementary surfaces of one kind are compared
/// (with a margin well beyond the merging's own tolerance); any other surface may be the same.
bool maySameDomain(const TopoDS_Face& a, const TopoDS_Face& b) {
  const BRepAdaptor_Surface sa(a, Standard_False);
  const BRepAdaptor_Surface sb(b, Standard_False);
  const auto elementary = [](GeomAbs_SurfaceType type) {
    return type == GeomAbs_Plane || type == GeomAbs_Cylinder || type == GeomAbs_Cone || type == GeomAbs_Sphere ||
           type == GeomAbs_Torus;
  };
  if (!elementary(sa.GetType()) || !elementary(sb.GetType())) return true;
  if (sa.GetType() != sb.GetType()) return false;
  switch (sa.GetType()) {
    case GeomAbs_Plane: {
      const gp_Pln pa = sa.Plane();
      const gp_Pln pb = sb.Plane();
      return parallel(pa.Axis().Direction(), pb.Axis().Direction()) && pa.Distance(pb.Location()) <= kSameLength;
    }
    case GeomAbs_Cylinder: {
      const gp_Cylinder ca = sa.Cylinder();
      const gp_Cylinder cb = sb.Cylinder();
      return sameLine(ca.Axis(), cb.Axis()) && std::abs(ca.Radius() - cb.Radius()) <= kSameLength;
    }
    case GeomAbs_Cone: {
      const gp_Cone ca = sa.Cone();
      const gp_Cone cb = sb.Cone();
      return sameLine(ca.Axis(), cb.Axis()) && near(ca.Apex(), cb.Apex()) &&
             std::abs(ca.SemiAngle() - cb.SemiAngle()) <= kSameAngle;
    }
    case GeomAbs_Sphere: {
      const gp_Sphere ca = sa.Sphere();
      const gp_Sphere cb = sb.Sphere();
      return near(ca.Location(), cb.Location()) && std::abs(ca.Radius() - cb.Radius()) <= kSameLength;
    }
    case GeomAbs_Torus: {
      const gp_Torus ta = sa.Torus();
      const gp_Torus tb = sb.Torus();
      return sameLine(ta.Axis(), tb.Axis()) && near(ta.Location(), tb.Location()) &&
             std::abs(ta.MajorRadius() - tb.MajorRadius()) <= kSameLength &&
             std::abs(ta.MinorRadius() - tb.MinorRadius()) <= kSameLength;
    }
    default: return true;
  }
}

/// Whether the two edges may lie on one curve, so that the merging could join them where they
/// meet: lines and circles are compared; any other curve may be the same. A line never joins a
/// circle, such as the seam of a cylinder the circle of its rim.
bool maySameCurve(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  const BRepAdaptor_Curve ca(a);
  const BRepAdaptor_Curve cb(b);
  const auto simple = [](GeomAbs_CurveType type) { return type == GeomAbs_Line || type == GeomAbs_Circle; };
  if (!simple(ca.GetType()) || !simple(cb.GetType())) return true;
  if (ca.GetType() != cb.GetType()) return false;
  if (ca.GetType() == GeomAbs_Line) return sameLine(ca.Line().Position(), cb.Line().Position());
  const gp_Circ circleA = ca.Circle();
  const gp_Circ circleB = cb.Circle();
  return sameLine(circleA.Axis(), circleB.Axis()) && near(circleA.Location(), circleB.Location()) &&
         std::abs(circleA.Radius() - circleB.Radius()) <= kSameLength;
}

/// Whether merging could change the shape at all: two faces across an edge that may lie on one
/// surface, or a vertex where only two edges meet that may lie on one curve (which the merging
/// may join). Most shapes asked to be in their simplest form already are, and need not run the
/// merging.
/// The longest a face merging of a shape of faces faces may take: the kernel's merging takes
/// milliseconds where it finishes at all, and can loop without end on sound curved solids (two
/// halves of a cylinder fused), so that waiting the whole limit of other operations for it
/// only costs time.
double mergingLimit(int faces) { return 5.0 + 0.05 * faces; }
/// The longest a merging that may loop on faces of opposite senses (see oppositeSenseEdges) is
/// given before it runs again with them kept apart: such a merging, where it finishes, takes
/// milliseconds as well, and a shape holding them is often asked to merge again and again.
double mixedSenseMergingLimit(int faces) { return 1.0 + 0.01 * faces; }

bool mayMerge(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  for (int i = 1; i <= edgeFaces.Extent(); ++i) {
    const TopTools_ListOfShape& faces = edgeFaces(i);
    if (faces.Extent() != 2) {
      if (faces.Extent() > 2) return true;
      continue;
    }
    if (faces.First().IsSame(faces.Last())) continue;  // a seam
    if (maySameDomain(TopoDS::Face(faces.First()), TopoDS::Face(faces.Last()))) return true;
  }
  TopTools_IndexedDataMapOfShapeListOfShape vertexEdges;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
  for (int i = 1; i <= vertexEdges.Extent(); ++i) {
    std::vector<TopoDS_Edge> edges;
    for (const TopoDS_Shape& edge : vertexEdges(i))
      if (!BRep_Tool::Degenerated(TopoDS::Edge(edge))) edges.push_back(TopoDS::Edge(edge));
    if (edges.size() == 2 && maySameCurve(edges[0], edges[1])) return true;
  }
  return false;
}

/// A cycle of faces on one curved surface (pieces of a cylinder or cone that meet along two
/// edges, a ring filled back where a groove cut across it): merged, they make one face round the
/// whole surface with no seam, which the kernel's merging cannot always build (it stops on a
/// vertex it made without a point, or makes a face that fails its check). Of the edges joining
/// its faces, those that close a cycle are kept: the pieces then meet along one edge of each
/// cycle and the rest of the shape still merges.
struct Ring {
  std::vector<TopoDS_Shape> closing;
  std::vector<Shape> faces;
};

std::vector<Ring> ringsOf(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  std::vector<int> parent(static_cast<std::size_t>(faces.Extent()) + 1);
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  const auto root = [&](int i) {
    while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)];
    return i;
  };
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  std::vector<std::pair<TopoDS_Shape, int>> closing;  // an edge and a face it joins
  for (int i = 1; i <= edgeFaces.Extent(); ++i) {
    const TopTools_ListOfShape& across = edgeFaces(i);
    if (across.Extent() != 2 || across.First().IsSame(across.Last())) continue;
    const TopoDS_Face a = TopoDS::Face(across.First());
    const TopoDS_Face b = TopoDS::Face(across.Last());
    if (BRepAdaptor_Surface(a, Standard_False).GetType() == GeomAbs_Plane || !maySameDomain(a, b)) continue;
    const int ra = root(faces.FindIndex(a));
    const int rb = root(faces.FindIndex(b));
    if (ra == rb) closing.emplace_back(edgeFaces.FindKey(i), faces.FindIndex(a));
    else parent[static_cast<std::size_t>(ra)] = rb;
  }
  std::vector<Ring> rings;
  std::vector<int> roots;
  for (const auto& [edge, face] : closing) {
    const int r = root(face);
    const auto found = std::find(roots.begin(), roots.end(), r);
    if (found == roots.end()) {
      roots.push_back(r);
      rings.push_back({{edge}, {}});
    } else {
      rings[static_cast<std::size_t>(found - roots.begin())].closing.push_back(edge);
    }
  }
  for (int i = 1; i <= faces.Extent(); ++i) {
    const auto found = std::find(roots.begin(), roots.end(), root(i));
    if (found != roots.end())
      rings[static_cast<std::size_t>(found - roots.begin())].faces.push_back(Shape::fromOcc(faces(i)));
  }
  return rings;
}

/// Whether the elementary curved surface's parametrisation turns the right-handed way round its
/// axis; none for a plane or another kind of surface.
std::optional<bool> turnsRightHanded(const BRepAdaptor_Surface& surface) {
  switch (surface.GetType()) {
    case GeomAbs_Cylinder: return surface.Cylinder().Position().Direct();
    case GeomAbs_Cone: return surface.Cone().Position().Direct();
    case GeomAbs_Sphere: return surface.Sphere().Position().Direct();
    case GeomAbs_Torus: return surface.Torus().Position().Direct();
    default: return std::nullopt;
  }
}

/// The edges where two faces on one curved surface meet whose parametrisations turn round it in
/// opposite senses (a surface read from a file, or an arc of a profile, running the other way):
/// the kernel's merging of such faces can loop without end.
std::vector<TopoDS_Shape> oppositeSenseEdges(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> edges;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  std::vector<std::optional<bool>> senses(static_cast<std::size_t>(faces.Extent()) + 1);
  for (int i = 1; i <= faces.Extent(); ++i)
    senses[static_cast<std::size_t>(i)] = turnsRightHanded(BRepAdaptor_Surface(TopoDS::Face(faces(i)), Standard_False));
  // Most shapes hold curved faces of one sense only, or none.
  bool mixed = false;
  std::optional<bool> seen;
  for (const std::optional<bool>& sense : senses) {
    if (!sense) continue;
    if (seen && *seen != *sense) mixed = true;
    seen = sense;
  }
  if (!mixed) return edges;
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  for (int i = 1; i <= edgeFaces.Extent(); ++i) {
    const TopTools_ListOfShape& across = edgeFaces(i);
    if (across.Extent() != 2 || across.First().IsSame(across.Last())) continue;
    const std::optional<bool>& a = senses[static_cast<std::size_t>(faces.FindIndex(across.First()))];
    const std::optional<bool>& b = senses[static_cast<std::size_t>(faces.FindIndex(across.Last()))];
    if (a && b && *a != *b && maySameDomain(TopoDS::Face(across.First()), TopoDS::Face(across.Last())))
      edges.push_back(edgeFaces.FindKey(i));
  }
  return edges;
}

/// The shapes (in the kernel's binary format, which two shapes of one geometry share) whose merging ran out of time at the shorter limit; a few only.
constexpr std::size_t kLoopingKept = 64;
std::mutex g_loopingMutex;
std::set<std::string> g_looping;

bool loopedBefore(const std::string& text) {
  const std::lock_guard<std::mutex> lock(g_loopingMutex);
  return g_looping.count(text) != 0;
}

void rememberLooping(const std::string& text) {
  const std::lock_guard<std::mutex> lock(g_loopingMutex);
  if (g_looping.size() < kLoopingKept) g_looping.insert(text);
}

}  // namespace

namespace {

/// Whether each face of shape passes the check on its own: a face that does not leaves the
/// shape invalid, and this check stops at the first such face, where the check of the whole
/// analyses all of the shape before it answers.
bool facesEachValid(const Shape& shape) {
  std::vector<std::pair<Shape, Shape>> faces;
  for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next())
    faces.emplace_back(Shape::fromOcc(it.Current()), Shape());
  return detail::facesValid(faces);
}

/// The kernel's merging of source, rehearsed, with the edges of keep kept (the faces on either
/// side of one stay apart); recorded receives its history.
Result<Shape> mergeKeeping(const Shape& source, const std::vector<TopoDS_Shape>& keep, ShapeHistory& recorded) {
  return detail::rehearsedHandingBackUnlessPlanar("face merging", source, recorded, [&](const Message_ProgressRange&) -> Result<Shape> {
    ShapeUpgrade_UnifySameDomain unify(source.occ(), /*UnifyEdges=*/Standard_True, /*UnifyFaces=*/Standard_True,
                                       /*ConcatBSplines=*/Standard_False);
    for (const TopoDS_Shape& edge : keep) unify.KeepShape(edge);
    unify.Build();
    recorded = ShapeHistory::fromOcc(unify.History());
    return Shape::fromOcc(unify.Shape());
  });
}

Result<Shape> unifyBeside(const Shape& shape, ShapeHistory* history, const Shape* base, bool measure = true) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "merging faces of a null shape");
  if (shape.occ().ShapeType() == TopAbs_SOLID && !mayMerge(shape.occ())) {
    if (history) *history = ShapeHistory();
    return shape;
  }
  ShapeHistory recorded;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape.occ(), TopAbs_FACE, faces);
  const std::vector<TopoDS_Shape> opposite = oppositeSenseEdges(shape.occ());
  const auto mergeOf = [&](const Shape& source, const std::vector<TopoDS_Shape>& keep) {
    // A merging given up at the shorter limit is not a stopped operation: it runs again.
    std::optional<OperationTimeLimitWithin> limit;
    if (!opposite.empty() && keep.empty()) limit.emplace(mixedSenseMergingLimit(faces.Extent()), false);
    else limit.emplace(mergingLimit(faces.Extent()));
    return mergeKeeping(source, keep, recorded);
  };
  // A shape whose merging has run out of time before goes straight to its faces kept apart: the
  // stages ask for the same feature solid to be merged again and again.
  std::optional<std::string> text;
  if (!opposite.empty())
    if (auto bytes = binaryShapeBytes({shape})) text = std::move(*bytes);
  auto merged = text && loopedBefore(*text) ? Result<Shape>(makeError(ErrorCode::OperationTimedOut, "face merging loops"))
                                            : mergeOf(shape, {});
  if (text && !merged && merged.error().code == ErrorCode::OperationTimedOut) rememberLooping(*text);
  // The kernel's merging mends the edges and vertices it is given in place, so a merging run
  // here whose result is then refused leaves the caller's shape spoilt (wires that no longer
  // close round holes and rounds). Where the merging of the shape as it came has failed, each
  // merging tried after it works on a copy of its own, and its history starts at the copy.
  const auto merge = [&](const std::vector<TopoDS_Shape>& keep) -> Result<Shape> {
    ShapeHistory copying;
    auto copy = copyShape(shape, &copying);
    if (!copy) return copy.error();
    std::vector<TopoDS_Shape> kept;
    for (const TopoDS_Shape& edge : keep)
      for (const Shape& image : copying.images(Shape::fromOcc(edge))) kept.push_back(image.occ());
    auto made = mergeOf(*copy, kept);
    if (made) {
      copying.append(recorded);
      recorded = copying;
    }
    return made;
  };
  // Faces on one curved surface whose parametrisations turn round it in opposite senses may
  // merge, or send the merging round without end: where it ran out of time, it runs again with
  // such faces kept apart.
  bool sensesApart = false;
  if (!merged && merged.error().code == ErrorCode::OperationTimedOut) {
    if (opposite.empty()) return merged;
    sensesApart = true;
    merged = merge(opposite);
  }
  if (!merged && merged.error().code != ErrorCode::OperationTimedOut) {
    // Merged again with the curved faces that would close round their surface kept apart, and
    // then each surface's pieces merged after all where the merging can close that one round:
    // pieces left apart need not be wrong, but where they meet along curves the kernel only
    // approximates, the volume integrated over them strays from the solid's.
    const std::vector<Ring> rings = ringsOf(shape.occ());
    if (rings.empty()) return merged;
    std::vector<char> apart(rings.size(), 1);
    const auto keptApart = [&] {
      std::vector<TopoDS_Shape> keep = sensesApart ? opposite : std::vector<TopoDS_Shape>();
      for (std::size_t g = 0; g < rings.size(); ++g)
        if (apart[g]) keep.insert(keep.end(), rings[g].closing.begin(), rings[g].closing.end());
      return keep;
    };
    merged = merge(keptApart());
    if (!merged) return merged;
    ShapeHistory kept = recorded;
    // Each ring is closed again on its own where the shape then still merges into sound faces;
    // only the rings that can mend the faces that already fail are tried (on nist ftc_06 the
    // merging with 42 rings left open made seven faces that fail, and each of the 42 shapes
    // merged again with one ring closed failed on them: 6 s of the body's preparation).
    std::vector<char> mayClose(rings.size(), 0);
    if (rings.size() > 1) {
      std::vector<std::vector<Shape>> ringFaces;
      for (const Ring& ring : rings) ringFaces.push_back(ring.faces);
      mayClose = detail::ringsThatMayMend(*merged, recorded, ringFaces);
    }
    for (std::size_t g = 0; g < rings.size(); ++g) {
      if (!mayClose[g]) continue;
      apart[g] = 0;
      auto trial = merge(keptApart());
      if (trial && facesEachValid(*trial) && checkValidity(*trial)) {
        merged = trial;
        kept = recorded;
        std::fill(mayClose.begin(), mayClose.end(), 1);  // every face is sound now
      } else {
        apart[g] = 1;
      }
    }
    recorded = kept;
  }
  if (!merged) return merged;
  // A solid with nothing to merge comes back as it came: it is the caller's solid, and checking
  // it again costs about as much as a boolean operation, for each of the many feature solids
  // that are merely asked to be in their simplest form.
  if (shape.occ().ShapeType() == TopAbs_SOLID && merged->isSame(shape)) {
    if (history) *history = recorded;
    return merged;
  }
  Result<Shape> result = merged;
  const Shape inner = detail::unwrapped(*merged);
  if (base != nullptr && !measure && inner.occ().ShapeType() == TopAbs_SOLID) {
    if (Status valid = detail::checkValidityBeside(inner, *base); !valid)
      return makeError(ErrorCode::InvalidResult, "face merging gave an invalid shape: " + valid.error().message);
    result = inner;
  } else if (TopExp_Explorer(merged->occ(), TopAbs_SOLID).More()) {
    result = base != nullptr ? detail::checkedSolidBeside(*merged, "face merging", *base)
                             : detail::checkedSolidResult(*merged, "face merging");
  } else if (Status valid = checkValidity(*merged); !valid) {
    return makeError(ErrorCode::InvalidResult, "face merging gave an invalid shape: " + valid.error().message);
  }
  if (result && history) *history = recorded;
  return result;
}

}  // namespace

namespace detail {

std::vector<char> ringsThatMayMend(const Shape& open, const ShapeHistory& history,
                                   const std::vector<std::vector<Shape>>& rings) {
  std::vector<char> may(rings.size(), 1);
  if (open.isNull()) return may;
  std::vector<TopoDS_Shape> failing;
  for (TopExp_Explorer it(open.occ(), TopAbs_FACE); it.More(); it.Next())
    if (!facesValid({{Shape::fromOcc(it.Current()), Shape()}})) failing.push_back(it.Current());
  if (failing.empty()) return may;
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndUniqueAncestors(open.occ(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  for (std::size_t g = 0; g < rings.size(); ++g) {
    TopTools_MapOfShape reach;  // the ring's faces in open and the faces beside them
    for (const Shape& face : rings[g])
      for (const Shape& image : history.images(face)) {
        reach.Add(image.occ());
        for (TopExp_Explorer edge(image.occ(), TopAbs_EDGE); edge.More(); edge.Next())
          if (const TopTools_ListOfShape* beside = edgeFaces.Seek(edge.Current()))
            for (const TopoDS_Shape& other : *beside) reach.Add(other);
      }
    for (const TopoDS_Shape& face : failing)
      if (!reach.Contains(face)) may[g] = 0;
  }
  return may;
}

}  // namespace detail

Result<Shape> unifySameDomain(const Shape& shape, ShapeHistory* history) { return unifyBeside(shape, history, nullptr); }

Result<Shape> unifySameDomainAmong(const Shape& shape, const std::vector<Shape>& faces, ShapeHistory* history) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "merging faces of a null shape");
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "merging faces: no faces to merge");
  // The merging mends the edges and vertices it is given in place: it works on a copy.
  ShapeHistory copying;
  auto copy = copyShape(shape, &copying);
  if (!copy) return copy.error();
  TopTools_IndexedMapOfShape among;
  for (const Shape& face : faces)
    for (const Shape& image : copying.images(face)) among.Add(image.occ());
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(copy->occ(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  std::vector<TopoDS_Shape> keep;
  for (int e = 1; e <= edgeFaces.Extent(); ++e) {
    bool between = !edgeFaces(e).IsEmpty();
    for (TopTools_ListIteratorOfListOfShape it(edgeFaces(e)); it.More() && between; it.Next())
      between = among.Contains(it.Value());
    if (!between) keep.push_back(edgeFaces.FindKey(e));
  }
  ShapeHistory recorded;
  const Result<Shape> merged = [&] {
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(copy->occ(), TopAbs_FACE, all);
    const OperationTimeLimitWithin limit(mergingLimit(all.Extent()));
    return mergeKeeping(*copy, keep, recorded);
  }();
  if (!merged) return merged;
  Result<Shape> result =
      TopExp_Explorer(merged->occ(), TopAbs_SOLID).More() ? detail::checkedSolidResult(*merged, "face merging") : merged;
  if (result && history) {
    copying.append(recorded);
    *history = copying;
  }
  return result;
}

Result<Shape> unifySameDomainBeside(const Shape& shape, const Shape& base, ShapeHistory* history) {
  return unifyBeside(shape, history, &base);
}

Result<Shape> unifySameDomainCheckedBeside(const Shape& shape, const Shape& base, ShapeHistory* history) {
  return unifyBeside(shape, history, &base, /*measure=*/false);
}

}  // namespace kernel
