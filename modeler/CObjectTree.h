// CObjectTree: a tree of class-library object pointers in first-child, next-sibling form. The
// tree owns its nodes, never the objects; the automatic recognition puts the base feature at
// the root and each recognised feature below the feature it depends on, then walks the tree in
// pre-order or post-order.
#pragma once

#include "core/KorvaxFuncExport.h"

class CObject;

struct CObjectTreeNode {
    CObject* object = nullptr;
    CObjectTreeNode* firstChild = nullptr;
    CObjectTreeNode* nextSibling = nullptr;
    CObjectTreeNode* parent = nullptr;
};

class KORVAXFUNC_API CObjectTree {
public:
    /// A walk's callback: the node (its object is the node's first field); 0 stops the walk.
    using Callback = int (*)(CObjectTreeNode*);

    CObjectTree() = default;
    /// Deletes the nodes; the objects stay.
    ~CObjectTree();
    CObjectTree(const CObjectTree&) = delete;
    CObjectTree& operator=(const CObjectTree&) = delete;

    /// Starts a new tree whose root holds object (null allowed); the nodes of the tree it
    /// replaces are deleted.
    void NewNode(CObject* object);
    CObjectTreeNode* GetRoot() const { return m_root; }

    /// The first node holding object in from's subtree, depth first (from itself, then each
    /// child before its own subtree); null when none holds it.
    CObjectTreeNode* FindNode(CObjectTreeNode* from, CObject* object) const;
    /// Appends a node for object as the last child of parent_object's node; false when
    /// parent_object is not in the tree.
    bool AddChild(CObject* object, CObject* parent_object);
    CObjectTreeNode* GetParent(CObjectTreeNode* node) const;
    /// Deletes node and every node below it (children before their parent); the objects stay.
    /// The caller unlinks node first.
    void DeleteSubtree(CObjectTreeNode* node);
    /// Unlinks the object's node from its parent (the root: the tree becomes empty) and deletes
    /// it with its subtree; false when the object is not in the tree.
    bool RemoveObject(CObject* object);
    /// Moves the sibling chain that starts at first_child after new_parent's last child.
    /// Nothing when either is null, or when new_parent lies inside the chain it would receive.
    void MoveChildList(CObjectTreeNode* first_child, CObjectTreeNode* new_parent);

    /// 1 for a null node. Otherwise v = callback(node); while v is non-zero each child is
    /// walked in turn, v taking the value of each child's walk. The result is v.
    int WalkPreOrderFrom(CObjectTreeNode* node, Callback callback);
    /// 1 for a null node. The children first, in order; the first that gives 0 makes the
    /// result 0. Otherwise callback(node).
    int WalkPostOrderFrom(CObjectTreeNode* node, Callback callback);
    /// The walks from the root; 1 for an empty tree.
    int WalkPreOrder(Callback callback);
    int WalkPostOrder(Callback callback);

private:
    CObjectTreeNode* m_root = nullptr;
};
