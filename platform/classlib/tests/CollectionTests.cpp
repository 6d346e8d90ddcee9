// Lists, arrays and maps: cursor walks and edits, removal while iterating, bounds and
// deterministic map order.
#include <gtest/gtest.h>

#include "platform/classlib/tests/TestPrinting.h"

#include <string>
#include <vector>

#include "platform/classlib/CArray.h"
#include "platform/classlib/CMapPtrToPtr.h"
#include "platform/classlib/CMapStringToOb.h"
#include "platform/classlib/CMapStringToPtr.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CPtrList.h"
#include "platform/classlib/CStringList.h"
#include "platform/classlib/CTypedPtrList.h"

namespace {

// Exercises the list, array and map containers through their public calls and compares the
// contents after each group of edits. The object and pointer lists and the maps hold bare pointers
// to elements owned by the test, and Item gives the object lists something with a readable value.
// Walks use a POSITION that the container advances as it hands out an element; null marks the end.
// That order of steps is what allows the current element to be removed in the middle of a walk.
class Item : public CObject {
public:
    explicit Item(int v) : value(v) {}
    int value;
};

std::vector<int> Values(const CObList& list) {
    std::vector<int> values;
    // The loop header has no step, because GetNext returns the element at pos and moves pos on, to
    // null after the last one.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // The cast is unchecked, so the list passed in must hold nothing but Items.
        values.push_back(static_cast<Item*>(list.GetNext(pos))->value);
    }
    return values;
}

class ClasslibObList : public ::testing::Test {
protected:
    // Each value equals its index, so the expected vectors below can be read as indexes. Declared
    // before the list, the items also outlive it.
    Item items[6]{Item(0), Item(1), Item(2), Item(3), Item(4), Item(5)};
    CObList list;
    void FillWith(std::initializer_list<int> which) {
        for (int i : which) list.AddTail(&items[i]);
    }
};

TEST_F(ClasslibObList, CursorsWalkBothWaysAndInsertAround) {
    FillWith({1, 3});
    POSITION three = list.Find(&items[3]);
    list.InsertBefore(three, &items[2]);
    list.InsertAfter(three, &items[4]);
    list.AddHead(&items[0]);
    // A null position means the end of the list, so item 5 is appended after 4.
    list.InsertAfter(nullptr, &items[5]);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.GetCount(), 6);

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
        backwards.push_back(static_cast<Item*>(list.GetPrev(pos))->value);
    }
    EXPECT_EQ(backwards, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), &items[2]);
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST_F(ClasslibObList, RemoveAtDuringIterationKeepsTheWalkGoing) {
    FillWith({0, 1, 2, 3, 4, 5});
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // The position is saved before GetNext moves pos on. Removing the saved one then leaves
        // pos pointing at a live element.
        POSITION current = pos;
        auto* item = static_cast<Item*>(list.GetNext(pos));
        if (item->value % 2 == 0) list.RemoveAt(current);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list.GetHead(), &items[1]);
    EXPECT_EQ(list.GetTail(), &items[5]);
}

TEST_F(ClasslibObList, HeadAndTailRemovalAndFindAfterAPosition) {
    FillWith({2, 1, 2, 3});
    POSITION first = list.Find(&items[2]);
    // The search starts after the given position; were that position included, it would find the
    // first occurrence again.
    POSITION second = list.Find(&items[2], first);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.Find(&items[2], second), nullptr);
    EXPECT_EQ(list.RemoveHead(), &items[2]);
    EXPECT_EQ(list.RemoveTail(), &items[3]);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
    list.SetAt(list.GetHeadPosition(), &items[5]);
    EXPECT_EQ(Values(list), (std::vector<int>{5, 2}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
    EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
}

TEST_F(ClasslibObList, AddingAnotherListCopiesItsElementsInOrder) {
    FillWith({1, 2});
    CObList other;
    other.AddTail(&items[3]);
    other.AddTail(&items[4]);
    list.AddTail(&other);
    // The other list goes in front as a block with its order kept: 3, 4 and not 4, 3.
    list.AddHead(&other);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 1, 2, 3, 4}));
    // The source grows while it is read, so the walk must stop at the six elements present at the
    // start.
    list.AddTail(&list);
    EXPECT_EQ(list.GetCount(), 12) << "a list appended to itself doubles once";
    EXPECT_EQ(other.GetCount(), 2) << "the source keeps its elements";
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CObList)));
}

TEST(ClasslibLists, StringAndTypedListsHoldTheirElementType) {
    CStringList names;
    names.AddTail(L"b");
    names.AddHead(CString(L"a"));
    EXPECT_EQ(names.GetHead(), L"a");
    EXPECT_NE(names.Find(L"b"), nullptr);
    EXPECT_EQ(names.Find(L"c"), nullptr);

    Item one(1);
    Item two(2);
    CTypedPtrList<CObList, Item*> typed;
    typed.AddTail(&one);
    typed.AddTail(&two);
    int sum = 0;
    // The typed list returns Item pointers, so no cast is needed as it is in Values.
    for (POSITION pos = typed.GetHeadPosition(); pos != nullptr;) sum += typed.GetNext(pos)->value;
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(typed.RemoveHead(), &one);

    int numbers[2] = {7, 8};
    CPtrList pointers;
    pointers.AddTail(&numbers[0]);
    pointers.AddTail(&numbers[1]);
    EXPECT_EQ(*static_cast<int*>(pointers.GetTail()), 8);
}

