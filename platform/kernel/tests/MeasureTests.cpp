// Measures, ray casts and the validity check.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::Shape;
using testsupport::pointsNear;
using testsupport::relativelyNear;

constexpr double kPi = 3.14159265358979323846;
// Lengths are in the kernel's model unit. The expected figures in the tests follow from these
// four: the plate fills x 0 to 0.1, y 0 to 0.08 and z 0 to 0.02, and the hole's axis stands at x =
// 0.05, y = 0.04, so its wall runs from x = 0.04 to x = 0.06 along the middle line.
constexpr double kLength = 0.1, kWidth = 0.08, kThickness = 0.02, kHoleRadius = 0.01;

// Tests that compare faces by isSame between casts keep one plate in a variable instead of calling
// this again, so that the faces compared come from one shape.
Shape holePlate() { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius); }

TEST(MeasureTest, PlateWithHoleVolumeIsBoxMinusCylinder) {
  // 0.1 * 0.08 * 0.02 is 1.6e-4; the hole takes away pi * 1e-4 * 0.02, about 6.28e-6, which leaves
  // about 1.537e-4.
  const double expected = kLength * kWidth * kThickness - kPi * kHoleRadius * kHoleRadius * kThickness;
  EXPECT_TRUE(testsupport::volumeNear(holePlate(), expected, 1e-9));
}

TEST(MeasureTest, BoundingBoxIsTight) {
  // The same expected box serves both halves of the test: the cylinder's case overwrites min and
  // max and relies on empty staying false.
  kernel::BoundingBox expected;
  expected.min = {0, 0, 0};
  expected.max = {kLength, kWidth, kThickness};
  expected.empty = false;
  EXPECT_TRUE(testsupport::boxesMatch(kernel::boundingBox(holePlate()).value(), expected, 1e-9));
  // A cylinder's box touches its circles, not their control polygons.
  auto cylinder = kernel::boundingBox(kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 0.01, 0.02).value()).value();
  // The cylinder has radius 0.01 and height 0.02 and starts at the origin along z, hence 0.01 to
  // either side in x and y and 0 to 0.02 in z.
  expected.min = {-0.01, -0.01, 0};
  expected.max = {0.01, 0.01, 0.02};
  EXPECT_TRUE(testsupport::boxesMatch(cylinder, expected, 1e-9));
}

// The box of a shape comes from the boxes of its faces kept from earlier shapes: it is the very
// box the kernel's own tight box gives, whatever the shapes before it shared with it.
TEST(MeasureTest, BoundingBoxIsTheTightBoxOfTheShapeAsItStands) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(0.04, 0.03, 0.02).Shape();
  // The explorer meets an edge once for each face that holds it, so the twelve edges of the block
  // come up twice each in the loop below. The radius of 0.004 leaves a flat strip 0.012 wide even
  // across the shortest side of 0.02, so the rounded box keeps plane faces beside its curved ones.
  BRepFilletAPI_MakeFillet rounding(block);
  for (TopExp_Explorer it(block, TopAbs_EDGE); it.More(); it.Next())
    rounding.Add(0.004, TopoDS::Edge(it.Current()));
  const TopoDS_Shape rounded = rounding.Shape();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0.01, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  // SetTranslationPart replaces the translation that SetRotation worked out from the axis point,
  // so it has to come second; the other way round the shift would be lost. The outcome is a turn
  // of 0.7 radians followed by a move of (0.3, -0.2, 0.1).
  turn.SetTranslationPart(gp_Vec(0.3, -0.2, 0.1));
  // The drill runs from z = -0.01 to z = 0.03 through a block that ends at 0 and 0.02. It stands
  // out at both ends, so no end face of it lies in a face of the block.
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.02, 0.015, -0.01), gp::DZ()), 0.005, 0.04).Shape();
  const TopoDS_Shape drilled = BRepAlgoAPI_Cut(rounded, drill).Shape();
  BRep_Builder builder;
  // The edge and the vertex must count although no face holds them. The vertex sets the lowest x
  // (-0.3), the highest y (0.5) and the lowest z (0.02), and the edge sets the highest x (0.2) and
  // z (0.12). A box put together from the torus face alone would be right in its lowest y and
  // wrong on the other five sides.
  TopoDS_Compound loose;
  builder.MakeCompound(loose);
  builder.Add(loose, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0.1), gp_Dir(0, 1, 1)), 0.02, 0.005).Shape());
  builder.Add(loose, BRepBuilderAPI_MakeEdge(gp_Pnt(0.1, 0.1, 0.1), gp_Pnt(0.2, 0.15, 0.12)).Edge());
  builder.Add(loose, BRepBuilderAPI_MakeVertex(gp_Pnt(-0.3, 0.5, 0.02)).Vertex());
  const struct {
    const char* name;
    TopoDS_Shape shape;
  } cases[] = {
      {"rounded box", rounded},
      {"the same box moved and turned", rounded.Moved(TopLoc_Location(turn))},
      {"the same box reversed", rounded.Reversed()},
      {"the box drilled, which keeps most of its faces", drilled},
      {"one face of it", TopExp_Explorer(drilled, TopAbs_FACE).Current()},
      {"a torus beside an edge and a vertex of no face", loose},
  };
  // Starts with nothing kept, so the first case is measured afresh. Nothing is forgotten between
  // the cases: the moved, reversed and drilled shapes have to come out right while boxes of the
  // faces they share with earlier ones may still be kept, which makes the order of the cases part
  // of the test.
  kernel::forgetRecentShapes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bnd_Box own;
    // The two flags leave out any triangulation and the tolerances of the shape, so the box
    // follows the exact geometry.
    BRepBndLib::AddOptimal(c.shape, own, Standard_False, Standard_False);
    double low[3], high[3];
    own.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
    const kernel::BoundingBox box = kernel::boundingBox(Shape::fromOcc(c.shape)).value();
    // Compared with EXPECT_EQ and no margin on purpose: a box assembled from kept face boxes has
    // to give the same doubles as the direct measure, not merely close ones.
    EXPECT_EQ(box.min.x, low[0]);
    EXPECT_EQ(box.min.y, low[1]);
    EXPECT_EQ(box.min.z, low[2]);
    EXPECT_EQ(box.max.x, high[0]);
    EXPECT_EQ(box.max.y, high[1]);
    EXPECT_EQ(box.max.z, high[2]);
  }
  // The boxes are kept with their faces, which go when the kernel's shapes are let go.
  Shape solid = kernel::makeBox({0, 0, 0}, 0.02, 0.01, 0.005).value();
  ASSERT_TRUE(kernel::boundingBox(solid).ok());
  // This handle serves as a probe. The solid's structure holds the face too, so once the local
  // solid is let go, isOnlyHolder on the face tells whether something else still keeps that solid
  // alive.
  const Shape face = Shape::fromOcc(TopExp_Explorer(solid.occ(), TopAbs_FACE).Current());
  solid = Shape();
  EXPECT_FALSE(face.isOnlyHolder());
  kernel::forgetRecentShapes();
  EXPECT_TRUE(face.isOnlyHolder());
}

