// UTILHashTable: open addressing with a fixed jump, eightfold growth at half fill.
#include "geometry/UTILHashTable.h"

#include <algorithm>
#include <cstdint>

// Maps pointers to pointers by probing a slot array from a hashed start in fixed jumps. A null
// value marks a free slot and ends a search; a removed entry keeps its value, so searches pass
// over it. add() first lets correct_size() allocate or grow the array, which also drops removed
// entries. The other methods rely on a nonzero slot count before they hash.
UTILHashTable::UTILHashTable() { init(); }

UTILHashTable::UTILHashTable(size_t n) {
  init();
  if (n == 0) return;
  const size_t slotCount = static_cast<size_t>(static_cast<double>(n) / 0.5) * 8;
  m_slots = new Slot[slotCount]();
  m_slotCount = slotCount;
  // Starting the count at n brings growth forward: n = 10 gives 160 slots, and growth comes once
  // the count reaches 80, after 70 adds.
  m_fillCount = n;
}

UTILHashTable::UTILHashTable(const UTILHashTable&) { init(); }

UTILHashTable& UTILHashTable::operator=(const UTILHashTable&) {
  clear();
  return *this;
}

UTILHashTable::~UTILHashTable() { clear(); }

void UTILHashTable::init() {
  m_slotCount = 0;
  m_fillCount = 0;
  m_slots = nullptr;
}

void UTILHashTable::clear() {
  delete[] m_slots;
  // Resetting the pointer and counts lets clear() run again, or the destructor follow, without
  // freeing the array twice.
  init();
}

size_t UTILHashTable::hash_function(void* key) const {
  // The slot count must not be 0 here, or the remainder divides by zero.
  const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) / 10;
  return fit_in_size(h % m_slotCount);
}

size_t UTILHashTable::fit_in_size(size_t i) const { return i % m_slotCount; }

size_t UTILHashTable::jump_index(size_t i) const {
  size_t step = m_slotCount / 8 - 1;
  // With 8 slots the step would be 0 and probing would stand still, so it becomes 7. With 64 slots
  // it is 7 too; being odd, it reaches all slots before repeating.
  if (step == 0) step = m_slotCount - 1;
  return (i + step) % m_slotCount;
}

size_t UTILHashTable::get_free_index(void* key) {
  size_t i = hash_function(key);
  for (size_t n = m_slotCount; m_slots[i].value != nullptr && n > 0; --n) {
    if (m_slots[i].key == key) m_slots[i].removed = 1;
    if (m_slots[i].removed) break;
    i = jump_index(i);
  }
  return i;
}

size_t UTILHashTable::find_live(void* key) const {
  if (m_slotCount == 0) return 0;
  size_t i = hash_function(key);
  for (size_t n = m_slotCount; n > 0; --n) {
    const Slot& slot = m_slots[i];
    if (slot.value == nullptr) return m_slotCount;
    if (slot.key == key && !slot.removed) return i;
    i = jump_index(i);
  }
  return m_slotCount;
}

int UTILHashTable::correct_size() {
  // The fill count rises with each add and is not lowered by remove(), so it bounds the slots in
  // use from above. An empty table fails this test (0 < 0) and gets its first 8 slots; the fifth
  // add then grows it to 64.
  if (static_cast<double>(m_fillCount) < 0.5 * static_cast<double>(m_slotCount)) return 1;
  const size_t oldCount = m_slotCount;
  Slot* const oldSlots = m_slots;
  // Allocated before anything changes, so a failure leaves the old table in place.
  Slot* const newSlots = new Slot[8 * std::max<size_t>(oldCount, 1)]();
  m_slots = newSlots;
  m_slotCount = 8 * std::max<size_t>(oldCount, 1);
  for (size_t k = 0; k < oldCount; ++k) {
    const Slot& old = oldSlots[k];
    if (old.value == nullptr || old.removed) continue;
    const size_t i = get_free_index(old.key);
    m_slots[i] = Slot{old.value, old.key, 0};
  }
  delete[] oldSlots;
  return 1;
}

void UTILHashTable::add(void* value, void* key) {
  correct_size();
  // A live entry of the key that lies behind a removed one in the probe sequence must
  // be replaced where it is; a second live entry would resurface after a remove.
  size_t i = find_live(key);
  // A free index is either an empty slot or a removed one, which is reused.
  if (i == m_slotCount) i = get_free_index(key);
  m_slots[i] = Slot{value, key, 0};
  ++m_fillCount;
}

void* UTILHashTable::get(void* key) const {
  const size_t i = find_live(key);
  return i < m_slotCount ? m_slots[i].value : nullptr;
}

int UTILHashTable::remove(void* key) {
  const size_t i = find_live(key);
  if (i >= m_slotCount) return 0;
  // The value stays in place: a null here would cut off entries stored further along the same
  // probe sequence.
  m_slots[i].removed = 1;
  return 1;
}

void* UTILHashTable::getnext(size_t& i) {
  if (i >= m_slotCount) return nullptr;
  while (i < m_slotCount && m_slots[i].value == nullptr) ++i;
  if (i >= m_slotCount) return nullptr;
  const Slot& found = m_slots[i++];
  return found.removed ? nullptr : found.value;
}
