// The local cut: the faces of the body whose boxes meet the tool's box are split against the
// tool by the general fuse, the pieces are sorted by where they lie, and the body's shell is
// rebuilt from the faces away from the tool, the pieces kept and the faces the tool leaves.
#include "platform/kernel/LocalCut.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <vector>

#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel::detail {
namespace {

/// Room around the tool's box (ten times the confusion distance): faces closer than this count as near.
constexpr double kNearMargin = 1e-6;
/// The body's faces near the tool may be at most this share of them; beyond it the whole cut
/// costs no more.
constexpr int kNearShareDivisor = 4;
/// Normals that should be parallel or opposite must agree this closely to be told apart.
constexpr double kNormalAgreement = 0.5;

/// The solid shape stands for (itself, or the one solid of a compound holding only it); null otherwise.
TopoDS_Shape onlySolid(const Shape& shape) {
  if (shape.isNull()) return {};
  const TopoDS_Shape inner = unwrapped(shape).occ();
  return !inner.IsNull() && inner.ShapeType() == TopAbs_SOLID ? inner : TopoDS_Shape();
}

bool hasOneShell(const TopoDS_Shape& solid) {
  int shells = 0;
  for (TopoDS_Iterator it(solid); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_SHELL) return false;
    ++shells;
  }
  return shells == 1;
}

std::vector<TopoDS_Shape> imagesOf(const BOPAlgo_Builder& splitter, const TopoDS_Shape& shape) {
  if (const TopTools_ListOfShape* images = splitter.Images().Seek(shape))
    return std::vector<TopoDS_Shape>(images->begin(), images->end());
  return {shape};
}

/// The normal of face, as the face is oriented, where its surface passes through p.
std::optional<gp_Dir> normalAt(const TopoDS_Face& face, const gp_Pnt& p) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull()) return std::nullopt;
  const gp_Pnt local = location.IsIdentity() ? p : p.Transformed(location.Transformation().Inverted());
  GeomAPI_ProjectPointOnSurf projection(local, surface);
  if (!projection.IsDone() || projection.NbPoints() == 0) return std::nullopt;
  if (projection.LowerDistance() > BRep_Tool::Tolerance(face) + kNearMargin) return std::nullopt;
  double u = 0.0, v = 0.0;
  projection.LowerDistanceParameters(u, v);
  GeomLProp_SLProps properties(surface, u, v, 1, Precision::Confusion());
  if (!properties.IsNormalDefined()) return std::nullopt;
  gp_Dir normal = properties.Normal();
  if (!location.IsIdentity()) normal.Transform(location.Transformation());
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return normal;
}

/// +1 when the normals of the two faces (as oriented) agree where both pass through a point
/// inside piece, -1 when they are opposite, 0 when that cannot be told.
int normalsAgree(const TopoDS_Face& piece, const TopoDS_Face& other) {
  auto inside = pointInsideFace(Shape::fromOcc(piece));
  if (!inside) return 0;
  const gp_Pnt p(inside->point.x, inside->point.y, inside->point.z);
  const auto a = normalAt(piece, p);
  const auto b = normalAt(other, p);
  if (!a || !b) return 0;
  const double dot = a->Dot(*b);
  if (dot > kNormalAgreement) return 1;
  if (dot < -kNormalAgreement) return -1;
  return 0;
}

bool sameSurface(const TopoDS_Face& a, const TopoDS_Face& b) {
  TopLoc_Location aLocation, bLocation;
  return BRep_Tool::Surface(a, aLocation) == BRep_Tool::Surface(b, bLocation) && aLocation == bLocation;
}

bool isPlane(const TopoDS_Face& face) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  return !surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_Plane));
}

/// The wires of a face as the face holds them: a face made from it takes them so (the builder
/// stores them relative to the face's own orientation and place).
std::vector<TopoDS_Shape> wiresOf(const TopoDS_Face& face) {
  std::vector<TopoDS_Shape> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_WIRE) wires.push_back(it.Value());
  return wires;
}

