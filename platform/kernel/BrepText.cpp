// BREP text round trip over BRepTools.
#include "platform/kernel/BrepText.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Shape.hxx>

#include <sstream>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

// Shapes go to BREP text and back through in-memory string streams, with the Open CASCADE calls
// run inside detail::guarded and a null shape or a failed stream reported as an error result.
Result<std::string> toBrepText(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "the null shape has no BREP text");
  return detail::guarded<std::string>("BREP writing", [&]() -> Result<std::string> {
    std::ostringstream out;
    BRepTools::Write(shape.occ(), out);
    if (!out) return makeError(ErrorCode::WriteFailed, "the BREP text could not be written");
    return out.str();
  });
}

Result<Shape> fromBrepText(const std::string& text) {
  // BRepTools::Write puts these words in its header, so text without them, the empty string
  // included, is refused before the reader sees it.
  if (text.find("CASCADE Topology") == std::string::npos)
    return makeError(ErrorCode::InvalidArgument, "the text is not BREP text");
  return detail::guarded<Shape>("BREP reading", [&]() -> Result<Shape> {
    std::istringstream in(text);
    TopoDS_Shape shape;
    BRep_Builder builder;
    BRepTools::Read(shape, in, builder);
    // A shape still null after Read is the sign that nothing was read.
    if (shape.IsNull()) return makeError(ErrorCode::InvalidArgument, "the BREP text holds no shape");
    return Shape::fromOcc(shape);
  });
}

}  // namespace kernel