// Torus faces get their tight box in closed form: it must bound every point of the face and
// agree with the kernel's general measure to within that measure's own margin.
TEST(MeasureTest, TorusFacesAreBoxedInClosedFormAsTheGeneralMeasureBoxesThem) {
  // A boss rounded into its plate: a quarter tube about an axis along z, met at its top edge.
  const TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-0.03, -0.03, 0), 0.06, 0.06, 0.01).Shape();
  const TopoDS_Shape boss = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0.005), gp::DZ()), 0.01, 0.02).Shape();
  const TopoDS_Shape fused = BRepAlgoAPI_Fuse(plate, boss).Shape();
  BRepFilletAPI_MakeFillet rounding(fused);
  for (TopExp_Explorer it(fused, TopAbs_EDGE); it.More(); it.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    // Picks the seam where the boss leaves the plate's top at z = 0.01 and passes over the circle
    // at the boss's upper end, z = 0.025. Rounding the seam by 0.003 on a boss of radius 0.01
    // gives a torus whose tube centre runs at radius 0.013 and height 0.013.
    if (curve.GetType() == GeomAbs_Circle && std::fabs(curve.Value(curve.FirstParameter()).Z() - 0.01) < 1e-9)
      rounding.Add(0.003, TopoDS::Edge(it.Current()));
  }
  const TopoDS_Shape rounded = rounding.Shape();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0.01, -0.02, 0.03), gp_Dir(0.3, 1.0, -0.4)), 0.7);
  const gp_Ax2 leaning(gp_Pnt(0.1, 0.0, 0.0), gp_Dir(0.2, -0.5, 1.0));
  const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(leaning, 0.03, 0.01).Shape();
  const TopoDS_Shape bar =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.13, -0.02, -0.03), gp_Dir(0.1, 0.3, 1.0)), 0.006, 0.08).Shape();
  // closedForm is the answer torusFaceBox has to give for the torus faces of the shape: true when
  // it fills the box itself, false when it leaves the face to the general measure.
  const struct {
    const char* name;
    TopoDS_Shape shape;
    bool closedForm;
  } cases[] = {
      {"the round of a boss, about an axis along z", rounded, true},
      {"the same part turned, its geometry moved", BRepBuilderAPI_Transform(rounded, turn, true).Shape(), true},
      {"the same part placed by a location", rounded.Moved(TopLoc_Location(turn)), true},
      {"a whole ring about a leaning axis", ring, true},
      {"a third of a ring, half of its tube", BRepPrimAPI_MakeTorus(leaning, 0.03, 0.01, -M_PI / 2, M_PI / 2, 2.1).Shape(),
       true},
      {"a ring cut through by a leaning bar, bounded by free curves", BRepAlgoAPI_Cut(ring, bar).Shape(), true},
      // Its top and bottom circles run inside the face: measured the general way.
      {"a whole ring about z", BRepPrimAPI_MakeTorus(gp_Ax2(), 0.03, 0.01).Shape(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts the torus faces met, because a shape without one would skip the whole loop body and
    // pass without having tested anything; the check after the loop rules that out.
    int tori = 0;
    for (TopExp_Explorer it(c.shape, TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face face = TopoDS::Face(it.Current());
      // Only the surface type is wanted here, so Standard_False spares the adaptor the work of
      // finding the face's parameter bounds.
      if (BRepAdaptor_Surface(face, Standard_False).GetType() != GeomAbs_Torus) continue;
      ++tori;
      Bnd_Box closed;
      // Asserted rather than expected, since the comparisons below read the closed box, which has
      // to be filled first.
      ASSERT_EQ(kernel::detail::torusFaceBox(face, closed), c.closedForm);
      if (!c.closedForm) continue;
      Bnd_Box general;
      BRepBndLib::AddOptimal(face, general, Standard_False, Standard_False);
      double a[6], b[6];
      closed.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
      general.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
      // Get returns the three lower bounds and then the three upper ones, so sides 0 to 2 are the
      // lowest x, y and z and sides 3 to 5 the highest.
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 2.5e-7) << "side " << k;
      // Every point of the face lies in the box.
      double u0, u1, v0, v1;
      // The face is sampled on a grid of 25 by 25 points over its parameter rectangle. A trimmed
      // face need not fill that rectangle, as with the ring cut by the bar, so the classifier
      // drops the points that lie outside it or on its boundary; testing those outside would
      // demand a box larger than the face.
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      const BRepAdaptor_Surface surface(face);
      for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j) {
          const gp_Pnt2d uv(u0 + (u1 - u0) * i / 24, v0 + (v1 - v0) * j / 24);
          if (BRepClass_FaceClassifier(face, uv, 1e-9).State() != TopAbs_IN) continue;
          EXPECT_FALSE(closed.IsOut(surface.Value(uv.X(), uv.Y())));
        }
    }
    EXPECT_GT(tori, 0);
  }
  // Other faces are left to the general measure.
  Bnd_Box none;
  // A plane face has to be turned down without touching the box passed in, so that the caller can
  // go on to fill the same box another way.
  EXPECT_FALSE(kernel::detail::torusFaceBox(TopoDS::Face(TopExp_Explorer(plate, TopAbs_FACE).Current()), none));
  EXPECT_TRUE(none.IsVoid());
}

