// Property sheets and pages.
#include "platform/classlib/CPropertySheet.h"

#include <algorithm>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/detail/WindowTable.h"

// Runs a set of dialog pages inside one window, with at most one page active. BuildWindow creates
// the frame, the tab strip and, for modal sheets, the buttons, then sends WM_INITDIALOG, through
// which OnInitDialog activates the start page. SetActivePage moves between pages and builds each
// one when it is first needed. Button clicks arrive in DefWindowProc, which consults the pages
// before EndDialog hides the sheet. Sheet and pages hold plain pointers to each other, so both
// destructors undo the link.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
END_MESSAGE_MAP()

namespace {
// Where the pages lie in the sheet's client area, below the tab strip.
constexpr int kMargin = 7;
constexpr int kTabHeight = 20;
constexpr int kButtonHeight = 23;
constexpr int kButtonWidth = 75;
} // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD dwSize) : CDialog(nIDTemplate) {
    m_psp.dwSize = dwSize;
    m_psp.nIDTemplate = nIDTemplate;
    if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::~CPropertyPage() {
    // Leaving the sheet here keeps m_pages from holding a pointer to a destroyed page.
    if (m_pSheet != nullptr) m_pSheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() {
    // BuildPage sets this flag whenever it creates the dialog, so the skipped transfer belongs to
    // each new window, not once to the page's lifetime.
    if (m_bFirstSetActive) {
        m_bFirstSetActive = false;
        return TRUE;
    }
    return UpdateData(FALSE);
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged != FALSE;
    if (m_pSheet != nullptr) m_pSheet->UpdateApplyButton();
}

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nStartPage(iSelectPage), m_pParentWnd(pParentWnd) {
    if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nStartPage(iSelectPage), m_strCaption(pszCaption), m_pParentWnd(pParentWnd) {}

CPropertySheet::~CPropertySheet() {
    // The window goes first, while the page list is still intact. Clearing the back pointers
    // afterwards keeps a page that outlives the sheet from calling RemovePage on it.
    if (m_hWnd != nullptr) DestroyWindow();
    for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // Adding a page twice has no effect, so GetPageIndex has one answer for each page.
    if (pPage == nullptr || GetPageIndex(pPage) >= 0) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
}

// A page that is not in the list gives index -1, which the overload below ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<std::size_t>(nPage)];
    // Keeps m_nActive on the same page after the erase: with page 3 active, removing page 1 makes
    // it 2, while removing page 3 itself leaves -1 for none.
    if (nPage == m_nActive) m_nActive = -1; else if (nPage < m_nActive) --m_nActive;
    m_pages.erase(m_pages.begin() + nPage);
    // Cleared before the window is destroyed, so a SetModified call made during destruction no
    // longer reaches this sheet.
    page->m_pSheet = nullptr;
    if (page->m_hWnd != nullptr) page->DestroyWindow();
    // The page that moved into the gap becomes active, or the new last page when the end was
    // removed: of three pages, removing active page 2 selects min(2, 1) = 1.
    if (m_hWnd != nullptr && m_nActive < 0 && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return (nPage >= 0 && nPage < GetPageCount()) ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Without a window no page has been activated, so the start page is answered, the same field that
// SetActivePage changes in that state.
CPropertyPage* CPropertySheet::GetActivePage() const {
    return m_hWnd != nullptr ? GetPage(m_nActive) : GetPage(static_cast<int>(m_nStartPage));
}

int CPropertySheet::GetActiveIndex() const { return m_hWnd != nullptr ? m_nActive : static_cast<int>(m_nStartPage); }

bool CPropertySheet::BuildPage(CPropertyPage* pPage) {
    const DialogTemplate* layout = AfxFindDialogTemplate(pPage->m_nIDTemplate);
    if (layout == nullptr) return false;
    pPage->m_bFirstSetActive = true;
    pPage->m_bModified = false;
    if (pPage->m_strCaption.IsEmpty()) pPage->m_strCaption = layout->caption.c_str();
    // The template is copied so that the one found by id keeps its own position. The copy keeps
    // its size and moves below the tab strip: a 200 by 100 page gets the rectangle (7, 27, 207,
    // 127).
    DialogTemplate placed = *layout;
    int width = placed.rect.right - placed.rect.left;
    int height = placed.rect.bottom - placed.rect.top;
    placed.rect = RECT{kMargin, kMargin + kTabHeight, kMargin + width, kMargin + kTabHeight + height};
    return pPage->CreateFromTemplate(placed, m_hWnd, true, false) != FALSE;
}

// Switching can be refused at three points: by the old page's OnKillActive, by a page that cannot
// be built, and by the new page's OnSetActive. The visible page changes only after all three have
// passed.
BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (m_hWnd == nullptr) {
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* current = GetPage(m_nActive);
    if (current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive()) return FALSE;
    CPropertyPage* next = m_pages[static_cast<std::size_t>(nPage)];
    if (next->m_hWnd == nullptr && !BuildPage(next)) return FALSE;
    int previous = m_nActive;
    // Set before OnSetActive so that GetActivePage already names the new page inside that handler;
    // a refusal puts the former index back.
    m_nActive = nPage;
    if (!next->OnSetActive()) {
        m_nActive = previous;
        return FALSE;
    }
    // On the first activation previous is -1, for which GetPage answers null, so there is nothing
    // to hide.
    if (CPropertyPage* old = GetPage(previous); old != nullptr && old->m_hWnd != nullptr) old->ShowWindow(SW_HIDE);
    if (next->m_hWnd != nullptr) next->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
    m_strCaption = lpszText;
    if (m_hWnd != nullptr) SetWindowText(m_strCaption);
}

BOOL CPropertySheet::BuildWindow(HWND hWndParent, DWORD dwStyle, DWORD dwExStyle, bool withButtons) {
    // These are the smallest page dimensions. Larger templates raise them, so the sheet has room
    // for its largest page and need not be resized on a switch.
    int pageWidth = 200;
    int pageHeight = 150;
    for (CPropertyPage* page : m_pages) {
        if (const DialogTemplate* layout = AfxFindDialogTemplate(page->m_nIDTemplate)) {
            pageWidth = std::max<int>(pageWidth, layout->rect.right - layout->rect.left);
            pageHeight = std::max<int>(pageHeight, layout->rect.bottom - layout->rect.top);
        }
    }
    int clientWidth = pageWidth + 2 * kMargin;
    // With the smallest page the client area is 214 by 214 with buttons (150 + 20 + 14 + 30 high)
    // and 214 by 184 without.
    int clientHeight = pageHeight + kTabHeight + 2 * kMargin + (withButtons ? kButtonHeight + kMargin : 0);
    classlib::detail::CreateParams params;
    params.className = L"#32770";
    params.text = m_strCaption.GetString();
    // The window is created hidden; DoModal and Create show it after the start page has been set
    // up.
    params.style = dwStyle & ~WS_VISIBLE;
    params.exStyle = dwExStyle;
    params.parent = hWndParent;
    // The window rectangle holds the client area and the frame the style gives.
    bool captioned = (dwStyle & WS_CAPTION) == WS_CAPTION;
    int frame = (dwStyle & (WS_DLGFRAME | DS_MODALFRAME)) ? GetSystemMetrics(SM_CXDLGFRAME) : 0;
    int caption = captioned ? GetSystemMetrics(SM_CYCAPTION) : 0;
    params.rect = RECT{0, 0, clientWidth + 2 * frame, clientHeight + 2 * frame + caption};
    classlib::detail::DispatchScope scope;
    HWND hWnd = classlib::detail::CreateWindowInternal(params, this);
    if (hWnd == nullptr) {
        m_hWnd = nullptr;
        return FALSE;
    }
    CWnd tab;
    tab.Create(L"SysTabControl32", nullptr, WS_VISIBLE, CRect(kMargin, kMargin, kMargin + pageWidth, kMargin + kTabHeight),
               this, AFX_IDC_TAB_CONTROL);
    // Detaching separates the window from the local wrapper, so the control outlives it and
    // GetTabControl can find it by id.
    tab.Detach();
    if (withButtons) {
        int top = clientHeight - kMargin - kButtonHeight;
        struct Button {
            UINT id;
            LPCWSTR text;
            DWORD style;
        } buttons[] = {{IDOK, L"OK", BS_DEFPUSHBUTTON}, {IDCANCEL, L"Cancel", BS_PUSHBUTTON},
                       {ID_APPLY_NOW, L"&Apply", BS_PUSHBUTTON | WS_DISABLED}};
        // Places the row of three buttons against the right margin: for a client width of 314 it
        // starts at 314 - 7 - 225 - 14 = 68 and ends at 307.
        int left = clientWidth - kMargin - 3 * kButtonWidth - 2 * kMargin;
        for (const Button& button : buttons) {
            CButton control;
            control.Create(button.text, button.style | WS_VISIBLE | WS_TABSTOP,
                           CRect(left, top, left + kButtonWidth, top + kButtonHeight), this, button.id);
            control.Detach();
            left += kButtonWidth + kMargin;
        }
    }
    // Must be -1 before WM_INITDIALOG, or SetActivePage could take the start page for already
    // active and never build it.
    m_nActive = -1;
    ::SendMessageW(hWnd, WM_INITDIALOG, 0, 0);
    // Handlers may destroy the sheet while it initialises, so the answer is whether the window
    // still exists.
    return ::IsWindow(hWnd);
}

INT_PTR CPropertySheet::DoModal() {
    if (m_hWnd != nullptr) return -1;
    CWnd* owner = GetSafeOwner(m_pParentWnd);
    HWND ownerWindow = owner != nullptr ? owner->m_hWnd : nullptr;
    // Remembers whether this call disabled the owner, so that an owner that was already disabled
    // stays so afterwards.
    bool ownerDisabled = ownerWindow != nullptr && ::IsWindowEnabled(ownerWindow);
    if (ownerDisabled) ::EnableWindow(ownerWindow, FALSE);
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = -1;
    // The destructor cleans up on each way out once it is set up, exceptions included. The owner
    // is enabled before the sheet is destroyed, because a disabled window could not take the
    // activation back.
    struct EndRun {
        CPropertySheet& sheet;
        HWND owner;
        bool reenable;
        ~EndRun() {
            if (reenable) ::EnableWindow(owner, TRUE);
            if (sheet.m_hWnd != nullptr) sheet.DestroyWindow();
            sheet.m_bModal = false;
        }
    } endRun{*this, ownerWindow, ownerDisabled};
    // m_bEnded is already set when a page or OnInitDialog ended the sheet during setup; entering
    // the loop then would wait for an end that has already happened.
    if (BuildWindow(ownerWindow, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, true) && !m_bEnded) {
        if (m_hWnd != nullptr) ShowWindow(SW_SHOW);
        RunModalLoop();
    }
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (m_hWnd != nullptr) return FALSE;
    if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    // The parent passed here wins over the constructor's, and the main window is the last resort.
    // A child sheet cannot do without one, but a pop-up sheet can.
    CWnd* parent = pParentWnd != nullptr ? pParentWnd : (m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd());
    if ((dwStyle & WS_CHILD) && parent == nullptr) return FALSE;
    m_bModal = false;
    m_bEnded = false;
    if (!BuildWindow(parent != nullptr ? parent->m_hWnd : nullptr, dwStyle, dwExStyle, false)) return FALSE;
    if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    if (!m_pages.empty()) {
        // A start index past the last page falls back to the first: with three pages, index 5
        // opens page 0.
        int first = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
        SetActivePage(first);
    }
    return TRUE;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

CWnd* CPropertySheet::GetTabControl() const { return GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)); }

void CPropertySheet::EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked != FALSE; }

BOOL CPropertySheet::PressButton(int nButton) {
    if (m_hWnd == nullptr) return FALSE;
    switch (nButton) {
        case PSBTN_OK: AfxPressButton(*this, IDOK); return TRUE;
        case PSBTN_CANCEL: AfxPressButton(*this, IDCANCEL); return TRUE;
        case PSBTN_APPLYNOW: AfxPressButton(*this, static_cast<int>(ID_APPLY_NOW)); return TRUE;
        default: return FALSE;
    }
}

// Ending a modal sheet lets DoModal continue, and its EndRun then destroys the window. A modeless
// sheet is only hidden here, so its window and pages stay until they are destroyed separately.
void CPropertySheet::EndDialog(int nEndID) {
    if (m_bModal) {
        m_bEnded = true;
        EndModalLoop(nEndID);
    }
    if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

bool CPropertySheet::ApplyPages() {
    CPropertyPage* current = GetPage(m_nActive);
    // Only the active page needs this check, since SetActivePage already required it of each page
    // that was left.
    if (current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive()) return false;
    // OnApply may add or remove pages, which would invalidate a loop running over m_pages itself.
    std::vector<CPropertyPage*> pages = m_pages;
    for (CPropertyPage* page : pages) {
        // A page that has no window holds no user input to apply.
        if (page->m_hWnd == nullptr) continue;
        if (!page->OnApply()) {
            // Brings the refusing page to the front. Returning before the flags are cleared leaves
            // the changed marks in place, so Apply can be pressed again.
            SetActivePage(page);
            return false;
        }
    }
    for (CPropertyPage* page : m_pages) page->m_bModified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheet::UpdateApplyButton() {
    HWND apply = ::GetDlgItem(m_hWnd, static_cast<int>(ID_APPLY_NOW));
    // Modeless sheets are built without buttons, so there may be no Apply button to update.
    if (apply == nullptr) return;
    bool changed = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* page) { return page->m_bModified; });
    ::EnableWindow(apply, changed ? TRUE : FALSE);
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDOK:
                if (ApplyPages()) EndDialog(IDOK);
                return 0;
            case IDCANCEL: {
                CPropertyPage* current = GetPage(m_nActive);
                // Only the active page can veto Cancel. After that each built page is reset, and
                // none of them can stop the sheet from closing.
                if (current != nullptr && current->m_hWnd != nullptr && !current->OnQueryCancel()) return 0;
                std::vector<CPropertyPage*> pages = m_pages;
                for (CPropertyPage* page : pages) {
                    if (page->m_hWnd != nullptr) page->OnReset();
                }
                EndDialog(IDCANCEL);
                return 0;
            }
            case ID_APPLY_NOW: ApplyPages(); return 0;
            default: break;
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// The page list is kept when the window goes, so the same sheet can be shown again; BuildPage then
// creates the page dialogs anew.
void CPropertySheet::PostNcDestroy() { m_nActive = -1; }
