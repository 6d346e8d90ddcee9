// Combo boxes: their window class and the CComboBox wrapper.
#include "platform/classlib/CComboBox.h"

#include "platform/classlib/detail/ListItems.h"
#include "platform/classlib/detail/WindowTable.h"

// Keeps each combo box as a list of items plus one selected index, and changes them in answer to
// window messages. ComboBoxProc is the core: it fetches the ComboBoxData stored with the window,
// checks the index it was given and changes the list through Insert and Select. The CComboBox
// methods hold no state of their own; they turn their arguments into a message for m_hWnd and
// return the answer, so code that sends CB_ messages directly gets the same results.
// UserSelectComboBoxItem is the separate route for a user's choice, and there the parent is
// notified of the change.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace classlib::detail {
namespace {

// The selected index is either -1 for no selection or a valid position in items. Code that adds or
// removes items has to adjust it, because it is a position and not a reference to an item.
struct ComboBoxData : ControlData {
    std::vector<ListItem> items;
    int current = -1;
};

// WPARAM is unsigned, so this one comparison also rejects negative indexes: an int of -1 arrives
// as a huge value that is not below the item count.
bool Valid(const ComboBoxData& data, WPARAM index) { return index < data.items.size(); }

LPCWSTR Text(LPARAM lParam) {
    auto* text = reinterpret_cast<LPCWSTR>(lParam);
    return text != nullptr ? text : L"";
}

// Changes the index and the window text together, so that the text follows the selection. The
// index must be -1 or already checked by the caller, since it is used here without a range test.
// The text is written straight into the window record and no message is sent.
void Select(Window& window, ComboBoxData& data, int index) {
    data.current = index;
    window.text = index >= 0 ? data.items[static_cast<std::size_t>(index)].text : std::wstring();
}

int Insert(ComboBoxData& data, std::size_t at, LPCWSTR text) {
    data.items.insert(data.items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{text, 0, false});
    int index = static_cast<int>(at);
    // Keeps the same item selected when a new one lands at or before it: with item 2 selected, an
    // insert at 1 moves the selection to 3. With nothing selected, -1 is below any position and
    // stays.
    if (data.current >= index) ++data.current;
    return index;
}

} // namespace

LRESULT ComboBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<ComboBoxData>();
    switch (message) {
        case CB_GETCOUNT: return static_cast<LRESULT>(data.items.size());
        case CB_ADDSTRING: {
            // With CBS_SORT the text decides the position; without it the item goes to the end.
            // The caller learns the actual position from the result.
            std::size_t at = (window->style & CBS_SORT) ? SortedPosition(data.items, Text(lParam)) : data.items.size();
            return Insert(data, at, Text(lParam));
        }
        case CB_INSERTSTRING: {
            int index = static_cast<int>(wParam);
            // -1 means append, and an index equal to the item count is accepted as the end too.
            // CBS_SORT is not consulted, so an insert by position can break the sorted order.
            if (index < -1 || index > static_cast<int>(data.items.size())) return CB_ERR;
            return Insert(data, index == -1 ? data.items.size() : static_cast<std::size_t>(index), Text(lParam));
        }
        case CB_DELETESTRING: {
            if (!Valid(data, wParam)) return CB_ERR;
            int index = static_cast<int>(wParam);
            data.items.erase(data.items.begin() + index);
            // Deleting the selected item clears the selection and the window text. Deleting an
            // earlier one only shifts the index: with item 3 selected, removing item 1 leaves 2,
            // which is the same item with the same text.
            if (data.current == index) Select(*window, data, -1); else if (data.current > index) --data.current;
            return static_cast<LRESULT>(data.items.size());
        }
        case CB_RESETCONTENT:
            data.items.clear();
            Select(*window, data, -1);
            return CB_OKAY;
        case CB_SETCURSEL:
            // Tested before Valid, which would reject -1 and leave the old selection in place. The
            // answer is CB_ERR although the clearing succeeded; a bad index gives the same answer
            // but changes nothing.
            if (static_cast<int>(wParam) == -1) {
                Select(*window, data, -1);
                return CB_ERR;
            }
            if (!Valid(data, wParam)) return CB_ERR;
            Select(*window, data, static_cast<int>(wParam));
            return static_cast<LRESULT>(wParam);
        case CB_GETCURSEL: return data.current >= 0 ? data.current : CB_ERR;
        case CB_GETLBTEXT: {
            if (!Valid(data, wParam)) return CB_ERR;
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            const std::wstring& text = data.items[wParam].text;
            // The caller's buffer needs room for the text and a terminator, as no size is passed.
            // wstring::copy writes no terminator, so it is added by hand. A null buffer just
            // yields the length.
            if (buffer != nullptr) {
                text.copy(buffer, text.size());
                buffer[text.size()] = L'\0';
            }
            return static_cast<LRESULT>(text.size());
        }
        case CB_GETLBTEXTLEN: return Valid(data, wParam) ? static_cast<LRESULT>(data.items[wParam].text.size()) : CB_ERR;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return FindItem(data.items, static_cast<int>(wParam), Text(lParam), message == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            int index = FindItem(data.items, static_cast<int>(wParam), Text(lParam), false);
            if (index < 0) return CB_ERR;
            Select(*window, data, index);
            return index;
        }
        case CB_GETITEMDATA: return Valid(data, wParam) ? static_cast<LRESULT>(data.items[wParam].data) : CB_ERR;
        case CB_SETITEMDATA:
            if (!Valid(data, wParam)) return CB_ERR;
            data.items[wParam].data = static_cast<DWORD_PTR>(lParam);
            return CB_OKAY;
        case WM_SETFOCUS: NotifyParent(hWnd, CBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(hWnd, CBN_KILLFOCUS); return 0;
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

// Ignores disabled windows and indexes out of range. The selection is stored before CBN_SELCHANGE
// goes out, so a handler that asks for the current selection sees the new one. Choosing the item
// that is already selected notifies as well.
void UserSelectComboBoxItem(HWND hWnd, int index) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || (window->style & WS_DISABLED)) return;
    auto& data = window->Data<ComboBoxData>();
    if (index < -1 || index >= static_cast<int>(data.items.size())) return;
    Select(*window, data, index);
    NotifyParent(hWnd, CBN_SELCHANGE);
}

} // namespace classlib::detail

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {
int Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(::SendMessageW(hWnd, message, wParam, lParam));
}
} // namespace

int CComboBox::GetCount() const { return Send(m_hWnd, CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return Send(m_hWnd, CB_GETCURSEL); }
int CComboBox::SetCurSel(int nSelect) { return Send(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nSelect)); }

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return Send(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int length = GetLBTextLen(nIndex);
    // A bad index is reported as CB_ERR, which is negative, and must not reach the buffer call as
    // a length.
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(length));
    rString.ReleaseBuffer(length);
}

int CComboBox::GetLBTextLen(int nIndex) const { return Send(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)); }
int CComboBox::AddString(LPCTSTR lpszString) { return Send(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)); }

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return Send(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString));
}

int CComboBox::DeleteString(UINT nIndex) { return Send(m_hWnd, CB_DELETESTRING, nIndex); }
void CComboBox::ResetContent() { Send(m_hWnd, CB_RESETCONTENT); }

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return Send(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Send(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return Send(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
}

// Bypasses Send, whose int result would cut off the upper half of a 64-bit value or pointer. For a
// bad index the answer is CB_ERR widened to DWORD_PTR, so GetItemDataPtr then gives a non-null
// pointer.
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Send(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}

void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
