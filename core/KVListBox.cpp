// KVListBox: moving the selected entry.
#include "core/KVListBox.h"

#include <vector>

// Moves an entry by copying out all texts, swapping two neighbours and refilling the list, so item
// data attached to entries is not carried over.
IMPLEMENT_DYNAMIC(KVListBox, CListBox)

int KVListBox::MoveSelection(int direction) {
    if (GetSelCount() != 1) return 0;
    int selected = LB_ERR;
    GetSelItems(1, &selected);
    const int count = GetCount();
    // Entry 2 moved up targets 1; entry 0 moved up targets -1 and stays put.
    const int target = direction == 1 ? selected - 1 : selected + 1;
    if (target < 0 || target >= count) return 1;

    std::vector<CString> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) GetText(i, entries[static_cast<std::size_t>(i)]);
    std::swap(entries[static_cast<std::size_t>(selected)], entries[static_cast<std::size_t>(target)]);
    ResetContent();
    for (const CString& entry : entries) AddString(entry);
    SetFocus();
    SetSel(target, TRUE);
    return 1;
}
