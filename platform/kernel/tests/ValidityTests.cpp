// The validity check of faces of many wires, which is done in parts of the wires whose boxes
// meet: it must find every fault the check of the whole face finds, and pass what that passes.
// A solid whose shell uses an edge in more than two faces, which BRepCheck passes, is refused.
// A fillet's or chamfer's result, checked beside the solid it was made from, gets the answer of
// the check of the whole result.
#include <gtest/gtest.h>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "platform/kernel/BlendVariants.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Chamfer.h"
#include "platform/kernel/Fillet.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/GrooveFixtures.h"

namespace {

using kernel::Point;
using kernel::Shape;
using kernel::Vector;

constexpr double kPitch = 0.010;
constexpr double kRadius = 0.003;
constexpr double kThickness = 0.005;

/// A plate of count x count through holes of kRadius, kPitch apart, cut in one go.
Shape holedPlate(int count, double radius = kRadius) {
  const double side = kPitch * (count + 1);
  Shape plate = kernel::makeBox({0, 0, 0}, side, side, kThickness).value();
  std::vector<Shape> drills;
  for (int i = 1; i <= count; ++i)
    for (int j = 1; j <= count; ++j)
      drills.push_back(kernel::makeCylinder(kernel::Axis{Point{kPitch * i, kPitch * j, -0.001}, Vector{0, 0, 1}},
                                            radius, kThickness + 0.002)
                           .value());
  return kernel::cut(plate, kernel::fuseAll(drills).value()).value();
}

/// The face of shape with the most wires, and the top face of the plates here.
TopoDS_Face faceOfMostWires(const Shape& shape) {
  TopoDS_Face best;
  int most = 0;
  for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next()) {
    int wires = 0;
    for (TopoDS_Iterator w(it.Current()); w.More(); w.Next()) ++wires;
    if (wires > most) {
      most = wires;
      best = TopoDS::Face(it.Current());
    }
  }
  return best;
}

/// The wire of face (a face of holes) whose box holds the point (x, y) of the plane.
TopoDS_Shape holeWireAt(const TopoDS_Face& face, double x, double y) {
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    bool near = false;
    for (TopExp_Explorer v(it.Value(), TopAbs_VERTEX); v.More() && !near; v.Next()) {
      const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
      near = std::abs(p.X() - x) < kPitch / 2 && std::abs(p.Y() - y) < kPitch / 2;
    }
    if (near) return it.Value();
  }
  return {};
}

TopoDS_Shape moved(const TopoDS_Shape& shape, double dx, double dy) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(dx, dy, 0.0));
  return shape.Moved(TopLoc_Location(move));
}

TEST(ValidityOfManyWires, APartOfManyHolesIsCheckedInPartsAndPasses) {
  for (const int count : {5, 8}) {
    SCOPED_TRACE(count);
    const Shape plate = holedPlate(count);
    EXPECT_TRUE(BRepCheck_Analyzer(plate.occ()).IsValid());
    EXPECT_TRUE(kernel::detail::validByParts(plate));
    EXPECT_TRUE(kernel::checkValidity(plate));
    const Shape top = Shape::fromOcc(faceOfMostWires(plate));
    EXPECT_TRUE(kernel::detail::validByParts(top));
  }
  // Holes that nearly touch (a tenth of a millimetre apart) put every wire in one part with its
  // neighbours: still valid.
  const Shape close = holedPlate(6, kPitch / 2 - 0.0001);
  EXPECT_TRUE(BRepCheck_Analyzer(close.occ()).IsValid());
  EXPECT_TRUE(kernel::detail::validByParts(close));
}

TEST(ValidityOfManyWires, FindsEveryFaultTheCheckOfTheWholeFaceFinds) {
  // The top face of a plate of 36 holes with one wire more: the check in parts must agree with
  // the check of the whole face in every case.
  const Shape plate = holedPlate(6);
  const TopoDS_Face source = faceOfMostWires(plate);
  const TopoDS_Shape hole = holeWireAt(source, kPitch, kPitch);
  ASSERT_FALSE(hole.IsNull());
  // A hole wire half the size at the same place, from a plate drilled alike.
  const Shape smaller = holedPlate(6, kRadius / 2);
  const TopoDS_Shape inner = holeWireAt(TopoDS::Face(faceOfMostWires(smaller).Oriented(source.Orientation())), kPitch, kPitch);
  ASSERT_FALSE(inner.IsNull());
  const TopoDS_Shape outer = BRepTools::OuterWire(source);

  struct Case {
    const char* name;
    TopoDS_Shape extra;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"the face as it is", TopoDS_Shape(), true},
      {"one more hole in the material between four", moved(hole, kPitch / 2, kPitch / 2), true},
      {"a hole crossing another", moved(hole, kRadius, 0.0), false},
      {"a hole crossing the outer wire", moved(hole, -kPitch, 0.0), false},
      {"a hole outside the outer wire", moved(hole, 0.0, -0.050), false},
      {"a hole inside another", inner, false},
      {"a hole given twice", hole, false},
      {"the outer wire given twice", outer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopoDS_Face face = TopoDS::Face(source.EmptyCopied());
    BRep_Builder builder;
    for (TopoDS_Iterator it(source); it.More(); it.Next()) builder.Add(face, it.Value());
    if (!c.extra.IsNull()) builder.Add(face, c.extra);
    const Shape shape = Shape::fromOcc(face);
    EXPECT_EQ(BRepCheck_Analyzer(face).IsValid(), c.valid);
    EXPECT_EQ(kernel::detail::validByParts(shape), c.valid);
    EXPECT_EQ(kernel::checkValidity(shape).ok(), c.valid);
    EXPECT_EQ(kernel::detail::facesValid({{shape, Shape::fromOcc(source)}}), c.valid);
  }
}

