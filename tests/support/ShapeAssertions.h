// Comparisons for tests on shapes, returning testing::AssertionResult with a
// message that shows both values and the difference.
#pragma once

#include <gtest/gtest.h>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

namespace testsupport {

/// |actual - expected| <= relativeTolerance * |expected|.
testing::AssertionResult relativelyNear(double actual, double expected, double relativeTolerance);

/// The volume of shape's solids within relativeTolerance of expected.
testing::AssertionResult volumeNear(const kernel::Shape& shape, double expected, double relativeTolerance = 1e-9);

/// Every corner of actual within tolerance of expected's.
testing::AssertionResult boxesMatch(const kernel::BoundingBox& actual, const kernel::BoundingBox& expected,
                                    double tolerance = 1e-9);

testing::AssertionResult pointsNear(const kernel::Point& actual, const kernel::Point& expected, double tolerance = 1e-9);

/// Parallel (either sense) unit directions, within angleTolerance radians.
testing::AssertionResult directionsParallel(const kernel::Vector& actual, const kernel::Vector& expected,
                                            double angleTolerance = 1e-9);

}  // namespace testsupport