TEST(MeasureTest, FaceAreasOfThePlate) {
  const kernel::Topology topology(holePlate());
  double total = 0.0;
  for (const Shape& face : topology.faces()) {
    const double area = kernel::faceArea(face).value();
    total += area;
    // The plate's one cylindrical face is the wall of the hole: its circumference times the
    // thickness, 2 * pi * 0.01 * 0.02, or about 1.257e-3.
    if (kernel::surfaceInfo(face).value().kind == kernel::SurfaceKind::Cylinder) {
      EXPECT_TRUE(relativelyNear(area, 2 * kPi * kHoleRadius * kThickness, 1e-9));
    }
  }
  // Top and bottom less the hole's disc on each give about 0.015372, the four sides 0.0072 and the
  // wall 0.001257, together about 0.023828. The sum of the single faces and the area from
  // massProperties are both held against this figure.
  const double expected = 2 * (kLength * kWidth - kPi * kHoleRadius * kHoleRadius) +
                          2 * (kLength + kWidth) * kThickness + 2 * kPi * kHoleRadius * kThickness;
  EXPECT_TRUE(relativelyNear(total, expected, 1e-9));
  EXPECT_TRUE(relativelyNear(kernel::massProperties(holePlate()).value().surfaceArea, expected, 1e-9));
}

TEST(MeasureTest, MassPropertiesOfABoxMatchTheFormulas) {
  const double a = 0.04, b = 0.02, c = 0.01;
  // The box is placed far from the origin compared with its size, so that a moment taken about the
  // wrong point shows. About the centroid the first moment is 8e-6 * 5e-4 / 12, some 3.3e-10,
  // whereas about the origin it would be near 1e-4. The mass is the bare volume, that is a density
  // of one.
  auto props = kernel::massProperties(kernel::makeBox({1, 2, 3}, a, b, c).value()).value();
  const double m = a * b * c;
  EXPECT_TRUE(relativelyNear(props.volume, m, 1e-12));
  EXPECT_TRUE(pointsNear(props.centroid, {1 + a / 2, 2 + b / 2, 3 + c / 2}, 1e-12));
  // About the centroid, whatever the box's place.
  EXPECT_TRUE(relativelyNear(props.inertia[0][0], m * (b * b + c * c) / 12, 1e-9));
  EXPECT_TRUE(relativelyNear(props.inertia[1][1], m * (a * a + c * c) / 12, 1e-9));
  EXPECT_TRUE(relativelyNear(props.inertia[2][2], m * (a * a + b * b) / 12, 1e-9));
  // The expected value is zero, where a relative tolerance means nothing, so the bound is
  // absolute.
  EXPECT_NEAR(props.inertia[0][1], 0.0, 1e-15);
  // Sorted in a copy so that the test does not depend on the order in which the principal moments
  // are returned. With sides 0.04, 0.02 and 0.01 the smallest is the one about the longest side
  // and the largest the one about the shortest.
  double moments[3] = {props.principalMoments[0], props.principalMoments[1], props.principalMoments[2]};
  std::sort(moments, moments + 3);
  EXPECT_TRUE(relativelyNear(moments[0], m * (b * b + c * c) / 12, 1e-9));
  EXPECT_TRUE(relativelyNear(moments[2], m * (a * a + b * b) / 12, 1e-9));
  for (const auto& axis : props.principalAxes) EXPECT_NEAR(axis.length(), 1.0, 1e-12);
}

