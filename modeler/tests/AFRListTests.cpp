// The keyed lists: order, cursor walks and the reversed view, the hash index with duplicates
// and removals, copies and assignment, the index-free list of reals and the key functors, and
// the references a list of host faces holds (read from the faces' own counts and the host's
// live-object count).
#include "modeler/AFRList.h"
#include "modeler/AFRObjList.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using IntList = AFRList<int*>;

/// A list as the engine may hand one over: with the reversed flag set.
template <class List>
class EngineBuilt : public List {
public:
    // The flag is set before the first push, so the nodes of such a list are linked in reversed
    // physical order from the start.
    EngineBuilt() { this->m_reversed = 1; }
    // Dereferences the head without a check, so the list must hold at least one element.
    auto PhysicalHead() const { return this->m_head->value; }
};

/// The elements in logical order.
template <class List>
auto Contents(const List& list) {
    // The element type is taken from what mloc returns, with a reference stripped because a vector
    // cannot hold references.
    std::vector<std::remove_reference_t<decltype(list.mloc(0))>> values;
    for (int i = 0; i < list.num_entry(); ++i) values.push_back(list.mloc(i));
    return values;
}

// The lists under test hold pointers into storage. The integers stay zero throughout; only their
// addresses serve as distinct, comparable elements, so at(i) stands for "element i" for i from 0
// to 99.
class Elements : public ::testing::Test {
protected:
    std::array<int, 100> storage{};
    int* at(int i) { return &storage[static_cast<std::size_t>(i)]; }
};

TEST_F(Elements, EmptyListAnswersNothingAndChangesNothing) {
    IntList list;
    EXPECT_EQ(list.num_entry(), 0);
    EXPECT_EQ(list.pop(), nullptr);
    // The literal 0 picks the overload by position, int being an exact match, while at(0) on the
    // next line picks the one by value.
    EXPECT_EQ(list.remove(0), 0);
    EXPECT_EQ(list.remove(at(0)), 0);
    EXPECT_EQ(list.find(at(0)), 0);
    int start = 0;
    EXPECT_EQ(list.find(at(0), &start), 0);
    list.clear();
    EXPECT_EQ(list.num_entry(), 0);

    EngineBuilt<IntList> reversed;
    // The source is both empty and reversed. The two pushes below show that a copy made from it is
    // usable and still appends at the logical end.
    IntList copy(reversed);
    EXPECT_EQ(copy.num_entry(), 0);
    copy.push(at(1)).push(at(2));
    EXPECT_EQ(Contents(copy), (std::vector<int*>{at(1), at(2)}));
}

TEST_F(Elements, PushesKeepTheirOrderAndPopTakesTheLast) {
    IntList list;
    list.push(at(0)).push(at(1)).push(at(2));
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(0), at(1), at(2)}));
    EXPECT_EQ(list.pop(), at(2));
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(0), at(1)}));
    EXPECT_EQ(list.find(at(2)), 0);
    EXPECT_EQ(list.find(at(1)), 1);
}

// With the flag set, the logical end is the physical head. After three pushes at(2) is therefore
// the head node, yet reading by position still gives 0, 1, 2.
TEST_F(Elements, ReversedListPushesAndPopsAtTheHead) {
    EngineBuilt<IntList> engine;
    engine.push(at(0)).push(at(1)).push(at(2));
    EXPECT_EQ(Contents(engine), (std::vector<int*>{at(0), at(1), at(2)}));
    EXPECT_EQ(engine.PhysicalHead(), at(2));
    EXPECT_EQ(engine.pop(), at(2));
    // Puts back the popped element so that the copy below starts from three elements again.
    engine.push(at(2));

    IntList list(engine);
    list.push(at(3));
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(0), at(1), at(2), at(3)}));
    EXPECT_EQ(list.pop(), at(3));
    // Removal by position counts logically: the first and the last, then a middle one.
    list.push(at(3)).push(at(4));
    // Traced from {0, 1, 2, 3, 4}: position 0 leaves {1, 2, 3, 4}, position 3 then leaves {1, 2,
    // 3}, and position 1 leaves {1, 3}. Each position refers to the list as the previous removal
    // left it.
    ASSERT_EQ(list.remove(0), 1);
    ASSERT_EQ(list.remove(3), 1);
    ASSERT_EQ(list.remove(1), 1);
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(1), at(3)}));
    EXPECT_EQ(list.find(at(2)), 0);
    EXPECT_EQ(list.find(at(3)), 1);
}

