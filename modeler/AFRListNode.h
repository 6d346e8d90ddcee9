// AFRListNode: one node of the keyed lists AFRList and AFRObjList: the element by value and
// the links to its neighbours. The node shape is shared with the recognition engine, which
// allocates and frees nodes of lists that cross the interface.
#pragma once

template <class T>
struct AFRListNode {
    /// Links itself in between prev and next (either may be null).
    AFRListNode(const T& element, AFRListNode* previous, AFRListNode* following)
        : value(element), prev(previous), next(following) {
        if (prev != nullptr) prev->next = this;
        if (next != nullptr) next->prev = this;
    }
    AFRListNode(const AFRListNode&) = delete;
    AFRListNode& operator=(const AFRListNode&) = delete;

    T value;
    AFRListNode* prev;
    AFRListNode* next;
};

namespace afrlist_detail {

/// Physical position of logical position i.
inline int PhysicalPosition(int i, int count, unsigned char reversed) { return reversed ? count - 1 - i : i; }

/// Moves cursor (at physical index) to physical position p, starting from the cursor when p
/// is within 4 steps of it (unless an end is as near), else from the nearest of head, cursor
/// and tail; on a tie the tail wins over the head, and both over the cursor.
template <class T>
void MoveCursor(AFRListNode<T>* head, AFRListNode<T>* tail, int count, int p, AFRListNode<T>*& cursor, int& index) {
    if (cursor == nullptr) {
        cursor = head;
        index = 0;
    }
    const int fromCursor = index > p ? index - p : p - index;
    const int fromHead = p;
    const int fromTail = count - 1 - p;
    int nearest = fromCursor;
    if (fromCursor > 4) {
        if (fromHead < nearest) nearest = fromHead;
        if (fromTail < nearest) nearest = fromTail;
    }
    if (fromHead == nearest) {
        cursor = head;
        index = 0;
    }
    if (fromTail == nearest) {
        cursor = tail;
        index = count - 1;
    }
    while (index < p) {
        cursor = cursor->next;
        ++index;
    }
    while (index > p) {
        cursor = cursor->prev;
        --index;
    }
}

}  // namespace afrlist_detail
