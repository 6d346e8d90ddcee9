// KVCancelDialog: the modeless progress and cancel dialog of automatic recognition: a stage
// text, a progress bar, a cancel button and, with the tips option on, a tips panel and an
// in-dialog Yes/No confirmation of the cancel. One dialog exists for the process; the
// document's cancel and progress operations reach it through GetInstance. It keeps the host
// responsive by dispatching the pending window messages each time it is updated or polled.
// It remembers where it was in the dialog setting "uiKVCancelDialog_c".
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/CStatic.h"

class CKVProgressBarTipsHelper;

class KORVAXFUNC_API KVCancelDialog : public CDialog {
    DECLARE_DYNAMIC(KVCancelDialog)
public:
    /// Templates without and with the tips panel; the dialog's items.
    enum {
        IDD_PLAIN = 208,
        IDD_TIPS = 343,
        IDC_STAGE_TEXT = 1120,
        IDC_PROGRESS = 1119,
        IDC_TIPS_CHECK = 1272,
        IDC_TIP_CAPTION = 1303,
        IDC_TIP_PICTURE = 1304,
        IDC_STATIC_LABEL = 0xFFFF  ///< the unnamed static text (id -1)
    };

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// The one dialog of the process.
    static KVCancelDialog& GetInstance();
    /// Registers the layouts of templates 208 and 343 when none is registered for them.
    static void RegisterTemplates();

    KVCancelDialog();
    ~KVCancelDialog() override;

    /// Creates the window (template 343 with the tips option, else 208), disabling the owner
    /// window meanwhile; 1, or 0 (the owner enabled again) when it cannot be created.
    int CreateModeless(CWnd* parent);
    /// 1 once the user confirmed the cancel (the operation controls then hear of it); otherwise
    /// dispatches the pending messages (while the window exists) and answers the flag.
    int IsCancelRequested();
    /// Shows the stage text of index 0 to 8 (an empty text for another index); 1, or 0 when
    /// no document is current. Nothing changes while the confirmation is shown.
    int SetStageMessage(int index);
    /// Moves the progress bar (percent); 1, or 0 when no document is current.
    int SetProgressPos(int position);
    /// The last position the bar was moved to.
    int GetProgressPos() const { return m_nProgressPos; }
    /// The window caption of a local (non-zero) or whole-body pass; 0 when no document is
    /// current, or the window is gone or cancelled.
    int SetCaptionForLocal(int local);
    /// Cancelled flag 0; 1.
    int ResetCancelled();
    /// Enables the owner again and destroys the window; the next move is not remembered.
    BOOL DestroyWindow() override;
    /// Updates the tip, then dispatches the pending messages of the thread.
    void PumpMessages();
    /// The user confirmed the cancel: "Cancelling ....", the dialog disabled; it stays open.
    virtual void MarkCancelling();
    /// The user declined the cancel: back to the stage view.
    virtual void LeaveConfirmPanel();

    int IsConfirmPanelShown() const { return m_bConfirmPanel; }
    int GetStageIndex() const { return m_nStageIndex; }
    int AreTipsShown() const { return m_bTipsShown; }
    /// The chooser of the tips; null until a window opened with the tips option on.
    CKVProgressBarTipsHelper* GetTipsHelper() const { return m_pTipsHelper; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnMove(int x, int y);
    void OnToggleTips();
    void OnYes();
    void OnNo();
    void ShowConfirmPanel(int show);
    void ReenableOwner();
    DECLARE_MESSAGE_MAP()

private:
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    /// Makes the window taller (positive) or shorter (negative) by delta pixels.
    void GrowWindow(int delta);
    bool TipsOptionOn() const;
    /// Shows the tips helper's current tip in the open tips panel.
    void UpdateTip();
    /// Frees the picture of the tip shown.
    void ReleaseTipPicture();

    int m_bIgnoreNextMove = 1;
    int m_bCancelled = 0;
    CStatic m_TipCaption;
    int m_bTipsShown = 1;
    int m_bConfirmPanel = 0;
    int m_nStageIndex = 0;
    int m_bOwnerDisabled = 0;
    CWnd* m_pOwner = nullptr;
    int m_nProgressPos = 0;
    CKVProgressBarTipsHelper* m_pTipsHelper = nullptr;
};
