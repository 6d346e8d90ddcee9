// Lofts over BRepOffsetAPI_ThruSections.
#include "platform/kernel/Loft.h"

#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

// Reduces each section to one closed wire, feeds the wires in list order to a solid builder, and
// passes the built shape on to the solid check. The first unsuitable section ends the call with an
// error that gives its place counted from 1, before anything is built.
Result<Shape> loft(const std::vector<Shape>& sections, bool ruled) {
  if (sections.size() < 2) return makeError(ErrorCode::InvalidArgument, "loft: at least two sections are needed");
  auto raw = detail::guarded<Shape>("loft", [&]() -> Result<Shape> {
    BRepOffsetAPI_ThruSections thru(/*isSolid=*/Standard_True, ruled ? Standard_True : Standard_False);
    // Lets the builder even out the wires' edge counts and starting points, so that a square can
    // be joined to a circle.
    thru.CheckCompatibility(Standard_True);
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const std::string which = "loft: section " + std::to_string(i + 1);
      const Shape& section = sections[i];
      TopoDS_Wire wire;
      if (section.type() == ShapeType::Face) {
        // A face's direct children are its wires: one hole makes the count 2 and the face is
        // refused, so the outer wire taken below is the whole boundary.
        int wires = 0;
        for (TopoDS_Iterator it(section.occ()); it.More(); it.Next()) ++wires;
        if (wires != 1) return makeError(ErrorCode::InvalidArgument, which + " has holes, which a loft cannot carry");
        wire = BRepTools::OuterWire(TopoDS::Face(section.occ()));
      } else if (section.type() == ShapeType::Wire) {
        wire = TopoDS::Wire(section.occ());
        if (!BRep_Tool::IsClosed(wire)) return makeError(ErrorCode::InvalidArgument, which + " is not closed");
      } else {
        return makeError(ErrorCode::InvalidArgument, which + " is neither a face nor a wire");
      }
      thru.AddWire(wire);
    }
    thru.Build();
    if (!thru.IsDone()) return makeError(ErrorCode::OperationFailed, "the loft could not be made through those sections");
    return Shape::fromOcc(thru.Shape());
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "loft");
}

}  // namespace kernel