TEST_F(Elements, DuplicatesAreFoundByPositionAndRemovedFirstFirst) {
    IntList list;
    list.push(at(7)).push(at(8)).push(at(7));
    EXPECT_EQ(list.num_entry(), 3);
    // Unlike push, which has just accepted a second at(7), add refuses an element that is already
    // present and answers 0.
    EXPECT_EQ(list.add(at(7)), 0);
    EXPECT_EQ(list.add(at(9)), 1);
    // The position is both input and output. In {7, 8, 7, 9} a search from position 1 passes over
    // the at(7) at position 0 and reports 2.
    int position = 1;
    ASSERT_EQ(list.find(at(7), &position), 1);
    EXPECT_EQ(position, 2);

    ASSERT_EQ(list.remove(at(7)), 1);
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(8), at(7), at(9)}));
    // One occurrence is left, and the index still knows it.
    EXPECT_EQ(list.find(at(7)), 1);
    ASSERT_EQ(list.remove(at(7)), 1);
    EXPECT_EQ(list.find(at(7)), 0);
    EXPECT_EQ(list.add(at(7)), 1);
}

TEST_F(Elements, RemoveFromAStartPositionNeverWritesIt) {
    IntList list;
    list.push(at(1)).push(at(2)).push(at(1)).push(at(3));
    // In {1, 2, 1, 3} only at(3) lies at or after position 3, so nothing is removed. From position
    // 1 the at(1) at position 2 goes and the one at position 0 stays. The start value is unchanged
    // in both cases, unlike with find.
    int start = 3;
    EXPECT_EQ(list.remove(at(1), &start), 0);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(list.num_entry(), 4);
    start = 1;
    EXPECT_EQ(list.remove(at(1), &start), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(1), at(2), at(3)}));
}

TEST_F(Elements, PositionsOutsideTheListAreRefused) {
    IntList list;
    list.push(at(0)).push(at(1));
    // Position 2 equals the number of entries, so it is the first one past the end. A refused find
    // also leaves the caller's start value alone.
    for (int position : {-1, 2, 100}) {
        EXPECT_EQ(list.remove(position), 0) << position;
        int start = position;
        EXPECT_EQ(list.find(at(0), &start), 0) << position;
        EXPECT_EQ(start, position);
    }
    EXPECT_EQ(list.num_entry(), 2);
}

TEST_F(Elements, TheLastElementLeavesAnEmptyUsableList) {
    IntList list;
    list.push(at(5));
    ASSERT_EQ(list.remove(0), 1);
    EXPECT_EQ(list.num_entry(), 0);
    EXPECT_EQ(list.find(at(5)), 0);
    // Pushing again shows that removing the only element left no stale end or cursor behind for
    // the next nodes to be linked to.
    list.push(at(6)).push(at(7));
    EXPECT_EQ(Contents(list), (std::vector<int*>{at(6), at(7)}));
}

TEST_F(Elements, PositionalAccessFindsTheElementWhereverTheCursorStands) {
    IntList list;
    for (int i = 0; i < 100; ++i) list.push(at(i));
    // Near the cursor, far from it towards either end, at the ends, and back again.
    for (int position : {50, 52, 98, 3, 0, 99, 47, 46, 51, 1, 97, 50}) EXPECT_EQ(list[position], at(position));

    // Removing from the middle keeps the cursor on a node of the list.
    ASSERT_EQ(list.remove(40), 1);
    EXPECT_EQ(list[40], at(41));
    EXPECT_EQ(list[39], at(39));
    ASSERT_EQ(list.remove(0), 1);
    // 99 elements are left after the first removal and 98 after the second, so position 97 is the
    // last one, at(99). What remains is 1 to 98 without 40, which makes 97.
    ASSERT_EQ(list.remove(97), 1);
    EXPECT_EQ(list.num_entry(), 97);
    std::vector<int*> expected;
    for (int i = 1; i < 99; ++i)
        if (i != 40) expected.push_back(at(i));
    EXPECT_EQ(Contents(list), expected);
}