TEST(ValidityOfManyWires, AFaultStillCarriesTheWholeCheckReason) {
  // A face whose fault the parts find is worded by the check of the whole, as any other.
  const Shape plate = holedPlate(6);
  const TopoDS_Face source = faceOfMostWires(plate);
  TopoDS_Face face = TopoDS::Face(source.EmptyCopied());
  BRep_Builder builder;
  for (TopoDS_Iterator it(source); it.More(); it.Next()) builder.Add(face, it.Value());
  builder.Add(face, moved(holeWireAt(source, kPitch, kPitch), kRadius, 0.0));
  const kernel::Status status = kernel::checkValidity(Shape::fromOcc(face));
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("BRepCheck_"), std::string::npos) << status.error().message;
}

TEST(ValidityOfManyWires, FacesOfFewWiresAndOtherShapesAreLeftToTheWholeCheck) {
  const Shape plate = holedPlate(3);  // 9 holes: too few to check in parts
  EXPECT_TRUE(kernel::checkValidity(plate));
  EXPECT_FALSE(kernel::detail::validByParts(plate));
  EXPECT_FALSE(kernel::detail::validByParts(kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01).value()));
  EXPECT_FALSE(kernel::detail::validByParts(Shape()));
}

/// A compound of the shapes given.
Shape compoundOf(const std::vector<TopoDS_Shape>& shapes) {
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
  return Shape::fromOcc(compound);
}

TEST(ValidityOfSeveralBodies, ACompoundOfSolidsFoundValidIsKnownValidWithoutACheckOfItsOwn) {
  // A part of several bodies is gathered into a new compound for each feature that works on it.
  // Boxes made by the kernel's own modelling are checked as they are made: these are not.
  const auto box = [](double x) { return Shape::fromOcc(BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 0.01, 0.01, 0.01).Shape()); };
  kernel::forgetRecentShapes();
  const Shape a = box(0.0), b = box(0.02), c = box(0.04), d = box(0.06), unchecked = box(0.08);
  ASSERT_FALSE(kernel::detail::isKnownValid(a));
  ASSERT_TRUE(kernel::checkValidity(a));
  ASSERT_TRUE(kernel::checkValidity(b));
  ASSERT_TRUE(kernel::checkValidity(compoundOf({c.occ(), d.occ()})));
  TopExp_Explorer looseFace(a.occ(), TopAbs_FACE);
  const struct {
    const char* name;
    Shape compound;
    bool known;
  } cases[] = {
      {"solids each found valid", compoundOf({a.occ(), b.occ()}), true},
      {"the solids of a compound found valid, in another order", compoundOf({d.occ(), c.occ()}), true},
      {"solids found valid alone and in a compound", compoundOf({a.occ(), d.occ()}), true},
      {"a solid never checked among them", compoundOf({a.occ(), unchecked.occ()}), false},
      {"a solid found valid turned inside out", compoundOf({a.occ(), b.occ().Reversed()}), false},
      {"a loose face beside them", compoundOf({a.occ(), b.occ(), looseFace.Current()}), false},
      {"nothing", compoundOf({}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kernel::detail::isKnownValid(c.compound), c.known);
  }
}

