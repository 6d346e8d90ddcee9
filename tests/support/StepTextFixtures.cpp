// STEP text around a solid, made by editing what our writer wrote.
#include "tests/support/StepTextFixtures.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string readTextFile(const std::filesystem::path& path) {
  // Binary mode keeps the line ends as they are in the file; the functions below look for ";\n"
  // literally.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// First means first in the text, not the lowest number. The number is group 1, ahead of any group
// in pattern, and pattern is a regular expression, so a literal parenthesis in it must be escaped.
std::string entityIdMatching(const std::string& text, const std::string& pattern) {
  std::smatch found;
  if (!std::regex_search(text, found, std::regex("#([0-9]+) = " + pattern)))
    throw std::runtime_error("the file has no entity like " + pattern);
  return "#" + found[1].str();
}

// The parenthesis ends the type's name, so PRODUCT does not find PRODUCT_CONTEXT, and the "= "
// before it keeps LINE from finding a longer name that ends in LINE.
std::string entityIdOf(const std::string& text, const std::string& type) { return entityIdMatching(text, type + "\\("); }

std::string withEntities(const std::string& text, const std::string& entities) {
  // Searched from the back, because the header section closes with ENDSEC; too. The entities go
  // directly in front of it, so they should end with their own line break.
  const std::size_t end = text.rfind("ENDSEC;");
  if (end == std::string::npos) throw std::runtime_error("the file has no data section");
  return text.substr(0, end) + entities + text.substr(end);
}

// Other entities refer to this one by its id, which stays, so they now reach the new statement.
// statement comes without a semicolon: the old ";\n" is kept as the start of the remaining text.
std::string replacingEntity(const std::string& text, const std::string& type, const std::string& statement) {
  const std::string id = entityIdOf(text, type);
  const std::size_t start = text.find(id + " = " + type + "(");
  const std::size_t end = text.find(";\n", start);
  return text.substr(0, start) + id + " = " + statement + text.substr(end);
}

// Returns the new statements alone, for withEntities to add; text is read only for the ids they
// refer to. The fixed ids, here and in the functions below, do not overlap, so several additions
// can go into one file as long as its own ids stay below #9001.
std::string faultyStyling(const std::string& text) {
  return "#9001 = SURFACE_STYLE_RENDERING('flat',#9002);\n#9002 = COLOUR_RGB('',0.5,0.5,0.5);\n"
         "#9003 = SURFACE_SIDE_STYLE('',(#9001));\n#9004 = SURFACE_STYLE_USAGE(.BOTH.,#9003);\n"
         "#9005 = PRESENTATION_STYLE_ASSIGNMENT((#9004));\n#9006 = STYLED_ITEM('colour',(#9005)," +
         entityIdOf(text, "ADVANCED_FACE") + ");\n#9007 = MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#9006)," +
         entityIdMatching(text, "\\( GEOMETRIC_REPRESENTATION_CONTEXT\\(3\\)") + ");\n";
}

std::string faultyTolerance(const std::string& text) {
  return "#9010 = SHAPE_ASPECT('top',''," + entityIdOf(text, "PRODUCT_DEFINITION_SHAPE") +
         ",.T.);\n#9011 = FLATNESS_TOLERANCE('flatness',''," + entityIdOf(text, "CARTESIAN_POINT") + ",#9010);\n";
}

std::string selfNamingDimension() { return "#9020 = DIMENSIONAL_SIZE(#9020,'diameter');\n"; }

namespace {

/// A tessellated tetrahedron of 10 mm and its representation #first in the context given.
std::string tessellatedTetrahedron(int first, const std::string& context) {
  // Takes up the four ids from first to first + 3, which the caller must leave free.
  const auto id = [first](int offset) { return "#" + std::to_string(first + offset); };
  // The representation lists the solid, the solid its one face, and the face takes its four
  // triangles from the coordinate list by indices that count from 1. The coordinates are bare
  // numbers: 10. means 10 mm only when the context's length unit is the millimetre.
  return id(0) + " = TESSELLATED_SHAPE_REPRESENTATION(''," + "(" + id(1) + ")," + context + ");\n" + id(1) +
         " = TESSELLATED_SOLID('',(" + id(2) + "),$);\n" + id(2) + " = TRIANGULATED_FACE(''," + id(3) +
         ",4,((0.,0.,1.)),$,(1,2,3,4),((1,2,3),(1,2,4),(1,3,4),(2,3,4)));\n" + id(3) +
         " = COORDINATES_LIST('',4,((0.,0.,0.),(10.,0.,0.),(0.,10.,0.),(0.,0.,10.)));\n";
}

}  // namespace

