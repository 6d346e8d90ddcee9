// KVRestoreAfterBDiffDlg: the modeless dialog (template 231) that the body-difference stage
// opens while the faces of the rebuilt part that differ from the imported body are coloured.
// Whichever way the user leaves it (OK, Cancel, the close box, the close command of the
// modeless protocol) it puts the part's colours back, sets the body-difference status to 1 and
// ends the recognition, which deletes the document and the dialog with it. A replayed macro
// does the same through RestoreAndExit. The dialog remembers where it was in the dialog
// setting "uiKVRestoreAfterBDiffDlg_c".
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KVDocument;

class KORVAXFUNC_API KVRestoreAfterBDiffDlg : public KVModelessDlg {
    DECLARE_DYNAMIC(KVRestoreAfterBDiffDlg)
public:
    enum { IDD = 231 };

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// Registers the layout of template 231 when none is registered for it.
    static void RegisterTemplate();

    explicit KVRestoreAfterBDiffDlg(KVDocument* document = nullptr);
    ~KVRestoreAfterBDiffDlg() override;
    KVRestoreAfterBDiffDlg(const KVRestoreAfterBDiffDlg&) = delete;
    KVRestoreAfterBDiffDlg& operator=(const KVRestoreAfterBDiffDlg&) = delete;

    /// Creates the window without an owner, shown unless hidden; 0 when it cannot be made.
    int CreateModeless(bool shown);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void CloseDialog() override;

    /// The replayed restore: the part's colours back, the status 1 and the run ended, without
    /// a journal line and without closing the window. 1; 0 without a document.
    virtual int RestoreAndExit();

protected:
    void OnMove(int x, int y);
    void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    /// The restore steps; journal 1 writes the playback line first (unless a macro plays).
    void Restore(int journal);
    /// Leaves the document waiting and ends the run; nothing touches the dialog afterwards.
    void Exit();

    KVDocument* m_pDocument = nullptr;
    int m_bIgnoreNextMove = 1;
};
