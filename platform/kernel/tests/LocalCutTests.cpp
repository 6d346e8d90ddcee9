// The cut of a small tool from a large solid worked out near the tool: the same solid as the
// whole cut, on parts where it applies, and the whole cut wherever it cannot tell.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/LocalCut.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::Point;
using kernel::Shape;
using kernel::Vector;
using testsupport::volumeNear;

constexpr double kPi = 3.14159265358979323846;

Shape box(const Point& corner, double a, double b, double c) { return kernel::makeBox(corner, a, b, c).value(); }

Shape cylinder(const Point& base, double radius, double height) {
  return kernel::makeCylinder(kernel::Axis{base, Vector{0, 0, 1}}, radius, height).value();
}

/// A 60 x 60 x 5 mm plate with a 3 x 3 grid of 4 x 4 x 2 mm pockets 15 mm apart, from the top
/// face or from the bottom one, checked valid (as every body the kernel cuts is), and its volume.
struct PocketedPlate {
  Shape solid;
  double volume = 0.0;
};

PocketedPlate pocketedPlate(bool fromBelow = false) {
  Shape plate = box({0, 0, 0}, 0.060, 0.060, 0.005);
  const double floor = fromBelow ? 0.0 : 0.003;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      plate = kernel::cut(plate, box({0.015 * i - 0.002, 0.015 * j - 0.002, floor}, 0.004, 0.004, 0.002)).value();
  EXPECT_TRUE(kernel::checkValidity(plate));
  return {plate, 0.060 * 0.060 * 0.005 - 9 * 0.004 * 0.004 * 0.002};
}

/// The whole check run anew, not the verdict the cut remembered.
bool checkedAnew(const Shape& shape) { return BRepCheck_Analyzer(shape.occ()).IsValid(); }

/// The volume measured anew, not the one the cut remembered.
double measuredVolume(const Shape& shape) { return kernel::massProperties(shape).value().volume; }

struct LocalCase {
  const char* name;
  Shape tool;
  double removed;  ///< the volume the tool takes out of the plate
  int faces;       ///< faces of the result
};

TEST(LocalCut, CutsNearTheToolAsTheWholeCutWould) {
  const PocketedPlate plate = pocketedPlate();
  const int plateFaces = static_cast<int>(kernel::facesOf(plate.solid).size());
  const std::vector<LocalCase> cases = {
      // a blind pocket from the top face: the top face gets a fifth-wire hole, five faces come
      {"pocket from the top", box({0.0075 - 0.002, 0.0075 - 0.002, 0.003}, 0.004, 0.004, 0.002),
       0.004 * 0.004 * 0.002, plateFaces + 5},
      // the same pocket's tool standing out above the top face
      {"tool above the top", box({0.0075 - 0.002, 0.0075 - 0.002, 0.003}, 0.004, 0.004, 0.004),
       0.004 * 0.004 * 0.002, plateFaces + 5},
      // a through hole: a new wire on the top and on the bottom face, one cylinder
      {"through hole", cylinder({0.0075, 0.045, -0.001}, 0.0015, 0.007), kPi * 0.0015 * 0.0015 * 0.005,
       plateFaces + 1},
      // a cavity under the floor of a pocket, opening into it
      {"pocket floor deepened", box({0.015 - 0.001, 0.015 - 0.001, 0.002}, 0.002, 0.002, 0.0015),
       0.002 * 0.002 * 0.001, plateFaces + 5},
      // a notch in the plate's edge: the side face and the top face are cut
      {"notch in the edge", box({0.030 - 0.002, -0.001, 0.003}, 0.004, 0.003, 0.003), 0.004 * 0.002 * 0.002,
       plateFaces + 4},
  };
  for (const LocalCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto local = kernel::detail::localCut(plate.solid, c.tool);
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->removedVolume, c.removed, 1e-12 * plate.volume);
    EXPECT_TRUE(kernel::checkValidity(local->result));
    EXPECT_TRUE(volumeNear(Shape::fromOcc(local->result.occ()), plate.volume - c.removed));
    EXPECT_NEAR(measuredVolume(local->result), plate.volume - c.removed, 1e-9 * plate.volume);
    EXPECT_EQ(static_cast<int>(kernel::facesOf(local->result).size()), c.faces);

    auto whole = kernel::cut(plate.solid, c.tool);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(measuredVolume(*whole), plate.volume - c.removed, 1e-9 * plate.volume);
  }
}

