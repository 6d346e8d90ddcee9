// CPFTreeDialog: the modeless dialog (template 232) around the parallel feature tree that the
// tree stage opens. Map creates the features and ends the recognition; Continue leaves the tree
// for the stage it was given (interactive recognition); cancelling or closing it ends the
// recognition without creating anything. Its undo and redo buttons work on the tree's session,
// four buttons run automatic pattern recognition over the tree. It remembers where it was in
// the dialog setting "uiCPFTreeDialog_c". A replayed macro presses its map, cancel and continue
// buttons through the playback operations.
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CRect.h"

class KVDocument;

class KORVAXFUNC_API CPFTreeDialog : public KVModelessDlg {
    DECLARE_DYNAMIC(CPFTreeDialog)
public:
    enum {
        IDD = 232,
        IDC_CONTINUE = 1225,
        IDC_MAP = 1226,
        IDC_MESSAGE = 1227,
        IDC_UNDO = 1234,
        IDC_REDO = 1235,
        IDC_RECTANGULAR = 1303,
        IDC_CIRCULAR = 1304,
        IDC_LINEAR = 1305,
        IDC_SKETCH = 1328,
    };
    /// The help topic of the dialog.
    static constexpr unsigned long kHelpTopic = 1005;
    /// The one tree dialog of the process (the last one made); null when none is alive.
    static CPFTreeDialog* GetPFTreeDialog();
    /// The stage values the tree stage hands the dialog.
    static constexpr int kStageValueCount = 5;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// Registers the layout of template 232 when none is registered for it.
    static void RegisterTemplate();

    explicit CPFTreeDialog(KVDocument* document = nullptr);
    ~CPFTreeDialog() override;

    /// Creates the window without an owner, shown unless hidden is true; 0 when it cannot be
    /// created.
    int CreateModeless(bool hidden);

    /// The stage code to run when the dialog is accepted.
    void SetStageOnAccept(int stage) { m_nStageOnAccept = stage; }
    int GetStageOnAccept() const { return m_nStageOnAccept; }
    void SetStageValues(const int (&values)[kStageValueCount]);
    int GetStageValue(int index) const;
    /// True while the dialog's OK or Cancel runs the stage machine.
    bool IsResuming() const { return m_bResuming; }

    // While a replayed command runs, each runs the button's action; either way each answers 1.
    virtual int PlaybackMapFeatures();
    virtual int PlaybackCancel();
    virtual int PlaybackContinue();
    // The journal lines of Map, Cancel and Continue; nothing is written while a macro replays.
    void JournalMapFeatures();
    void JournalCancel();
    void JournalContinue();

    /// Continue: leaves the tree stage for the stage it was given and closes the tree's view;
    /// journalled. Not offered (nothing happens) when that stage is the map stage or the
    /// document has base features.
    void OnContinue();
    /// Map: journalled; the working body goes back to the part's imported feature, the map
    /// stage creates the features and the recognition ends.
    void OnMapFeatures();
    /// Help of the dialog (its button and F1).
    void OnHelpButton();
    /// A dialog whose own handler is still running when its tree goes keeps its object until
    /// the next dialog is made.
    static void Bury(CPFTreeDialog* dialog);
    /// 1 when Continue is offered.
    int CanContinue() const;
    /// One of the automatic pattern buttons: the tree's automatic pattern recognition of the
    /// kind over all its nodes.
    void OnAutoPattern(int kind);

    /// The undo and redo buttons: the tree's own undo and redo of its current session, then the
    /// buttons follow what is left to undo and redo.
    void OnUndo();
    void OnRedo();
    /// Enables the undo and redo buttons as given; 0 when a button is missing.
    int SetUndoRedoButtons(int undoEnabled, int redoEnabled);
    /// The same from the active document's tree; 0 without a document, a tree or a button.
    int UpdateUndoRedoButtons();

    BOOL OnInitDialog() override;
    /// Binds the message box (1227).
    void DoDataExchange(CDataExchange* pDX) override;
    /// The message box is drawn on white; the other controls as the base draws them.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
    /// Gives the host its selection filters back and deletes the white brush, then the window
    /// goes.
    BOOL DestroyWindow() override;
    /// Faces selected in the host select the shown nodes that own them in the tree; a second
    /// empty host selection in a row (or the first after opening, or one after the tree's
    /// clear) clears the tree's selection.
    void OnSelectionChanged() override;
    /// Enter: Map when the tree leads to the map stage, else Continue.
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnMove(int x, int y);
    /// The close box: as Cancel, without a journal line.
    void OnClose();
    BOOL OnHelpInfo(HELPINFO* info);
    void OnLinearPattern() { OnAutoPattern(0); }
    void OnRectangularPattern() { OnAutoPattern(1); }
    void OnCircularPattern() { OnAutoPattern(2); }
    void OnSketchPattern() { OnAutoPattern(3); }
    DECLARE_MESSAGE_MAP()

private:
    /// What Continue and Map share: the stage machine resumes at the next stage.
    void ContinueTo();
    /// Cancel and close: the recognition ends without creating features.
    void EndWithoutFeatures(bool journal, bool closeBox);
    /// The host model document's counterpart of the hold the dialog took as it opened.
    static void ReleaseHostDocument(KVDocument* document);

    static constexpr COLORREF kWhite = 0xFFFFFF;

    CEdit m_Message;
    CBrush m_WhiteBrush;
    KVDocument* m_pDocument = nullptr;
    int m_nStageOnAccept = 0;
    int m_StageValues[kStageValueCount] = {};
    int m_bIgnoreNextMove = 1;
    bool m_bResuming = false;
    int m_bEmptySelection = 1;
    /// The host document value the dialog set to 1 as it opened, and whether it is kept.
    long m_nSavedHostValue = 0;
    int m_bHostValueSaved = 0;
};
