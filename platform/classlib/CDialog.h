// CDialog: a dialog built from a registered template. DoModal runs it under the modal
// driver (ModalDriver.h) and answers the result given to EndDialog; Create opens it
// modeless. OnInitDialog moves the members into the controls; OnOK moves them back and
// closes.
#pragma once

#include "platform/classlib/CWnd.h"

struct DialogTemplate;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    /// IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog could not be built.
    virtual INT_PTR DoModal();
    /// Builds the dialog modeless (visible when its template has WS_VISIBLE); without a parent
    /// the main window owns it. FALSE when the template cannot be found.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    /// Ends a modal run with the result; a modeless dialog is hidden.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    /// Dialog units are pixels here.
    void MapDialogRect(LPRECT lpRect) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT GetTemplateID() const { return m_nIDTemplate; }

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    /// Builds the window and its controls and sends WM_INITDIALOG.
    BOOL CreateFromTemplate(const DialogTemplate& layout, HWND hWndParent, bool asChild, bool showAfterInit);

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertySheet;  // builds its pages as child dialogs
    bool m_bModal = false;
    bool m_bEnded = false;
};
