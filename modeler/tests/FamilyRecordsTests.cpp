// The rib construction record as interactive rib recognition starts to fill it. The sweep
// sketch records: every copy owns a copy of the spline arrays and frees it once (the sanitizer
// build sees a leak or a double free), and the rebuild of the records from the engine's sketch
// list, which stops at the first null sketch.
#include "modeler/CSweepSketchInfo.h"
#include "modeler/FamilyLists.h"
#include "modeler/RibConstructionData.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

/// A record of a spline of three points.
CSweepSketchInfo SplineRecord(QLMSweepSketch* sketch) {
    // The array sizes below fit the header: 4 + 3 = 7 knots and 3 x 3 = 9 control values. The
    // header's third entry is the one the point count is read from, and the fourth stays 0 because
    // make_unique zeroes the array.
    CSweepSketchInfo record(sketch);
    auto header = std::make_unique<int[]>(4);
    header[0] = 3;
    header[1] = 4;
    header[2] = 3;
    auto points = std::make_unique<FRPosition[]>(3);
    for (int i = 0; i < 3; ++i) points[i] = FRPosition(i, 2.0 * i, 0.0);
    // Ownership of all four arrays moves into the record, so the local pointers must not be used
    // after this call.
    record.SetSpline(std::move(header), std::make_unique<double[]>(7), std::make_unique<double[]>(9),
                     std::move(points));
    return record;
}

// Turns the address of a storage element into a sketch pointer that serves as an identity only. It
// must not be dereferenced, and equal indices into one storage give equal pointers.
QLMSweepSketch* FakeSketch(std::array<int, 4>& storage, int i) {
    return reinterpret_cast<QLMSweepSketch*>(&storage[static_cast<std::size_t>(i)]);
}

TEST(SweepSketchRecord, ANewRecordHasNoSketchAndNoSpline) {
    const CSweepSketchInfo empty;
    EXPECT_EQ(empty.GetSketch(), nullptr);
    EXPECT_EQ(empty.IsStraight(), 0);
    EXPECT_EQ(empty.GetSplineHeader(), nullptr);
    EXPECT_EQ(empty.GetKnots(), nullptr);
    EXPECT_EQ(empty.GetControlPoints(), nullptr);
    EXPECT_EQ(empty.GetPoints(), nullptr);
    EXPECT_EQ(empty.GetPointCount(), 0);
}