// The precise volume takes the fixed rule where it is exact and the adaptive one elsewhere: on
// the same solids written as B-splines the fixed rule is off by 4e-4 (the sphere) to 9e-3 (the
// cylinder), more than parts are told apart by.
TEST(MeasureTest, PreciseVolumeIsExactOnAnalyticFacesAndPreciseOnFreeformOnes) {
  const double r = 0.01, h = 0.03;
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(r, h).Shape();
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(2 * r).Shape();
  // The volumes come from the textbook formulas with the radii put in. The sphere has radius 2r,
  // hence 8 * r^3; the torus has 3r and r, hence 2 * pi^2 * 3r * r^2; the frustum goes from 2r to
  // r, hence the sum 4 + 2 + 1 times r^2. Analytic faces are held to 1e-12 and the B-spline copies
  // to 1e-6.
  const struct {
    const char* name;
    TopoDS_Shape solid;
    double volume;
    double tolerance;
  } cases[] = {
      {"plate with a through hole", holePlate().occ(),
       kLength * kWidth * kThickness - kPi * kHoleRadius * kHoleRadius * kThickness, 1e-12},
      {"cylinder", cylinder, kPi * r * r * h, 1e-12},
      {"sphere", sphere, 4.0 / 3.0 * kPi * 8 * r * r * r, 1e-12},
      {"torus", BRepPrimAPI_MakeTorus(3 * r, r).Shape(), 2 * kPi * kPi * 3 * r * r * r, 1e-12},
      {"cone frustum", BRepPrimAPI_MakeCone(2 * r, r, h).Shape(), kPi * h / 3 * (4 * r * r + 2 * r * r + r * r), 1e-12},
      {"cylinder as B-splines", BRepBuilderAPI_NurbsConvert(cylinder).Shape(), kPi * r * r * h, 1e-6},
      {"sphere as B-splines", BRepBuilderAPI_NurbsConvert(sphere).Shape(), 4.0 / 3.0 * kPi * 8 * r * r * r, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kernel::Result<double> volume = kernel::preciseVolume(Shape::fromOcc(c.solid));
    ASSERT_TRUE(volume.ok());
    EXPECT_TRUE(relativelyNear(*volume, c.volume, c.tolerance)) << *volume << " against " << c.volume;
  }
}

// An operation's result is held against the volumes it can have: the fixed rule's figure on
// freeform faces (here 9e-3 off) is no ground to refuse it, so a volume refused is held against
// the check once more, integrated to a precision; a result off by as much then is refused still.
TEST(MeasureTest, AResultsVolumeRefusedByTheFixedRuleIsCheckedAgainPrecisely) {
  const double r = 0.01, h = 0.03;
  const Shape freeform = Shape::fromOcc(BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(r, h).Shape()).Shape());
  const double fixed = kernel::volume(freeform).value();
  const double exact = kPi * r * r * h;
  // Guards the premise of the test: if the fixed rule came within 1e-6 here, the first check would
  // accept the volume and the second, precise round would not be reached.
  ASSERT_FALSE(relativelyNear(fixed, exact, 1e-6)) << "the fixed rule is exact here: no case";
  // Both cases are refused at first, as the fixed figure is about 9e-3 off either expected volume.
  // The precise figure then falls within 1e-6 of the true volume and is accepted, but stays 1e-4
  // away from the enlarged one, a hundred times the tolerance, and is refused for good.
  const struct {
    const char* name;
    double expected;
    bool accepted;
    std::vector<bool> asked;  ///< precise or not, in turn
  } cases[] = {{"the volume it has", exact, true, {false, true}},
               {"a volume 1e-4 larger", exact * (1.0 + 1e-4), false, {false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> asked;
    // Stands in for an operation's own volume bounds. It notes on each call whether the figure
    // handed in was the precise one, so that the test can compare the calls themselves as well as
    // the outcome; an empty Status means accepted.
    const kernel::detail::VolumeCheck check = [&](double v, bool precise) -> kernel::Status {
      asked.push_back(precise);
      if (relativelyNear(v, c.expected, 1e-6)) return {};
      return kernel::makeError(kernel::ErrorCode::InvalidResult, "outside");
    };
    const auto checked = kernel::detail::checkedSolidResult(freeform, "test", nullptr, nullptr, check);
    EXPECT_EQ(checked.ok(), c.accepted);
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().code, kernel::ErrorCode::InvalidResult);
    }
    // Pins the sequence: one call with the fixed figure, then one with the precise figure, and no
    // third attempt after a second refusal.
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(MeasureTest, ShapesWithoutSolidHaveNoVolume) {
  // Each call gets the wrong kind of shape: a lone face where a solid is needed, an empty shape,
  // and a solid where a face is needed. They must return InvalidArgument instead of a figure such
  // as zero.
  const Shape face = kernel::Topology(holePlate()).faces()[0];
  EXPECT_EQ(kernel::volume(face).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::massProperties(Shape()).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::faceArea(holePlate()).error().code, kernel::ErrorCode::InvalidArgument);
}

TEST(RayCastTest, RayDownTheHoleAxisHitsNothing) {
  auto hits = kernel::castRay(holePlate(), {kLength / 2, kWidth / 2, 0.1}, {0, 0, -1}).value();
  EXPECT_TRUE(hits.empty());
}

TEST(RayCastTest, RayBesideTheHoleHitsTopThenBottom) {
  // Two radii from the axis puts the ray at x = 0.07, clear of the hole's edge at 0.06 and still
  // inside the plate, which ends at 0.1.
  const kernel::Point origin{kLength / 2 + 2 * kHoleRadius, kWidth / 2, 0.1};
  // The direction is given a length of 2 on purpose: distances are true lengths, 0.08 to the top
  // and 0.1 to the bottom, and not ray parameters, which would come out as 0.04 and 0.05.
  auto hits = kernel::castRay(holePlate(), origin, {0, 0, -2}).value();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0].distance, 0.1 - kThickness, 1e-9);
  EXPECT_NEAR(hits[1].distance, 0.1, 1e-9);
  EXPECT_TRUE(pointsNear(hits[0].point, {origin.x, origin.y, kThickness}));
  EXPECT_TRUE(pointsNear(hits[1].point, {origin.x, origin.y, 0.0}));
  // The face normals point out of the solid, up on the top face and down on the bottom one, which
  // also confirms that hits come in order along the ray.
  EXPECT_GT(kernel::surfaceInfo(hits[0].face).value().faceNormal.z, 0.5);
  EXPECT_LT(kernel::surfaceInfo(hits[1].face).value().faceNormal.z, -0.5);
  EXPECT_FALSE(hits[0].onBoundary);
  // Within a shorter reach only the first face counts; behind the origin nothing does.
  EXPECT_EQ(kernel::castRay(holePlate(), origin, {0, 0, -1}, 0.09).value().size(), 1u);
  EXPECT_TRUE(kernel::castRay(holePlate(), origin, {0, 0, 1}).value().empty());
}

