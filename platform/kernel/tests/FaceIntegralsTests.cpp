// Global properties integrated face by face in several threads: every figure must be the one
// the kernel's own integration of the whole shape gives, to the last bit.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Mat.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/VolumeBeside.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SplineFixtures.h"

namespace {

using kernel::Shape;

// Integrates six solids twice, once with OpenCASCADE's BRepGProp over the whole shape and once
// with the kernel's threaded functions, and demands identical figures. kSolids holds recipes
// rather than shapes, so each solid is built afresh inside the loops, and an
// IntegratingThreadsWithin stays in scope while the threaded calls run. Volume and area are
// compared in their plain and their tolerance forms, the volume in the Gauss-Kronrod form too. The
// second test splits the volume into one share per face about a common point and compares each
// with the share worked out singly.
struct Solid {
  const char* name;
  std::function<Shape()> make;
};

/// The figures of a and b that differ, by name; empty when every one is the same bit for bit.
std::string Differences(const GProp_GProps& a, const GProp_GProps& b) {
  std::string out;
  // Exact comparison and a zero tolerance are meant: a sum of doubles depends on the order of
  // adding, so faces added out of turn can show here as a difference in the last bit.
  if (a.Mass() != b.Mass()) out += " mass";
  if (!a.CentreOfMass().IsEqual(b.CentreOfMass(), 0.0)) out += " centre";
  const gp_Mat ma = a.MatrixOfInertia(), mb = b.MatrixOfInertia();
  // gp_Mat counts its rows and columns from 1.
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k)
      if (ma(i, k) != mb(i, k)) out += " inertia(" + std::to_string(i) + "," + std::to_string(k) + ")";
  return out;
}

// Puts the translation into the shape's location and not into its geometry, so an integration has
// to apply the location itself to get the right centre.
Shape Moved(const Shape& shape) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0.3, -0.2, 0.7));
  return Shape::fromOcc(shape.occ().Moved(TopLoc_Location(move)));
}

const Solid kSolids[] = {
    {"plate with a grid of holes", [] { return testsupport::plateWithHoleGrid(0.1, 0.08, 0.02, 0.005, 3, 0.02); }},
    {"filleted block", [] { return testsupport::filletedBlock(0.05, 0.04, 0.03, 0.006); }},
    {"sphere", [] { return testsupport::sphere(0.02); }},
    {"plate with a spline side", [] { return testsupport::plateWithSplineSide(0.1, 0.05, 0.01, 0.01); }},
    {"plate of holes written as splines",
     [] { return testsupport::asSplines(testsupport::plateWithHoleGrid(0.06, 0.06, 0.01, 0.004, 2, 0.03)); }},
    // The shape's own placement moves the point the whole is integrated about.
    {"placed plate of holes", [] { return Moved(testsupport::plateWithHoleGrid(0.1, 0.08, 0.02, 0.005, 2, 0.03)); }},
};

TEST(FaceIntegralsTest, FiguresInThreadsAreTheWholeIntegrationsToTheBit) {
  // Two and five threads share the faces out differently, and the figures must not depend on it.
  // Each guard ends with its pass, before the next count is set.
  for (const std::size_t threads : {2u, 5u}) {
    const kernel::detail::IntegratingThreadsWithin within(threads);
    for (const Solid& solid : kSolids) {
      SCOPED_TRACE(std::string(solid.name) + ", " + std::to_string(threads) + " threads");
      const Shape shape = solid.make();
      ASSERT_FALSE(shape.isNull());
      const TopoDS_Shape& occ = shape.occ();

      GProp_GProps wholeVolume, volume;
      BRepGProp::VolumeProperties(occ, wholeVolume);
      kernel::detail::volumeProperties(occ, volume);
      // Two empty results would be equal as well; a positive mass shows that there was something
      // to compare.
      EXPECT_GT(volume.Mass(), 0.0);
      EXPECT_EQ(Differences(wholeVolume, volume), "");

      GProp_GProps wholeArea, area;
      BRepGProp::SurfaceProperties(occ, wholeArea);
      kernel::detail::surfaceProperties(occ, area);
      EXPECT_EQ(Differences(wholeArea, area), "");

      GProp_GProps wholePrecise, precise;
      // This overload returns its error estimate, which is held to the same exact equality as the
      // figures.
      const double wholeError = BRepGProp::VolumeProperties(occ, wholePrecise, 1e-7);
      EXPECT_EQ(kernel::detail::volumeProperties(occ, precise, 1e-7), wholeError);
      EXPECT_EQ(Differences(wholePrecise, precise), "");

      GProp_GProps wholePreciseArea, preciseArea;
      const double wholeAreaError = BRepGProp::SurfaceProperties(occ, wholePreciseArea, 1e-7);
      EXPECT_EQ(kernel::detail::surfaceProperties(occ, preciseArea, 1e-7), wholeAreaError);
      EXPECT_EQ(Differences(wholePreciseArea, preciseArea), "");

      GProp_GProps wholeKronrod, kronrod;
      // The flags after the tolerance leave open shells in and ask for spans, centre of mass and
      // inertia; the last two give Differences more than the mass to compare.
      const double wholeKronrodError = BRepGProp::VolumePropertiesGK(occ, wholeKronrod, 1e-9, Standard_False,
                                                                     Standard_True, Standard_True, Standard_True);
      EXPECT_EQ(kernel::detail::volumePropertiesGK(occ, kronrod, 1e-9, true, true, true), wholeKronrodError);
      EXPECT_EQ(Differences(wholeKronrod, kronrod), "");
    }
  }
}

TEST(FaceIntegralsTest, FacesSharesOfAVolumeInThreadsAreEachFacesOwnToTheBit) {
  const kernel::detail::IntegratingThreadsWithin within(3);
  for (const Solid& solid : kSolids) {
    SCOPED_TRACE(solid.name);
    const Shape shape = solid.make();
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
    // Over a closed shell the signed cones from a point to the faces add up to the volume wherever
    // the point lies. A face whose plane holds the point, such as the filleted block's top at z =
    // 0.03, has a share of about zero.
    const gp_Pnt origin(0.01, -0.02, 0.03);
    const std::vector<double> shares = kernel::detail::faceVolumeShares(faces, origin);
    ASSERT_EQ(shares.size(), faces.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      EXPECT_EQ(shares[i], kernel::detail::faceVolumeShare(faces[i], origin)) << "face " << i;
      sum += shares[i];
    }
    GProp_GProps whole;
    BRepGProp::VolumeProperties(shape.occ(), whole);
    // A tolerance is needed here, unlike above: the shares are taken about another point and
    // summed in another way than the whole integration, so the rounding differs.
    EXPECT_NEAR(sum, whole.Mass(), 1e-9 * std::fabs(whole.Mass()));
  }
}

}  // namespace