std::string tessellatedShape(const std::string& text) {
  // Hangs on the same product definition shape as the B-rep and uses the same context, so both
  // shapes belong to one part and share its units.
  return "#9100 = SHAPE_DEFINITION_REPRESENTATION(" + entityIdOf(text, "PRODUCT_DEFINITION_SHAPE") + ",#9101);\n" +
         tessellatedTetrahedron(9101, entityIdMatching(text, "\\( GEOMETRIC_REPRESENTATION_CONTEXT\\(3\\)"));
}

std::string asAssemblyComponent(const std::string& text, double offset) {
  const std::string context = entityIdMatching(text, "\\( GEOMETRIC_REPRESENTATION_CONTEXT\\(3\\)");
  const std::string representation = entityIdOf(text, "ADVANCED_BREP_SHAPE_REPRESENTATION");
  // The representation's own frame is its first item.
  std::smatch items;
  // Group 1 is the first id in the list of items, which the transformation below needs as the
  // frame to start from.
  std::regex_search(text, items, std::regex(representation + " = ADVANCED_BREP_SHAPE_REPRESENTATION\\('',\\((#[0-9]+)"));
  std::ostringstream shift;
  shift << offset;
  // The assembly's representation #9204 holds two frames, its own at the origin (#9205) and the
  // shifted one (#9209). #9215 maps the part's frame onto #9209: with offset 25.5 a part frame at
  // the origin lands at (25.5, 0, 0). #9212 makes the part a component of the assembly, and #9216
  // ties that use to the transformation. The lookups read the text as it was passed in, so
  // PRODUCT_DEFINITION finds the part's entity and not #9202.
  return withEntities(
      text, "#9200 = PRODUCT('assembly','assembly','',(" + entityIdOf(text, "PRODUCT_CONTEXT") + "));\n"
            "#9201 = PRODUCT_DEFINITION_FORMATION('','',#9200);\n"
            "#9202 = PRODUCT_DEFINITION('design','',#9201," + entityIdOf(text, "PRODUCT_DEFINITION_CONTEXT") + ");\n"
            "#9203 = PRODUCT_DEFINITION_SHAPE('','',#9202);\n"
            "#9204 = SHAPE_REPRESENTATION('',(#9205,#9209)," + context + ");\n"
            "#9205 = AXIS2_PLACEMENT_3D('',#9206,#9207,#9208);\n#9206 = CARTESIAN_POINT('',(0.,0.,0.));\n"
            "#9207 = DIRECTION('',(0.,0.,1.));\n#9208 = DIRECTION('',(1.,0.,0.));\n"
            "#9209 = AXIS2_PLACEMENT_3D('',#9210,#9207,#9208);\n#9210 = CARTESIAN_POINT('',(" + shift.str() + ",0.,0.));\n"
            "#9211 = SHAPE_DEFINITION_REPRESENTATION(#9203,#9204);\n"
            "#9212 = NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','component','',#9202," + entityIdOf(text, "PRODUCT_DEFINITION") + ",$);\n"
            "#9213 = PRODUCT_DEFINITION_SHAPE('','',#9212);\n"
            "#9214 = ( REPRESENTATION_RELATIONSHIP('',''," + representation + ",#9204) "
            "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#9215) SHAPE_REPRESENTATION_RELATIONSHIP() );\n"
            "#9215 = ITEM_DEFINED_TRANSFORMATION('',''," + items[1].str() + ",#9209);\n"
            "#9216 = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#9214,#9213);\n");
}