TEST(RayCastTest, TheSameRayCastAgainAtOnePartGetsTheSameHitsAndAShorterOneFewer) {
  // Rays cast again are answered from those cast before: the answer must be the one a first
  // cast gives, for that ray and that reach only.
  const Shape plate = holePlate();
  const kernel::Ray beside{{kLength / 2 + 2 * kHoleRadius, kWidth / 2, 0.1}, {0, 0, -1}};
  const kernel::Ray down{{kLength / 2, kWidth / 2, 0.1}, {0, 0, -1}};
  // The first ray is repeated as the third within one call, and cast once more in a call of its
  // own below, so a repeat is tried both inside a batch and between batches. The empty answer of
  // the ray down the hole lies between them and must not be mixed up with theirs.
  const auto first = kernel::castRays(plate, {beside, down, beside}).value();
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(first[0].size(), 2u);
  EXPECT_TRUE(first[1].empty());
  const auto again = kernel::castRays(plate, {beside}).value();
  for (const auto& hits : {first[2], again[0]}) {
    ASSERT_EQ(hits.size(), first[0].size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
      // Equality is exact, as a repeated ray has to return the very values of the first cast.
      EXPECT_EQ(hits[i].distance, first[0][i].distance);
      EXPECT_TRUE(hits[i].face.isSame(first[0][i].face));
      EXPECT_EQ(hits[i].onBoundary, first[0][i].onBoundary);
    }
  }
  // A reach of 0.09 ends between the top at 0.08 and the bottom at 0.1, so one hit remains. The
  // full cast two lines on must find both again: an answer for a short reach may not stand in for
  // a longer one.
  EXPECT_EQ(kernel::castRays(plate, {beside}, 0.09).value()[0].size(), 1u);
  EXPECT_EQ(kernel::castRay(plate, beside.origin, beside.direction, 0.09).value().size(), 1u);
  EXPECT_EQ(kernel::castRay(plate, beside.origin, beside.direction).value().size(), 2u);
}

TEST(RayCastTest, RayAcrossTheHoleMeetsTheWallTwice) {
  auto hits = kernel::castRay(holePlate(), {-0.05, kWidth / 2, kThickness / 2}, {1, 0, 0}).value();
  ASSERT_EQ(hits.size(), 4u);  // side, wall, wall, side
  // Starting at x = -0.05, the ray meets the near side at 0.05, the wall at 0.09 and 0.11, and the
  // far side at 0.15.
  EXPECT_NEAR(hits[1].distance, 0.05 + kLength / 2 - kHoleRadius, 1e-9);
  EXPECT_NEAR(hits[2].distance, 0.05 + kLength / 2 + kHoleRadius, 1e-9);
  // The wall is a single cylindrical face, so a face met twice by one ray has to be reported twice
  // and not merged into one hit.
  EXPECT_TRUE(hits[1].face.isSame(hits[2].face));
}

