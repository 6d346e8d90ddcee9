// AFR_Lin_List: node links, cursor moves, the membership index and the list sort.
#include "geometry/AFR_Lin_List.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "geometry/UTILHashTable.h"

// A link holds a borrowed element pointer; the list frees its nodes but never the elements. The
// chain from m_head to m_tail has one fixed direction, and m_reversed decides from which end
// indices are counted.
struct AFR_Lin_List::Node {
  void* element;
  Node* prev;
  Node* next;
};

namespace {

// The index stores a count in place of a pointer value. A missing key reads as null and so as 0,
// which lets get double as a membership test.
std::uintptr_t occurrences(const UTILHashTable& index, void* p) {
  return reinterpret_cast<std::uintptr_t>(index.get(p));
}

void countOccurrence(UTILHashTable& index, void* p) {
  index.add(reinterpret_cast<void*>(occurrences(index, p) + 1), p);
}

}  // namespace

// Stores the address of each array item, not its value, so the array must outlive the list. A null
// array or a count of 0 or less gives an empty list.
AFR_Lin_List::AFR_Lin_List(void* array, int count, size_t stride, unsigned char reversed)
    : m_indexCell(nullptr),
      m_count(0),
      m_reversed(reversed),
      m_head(nullptr),
      m_cursor(nullptr),
      m_tail(nullptr),
      m_cursorPosition(0) {
  allocateIndexCell();
  if (array == nullptr || count <= 0) return;
  try {
    auto* base = static_cast<unsigned char*>(array);
    for (int k = 0; k < count; ++k) {
      Node* node = new Node{base + static_cast<size_t>(k) * stride, m_tail, nullptr};
      if (m_tail != nullptr) {
        m_tail->next = node;
      } else {
        m_head = node;
      }
      m_tail = node;
      ++m_count;
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the nodes linked so
    // far are freed here.
    freeAll();
    throw;
  }
  m_cursor = m_tail;
  m_cursorPosition = m_count - 1;
}

// Once the delegated constructor has run, a throw below runs the destructor.
AFR_Lin_List::AFR_Lin_List(const AFR_Lin_List& other) : AFR_Lin_List(nullptr, 0, 0, other.m_reversed) {
  // Elements are pushed in index order into a list with the same direction flag, so both read
  // alike. The membership index is not copied; it is rebuilt on the first lookup.
  for (int k = 0; k < other.m_count; ++k) push(other.slot(k));
}

AFR_Lin_List::~AFR_Lin_List() { freeAll(); }

AFR_Lin_List& AFR_Lin_List::operator=(const AFR_Lin_List& other) {
  if (&other == this) return *this;
  // Built aside first, so that a failed allocation leaves this list as it was.
  AFR_Lin_List replacement(other);
  // After the swaps replacement holds the old nodes and index, and its destructor frees them.
  std::swap(m_indexCell, replacement.m_indexCell);
  std::swap(m_count, replacement.m_count);
  std::swap(m_reversed, replacement.m_reversed);
  std::swap(m_head, replacement.m_head);
  std::swap(m_cursor, replacement.m_cursor);
  std::swap(m_tail, replacement.m_tail);
  std::swap(m_cursorPosition, replacement.m_cursorPosition);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::copy(const AFR_Lin_List& other) { return *this = other; }

void AFR_Lin_List::allocateIndexCell() { m_indexCell = new UTILHashTable*(nullptr); }

// Frees the cell as well as the index in it, so the list has no place for an index afterwards.
// clear therefore installs a new cell.
void AFR_Lin_List::freeAll() {
  for (Node* node = m_tail; node != nullptr;) {
    Node* prev = node->prev;
    delete node;
    node = prev;
  }
  m_head = m_cursor = m_tail = nullptr;
  m_count = 0;
  m_cursorPosition = 0;
  if (m_indexCell != nullptr) {
    delete *m_indexCell;
    delete m_indexCell;
    m_indexCell = nullptr;
  }
}

void AFR_Lin_List::clear() {
  // Allocated before anything is freed, so a failed allocation leaves the contents intact.
  auto* freshCell = new UTILHashTable*(nullptr);
  freeAll();
  m_indexCell = freshCell;
}

// Unlike clear, keeps the index table and just empties it, so later pushes go on maintaining it.
int AFR_Lin_List::DelAll() {
  for (Node* node = m_tail; node != nullptr;) {
    Node* prev = node->prev;
    delete node;
    node = prev;
  }
  m_head = m_cursor = m_tail = nullptr;
  m_count = 0;
  m_cursorPosition = 0;
  if (UTILHashTable* index = GetHashTable()) index->clear();
  return 1;
}

int AFR_Lin_List::num_entry() const { return m_count; }

UTILHashTable* AFR_Lin_List::GetHashTable() const {
  return m_indexCell != nullptr ? *m_indexCell : nullptr;
}

void AFR_Lin_List::indexInsert(void* p) {
  if (UTILHashTable* index = GetHashTable()) countOccurrence(*index, p);
}

void AFR_Lin_List::indexErase(void* p) {
  UTILHashTable* index = GetHashTable();
  if (index == nullptr) return;
  const std::uintptr_t n = occurrences(*index, p);
  // The last occurrence removes the key. With duplicates the count drops by one and the element is
  // still found.
  if (n <= 1) {
    index->remove(p);
  } else {
    index->add(reinterpret_cast<void*>(n - 1), p);
  }
}

// Made lazily on the first membership lookup; from then on push, ins, pop and remove keep it up to
// date.
void AFR_Lin_List::buildIndex() const {
  if (GetHashTable() != nullptr) return;
  auto index = std::make_unique<UTILHashTable>(static_cast<size_t>(m_count));
  for (Node* node = m_head; node != nullptr; node = node->next) countOccurrence(*index, node->element);
  *m_indexCell = index.release();
}

// Turns an index into a position counted from m_head, which is what m_cursorPosition holds, and
// walks there by the shorter way. With 10 nodes, the cursor at 9 and i = 2, the distances are 7, 2
// and 7, so the walk starts at the head.
void AFR_Lin_List::set_crnt_to_i(int i) const {
  if (m_reversed) i = m_count - 1 - i;
  const int fromCursor = std::abs(i - m_cursorPosition);
  const int fromHead = i;
  const int fromTail = std::abs(m_count - 1 - i);
  // Close to the cursor, the walk starts there unless head or tail is exactly as near.
  const int nearest = fromCursor > 4 ? std::min({fromCursor, fromHead, fromTail}) : fromCursor;
  if (nearest == fromHead) {
    m_cursor = m_head;
    m_cursorPosition = 0;
  }
  if (nearest == fromTail) {
    m_cursor = m_tail;
    m_cursorPosition = m_count - 1;
  }
  for (; m_cursorPosition < i; ++m_cursorPosition) {
    if (m_cursor != nullptr) m_cursor = m_cursor->next;
  }
  for (; m_cursorPosition > i; --m_cursorPosition) {
    if (m_cursor != nullptr) m_cursor = m_cursor->prev;
  }
}

// Needs i from 0 to m_count - 1, since the cursor is dereferenced unchecked. The reference stays
// valid when the cursor moves on, because it points into the node.
void*& AFR_Lin_List::slot(int i) const {
  set_crnt_to_i(i);
  return m_cursor->element;
}

void*& AFR_Lin_List::mloc(int i) const {
  // The caller may replace the element through the reference, which the index cannot see:
  // drop the index so that the next lookup counts the elements again.
  if (UTILHashTable* index = GetHashTable()) {
    delete index;
    *m_indexCell = nullptr;
  }
  return slot(i);
}

void*& AFR_Lin_List::operator[](int i) const { return mloc(i); }

AFR_Lin_List& AFR_Lin_List::push(void* p) {
  // Node and index entry come before any link is changed, so a throw from either leaves the chain
  // as it was.
  auto node = std::make_unique<Node>(Node{p, nullptr, nullptr});
  indexInsert(p);
  Node* linked = node.release();
  if (!m_reversed) {
    linked->prev = m_tail;
    if (m_tail != nullptr) {
      m_tail->next = linked;
    } else {
      m_head = linked;
    }
    m_tail = linked;
    m_cursorPosition = m_count;
  } else {
    // In a reversed list the last index is at m_head, so appending means linking in front of the
    // head.
    linked->next = m_head;
    if (m_head != nullptr) {
      m_head->prev = linked;
    } else {
      m_tail = linked;
    }
    m_head = linked;
    m_cursorPosition = 0;
  }
  m_cursor = linked;
  ++m_count;
  return *this;
}

AFR_Lin_List& AFR_Lin_List::push(const AFR_Lin_List& other) {
  // The count is taken first: other may be this list.
  const int n = other.m_count;
  for (int k = 0; k < n; ++k) push(other.slot(k));
  return *this;
}

AFR_Lin_List& AFR_Lin_List::add(void* p) {
  // The lookup without a position uses the index, so adding many elements does not scan the list
  // each time.
  if (!find(p, nullptr)) push(p);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::add(const AFR_Lin_List& other) {
  const int n = other.m_count;
  for (int k = 0; k < n; ++k) add(other.slot(k));
  return *this;
}

AFR_Lin_List& AFR_Lin_List::ins(void* p, int i) {
  if (i < 0 || i > m_count) return *this;
  if (i == m_count) return push(p);
  // Seen in reverse, the front is the end, so push does the work and the second flip restores the
  // direction.
  if (i == 0) {
    reverse();
    push(p);
    return reverse();
  }
  set_crnt_to_i(i);
  auto node = std::make_unique<Node>(Node{p, nullptr, nullptr});
  indexInsert(p);
  Node* linked = node.release();
  if (!m_reversed) {
    linked->prev = m_cursor->prev;
    linked->next = m_cursor;
    m_cursor->prev->next = linked;
    m_cursor->prev = linked;
    // The cursor stays on its node, which the insertion has moved up by one. In the reversed
    // branch the new node goes behind it: links a b c read c b a, and ins(x, 1) gives a b x c,
    // read c x b a.
    ++m_cursorPosition;
  } else {
    linked->prev = m_cursor;
    linked->next = m_cursor->next;
    m_cursor->next->prev = linked;
    m_cursor->next = linked;
  }
  ++m_count;
  return *this;
}

// Returns null for an empty list, and also when the removed element is itself null.
void* AFR_Lin_List::pop() {
  if (m_count <= 0) return nullptr;
  Node* end = m_reversed ? m_head : m_tail;
  void* element = end->element;
  indexErase(element);
  if (m_count == 1) {
    delete end;
    m_count = 0;
    m_head = m_cursor = m_tail = nullptr;
    m_cursorPosition = 0;
    return element;
  }
  if (!m_reversed) {
    m_tail = end->prev;
    m_tail->next = nullptr;
    m_cursor = m_tail;
    // m_count still includes the removed node here, so the new last position is m_count - 2.
    m_cursorPosition = m_count - 2;
  } else {
    m_head = end->next;
    m_head->prev = nullptr;
    m_cursor = m_head;
    m_cursorPosition = 0;
  }
  delete end;
  --m_count;
  return element;
}

int AFR_Lin_List::remove(int i) {
  if (i < 0 || i > m_count - 1) return 0;
  if (m_count == 1) {
    pop();
    return 1;
  }
  const int link = m_reversed ? m_count - 1 - i : i;
  Node* victim = nullptr;
  if (link == 0) {
    victim = m_head;
  } else if (link == m_count - 1) {
    victim = m_tail;
  } else {
    set_crnt_to_i(i);
    victim = m_cursor;
  }
  indexErase(victim->element);
  if (link == 0) {
    m_head = victim->next;
    m_head->prev = nullptr;
    m_cursor = m_head;
    m_cursorPosition = 0;
  } else if (link == m_count - 1) {
    m_tail = victim->prev;
    m_tail->next = nullptr;
    m_cursor = m_tail;
    m_cursorPosition = m_count - 2;
  } else {
    victim->prev->next = victim->next;
    victim->next->prev = victim->prev;
    // The successor moves into the victim's position, so m_cursorPosition stays right without a
    // change.
    m_cursor = victim->next;
  }
  delete victim;
  --m_count;
  return 1;
}

int AFR_Lin_List::remove(void* p, int* start) {
  // The search position is a local copy, so the caller's start value is not updated.
  int at = start != nullptr ? *start : 0;
  return find(p, &at) ? remove(at) : 0;
}

// Without a position this is a lookup in the index. With one it scans from *at, negative values
// counting as 0, and writes the index found; on a miss *at keeps its value.
int AFR_Lin_List::find(void* p, int* at) const {
  if (at == nullptr) {
    buildIndex();
    return GetHashTable()->get(p) != nullptr ? 1 : 0;
  }
  for (int k = std::max(*at, 0); k < m_count; ++k) {
    if (slot(k) == p) {
      *at = k;
      return 1;
    }
  }
  return 0;
}

int AFR_Lin_List::search(void* key, int (*cmp)(void*, const void*), int* at) const {
  for (int k = at != nullptr ? std::max(*at, 0) : 0; k < m_count; ++k) {
    if (cmp(slot(k), key) == 0) {
      if (at != nullptr) *at = k;
      return 1;
    }
  }
  return 0;
}

// Exchanges the elements, not the nodes. The same elements remain in the list, so the index needs
// no update.
AFR_Lin_List& AFR_Lin_List::swap(int i, int j) {
  void*& a = slot(i);
  void*& b = slot(j);
  std::swap(a, b);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::reverse() {
  // No node moves. The cursor position is counted from m_head whatever the flag says, so it stays
  // valid too.
  m_reversed = m_reversed ? 0 : 1;
  return *this;
}

AFR_Lin_List& AFR_Lin_List::qsort(int (*cmp)(const void*, const void*), int first, int last) {
  // -1 stands for the last index. An empty list then gives last = -1, and iqsort returns at once.
  if (last == -1) last = m_count - 1;
  iqsort(cmp, first, last);
  return *this;
}

void AFR_Lin_List::iqsort(int (*cmp)(const void*, const void*), int first, int last) {
  if (first >= last) return;
  // Taking the middle element as pivot splits an already sorted range evenly instead of peeling
  // off one element per call.
  swap(first, (first + last) / 2);
  // The swaps below never touch index first, so the pivot can be read once.
  const void* pivot = slot(first);
  int boundary = first;
  for (int k = first + 1; k <= last; ++k) {
    // cmp receives the elements themselves. Those that compare greater than the pivot go in front,
    // so with cmp returning a - b the values 1, 3, 2 end as 3, 2, 1.
    if (cmp(pivot, slot(k)) < 0) {
      ++boundary;
      swap(k, boundary);
    }
  }
  // Puts the pivot between the two groups at its final index; leaving it out of both calls makes
  // each range shorter, so the recursion ends.
  swap(first, boundary);
  iqsort(cmp, first, boundary - 1);
  iqsort(cmp, boundary + 1, last);
}
