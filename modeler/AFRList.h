// AFRList: the typed, keyed, doubly linked list that the main library and the recognition
// engine exchange for host topology and engine records. A cursor makes positional access
// cheap, a reversed flag (set only by the engine) turns the logical order around, and the
// engine's hash_table answers membership without a scan. With R = 1 the elements are host
// interfaces and the list holds one reference on each; with R = 0 it never touches what its
// elements point to. The record layout and the order of the three virtual operations are
// shared with the engine and must not change.
#pragma once

#include "modeler/AFRListKeys.h"
#include "modeler/AFRListNode.h"
#include "platform/engine/hash_table.h"

#include <type_traits>

struct IUnknown;
struct IBody;
struct IBody2;
struct ICoEdge;
struct IEdge;
struct IEntity;
struct IFace;
struct IFace2;
struct ILoop2;
struct IVertex;

namespace afrlist_detail {

/// Whether a list of T holds references by default: lists of host interfaces do.
template <class T>
struct CountsReferences : std::integral_constant<int, 0> {};
template <>
struct CountsReferences<IUnknown*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IBody*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IBody2*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<ICoEdge*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IEdge*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IEntity*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IFace*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IFace2*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<ILoop2*> : std::integral_constant<int, 1> {};
template <>
struct CountsReferences<IVertex*> : std::integral_constant<int, 1> {};

/// What mloc answers on an empty list, where there is no element to refer to.
template <class T>
T& Vacant() {
    static T vacant{};
    vacant = T{};
    return vacant;
}

}  // namespace afrlist_detail

/// T the element type, R 1 for reference-counted host interfaces, H 1 to keep the hash
/// index, K the key functor. Positions are logical; yes/no answers are 1 or 0.
template <class T, int R = afrlist_detail::CountsReferences<T>::value, int H = 1, class K = voidkey<T>>
class AFRList {
public:
    using Node = AFRListNode<T>;

    AFRList() : m_cursor(new Node*(nullptr)), m_cursorIndex(new int(0)) {}
    /// The source's reversed flag and its elements in order; with R = 1 each gains a
    /// reference of this list's own. Reading the source moves its cursor.
    AFRList(const AFRList& other) : AFRList() {
        m_reversed = other.m_reversed;
        const int count = other.num_entry();
        for (int i = 0; i < count; ++i) AFRList::push(other.mloc(i));
    }
    /// Releases the elements (R = 1); never deletes them.
    ~AFRList() {
        clear();
        delete m_cursor;
        delete m_cursorIndex;
    }
    /// The source's elements replace this list's; its own reversed flag stays.
    AFRList& operator=(const AFRList& other) {
        if (&other == this) return *this;
        clear();
        push(other);
        return *this;
    }

    /// Links the element in at the logical end and indexes it. With R = 1 the list takes its
    /// reference on a non-null element here, so that every element it holds is one it counted.
    virtual AFRList& push_entry(T value) {
        [[maybe_unused]] Node* node = afrlist_detail::LinkAtEnd(Links(), value);
        if constexpr (R == 1) {
            if (value != nullptr) value->AddRef();
        }
        if constexpr (H == 1) m_index.add(node, m_key.key(value));
        return *this;
    }
    /// Every element of other, in order. The count is read first, so appending a list to
    /// itself doubles it instead of running on.
    virtual AFRList& push(const AFRList& other) {
        afrlist_detail::PushEach(*this, other);
        return *this;
    }
    virtual AFRList& push(T value) { return push_entry(value); }

    /// Appends the element unless it is there already: 1 when it was appended.
    unsigned char add(T value) {
        if (find(value)) return 0;
        push(value);
        return 1;
    }
    AFRList& add(const AFRList& other) {
        afrlist_detail::AddEach(*this, other);
        return *this;
    }

    /// With index: the first position from *index on that holds the element (compared by
    /// equality), written to *index; 0 past the end or for a negative start. Without: whether
    /// the hash index knows the element's key (a scan from 0 when the list keeps no index).
    unsigned char find(T value, int* index = nullptr) const {
        if (index == nullptr && H == 1) return m_index.get(m_key.key(value)) != nullptr ? 1 : 0;
        return afrlist_detail::ScanFor(*this, value, index);
    }

    /// Removes the element at position i; with R = 1 releases it. 0 when i is outside the list.
    unsigned char remove(int i) {
        if (m_count < 1 || i < 0 || i > m_count - 1) return 0;
        if (m_count == 1) {
            Release(Unlink());
            return 1;
        }
        const T value = afrlist_detail::UnlinkAt(Links(), i);
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        Release(value);
        return 1;
    }
    /// Removes the first occurrence of the element at or after *start (0 when start is null);
    /// *start is never written. 0 when there is none.
    unsigned char remove(T value, int* start = nullptr) { return afrlist_detail::RemoveFirst(*this, value, start); }
    /// Removes and returns the element at the logical end; null (zero) for an empty list. With
    /// R = 1 the list's reference goes with the element: the caller releases it.
    T pop() {
        if (m_count < 1) return T{};
        return Unlink();
    }
    /// Removes every element; with R = 1 releases each. The cursor index keeps its value.
    void clear() {
        afrlist_detail::UnlinkAll(Links(), [](const T& value) { Release(value); });
        if constexpr (H == 1) m_index.clear();
    }

    /// The element at position i (0 to num_entry() - 1), which moves the cursor there. Writing
    /// through the reference bypasses the index and the reference count.
    T& mloc(int i) const {
        if (m_count < 1) return afrlist_detail::Vacant<T>();
        set_crnt_to_i(i);
        return (*m_cursor)->value;
    }
    T& operator[](int i) const { return mloc(i); }
    int num_entry() const { return m_count; }

    /// Moves the cursor to position i. A position outside the list is taken to the nearer end.
    void set_crnt_to_i(int i) const {
        if (m_count < 1) return;
        if (i < 0) i = 0;
        if (i > m_count - 1) i = m_count - 1;
        afrlist_detail::MoveCursor(m_head, m_tail, m_count,
                                   afrlist_detail::PhysicalPosition(i, m_count, m_reversed), *m_cursor,
                                   *m_cursorIndex);
    }

protected:
    static void Release(T value) {
        if constexpr (R == 1) {
            if (value != nullptr) value->Release();
        }
    }

    /// Takes the node at the logical end out of the list without releasing its element.
    T Unlink() {
        const T value = afrlist_detail::UnlinkEnd(Links());
        if constexpr (H == 1) m_index.remove(m_key.key(value));
        return value;
    }

    afrlist_detail::ListLinks<T> Links() { return {m_head, m_tail, m_count, m_reversed, *m_cursor, *m_cursorIndex}; }

    // The record shared with the engine, in this order after the table of virtual operations.
    K m_key;
    hash_table m_index;
    int m_count = 0;
    unsigned char m_reversed = 0;
    Node* m_head = nullptr;
    Node** m_cursor;
    Node* m_tail = nullptr;
    int* m_cursorIndex;
};
