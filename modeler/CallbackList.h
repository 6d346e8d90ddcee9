// A singly linked list of caller-owned entries, each carrying a callback, and one registry of
// such entries that can all be called at once. The list is its head pointer (null when empty);
// the list never allocates or frees an entry.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <cstdint>

struct CallbackEntry {
    using Callback = std::intptr_t (*)(CallbackEntry*);

    CallbackEntry* next = nullptr;
    Callback callback = nullptr;
};

/// Negative when element sorts before entry, 0 when they are equal, positive after.
using CallbackCompare = int (*)(CallbackEntry* element, CallbackEntry* entry);
/// Whether element is the one the key names.
using CallbackMatch = bool (*)(const void* key, CallbackEntry* element);

KORVAXFUNC_API void CallbackListInit(CallbackEntry*& head);
KORVAXFUNC_API void CallbackEntryInit(CallbackEntry& entry);
KORVAXFUNC_API CallbackEntry* CallbackEntryNext(const CallbackEntry& entry);
KORVAXFUNC_API void CallbackEntrySetNext(CallbackEntry& entry, CallbackEntry* next);
/// Calls the entry's callback with the entry; its value. 0 for an entry without a callback.
KORVAXFUNC_API std::intptr_t CallbackEntryInvoke(CallbackEntry& entry);

KORVAXFUNC_API CallbackEntry* CallbackListFirst(CallbackEntry* head);
KORVAXFUNC_API void CallbackListPushFront(CallbackEntry*& head, CallbackEntry* entry);
/// The first entry, unlinked; null for an empty list.
KORVAXFUNC_API CallbackEntry* CallbackListPopFront(CallbackEntry*& head);
/// Inserts entry before the first element that compares greater than it; an entry equal to the
/// first element goes before it, one equal to a later element after every equal element there.
KORVAXFUNC_API void CallbackListInsertSorted(CallbackEntry*& head, CallbackEntry* entry, CallbackCompare compare);
/// Unlinks entry; a list without it stays as it is.
KORVAXFUNC_API void CallbackListRemove(CallbackEntry*& head, CallbackEntry* entry);
/// The first element for which match(key, element) holds, or, without match, the element that
/// is key itself; null when none.
KORVAXFUNC_API CallbackEntry* CallbackListFind(CallbackEntry* head, const void* key, CallbackMatch match);
KORVAXFUNC_API int CallbackListCount(CallbackEntry* head);
/// The entry at the 0-based index; null past the end (and for a negative index).
KORVAXFUNC_API CallbackEntry* CallbackListAt(CallbackEntry* head, int index);

/// Gives entry the callback and puts it at the front of the registry; entry.
KORVAXFUNC_API CallbackEntry* RegisterCallback(CallbackEntry& entry, CallbackEntry::Callback callback);
/// Calls every registered entry with itself, the most recently registered first; nothing
/// before the first registration.
KORVAXFUNC_API void CallAllCallbacks();