TEST(LocalCut, GivesTheFarWiresBackOnTheTopAndOnTheBottomFace) {
  // The top and the bottom face of a box are held with opposite orientations: the wires left
  // out of the split must come back running as the face's own do on both.
  struct Case {
    const char* name;
    bool fromBelow;
    Shape tool;
  };
  const std::vector<Case> cases = {
      {"top", false, box({0.0075 - 0.002, 0.0075 - 0.002, 0.003}, 0.004, 0.004, 0.003)},
      {"bottom", true, box({0.0075 - 0.002, 0.0075 - 0.002, -0.001}, 0.004, 0.004, 0.003)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PocketedPlate plate = pocketedPlate(c.fromBelow);
    const double removed = 0.004 * 0.004 * 0.002;
    auto local = kernel::detail::localCut(plate.solid, c.tool);
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(checkedAnew(local->result));
    EXPECT_NEAR(measuredVolume(local->result), plate.volume - removed, 1e-9 * plate.volume);
    // The next cut, near another pocket, sees the face as the first left it.
    auto next = kernel::detail::localCut(local->result, box({0.0525 - 0.002, 0.0075 - 0.002, c.fromBelow ? -0.001 : 0.003},
                                                               0.004, 0.004, 0.003));
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(checkedAnew(next->result));
    EXPECT_NEAR(measuredVolume(next->result), plate.volume - 2 * removed, 1e-9 * plate.volume);
  }
}

/// The face of shape with the most wires (the top of a pocketed plate).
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

TEST(LocalCut, TheCheckOfACutFaceBesideItsSourceStillFindsCrossingWires) {
  // The top face of the plate, and the same face with one more pocket's wire: the check beside
  // the source sees only the wires near the new one, and must still see them all there.
  const PocketedPlate plate = pocketedPlate();
  const TopoDS_Face source = faceOfMostWires(plate.solid);
  auto once = kernel::cut(plate.solid, box({0.0075 - 0.002, 0.0075 - 0.002, 0.003}, 0.004, 0.004, 0.003));
  ASSERT_TRUE(once);
  // Its wires taken as a face oriented as the source holds them, so that they go into one alike.
  const TopoDS_Shape cutFace = faceOfMostWires(*once).Oriented(source.Orientation());
  TopoDS_Shape newWire;
  for (TopoDS_Iterator it(cutFace); it.More(); it.Next()) {
    bool old = false;
    for (TopoDS_Iterator w(source); w.More(); w.Next()) old = old || w.Value().IsSame(it.Value());
    if (!old) newWire = it.Value();
  }
  ASSERT_FALSE(newWire.IsNull());

  struct Case {
    const char* name;
    double dx, dy;  ///< where the new wire is moved
    bool valid;
  };
  const std::vector<Case> cases = {
      {"apart from the old wires", 0.045, 0.045, true},  // centred at (52.5, 52.5) mm, clear of all
      {"crossing an old wire", 0.0085, 0.0085, false},   // centred at (16, 16) mm, over the pocket at 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(c.dx, c.dy, 0.0));
    TopoDS_Face face = TopoDS::Face(source.EmptyCopied());
    BRep_Builder builder;
    for (TopoDS_Iterator it(source); it.More(); it.Next()) builder.Add(face, it.Value());
    builder.Add(face, newWire.Moved(TopLoc_Location(move)));
    EXPECT_EQ(BRepCheck_Analyzer(face).IsValid(), c.valid);
    EXPECT_EQ(kernel::detail::facesValid({{Shape::fromOcc(face), Shape::fromOcc(source)}}), c.valid);
  }
}

TEST(LocalCut, KeepsTheFacesAwayFromTheToolAndTellsWhatBecameOfTheOthers) {
  const PocketedPlate plate = pocketedPlate();
  const Shape tool = box({0.0075 - 0.002, 0.0075 - 0.002, 0.003}, 0.004, 0.004, 0.002);
  kernel::ShapeHistory history;
  auto result = kernel::cut(plate.solid, tool, &history);
  ASSERT_TRUE(result);
  const kernel::Topology after(*result);
  int kept = 0, changed = 0;
  for (const Shape& face : kernel::facesOf(plate.solid)) {
    if (after.indexOf(face) >= 0) {
      ++kept;
      EXPECT_TRUE(history.modified(face).empty());
      continue;
    }
    ++changed;
    const auto images = history.modified(face);
    ASSERT_EQ(images.size(), 1u);  // the top face, with one more wire
    EXPECT_GE(after.indexOf(images.front()), 0);
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(kept, static_cast<int>(kernel::facesOf(plate.solid).size()) - 1);
}

TEST(LocalCut, LeavesToTheWholeCutWhatItCannotTell) {
  const PocketedPlate plate = pocketedPlate();
  struct Case {
    const char* name;
    Shape body;
    Shape tool;
  };
  const std::vector<Case> cases = {
      // a slot across a plain block: its box meets half the block's faces
      {"tool near most faces", box({0, 0, 0}, 0.01, 0.01, 0.01), box({-0.001, 0.002, 0.008}, 0.012, 0.004, 0.004)},
      // touching the plate from outside takes nothing out
      {"tool touching from outside", plate.solid, box({0.004, 0.004, 0.005}, 0.004, 0.004, 0.002)},
      // a cavity away from every face
      {"cavity inside", plate.solid, box({0.040, 0.004, 0.001}, 0.002, 0.002, 0.002)},
      // a cut through the plate's full width leaves two bodies
      {"body cut in two", plate.solid, box({0.035, -0.001, -0.001}, 0.001, 0.062, 0.007)},
      // the tool is no solid
      {"no solid", plate.solid, Shape()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(kernel::detail::localCut(c.body, c.tool).has_value());
  }
  // The whole cut still answers for those it can make.
  auto split = kernel::cut(plate.solid, cases[3].tool);
  ASSERT_TRUE(split);
  EXPECT_EQ(kernel::solidsOf(*split).size(), 2u);
  auto cavity = kernel::cut(plate.solid, cases[2].tool);
  ASSERT_TRUE(cavity);
  EXPECT_NEAR(measuredVolume(*cavity), plate.volume - 0.002 * 0.002 * 0.002, 1e-9 * plate.volume);
}

TEST(LocalCut, CutsOneAfterAnotherAsTheWholeCutsDo) {
  // Each result is the next body: the local cut must leave it fit for the next one.
  PocketedPlate plate = pocketedPlate();
  Shape part = plate.solid;
  double expected = plate.volume;
  for (int i = 0; i < 4; ++i) {
    const Shape tool = cylinder({0.0075 + 0.015 * i, 0.0075, -0.001}, 0.001, 0.007);
    auto local = kernel::detail::localCut(part, tool);
    ASSERT_TRUE(local.has_value()) << "cut " << i;
    part = local->result;
    expected -= kPi * 0.001 * 0.001 * 0.005;
  }
  EXPECT_TRUE(kernel::checkValidity(part));
  EXPECT_NEAR(measuredVolume(part), expected, 1e-9 * expected);
  EXPECT_TRUE(volumeNear(part, expected));
}

}  // namespace
