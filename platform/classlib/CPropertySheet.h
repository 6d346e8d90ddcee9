// CPropertySheet: a window of pages with a tab strip, either modal (DoModal, with OK,
// Cancel and Apply buttons) or a child or modeless window (Create). Pages are owned by the
// caller and built when first shown.
#pragma once

#include <vector>

#include "platform/classlib/CPropertyPage.h"

inline constexpr UINT ID_APPLY_NOW = 0x3021;
/// The control id of the sheet's tab strip.
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    /// Leaves the active page (which may refuse through OnKillActive), builds the new one
    /// when needed and activates it (OnSetActive). Before the sheet exists it only chooses
    /// the first page.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);

    /// IDOK or IDCANCEL (or what EndDialog was given); -1 when the sheet could not be built.
    virtual INT_PTR DoModal();
    /// Builds the sheet modeless, or as a child window with WS_CHILD in the style.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    /// Activates the first page; overrides run it first.
    virtual BOOL OnInitDialog();
    CWnd* GetTabControl() const;
    void EnableStackedTabs(BOOL bStacked);
    /// Presses PSBTN_OK, PSBTN_CANCEL or PSBTN_APPLYNOW as the user would (a disabled button
    /// does nothing).
    BOOL PressButton(int nButton);
    void EndDialog(int nEndID);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    BOOL BuildWindow(HWND hWndParent, DWORD dwStyle, DWORD dwExStyle, bool withButtons);
    bool BuildPage(CPropertyPage* pPage);
    /// Leaves the active page and applies every built page; false when one refuses.
    bool ApplyPages();
    void UpdateApplyButton();

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    UINT m_nStartPage = 0;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    bool m_bModal = false;
    bool m_bEnded = false;
    bool m_bStacked = true;
};
