// KVModelessDlg: the base of the main library's modeless dialogs, and the cell that holds the
// one active modeless dialog. Code without a pointer to the dialog (entry points, host event
// sinks, the view mouse hook) reaches the active one through private WM_COMMAND commands
// 2001 to 2007, which the base turns into calls of its virtual operations.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CRect.h"

/// The private commands of the active modeless dialog (the WM_COMMAND wParam).
inline constexpr UINT KVModelessCmdClose = 2001;
inline constexpr UINT KVModelessCmdSelectionChanged = 2002;
inline constexpr UINT KVModelessCmdSetValue = 2003;
inline constexpr UINT KVModelessCmdViewMouseDown = 2004;
inline constexpr UINT KVModelessCmdViewMouseMove = 2005;
inline constexpr UINT KVModelessCmdViewMouseUp = 2006;
inline constexpr UINT KVModelessCmdWantsViewMouseInput = 2007;

/// What a private command's lParam addresses, on the sender's stack for the synchronous send:
/// the key flags (or the answer of 2007), then an integer value (2003) or the address of a
/// POINT (2004, 2005) or of a RECT (2006).
struct KVModelessDlgCommandBlock {
    int m_nFlags = 0;
    INT_PTR m_data = 0;
};

class KORVAXFUNC_API KVModelessDlg : public CDialog {
    DECLARE_DYNAMIC(KVModelessDlg)
public:
    KVModelessDlg(UINT nIDTemplate, CWnd* pParentWnd);
    /// A dialog that goes while it is the active one leaves the cell empty.
    ~KVModelessDlg() override;

    /// Makes this dialog the active one (replacing any other).
    BOOL OnInitDialog() override;
    /// Empties the cell when this dialog is the active one, then destroys the window.
    BOOL DestroyWindow() override;
    /// Dispatches the private commands; any other goes the normal command route.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// m_nResult 1, then the window goes.
    void OnOK() override;
    /// m_nResult 2, then the window goes.
    void OnCancel() override;
    /// The window's close button: as OnCancel.
    void OnClose();

    // The operations behind the private commands; the defaults do nothing except as noted.
    virtual void SetValue(int value);
    /// Destroys the window.
    virtual void CloseDialog();
    virtual void OnSelectionChanged();
    virtual void OnViewMouseDown(UINT nFlags, CPoint point);
    virtual void OnViewMouseMove(UINT nFlags, CPoint point);
    virtual void OnViewMouseUp(UINT nFlags, CRect* rect);
    /// 0: the dialog takes no view mouse input.
    virtual int WantsViewMouseInput();

    /// 1 after OK, 2 after Cancel or the close button, 0 before.
    int m_nResult = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

/// The process-wide cell of the active modeless dialog. It does not own the dialog.
struct KVModelessDlgCell {
    KVModelessDlg* m_pDialog = nullptr;
};

/// The cell, created empty on first use.
KORVAXFUNC_API KVModelessDlgCell* GetActiveModelessDlg();
/// Frees the cell (the dialog is not touched); the next GetActiveModelessDlg makes a new one.
KORVAXFUNC_API void FreeActiveModelessDlg();
/// 1 while a dialog is active, else 0.
KORVAXFUNC_API int HasActiveModelessDlg();
/// Sends the active dialog the close command, then empties the cell.
KORVAXFUNC_API void CloseActiveModelessDlg();

// Senders to the active dialog; each does nothing while none is active.
KORVAXFUNC_API void SendActiveModelessDlgValue(int value);
KORVAXFUNC_API void NotifyActiveModelessDlgSelection();
KORVAXFUNC_API void SendViewMouseDown(UINT nFlags, CPoint point);
KORVAXFUNC_API void SendViewMouseMove(UINT nFlags, CPoint point);
KORVAXFUNC_API void SendViewMouseUp(UINT nFlags, CRect* rect);
/// The active dialog's answer to command 2007; 0 while none is active.
KORVAXFUNC_API int QueryActiveDialogWantsViewMouseInput();
