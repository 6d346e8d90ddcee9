// CProgressIndicatorInKV: the modeless progress dialog of long interactive operations: a
// message text, or a caption with a progress bar and its range, and a cancel button. It keeps
// itself alive by dispatching the pending window messages whenever it is updated or asked.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"

class KORVAXFUNC_API CProgressIndicatorInKV : public CDialog {
    DECLARE_DYNAMIC(CProgressIndicatorInKV)
public:
    enum { IDD = 294, IDC_MESSAGE = 1282, IDC_CAPTION = 1283, IDC_PROGRESS = 1284 };

    explicit CProgressIndicatorInKV(CWnd* parent = nullptr);
    ~CProgressIndicatorInKV() override;

    /// Registers the layout of template 294 when no layout is registered for it.
    static void RegisterTemplate();

    /// 1 when cancel was pressed; otherwise pumps (while the window exists) and answers again.
    int IsCancelRequested();
    /// Dispatches the pending messages of the thread until none is left or cancel is pressed.
    void PumpMessages();
    /// Sets the message text when it is shown, and pumps; 0 without a visible message control.
    int SetMessage(CString text);
    /// The bar's position, clamped into the range; 0 without the bar.
    int SetPosition(int position);
    int SetPositionToMax();
    /// A negative low becomes 0; 0 for high below low.
    int SetRange(int low, int high);
    /// The message alone; 1.
    int ShowMessageMode();
    /// The caption with the bar and its range; 1.
    int ShowRangeMode(CString text, int low, int high);
    int IsMessageMode() const { return m_bMessageMode; }

    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    void ShowItem(int id, bool show);

    int m_nLow = 0;
    int m_nHigh = 0;
    int m_bMessageMode = 1;
    int m_bCancelled = 0;
};
