// The object tree: nodes, search, insertion, removal and the two walks.
#include "modeler/CObjectTree.h"

CObjectTree::~CObjectTree() {
    DeleteSubtree(m_root);
    m_root = nullptr;
}

// Only nodes are deleted, never the objects they point to. Node pointers taken before the call are
// invalid after it.
void CObjectTree::NewNode(CObject* object) {
    // The tree owns its nodes: a reset must not strand the previous tree.
    DeleteSubtree(m_root);
    m_root = new CObjectTreeNode;
    m_root->object = object;
}

// Searches depth first, a node before its children, so if an object was added twice the first one
// in that order is found.
CObjectTreeNode* CObjectTree::FindNode(CObjectTreeNode* from, CObject* object) const {
    if (from == nullptr) return nullptr;
    if (from->object == object) return from;
    for (CObjectTreeNode* child = from->firstChild; child != nullptr; child = child->nextSibling)
        if (CObjectTreeNode* found = FindNode(child, object)) return found;
    return nullptr;
}

// The child goes to the end of the list, so the walks meet siblings in the order they were added.
// An unknown parent is refused before anything is allocated.
bool CObjectTree::AddChild(CObject* object, CObject* parent_object) {
    CObjectTreeNode* parent = FindNode(m_root, parent_object);
    if (parent == nullptr) return false;
    auto* node = new CObjectTreeNode;
    node->object = object;
    node->parent = parent;
    CObjectTreeNode** link = &parent->firstChild;
    while (*link != nullptr) link = &(*link)->nextSibling;
    *link = node;
    return true;
}

CObjectTreeNode* CObjectTree::GetParent(CObjectTreeNode* node) const { return node != nullptr ? node->parent : nullptr; }

// Does not unlink the node from its parent or siblings; a caller that keeps the rest of the tree
// must do that first.
void CObjectTree::DeleteSubtree(CObjectTreeNode* node) {
    if (node == nullptr) return;
    CObjectTreeNode* child = node->firstChild;
    while (child != nullptr) {
        // The next sibling is read before the child is deleted, since its link goes with it.
        CObjectTreeNode* next = child->nextSibling;
        DeleteSubtree(child);
        child = next;
    }
    delete node;
}

bool CObjectTree::RemoveObject(CObject* object) {
    CObjectTreeNode* node = FindNode(m_root, object);
    if (node == nullptr) return false;
    if (node == m_root) {
        m_root = nullptr;
    } else {
        // Walking the links instead of the nodes lets a first child be cut out in the same way as
        // a later one.
        CObjectTreeNode** link = &node->parent->firstChild;
        while (*link != nullptr && *link != node) link = &(*link)->nextSibling;
        if (*link == node) *link = node->nextSibling;
    }
    node->nextSibling = nullptr;
    DeleteSubtree(node);
    return true;
}

// Moves first_child and all siblings after it. With children A, B and C, moving from B leaves A
// behind and puts B, then C, after the new parent's own children.
void CObjectTree::MoveChildList(CObjectTreeNode* first_child, CObjectTreeNode* new_parent) {
    if (first_child == nullptr || new_parent == nullptr) return;
    // Moving a chain below one of its own nodes would close a cycle that every walk follows forever.
    for (CObjectTreeNode* up = new_parent; up != nullptr; up = up->parent) {
        for (CObjectTreeNode* moved = first_child; moved != nullptr; moved = moved->nextSibling)
            if (up == moved) return;
    }
    if (CObjectTreeNode* old_parent = first_child->parent) {
        // Cut the chain where it starts, so that siblings before it stay with the old parent.
        CObjectTreeNode** link = &old_parent->firstChild;
        while (*link != nullptr && *link != first_child) link = &(*link)->nextSibling;
        if (*link == first_child) *link = nullptr;
    }
    // Each moved node needs its new parent, since RemoveObject and the cycle check above rely on
    // it.
    for (CObjectTreeNode* moved = first_child; moved != nullptr; moved = moved->nextSibling) moved->parent = new_parent;
    CObjectTreeNode** tail = &new_parent->firstChild;
    while (*tail != nullptr) tail = &(*tail)->nextSibling;
    *tail = first_child;
}

// A callback that returns 0 stops the whole walk, and 0 comes back; an empty tree gives 1. The
// children are read after the callback, so it must not delete its node.
int CObjectTree::WalkPreOrderFrom(CObjectTreeNode* node, Callback callback) {
    if (node == nullptr) return 1;
    int value = callback(node);
    for (CObjectTreeNode* child = node->firstChild; child != nullptr && value != 0; child = child->nextSibling)
        value = WalkPreOrderFrom(child, callback);
    return value;
}

// Children come before their node. The sibling link is read after the child's callback, so here
// too the callback must leave the node alive.
int CObjectTree::WalkPostOrderFrom(CObjectTreeNode* node, Callback callback) {
    if (node == nullptr) return 1;
    for (CObjectTreeNode* child = node->firstChild; child != nullptr; child = child->nextSibling)
        if (WalkPostOrderFrom(child, callback) == 0) return 0;
    return callback(node);
}

int CObjectTree::WalkPreOrder(Callback callback) { return WalkPreOrderFrom(m_root, callback); }

int CObjectTree::WalkPostOrder(Callback callback) { return WalkPostOrderFrom(m_root, callback); }
