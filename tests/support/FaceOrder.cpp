// The faces of a shape in TopExp::MapShapes order.
#include "tests/support/FaceOrder.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

namespace testsupport {

std::vector<kernel::Shape> facesInMapOrder(const kernel::Shape& shape) {
  std::vector<kernel::Shape> faces;
  if (shape.isNull()) return faces;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape.occ(), TopAbs_FACE, map);
  for (int i = 1; i <= map.Extent(); ++i) faces.push_back(kernel::Shape::fromOcc(map(i)));
  return faces;
}

}  // namespace testsupport
