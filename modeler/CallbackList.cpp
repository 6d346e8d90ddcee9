// The callback list and its registry.
#include "modeler/CallbackList.h"

namespace {

/// The registry's head; created (set to null) on the first registration.
bool g_registryCreated = false;
// RegisterCallback pushes onto this list and CallAllCallbacks walks it. Entries are linked in
// place, not copied, so each must stay alive while it is linked.
CallbackEntry* g_registry = nullptr;

} // namespace

void CallbackListInit(CallbackEntry*& head) { head = nullptr; }

void CallbackEntryInit(CallbackEntry& entry) { entry.next = nullptr; }

CallbackEntry* CallbackEntryNext(const CallbackEntry& entry) { return entry.next; }

void CallbackEntrySetNext(CallbackEntry& entry, CallbackEntry* next) { entry.next = next; }

std::intptr_t CallbackEntryInvoke(CallbackEntry& entry) { return entry.callback != nullptr ? entry.callback(&entry) : 0; }

CallbackEntry* CallbackListFirst(CallbackEntry* head) { return head; }

// The entry must not be in a list already, since its next is overwritten. Pushing the current head
// again would link it to itself.
void CallbackListPushFront(CallbackEntry*& head, CallbackEntry* entry) {
    if (entry == nullptr) return;
    entry->next = head;
    head = entry;
}

CallbackEntry* CallbackListPopFront(CallbackEntry*& head) {
    CallbackEntry* first = head;
    if (first != nullptr) {
        head = first->next;
        // Cleared so that the entry taken out no longer leads into the list.
        first->next = nullptr;
    }
    return first;
}

// The list must already be sorted by compare. Inserting a 3 into 1, 3, 3, 5 puts it just before
// the 5; inserting it into 3, 5 puts it at the front.
void CallbackListInsertSorted(CallbackEntry*& head, CallbackEntry* entry, CallbackCompare compare) {
    if (entry == nullptr) return;
    if (head == nullptr || compare(head, entry) >= 0) {
        CallbackListPushFront(head, entry);
        return;
    }
    CallbackEntry* r = head;
    while (r->next != nullptr && compare(r->next, entry) <= 0) r = r->next;
    entry->next = r->next;
    r->next = entry;
}

void CallbackListRemove(CallbackEntry*& head, CallbackEntry* entry) {
    if (entry == nullptr) return;
    // link points at the pointer that leads to the current element, so the head and a later entry
    // are unlinked in the same way.
    CallbackEntry** link = &head;
    while (*link != nullptr && *link != entry) link = &(*link)->next;
    if (*link == entry) {
        *link = entry->next;
        entry->next = nullptr;
    }
}

CallbackEntry* CallbackListFind(CallbackEntry* head, const void* key, CallbackMatch match) {
    for (CallbackEntry* element = head; element != nullptr; element = element->next) {
        if (match != nullptr ? match(key, element) : static_cast<const void*>(element) == key) return element;
    }
    return nullptr;
}

int CallbackListCount(CallbackEntry* head) {
    int count = 0;
    for (CallbackEntry* element = head; element != nullptr; element = element->next) ++count;
    return count;
}

CallbackEntry* CallbackListAt(CallbackEntry* head, int index) {
    if (index < 0) return nullptr;
    CallbackEntry* element = head;
    // In a list of two, index 2 steps past both entries and ends on null.
    for (; element != nullptr && index > 0; --index) element = element->next;
    return element;
}

CallbackEntry* RegisterCallback(CallbackEntry& entry, CallbackEntry::Callback callback) {
    entry.next = nullptr;
    entry.callback = callback;
    if (!g_registryCreated) {
        CallbackListInit(g_registry);
        g_registryCreated = true;
    }
    CallbackListPushFront(g_registry, &entry);
    return &entry;
}

// An entry registered by a callback goes to the front, behind the walk, and is not called in this
// pass. The callbacks' values are ignored.
void CallAllCallbacks() {
    if (!g_registryCreated) return;
    for (CallbackEntry* entry = g_registry; entry != nullptr;) {
        // The callback may unlink its own entry.
        CallbackEntry* next = entry->next;
        CallbackEntryInvoke(*entry);
        entry = next;
    }
}