TEST(RayCastTest, CastAfterThePartChangedSeesTheNewPart) {
  // The same ray down the middle, against the plate before and after its hole, and again.
  const Shape solidPlate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness).value();
  const Shape drilled = holePlate();
  const kernel::Point origin{kLength / 2, kWidth / 2, 0.1};
  const kernel::Vector down{0, 0, -1};
  // The casts alternate between the parts: plain plate, drilled one twice, plain plate again.
  // Origin and direction stay the same throughout, so an answer kept by the ray alone, without
  // regard to the part, would give the wrong count.
  EXPECT_EQ(kernel::castRay(solidPlate, origin, down).value().size(), 2u);
  EXPECT_TRUE(kernel::castRay(drilled, origin, down).value().empty());
  EXPECT_TRUE(kernel::castRays(drilled, {{origin, down}}).value().front().empty());
  const auto again = kernel::castRays(solidPlate, {{origin, down}}).value().front();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_TRUE(again.front().face.isSame(kernel::castRay(solidPlate, origin, down).value().front().face));
}

TEST(RayCastTest, CastAfterACutThatKeptMostFacesSeesTheNewOnes) {
  // The faces the cut left alone are the same faces in both parts; the ray across the plate
  // must still meet the hole's wall in the drilled one, and not in the plate before.
  const Shape plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness).value();
  const kernel::Point origin{-0.05, kWidth / 2, kThickness / 2};
  EXPECT_EQ(kernel::castRay(plate, origin, {1, 0, 0}).value().size(), 2u);
  const Shape drill =
      kernel::makeCylinder(kernel::Axis{{kLength / 2, kWidth / 2, -0.01}, {0, 0, 1}}, kHoleRadius, kThickness + 0.02)
          .value();
  // The plate was cast at before the cut, so whatever was kept for its faces is at hand when the
  // drilled part, which shares some of them, is cast at for the first time.
  const Shape drilled = kernel::cut(plate, drill).value();
  const auto hits = kernel::castRay(drilled, origin, {1, 0, 0}).value();
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[1].distance, 0.05 + kLength / 2 - kHoleRadius, 1e-9);
  EXPECT_EQ(kernel::castRay(plate, origin, {1, 0, 0}).value().size(), 2u);
}

TEST(RayCastTest, NullDirectionIsRefused) {
  EXPECT_EQ(kernel::castRay(holePlate(), {}, {}).error().code, kernel::ErrorCode::InvalidArgument);
  // One null direction refuses the whole batch, even though the ray before it is sound.
  EXPECT_EQ(kernel::castRays(holePlate(), {{{0, 0, 1}, {0, 0, -1}}, {{}, {}}}).error().code,
            kernel::ErrorCode::InvalidArgument);
}

TEST(RayCastTest, SeveralRaysAtOnceHitWhatEachRayAloneHits) {
  const Shape plate = holePlate();
  const std::vector<kernel::Ray> rays = {
      {{kLength / 2, kWidth / 2, 0.1}, {0, 0, -1}},
      {{kLength / 2 + 2 * kHoleRadius, kWidth / 2, 0.1}, {0, 0, -2}},
      {{-0.05, kWidth / 2, kThickness / 2}, {1, 0, 0}},
  };
  // Results are matched to rays by index, so a ray that hits nothing, such as the first one here,
  // must still have its own empty entry.
  const auto all = kernel::castRays(plate, rays).value();
  ASSERT_EQ(all.size(), rays.size());
  for (std::size_t i = 0; i < rays.size(); ++i) {
    SCOPED_TRACE(i);
    const auto alone = kernel::castRay(plate, rays[i].origin, rays[i].direction).value();
    ASSERT_EQ(all[i].size(), alone.size());
    for (std::size_t k = 0; k < alone.size(); ++k) {
      EXPECT_NEAR(all[i][k].distance, alone[k].distance, 1e-12);
      EXPECT_TRUE(all[i][k].face.isSame(alone[k].face));
    }
  }
  // No rays is a valid request with an empty result, not an error.
  EXPECT_TRUE(kernel::castRays(plate, {}).value().empty());
}

