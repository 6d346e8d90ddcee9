// Dialog data exchange: the DDX_ functions that move a dialog's members into its controls
// (UpdateData(FALSE)) and back (UpdateData(TRUE)). A text that does not parse shows a
// message box and fails the exchange, which leaves UpdateData answering FALSE.
#pragma once

#include "platform/classlib/CString.h"
#include "platform/classlib/CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    /// The control's window; a missing control fails the exchange.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    /// Gives the focus back to the control being read and stops the exchange.
    [[noreturn]] void Fail();
};

void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
/// The radio group that starts with control nIDC: the index of its checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
/// The selected index of a combo box, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
/// The selected index of a single-selection list box, -1 for none.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
/// Attaches the member object to the control once, so that its class handles the control.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