/// True when box lies inside the tool's box.
bool within(const Bnd_Box& box, const Bnd_Box& toolBox) {
  if (box.IsVoid()) return true;
  double x0, y0, z0, x1, y1, z1, tx0, ty0, tz0, tx1, ty1, tz1;
  box.Get(x0, y0, z0, x1, y1, z1);
  toolBox.Get(tx0, ty0, tz0, tx1, ty1, tz1);
  return x0 >= tx0 && y0 >= ty0 && z0 >= tz0 && x1 <= tx1 && y1 <= ty1 && z1 <= tz1;
}

/// The one piece of a near plane face, split without its far wires, that reaches out of the
/// tool's box: the far wires lie out there, in the piece holding that part of the face. -1 when
/// not exactly one piece does.
int reachingPiece(const std::vector<TopoDS_Shape>& pieces, const Bnd_Box& toolBox) {
  int reaching = -1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Bnd_Box box;
    BRepBndLib::Add(pieces[i], box, Standard_False);
    if (within(box, toolBox)) continue;
    if (reaching >= 0) return -1;
    reaching = static_cast<int>(i);
  }
  return reaching;
}

/// The piece given back the far wires, oriented as the near face; null for a piece on another
/// surface than the near face, which the wires' curves do not lie on.
TopoDS_Face withFarWires(const TopoDS_Face& piece, const TopoDS_Face& nearFace, const std::vector<TopoDS_Shape>& farWires) {
  if (!sameSurface(piece, nearFace)) return {};
  // Oriented as the near face first, so that its own wires and the far ones, both taken as a
  // face so oriented holds them, run alike.
  const TopoDS_Face oriented = TopoDS::Face(piece.Oriented(nearFace.Orientation()));
  TopoDS_Face whole = TopoDS::Face(oriented.EmptyCopied());
  BRep_Builder builder;
  for (const TopoDS_Shape& wire : wiresOf(oriented)) builder.Add(whole, wire);
  for (const TopoDS_Shape& wire : farWires) builder.Add(whole, wire);
  return whole;
}

/// How often a shell uses an edge in each direction.
struct EdgeUses {
  int forward = 0;
  int reversed = 0;
};
using EdgeUseMap = NCollection_DataMap<TopoDS_Shape, EdgeUses, TopTools_ShapeMapHasher>;

void countEdgeUses(const TopoDS_Shape& face, EdgeUseMap& uses) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    EdgeUses* entry = uses.ChangeSeek(edge);
    if (entry == nullptr) entry = uses.Bound(edge, EdgeUses{});
    if (edge.Orientation() == TopAbs_FORWARD) ++entry->forward;
    else if (edge.Orientation() == TopAbs_REVERSED) ++entry->reversed;
    else entry->forward = entry->reversed = 2;  // an internal or external edge: no closed shell
  }
}

/// True when the faces in one piece: each of them reaches every other over shared edges.
bool connected(const std::vector<TopoDS_Shape>& faces) {
  if (faces.empty()) return false;
  NCollection_DataMap<TopoDS_Shape, std::vector<int>, TopTools_ShapeMapHasher> facesOfEdge;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (TopExp_Explorer it(faces[i], TopAbs_EDGE); it.More(); it.Next()) {
      std::vector<int>* list = facesOfEdge.ChangeSeek(it.Current());
      if (list == nullptr) list = facesOfEdge.Bound(it.Current(), {});
      list->push_back(static_cast<int>(i));
    }
  std::vector<bool> reached(faces.size(), false);
  std::vector<int> pending{0};
  reached[0] = true;
  std::size_t count = 1;
  while (!pending.empty()) {
    const int face = pending.back();
    pending.pop_back();
    for (TopExp_Explorer it(faces[static_cast<std::size_t>(face)], TopAbs_EDGE); it.More(); it.Next())
      for (int other : facesOfEdge.Find(it.Current()))
        if (!reached[static_cast<std::size_t>(other)]) {
          reached[static_cast<std::size_t>(other)] = true;
          ++count;
          pending.push_back(other);
        }
  }
  return count == faces.size();
}