TEST_F(Elements, AssignmentReplacesTheContentAndKeepsTheTargetsOrder) {
    IntList source;
    source.push(at(1)).push(at(2));
    EngineBuilt<IntList> target;
    target.push(at(9));
    // The cast selects the list's own assignment; the derived class's implicit one hides it and
    // takes only an EngineBuilt.
    static_cast<IntList&>(target) = source;
    target.push(at(3));
    // Still reversed: the pushed element is at the logical end, which is the physical head.
    EXPECT_EQ(Contents(target), (std::vector<int*>{at(1), at(2), at(3)}));
    EXPECT_EQ(target.find(at(9)), 0);

    // Assigning a list to itself must keep its elements, so the target may not be emptied before
    // the source has been read.
    IntList& self = source;
    source = self;
    EXPECT_EQ(Contents(source), (std::vector<int*>{at(1), at(2)}));

    // Adding a list to itself finds every element present and appends nothing. Of the other list
    // below, only at(4) is new.
    source.add(source);
    EXPECT_EQ(source.num_entry(), 2);
    IntList other;
    other.push(at(2)).push(at(4));
    source.add(other);
    EXPECT_EQ(Contents(source), (std::vector<int*>{at(1), at(2), at(4)}));
}

TEST(KeyFunctors, KeysOfIntegersPointersAndReals) {
    EXPECT_EQ(voidkey<int>().key(-1), reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    int value = 0;
    EXPECT_EQ(voidkey<int*>().key(&value), static_cast<void*>(&value));
    const doublekey reals;
    // The key is the value times 1e8, rounded down: 1.000000001 gives 100000000.1 and so shares
    // the key of 1.0. Rounding goes towards minus infinity, not zero: -0.5 becomes -1 while 0.5
    // becomes 0.
    EXPECT_EQ(reals.key(1.0), reals.key(1.000000001));
    EXPECT_EQ(reals.key(1.0), reinterpret_cast<void*>(static_cast<std::intptr_t>(100000000)));
    EXPECT_EQ(reals.key(-5e-9), reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    EXPECT_EQ(reals.key(5e-9), nullptr);
    EXPECT_EQ(constkey<int>().key(42), nullptr);
}

TEST(ObjectLists, RealsWithoutIndexCompareExactValues) {
    // The two values added here have equal doublekey keys, yet both are accepted, because without
    // an index the values themselves are compared.
    AFRObjList<double, 0, doublekey> reals;
    EXPECT_EQ(reals.add(1.0), 1);
    EXPECT_EQ(reals.add(1.000000001), 1);
    EXPECT_EQ(reals.add(1.0), 0);
    EXPECT_EQ(reals.find(1.000000001), 1);
    EXPECT_EQ(reals.remove(1.0), 1);
    EXPECT_EQ(reals.find(1.0), 0);
    EXPECT_EQ(reals.num_entry(), 1);
    EXPECT_EQ(reals.pop(), 1.000000001);
    // The list is empty by now, and pop answers a zero value.
    EXPECT_EQ(reals.pop(), 0.0);
}

TEST(ObjectLists, IntegersWithIndexAndCopies) {
    AFRObjList<int> numbers;
    for (int i = 0; i < 10; ++i) numbers.push(i * i);
    EXPECT_EQ(numbers.find(49), 1);
    EXPECT_EQ(numbers.find(50), 0);
    EXPECT_EQ(numbers.add(49), 0);
    // For a list of int a lone argument is a position: this removes 49, the element at position 7,
    // not a value 7.
    ASSERT_EQ(numbers.remove(7), 1);
    EXPECT_EQ(numbers.find(49), 0);
    EXPECT_EQ(numbers[7], 64);
    int start = 0;
    // The start argument selects removal by value. It takes 64 out of the list, so 81 moves to
    // position 7.
    ASSERT_EQ(numbers.remove(64, &start), 1);
    EXPECT_EQ(numbers[7], 81);
    numbers.push(64);

    const AFRObjList<int> copy(numbers);
    EXPECT_EQ(copy.num_entry(), 9);
    EXPECT_EQ(copy[8], 64);
    AFRObjList<int> assigned;
    assigned.push(-1);
    assigned = copy;
    EXPECT_EQ(assigned.find(-1), 0);
    // Popping from the assigned list leaves the source at nine entries, so the two share no nodes.
    EXPECT_EQ(assigned.pop(), 64);
    EXPECT_EQ(copy.num_entry(), 9);
}

// ---- lists of host faces ---------------------------------------------------------------------

class FaceReferences : public modelertest::PartFixture {
protected:
    void SetUp() override {
        Open(testsupport::blockWithRectangularPocket(0.1, 0.08, 0.04, 0.04, 0.03, 0.02));
        MODENT_LIST all;
        body.all_faces(all);
        for (int i = 0; i < 3; ++i) {
            CComQIPtr<IFace2> face(all[i]);
            ASSERT_TRUE(face);
            faces.push_back(face);
        }
    }
    void TearDown() override {
        // The references must go before the base fixture tears down, since the members themselves
        // outlive this method.
        faces.clear();
        PartFixture::TearDown();
    }

    /// The reference count of a host interface, read without changing it.
    static ULONG References(IUnknown* object) {
        // Release returns the count after its decrement, which is the count before the AddRef.
        object->AddRef();
        return object->Release();
    }
    IFace* face(int i) const { return faces[static_cast<std::size_t>(i)].p; }

    std::vector<CComPtr<IFace2>> faces;
};

TEST_F(FaceReferences, ListHoldsOneReferencePerElementUntilItLetsGo) {
    // Counts are compared with this baseline rather than with fixed numbers, because the fixture
    // holds references of its own.
    const ULONG before = References(face(0));
    const long live = hoststandin::HostController::LiveObjectCount();
    {
        AFRList<IFace*> list;
        list.push(face(0)).push(face(1)).push(face(2));
        EXPECT_EQ(References(face(0)), before + 1);
        EXPECT_EQ(References(face(1)), before + 1);
        ASSERT_EQ(list.remove(1), 1);
        EXPECT_EQ(References(face(1)), before);
        EXPECT_EQ(References(face(2)), before + 1);

        // The copy takes its own reference to each face, so clearing the first list drops face(0)
        // by one only and the copy still finds face(2).
        AFRList<IFace*> copy(list);
        EXPECT_EQ(References(face(0)), before + 2);
        list.clear();
        EXPECT_EQ(References(face(0)), before + 1);
        EXPECT_EQ(copy.find(face(2)), 1);
    }
    EXPECT_EQ(References(face(0)), before);
    EXPECT_EQ(References(face(2)), before);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);
}

TEST_F(FaceReferences, PushEntryTakesTheReferenceThatRemovalReleases) {
    const ULONG before = References(face(0));
    AFRList<IFace*> list;
    list.push_entry(face(0));
    list.push_entry(face(1));
    EXPECT_EQ(References(face(0)), before + 1);
    ASSERT_EQ(list.remove(face(0)), 1);
    EXPECT_EQ(References(face(0)), before);
    ASSERT_EQ(list.remove(0), 1);
    EXPECT_EQ(References(face(1)), before);
}

TEST_F(FaceReferences, PopHandsTheListsReferenceToTheCaller) {
    const long live = hoststandin::HostController::LiveObjectCount();
    AFRList<IFace*> list;
    {
        // A face that only the list holds.
        MODENT_LIST all;
        body.all_faces(all);
        // The last face is taken because the fixture holds the first three; the inner scope then
        // ends every other reference, leaving the list's as the only one.
        CComQIPtr<IFace2> last(all[all.num_ents() - 1]);
        ASSERT_TRUE(last);
        list.push(last.p);
    }
    EXPECT_GT(hoststandin::HostController::LiveObjectCount(), live);
    IFace* popped = list.pop();
    ASSERT_NE(popped, nullptr);
    // Still alive: the caller now holds the list's reference.
    EXPECT_EQ(References(popped), 1u);
    CComPtr<IBody2> owner;
    EXPECT_EQ(popped->GetBody(&owner), S_OK);
    // The body is let go explicitly, as it would otherwise still count as a live object in the
    // final comparison.
    owner.Release();
    popped->Release();
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);
}

TEST_F(FaceReferences, NullElementsAreHeldWithoutReferences) {
    AFRList<IFace*> list;
    list.push(nullptr).push(face(0));
    EXPECT_EQ(list.find(nullptr), 1);
    EXPECT_EQ(list.pop(), face(0));
    // Popping passed the list's reference to the caller, so it has to be released here.
    face(0)->Release();
    ASSERT_EQ(list.remove(0), 1);
    EXPECT_EQ(list.num_entry(), 0);
}

}  // namespace
