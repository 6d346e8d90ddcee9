// AFRListNode: one node of the keyed lists AFRList and AFRObjList: the element by value and
// the links to its neighbours. The node shape is shared with the recognition engine, which
// allocates and frees nodes of lists that cross the interface. Also the list operations both
// templates share, on the links, count and cursor of either record.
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

/// The links, count and cursor of one list record. The two list templates keep the cursor
/// differently (in the record, or in cells the record points to), so each hands in references.
template <class T>
struct ListLinks {
    AFRListNode<T>*& head;
    AFRListNode<T>*& tail;
    int& count;
    unsigned char reversed;
    AFRListNode<T>*& cursor;
    int& cursorIndex;
};

/// Links a new node of the element in at the logical end and moves the cursor to it.
template <class T>
AFRListNode<T>* LinkAtEnd(ListLinks<T> list, const T& value) {
    AFRListNode<T>* node = nullptr;
    if (list.reversed) {
        node = new AFRListNode<T>(value, nullptr, list.head);
        list.head = node;
        list.cursorIndex = 0;
        if (list.tail == nullptr) list.tail = node;
    } else {
        node = new AFRListNode<T>(value, list.tail, nullptr);
        list.tail = node;
        list.cursorIndex = list.count;
        if (list.head == nullptr) list.head = node;
    }
    list.cursor = node;
    ++list.count;
    return node;
}

/// Takes the node at the logical end out of a list that is not empty; its element.
template <class T>
T UnlinkEnd(ListLinks<T> list) {
    AFRListNode<T>* node = list.reversed ? list.head : list.tail;
    const T value = node->value;
    if (list.count == 1) {
        delete node;
        list.count = 0;
        list.head = list.tail = list.cursor = nullptr;
        list.cursorIndex = 0;
        return value;
    }
    if (list.reversed) {
        list.head = node->next;
        list.cursor = list.head;
        list.cursorIndex = 0;
        delete node;
        list.head->prev = nullptr;
    } else {
        list.tail = node->prev;
        list.cursor = list.tail;
        list.cursorIndex = list.count - 2;
        delete node;
        list.tail->next = nullptr;
    }
    --list.count;
    return value;
}

/// Takes the node at logical position i (within the list) out of a list of two or more; its
/// element. The cursor stays next to the gap.
template <class T>
T UnlinkAt(ListLinks<T> list, int i) {
    const int p = PhysicalPosition(i, list.count, list.reversed);
    T value{};
    if (p == 0) {
        list.cursor = list.head->next;
        value = list.head->value;
        delete list.head;
        list.head = list.cursor;
        list.cursorIndex = 0;
        list.head->prev = nullptr;
    } else if (p == list.count - 1) {
        list.cursor = list.tail->prev;
        value = list.tail->value;
        delete list.tail;
        list.tail = list.cursor;
        list.cursorIndex = list.count - 2;
        list.tail->next = nullptr;
    } else {
        MoveCursor(list.head, list.tail, list.count, p, list.cursor, list.cursorIndex);
        AFRListNode<T>* node = list.cursor;
        node->next->prev = node->prev;
        node->prev->next = node->next;
        value = node->value;
        // The cursor index now names the node that followed.
        list.cursor = node->next;
        delete node;
    }
    --list.count;
    return value;
}

/// Deletes every node from the tail on, handing each element to dispose; the cursor index
/// keeps its value.
template <class T, class Dispose>
void UnlinkAll(ListLinks<T> list, Dispose dispose) {
    for (int n = list.count; n > 0; --n) {
        AFRListNode<T>* node = list.tail;
        list.tail = node->prev;
        const T value = node->value;
        delete node;
        dispose(value);
    }
    list.count = 0;
    list.head = nullptr;
    list.tail = nullptr;
    list.cursor = nullptr;
}

/// The first position from *index on (from 0 without index) that holds the element, compared
/// by equality and written to *index; 0 past the end or for a negative start.
template <class List, class T>
unsigned char ScanFor(const List& list, const T& value, int* index) {
    const int start = index != nullptr ? *index : 0;
    if (start < 0) return 0;
    for (int i = start; i < list.num_entry(); ++i) {
        if (list.mloc(i) == value) {
            if (index != nullptr) *index = i;
            return 1;
        }
    }
    return 0;
}

/// Removes the first occurrence of the element at or after *start (0 when start is null).
template <class List, class T>
unsigned char RemoveFirst(List& list, const T& value, int* start) {
    if (list.num_entry() < 1) return 0;
    int position = start != nullptr ? *start : 0;
    if (!list.find(value, &position)) return 0;
    return list.remove(position);
}

/// Every element of other in order, pushed or added to list; the count is read first, so a
/// list given itself doubles instead of running on.
template <class List>
void PushEach(List& list, const List& other) {
    const int count = other.num_entry();
    for (int i = 0; i < count; ++i) list.push(other.mloc(i));
}
template <class List>
void AddEach(List& list, const List& other) {
    const int count = other.num_entry();
    for (int i = 0; i < count; ++i) list.add(other.mloc(i));
}

}  // namespace afrlist_detail
