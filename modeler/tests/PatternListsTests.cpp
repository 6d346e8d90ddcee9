// The pattern lists: the keys of their elements, the lists of reals and vectors that keep no
// index, the counted constructor of the engine's result lists, the references a list of host
// bodies holds through assignment, and the feature groups of automatic pattern recognition.
#include "modeler/CxFeatList.h"
#include "modeler/PatternLists.h"
#include "platform/host/IBody.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Keys are pointer-sized values that are compared and not followed, so a plain number can be
// written as one.
void* Key(std::intptr_t value) { return reinterpret_cast<void*>(value); }

/// A list with its index in view.
template <class List>
class Indexed : public List {
public:
    using List::List;
    // Counts the entries of the lookup index, which may differ from the number of elements: some
    // lists keep none.
    int IndexEntries() const { return this->m_index.num_entries(); }
    int CursorIndex() const { return this->m_cursorIndex; }
};

TEST(PatternKeys, RealsIntegersAndVectors) {
    const doublekey reals;
    // The key is the value times 1e8, rounded down: 0.123456789 becomes 12345678.9 and then
    // 12345678. For -0.000000005 that is -0.5, hence -1, where cutting off the fraction would give
    // 0. Both 1.0 and 1.000000009 become 100000000, so equal keys do not mean equal values.
    EXPECT_EQ(reals.key(0.123456789), Key(12345678));
    EXPECT_EQ(reals.key(-0.000000005), Key(-1)) << "floor rounds down";
    EXPECT_EQ(reals.key(1.0), Key(100000000));
    EXPECT_EQ(reals.key(1.000000009), Key(100000000));
    EXPECT_EQ(voidkey<int>().key(-1), Key(-1));
    EXPECT_EQ(constkey<PVect>().key(PVect{1.5, -2.0, 1e9}), nullptr);
}

TEST(PatternParameterLists, RealsAndVectorsKeepNoIndexAndCompareExactly) {
    Indexed<PatternRealList> reals;
    for (double value : {0.5, 0.25, 1.0, 1.000000009}) reals.push(value);
    // push appends without looking, while add first searches and answers 0 if the value is there.
    // With four pushes and one successful add the count is 5.
    EXPECT_EQ(reals.add(1.0), 0);
    EXPECT_EQ(reals.add(1.000000001), 1) << "the same key, another value";
    EXPECT_EQ(reals.num_entry(), 5);
    EXPECT_EQ(reals.IndexEntries(), 0);
    // 0.5 stands at index 0, so a scan from index 3 misses it.
    int start = 3;
    EXPECT_EQ(reals.find(0.5, &start), 0) << "the scan starts at the given index";

    Indexed<PatternVectorList> vectors;
    EXPECT_EQ(vectors.add(PVect{1.0, 2.0, 3.0}), 1);
    EXPECT_EQ(vectors.add(PVect{1.0, 2.0, 3.0}), 0);
    EXPECT_EQ(vectors.add(PVect{1.0, 2.0, 3.000000001}), 1);
    EXPECT_EQ(vectors.num_entry(), 2);
    EXPECT_EQ(vectors.IndexEntries(), 0);
    EXPECT_EQ(vectors.mloc(1).z, 3.000000001);

    Indexed<PatternIntegerList> integers;
    // Unlike the two lists above, integers are indexed, so clear has to empty the index along with
    // the elements.
    integers.push(-1).push(4);
    EXPECT_EQ(integers.IndexEntries(), 2);
    integers.clear();
    EXPECT_EQ(integers.IndexEntries(), 0);
}

TEST(PatternResultLists, TheCountedConstructorWithZeroArgumentsMakesAnEmptyList) {
    const Indexed<LinearPatternList> linear(nullptr, 0, 0, 0);
    EXPECT_EQ(linear.num_entry(), 0);
    EXPECT_EQ(linear.IndexEntries(), 0);
    EXPECT_EQ(linear.CursorIndex(), 0);
    EXPECT_EQ(linear.mloc(0), nullptr);
    // A negative count is treated like zero, so the null block is not read.
    const Indexed<CircPatternList> negative(nullptr, -3, 1, 1);
    EXPECT_EQ(negative.num_entry(), 0);
}

