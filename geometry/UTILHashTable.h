// UTILHashTable: an open-addressing hash table from pointer keys to pointer values.
// Keys compare by identity; a null value cannot be stored (its slot reads as empty).
// The table owns its slot array, never what keys and values point to.
#pragma once

#include <cstddef>

#include "geometry/TRXUtilsExport.h"

class TRX_API UTILHashTable {
public:
  UTILHashTable();
  /// Sized for n entries: 16·n slots, and the fill count starts at n. n = 0 gives no slots.
  explicit UTILHashTable(size_t n);
  /// An empty table: entries are not copied.
  UTILHashTable(const UTILHashTable& other);
  /// Empties this table, as clear() does: entries are not copied.
  UTILHashTable& operator=(const UTILHashTable& other);
  ~UTILHashTable();

  /// Frees the slots.
  void clear();
  /// Stores (key, value); an entry with the same key is replaced. Note the order: value first.
  void add(void* value, void* key);
  /// The value of the live entry with this key, or null.
  void* get(void* key) const;
  /// Marks the live entry with this key removed: 1, or 0 when there is none.
  int remove(void* key);
  /// From slot i, the value of the next slot in use, with i left one past it; null at the
  /// end and also when the slot found holds a removed entry.
  void* getnext(size_t& i);

private:
  struct Slot {
    void* value;
    void* key;
    unsigned char removed;
  };

  void init();
  int correct_size();
  size_t hash_function(void* key) const;
  size_t fit_in_size(size_t i) const;
  size_t jump_index(size_t i) const;
  size_t get_free_index(void* key);
  /// Slot of the live entry with this key, or the slot count when there is none.
  size_t find_live(void* key) const;

  size_t m_slotCount;
  size_t m_fillCount;
  Slot* m_slots;
};
