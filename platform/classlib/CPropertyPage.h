// CPropertyPage: one page of a property sheet, a child dialog built when the sheet first
// shows it. The sheet asks it through OnSetActive, OnKillActive (which validates the
// page's data), OnApply, OnReset and OnQueryCancel.
#pragma once

#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"

class CPropertySheet;

/// The page record of the property-sheet API.
struct PROPSHEETPAGEW {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    HINSTANCE hInstance = nullptr;
    UINT nIDTemplate = 0;
    LPCWSTR pszTitle = nullptr;
    LPARAM lParam = 0;
};
using PROPSHEETPAGE = PROPSHEETPAGEW;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    /// The caption, when given, is loaded from the current resource module at once.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    ~CPropertyPage() override;

    PROPSHEETPAGE m_psp;

    /// After the first activation moves the members into the controls again; TRUE lets the
    /// page become active.
    virtual BOOL OnSetActive();
    /// Moves the controls into the members; FALSE keeps the page active.
    virtual BOOL OnKillActive();
    /// Runs OnOK; FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    /// Runs OnCancel.
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    /// A page's OK and Cancel do nothing by themselves; the sheet closes.
    void OnOK() override;
    void OnCancel() override;

    /// Marks the page changed; the sheet's Apply button is enabled while a page is changed.
    void SetModified(BOOL bChanged = TRUE);
    /// The title shown on the page's tab.
    CString GetCaption() const { return m_strCaption; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
    bool m_bModified = false;
    CString m_strCaption;
};
