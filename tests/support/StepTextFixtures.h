// STEP text as real CAD exports carry it around a solid: styling, tolerances and dimensions,
// some of them faulty, added to a file our writer wrote.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

/// The text of a file, read whole; throws std::runtime_error when it cannot be read.
std::string readTextFile(const std::filesystem::path& path);

/// The id ("#17") of the first entity whose text after "#N = " matches the regular expression
/// pattern from its start, in text as our writer writes it; throws std::runtime_error when
/// there is none.
std::string entityIdMatching(const std::string& text, const std::string& pattern);
/// The same for the first entity of a type.
std::string entityIdOf(const std::string& text, const std::string& type);

/// text with entities added at the end of its data section.
std::string withEntities(const std::string& text, const std::string& entities);
/// text with the first entity of a type written anew after its id ("TYPE(...)").
std::string replacingEntity(const std::string& text, const std::string& type, const std::string& statement);

/// A style on the first face of the solid whose rendering method is a string where an
/// enumeration belongs (entities #9001 to #9007).
std::string faultyStyling(const std::string& text);
/// A flatness tolerance on a shape aspect of the part whose magnitude is a point where a
/// measure belongs (#9010, #9011).
std::string faultyTolerance(const std::string& text);
/// A dimension whose applies_to names itself (#9020).
std::string selfNamingDimension();
/// A second shape of the part, tessellated, as AP242 exports add it beside the B-rep
/// (#9100 to #9104).
std::string tessellatedShape(const std::string& text);

/// text, a part file as our writer writes it, made the one component of an assembly that
/// places it shifted by offset millimetres along x (entities #9200 to #9216); the assembly's
/// placement of the component is #9209, the transformation #9215.
std::string asAssemblyComponent(const std::string& text, double offset);

/// A whole AP242 file whose part's only shape is a tessellated tetrahedron, without a B-rep.
std::string tessellatedPart();

/// The ways a careless or hostile hand spoils a part file, each applied by faultyText to the
/// solid's own entities (where it has entities) of a file our writer wrote.
enum class StepTextFault {
  LongString,        ///< the product's name 16,381 characters long
  LongComment,       ///< a comment of 16,383 characters before the data (the file is sound)
  CutShort,          ///< the file cut off in the middle of its data
  NoEnd,             ///< without its last line, END-ISO-10303-21;
  NoHeader,          ///< without its HEADER section
  UnclosedComment,   ///< a comment opened near the end and never closed
  FormFeeds,         ///< a form feed after every entity (the file is sound)
  ZeroDirection,     ///< the first direction (0.,0.,0.)
  EmptyDirection,    ///< the first direction without ratios
  ClosedLineEdge,    ///< an edge along a line that ends where it starts
  HugeKnots,         ///< the first line of an edge made a B-spline of knots (0, 1E308)
  VertexLoopBound,   ///< the first face bound made a vertex loop
  RepeatedFace,      ///< 100 copies of the first face in the shell
  HugeCircle,        ///< the first circle of radius 1E300
  BareVertex,        ///< the first vertex point made a vertex without a point
  RepeatedBound,     ///< the first face listing its bound 1,001 times
  RepeatedEdge,      ///< the first loop listing its first edge 100,001 times
  FarPoint,          ///< a point of the solid 999.999 km out along every axis (1,732 km away)
};

/// text, a part file as our writer writes it in millimetres, with the fault.
std::string faultyText(const std::string& text, StepTextFault fault);

}  // namespace testsupport