TEST(PatternResultLists, TheCountedConstructorTakesEveryStrideThElementOfTheBlock) {
    int storage[6] = {};
    FRRectPattern* block[6];
    // The list stores these pointers without following them, so the addresses of six ints serve as
    // distinct patterns.
    for (int i = 0; i < 6; ++i) block[i] = reinterpret_cast<FRRectPattern*>(&storage[i]);

    // Count 3 and stride 2 take block elements 0, 2 and 4. The cursor is left on the last one,
    // index 2.
    const Indexed<RectPatternList> forward(block, 3, 2, 0);
    ASSERT_EQ(forward.num_entry(), 3);
    EXPECT_EQ(forward.CursorIndex(), 2);
    EXPECT_EQ(forward.IndexEntries(), 3);
    EXPECT_EQ(forward.mloc(0), block[0]);
    EXPECT_EQ(forward.mloc(1), block[2]);
    EXPECT_EQ(forward.mloc(2), block[4]);
    EXPECT_EQ(forward.find(block[4]), 1);
    // Element 1 was stepped over by the stride, so it must not be found.
    EXPECT_EQ(forward.find(block[1]), 0);

    // Linked in block order; the reversed flag turns the logical order around.
    const Indexed<RectPatternList> reversed(block, 3, 2, 1);
    ASSERT_EQ(reversed.num_entry(), 3);
    EXPECT_EQ(reversed.mloc(0), block[4]);
    EXPECT_EQ(reversed.mloc(2), block[0]);
}

class PatternBodies : public modelertest::PartFixture {
protected:
    void SetUp() override {
        Open(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
        CComQIPtr<IBody> found(body.data());
        ASSERT_TRUE(found);
        solid = found;
    }
    void TearDown() override {
        // The reference is given up before the base class tears down, so that this fixture holds
        // no body by then.
        solid.Release();
        PartFixture::TearDown();
    }
    // Release returns the count that remains, so adding one reference and releasing it reads the
    // count without changing it.
    ULONG References() {
        solid->AddRef();
        return solid->Release();
    }
    CComPtr<IBody> solid;
};

TEST_F(PatternBodies, AssignmentReleasesTheOldBodiesAndTakesOneReferencePerNewOne) {
    // Others hold references too, solid among them, so the test checks differences from this
    // number only.
    const ULONG before = References();
    {
        PatternBodyList two;
        two.push(solid.p);
        two.push(solid.p);
        PatternBodyList three;
        for (int i = 0; i < 3; ++i) three.push(solid.p);
        EXPECT_EQ(References(), before + 5);

        // An assignment that cleared its target first would lose the bodies it is about to copy.
        three = three;
        EXPECT_EQ(three.num_entry(), 3) << "assigning a list to itself changes nothing";
        EXPECT_EQ(References(), before + 5);

        // Three references are released and two taken: 5 - 3 + 2 = 4. The copy below takes two
        // more, which makes 6.
        three = two;
        EXPECT_EQ(three.num_entry(), 2);
        EXPECT_EQ(References(), before + 4);
        const PatternBodyList copy(two);
        EXPECT_EQ(References(), before + 6);
    }
    // All three lists have gone out of scope, and each has released what it held.
    EXPECT_EQ(References(), before);
}

/// A tree feature that says when it goes.
class Feature : public CObject {
public:
    explicit Feature(int* destroyed) : m_destroyed(destroyed) {}
    ~Feature() override { ++*m_destroyed; }
    int* m_destroyed;
};

TEST(PatternFeatureGroups, AGroupStartsWithTypeZeroAndLeavesItsFeaturesAliveWhenItGoes) {
    int destroyed = 0;
    // The features live on the stack and are declared outside the group's block, so they outlive
    // it. A group that deleted them would raise the counter, and they would be destroyed a second
    // time when the test ends.
    Feature first(&destroyed);
    Feature second(&destroyed);
    {
        CxFeatList group;
        EXPECT_EQ(group.m_iType, 0);
        ASSERT_NE(group.m_pFeatures, nullptr);
        EXPECT_EQ(group.m_pFeatures->GetCount(), 0);
        group.m_pFeatures->AddTail(&first);
        group.m_pFeatures->AddTail(&second);
        EXPECT_EQ(group.m_pFeatures->GetCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
}

} // namespace