TEST(RecentShapesTest, ForgettingThemLetsGoOfEveryShapeMeasuredCastOrChecked) {
  using Use = void (*)(const kernel::Shape&);
  // The lambdas capture nothing and so convert to the plain function pointer. An ASSERT that fails
  // inside one leaves that lambda and not the test, so the checks after the call still run.
  const struct {
    const char* name;
    Use use;
  } cases[] = {
      {"volume", [](const kernel::Shape& solid) { ASSERT_TRUE(kernel::volume(solid).ok()); }},
      {"ray cast",
       [](const kernel::Shape& solid) { ASSERT_TRUE(kernel::castRay(solid, {0, 0, 0.1}, {0, 0, -1}).ok()); }},
      {"validity", [](const kernel::Shape& solid) { ASSERT_TRUE(kernel::checkValidity(solid).ok()); }},
      {"boolean of a compound",
       [](const kernel::Shape& solid) {
         // The two small boxes share the plane x = 1.01 and lie far from the plate. The fuse
         // therefore has real work to do on them, while the plate goes through it as an untouched
         // member of the compound.
         const kernel::Shape apart = kernel::makeBox({1, 1, 1}, 0.01, 0.01, 0.01).value();
         const kernel::Shape touching = kernel::makeBox({1.01, 1, 1}, 0.01, 0.01, 0.01).value();
         ASSERT_TRUE(kernel::fuse(testsupport::compoundOf({solid, apart}), touching).ok());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kernel::Shape solid = holePlate();
    kernel::forgetRecentShapes();  // what making the fixture kept
    // Confirms the starting point: without it, a holder left over from building the fixture would
    // make the later check for a kept shape pass for the wrong reason.
    ASSERT_TRUE(solid.isOnlyHolder());
    c.use(solid);
    EXPECT_FALSE(solid.isOnlyHolder()) << "kept for the next call";
    kernel::forgetRecentShapes();
    EXPECT_TRUE(solid.isOnlyHolder());
  }
}

TEST(RecentShapesTest, ForgettingThoseHeldNowhereElseKeepsWhatWasFoundOfTheShapesStillHeld) {
  // The first face of each solid, which its solid holds while the solid lives.
  const auto firstFace = [](const Shape& solid) {
    return Shape::fromOcc(TopExp_Explorer(solid.occ(), TopAbs_FACE).Current());
  };
  const Shape held = holePlate();
  Shape dropped = kernel::makeBox({0, 0, 0}, 0.02, 0.01, 0.005).value();
  // A compound of a solid that is remembered on its own too: the compound holds it.
  Shape inCompound = kernel::makeBox({0.1, 0, 0}, 0.01, 0.01, 0.01).value();
  Shape gathered = testsupport::compoundOf({inCompound, kernel::makeBox({0.2, 0, 0}, 0.01, 0.01, 0.01).value()});
  kernel::forgetRecentShapes();  // what making the fixtures kept
  // Each measured and checked, so that both caches hold it.
  for (const Shape* shape : std::initializer_list<const Shape*>{&held, &dropped, &inCompound, &gathered}) {
    ASSERT_TRUE(kernel::volume(*shape).ok());
    ASSERT_TRUE(kernel::checkValidity(*shape).ok());
  }
  // The faces have to be taken while the solids are still at hand; after the handles are emptied
  // they are the test's one way to see whether the solids live on.
  const Shape droppedFace = firstFace(dropped);
  const Shape compoundFace = firstFace(inCompound);
  dropped = Shape();
  inCompound = Shape();
  gathered = Shape();
  EXPECT_FALSE(droppedFace.isOnlyHolder()) << "the caches keep the solid let go";
  EXPECT_FALSE(compoundFace.isOnlyHolder()) << "the caches keep the compound and its solid";

  // The boxed solid is held twice over, by what is remembered of it and by the remembered
  // compound. It counts as held elsewhere until the compound has gone, so one call has to let go
  // of both for the face to become free.
  kernel::forgetRecentShapesHeldNowhereElse();
  EXPECT_TRUE(droppedFace.isOnlyHolder()) << "a solid held by the caches alone goes";
  EXPECT_TRUE(compoundFace.isOnlyHolder()) << "so does a solid that only a compound let go held";
  EXPECT_TRUE(kernel::detail::isKnownValid(held));
  ASSERT_TRUE(kernel::detail::knownVolume(held).has_value());
  // What is still known of it is what it would be found to be again.
  const double known = *kernel::detail::knownVolume(held);
  kernel::forgetRecentShapes();
  EXPECT_EQ(known, kernel::volume(held).value());
}

TEST(ValidityTest, FixturesAreValid) {
  EXPECT_TRUE(kernel::checkValidity(holePlate()));
  EXPECT_TRUE(kernel::checkValidity(testsupport::filletedBlock(0.05, 0.04, 0.02, 0.005)));
}

TEST(ValidityTest, SolidWithAnOpenShellIsInvalidWithAReason) {
  // A box with its top face left out.
  const Shape box = kernel::makeBox({0, 0, 0}, 1, 1, 1).value();
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  // Counts the faces met: the first five of the six go into the shell and the last is left out,
  // which leaves four edges with a face on one side only.
  int kept = 0;
  for (TopExp_Explorer it(box.occ(), TopAbs_FACE); it.More(); it.Next())
    if (kept++ < 5) builder.Add(shell, it.Current());
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  auto status = kernel::checkValidity(Shape::fromOcc(solid));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().code, kernel::ErrorCode::InvalidResult);
  // The reason must carry the status name from OCCT's own checker, so that a message saying merely
  // that the shape is invalid does not pass.
  EXPECT_NE(status.error().message.find("BRepCheck_"), std::string::npos) << status.error().message;
}

/// The top face of a plate with a 2 x 2 grid of holes, and that face as a cut through it
/// leaves it: every wire made anew of the same edges, and one more wire, a copy of a hole's
/// wire moved by move.
struct GridTopFace {
  TopoDS_Face top;
  TopoDS_Wire hole;
  gp_Pnt holeCentre;

  // Finds the top face as the one lying wholly above half the plate's thickness of 0.01, since the
  // sides and hole walls reach down to z = 0. It then takes the first wire that is not the outer
  // one as the hole to copy. The centre gets the height of the wire, so that scaling about it
  // keeps the copy in the plane of the face.
  GridTopFace() {
    const Shape plate = testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.005, 2, 0.04);
    for (const Shape& face : kernel::Topology(plate).faces())
      if (kernel::boundingBox(face).value().min.z > 0.005) top = TopoDS::Face(face.occ());
    const TopoDS_Wire outer = BRepTools::OuterWire(top);
    for (TopoDS_Iterator it(top); it.More() && hole.IsNull(); it.Next())
      if (!it.Value().IsSame(outer)) hole = TopoDS::Wire(it.Value());
    const kernel::BoundingBox box = kernel::boundingBox(Shape::fromOcc(hole)).value();
    holeCentre = gp_Pnt((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.max.z);
  }

  Shape cutBy(const gp_Trsf& move) const {
    BRep_Builder builder;
    // EmptyCopied keeps the surface and leaves out the wires, which are then rebuilt around the
    // same edge objects. The edges stay shared with top while the wires do not.
    TopoDS_Face face = TopoDS::Face(top.EmptyCopied());
    for (TopoDS_Iterator wires(top); wires.More(); wires.Next()) {
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next()) builder.Add(wire, edges.Value());
      wire.Orientation(wires.Value().Orientation());
      builder.Add(face, wire);
    }
    // Copying the geometry gives the moved wire edges of its own, so it is the one part of the
    // face with no counterpart in the source.
    builder.Add(face, BRepBuilderAPI_Transform(hole, move, Standard_True).Shape());
    return Shape::fromOcc(face);
  }
};

