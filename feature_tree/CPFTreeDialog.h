// CPFTreeDialog: the modeless dialog (template 232) around the parallel feature tree that the
// tree stage opens. Accepting it runs the document's stage machine from the stage it was given
// (creation, or interactive recognition); cancelling or closing it runs the terminate stage.
// It remembers where it was in the dialog setting "uiCPFTreeDialog_c". A replayed
// macro presses its map, cancel and continue buttons through the Play operations.
#pragma once

#include "core/KVModelessDlg.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KVDocument;

class KORVAXFUNC_API CPFTreeDialog : public KVModelessDlg {
    DECLARE_DYNAMIC(CPFTreeDialog)
public:
    enum { IDD = 232, IDC_UNDO = 1234, IDC_REDO = 1235 };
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

    // While a replayed command runs, each runs the button's action and answers its result;
    // otherwise each does nothing and answers 1.
    virtual int PlayMapFeatures();
    virtual int PlayOnCancel();
    virtual int PlayOnContinueRecognition();

    /// Continue: leaves the tree stage for the stage it was given and closes the tree's view;
    /// journalled. Not offered (nothing happens) when that stage is the map stage or the
    /// document has base features.
    void OnContinue();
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
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void Resume(int stage);

    KVDocument* m_pDocument = nullptr;
    int m_nStageOnAccept = 0;
    int m_StageValues[kStageValueCount] = {};
    int m_bIgnoreNextMove = 1;
    bool m_bResuming = false;
};
