// MultiBodyDlg: the modal dialog (template 313) that asks which solid body of a part with
// several is to be recognised. The bodies are listed by name; the host selects the listed
// body as the user moves through the list. OK accepts the body shown, Cancel abandons.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"

struct IBody2;
struct IModelDoc;

class KORVAXFUNC_API MultiBodyDlg : public CDialog {
    DECLARE_DYNAMIC(MultiBodyDlg)
public:
    enum { IDD = 313, IDC_BODIES = 1200, IDC_HELP_BUTTON = 9 };

    /// The names and bodies are the caller's, index for index; the dialog does not own them.
    MultiBodyDlg(const CString* names, int count, IModelDoc* document, IBody2** bodies, CWnd* parent = nullptr);
    ~MultiBodyDlg() override;

    static void RegisterTemplate();

    /// Stores the names; the selected index becomes 0 and the current name the first. 1.
    int SetBodyNames(const CString* names, int count);
    /// Runs the dialog, then clears the host's selection: 1 after OK, 0 after Cancel.
    INT_PTR DoModal() override;
    /// The index of the body chosen. 1.
    int GetSelectedIndex(int& index) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    /// The chosen body is selected in the host.
    void OnSelchangeBodies();
    void OnHelpButton();

    CComboBox m_Bodies;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void SelectBody(const CString& name);

    const CString* m_pNames = nullptr;
    int m_nCount = 0;
    CString m_strCurrentName;
    int m_nSelectedIndex = -1;
    IModelDoc* m_pDocument = nullptr;
    IBody2** m_ppBodies = nullptr;
    int m_bAccepted = 1;
};
