// The linked pointer list: construction over an array, logical and link order, index
// access, insertion and removal edges, the membership index and the sort.
#include <vector>

#include <gtest/gtest.h>

#include "geometry/AFR_Lin_List.h"

namespace {

/// Elements are pointers into this array; each points at its own value.
class AFR_Lin_ListTest : public testing::Test {
protected:
  // The same k gives the same address each time, so tests can check which pointer the list holds
  // and not just an equal value.
  void* e(int k) { return &m_values[k]; }

  static std::vector<int> valuesOf(const AFR_Lin_List& list) {
    std::vector<int> out;
    // Reads through the const index operator from 0 upwards, so the result shows the logical order
    // whichever way the list is linked.
    for (int k = 0; k < list.num_entry(); ++k) out.push_back(*static_cast<int*>(list[k]));
    return out;
  }

  AFR_Lin_List listOf(std::initializer_list<int> ks) {
    AFR_Lin_List list;
    // Uses push, not add, so repeated numbers stay as repeated entries.
    for (int k : ks) list.push(e(k));
    return list;
  }

  static int ascending(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }

  // Each value equals its index, which lets expectations be written as plain numbers.
  int m_values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

using V = std::vector<int>;

TEST_F(AFR_Lin_ListTest, ArrayConstructorHoldsTheElementAddresses) {
  double a[3] = {1.5, 2.5, 3.5};
  const AFR_Lin_List list(a, 3, sizeof(double), 0);
  ASSERT_EQ(list.num_entry(), 3);
  EXPECT_EQ(list[0], &a[0]);
  EXPECT_EQ(list[1], &a[1]);
  EXPECT_EQ(list[2], &a[2]);
  // The last argument sets the reversed flag: the same array now starts with its last element.
  const AFR_Lin_List reversed(a, 3, sizeof(double), 1);
  EXPECT_EQ(reversed[0], &a[2]);
  EXPECT_EQ(AFR_Lin_List().num_entry(), 0);
}

TEST_F(AFR_Lin_ListTest, ReversedListPushesAndPopsAtItsLogicalEnd) {
  // A null array with count 0 gives an empty list that still has the reversed flag set.
  AFR_Lin_List list(nullptr, 0, 0, 1);
  list.push(e(1)).push(e(2));
  EXPECT_EQ(valuesOf(list), (V{1, 2}));
  list.reverse();
  EXPECT_EQ(valuesOf(list), (V{2, 1}));  // the link order
  // The second reverse restores 1, 2, so the pops take 2 and then 1. A pop from the empty list
  // gives null.
  list.reverse();
  EXPECT_EQ(list.pop(), e(2));
  EXPECT_EQ(list.pop(), e(1));
  EXPECT_EQ(list.pop(), nullptr);
}

TEST_F(AFR_Lin_ListTest, InsertAtEitherEndAndOutOfRange) {
  for (unsigned char reversed : {0, 1}) {
    AFR_Lin_List list(nullptr, 0, 0, reversed);
    list.push(e(1)).push(e(2)).push(e(3));
    // From 1, 2, 3: index 3 equals the count and appends 9, index 0 puts 0 in front, and index 2
    // puts 5 before 2. The list then has six entries, so 7 and -1 are out of range and change
    // nothing.
    list.ins(e(9), 3).ins(e(0), 0).ins(e(5), 2).ins(e(7), 7).ins(e(7), -1);
    EXPECT_EQ(valuesOf(list), (V{0, 1, 5, 2, 3, 9})) << "reversed " << int(reversed);
  }
}

TEST_F(AFR_Lin_ListTest, RemoveByIndexAndOutOfRange) {
  for (unsigned char reversed : {0, 1}) {
    AFR_Lin_List list(nullptr, 0, 0, reversed);
    for (int k = 0; k < 6; ++k) list.push(e(k));
    EXPECT_EQ(list.remove(-1), 0);
    EXPECT_EQ(list.remove(6), 0);
    // From 0 to 5: removing index 0 leaves 1, 2, 3, 4, 5, index 4 then takes the last element, and
    // index 2 takes the 3.
    EXPECT_EQ(list.remove(0), 1);
    EXPECT_EQ(list.remove(4), 1);
    EXPECT_EQ(list.remove(2), 1);
    EXPECT_EQ(valuesOf(list), (V{1, 2, 4})) << "reversed " << int(reversed);
    // The list still links correctly in both directions.
    list.push(e(8));
    EXPECT_EQ(list.pop(), e(8));
    EXPECT_EQ(list.pop(), e(4));
    // With 1, 2 left, this removes the last element and the next line the only one, so the list
    // must end up empty and accept a further pop.
    EXPECT_EQ(list.remove(1), 1);
    EXPECT_EQ(list.remove(0), 1);
    EXPECT_EQ(list.num_entry(), 0);
    EXPECT_EQ(list.pop(), nullptr);
  }
}

TEST_F(AFR_Lin_ListTest, IndexAccessWalksBothWaysAndCanReplace) {
  AFR_Lin_List list;
  for (int k = 0; k < 10; ++k) list.push(e(k));
  // The order mixes both ends, the middle, neighbours and jumps, so a result that depended on the
  // previous access would show up.
  for (int k : {0, 9, 1, 8, 5, 4, 6, 3, 0}) EXPECT_EQ(list.mloc(k), e(k)) << k;
  // mloc returns a reference to the stored pointer, so assigning to it replaces the element in
  // place.
  list.mloc(4) = e(0);
  EXPECT_EQ(list[4], e(0));
}

TEST_F(AFR_Lin_ListTest, AddKeepsOneCopy) {
  AFR_Lin_List list;
  list.add(e(1)).add(e(2)).add(e(1));
  EXPECT_EQ(valuesOf(list), (V{1, 2}));
  AFR_Lin_List other = listOf({2, 3, 3});
  // The 2 is already held and the second 3 repeats the first, so just one 3 is added. The push of
  // the same list below appends all three entries.
  list.add(other);
  EXPECT_EQ(valuesOf(list), (V{1, 2, 3}));
  list.push(other);
  EXPECT_EQ(valuesOf(list), (V{1, 2, 3, 2, 3, 3}));
}

TEST_F(AFR_Lin_ListTest, IndexStaysExactWhenAPointerIsHeldTwice) {
  AFR_Lin_List list;
  list.add(e(5));                 // builds the index
  list.push(e(5));
  list.push(e(6));
  // Removes one of two equal pointers, leaving 5, 6. An index that forgot the pointer at its first
  // removal would then miss the other occurrence, and the add below would store a second copy.
  EXPECT_EQ(list.remove(e(5), nullptr), 1);
  EXPECT_EQ(list.num_entry(), 2);
  EXPECT_EQ(list.find(e(5), nullptr), 1);  // the second occurrence is still there
  list.add(e(5));
  EXPECT_EQ(list.num_entry(), 2);
  EXPECT_EQ(list.pop(), e(6));
  EXPECT_EQ(list.pop(), e(5));
  EXPECT_EQ(list.find(e(5), nullptr), 0);
  // The index must have dropped the pointer with its last occurrence, or this add would be
  // refused.
  list.add(e(5));
  EXPECT_EQ(list.num_entry(), 1);
}

TEST_F(AFR_Lin_ListTest, IndexFollowsEveryChange) {
  AFR_Lin_List list = listOf({1, 2, 3});
  EXPECT_EQ(list.find(e(4), nullptr), 0);  // builds the index
  // The index exists from here on, so each later find checks that the change before it reached the
  // index. The list goes from 1, 4, 2, 3 through 1, 2, 3 and 2, 3 to just 2.
  list.ins(e(4), 1);
  EXPECT_EQ(list.find(e(4), nullptr), 1);
  list.remove(1);
  EXPECT_EQ(list.find(e(4), nullptr), 0);
  list.remove(0);
  EXPECT_EQ(list.find(e(1), nullptr), 0);
  list.pop();
  EXPECT_EQ(list.find(e(3), nullptr), 0);
  EXPECT_EQ(list.find(e(2), nullptr), 1);
  list.swap(0, 0).reverse();
  EXPECT_EQ(list.find(e(2), nullptr), 1);
  // DelAll and clear are each followed by a find for an element held just before, which a leftover
  // index would still report.
  EXPECT_EQ(list.DelAll(), 1);
  EXPECT_EQ(list.num_entry(), 0);
  EXPECT_EQ(list.find(e(2), nullptr), 0);
  list.push(e(2));
  EXPECT_EQ(list.find(e(2), nullptr), 1);
  list.clear();
  EXPECT_EQ(list.find(e(2), nullptr), 0);
}

TEST_F(AFR_Lin_ListTest, AnElementReplacedThroughItsReferenceIsFoundAndTheOldOneIsNot) {
  for (const bool byOperator : {false, true}) {
    SCOPED_TRACE(byOperator ? "operator[]" : "mloc");
    AFR_Lin_List list = listOf({1, 2, 3});
    EXPECT_EQ(list.find(e(2), nullptr), 1);  // builds the index
    (byOperator ? list[1] : list.mloc(1)) = e(7);
    // The assignment runs after the call has returned its reference, so the list gets no call that
    // reports the new pointer. The index must still be right at the next find.
    EXPECT_EQ(list.find(e(2), nullptr), 0);
    EXPECT_EQ(list.find(e(7), nullptr), 1);
    list.add(e(7));
    EXPECT_EQ(valuesOf(list), (V{1, 7, 3})) << "no second copy of the new element";
  }
}

TEST_F(AFR_Lin_ListTest, FindAndRemoveFromAStartIndex) {
  AFR_Lin_List list = listOf({7, 1, 7, 2, 7});
  // k is both the start index and the result. From 2 the element there counts as a match, from 3
  // the next is at 4, and from 5, the count, the search fails and leaves k alone.
  int k = 2;
  EXPECT_EQ(list.find(e(7), &k), 1);
  EXPECT_EQ(k, 2);
  k = 3;
  EXPECT_EQ(list.find(e(7), &k), 1);
  EXPECT_EQ(k, 4);
  k = 5;
  EXPECT_EQ(list.find(e(7), &k), 0);
  EXPECT_EQ(k, 5);
  int start = 1;
  // Searching from 1 skips the 7 at index 0 and removes the one at index 2. Unlike find, remove
  // leaves the start index as it was.
  EXPECT_EQ(list.remove(e(7), &start), 1);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(valuesOf(list), (V{7, 1, 2, 7}));
  EXPECT_EQ(list.remove(e(9), nullptr), 0);
}

TEST_F(AFR_Lin_ListTest, SearchWithAComparator) {
  const AFR_Lin_List list = listOf({4, 6, 8, 6});
  int key = 6;
  // The element comes first and the key second; a result of 0 means a match.
  auto same = [](void* element, const void* wanted) {
    return *static_cast<int*>(element) - *static_cast<const int*>(wanted);
  };
  int at = 2;
  // The search starts at index 2, so it passes the 6 at index 1 and reports the one at 3.
  EXPECT_EQ(list.search(&key, same, &at), 1);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(list.search(&key, same, nullptr), 1);
  key = 5;
  EXPECT_EQ(list.search(&key, same, nullptr), 0);
}

TEST_F(AFR_Lin_ListTest, SortWithAnAscendingComparatorGivesNonIncreasingOrder) {
  AFR_Lin_List list = listOf({3, 1, 2});
  // An upper bound of -1 means up to the last element.
  list.qsort(ascending, 0, -1);
  EXPECT_EQ(valuesOf(list), (V{3, 2, 1}));
  AFR_Lin_List five = listOf({1, 2, 3, 4, 5});
  five.qsort(ascending, 0, -1);
  EXPECT_EQ(valuesOf(five), (V{5, 4, 3, 2, 1}));
  AFR_Lin_List part = listOf({9, 1, 3, 2, 0});
  // Both bounds are inclusive: indices 1 to 3 hold 1, 3, 2 and become 3, 2, 1, while 9 and 0 stay
  // put.
  part.qsort(ascending, 1, 3);
  EXPECT_EQ(valuesOf(part), (V{9, 3, 2, 1, 0}));
  AFR_Lin_List mixed = listOf({4, 8, 1, 8, 0, 5, 4, 7, 2, 6});
  // Covers a reversed list, the default bounds and repeated values; both 8s and both 4s must
  // survive.
  mixed.reverse().qsort(ascending);
  EXPECT_EQ(valuesOf(mixed), (V{8, 8, 7, 6, 5, 4, 4, 2, 1, 0}));
}

TEST_F(AFR_Lin_ListTest, CopiesKeepTheLogicalOrderAndNoStaleIndex) {
  AFR_Lin_List source(nullptr, 0, 0, 1);
  source.push(e(1)).push(e(2)).push(e(3));
  const AFR_Lin_List copy(source);
  EXPECT_EQ(valuesOf(copy), (V{1, 2, 3}));

  AFR_Lin_List target = listOf({7, 8});
  // Builds the target's index before the copy, so an index kept from the old elements would still
  // find 7 below.
  EXPECT_EQ(target.find(e(7), nullptr), 1);
  target.copy(source);
  EXPECT_EQ(valuesOf(target), (V{1, 2, 3}));
  EXPECT_EQ(target.find(e(7), nullptr), 0);
  EXPECT_EQ(target.find(e(2), nullptr), 1);
  target.push(e(4));  // pushes at the logical end of a reversed copy
  EXPECT_EQ(valuesOf(target), (V{1, 2, 3, 4}));

  AFR_Lin_List& self = target;
  // Self-assignment must not clear the elements before they are read.
  target = self;
  EXPECT_EQ(valuesOf(target), (V{1, 2, 3, 4}));
  // Appends just the four entries present at the start; a loop running to the list's moving end
  // would not finish.
  target.push(target);
  EXPECT_EQ(valuesOf(target), (V{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(AFR_Lin_ListTest, SwapExchangesElements) {
  AFR_Lin_List list = listOf({1, 2, 3, 4});
  // The outer swap gives 4, 2, 3, 1 and the inner one 4, 3, 2, 1.
  list.swap(0, 3).swap(1, 2);
  EXPECT_EQ(valuesOf(list), (V{4, 3, 2, 1}));
}

}  // namespace
