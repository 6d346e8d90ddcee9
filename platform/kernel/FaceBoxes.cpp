// The box caches: a map from face or wire to its box and one from face to its tight box, each
// emptied when it grows past its limit; the tight box of a shape from its faces' tight boxes,
// a torus face's worked out in closed form; and the faces of the wires around a point that the
// boxes give, found through a tree of the wires' boxes for a face asked about again.
#include "platform/kernel/FaceBoxes.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Torus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kernel::detail {

namespace {

/// An angle moved by whole turns to lie at or after from (less a little).
double intoTurn(double t, double from) {
  const double start = from - 1e-9;
  return t - std::floor((t - start) / (2.0 * M_PI)) * (2.0 * M_PI);
}

bool torusFaceBoxOf(const TopoDS_Face& given, Bnd_Box& box) {
  TopoDS_Face face = given;
  face.Orientation(TopAbs_FORWARD);
  TopLoc_Location location;
  if (BRep_Tool::Surface(face, location).IsNull()) return false;
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Torus) return false;
  const gp_Torus torus = surface.Torus();
  const double major = torus.MajorRadius();
  const double minor = torus.MinorRadius();
  // On a tube that reaches the axis the normal runs along a direction at more points than the
  // four worked out below.
  if (!(major > minor) || !(minor > 0.0)) return false;

  // The edges: on them lie the extremes that are not at a point inside the face.
  Bnd_Box found;
  bool edges = false;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    if (!BRep_Tool::IsGeometric(edge)) return false;
    Bnd_Box edgeBox;
    BndLib_Add3dCurve::AddOptimal(BRepAdaptor_Curve(edge), 0.0, edgeBox);
    found.Add(edgeBox);
    edges = true;
  }
  if (!edges) return false;

  double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
  BRepTools::UVBounds(face, umin, umax, vmin, vmax);
  if (!(umax >= umin) || !(vmax >= vmin)) return false;
  // Where (u, v) lies against the face: 1 inside, 0 on its boundary, -1 outside it (or outside
  // its parameters' range).
  const auto inside = [&](double u, double v) {
    // Both parameters of a torus are angles.
    u = intoTurn(u, umin);
    v = intoTurn(v, vmin);
    if (u > umax + 1e-9 || v > vmax + 1e-9) return -1;
    const BRepClass_FaceClassifier classifier(face, gp_Pnt2d(u, v), Precision::PConfusion());
    const TopAbs_State state = classifier.State();
    return state == TopAbs_IN ? 1 : state == TopAbs_OUT ? -1 : 0;
  };

  // Inside the face a coordinate is at its extreme only where the normal runs along its axis:
  // P(u, v) = C + (R + r cos v)(cos u X + sin u Y) + r sin v Z, so along e, with e = aX + bY + cZ,
  // u = atan2(b, a) (or half a turn on) and then tan v = c / (a cos u + b sin u).
  const gp_Ax3& frame = torus.Position();
  const gp_Dir axes[3] = {gp::DX(), gp::DY(), gp::DZ()};
  for (const gp_Dir& e : axes) {
    const double a = e.Dot(frame.XDirection());
    const double b = e.Dot(frame.YDirection());
    const double c = e.Dot(frame.Direction());
    const double rho = std::hypot(a, b);
    if (rho > 1e-9) {
      const double u0 = std::atan2(b, a);
      for (const double s : {rho, -rho}) {
        const double u = s > 0.0 ? u0 : u0 + M_PI;
        const double v0 = std::atan2(c, s);
        for (const double v : {v0, v0 + M_PI})
          if (inside(u, v) > 0) found.Add(surface.Value(u, v));
      }
      continue;
    }
    // Along the axis the extremes are the tube's top and bottom circles. Where one passes through
    // the face it meets the face's boundary (a seam, if nothing else), at the same height, unless
    // the face holds it whole: that is left to the general measure.
    for (const double v : {M_PI / 2.0, -M_PI / 2.0}) {
      const double at = intoTurn(v, vmin);
      if (at > vmin + 1e-9 && at < vmax - 1e-9) return false;
    }
  }
  if (found.IsVoid()) return false;
  found.Enlarge(Precision::Confusion());
  box = found;
  return true;
}

}  // namespace

bool torusFaceBox(const TopoDS_Face& face, Bnd_Box& box) {
  // Where the kernel fails on a faulty face on the way, the face is left to the general measure,
  // which tells its own failure to its caller.
  try {
    return torusFaceBoxOf(face, box);
  } catch (const Standard_Failure&) {
    return false;
  }
}