TEST(ClasslibArray, GrowsShrinksInsertsAndRemoves) {
    CArray<int, int> array;
    array.SetSize(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[2], 0) << "new elements are zero";
    array[0] = 10;
    array.SetAt(1, 11);
    array.ElementAt(2) = 12;
    EXPECT_EQ(array.Add(13), 3);
    // Two copies of 99 go in at index 1 and push 11, 12 and 13 to the right.
    array.InsertAt(1, 99, 2);
    EXPECT_EQ(std::vector<int>(array.GetData(), array.GetData() + array.GetSize()),
              (std::vector<int>{10, 99, 99, 11, 12, 13}));
    array.RemoveAt(1, 2);
    EXPECT_EQ(array.GetUpperBound(), 3);
    // The array held four elements, so indexes 4 and 5 are filled with zeros before 7 lands at 6.
    array.InsertAt(6, 7);
    EXPECT_EQ(array.GetSize(), 7) << "inserting past the end grows the array";
    EXPECT_EQ(array[5], 0);
    array.SetSize(2);
    EXPECT_EQ(array.GetCount(), 2);

    CArray<int, int> copy;
    copy.Copy(array);
    copy.Append(array);
    EXPECT_EQ(copy.GetSize(), 4);
    // After the shrink the array is 10, 11; copied and then appended it gives 10, 11, 10, 11.
    EXPECT_EQ(copy[3], 11);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(ClasslibArray, AccessOutsideTheElementsThrowsInvalidArgument) {
    CArray<CString> array;
    array.Add(CString(L"only"));
    EXPECT_THROW(array.GetAt(1), CInvalidArgException);
    EXPECT_THROW(array[-1], CInvalidArgException);
    EXPECT_THROW(array.ElementAt(5), CInvalidArgException);
    EXPECT_THROW(array.SetAt(1, CString(L"x")), CInvalidArgException);
    // The start is valid but the range of two runs past the single element, so the whole removal
    // is refused.
    EXPECT_THROW(array.RemoveAt(0, 2), CInvalidArgException);
    EXPECT_THROW(array.SetSize(-1), CInvalidArgException);
    EXPECT_EQ(array.GetSize(), 1) << "a refused operation changes nothing";
}

TEST(ClasslibArray, AddingAnOwnElementSurvivesTheGrowth) {
    CArray<std::wstring> array;
    // A hundred characters do not fit the small buffer strings usually keep inside themselves, so
    // the text has its own allocation.
    array.Add(std::wstring(100, L'x'));
    // The argument refers to an element inside the array. When Add has to move the storage, the
    // value must be secured before the old block goes.
    for (int i = 0; i < 40; ++i) array.Add(array[0]);
    EXPECT_EQ(array.GetSize(), 41);
    EXPECT_EQ(array[40], std::wstring(100, L'x'));
}

TEST(ClasslibMaps, LookupSetAndRemoveByKey) {
    Item a(1);
    Item b(2);
    CMapStringToOb map;
    map.SetAt(L"alpha", &a);
    map[L"beta"] = &b;
    CObject* found = nullptr;
    EXPECT_TRUE(map.Lookup(L"alpha", found));
    EXPECT_EQ(found, &a);
    EXPECT_FALSE(map.Lookup(L"Alpha", found)) << "keys are case-sensitive";
    // Reading through operator[] changes the map, which is why the count below is 3. Lookup tests
    // for a key without adding it.
    EXPECT_EQ(map[L"gamma"], nullptr) << "operator[] adds a null value";
    EXPECT_EQ(map.GetCount(), 3);
    map.SetAt(L"alpha", &b);
    EXPECT_TRUE(map.Lookup(L"alpha", found));
    EXPECT_EQ(found, &b);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey(L"gamma"));
    EXPECT_FALSE(map.RemoveKey(L"gamma"));
    EXPECT_TRUE(map.IsKindOf(RUNTIME_CLASS(CMapStringToOb)));

    int x = 0;
    int y = 0;
    CMapPtrToPtr pointers;
    pointers[&x] = &y;
    void* value = nullptr;
    EXPECT_TRUE(pointers.Lookup(&x, value));
    EXPECT_EQ(value, &y);
    // The address of y is stored as a value, not as a key.
    EXPECT_FALSE(pointers.Lookup(&y, value));

    CMapStringToPtr named;
    named.SetAt(L"k", &x);
    EXPECT_TRUE(named.Lookup(L"k", value));
    EXPECT_EQ(value, &x);
}

TEST(ClasslibMaps, IterationFollowsInsertionOrderAndSurvivesRemovingTheCurrentEntry) {
    CMapStringToPtr map;
    const wchar_t* keys[] = {L"zeta", L"alpha", L"mu", L"beta", L"omega"};
    int values[5] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) map.SetAt(keys[i], &values[i]);
    // Removing and adding the key again gives it a new place at the end, so "mu" is expected last
    // rather than third.
    map.RemoveKey(L"mu");
    map.SetAt(L"mu", &values[2]);

    std::vector<std::wstring> order;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        order.push_back(key.GetString());
        // The key is a local copy and pos has already moved on, so dropping the entry disturbs
        // neither. One of five entries goes, leaving four.
        if (key == L"alpha") map.RemoveKey(key);
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"zeta", L"alpha", L"beta", L"omega", L"mu"}));
    EXPECT_EQ(map.GetCount(), 4);
    // Null is the end marker; asking for an entry there throws rather than returning nothing.
    POSITION end = nullptr;
    CString key;
    void* value = nullptr;
    EXPECT_THROW(map.GetNextAssoc(end, key, value), CInvalidArgException);
}

} // namespace
