// BREP text round trip.
#include "platform/kernel/BrepText.h"

#include <gtest/gtest.h>

#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

// Checks that a solid survives being written to BREP text and read back, and that input yielding
// no shape gives an error in both directions.
TEST(BrepTextTest, RoundTripKeepsTopologyAndVolume) {
  const kernel::Shape slot = testsupport::blockWithSlot(0.06, 0.04, 0.02, 0.01, 0.008);
  auto text = kernel::toBrepText(slot);
  ASSERT_TRUE(text) << text.error().message;
  auto back = kernel::fromBrepText(*text);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->type(), kernel::ShapeType::Solid);
  EXPECT_EQ(kernel::Topology(*back).faces().size(), kernel::Topology(slot).faces().size());
  // Block less slot: 4.8e-5 - 4.8e-6 = 4.32e-5.
  EXPECT_TRUE(testsupport::volumeNear(*back, 0.06 * 0.04 * 0.02 - 0.06 * 0.01 * 0.008, 1e-9));
}

TEST(BrepTextTest, TextWithoutAShapeIsRefused) {
  // Covers empty text, text of another kind, and a header with an empty location table that stops
  // before any shape, so a recognised header alone is not enough.
  for (const std::string& text : {std::string(), std::string("not brep"),
                                 std::string("DBRep_DrawableShape\n\nCASCADE Topology V1, (c) Matra-Datavision\nLocations 0\n")}) {
    auto shape = kernel::fromBrepText(text);
    ASSERT_FALSE(shape) << text;
    EXPECT_EQ(shape.error().code, kernel::ErrorCode::InvalidArgument);
  }
  EXPECT_FALSE(kernel::toBrepText(kernel::Shape()));
}

}  // namespace