TEST(SweepSketchRecord, EveryCopyOwnsItsSplineAndOutlivesTheOriginal) {
    std::array<int, 4> storage{};
    // Held in an optional so that the original can be destroyed halfway through the test while its
    // copies are still in use.
    std::optional<CSweepSketchInfo> original(SplineRecord(FakeSketch(storage, 0)));
    original->SetStraight(1);
    CSweepSketchInfo assigned;
    // The assignment overwrites an empty record, and the copy constructor then copies the assigned
    // one, so both ways of copying are covered and the second works from a copy.
    assigned = *original;
    const CSweepSketchInfo copied(assigned);
    for (const CSweepSketchInfo* copy : {static_cast<const CSweepSketchInfo*>(&assigned), &copied}) {
        EXPECT_EQ(copy->GetSketch(), FakeSketch(storage, 0));
        EXPECT_EQ(copy->IsStraight(), 1);
        EXPECT_EQ(copy->GetPointCount(), 3);
        EXPECT_NE(copy->GetPoints(), original->GetPoints()) << "a copy of its own, not a share";
        EXPECT_NE(copy->GetKnots(), original->GetKnots());
        EXPECT_NE(copy->GetControlPoints(), original->GetControlPoints());
        // Indices 6 and 8 are the last of 7 knots and 9 control values, so a copy made too short
        // would be read past its end and show up in the sanitizer build.
        EXPECT_EQ(copy->GetKnots()[6], original->GetKnots()[6]);
        EXPECT_EQ(copy->GetControlPoints()[8], original->GetControlPoints()[8]);
    }
    // From here on the original's arrays are gone. Point 2 was made as (2, 2 x 2, 0), so a y of 4
    // shows that the copy still has its own data.
    original.reset();
    EXPECT_EQ(copied.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(copied.GetPoints()[2].y(), 4.0);
    // A new spline of one record leaves the other's as it was; a record assigned to itself
    // keeps its spline.
    assigned.SetSpline(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(assigned.GetPointCount(), 0);
    EXPECT_EQ(assigned.GetPoints(), nullptr);
    EXPECT_EQ(copied.GetPointCount(), 3);
    CSweepSketchInfo self = copied;
    const CSweepSketchInfo& alias = self;
    // Source and target are the same object here. An assignment that freed its arrays before
    // copying them would lose the spline.
    self = alias;
    EXPECT_EQ(self.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(self.GetPoints()[1].x(), 1.0);
}

TEST(SweepSketchRecord, ASplineWithoutItsPointsCopiesWhatItHas) {
    CSweepSketchInfo record;
    auto header = std::make_unique<int[]>(4);
    header[0] = 3;
    header[1] = 2;
    header[2] = 1;
    record.SetSpline(std::move(header), std::make_unique<double[]>(3), std::make_unique<double[]>(3), nullptr);
    const CSweepSketchInfo copy(record);
    // The count comes from the header, so it is 1 even though there are no points. Code that walks
    // the points has to check the pointer as well as the count.
    EXPECT_EQ(copy.GetPointCount(), 1);
    EXPECT_NE(copy.GetKnots(), nullptr);
    EXPECT_EQ(copy.GetPoints(), nullptr);
    // Arrays without a header to say how long they are are not kept.
    record.SetSpline(nullptr, std::make_unique<double[]>(3), nullptr, std::make_unique<FRPosition[]>(2));
    EXPECT_EQ(record.GetKnots(), nullptr);
    EXPECT_EQ(record.GetPoints(), nullptr);
}

TEST(SweepSketchRecord, RecordsInAnArraySurviveGrowthAndRemoval) {
    std::array<int, 4> storage{};
    CArray<CSweepSketchInfo, const CSweepSketchInfo&> records;
    // Each record passed to Add is a temporary that dies at the end of the statement, so the
    // array's element must own its arrays by then.
    for (int i = 0; i < 4; ++i) records.Add(SplineRecord(FakeSketch(storage, i)));
    EXPECT_EQ(records[3].GetSketch(), FakeSketch(storage, 3));
    EXPECT_EQ(records[0].GetPointCount(), 3);
    // Taken before the array is emptied, this copy must keep its three points when the element it
    // came from is destroyed.
    const CSweepSketchInfo kept = records[1];
    records.RemoveAll();
    EXPECT_EQ(kept.GetPointCount(), 3);
}

struct RebuildCase {
    const char* name;
    std::vector<int> sketches;  ///< index into the storage, or -1 for a null sketch
    int result;
    int records;
};

// googletest finds this function by its name and prints a failing case by its label instead of its
// raw bytes.
void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.name; }

class SweepSketchRebuild : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(SweepSketchRebuild, OneRecordPerSketchUntilTheFirstNullSketch) {
    const RebuildCase& c = GetParam();
    std::array<int, 4> storage{};
    QLMSweepSketchList sketches;
    for (int i : c.sketches) sketches.push(i < 0 ? nullptr : FakeSketch(storage, i));
    CArray<CSweepSketchInfo, const CSweepSketchInfo&> records;
    // Sketch 3 appears in none of the cases, so this record can survive only if the rebuild fails
    // to empty the array first. The cases that expect no records depend on this.
    records.Add(CSweepSketchInfo(FakeSketch(storage, 3)));  // from an earlier rebuild
    EXPECT_EQ(RebuildSweepSketchRecords(records, sketches), c.result);
    // Fatal on purpose: the loop below indexes the array up to the expected count and would run
    // past its end if there were fewer records.
    ASSERT_EQ(records.GetSize(), c.records);
    for (int i = 0; i < c.records; ++i)
        EXPECT_EQ(records[i].GetSketch(), FakeSketch(storage, c.sketches[static_cast<std::size_t>(i)]));
}

// With 0, 1, null, 2 the rebuild keeps records for 0 and 1, never reaches 2 and returns 0. An
// empty list and a leading null both leave no records, but the first returns 1 and the second 0,
// so only the result tells them apart.
INSTANTIATE_TEST_SUITE_P(Sketches, SweepSketchRebuild,
                         ::testing::Values(RebuildCase{"Three", {0, 1, 2}, 1, 3},
                                           RebuildCase{"NullAfterTwo", {0, 1, -1, 2}, 0, 2},
                                           RebuildCase{"NullFirst", {-1, 0}, 0, 0},
                                           RebuildCase{"None", {}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RibConstructionRecord, StartsWithNoEntitiesAndItsNumbersMarkedUnread) {
    const RibConstructionData record;
    EXPECT_FALSE(record.body.notNULL());
    EXPECT_EQ(record.profileCoedges.num_ents(), 0);
    EXPECT_EQ(record.furtherEntities.num_ents(), 0);
    EXPECT_EQ(record.openCoedges.num_ents(), 0);
    // The value -1 marks a number as not yet read, and exact comparison is fine because it is
    // stored and not computed. The reference flag is the exception and starts at 0, so it cannot
    // show whether it has been read.
    EXPECT_EQ(record.thickness, -1.0);
    EXPECT_EQ(record.draftAngle, -1.0);
    EXPECT_EQ(record.ribFeatureId, -1);
    EXPECT_EQ(record.referenceFlag, 0);
}

} // namespace
