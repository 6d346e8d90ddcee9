// CPFTreeMgr: the document's parallel feature tree. Of the tree this holds the body it is
// built on: body initialisation hands it the working body, and the feature objects built
// from engine results find their part faces on it; the tree's dialog; and the operations
// through which a replayed macro repeats the user's tree actions.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CString.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

class CPFTreeDialog;
class KVDocument;

class KORVAXFUNC_API CPFTreeMgr {
public:
    explicit CPFTreeMgr(KVDocument* document);
    virtual ~CPFTreeMgr();
    CPFTreeMgr(const CPFTreeMgr&) = delete;
    CPFTreeMgr& operator=(const CPFTreeMgr&) = delete;

    /// Keeps a copy of the body as the tree's body; 0 for a null body.
    int SetBody(const MOD_BODY& body);
    /// The tree's body (shared, not copied); 0 while it has none.
    int GetBody(MOD_BODY& body) const;

    KVDocument* GetDocument() const { return m_pDocument; }
    /// The dialog the tree stage opened (owned; the earlier one is deleted); null for none.
    void SetTreeDialog(CPFTreeDialog* dialog);
    CPFTreeDialog* GetTreeDialog() const { return m_pTreeDialog; }

    // ---- what the document's stage machine and creation ask of the tree
    // (feature_tree/CPFTreeMgrStages.cpp). The tree holds no nodes and shows no view in this
    // library yet: these keep their places in the stages and change nothing. ----

    /// Adds the tree tab to the host's feature-manager pane; 1.
    int CreateTreeView();
    /// Removes the tree tab; 1.
    int DestroyTreeView();
    /// Builds the tree from the recognised features after the start position; 1.
    int BuildTree(POSITION start, CObList& commonList, MOD_BODY& workingBody, CObList& baseList, int baseListNotEmpty,
                  void* reserved);
    /// Links the faces of the tree's body to the faces of the part body; 1.
    int LinkFacesToPart();
    /// The six stage values kept by the tree (all 0 while it holds no nodes); 1.
    int GetStageValues(int& first, int& second, int& third, int& fourth, int& fifth, int& sixth) const;
    /// Prepares each active node's feature before creation; 1.
    int PrepareActiveNodesForCreation(CObList& commonList);
    /// The details text of the tree feature behind a tree item's data; 0 (text untouched) when
    /// the data is no tree feature, which it always is while the tree holds no nodes.
    int GetFeatureDetailsText(DWORD_PTR itemData, CString& text) const;

    // ---- what the document's undo list tells the tree (feature_tree/CPFTreeMgrUndo.cpp). With no
    // nodes and no sessions in this library the tree has nothing to change. ----

    /// The features the document's undo brought back (activated again); 1.
    int OnDocumentUndo(POSITION lastActive, CObList& features);
    /// The features the document's redo brought back; 1.
    int OnDocumentRedo(POSITION lastActive, CObList& features);
    /// The features a tail clear of the undo list is about to delete; 1.
    int OnTailClearUndo(CObList& features);
    /// Moves the session cursor one session back (forward); 0 when there is no session to move to.
    int StepSessionBack();
    int StepSessionForward();

    // ---- the tree's dialog and the replay of the tree's journal lines
    // (feature_tree/CPFTreeMgrPlayback.cpp). Each replay operation acts only while a replayed
    // command runs, and answers 1 without doing anything otherwise. The tree holds no nodes in
    // this library yet, so a replayed action finds none to act on and answers 0. ----

    /// Re-recognises the node of that name with the value; 0 when no node has that name.
    virtual int PlayReRecognize(const CString& name, int value);
    /// Selects the nodes named in the text (each name followed by ">"), in that order.
    virtual int PlaySelection(const CString& names);
    /// Pattern recognition over the selected nodes with the value.
    virtual int PlayPatternRecognition(int& value);
    /// Automatic pattern recognition over the flagged nodes with the value, quietly.
    virtual int PlayAutoPatternRecognition(int& value);
    /// Combines the selected nodes.
    virtual int PlayCombineRecognition();

    /// 1 when the user gave several selected nodes as the candidates of a pattern recognition
    /// outside macro playback: a pattern of fewer instances is then put to the user.
    int m_bExplicitPatternCandidates = 0;

private:
    KVDocument* m_pDocument = nullptr;
    MOD_BODY m_Body;
    CPFTreeDialog* m_pTreeDialog = nullptr;
    /// Dialogs replaced while their own handler was still running the stage machine; freed
    /// once they are done.
    std::vector<CPFTreeDialog*> m_RetiredDialogs;
};
