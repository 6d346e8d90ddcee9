// Text fields: their window class and the CEdit wrapper.
#include "platform/classlib/CEdit.h"

#include <algorithm>

#include "platform/classlib/detail/WindowTable.h"

// Implements the text field twice over: EditProc holds the behaviour, and the CEdit methods only
// turn their arguments into messages for it. Selection, limit and modified flag live in the
// window's EditData, while the text and the read-only style live in the window record. Changes to
// the text finish updating this state before the parent is notified, so a handler that reads the
// field back sees the new values.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace classlib::detail {
namespace {

struct EditData : ControlData {
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    UINT limit = 0x7FFFFFFE;
    bool modified = false;
};

// A negative position means the end of the text, and one past the end is cut to it.
std::size_t Clamp(LPARAM value, std::size_t length) {
    if (value < 0) return length;
    return std::min(static_cast<std::size_t>(value), length);
}

} // namespace

LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<EditData>();
    switch (message) {
        case WM_SETTEXT: {
            LRESULT result = DefaultWindowProc(hWnd, message, wParam, lParam);
            // Text set as a whole puts the caret at the start and counts as unmodified, unlike
            // EM_REPLACESEL, which sets the flag.
            data.selectionStart = data.selectionEnd = 0;
            data.modified = false;
            NotifyParent(hWnd, EN_UPDATE);
            NotifyParent(hWnd, EN_CHANGE);
            return result;
        }
        case EM_SETSEL: {
            std::size_t length = window->text.size();
            // Going through int brings back the sign that the unsigned WPARAM hides, so -1 is seen
            // as negative.
            auto start = static_cast<LPARAM>(static_cast<int>(wParam));
            std::size_t from = Clamp(start, length);
            std::size_t to = Clamp(lParam, length);
            if (start < 0) from = to = length;  // -1 as the start removes the selection
            // The ends may come in either order. In a text of 5 characters, 4 and 1 store 1 to 4,
            // 2 and -1 store 2 to 5, and a start of -1 stores 5 to 5.
            data.selectionStart = std::min(from, to);
            data.selectionEnd = std::max(from, to);
            return 0;
        }
        case EM_GETSEL: {
            if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(data.selectionStart);
            if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(data.selectionEnd);
            // The packed answer has 16 bits for each end, so positions above 65535 are exact only
            // through the pointers.
            return MAKELONG(static_cast<WORD>(data.selectionStart), static_cast<WORD>(data.selectionEnd));
        }
        case EM_REPLACESEL: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            std::wstring inserted = text != nullptr ? text : L"";
            // The stored selection is cut to the present text, because replace throws for a start
            // beyond the end.
            std::size_t start = std::min(data.selectionStart, window->text.size());
            std::size_t end = std::min(data.selectionEnd, window->text.size());
            window->text.replace(start, end - start, inserted);
            // The caret lands behind the inserted text: replacing 1 to 3 of "abcde" with "XYZ"
            // gives "aXYZde" and a caret at 4. The length is not checked against the limit.
            data.selectionStart = data.selectionEnd = start + inserted.size();
            data.modified = true;
            NotifyParent(hWnd, EN_UPDATE);
            NotifyParent(hWnd, EN_CHANGE);
            return 0;
        }
        case EM_SETREADONLY:
            if (wParam) window->style |= ES_READONLY; else window->style &= ~ES_READONLY;
            return TRUE;
        // Zero restores the default limit. Text already in the field is not shortened.
        case EM_LIMITTEXT: data.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<UINT>(wParam); return 0;
        case EM_GETLIMITTEXT: return data.limit;
        case EM_GETMODIFY: return data.modified ? TRUE : FALSE;
        case EM_SETMODIFY: data.modified = wParam != 0; return 0;
        case WM_SETFOCUS: NotifyParent(hWnd, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(hWnd, EN_KILLFOCUS); return 0;
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace classlib::detail

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}

// Takes the ends through the pointers, which avoids the 16-bit limit of the message's answer.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    ::SendMessageW(m_hWnd, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_SETREADONLY, bReadOnly, 0));
}

void CEdit::LimitText(int nChars) { ::SendMessageW(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessageW(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL bModified) { ::SendMessageW(m_hWnd, EM_SETMODIFY, bModified, 0); }
