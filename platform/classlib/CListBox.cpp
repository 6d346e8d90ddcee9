// List boxes: their window class and the CListBox wrapper.
#include "platform/classlib/CListBox.h"

#include <algorithm>

#include "platform/classlib/detail/ListItems.h"
#include "platform/classlib/detail/WindowTable.h"

// Keeps the state of each list box in a ListBoxData attached to its window and answers the LB_
// messages from it. The CListBox methods hold no state of their own: each sends a message to
// m_hWnd, and ListBoxProc looks up the window, reads its style and works on the data. Single
// selection lives in one index, multiple selection in a flag on each item, so the style bits
// decide which of the two a message uses. UserSelectListBoxItem changes the same data directly and
// is the path that reports a selection change to the parent.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace classlib::detail {
namespace {

struct ListBoxData : ControlData {
    // In display order; the position in this vector is the index that callers pass and receive.
    std::vector<ListItem> items;
    int current = -1;  // single selection
    // The item last selected or given the caret, -1 for none. Single and multiple selection both
    // keep it, and it must follow its item when others are inserted or deleted before it.
    int caret = -1;
    int top = 0;
};

bool IsMultiple(const Window& window) { return (window.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// WPARAM is unsigned, so an index of -1 arrives as a huge number and fails this one comparison; no
// separate test for negative values is needed.
bool Valid(const ListBoxData& data, WPARAM index) { return index < data.items.size(); }

// A null text counts as an empty one, so the insert and find messages can build strings from the
// result without a check.
LPCWSTR Text(LPARAM lParam) {
    auto* text = reinterpret_cast<LPCWSTR>(lParam);
    return text != nullptr ? text : L"";
}

// Expects at to be between 0 and the number of items. The new item starts unselected with item
// data 0.
int Insert(ListBoxData& data, std::size_t at, LPCWSTR text) {
    data.items.insert(data.items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{text, 0, false});
    int index = static_cast<int>(at);
    // Indices at or after the new place move up so that they still name the same item. With
    // current 2, inserting at 1 or 2 gives 3, while inserting at 3 leaves 2. The value -1 stays,
    // since index is never negative.
    if (data.current >= index) ++data.current;
    if (data.caret >= index) ++data.caret;
    return index;
}

} // namespace

LRESULT ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<ListBoxData>();
    // Read from the style on each message, so the selection rules follow the style the window has
    // now.
    bool multiple = IsMultiple(*window);
    switch (message) {
        case LB_GETCOUNT: return static_cast<LRESULT>(data.items.size());
        case LB_ADDSTRING: {
            std::size_t at = (window->style & LBS_SORT) ? SortedPosition(data.items, Text(lParam)) : data.items.size();
            return Insert(data, at, Text(lParam));
        }
        case LB_INSERTSTRING: {
            // The cast to int turns the wrapped WPARAM back into -1, which here means the end. An
            // index equal to the count is accepted too and also appends.
            int index = static_cast<int>(wParam);
            if (index < -1 || index > static_cast<int>(data.items.size())) return LB_ERR;
            return Insert(data, index == -1 ? data.items.size() : static_cast<std::size_t>(index), Text(lParam));
        }
        case LB_DELETESTRING: {
            if (!Valid(data, wParam)) return LB_ERR;
            int index = static_cast<int>(wParam);
            data.items.erase(data.items.begin() + index);
            // Deleting the selected item leaves nothing selected rather than its neighbour. A
            // selection after the deleted item moves down: with current 4, deleting 2 gives 3. The
            // caret follows the same rule.
            if (data.current == index) data.current = -1; else if (data.current > index) --data.current;
            if (data.caret == index) data.caret = -1; else if (data.caret > index) --data.caret;
            return static_cast<LRESULT>(data.items.size());
        }
        case LB_RESETCONTENT:
            data.items.clear();
            data.current = data.caret = -1;
            data.top = 0;
            return 0;
        case LB_SETCURSEL: {
            if (multiple) return LB_ERR;
            int index = static_cast<int>(wParam);
            // Clearing drops the selection but leaves the caret where it was. The LB_ERR answer is
            // the normal result here, so callers can't take it as a failure.
            if (index == -1) {
                data.current = -1;
                return LB_ERR;
            }
            if (!Valid(data, wParam)) return LB_ERR;
            data.current = data.caret = index;
            return index;
        }
        case LB_GETCURSEL:
            // With multiple selection there is no single current item, so the caret stands in for
            // it, whether or not that item is selected.
            if (multiple) return data.caret >= 0 ? data.caret : LB_ERR;
            return data.current >= 0 ? data.current : LB_ERR;
        case LB_SETSEL: {
            if (!multiple) return LB_ERR;
            // The arguments are the other way round from most messages here: wParam is the new
            // state and lParam the index.
            int index = static_cast<int>(lParam);
            if (index == -1) {
                // Applies to the whole list and leaves the caret alone, unlike the change of a
                // single item below.
                for (auto& item : data.items) item.selected = wParam != 0;
                return LB_OKAY;
            }
            if (index < 0 || index >= static_cast<int>(data.items.size())) return LB_ERR;
            data.items[static_cast<std::size_t>(index)].selected = wParam != 0;
            data.caret = index;
            return LB_OKAY;
        }
        case LB_GETSEL:
            if (!Valid(data, wParam)) return LB_ERR;
            // The selected flags have no part in single selection; the answer comes from comparing
            // with current.
            if (!multiple) return static_cast<int>(wParam) == data.current ? 1 : 0;
            return data.items[wParam].selected ? 1 : 0;
        case LB_GETSELCOUNT:
            if (!multiple) return LB_ERR;
            return std::count_if(data.items.begin(), data.items.end(), [](const ListItem& i) { return i.selected; });
        case LB_GETSELITEMS: {
            if (!multiple) return LB_ERR;
            auto* indices = reinterpret_cast<int*>(lParam);
            int maximum = static_cast<int>(wParam);
            int count = 0;
            // Writes the selected indices in ascending order and stops when the buffer is full.
            // With items 1, 3 and 4 selected and a maximum of 2, it writes 1 and 3 and answers 2.
            // A null buffer gives 0.
            for (std::size_t i = 0; i < data.items.size() && count < maximum && indices != nullptr; ++i) {
                if (data.items[i].selected) indices[count++] = static_cast<int>(i);
            }
            return count;
        }
        case LB_GETTEXT: {
            if (!Valid(data, wParam)) return LB_ERR;
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            const std::wstring& text = data.items[wParam].text;
            // No buffer size is passed, so the caller must provide room for the text length plus
            // one; LB_GETTEXTLEN gives the length. A null buffer just gets the length as the
            // answer.
            if (buffer != nullptr) {
                text.copy(buffer, text.size());
                // std::wstring::copy writes no terminator, so it is added here. The answer doesn't
                // count it.
                buffer[text.size()] = L'\0';
            }
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETTEXTLEN:
            return Valid(data, wParam) ? static_cast<LRESULT>(data.items[wParam].text.size()) : LB_ERR;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            // Both searches share one call; the last argument asks for a match of the whole text
            // instead of its beginning.
            return FindItem(data.items, static_cast<int>(wParam), Text(lParam), message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            int index = FindItem(data.items, static_cast<int>(wParam), Text(lParam), false);
            if (index < 0 || multiple) return index < 0 ? LB_ERR : index;
            data.current = data.caret = index;
            return index;
        }
        // Item data whose value equals LB_ERR can't be told apart from a bad index by this answer.
        case LB_GETITEMDATA: return Valid(data, wParam) ? static_cast<LRESULT>(data.items[wParam].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid(data, wParam)) return LB_ERR;
            data.items[wParam].data = static_cast<DWORD_PTR>(lParam);
            return LB_OKAY;
        case LB_GETTOPINDEX: return data.top;
        case LB_SETTOPINDEX:
            if (!Valid(data, wParam)) return LB_ERR;
            data.top = static_cast<int>(wParam);
            return LB_OKAY;
        // With no caret the answer is 0, not LB_ERR, so 0 can also mean an empty list.
        case LB_GETCARETINDEX: return data.caret >= 0 ? data.caret : 0;
        case LB_SETCARETINDEX:
            if (!Valid(data, wParam)) return LB_ERR;
            data.caret = static_cast<int>(wParam);
            return LB_OKAY;
        // Focus notifications are sent whatever the style, whereas LBN_SELCHANGE depends on
        // LBS_NOTIFY.
        case WM_SETFOCUS: NotifyParent(hWnd, LBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(hWnd, LBN_KILLFOCUS); return 0;
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

// Does nothing for an unknown or disabled window or an index out of range. With single selection,
// -1 clears the selection.
void UserSelectListBoxItem(HWND hWnd, int index) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || (window->style & WS_DISABLED)) return;
    auto& data = window->Data<ListBoxData>();
    if (index < -1 || index >= static_cast<int>(data.items.size())) return;
    if (IsMultiple(*window)) {
        if (index >= 0) {
            // A click toggles the item and leaves the others as they are, for both
            // multiple-selection styles.
            data.items[static_cast<std::size_t>(index)].selected = !data.items[static_cast<std::size_t>(index)].selected;
            data.caret = index;
        }
    } else {
        data.current = index;
        if (index >= 0) data.caret = index;
    }
    // Sent after the data has changed, so a parent that asks for the selection in its handler gets
    // the new one. It is sent even when the same item was selected again.
    if (window->style & LBS_NOTIFY) NotifyParent(hWnd, LBN_SELCHANGE);
}

} // namespace classlib::detail

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {
// Narrows the answer to int, which is enough for counts, indices and status codes but not for item
// data.
int Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(::SendMessageW(hWnd, message, wParam, lParam));
}
} // namespace

int CListBox::GetCount() const { return Send(m_hWnd, LB_GETCOUNT); }
int CListBox::GetCurSel() const { return Send(m_hWnd, LB_GETCURSEL); }
// An nSelect of -1 becomes the largest WPARAM and is cast back to -1 in ListBoxProc.
int CListBox::SetCurSel(int nSelect) { return Send(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
int CListBox::GetSel(int nIndex) const { return Send(m_hWnd, LB_GETSEL, static_cast<WPARAM>(nIndex)); }
int CListBox::SetSel(int nIndex, BOOL bSelect) { return Send(m_hWnd, LB_SETSEL, bSelect, nIndex); }
int CListBox::GetSelCount() const { return Send(m_hWnd, LB_GETSELCOUNT); }

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return Send(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
    return Send(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}

void CListBox::GetText(int nIndex, CString& rString) const {
    // The length is asked first, both to size the buffer and to detect a bad index, which leaves
    // rString empty instead of keeping its old text.
    int length = GetTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return;
    }
    // GetBufferSetLength leaves room for the terminator that LB_GETTEXT writes after the text.
    // ReleaseBuffer then fixes the length without searching for it.
    GetText(nIndex, rString.GetBufferSetLength(length));
    rString.ReleaseBuffer(length);
}

int CListBox::GetTextLen(int nIndex) const { return Send(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
int CListBox::AddString(LPCTSTR lpszItem) { return Send(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    return Send(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem));
}

int CListBox::DeleteString(UINT nIndex) { return Send(m_hWnd, LB_DELETESTRING, nIndex); }
void CListBox::ResetContent() { Send(m_hWnd, LB_RESETCONTENT); }

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return Send(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Send(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return Send(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
}

// Calls SendMessageW directly instead of Send, because a cast to int would cut off the upper half
// of a 64-bit pointer. A bad index gives LB_ERR converted to DWORD_PTR, with all bits set.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Send(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}

// A bad index therefore gives a pointer with all bits set, not null; a test for null doesn't catch
// it.
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetTopIndex() const { return Send(m_hWnd, LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int nIndex) { return Send(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetCaretIndex() const { return Send(m_hWnd, LB_GETCARETINDEX); }
// The scroll argument is accepted but has no effect.
int CListBox::SetCaretIndex(int nIndex, BOOL) { return Send(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex)); }
