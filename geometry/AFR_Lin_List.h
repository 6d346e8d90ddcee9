// AFR_Lin_List: a doubly linked list of untyped pointers with a movable cursor, a
// reversed view and a membership index built on first use. The list owns its nodes and
// its index, never the objects its pointers refer to.
#pragma once

#include <cstddef>

#include "geometry/TRXUtilsExport.h"

class UTILHashTable;

class TRX_API AFR_Lin_List {
public:
  /// With a null array an empty list. With an array, count elements whose pointers are
  /// the addresses array, array + stride, ... (in bytes), the cursor on the last one.
  explicit AFR_Lin_List(void* array = nullptr, int count = 0, size_t stride = 0,
                        unsigned char reversed = 0);
  /// Same elements in the same logical order; the index is not copied.
  AFR_Lin_List(const AFR_Lin_List& other);
  ~AFR_Lin_List();
  AFR_Lin_List& operator=(const AFR_Lin_List& other);
  /// The same as assignment.
  AFR_Lin_List& copy(const AFR_Lin_List& other);

  /// Removes every element and frees the index; the reversed flag stays.
  void clear();
  /// Removes every element and empties the index; returns 1.
  int DelAll();
  int num_entry() const;

  /// The element pointer at logical index i (0..count - 1, not range-tested), which may
  /// be read or replaced. Moves the cursor there, and drops the membership index (the
  /// next lookup without a start index builds it again from the elements).
  void*& mloc(int i) const;
  void*& operator[](int i) const;

  /// Appends p at the logical end.
  AFR_Lin_List& push(void* p);
  AFR_Lin_List& push(const AFR_Lin_List& other);
  /// Appends p unless the list already holds it.
  AFR_Lin_List& add(void* p);
  AFR_Lin_List& add(const AFR_Lin_List& other);
  /// Inserts p so that it gets logical index i; nothing when i < 0 or i > count.
  AFR_Lin_List& ins(void* p, int i);
  /// Removes and returns the element at the logical end; null for an empty list.
  void* pop();
  /// Removes the element at logical index i: 1, or 0 when i is out of range.
  int remove(int i);
  /// Removes the first occurrence of p at or after logical index *start (0 when start
  /// is null); 1 when one was removed. *start is not written.
  int remove(void* p, int* start);
  /// With at: searches from *at upwards and writes the index found into *at. Without:
  /// answers from the membership index, building it first. 1 when found.
  int find(void* p, int* at) const;
  /// 1 at the first element from *at (0 when at is null) with cmp(element, key) == 0,
  /// whose index is written into *at.
  int search(void* key, int (*cmp)(void*, const void*), int* at) const;
  /// Exchanges the element pointers at i and j (not range-tested).
  AFR_Lin_List& swap(int i, int j);
  /// Turns the logical order around; no node moves.
  AFR_Lin_List& reverse();
  /// Sorts the logical range first..last (last -1: to the end). cmp gets the element
  /// pointers, the pivot first; elements with cmp(pivot, e) < 0 go before the pivot, so
  /// an ascending comparator gives non-increasing order.
  AFR_Lin_List& qsort(int (*cmp)(const void*, const void*), int first = 0, int last = -1);

protected:
  void set_crnt_to_i(int i) const;
  void iqsort(int (*cmp)(const void*, const void*), int first, int last);
  /// The membership index, or null while none is built.
  UTILHashTable* GetHashTable() const;

private:
  struct Node;

  /// The element at logical index i, for the list's own reads and exchanges, which leave
  /// the index right.
  void*& slot(int i) const;
  void freeAll();
  void allocateIndexCell();
  void buildIndex() const;
  // The index maps each element to the number of its occurrences, so that it stays
  // exact when the list holds a pointer more than once.
  void indexInsert(void* p);
  void indexErase(void* p);

  UTILHashTable** m_indexCell;
  int m_count;
  unsigned char m_reversed;
  Node* m_head;
  mutable Node* m_cursor;
  Node* m_tail;
  mutable int m_cursorPosition;
};
