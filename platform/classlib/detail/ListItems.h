// The item store shared by list boxes and combo boxes: texts with item data and a
// selection mark, sorted insertion and the prefix and exact searches (case-insensitive, as
// the Windows controls search).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/AfxDefs.h"

namespace classlib::detail {

struct ListItem {
    std::wstring text;
    DWORD_PTR data = 0;
    bool selected = false;
};

/// Case-insensitive ordering, the order of sorted list boxes.
int CompareNoCase(std::wstring_view a, std::wstring_view b);

/// Where a sorted list takes a new text: after the equal ones already there.
std::size_t SortedPosition(const std::vector<ListItem>& items, std::wstring_view text);

/// Searches after `start` (-1: from the first item), wrapping round once; -1 when none.
int FindItem(const std::vector<ListItem>& items, int start, std::wstring_view text, bool exact);

} // namespace classlib::detail
