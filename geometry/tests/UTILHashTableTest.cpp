// The pointer hash table: empty tables, growth, replacement, removal markers, probing
// and slot iteration.
#include <cstdint>

#include <gtest/gtest.h>

#include "geometry/UTILHashTable.h"

namespace {

void* ptr(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

/// The slot count, read through iteration: getnext stops at the end of the slots.
/// Only valid for a table without removed entries.
size_t slotCount(UTILHashTable& table) {
  size_t i = 0;
  while (table.getnext(i) != nullptr) {
  }
  return i;
}

TEST(UTILHashTable, DefaultTableHasNoSlotsUntilTheFirstAdd) {
  UTILHashTable table;
  EXPECT_EQ(table.get(ptr(10)), nullptr);
  EXPECT_EQ(table.remove(ptr(10)), 0);
  EXPECT_EQ(slotCount(table), 0u);
  table.add(ptr(1), ptr(10));
  EXPECT_EQ(slotCount(table), 8u);
  EXPECT_EQ(table.get(ptr(10)), ptr(1));
  EXPECT_EQ(table.get(ptr(20)), nullptr);
}

TEST(UTILHashTable, SizedTableGrowsEightfoldAtHalfFill) {
  UTILHashTable table(3);
  EXPECT_EQ(slotCount(table), 48u);
  // The fill count starts at 3, so 21 adds reach half of 48 and the 22nd grows.
  for (std::uintptr_t k = 1; k <= 21; ++k) table.add(ptr(k), ptr(k * 10));
  EXPECT_EQ(slotCount(table), 48u);
  table.add(ptr(22), ptr(220));
  EXPECT_EQ(slotCount(table), 384u);
  for (std::uintptr_t k = 1; k <= 22; ++k) EXPECT_EQ(table.get(ptr(k * 10)), ptr(k)) << k;
  EXPECT_EQ(UTILHashTable(0).get(ptr(10)), nullptr);
}

TEST(UTILHashTable, GrowthDropsRemovedEntries) {
  UTILHashTable table;
  table.add(ptr(1), ptr(10));
  table.add(ptr(2), ptr(20));
  table.add(ptr(3), ptr(30));
  EXPECT_EQ(table.remove(ptr(20)), 1);
  table.add(ptr(4), ptr(40));
  table.add(ptr(5), ptr(50));  // the fill count has reached 4 of 8: grows first
  EXPECT_EQ(slotCount(table), 64u);
  EXPECT_EQ(table.get(ptr(20)), nullptr);
  EXPECT_EQ(table.get(ptr(10)), ptr(1));
  EXPECT_EQ(table.get(ptr(40)), ptr(4));
}

TEST(UTILHashTable, SameKeyReplacesTheEntry) {
  UTILHashTable table;
  table.add(ptr(1), ptr(10));
  table.add(ptr(2), ptr(10));
  EXPECT_EQ(table.get(ptr(10)), ptr(2));
  EXPECT_EQ(table.remove(ptr(10)), 1);
  EXPECT_EQ(table.get(ptr(10)), nullptr);
  EXPECT_EQ(table.remove(ptr(10)), 0);
}

TEST(UTILHashTable, RemoveLeavesAMarkerThatAddReuses) {
  UTILHashTable table;
  table.add(ptr(1), ptr(20));
  EXPECT_EQ(table.remove(ptr(99)), 0);
  EXPECT_EQ(table.get(ptr(20)), ptr(1));
  EXPECT_EQ(table.remove(ptr(20)), 1);
  EXPECT_EQ(table.get(ptr(20)), nullptr);
  table.add(ptr(5), ptr(20));
  EXPECT_EQ(table.get(ptr(20)), ptr(5));
  size_t i = 0;
  EXPECT_EQ(table.getnext(i), ptr(5));
  EXPECT_EQ(i, 3u);  // the key's own slot 2, reused
}

TEST(UTILHashTable, CollidingKeysFollowTheProbeSequence) {
  UTILHashTable table;
  table.add(ptr(1), ptr(40));  // 40 / 10 = 4: slot 4
  table.add(ptr(2), ptr(49));  // also 4: the next probe, (4 + 7) mod 8 = 3
  EXPECT_EQ(table.get(ptr(40)), ptr(1));
  EXPECT_EQ(table.get(ptr(49)), ptr(2));
  size_t i = 0;
  EXPECT_EQ(table.getnext(i), ptr(2));
  EXPECT_EQ(i, 4u);
  EXPECT_EQ(table.getnext(i), ptr(1));
  EXPECT_EQ(i, 5u);
}

TEST(UTILHashTable, RemovedKeyStaysGoneAfterReplacingBehindARemovedEntry) {
  UTILHashTable table;
  table.add(ptr(1), ptr(40));  // slot 4
  table.add(ptr(2), ptr(49));  // slot 3, behind slot 4 in its probe sequence
  table.remove(ptr(40));       // slot 4 becomes a removed marker
  table.add(ptr(3), ptr(49));  // must replace the live entry, not fill the marker
  EXPECT_EQ(table.get(ptr(49)), ptr(3));
  EXPECT_EQ(table.remove(ptr(49)), 1);
  EXPECT_EQ(table.get(ptr(49)), nullptr);
  EXPECT_EQ(table.remove(ptr(49)), 0);
}

TEST(UTILHashTable, CopiesAndAssignmentsAreEmpty) {
  UTILHashTable table;
  table.add(ptr(1), ptr(10));
  const UTILHashTable copy(table);
  EXPECT_EQ(copy.get(ptr(10)), nullptr);
  UTILHashTable target;
  target.add(ptr(7), ptr(70));
  target = table;
  EXPECT_EQ(target.get(ptr(70)), nullptr);
  EXPECT_EQ(target.get(ptr(10)), nullptr);
  EXPECT_EQ(slotCount(target), 0u);
  table.clear();
  EXPECT_EQ(table.get(ptr(10)), nullptr);
  EXPECT_EQ(slotCount(table), 0u);
}

TEST(UTILHashTable, IterationStopsAtRemovedEntries) {
  UTILHashTable table;
  table.add(ptr(2), ptr(20));  // slot 2
  table.add(ptr(3), ptr(30));  // slot 3
  table.add(ptr(5), ptr(50));  // slot 5
  table.remove(ptr(30));
  size_t i = 0;
  EXPECT_EQ(table.getnext(i), ptr(2));
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(table.getnext(i), nullptr);
  EXPECT_EQ(i, 4u);
  EXPECT_EQ(table.getnext(i), ptr(5));
  EXPECT_EQ(i, 6u);
  EXPECT_EQ(table.getnext(i), nullptr);
  EXPECT_EQ(i, 8u);
  EXPECT_EQ(table.getnext(i), nullptr);
}

}  // namespace
