// Item store of list boxes and combo boxes.
#include "platform/classlib/detail/ListItems.h"

#include <cwctype>

namespace classlib::detail {

// Compares, places and finds list texts without regard to case, one character at a time through
// towlower. The insertion and search functions both rest on this comparison, and neither changes
// the list: they only return an index.
int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = std::towlower(static_cast<wint_t>(a[i]));
        auto cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t SortedPosition(const std::vector<ListItem>& items, std::wstring_view text) {
    std::size_t position = 0;
    while (position < items.size() && CompareNoCase(items[position].text, text) <= 0) ++position;
    return position;
}

int FindItem(const std::vector<ListItem>& items, int start, std::wstring_view text, bool exact) {
    int count = static_cast<int>(items.size());
    if (count == 0) return -1;
    // A start of 2 among 5 items gives the order 3, 4, 0, 1, 2, so the start item itself is tried
    // last. A start out of range begins at 0.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        std::wstring_view candidate = items[static_cast<std::size_t>(index)].text;
        bool match = exact ? CompareNoCase(candidate, text) == 0
                           : candidate.size() >= text.size() && CompareNoCase(candidate.substr(0, text.size()), text) == 0;
        if (match) return index;
    }
    return -1;
}

} // namespace classlib::detail