gp_Trsf translation(double dx, double dy) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(dx, dy, 0));
  return move;
}

TEST(ValidityTest, CheckOfACutFaceBesideItsValidSourceAgreesWithTheFullCheck) {
  const GridTopFace grid;
  const Shape base = Shape::fromOcc(grid.top);
  ASSERT_TRUE(kernel::checkValidity(base));
  gp_Trsf doubled;
  // Doubles the hole about its own centre, giving a concentric circle that encloses the old one
  // without touching it: no edges cross, yet the wires are nested wrongly.
  doubled.SetScale(grid.holeCentre, 2.0);
  // The shift that brings the hole to the middle of the 0.1 by 0.1 plate, between the four holes
  // of the grid.
  const double toMiddleX = 0.05 - grid.holeCentre.X(), toMiddleY = 0.05 - grid.holeCentre.Y();
  const struct {
    const char* name;
    gp_Trsf move;
    bool valid;
  } cases[] = {
      {"a new hole apart from the others", translation(toMiddleX, toMiddleY), true},
      {"a new hole crossing an old one", translation(0.005, 0.0), false},
      {"a new hole around an old one", doubled, false},
      {"a new hole outside the outer wire", translation(0.2, 0.0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape cut = grid.cutBy(c.move);
    const kernel::Status full = kernel::checkValidity(cut);
    const kernel::Status beside = kernel::detail::checkValidityBeside(cut, base);
    // The full check is first held against the expected answer, so that agreement between the two
    // checks cannot come from both being wrong. The messages are compared only for refused faces,
    // as a valid one has no error to read.
    EXPECT_EQ(static_cast<bool>(full), c.valid);
    ASSERT_EQ(static_cast<bool>(beside), static_cast<bool>(full));
    if (!full) {
      EXPECT_EQ(beside.error().message, full.error().message);
    }
  }
}

TEST(ValidityTest, CutAfterCutGivesAValidSolidWithTheVolumeRemoved) {
  // Each cut starts from a result found valid, so only what it makes is checked again.
  Shape part = testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.005, 2, 0.04);
  const double before = kernel::volume(part).value();
  // Each drill removes pi * 4e-6 * 0.01, about 1.257e-7. The sum of three holds because the drills
  // stand at least 0.035 apart and pass through the full thickness, from z = -0.001 to 0.011.
  const double holeVolume = kPi * 0.002 * 0.002 * 0.01;
  for (const auto& [x, y] : {std::pair{0.05, 0.05}, std::pair{0.05, 0.015}, std::pair{0.015, 0.05}}) {
    const Shape drill = kernel::makeCylinder({{x, y, -0.001}, {0, 0, 1}}, 0.002, 0.012).value();
    // The result replaces the part, so the next round cuts the shape just made; the volume at the
    // end thus checks the whole chain and not a single cut.
    part = kernel::cut(part, drill).value();
    EXPECT_TRUE(kernel::checkValidity(part));
  }
  EXPECT_TRUE(relativelyNear(kernel::volume(part).value(), before - 3 * holeVolume, 1e-9));
}

}  // namespace