namespace {

/// Enough for the faces of several large parts; past it the faces of parts long gone go.
constexpr int kLimit = 50000;
/// Faces of fewer wires are asked whole: taking wires out would cost more than it saves.
constexpr int kManyWires = 8;

using FaceBoxMap = NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_ShapeMapHasher>;

FaceBoxMap& boxes() {
  thread_local FaceBoxMap map;
  return map;
}

/// The tight boxes of faces, each face by its orientation too: the tight box looks at the face
/// as it is oriented, where the loose one does not.
using TightBoxMap = NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_OrientedShapeMapHasher>;

TightBoxMap& tightBoxes() {
  thread_local TightBoxMap map;
  return map;
}

const Bnd_Box& cachedTightFaceBox(const TopoDS_Shape& face) {
  TightBoxMap& map = tightBoxes();
  if (const Bnd_Box* known = map.Seek(face)) return *known;
  if (map.Extent() >= kLimit) map.Clear();
  Bnd_Box box;
  if (!torusFaceBox(TopoDS::Face(face), box)) BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
  return *map.Bound(face, box);
}

/// The wires of a plane face of many wires, in the face's order, from its second query on the
/// tree of their boxes, and the faces of some of its wires made for the queries so far: a point
/// near the same wires gets the very face made before, so that what is kept with a face (the
/// intersector of a ray cast) is made once for it.
struct FaceWires {
  std::size_t queries = 0;
  std::vector<TopoDS_Shape> wires;
  std::optional<BoxTree> tree;
  std::map<std::vector<int>, TopoDS_Face> arounds;
};

/// Each entry holds its face's wires: once the entries hold this many wires in all, the map
/// starts again, so that the faces of parts long gone do not stay.
constexpr std::size_t kWireLimit = 100000;

using FaceWiresMap = NCollection_DataMap<TopoDS_Shape, std::shared_ptr<FaceWires>, TopTools_OrientedShapeMapHasher>;

struct KeptWires {
  FaceWiresMap map;
  std::size_t wires = 0;
  void clear() {
    map.Clear();
    wires = 0;
  }
};

KeptWires& faceWires() {
  thread_local KeptWires kept;
  return kept;
}

}  // namespace

const Bnd_Box& cachedBox(const TopoDS_Shape& shape) {
  FaceBoxMap& map = boxes();
  if (const Bnd_Box* known = map.Seek(shape)) return *known;
  if (map.Extent() >= kLimit) map.Clear();
  Bnd_Box box;
  BRepBndLib::Add(shape, box, Standard_False);
  return *map.Bound(shape, box);
}

Bnd_Box tightBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  // Edges outside faces and vertices outside edges count as well; such a shape is measured whole.
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
      TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More()) {
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    return box;
  }
  // The tight box of a shape is the box about the tight boxes of its faces, each taken on its own.
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    const Bnd_Box& face = cachedTightFaceBox(it.Current());
    if (face.IsVoid()) continue;
    double x0, y0, z0, x1, y1, z1;
    face.Get(x0, y0, z0, x1, y1, z1);
    box.Update(x0, y0, z0, x1, y1, z1);
  }
  return box;
}

void forgetCachedBoxes() {
  boxes().Clear();
  tightBoxes().Clear();
  faceWires().clear();
}

std::optional<AxisBox> axisBoxOf(const Bnd_Box& box) {
  if (box.IsVoid()) return std::nullopt;
  AxisBox out;
  box.Get(out.lo[0], out.lo[1], out.lo[2], out.hi[0], out.hi[1], out.hi[2]);
  return out;
}

TopoDS_Face faceAroundPoint(const TopoDS_Face& face, const gp_Pnt& p, double tolerance) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return face;
  KeptWires& kept = faceWires();
  std::shared_ptr<FaceWires> known;
  if (const auto* found = kept.map.Seek(face)) {
    known = *found;
  } else {
    known = std::make_shared<FaceWires>();
    for (TopoDS_Iterator it(face); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_WIRE) known->wires.push_back(it.Value());
    // Only faces of many wires are kept: the others are asked whole without looking at a wire.
    if (static_cast<int>(known->wires.size()) > kManyWires) {
      if (kept.wires + known->wires.size() > kWireLimit) kept.clear();
      kept.map.Bind(face, known);
      kept.wires += known->wires.size();
    }
  }
  const std::vector<TopoDS_Shape>& wires = known->wires;
  if (static_cast<int>(wires.size()) <= kManyWires) return face;
  const double margin = tolerance + BRep_Tool::Tolerance(face);
  const auto holds = [&](const TopoDS_Shape& wire) {
    Bnd_Box box = cachedBox(wire);
    box.Enlarge(margin);
    return !box.IsOut(p);
  };
  std::vector<int> near;
  if (++known->queries < 2) {
    for (std::size_t i = 0; i < wires.size(); ++i)
      if (holds(wires[i])) near.push_back(static_cast<int>(i));
  } else {
    if (!known->tree) {
      std::vector<std::pair<int, AxisBox>> boxes;
      for (std::size_t i = 0; i < wires.size(); ++i)
        if (const auto box = axisBoxOf(cachedBox(wires[i]))) boxes.emplace_back(static_cast<int>(i), *box);
      known->tree.emplace(std::move(boxes));
    }
    // The boxes in the tree lack the margin: a point within margin of a box, with room to spare,
    // may lie in the grown box.
    const double room = 2.0 * margin + 1e-9 * (std::fabs(p.X()) + std::fabs(p.Y()) + std::fabs(p.Z()));
    const double at[3] = {p.X(), p.Y(), p.Z()};
    for (int i : known->tree->candidates([&](const AxisBox& box) {
           for (int k = 0; k < 3; ++k)
             if (at[k] < box.lo[k] - room || at[k] > box.hi[k] + room) return false;
           return true;
         }))
      if (holds(wires[static_cast<std::size_t>(i)])) near.push_back(i);
  }
  if (near.empty()) return face;
  if (const auto made = known->arounds.find(near); made != known->arounds.end()) return made->second;
  TopoDS_Face around = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  for (int i : near) builder.Add(around, wires[static_cast<std::size_t>(i)]);
  // A face that is not kept (of a map that started again) keeps its faces with it.
  if (kept.map.IsBound(face)) {
    if (kept.wires + near.size() > kWireLimit) {
      kept.clear();
      return around;
    }
    kept.wires += near.size();
    known->arounds.emplace(std::move(near), around);
  }
  return around;
}

}  // namespace kernel::detail