// A groove cut beyond the wall of a shallow step, under the block's top, meets the step's floor
// in one line: the shell uses that edge in four faces, two pieces of the solid touching along
// it. BRepCheck passes it, but no STEP file can hold it (its read-back refuses it), so neither
// the check nor a modelling operation hands it on as valid, with or without a valid shape it
// was made from.
TEST(ValidityOfShells, ASolidWhoseShellUsesAnEdgeInMoreThanTwoFacesIsRefused) {
  testsupport::SteppedGrooveBlock block;
  block.length = 0.1;
  block.width = 0.023;
  block.height = 0.0375;
  block.stepFrom = 0.04;
  block.stepTo = 0.055;
  block.stepDepth = 0.001;
  block.grooveWidth = 0.005;
  block.grooveDepth = 0.002;
  const Shape stepped = testsupport::blockWithStepOverGrooves(block);
  ASSERT_TRUE(kernel::checkValidity(stepped));
  const struct {
    const char* name;
    double groove;
    bool valid;
  } cases[] = {
      {"groove under the step, its wall in the plane of the step's", 0.05, true},
      {"groove beyond the step's wall, meeting its floor in a line", 0.055, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kernel::forgetRecentShapes();
    block.grooves = {c.groove};
    const Shape grooved = testsupport::blockWithStepOverGrooves(block);
    ASSERT_TRUE(BRepCheck_Analyzer(grooved.occ()).IsValid());
    const kernel::Status whole = kernel::checkValidity(grooved);
    EXPECT_EQ(static_cast<bool>(whole), c.valid);
    if (!c.valid) {
      EXPECT_NE(whole.error().message.find("bounds 4 of its faces"), std::string::npos) << whole.error().message;
    }
    EXPECT_EQ(kernel::detail::shellsManifold(grooved), c.valid);
    ASSERT_TRUE(kernel::checkValidity(stepped));
    EXPECT_EQ(static_cast<bool>(kernel::detail::checkValidityBeside(grooved, stepped)), c.valid) << "beside the block";
    const Shape tool = kernel::makeBox({c.groove, -0.001, 0.0345}, 0.005, 0.025, 0.002).value();
    EXPECT_EQ(kernel::cut(stepped, tool).ok(), c.valid) << "the cut of the groove";
  }
}

// A fillet or chamfer result is checked beside the solid it was made from, only over the faces
// it made: that check must give the answer of the check of the whole result, for a result that
// is valid and for one whose new face no longer meets the faces beside it.
TEST(ValidityBesideABlend, ABlendCheckedOverTheFacesItMadeGivesTheAnswerOfTheWholeCheck) {
  const Shape block = kernel::makeBox({0, 0, 0}, 0.04, 0.03, 0.02).value();
  const kernel::Topology topology(block);
  const std::vector<Shape> edges = topology.edges();
  const Shape edge = edges.front();
  const Shape face = topology.facesOfEdge(edge).front();
  const struct {
    const char* name;
    std::function<kernel::Result<Shape>(const Shape&)> blend;
  } cases[] = {
      {"fillet", [&](const Shape& s) { return kernel::filletEdges(s, {edge}, 0.003); }},
      {"fillet of two radii", [&](const Shape& s) { return kernel::filletEdgesWithRadii(s, {edge}, {{0.002, 0.004, {}}}); }},
      {"chamfer", [&](const Shape& s) { return kernel::chamferEdges(s, {edge}, 0.003); }},
      {"chamfer of two distances",
       [&](const Shape& s) { return kernel::chamferEdgesTwoDistances(s, {{edge, face}}, 0.002, 0.004); }},
      {"chamfer of a distance and an angle",
       [&](const Shape& s) { return kernel::chamferEdgesDistanceAngle(s, {{edge, face}}, 0.003, 0.5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kernel::forgetRecentShapes();
    ASSERT_TRUE(kernel::checkValidity(block));
    const kernel::Result<Shape> blended = c.blend(block);
    ASSERT_TRUE(blended.ok()) << blended.error().message;
    // The faces away from the edge are the block's own, so only the new ones were checked.
    std::vector<TopoDS_Shape> made;
    int kept = 0;
    for (TopExp_Explorer it(blended->occ(), TopAbs_FACE); it.More(); it.Next()) {
      bool own = false;
      for (TopExp_Explorer b(block.occ(), TopAbs_FACE); b.More() && !own; b.Next()) own = b.Current().IsSame(it.Current());
      if (own) ++kept;
      else made.push_back(it.Current());
    }
    EXPECT_GT(kept, 0);
    ASSERT_FALSE(made.empty());
    kernel::forgetRecentShapes();
    EXPECT_TRUE(kernel::checkValidity(*blended)) << "the whole check";

    // The blend's face replaced by a copy of it moved off its edges, which leaves the shell
    // open: the whole check refuses it, and so does the check beside.
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape;
    reshape->Replace(made.front(), BRepBuilderAPI_Transform(moved(made.front(), 0.0, 0.001), gp_Trsf(), true).Shape());
    const Shape opened = Shape::fromOcc(reshape->Apply(blended->occ()));
    kernel::forgetRecentShapes();
    const bool whole = static_cast<bool>(kernel::checkValidity(opened));
    EXPECT_FALSE(whole);
    kernel::forgetRecentShapes();
    ASSERT_TRUE(kernel::checkValidity(block));
    EXPECT_EQ(static_cast<bool>(kernel::detail::checkValidityBeside(opened, block)), whole) << "beside the block";
  }
}

}  // namespace
