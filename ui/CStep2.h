// CStep2: the modeless recognition result dialog (template 212) that the display stage opens
// while the recognised features are shown on the body. OK ends the display stage and runs the
// document's stage machine on from the interactive stage; Cancel and the close box abandon the
// recognition and delete the document; the close command of the modeless protocol terminates
// it. It remembers where it was in the dialog setting "uiCStep2_c".
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KVDocument;

class KORVAXFUNC_API CStep2 : public KVModelessDlg {
    DECLARE_DYNAMIC(CStep2)
public:
    enum { IDD = 212, IDC_SUMMARY = 1153, IDC_HELP_BUTTON = 9 };
    /// The help topic of the dialog's Help button and of F1.
    static constexpr unsigned long kHelpTopic = 1002;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// Registers the layout of template 212 when none is registered for it.
    static void RegisterTemplate();

    /// The result dialog of the document's display stage.
    explicit CStep2(KVDocument* document);
    ~CStep2() override;

    /// Creates the window without an owner and shows it; 0 when it cannot be created.
    int CreateModeless();
    /// The same dialog shown modally (the all-at-once recognition command): OK and Close end
    /// the run with IDOK and IDCANCEL and leave the stage machine alone.
    INT_PTR DoModal() override;

    /// The summary the dialog shows: the features recognised (a feature of several atomic
    /// features counted once), the ribs and the features recognised interactively; the text
    /// of "nothing recognised" when all of them, and the chamfers and fillets, are none.
    static CString SummaryText(KVDocument* document);

    BOOL OnInitDialog() override;
    /// Ends the display stage, journals "RecognizeFeatures" after a first pass on the part
    /// itself, and runs the stage machine on.
    void OnOK() override;
    /// Abandons the recognition: what it left in the modeller is cleaned up and the document
    /// (and this dialog with it) deleted.
    void OnCancel() override;
    /// The close command: the window goes, the document terminates and the run ends.
    void CloseDialog() override;
    /// Every way out ends the display stage here.
    BOOL DestroyWindow() override;

protected:
    void OnMove(int x, int y);
    void OnClose();
    void OnHelpButton();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    DECLARE_MESSAGE_MAP()

private:
    void Abandon();

    KVDocument* m_pDocument = nullptr;
    int m_bIgnoreNextMove = 1;
    int m_bModalRun = 0;
};
