// The object tree (building, search, removal, moving child lists, the two walks, and a tree
// replacing another) and the callback list with its registry.
#include "modeler/CObjectTree.h"
#include "modeler/CallbackList.h"

#include "platform/classlib/CObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// An object that knows its name; the walks record it.
class Named : public CObject {
public:
    explicit Named(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// The walk's callback receives nothing but the node, so the names visited and the name to stop at
// are kept in globals. SetUp clears both, or one test's results would run into the next.
std::vector<std::string> g_visited;
std::string g_stopAt;

// The callback for both walks: it notes the node's name and answers 0 at the stop name to end the
// walk, 1 to go on. The cast is unchecked, so it may only be used on trees whose nodes hold Named
// objects, not on one whose root has a null object.
int Record(CObjectTreeNode* node) {
    const std::string& name = static_cast<Named*>(node->object)->Name();
    g_visited.push_back(name);
    return name == g_stopAt ? 0 : 1;
}

/// root -> a, b, c; a -> a1, a2; c -> c1.
class ObjectTree : public ::testing::Test {
protected:
    void SetUp() override {
        g_visited.clear();
        g_stopAt.clear();
        // The root must exist first, and a and c must be in the tree before their children,
        // because AddChild looks up the parent by its object.
        m_tree.NewNode(&root);
        ASSERT_TRUE(m_tree.AddChild(&a, &root));
        ASSERT_TRUE(m_tree.AddChild(&b, &root));
        ASSERT_TRUE(m_tree.AddChild(&c, &root));
        ASSERT_TRUE(m_tree.AddChild(&a1, &a));
        ASSERT_TRUE(m_tree.AddChild(&a2, &a));
        ASSERT_TRUE(m_tree.AddChild(&c1, &c));
    }

    // Clears the record first, so a test can call it after each change and get only the present
    // order. It needs g_stopAt unset to see the whole tree.
    std::vector<std::string> PreOrder() {
        g_visited.clear();
        m_tree.WalkPreOrder(Record);
        return g_visited;
    }

    // The objects belong to the fixture and the tree only points to them. Declared before the
    // tree, they are destroyed after it.
    Named root{"root"}, a{"a"}, b{"b"}, c{"c"}, a1{"a1"}, a2{"a2"}, c1{"c1"}, stranger{"stranger"};
    CObjectTree m_tree;
};

using Names = std::vector<std::string>;

TEST_F(ObjectTree, WalksVisitChildrenInTheOrderAdded) {
    // A walk that reaches its end answers 1. In pre-order a parent comes before its children, in
    // post-order after them, so root moves from first to last.
    EXPECT_EQ(m_tree.WalkPreOrder(Record), 1);
    EXPECT_EQ(g_visited, (Names{"root", "a", "a1", "a2", "b", "c", "c1"}));
    g_visited.clear();
    EXPECT_EQ(m_tree.WalkPostOrder(Record), 1);
    EXPECT_EQ(g_visited, (Names{"a1", "a2", "a", "b", "c1", "c", "root"}));
}

TEST_F(ObjectTree, APreOrderWalkThatGetsZeroSkipsTheChildrenAndStops) {
    g_stopAt = "a";
    // The 0 is passed up through the callers, so a's later siblings b and c are not visited
    // either.
    EXPECT_EQ(m_tree.WalkPreOrder(Record), 0);
    EXPECT_EQ(g_visited, (Names{"root", "a"}));
}

TEST_F(ObjectTree, APostOrderWalkThatGetsZeroStopsBeforeTheParents) {
    g_stopAt = "a2";
    EXPECT_EQ(m_tree.WalkPostOrder(Record), 0);
    // The stop at a2 comes before its parent a, and neither b, c nor root follows.
    EXPECT_EQ(g_visited, (Names{"a1", "a2"}));
}

TEST_F(ObjectTree, AddingUnderAnUnknownObjectChangesNothing) {
    // The stranger is not in the tree, so no parent is found and no node is added.
    EXPECT_FALSE(m_tree.AddChild(&stranger, &stranger));
    EXPECT_EQ(m_tree.FindNode(m_tree.GetRoot(), &stranger), nullptr);
    EXPECT_EQ(PreOrder(), (Names{"root", "a", "a1", "a2", "b", "c", "c1"}));
}

TEST_F(ObjectTree, NodesKnowTheirParents) {
    CObjectTreeNode* node = m_tree.FindNode(m_tree.GetRoot(), &a2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(m_tree.GetParent(node)->object, &a);
    EXPECT_EQ(m_tree.GetParent(m_tree.GetRoot()), nullptr);
    // The search covers from's subtree only.
    EXPECT_EQ(m_tree.FindNode(m_tree.FindNode(m_tree.GetRoot(), &c), &a1), nullptr);
}

TEST_F(ObjectTree, RemovingAMiddleChildKeepsItsSiblingsLinked) {
    EXPECT_TRUE(m_tree.RemoveObject(&b));
    EXPECT_EQ(PreOrder(), (Names{"root", "a", "a1", "a2", "c", "c1"}));
    // Now a first child goes, so the root's child list must start at c. The children a1 and a2 go
    // with their parent, which is why removing a1 afterwards finds nothing.
    EXPECT_TRUE(m_tree.RemoveObject(&a));
    EXPECT_EQ(PreOrder(), (Names{"root", "c", "c1"}));
    EXPECT_FALSE(m_tree.RemoveObject(&a1));
}

TEST_F(ObjectTree, RemovingTheRootsObjectEmptiesTheTree) {
    EXPECT_TRUE(m_tree.RemoveObject(&root));
    EXPECT_EQ(m_tree.GetRoot(), nullptr);
    // A walk over an empty tree counts as completed: it answers 1 without calling the function.
    EXPECT_EQ(m_tree.WalkPreOrder(Record), 1);
    EXPECT_EQ(m_tree.WalkPostOrder(Record), 1);
    EXPECT_TRUE(g_visited.empty());
}

TEST_F(ObjectTree, ANewTreeReleasesTheNodesOfThePreviousOne) {
    // The sanitizer's leak check fails the test if the seven nodes of the first tree stay behind.
    m_tree.NewNode(&stranger);
    EXPECT_EQ(PreOrder(), (Names{"stranger"}));
    EXPECT_EQ(m_tree.FindNode(m_tree.GetRoot(), &a), nullptr);
    // A node may hold a null object. Parents are matched by object pointer, so null then finds
    // this root, and a can be added under it.
    m_tree.NewNode(nullptr);
    EXPECT_EQ(m_tree.GetRoot()->object, nullptr);
    EXPECT_TRUE(m_tree.AddChild(&a, nullptr));
}

TEST_F(ObjectTree, AChildListMovesBehindTheNewParentsChildren) {
    // The argument stands for itself and the siblings after it, so passing a1 moves a2 as well.
    // They are appended behind c1 and get c as their parent.
    CObjectTreeNode* firstOfA = m_tree.FindNode(m_tree.GetRoot(), &a1);
    m_tree.MoveChildList(firstOfA, m_tree.FindNode(m_tree.GetRoot(), &c));
    EXPECT_EQ(PreOrder(), (Names{"root", "a", "b", "c", "c1", "a1", "a2"}));
    EXPECT_EQ(m_tree.GetParent(m_tree.FindNode(m_tree.GetRoot(), &a2))->object, &c);
}

TEST_F(ObjectTree, AChainStartingMidListLeavesTheEarlierSiblingsWithTheirParent) {
    // The chain is b and c, with c1 still below c. All of it goes under a1, so a stays as the
    // root's only child and a2 comes last.
    m_tree.MoveChildList(m_tree.FindNode(m_tree.GetRoot(), &b), m_tree.FindNode(m_tree.GetRoot(), &a1));
    EXPECT_EQ(PreOrder(), (Names{"root", "a", "a1", "b", "c", "c1", "a2"}));
}

TEST_F(ObjectTree, AChainCannotMoveBelowItself) {
    // The chain from a runs on through b to c, and c1 lies below c. Moving it there would close a
    // loop and cut it off from the root, so nothing is changed. The same holds for the root moved
    // below b, and a null chain is ignored.
    m_tree.MoveChildList(m_tree.FindNode(m_tree.GetRoot(), &a), m_tree.FindNode(m_tree.GetRoot(), &c1));
    m_tree.MoveChildList(m_tree.GetRoot(), m_tree.FindNode(m_tree.GetRoot(), &b));
    m_tree.MoveChildList(nullptr, m_tree.GetRoot());
    EXPECT_EQ(PreOrder(), (Names{"root", "a", "a1", "a2", "b", "c", "c1"}));
}

// ---- callback list ----------------------------------------------------------------------------

struct KeyedEntry {
    CallbackEntry entry;  // first, so that the list's pointer is the record's
    int key = 0;
    int tag = 0;
};

int KeyOf(CallbackEntry* entry) { return reinterpret_cast<KeyedEntry*>(entry)->key; }

// The list's element comes first and the entry to insert second; a positive result means the
// element belongs after the new entry. The subtraction is fine for small keys like these, but keys
// far apart could overflow an int.
int Ascending(CallbackEntry* element, CallbackEntry* entry) { return KeyOf(element) - KeyOf(entry); }

// Reads the tags in list order. Tags are unique where keys repeat, so the order among equal keys
// can be seen.
std::vector<int> Tags(CallbackEntry* head) {
    std::vector<int> tags;
    for (CallbackEntry* e = CallbackListFirst(head); e != nullptr; e = CallbackEntryNext(*e))
        tags.push_back(reinterpret_cast<KeyedEntry*>(e)->tag);
    return tags;
}

TEST(CallbackList, SortedInsertionPutsANewEqualEntryAfterTheEqualOnesButBeforeAnEqualFirst) {
    KeyedEntry one{{}, 1, 1}, threeA{{}, 3, 2}, threeB{{}, 3, 3}, threeNew{{}, 3, 4}, oneNew{{}, 1, 5};
    // An invalid address, so that the test depends on CallbackListInit resetting the head. Without
    // that call the first insertion would follow it.
    CallbackEntry* head = reinterpret_cast<CallbackEntry*>(0x1);
    CallbackListInit(head);
    CallbackListInsertSorted(head, &threeB.entry, Ascending);
    CallbackListInsertSorted(head, &one.entry, Ascending);
    // Key 3 ties with threeB, which is not first, so threeA (tag 2) goes behind it (tag 3).
    CallbackListInsertSorted(head, &threeA.entry, Ascending);
    EXPECT_EQ(Tags(head), (std::vector<int>{1, 3, 2}));
    CallbackListInsertSorted(head, &threeNew.entry, Ascending);
    EXPECT_EQ(Tags(head), (std::vector<int>{1, 3, 2, 4}));
    // Key 1 ties with the first element, and there the new entry goes in front: tag 5 before tag
    // 1. Equal entries thus keep their order of insertion except at the head.
    CallbackListInsertSorted(head, &oneNew.entry, Ascending);
    EXPECT_EQ(Tags(head), (std::vector<int>{5, 1, 3, 2, 4}));
}

// The search predicate takes the key first and the element second, the other way round from
// Ascending. The key arrives untyped and must point to an int.
bool KeyEquals(const void* key, CallbackEntry* element) { return KeyOf(element) == *static_cast<const int*>(key); }

TEST(CallbackList, PushPopRemoveFindAndIndex) {
    KeyedEntry first{{}, 10, 1}, second{{}, 20, 2}, third{{}, 30, 3}, outsider{{}, 40, 4};
    CallbackEntry* head = nullptr;
    // An empty list gives null when popped and counts 0.
    EXPECT_EQ(CallbackListPopFront(head), nullptr);
    EXPECT_EQ(CallbackListCount(head), 0);
    // Pushed in reverse, because each push goes to the front; the list then reads first, second,
    // third.
    CallbackListPushFront(head, &third.entry);
    CallbackListPushFront(head, &second.entry);
    CallbackListPushFront(head, &first.entry);
    EXPECT_EQ(CallbackListCount(head), 3);
    EXPECT_EQ(CallbackListAt(head, 2), &third.entry);
    // An index at or past the count, or below zero, gives null.
    EXPECT_EQ(CallbackListAt(head, 3), nullptr);
    EXPECT_EQ(CallbackListAt(head, -1), nullptr);

    const int key = 20;
    EXPECT_EQ(CallbackListFind(head, &key, KeyEquals), &second.entry);
    // Without a predicate the key is taken as the address of the entry itself.
    EXPECT_EQ(CallbackListFind(head, &third.entry, nullptr), &third.entry);
    EXPECT_EQ(CallbackListFind(head, &outsider.entry, nullptr), nullptr);

    // Removing an entry that is not in the list leaves the list as it was.
    CallbackListRemove(head, &outsider.entry);
    EXPECT_EQ(Tags(head), (std::vector<int>{1, 2, 3}));
    CallbackListRemove(head, &second.entry);
    EXPECT_EQ(Tags(head), (std::vector<int>{1, 3}));
    EXPECT_EQ(CallbackListPopFront(head), &first.entry);
    EXPECT_EQ(Tags(head), (std::vector<int>{3}));
}

std::vector<int> g_called;

// Returns ten times the tag, so the value passed back by CallbackEntryInvoke can be told from the
// tag itself.
std::intptr_t RecordCall(CallbackEntry* entry) {
    g_called.push_back(reinterpret_cast<KeyedEntry*>(entry)->tag);
    return reinterpret_cast<KeyedEntry*>(entry)->tag * 10;
}

TEST(CallbackList, TheRegistryCallsTheNewestEntryFirstAndNothingBeforeItsFirstEntry) {
    g_called.clear();
    CallAllCallbacks();
    EXPECT_TRUE(g_called.empty());
    // The registry keeps its entries for the life of the library.
    static KeyedEntry early{{}, 0, 1}, late{{}, 0, 2};
    EXPECT_EQ(RegisterCallback(early.entry, RecordCall), &early.entry);
    RegisterCallback(late.entry, RecordCall);
    CallAllCallbacks();
    EXPECT_EQ(g_called, (std::vector<int>{2, 1}));
    // Invokes one entry on its own, outside the list, and gives back the function's result: tag 1
    // gives 10.
    EXPECT_EQ(CallbackEntryInvoke(early.entry), 10);
}

}  // namespace