std::string tessellatedPart() {
  // #1 to #9 describe the product, the tetrahedron takes #10 to #13, and #30 to #34 are the
  // context with its units. #9 refers to #10, so the number passed to tessellatedTetrahedron must
  // change along with it. #31 makes the coordinates millimetres.
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('tessellated part'),'2;1');\n"
         "FILE_NAME('tessellated.stp','2024-01-01T00:00:00',(''),(''),'','','');\n"
         "FILE_SCHEMA(('AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }'));\nENDSEC;\nDATA;\n"
         "#1 = APPLICATION_CONTEXT('managed model based 3d engineering');\n"
         "#2 = APPLICATION_PROTOCOL_DEFINITION('international standard','ap242_managed_model_based_3d_engineering',2011,#1);\n"
         "#3 = PRODUCT_CONTEXT('',#1,'mechanical');\n#4 = PRODUCT('tetrahedron','tetrahedron','',(#3));\n"
         "#5 = PRODUCT_DEFINITION_FORMATION('','',#4);\n#6 = PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
         "#7 = PRODUCT_DEFINITION('design','',#5,#6);\n#8 = PRODUCT_DEFINITION_SHAPE('','',#7);\n"
         "#9 = SHAPE_DEFINITION_REPRESENTATION(#8,#10);\n" +
         tessellatedTetrahedron(10, "#30") +
         "#30 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#34)) "
         "GLOBAL_UNIT_ASSIGNED_CONTEXT((#31,#32,#33)) REPRESENTATION_CONTEXT('',''));\n"
         "#31 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
         "#32 = ( NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );\n"
         "#33 = ( NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT() );\n"
         "#34 = UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#31,'distance_accuracy_value','');\n"
         "ENDSEC;\nEND-ISO-10303-21;\n";
}

namespace {

std::string statementOf(const std::string& text, const std::string& id) {
  // The " = " after the id keeps #1 from finding #12, and passes over places that only refer to
  // the entity.
  const std::size_t start = text.find(id + " = ");
  if (start == std::string::npos) throw std::runtime_error("the file has no entity " + id);
  // The statement includes its ";\n", hence the 2: from 100 with the semicolon at 130 it is 32
  // characters.
  return text.substr(start, text.find(";\n", start) + 2 - start);
}

/// text with what follows the first occurrence of opening inserted at its end.
std::string insertingAfter(const std::string& text, const std::string& opening, const std::string& inserted) {
  // opening is literal text here, whereas firstListed takes a regular expression; the callers
  // escape the parenthesis only for the latter.
  const std::size_t at = text.find(opening);
  if (at == std::string::npos) throw std::runtime_error("the file has no " + opening);
  return text.substr(0, at + opening.size()) + inserted + text.substr(at + opening.size());
}

std::string repeatedReference(const std::string& id, int count) {
  std::string list;
  // Every reference ends with a comma, the last one too, since the list goes in front of an
  // element that is already there.
  for (int i = 0; i < count; ++i) list += id + ",";
  return list;
}

/// The first reference in a list that follows opening.
std::string firstListed(const std::string& text, const std::string& opening) {
  std::smatch found;
  if (!std::regex_search(text, found, std::regex(opening + "\\((#[0-9]+)")))
    throw std::runtime_error("the file has no list after " + opening);
  return found[1].str();
}

/// The first edge whose curve runs along a line, with its start and end vertex.
std::smatch firstLineEdge(const std::string& text) {
  // The groups are the edge's number without its #, the start vertex, the end vertex and the
  // curve. The match returned points into text, so text must outlive it.
  static const std::regex edge("#([0-9]+) = EDGE_CURVE\\('',(#[0-9]+),(#[0-9]+),(#[0-9]+),");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), edge); it != std::sregex_iterator(); ++it) {
    std::smatch curve;
    // Kept in a variable because the match in curve points into it.
    const std::string statement = statementOf(text, (*it)[4].str());
    // The edge's curve is a surface curve whose first reference is the curve in space. Edges
    // written in another way are passed over.
    if (!std::regex_search(statement, curve, std::regex("SURFACE_CURVE\\('',(#[0-9]+)"))) continue;
    if (statementOf(text, curve[1].str()).find("= LINE(") != std::string::npos) return *it;
  }
  throw std::runtime_error("the file has no edge along a line");
}

}  // namespace

