// The association store behind the class library's maps: hashed look-up, iteration in
// insertion order (deterministic, unlike a hash walk), POSITION cursors that stay valid
// while other entries are removed.
#pragma once

#include <unordered_map>

#include "platform/classlib/AfxDefs.h"
#include "platform/classlib/CException.h"

namespace classlib::detail {

template <class KEY, class VALUE>
class OrderedMap {
public:
    struct Assoc {
        Assoc* next;
        Assoc* prev;
        KEY key;
        VALUE value;
    };

    OrderedMap() = default;
    OrderedMap(const OrderedMap&) = delete;
    OrderedMap& operator=(const OrderedMap&) = delete;
    ~OrderedMap() { Clear(); }

    INT_PTR Count() const { return static_cast<INT_PTR>(m_index.size()); }

    Assoc* Find(const KEY& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second;
    }

    /// The association of the key, added with a value-initialised value when missing.
    Assoc* FindOrAdd(const KEY& key) {
        if (Assoc* found = Find(key)) return found;
        auto* assoc = new Assoc{nullptr, m_tail, key, VALUE()};
        if (m_tail != nullptr) m_tail->next = assoc; else m_head = assoc;
        m_tail = assoc;
        m_index.emplace(key, assoc);
        return assoc;
    }

    bool Remove(const KEY& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        Assoc* assoc = it->second;
        m_index.erase(it);
        if (assoc->prev != nullptr) assoc->prev->next = assoc->next; else m_head = assoc->next;
        if (assoc->next != nullptr) assoc->next->prev = assoc->prev; else m_tail = assoc->prev;
        delete assoc;
        return true;
    }

    void Clear() {
        m_index.clear();
        while (m_head != nullptr) {
            Assoc* next = m_head->next;
            delete m_head;
            m_head = next;
        }
        m_tail = nullptr;
    }

    POSITION Start() const { return reinterpret_cast<POSITION>(m_head); }

    /// The association at the cursor; the cursor moves on (null after the last). A null
    /// cursor throws CInvalidArgException.
    static const Assoc& Next(POSITION& position) {
        if (position == nullptr) AfxThrowInvalidArgException();
        auto* assoc = reinterpret_cast<Assoc*>(position);
        position = reinterpret_cast<POSITION>(assoc->next);
        return *assoc;
    }

private:
    Assoc* m_head = nullptr;
    Assoc* m_tail = nullptr;
    std::unordered_map<KEY, Assoc*> m_index;
};

} // namespace classlib::detail
