// hash_table: the engine's index of untyped data by untyped keys, which the keyed lists on
// both sides of the engine interface keep their nodes in. A key may hold several entries;
// remove takes out the newest entry of a key.
#pragma once

#include "platform/engine/AFRDefs.h"

class AFR_API hash_table {
public:
    hash_table();
    ~hash_table();
    hash_table(const hash_table&) = delete;
    hash_table& operator=(const hash_table&) = delete;

    /// Adds an entry key -> datum; 1.
    int add(void* datum, void* key);
    /// The datum of the newest entry of key; null when the key has none.
    void* get(void* key) const;
    /// Removes the newest entry of key: 1, or 0 when the key has none.
    int remove(void* key);
    /// Removes every entry.
    void clear();
    int num_entries() const;

private:
    struct Impl;
    Impl* m_impl;
};
