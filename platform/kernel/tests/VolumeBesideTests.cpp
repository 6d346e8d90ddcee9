// Checks and measures of a solid taken over the faces an operation changed: they must come out
// as those of the whole solid do.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepTools_ReShape.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"
#include "platform/kernel/VolumeBeside.h"
#include "tests/support/Fixtures.h"

namespace {

using kernel::Shape;

constexpr double kLength = 0.1, kWidth = 0.08, kThickness = 0.02, kRadius = 0.005, kPitch = 0.02;

Shape grid() { return testsupport::plateWithHoleGrid(kLength, kWidth, kThickness, kRadius, 3, kPitch); }

/// The volume integrated over every face of shape, as a solid is measured whole.
double WholeVolume(const Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape.occ(), props);
  return props.Mass();
}

int FaceCount(const Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape.occ(), TopAbs_FACE, faces);
  return faces.Extent();
}

struct Change {
  const char* name;
  std::function<Shape(const Shape&)> make;
  bool sharesMost;  ///< the change leaves most faces of the base as they were
};

TEST(VolumeBesideTest, ChangedSolidsMeasureAsTheWhole) {
  const double middle = (kLength - 2 * kPitch) / 2 + kPitch;
  // The changes are made as the hole stage makes them, with the kernel's own booleans, which
  // keep the faces they leave alone.
  const auto boolean = [](bool fuse, const Shape& base, const Shape& tool) {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
    if (fuse) operation = std::make_unique<BRepAlgoAPI_Fuse>(base.occ(), tool.occ());
    else operation = std::make_unique<BRepAlgoAPI_Cut>(base.occ(), tool.occ());
    EXPECT_TRUE(operation->IsDone());
    return Shape::fromOcc(operation->Shape());
  };
  const Change changes[] = {
      // The middle hole filled again: the plate's faces lose a loop, the wall goes.
      {"hole filled",
       [&](const Shape& base) {
         return boolean(true, base,
                        kernel::makeCylinder({{middle, kWidth / 2, -kThickness}, {0, 0, 1}}, kRadius, 3 * kThickness).value());
       },
       true},
      // A notch taken off a corner: new walls, the faces round the corner cut back.
      {"corner notched",
       [&](const Shape& base) {
         return boolean(false, base, kernel::makeBox({-0.01, -0.01, kThickness / 2}, 0.02, 0.02, kThickness).value());
       },
       true},
      // The plate moved: no face is the base's.
      {"moved",
       [&](const Shape& base) {
         gp_Trsf move;
         move.SetTranslation(gp_Vec(0.01, 0.0, 0.0));
         return Shape::fromOcc(BRepBuilderAPI_Transform(base.occ(), move, Standard_True).Shape());
       },
       false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const Shape base = grid();
    const double baseVolume = WholeVolume(base);
    const Shape changed = change.make(base);
    const double whole = WholeVolume(changed);
    const auto beside = kernel::detail::volumeBeside(changed, base, baseVolume);
    ASSERT_TRUE(beside);
    EXPECT_NEAR(*beside, whole, 1e-12 * whole);
    // With most faces shared the measure is taken over the changes alone: a base volume given
    // off by some amount comes through by that amount. Otherwise the whole is measured.
    const Shape again = change.make(base);
    const auto offset = kernel::detail::volumeBeside(again, base, baseVolume + 1e-6);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(*offset, change.sharesMost ? whole + 1e-6 : whole, 1e-12 * whole);
  }
}

TEST(VolumeBesideTest, MergedSolidBesideItsBaseIsTheWholeMerge) {
  const Shape base = grid();
  ASSERT_TRUE(kernel::checkValidity(base));
  // A strip fused flush on one end: its top, bottom and sides merge into the plate's.
  const Shape fused =
      kernel::fuse(base, kernel::makeBox({kLength, 0, 0}, 0.02, kWidth, kThickness).value()).value();
  const auto plain = kernel::unifySameDomain(fused);
  const auto beside = kernel::unifySameDomainBeside(fused, base);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(beside);
  EXPECT_EQ(FaceCount(*beside), FaceCount(*plain));
  EXPECT_EQ(FaceCount(*beside), FaceCount(base));
  EXPECT_TRUE(kernel::detail::isKnownValid(*beside));
  EXPECT_TRUE(kernel::checkValidity(*beside));
  const double whole = WholeVolume(*plain);
  EXPECT_NEAR(kernel::volume(*beside).value(), whole, 1e-12 * whole);
  EXPECT_NEAR(WholeVolume(*beside), whole, 1e-12 * whole);
}

TEST(VolumeBesideTest, MergedSolidCheckedBesideItsBaseIsTheWholeMergeLeftUnmeasured) {
  const Shape base = grid();
  ASSERT_TRUE(kernel::checkValidity(base));
  ASSERT_TRUE(kernel::volume(base));
  const Shape strip = kernel::makeBox({kLength, 0, 0}, 0.02, kWidth, kThickness).value();
  const auto plain = kernel::unifySameDomain(kernel::fuse(base, strip).value());
  const auto checked = kernel::unifySameDomainCheckedBeside(kernel::fuse(base, strip).value(), base);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(checked);
  EXPECT_EQ(FaceCount(*checked), FaceCount(*plain));
  EXPECT_TRUE(kernel::detail::isKnownValid(*checked));
  // No volume is kept for it: the caller integrates the whole, and no figure taken over the
  // changed faces alone stands in for that.
  EXPECT_FALSE(kernel::detail::knownVolume(*checked));
  const double whole = WholeVolume(*checked);
  EXPECT_EQ(kernel::volume(*checked).value(), whole);
  EXPECT_NEAR(whole, WholeVolume(*plain), 1e-12 * whole);
}

TEST(VolumeBesideTest, AnOpenResultBesideAValidBaseIsRefused) {
  const Shape base = grid();
  ASSERT_TRUE(kernel::checkValidity(base));
  // One hole's wall taken out of the solid: every face left is valid, the shell is not closed.
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(base.occ(), TopAbs_FACE, faces);
  int wall = 0;
  for (int i = 1; i <= faces.Extent() && wall == 0; ++i)
    if (BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType() == GeomAbs_Cylinder) wall = i;
  ASSERT_NE(wall, 0);
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  reshape->Remove(faces(wall));
  const Shape open = Shape::fromOcc(reshape->Apply(base.occ()));
  const auto checked = kernel::detail::checkedSolidBeside(open, "test", base);
  ASSERT_FALSE(checked);
  EXPECT_NE(checked.error().message.find("invalid"), std::string::npos);
}

}  // namespace
