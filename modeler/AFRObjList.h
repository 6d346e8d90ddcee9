// AFRObjList: the keyed list of AFRList without virtual operations and without reference
// counting, which the engine's pattern operations take and return: lists of pattern traits,
// integers, reals and vectors. With H = 0 it keeps no index and every look-up scans, so
// equal values are found by exact comparison. The record layout is shared with the engine.
#pragma once

#include "modeler/AFRList.h"

#include <cstddef>

template <class T, int H = 1, class K = voidkey<T>>
class AFRObjList {
public:
    using Node = AFRListNode<T>;

    AFRObjList() = default;
    /// A list of count elements taken from a block that begins with first, each stride elements
    /// after the previous one, in block order whatever the reversed flag; empty for a count
    /// below 1. The engine's result lists are made with every argument zero.
    AFRObjList(const T* first, int count, int stride, unsigned char reversed) {
        m_reversed = reversed;
        if (count < 1 || first == nullptr) return;
        // Linked as the block runs, so the reversed flag is applied only once all are in.
        m_reversed = 0;
        for (int i = 0; i < count; ++i) push(first[static_cast<std::ptrdiff_t>(i) * stride]);
        m_reversed = reversed;
        m_cursor = m_tail;
        m_cursorIndex = count - 1;
    }
    AFRObjList(const AFRObjList& other) {
        m_reversed = other.m_reversed;
        const int count = other.num_entry();
        for (int i = 0; i < count; ++i) push(other.mloc(i));
    }
    ~AFRObjList() { clear(); }
    /// The source's elements replace this list's; its own reversed flag stays.
    AFRObjList& operator=(const AFRObjList& other) {
        if (&other == this) return *this;
        clear();
        push(other);
        return *this;
    }

    /// Links the element in at the logical end and indexes it (H = 1).
    AFRObjList& push(const T& value) {
        [[maybe_unused]] Node* node = afrlist_detail::LinkAtEnd(Links(), value);
        if constexpr (H == 1) m_index.add(node, m_key.key(value));
        return *this;
    }
    /// Every element of other, in order; the count is read first.
    AFRObjList& push(const AFRObjList& other) {
        afrlist_detail::PushEach(*this, other);
        return *this;
    }

    unsigned char add(const T& value) {
        if (find(value)) return 0;
        push(value);
        return 1;
    }
    AFRObjList& add(const AFRObjList& other) {
        afrlist_detail::AddEach(*this, other);
        return *this;
    }

    /// As AFRList::find; with H = 0 always a scan (from 0 without index).
    unsigned char find(const T& value, int* index = nullptr) const {
        if (index == nullptr && H == 1) return m_index.get(m_key.key(value)) != nullptr ? 1 : 0;
        return afrlist_detail::ScanFor(*this, value, index);
    }

    unsigned char remove(int i) {
        if (m_count < 1 || i < 0 || i > m_count - 1) return 0;
        if (m_count == 1) {
            pop();
            return 1;
        }
        const T value = afrlist_detail::UnlinkAt(Links(), i);
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        return 1;
    }
    /// A template only so that, for a list of integers, remove(i) stays the positional removal.
    template <class = void>
    unsigned char remove(const T& value, int* start = nullptr) {
        return afrlist_detail::RemoveFirst(*this, value, start);
    }
    /// Removes and returns the element at the logical end; a value-initialised T when empty.
    T pop() {
        if (m_count < 1) return T{};
        const T value = afrlist_detail::UnlinkEnd(Links());
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        return value;
    }
    void clear() {
        afrlist_detail::UnlinkAll(Links(), [](const T&) {});
        if constexpr (H == 1) m_index.clear();
    }

    T& mloc(int i) const {
        if (m_count < 1) return afrlist_detail::Vacant<T>();
        set_crnt_to_i(i);
        return m_cursor->value;
    }
    T& operator[](int i) const { return mloc(i); }
    int num_entry() const { return m_count; }

    /// Moves the cursor to position i; a position outside the list is taken to the nearer end.
    void set_crnt_to_i(int i) const {
        if (m_count < 1) return;
        if (i < 0) i = 0;
        if (i > m_count - 1) i = m_count - 1;
        afrlist_detail::MoveCursor(m_head, m_tail, m_count, afrlist_detail::PhysicalPosition(i, m_count, m_reversed),
                                   m_cursor, m_cursorIndex);
    }

protected:
    afrlist_detail::ListLinks<T> Links() { return {m_head, m_tail, m_count, m_reversed, m_cursor, m_cursorIndex}; }

    // The record shared with the engine, in this order. Reading moves the cursor, also of a
    // constant list.
    K m_key;
    hash_table m_index;
    int m_count = 0;
    unsigned char m_reversed = 0;
    Node* m_head = nullptr;
    mutable Node* m_cursor = nullptr;
    Node* m_tail = nullptr;
    mutable int m_cursorIndex = 0;
};
