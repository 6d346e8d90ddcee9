// STEP text around a solid, made by editing what our writer wrote.
#include "tests/support/StepTextFixtures.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string entityIdMatching(const std::string& text, const std::string& pattern) {
  std::smatch found;
  if (!std::regex_search(text, found, std::regex("#([0-9]+) = " + pattern)))
    throw std::runtime_error("the file has no entity like " + pattern);
  return "#" + found[1].str();
}

std::string entityIdOf(const std::string& text, const std::string& type) { return entityIdMatching(text, type + "\\("); }

std::string withEntities(const std::string& text, const std::string& entities) {
  const std::size_t end = text.rfind("ENDSEC;");
  if (end == std::string::npos) throw std::runtime_error("the file has no data section");
  return text.substr(0, end) + entities + text.substr(end);
}

std::string replacingEntity(const std::string& text, const std::string& type, const std::string& statement) {
  const std::string id = entityIdOf(text, type);
  const std::size_t start = text.find(id + " = " + type + "(");
  const std::size_t end = text.find(";\n", start);
  return text.substr(0, start) + id + " = " + statement + text.substr(end);
}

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
  const auto id = [first](int offset) { return "#" + std::to_string(first + offset); };
  return id(0) + " = TESSELLATED_SHAPE_REPRESENTATION(''," + "(" + id(1) + ")," + context + ");\n" + id(1) +
         " = TESSELLATED_SOLID('',(" + id(2) + "),$);\n" + id(2) + " = TRIANGULATED_FACE(''," + id(3) +
         ",4,((0.,0.,1.)),$,(1,2,3,4),((1,2,3),(1,2,4),(1,3,4),(2,3,4)));\n" + id(3) +
         " = COORDINATES_LIST('',4,((0.,0.,0.),(10.,0.,0.),(0.,10.,0.),(0.,0.,10.)));\n";
}

}  // namespace

std::string tessellatedShape(const std::string& text) {
  return "#9100 = SHAPE_DEFINITION_REPRESENTATION(" + entityIdOf(text, "PRODUCT_DEFINITION_SHAPE") + ",#9101);\n" +
         tessellatedTetrahedron(9101, entityIdMatching(text, "\\( GEOMETRIC_REPRESENTATION_CONTEXT\\(3\\)"));
}

std::string asAssemblyComponent(const std::string& text, double offset) {
  const std::string context = entityIdMatching(text, "\\( GEOMETRIC_REPRESENTATION_CONTEXT\\(3\\)");
  const std::string representation = entityIdOf(text, "ADVANCED_BREP_SHAPE_REPRESENTATION");
  // The representation's own frame is its first item.
  std::smatch items;
  std::regex_search(text, items, std::regex(representation + " = ADVANCED_BREP_SHAPE_REPRESENTATION\\('',\\((#[0-9]+)"));
  std::ostringstream shift;
  shift << offset;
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

}  // namespace testsupport
