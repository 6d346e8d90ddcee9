// hash_table over a map of keys to the stack of their data.
#include "platform/engine/hash_table.h"

#include <unordered_map>
#include <vector>

// Keeps a vector of data for each key, used as a stack, and one count across the keys. remove
// erases a key once its vector is empty, so get and remove can take the last element unchecked.
// The pointers are stored only; what they point to is not freed.
struct hash_table::Impl {
    std::unordered_map<void*, std::vector<void*>> entries;
    int count = 0;
};

hash_table::hash_table() : m_impl(new Impl) {}

hash_table::~hash_table() { delete m_impl; }

int hash_table::add(void* datum, void* key) {
    m_impl->entries[key].push_back(datum);
    ++m_impl->count;
    return 1;
}

void* hash_table::get(void* key) const {
    const auto found = m_impl->entries.find(key);
    return found == m_impl->entries.end() ? nullptr : found->second.back();
}

int hash_table::remove(void* key) {
    const auto found = m_impl->entries.find(key);
    if (found == m_impl->entries.end()) return 0;
    found->second.pop_back();
    if (found->second.empty()) m_impl->entries.erase(found);
    --m_impl->count;
    return 1;
}

void hash_table::clear() {
    m_impl->entries.clear();
    m_impl->count = 0;
}

int hash_table::num_entries() const { return m_impl->count; }
