// AFRObjList: the keyed list of AFRList without virtual operations and without reference
// counting, which the engine's pattern operations take and return: lists of pattern traits,
// integers, reals and vectors. With H = 0 it keeps no index and every look-up scans, so
// equal values are found by exact comparison. The record layout is shared with the engine.
#pragma once

#include "modeler/AFRList.h"

template <class T, int H = 1, class K = voidkey<T>>
class AFRObjList {
public:
    using Node = AFRListNode<T>;

    AFRObjList() = default;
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
        Node* node = nullptr;
        if (m_reversed) {
            node = new Node(value, nullptr, m_head);
            m_head = node;
            m_cursorIndex = 0;
            if (m_tail == nullptr) m_tail = node;
        } else {
            node = new Node(value, m_tail, nullptr);
            m_tail = node;
            m_cursorIndex = m_count;
            if (m_head == nullptr) m_head = node;
        }
        m_cursor = node;
        ++m_count;
        if constexpr (H == 1) m_index.add(node, m_key.key(value));
        return *this;
    }
    /// Every element of other, in order; the count is read first.
    AFRObjList& push(const AFRObjList& other) {
        const int count = other.num_entry();
        for (int i = 0; i < count; ++i) push(other.mloc(i));
        return *this;
    }

    unsigned char add(const T& value) {
        if (find(value)) return 0;
        push(value);
        return 1;
    }
    AFRObjList& add(const AFRObjList& other) {
        const int count = other.num_entry();
        for (int i = 0; i < count; ++i) add(other.mloc(i));
        return *this;
    }

    /// As AFRList::find; with H = 0 always a scan (from 0 without index).
    unsigned char find(const T& value, int* index = nullptr) const {
        if (index == nullptr && H == 1) return m_index.get(m_key.key(value)) != nullptr ? 1 : 0;
        const int start = index != nullptr ? *index : 0;
        if (start < 0) return 0;
        for (int i = start; i < m_count; ++i) {
            if (mloc(i) == value) {
                if (index != nullptr) *index = i;
                return 1;
            }
        }
        return 0;
    }

    unsigned char remove(int i) {
        if (m_count < 1 || i < 0 || i > m_count - 1) return 0;
        if (m_count == 1) {
            pop();
            return 1;
        }
        const int p = afrlist_detail::PhysicalPosition(i, m_count, m_reversed);
        T value{};
        if (p == 0) {
            m_cursor = m_head->next;
            value = m_head->value;
            delete m_head;
            m_head = m_cursor;
            m_cursorIndex = 0;
            m_head->prev = nullptr;
        } else if (p == m_count - 1) {
            m_cursor = m_tail->prev;
            value = m_tail->value;
            delete m_tail;
            m_tail = m_cursor;
            m_cursorIndex = m_count - 2;
            m_tail->next = nullptr;
        } else {
            set_crnt_to_i(i);
            Node* node = m_cursor;
            node->next->prev = node->prev;
            node->prev->next = node->next;
            value = node->value;
            m_cursor = node->next;
            delete node;
        }
        --m_count;
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        return 1;
    }
    /// A template only so that, for a list of integers, remove(i) stays the positional removal.
    template <class = void>
    unsigned char remove(const T& value, int* start = nullptr) {
        if (m_count < 1) return 0;
        int position = start != nullptr ? *start : 0;
        if (!find(value, &position)) return 0;
        return remove(position);
    }
    /// Removes and returns the element at the logical end; a value-initialised T when empty.
    T pop() {
        if (m_count < 1) return T{};
        Node* node = m_reversed ? m_head : m_tail;
        const T value = node->value;
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        if (m_count == 1) {
            delete node;
            m_count = 0;
            m_head = m_tail = m_cursor = nullptr;
            m_cursorIndex = 0;
            return value;
        }
        if (m_reversed) {
            m_head = node->next;
            m_cursor = m_head;
            m_cursorIndex = 0;
            delete node;
            m_head->prev = nullptr;
        } else {
            m_tail = node->prev;
            m_cursor = m_tail;
            m_cursorIndex = m_count - 2;
            delete node;
            m_tail->next = nullptr;
        }
        --m_count;
        return value;
    }
    void clear() {
        for (int n = m_count; n > 0; --n) {
            Node* node = m_tail;
            m_tail = node->prev;
            delete node;
        }
        if constexpr (H == 1) m_index.clear();
        m_count = 0;
        m_head = m_tail = m_cursor = nullptr;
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
