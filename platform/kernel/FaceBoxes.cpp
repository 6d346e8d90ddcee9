// The box cache: a map from face or wire to box, emptied when it grows past its limit.
#include "platform/kernel/FaceBoxes.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

namespace kernel::detail {

namespace {

/// Enough for the faces of several large parts; past it the faces of parts long gone go.
constexpr int kLimit = 50000;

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

}  // namespace kernel::detail