// Unlike faultyStyling and its like, this returns the whole text with the fault in place. Faults
// that rewrite an entity keep its id, so the rest of the solid still refers to it.
std::string faultyText(const std::string& text, StepTextFault fault) {
  switch (fault) {
  case StepTextFault::LongString: {
    // 9 is the length of PRODUCT(' and leads to the name's first character; the old name up to its
    // closing quote is replaced.
    const std::size_t name = text.find("PRODUCT('") + 9;
    return text.substr(0, name) + std::string(16381, 'n') + text.substr(text.find('\'', name));
  }
  case StepTextFault::LongComment: return insertingAfter(text, "DATA;\n", "/*" + std::string(16383, 'c') + "*/\n");
  case StepTextFault::CutShort: return text.substr(0, text.size() / 2);
  case StepTextFault::NoEnd: return text.substr(0, text.rfind("END-ISO-10303-21;"));
  case StepTextFault::NoHeader: {
    // The first ENDSEC; after HEADER; is the header's own. The 8 steps over it and its line break,
    // so DATA; follows the file's first line.
    const std::size_t header = text.find("HEADER;");
    return text.substr(0, header) + text.substr(text.find("ENDSEC;\n", header) + 8);
  }
  case StepTextFault::UnclosedComment: {
    const std::size_t end = text.rfind("ENDSEC;");
    // Opened before the last ENDSEC;, so the comment swallows the end of the data section and the
    // file's last line with it.
    return text.substr(0, end) + "/* a note\n" + text.substr(end);
  }
  // Only line breaks followed by an entity's # match, so the header's lines stay as they are.
  case StepTextFault::FormFeeds: return std::regex_replace(text, std::regex(";\n#"), ";\n\f#");
  case StepTextFault::ZeroDirection: return replacingEntity(text, "DIRECTION", "DIRECTION('',(0.,0.,0.))");
  case StepTextFault::EmptyDirection: return replacingEntity(text, "DIRECTION", "DIRECTION('',())");
  case StepTextFault::ClosedLineEdge: {
    const std::smatch edge = firstLineEdge(text);
    const std::string id = "#" + edge[1].str();
    // Both vertices become the start vertex, while the curve and sense stay: ('',#21,#23,#41,.T.)
    // turns into ('',#21,#21,#41,.T.).
    return std::regex_replace(text, std::regex(id + " = EDGE_CURVE\\('',#[0-9]+,#[0-9]+,"),
                              id + " = EDGE_CURVE(''," + edge[2].str() + "," + edge[2].str() + ",",
                              std::regex_constants::format_first_only);
  }
  case StepTextFault::HugeKnots: {
    const std::string point = entityIdOf(text, "CARTESIAN_POINT");
    // Apart from the knot's size the curve adds up: degree 1 with two poles needs 2 + 1 + 1 = 4
    // knots, and the multiplicities (2,2) give 4. Both poles are the same point.
    return replacingEntity(text, "LINE", "B_SPLINE_CURVE_WITH_KNOTS('',1,(" + point + "," + point +
                                             "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.E308),.UNSPECIFIED.)");
  }
  case StepTextFault::VertexLoopBound:
    // The face still refers to its bound by the old id; only the loop behind the bound is now
    // #9300, made of a vertex of the solid.
    return withEntities(replacingEntity(text, "FACE_BOUND", "FACE_BOUND('',#9300,.T.)"),
                        "#9300 = VERTEX_LOOP(''," + entityIdOf(text, "VERTEX_POINT") + ");\n");
  case StepTextFault::RepeatedFace: {
    const std::string face = entityIdOf(text, "ADVANCED_FACE");
    // The statement without its id, from " = " to the line break, ready to follow a new id. The
    // copies therefore share the first face's bounds and surface.
    const std::string body = statementOf(text, face).substr(face.size());
    std::string copies, listed;
    // 99 copies, #9400 to #9498, make 100 faces with the original, which stays in the list behind
    // them.
    for (int k = 0; k < 99; ++k) {
      copies += "#" + std::to_string(9400 + k) + body;
      listed += "#" + std::to_string(9400 + k) + ",";
    }
    return withEntities(insertingAfter(text, "CLOSED_SHELL('',(", listed), copies);
  }
  case StepTextFault::HugeCircle:
    // The group is written $01 with two digits because 1.E300 follows it: $11 would be read as
    // group 11.
    return std::regex_replace(text, std::regex("(= CIRCLE\\('',#[0-9]+,)[^)]*\\)"), "$011.E300)",
                              std::regex_constants::format_first_only);
  case StepTextFault::BareVertex: return replacingEntity(text, "VERTEX_POINT", "VERTEX('')");
  case StepTextFault::RepeatedBound:
    // 1,000 references in front of the one already there make 1,001. firstListed takes the pattern
    // up to the list and adds the opening parenthesis itself.
    return insertingAfter(text, "ADVANCED_FACE('',(", repeatedReference(firstListed(text, "ADVANCED_FACE\\('',"), 1000));
  case StepTextFault::RepeatedEdge:
    return insertingAfter(text, "EDGE_LOOP('',(", repeatedReference(firstListed(text, "EDGE_LOOP\\('',"), 100000));
  case StepTextFault::FarPoint:
    return replacingEntity(text, "CARTESIAN_POINT", "CARTESIAN_POINT('',(999999000.,999999000.,999999000.))");
  }
  // Each case returns, so this is reached only by a value without a case, such as an enumerator
  // added later.
  throw std::logic_error("no such fault");
}

}  // namespace testsupport
