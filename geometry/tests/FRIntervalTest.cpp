// Intervals: the empty default, kinds, arithmetic, hull, intersection, the tolerant
// overlap and containment tests, and ordering.
#include <gtest/gtest.h>

#include "geometry/FRInterval.h"

namespace {

// Builds small intervals, applies one operator or query at a time and compares the outcome with
// hand-worked values. isInterval compares low, high and kind with ==, so the operands are numbers
// whose results come out exact, and on failure it prints the actual and expected triple. kUnit,
// the interval from 0 to 1, is the shared operand, while the other operands are local to their
// test, so the tests don't depend on order. The bound fields are stored even on a side the kind
// leaves open, which is why many cases put a misleading number there.
testing::AssertionResult isInterval(const FRInterval& r, double low, double high, eFRIntervalType kind) {
  if (r.low() == low && r.high() == high && r.type() == kind) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "[" << r.low() << ", " << r.high() << "] kind " << r.type()
                                     << ", expected [" << low << ", " << high << "] kind " << kind;
}

// Const because many tests read it; a test that needs to modify it takes a copy first, as
// HullTakesTheOuterBounds does.
const FRInterval kUnit(0.0, 1.0);

// Emptiness is stored as low above high, here 1 and 0, which also makes the length 0 - 1 = -1.
TEST(FRInterval, DefaultIsEmpty) {
  const FRInterval none;
  EXPECT_TRUE(isInterval(none, 1, 0, FR_INTERVAL_FINITE));
  EXPECT_EQ(none.empty(), 1);
  EXPECT_EQ(none.length(), -1);
  EXPECT_EQ(none && kUnit, 0);
  EXPECT_EQ(kUnit && none, 0);
  EXPECT_EQ(none >> 0.5, 0);
  // The empty interval is contained in kUnit but contains nothing itself, not even when kUnit is
  // asked for.
  EXPECT_EQ(kUnit >> none, 1);
  EXPECT_EQ(none >> kUnit, 0);
  // Scaling and negation leave the empty pair as it is. Plain arithmetic would turn 1, 0 into 2, 0
  // when doubled and into 0, -1 when negated.
  EXPECT_TRUE(isInterval(none * 2.0, 1, 0, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(-none, 1, 0, FR_INTERVAL_FINITE));
  EXPECT_TRUE((none & kUnit).empty());
  // The hull with an empty operand gives the other operand back, whereas intersection and sum stay
  // empty.
  EXPECT_TRUE(isInterval(none | kUnit, 0, 1, FR_INTERVAL_FINITE));
  EXPECT_TRUE((kUnit + none).empty());
}

TEST(FRInterval, Constructors) {
  // Two bare numbers are sorted, so this constructor can't produce an empty interval from 3, 1.
  EXPECT_TRUE(isInterval(FRInterval(3.0, 1.0), 1, 3, FR_INTERVAL_FINITE));
  EXPECT_EQ(FRInterval(2.0).scalar(), 1);
  EXPECT_EQ(kUnit.scalar(), 0);
  // With the kind as last argument the bounds are stored as given, so 5, 2 stays reversed and
  // therefore empty.
  EXPECT_TRUE(isInterval(FRInterval(5.0, 2.0, FR_INTERVAL_FINITE), 5, 2, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(FRInterval(FR_INTERVAL_FINITE, 5.0, 2.0), 2, 5, FR_INTERVAL_FINITE));
  // With the kind first, an unknown kind is turned into a finite one and the bounds are sorted.
  EXPECT_TRUE(isInterval(FRInterval(FR_INTERVAL_UNKNOWN, 5.0, 2.0), 2, 5, FR_INTERVAL_FINITE));
  // A one-sided kind must not be sorted: 5 is the lower bound that counts, and swapping it with
  // the unused 2 would move the interval.
  EXPECT_TRUE(isInterval(FRInterval(FR_INTERVAL_FINITE_BELOW, 5.0, 2.0), 5, 2, FR_INTERVAL_FINITE_BELOW));
}

// unbounded() answers 1 although both one-sided unbounded queries answer 0, so one query can't be
// derived by combining or negating the others.
TEST(FRInterval, KindZeroIsNeitherBoundedNorUnboundedOnASide) {
  const FRInterval odd(0.0, 1.0, FR_INTERVAL_UNKNOWN);
  EXPECT_EQ(odd.bounded_below(), 0);
  EXPECT_EQ(odd.unbounded_below(), 0);
  EXPECT_EQ(odd.bounded_above(), 0);
  EXPECT_EQ(odd.unbounded_above(), 0);
  EXPECT_EQ(odd.unbounded(), 1);
  EXPECT_EQ(odd.empty(), 0);
}

TEST(FRInterval, Queries) {
  const FRInterval r(2.0, 6.0);
  EXPECT_EQ(r.mid_pt(), 4);
  // A quarter of the way from 2 to 6 is 2 + 0.25 * 4 = 3.
  EXPECT_EQ(r.interpolate(0.25), 3);
  EXPECT_EQ(r.length(), 4);
  EXPECT_EQ(r.start_pt(), 2);
  EXPECT_EQ(r.end_pt(), 6);
  // A one-sided interval reports -2 as its length, not the field difference 0 - 3 = -3. It differs
  // from the -1 of the default empty interval.
  EXPECT_EQ(FRInterval(3.0, 0.0, FR_INTERVAL_FINITE_BELOW).length(), -2);
  FRInterval s = r;
  // The setter doesn't reorder, so low 10 above high 6 leaves the interval empty.
  s.set_low(10);
  EXPECT_EQ(s.empty(), 1);
}

TEST(FRInterval, OverlapAllowsTheIntervalTolerance) {
  // Closed ends: sharing just the point 1 counts as overlap. A gap of 5e-7 still passes and one of
  // 1e-5 does not.
  EXPECT_EQ(kUnit && FRInterval(1.0, 2.0), 1);
  EXPECT_EQ(kUnit && FRInterval(1.0000005, 2.0), 1);
  EXPECT_EQ(FRInterval(1.0000005, 2.0) && kUnit, 1);
  EXPECT_EQ(kUnit && FRInterval(1.00001, 2.0), 0);
  EXPECT_EQ(kUnit && FRInterval(-5.0, 10.0), 1);
  EXPECT_EQ(FRInterval(5.0, 6.0) && kUnit, 0);
  const FRInterval above(0.0, 0.0, FR_INTERVAL_FINITE_ABOVE);  // up to 0
  const FRInterval below(3.0, 0.0, FR_INTERVAL_FINITE_BELOW);  // from 3
  // The stored low of 0 is ignored for this kind. If it counted, -99 would lie below it and the
  // test would give 0.
  EXPECT_EQ(above && FRInterval(-100.0, -99.0), 1);
  EXPECT_EQ(above && below, 0);
  // The upper end 3 touches the lower bound 3, and the unused high field 0 doesn't get in the way.
  EXPECT_EQ(below && FRInterval(2.0, 3.0), 1);
  EXPECT_EQ(above && FRInterval(0.0, 0.0, FR_INTERVAL_INFINITE), 1);
}

TEST(FRInterval, IntersectionMeetsInOnePointWithinTolerance) {
  // The raw bounds would be low 1.0000004 and high 1, which is reversed. Within tolerance both
  // become the midpoint 1.0000002, so the result is one point and agrees with the overlap test.
  const FRInterval near = kUnit & FRInterval(1.0000004, 2.0);
  EXPECT_DOUBLE_EQ(near.low(), 1.0000002);
  EXPECT_DOUBLE_EQ(near.high(), 1.0000002);
  EXPECT_EQ(near.type(), FR_INTERVAL_FINITE);
  // Beyond the tolerance the result is the default empty pair 1, 0 and not the reversed raw bounds
  // 1.1, 1.
  EXPECT_TRUE(isInterval(kUnit & FRInterval(1.1, 2.0), 1, 0, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(FRInterval(0.0, 4.0) & FRInterval(1.0, 6.0), 1, 4, FR_INTERVAL_FINITE));
  // A one-sided bound cuts a finite interval, and an infinite one takes the finite bounds.
  EXPECT_TRUE(isInterval(FRInterval(0.0, 4.0) & FRInterval(2.0, 0.0, FR_INTERVAL_FINITE_BELOW), 2, 4,
                         FR_INTERVAL_FINITE));
  // The stored 7 and 9 have no meaning for an infinite interval, so the other operand's bounds
  // come through unchanged.
  EXPECT_TRUE(isInterval(FRInterval(7.0, 9.0, FR_INTERVAL_INFINITE) & FRInterval(1.0, 2.0), 1, 2,
                         FR_INTERVAL_FINITE));
  FRInterval r(0.0, 4.0);
  r &= FRInterval(3.0, 8.0);
  EXPECT_TRUE(isInterval(r, 3, 4, FR_INTERVAL_FINITE));
}

TEST(FRInterval, HullTakesTheOuterBounds) {
  // The gap between 1 and 3 becomes part of the result, so a hull can contain points that neither
  // operand has.
  EXPECT_TRUE(isInterval(FRInterval(0.0, 1.0) | FRInterval(3.0, 4.0), 0, 4, FR_INTERVAL_FINITE));
  // One operand open below makes the hull open below; the upper bound is the larger of 1 and 5.
  EXPECT_TRUE(isInterval(kUnit | FRInterval(0.0, 5.0, FR_INTERVAL_FINITE_ABOVE), 0, 5, FR_INTERVAL_FINITE_ABOVE));
  FRInterval r = kUnit;
  r |= FRInterval(-2.0, 0.5);
  EXPECT_TRUE(isInterval(r, -2, 1, FR_INTERVAL_FINITE));
}

TEST(FRInterval, ContainmentAllowsTheIntervalTolerance) {
  EXPECT_EQ(kUnit >> 1.0000005, 1);
  EXPECT_EQ(1.0000005 << kUnit, 1);
  EXPECT_EQ(kUnit >> 1.00001, 0);
  EXPECT_EQ(kUnit >> -0.0000005, 1);
  // The unused high field 0 would reject 1e9 if it were compared.
  EXPECT_EQ(FRInterval(3.0, 0.0, FR_INTERVAL_FINITE_BELOW) >> 1e9, 1);
  EXPECT_EQ(FRInterval(3.0, 0.0, FR_INTERVAL_FINITE_BELOW) >> 2.0, 0);
  EXPECT_EQ(kUnit >> FRInterval(0.0, 1.0000005), 1);
  EXPECT_EQ(kUnit >> FRInterval(0.0, 1.1), 0);
  EXPECT_EQ(FRInterval(0.2, 0.8) << kUnit, 1);
  // A bounded interval can't contain a half-line, even though the stored fields 0, 0 would both
  // fit inside it.
  EXPECT_EQ(kUnit >> FRInterval(0.0, 0.0, FR_INTERVAL_FINITE_BELOW), 0);
  EXPECT_EQ(FRInterval(0.0, 0.0, FR_INTERVAL_INFINITE) >> FRInterval(0.0, 0.0, FR_INTERVAL_FINITE_BELOW), 1);
}

// Intervals with different bounds compare equal when their kinds match, so == can't be used to
// compare values; isInterval checks the bounds itself.
TEST(FRInterval, EqualityComparesKindsOnly) {
  EXPECT_EQ(kUnit == FRInterval(5.0, 7.0), 1);
  EXPECT_EQ(FRInterval(0.0, 1.0, FR_INTERVAL_FINITE_BELOW) == kUnit, 0);
  EXPECT_EQ(FRInterval(0.0, 1.0, FR_INTERVAL_FINITE_BELOW) != kUnit, 1);
}

TEST(FRInterval, ScalingAndDivision) {
  // A negative factor exchanges the ends: 0 and 1 become -0 and -2, stored as -2, 0.
  EXPECT_TRUE(isInterval(kUnit * -2.0, -2, 0, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(3.0 * FRInterval(1.0, 2.0), 3, 6, FR_INTERVAL_FINITE));
  // From 3 upwards becomes up to -3. The unused 0 moves to the low field as -0.0, which compares
  // equal to 0.
  EXPECT_TRUE(isInterval(FRInterval(3.0, 0.0, FR_INTERVAL_FINITE_BELOW) * -1.0, -0.0, -3,
                         FR_INTERVAL_FINITE_ABOVE));
  // Dividing by zero yields the infinite kind; its bound fields carry no meaning and aren't
  // checked.
  EXPECT_EQ((FRInterval(1.0, 2.0) / 0.0).type(), FR_INTERVAL_INFINITE);
  EXPECT_TRUE(isInterval(FRInterval(1.0, 2.0) / -2.0, -1, -0.5, FR_INTERVAL_FINITE));
  FRInterval r(1.0, 2.0);
  // The steps run 1, 2 to 4, 8, then 2, 4, then 3, 5 and finally 2.5, 4.5.
  r *= 4.0;
  r /= 2.0;
  r += 1.0;
  r -= 0.5;
  EXPECT_TRUE(isInterval(r, 2.5, 4.5, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(kUnit + 2.0, 2, 3, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(2.0 + kUnit, 2, 3, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(kUnit - 2.0, -2, -1, FR_INTERVAL_FINITE));
  EXPECT_TRUE(isInterval(5.0 - FRInterval(1.0, 2.0), 3, 4, FR_INTERVAL_FINITE));
}

TEST(FRInterval, NegationExchangesOneSidedKinds) {
  const FRInterval from3(3.0, 0.0, FR_INTERVAL_FINITE_BELOW);
  const FRInterval negated = -from3;
  EXPECT_EQ(negated.type(), FR_INTERVAL_FINITE_ABOVE);
  // Just the bound that counts is compared, as low is unused for this kind.
  EXPECT_EQ(negated.high(), -3);
  EXPECT_TRUE(isInterval(-FRInterval(1.0, 2.0), -2, -1, FR_INTERVAL_FINITE));
}

TEST(FRInterval, SumAndDifferenceKeepTheBoundsBothSidesHave) {
  const FRInterval from3(3.0, 0.0, FR_INTERVAL_FINITE_BELOW);
  const FRInterval upTo5(0.0, 5.0, FR_INTERVAL_FINITE_ABOVE);
  EXPECT_TRUE(isInterval(FRInterval(1.0, 2.0) + FRInterval(10.0, 20.0), 11, 22, FR_INTERVAL_FINITE));
  // A difference pairs opposite ends: 1 - 20 = -19 and 2 - 10 = -8.
  EXPECT_TRUE(isInterval(FRInterval(1.0, 2.0) - FRInterval(10.0, 20.0), -19, -8, FR_INTERVAL_FINITE));
  EXPECT_EQ((FRInterval(1.0, 2.0) + from3).type(), FR_INTERVAL_FINITE_BELOW);
  // Subtracting a half-line open above opens the result below, leaving the upper bound 2 - 3 = -1.
  EXPECT_EQ((FRInterval(1.0, 2.0) - from3).type(), FR_INTERVAL_FINITE_ABOVE);
  EXPECT_EQ((from3 - upTo5).type(), FR_INTERVAL_FINITE_BELOW);
  // Each side is bounded in one operand only, so the sum has no bound left.
  EXPECT_EQ((from3 + upTo5).type(), FR_INTERVAL_INFINITE);
  FRInterval r(1.0, 2.0);
  r += FRInterval(1.0, 1.0);
  r -= FRInterval(0.0, 1.0);
  // Adding the point 1 gives 2, 3; subtracting 0, 1 gives 2 - 1 = 1 and 3 - 0 = 3.
  EXPECT_TRUE(isInterval(r, 1, 3, FR_INTERVAL_FINITE));
}

TEST(FRInterval, OrderingUsesOnlyTheBoundsThatCount) {
  const FRInterval a(0.0, 1.0);
  const FRInterval b(1.0, 2.0);
  // Strict order needs the high end of a below the low end of b. Both are 1 here, so only <=
  // holds.
  EXPECT_EQ(a < b, 0);
  EXPECT_EQ(a <= b, 1);
  EXPECT_EQ(b > a, 0);
  EXPECT_EQ(b >= a, 1);
  EXPECT_EQ(a < FRInterval(1.5, 2.0), 1);
  EXPECT_EQ(a < 1.0, 0);
  EXPECT_EQ(a <= 1.0, 1);
  EXPECT_EQ(a > -1.0, 1);
  EXPECT_EQ(a >= 0.0, 1);
  EXPECT_EQ(-1.0 < a, 1);
  EXPECT_EQ(0.0 <= a, 1);
  EXPECT_EQ(2.0 > a, 1);
  EXPECT_EQ(1.0 >= a, 1);
  const FRInterval from3(3.0, 0.0, FR_INTERVAL_FINITE_BELOW);
  // Its high field is 0, but it has no upper bound to compare.
  EXPECT_EQ(from3 < 10.0, 0);
  EXPECT_EQ(from3 > 1.0, 1);
  EXPECT_EQ(a < from3, 1);
  EXPECT_EQ(from3 < a, 0);
}

}  // namespace
