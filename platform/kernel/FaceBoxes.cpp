// The box cache: a map from face or wire to box, emptied when it grows past its limit; and the
// faces of the wires around a point that the boxes give.
#include "platform/kernel/FaceBoxes.h"

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace kernel::detail {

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

}  // namespace

const Bnd_Box& cachedBox(const TopoDS_Shape& shape) {
  FaceBoxMap& map = boxes();
  if (const Bnd_Box* known = map.Seek(shape)) return *known;
  if (map.Extent() >= kLimit) map.Clear();
  Bnd_Box box;
  BRepBndLib::Add(shape, box, Standard_False);
  return *map.Bound(shape, box);
}

void forgetCachedBoxes() { boxes().Clear(); }

TopoDS_Face faceAroundPoint(const TopoDS_Face& face, const gp_Pnt& p, double tolerance) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return face;
  std::vector<TopoDS_Shape> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_WIRE) wires.push_back(it.Value());
  if (static_cast<int>(wires.size()) <= kManyWires) return face;
  const double margin = tolerance + BRep_Tool::Tolerance(face);
  TopoDS_Face around = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  bool any = false;
  for (const TopoDS_Shape& wire : wires) {
    Bnd_Box box = cachedBox(wire);
    box.Enlarge(margin);
    if (box.IsOut(p)) continue;
    builder.Add(around, wire);
    any = true;
  }
  return any ? around : face;
}

}  // namespace kernel::detail
