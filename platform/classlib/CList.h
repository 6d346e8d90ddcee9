// CList: the class library's doubly linked list with POSITION cursors. A list holds its
// elements by value; a list of pointers never deletes what they point to.
#pragma once

#include "platform/classlib/CException.h"
#include "platform/classlib/CObject.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

public:
    /// The block size is accepted for compatibility; nodes are allocated one by one.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0 ? TRUE : FALSE; }

    /// Head and tail of an empty list throw CInvalidArgException.
    TYPE& GetHead() { return Checked(m_head)->data; }
    const TYPE& GetHead() const { return Checked(m_head)->data; }
    TYPE& GetTail() { return Checked(m_tail)->data; }
    const TYPE& GetTail() const { return Checked(m_tail)->data; }

    TYPE RemoveHead() {
        Node* node = Checked(m_head);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }
    TYPE RemoveTail() {
        Node* node = Checked(m_tail);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Link(new Node{nullptr, nullptr, TYPE(newElement)}, nullptr, m_head); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(new Node{nullptr, nullptr, TYPE(newElement)}, m_tail, nullptr); }
    /// Adds copies of every element of the other list, keeping their order.
    void AddHead(CList* pNewList) {
        if (pNewList == nullptr) return;
        CList copy;
        copy.AddTail(pNewList);
        for (Node* node = copy.m_tail; node != nullptr; node = node->prev) AddHead(node->data);
    }
    void AddTail(CList* pNewList) {
        if (pNewList == nullptr) return;
        INT_PTR count = pNewList->m_count;  // the list may be this one
        Node* node = pNewList->m_head;
        for (INT_PTR i = 0; i < count; ++i, node = node->next) AddTail(node->data);
    }

    void RemoveAll() {
        while (m_head != nullptr) Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }

    /// The element at the cursor; the cursor moves to the next one (null after the tail).
    TYPE& GetNext(POSITION& rPosition) {
        Node* node = Checked(FromPosition(rPosition));
        rPosition = ToPosition(node->next);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        Node* node = Checked(FromPosition(rPosition));
        rPosition = ToPosition(node->next);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        Node* node = Checked(FromPosition(rPosition));
        rPosition = ToPosition(node->prev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        Node* node = Checked(FromPosition(rPosition));
        rPosition = ToPosition(node->prev);
        return node->data;
    }

    TYPE& GetAt(POSITION position) { return Checked(FromPosition(position))->data; }
    const TYPE& GetAt(POSITION position) const { return Checked(FromPosition(position))->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { Checked(FromPosition(position))->data = newElement; }
    /// Removes the element at the cursor; other cursors stay valid.
    void RemoveAt(POSITION position) { Unlink(Checked(FromPosition(position))); }

    /// Inserting before or after a null cursor adds at the head or the tail.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        Node* at = FromPosition(position);
        if (at == nullptr) return AddHead(newElement);
        return Link(new Node{nullptr, nullptr, TYPE(newElement)}, at->prev, at);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        Node* at = FromPosition(position);
        if (at == nullptr) return AddTail(newElement);
        return Link(new Node{nullptr, nullptr, TYPE(newElement)}, at, at->next);
    }

    /// The first element equal to the value, after startAfter when given; null when none.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        Node* node = startAfter != nullptr ? FromPosition(startAfter)->next : m_head;
        for (; node != nullptr; node = node->next) {
            if (node->data == searchValue) return ToPosition(node);
        }
        return nullptr;
    }
    /// The cursor of the element at a zero-based index; null outside the list.
    POSITION FindIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_count) return nullptr;
        Node* node = m_head;
        while (nIndex-- > 0) node = node->next;
        return ToPosition(node);
    }

private:
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* FromPosition(POSITION position) { return reinterpret_cast<Node*>(position); }
    static Node* Checked(Node* node) {
        if (node == nullptr) AfxThrowInvalidArgException();
        return node;
    }

    POSITION Link(Node* node, Node* after, Node* before) {
        node->prev = after;
        node->next = before;
        if (after != nullptr) after->next = node; else m_head = node;
        if (before != nullptr) before->prev = node; else m_tail = node;
        ++m_count;
        return ToPosition(node);
    }

    void Unlink(Node* node) {
        if (node->prev != nullptr) node->prev->next = node->next; else m_head = node->next;
        if (node->next != nullptr) node->next->prev = node->prev; else m_tail = node->prev;
        --m_count;
        delete node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
