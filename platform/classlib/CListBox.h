// CListBox: a list of texts with item data, single or multiple selection (LBS_MULTIPLESEL,
// LBS_EXTENDEDSEL) and optional sorting (LBS_SORT). Programmatic selection changes do not
// notify, as on Windows; a user's selection (AfxSelectListItem) sends LBN_SELCHANGE.
#pragma once

#include "platform/classlib/CWnd.h"

inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_STANDARD = 0x00A00003;

inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    /// Single selection: the selected item or LB_ERR. Multiple selection: the caret item.
    int GetCurSel() const;
    /// Single selection only; -1 clears the selection (and answers LB_ERR, as on Windows).
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    /// Multiple selection only; index -1 applies to every item.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    /// Adds at the end, or at the sorted place with LBS_SORT; answers the index.
    int AddString(LPCTSTR lpszItem);
    /// Inserts at the index (-1: the end), never sorted.
    int InsertString(int nIndex, LPCTSTR lpszItem);
    /// Answers the number of items left, or LB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    /// The first item after nStartAfter whose text begins with the text (case-insensitive).
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
};

namespace classlib::detail {
LRESULT ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
/// Selects as a user's click would, with LBN_SELCHANGE to the parent when LBS_NOTIFY is set.
void UserSelectListBoxItem(HWND hWnd, int index);
}