struct PieceUse {
  int toolPiece;
  TopoDS_Face face;  ///< oriented as the tool's piece holds it
};

/// A face of the result with where it came from.
struct ResultFace {
  TopoDS_Face face;   ///< oriented as the result holds it
  int source = -1;    ///< the near face it is a piece of; -1 for a face the tool left
  bool unchanged = false;
};

std::optional<LocalCutOutcome> cutNearTool(const Shape& bodyShape, const Shape& toolShape) {
  const TopoDS_Shape body = onlySolid(bodyShape);
  const TopoDS_Shape tool = onlySolid(toolShape);
  if (body.IsNull() || tool.IsNull() || !hasOneShell(body)) return std::nullopt;
  // The faces away from the tool are taken over unchecked: they passed when the body did.
  if (!isKnownValid(bodyShape)) return std::nullopt;

  Bnd_Box toolBox;
  BRepBndLib::Add(tool, toolBox, Standard_False);
  toolBox.Enlarge(kNearMargin);
  std::vector<TopoDS_Face> faces;  // every face of the body, oriented as the body holds it
  std::vector<int> nearIndex;      // per face, its place among the near faces; -1 for a far face
  std::vector<TopoDS_Face> near;
  for (TopExp_Explorer it(body, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    faces.push_back(face);
    if (cachedBox(face).IsOut(toolBox)) {
      nearIndex.push_back(-1);
    } else {
      nearIndex.push_back(static_cast<int>(near.size()));
      near.push_back(face);
    }
  }
  if (near.empty() || near.size() * kNearShareDivisor > faces.size()) return std::nullopt;

  // A near plane face goes to the split with only the wires whose boxes meet the tool's box
  // (the top of a plate with many pockets holds a wire per pocket). The others lie apart from
  // all the tool can touch and come back into the one piece that reaches out of the tool's box;
  // its outer wire, holding the others, always meets the box when the face does.
  BRep_Builder builder;
  std::vector<TopoDS_Face> given(near.size());
  std::vector<std::vector<TopoDS_Shape>> farWires(near.size());
  for (std::size_t i = 0; i < near.size(); ++i) {
    given[i] = near[i];
    if (!isPlane(near[i])) continue;
    std::vector<TopoDS_Shape> nearWires;
    for (const TopoDS_Shape& wire : wiresOf(near[i]))
      (cachedBox(wire).IsOut(toolBox) ? farWires[i] : nearWires).push_back(wire);
    if (farWires[i].empty()) continue;
    TopoDS_Face reduced = TopoDS::Face(near[i].EmptyCopied());
    for (const TopoDS_Shape& wire : nearWires) builder.Add(reduced, wire);
    // The split is only as sound as the faces it is given: the face made here is checked (it has
    // few wires) before it stands for the near face.
    if (!BRepCheck_Analyzer(reduced).IsValid()) return std::nullopt;
    given[i] = reduced;
  }

  // The general fuse of the near faces with the tool splits each near face where the tool's
  // boundary crosses it, and the tool into the pieces the near faces cut it into; coinciding
  // parts of faces become one face shared by both.
  TopoDS_Compound nearFaces;
  builder.MakeCompound(nearFaces);
  for (const TopoDS_Face& face : given) builder.Add(nearFaces, face);
  BOPAlgo_Builder splitter;
  splitter.AddArgument(nearFaces);
  splitter.AddArgument(tool);
  splitter.SetRunParallel(Standard_False);
  splitter.Perform();
  if (splitter.HasErrors() || splitter.HasWarnings()) return std::nullopt;

  std::vector<TopoDS_Shape> toolPieces = imagesOf(splitter, tool);
  // A tool that only touches the near faces where they coincide with its own stays whole.
  for (const TopoDS_Shape& piece : toolPieces)
    if (piece.ShapeType() != TopAbs_SOLID) return std::nullopt;

  // The pieces of the near faces, each with the near face it came from.
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> sourceOf;
  std::vector<std::vector<TopoDS_Shape>> piecesOf(near.size());
  for (std::size_t i = 0; i < near.size(); ++i) {
    piecesOf[i] = imagesOf(splitter, given[i]);
    for (const TopoDS_Shape& piece : piecesOf[i]) {
      if (piece.ShapeType() != TopAbs_FACE) return std::nullopt;
      if (const int* known = sourceOf.Seek(piece); known != nullptr && *known != static_cast<int>(i))
        return std::nullopt;
      sourceOf.Bind(piece, static_cast<int>(i));
    }
  }

  // Where the pieces of the near faces bound pieces of the tool, and the rest of each tool
  // piece's boundary (the parts of the tool's own faces).
  NCollection_DataMap<TopoDS_Shape, std::vector<PieceUse>, TopTools_ShapeMapHasher> usesOf;
  std::vector<std::vector<TopoDS_Face>> toolFacesOf(toolPieces.size());
  for (std::size_t p = 0; p < toolPieces.size(); ++p) {
    for (TopExp_Explorer it(toolPieces[p], TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      if (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED) return std::nullopt;
      if (sourceOf.IsBound(face)) {
        std::vector<PieceUse>* uses = usesOf.ChangeSeek(face);
        if (uses == nullptr) uses = usesOf.Bound(face, {});
        uses->push_back(PieceUse{static_cast<int>(p), face});
      } else {
        toolFacesOf[p].push_back(face);
      }
    }
  }

  // A piece of the tool lies inside the body where the body's outward normal on a piece of a
  // near face bounding it agrees with the tool piece's own outward normal there: both have
  // their material on the same side. Every such face must tell the same.
  std::vector<int> insideBody(toolPieces.size(), 0);  // +1 inside, -1 outside, 0 not told yet
  for (NCollection_DataMap<TopoDS_Shape, std::vector<PieceUse>, TopTools_ShapeMapHasher>::Iterator it(usesOf);
       it.More(); it.Next()) {
    const TopoDS_Face& source = near[static_cast<std::size_t>(sourceOf.Find(it.Key()))];
    for (const PieceUse& use : it.Value()) {
      const int verdict = normalsAgree(use.face, source);
      if (verdict == 0) return std::nullopt;
      int& told = insideBody[static_cast<std::size_t>(use.toolPiece)];
      if (told != 0 && told != verdict) return std::nullopt;
      told = verdict;
    }
  }
  for (const int verdict : insideBody)
    if (verdict == 0) return std::nullopt;
  // A tool that only touches the body from outside takes nothing out: the whole cut words that.
  if (std::none_of(insideBody.begin(), insideBody.end(), [](int verdict) { return verdict > 0; })) return std::nullopt;

  // The pieces of each near face that stay: those outside the tool, and those on the tool's
  // boundary where the tool lies outside the body (touching it from outside). A piece between
  // two pieces of the tool lies inside it and goes, with one of them inside the body and the
  // other outside.
  std::vector<std::vector<ResultFace>> keptOf(near.size());
  for (std::size_t i = 0; i < near.size(); ++i) {
    const int reaching = farWires[i].empty() ? -1 : reachingPiece(piecesOf[i], toolBox);
    if (!farWires[i].empty() && reaching < 0) return std::nullopt;
    for (std::size_t k = 0; k < piecesOf[i].size(); ++k) {
      const TopoDS_Shape& piece = piecesOf[i][k];
      const std::vector<PieceUse>* uses = usesOf.Seek(piece);
      const std::size_t count = uses != nullptr ? uses->size() : 0;
      bool keep = false;
      if (count == 0) {
        keep = true;
      } else if (count == 1) {
        keep = insideBody[static_cast<std::size_t>((*uses)[0].toolPiece)] < 0;
      } else if (count == 2) {
        if (insideBody[static_cast<std::size_t>((*uses)[0].toolPiece)] ==
            insideBody[static_cast<std::size_t>((*uses)[1].toolPiece)])
          return std::nullopt;
      } else {
        return std::nullopt;
      }
      if (static_cast<int>(k) == reaching && !keep) return std::nullopt;
      if (!keep) continue;
      ResultFace kept;
      kept.source = static_cast<int>(i);
      kept.unchanged = piece.IsSame(given[i]);
      if (kept.unchanged) {
        kept.face = near[i];
      } else if (static_cast<int>(k) == reaching) {
        kept.face = withFarWires(TopoDS::Face(piece), near[i], farWires[i]);
        if (kept.face.IsNull()) return std::nullopt;
      } else if (sameSurface(TopoDS::Face(piece), near[i])) {
        kept.face = TopoDS::Face(piece.Oriented(near[i].Orientation()));
      } else {
        const TopoDS_Face forward = TopoDS::Face(piece.Oriented(TopAbs_FORWARD));
        const int agree = normalsAgree(forward, near[i]);
        if (agree == 0) return std::nullopt;
        kept.face = agree > 0 ? forward : TopoDS::Face(forward.Reversed());
      }
      keptOf[i].push_back(kept);
    }
  }
  // What the tool leaves of its own boundary inside the body bounds the rest of the body, which
  // lies on its other side.
  std::vector<ResultFace> madeByTool;
  for (std::size_t p = 0; p < toolPieces.size(); ++p) {
    if (insideBody[p] < 0) continue;
    for (const TopoDS_Face& face : toolFacesOf[p]) madeByTool.push_back(ResultFace{TopoDS::Face(face.Reversed()), -1, false});
  }

  // The result is a closed shell: every edge of the faces near the tool, old or new, is used
  // once in each direction (or no more at all), counting the uses the far faces keep (a valid closed body uses each
  // of its edges once each way, so the far faces keep what the near faces did not use).
  std::vector<TopoDS_Shape> changed;
  EdgeUseMap nearUses, resultUses;
  for (const TopoDS_Face& face : near) countEdgeUses(face, nearUses);
  for (const auto& kept : keptOf)
    for (const ResultFace& face : kept) {
      countEdgeUses(face.face, resultUses);
      if (!face.unchanged) changed.push_back(face.face);
    }
  for (const ResultFace& face : madeByTool) {
    countEdgeUses(face.face, resultUses);
    changed.push_back(face.face);
  }
  auto closes = [&](const TopoDS_Shape& edge) {
    const EdgeUses* before = nearUses.Seek(edge);
    const EdgeUses* after = resultUses.Seek(edge);
    const EdgeUses kept = after != nullptr ? *after : EdgeUses{};
    const EdgeUses far = before != nullptr ? EdgeUses{1 - before->forward, 1 - before->reversed} : EdgeUses{};
    if (far.forward < 0 || far.reversed < 0) return false;
    const int forward = kept.forward + far.forward;
    const int reversed = kept.reversed + far.reversed;
    // Used once each way, or not at all (an edge the cut took away whole).
    return (forward == 1 && reversed == 1) || (forward == 0 && reversed == 0);
  };
  for (EdgeUseMap::Iterator it(nearUses); it.More(); it.Next())
    if (!closes(it.Key())) return std::nullopt;
  for (EdgeUseMap::Iterator it(resultUses); it.More(); it.Next())
    if (!closes(it.Key())) return std::nullopt;
  // The faces that did not change are connected to the changed ones (each over an edge it
  // shared with a near face that changed), so one connected patch of changed faces makes one
  // connected shell. Several patches may mean the tool cut the body in two: the whole cut tells.
  if (!connected(changed)) return std::nullopt;

  // The changed faces are checked on their own. They cannot cross the far faces, which lie
  // outside the tool's box, nor one another, being the general fuse's split pieces; with the
  // shell closed and consistently oriented above, that leaves the faces themselves. A piece of a
  // near face on its surface has only its new wires checked with those of the old near them.
  std::vector<std::pair<Shape, Shape>> toCheck;
  for (const auto& kept : keptOf)
    for (const ResultFace& face : kept)
      if (!face.unchanged)
        toCheck.emplace_back(Shape::fromOcc(face.face),
                             sameSurface(face.face, near[static_cast<std::size_t>(face.source)])
                                 ? Shape::fromOcc(near[static_cast<std::size_t>(face.source)])
                                 : Shape());
  for (const ResultFace& face : madeByTool) toCheck.emplace_back(Shape::fromOcc(face.face), Shape());
  if (!facesValid(toCheck)) return std::nullopt;

  double removed = 0.0;
  for (std::size_t p = 0; p < toolPieces.size(); ++p) {
    if (insideBody[p] < 0) continue;
    auto piece = volume(Shape::fromOcc(toolPieces[p]));
    if (!piece || !(*piece > 0.0)) return std::nullopt;
    removed += *piece;
  }

  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (nearIndex[i] < 0) {
      builder.Add(shell, faces[i]);
      continue;
    }
    for (const ResultFace& face : keptOf[static_cast<std::size_t>(nearIndex[i])]) builder.Add(shell, face.face);
  }
  for (const ResultFace& face : madeByTool) builder.Add(shell, face.face);
  shell.Closed(Standard_True);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);

  Handle(BRepTools_History) history = new BRepTools_History();
  for (std::size_t i = 0; i < near.size(); ++i) {
    if (keptOf[i].size() == 1 && keptOf[i].front().unchanged) continue;
    if (keptOf[i].empty()) history->Remove(near[i]);
    for (const ResultFace& face : keptOf[i]) history->AddModified(near[i], face.face);
  }
  EdgeUseMap recorded;
  for (const TopoDS_Face& face : near)
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
      const TopoDS_Shape& edge = it.Current();
      if (recorded.IsBound(edge) || BRep_Tool::Degenerated(TopoDS::Edge(edge))) continue;
      recorded.Bind(edge, EdgeUses{});
      const EdgeUses& before = nearUses.Find(edge);
      const bool farKeepsIt = before.forward + before.reversed < 2;
      bool itself = farKeepsIt;
      std::vector<TopoDS_Shape> images;
      for (const TopoDS_Shape& image : imagesOf(splitter, edge)) {
        if (!resultUses.IsBound(image)) continue;
        if (image.IsSame(edge)) itself = true;
        else images.push_back(image);
      }
      for (const TopoDS_Shape& image : images) history->AddModified(edge, image);
      if (!itself && images.empty()) history->Remove(edge);
    }
  for (TopExp_Explorer it(tool, TopAbs_FACE); it.More(); it.Next()) {
    bool kept = false;
    for (const TopoDS_Shape& image : imagesOf(splitter, it.Current()))
      for (const ResultFace& face : madeByTool)
        if (face.face.IsSame(image)) {
          history->AddModified(it.Current(), face.face);
          kept = true;
        }
    if (!kept) history->Remove(it.Current());
  }
  history->AddModified(body, solid);
  history->Remove(tool);

  LocalCutOutcome outcome;
  outcome.result = Shape::fromOcc(solid);
  outcome.history = ShapeHistory::fromOcc(history);
  outcome.removedVolume = removed;
  rememberValid(outcome.result);
  return outcome;
}

}  // namespace

std::optional<LocalCutOutcome> localCut(const Shape& body, const Shape& tool) {
  std::optional<LocalCutOutcome> outcome;
  // A failure of the kernel on the way means only that the whole cut has to tell.
  if (runGuarded("local cut", [&] { outcome = cutNearTool(body, tool); })) return std::nullopt;
  return outcome;
}

}  // namespace kernel::detail
