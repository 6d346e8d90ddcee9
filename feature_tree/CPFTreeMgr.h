// CPFTreeMgr: the document's parallel feature tree. It holds the body the tree is built on (body
// initialisation hands it the working body, and the feature objects built from engine results
// find their part faces on it), the ordered list of tree nodes that stand for the recognised
// features before they are created in the host, the tree's dialog, the node commands
// (re-recognition, pattern recognition) with their journal lines, and the operations through
// which a replayed macro repeats them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CString.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

class CPFTreeDialog;
class CPFTreeFeat;
class CPatternTreeFeat;
class CPFTreeSessionMgr;
class KVDocument;
class CPFTreeView;
class CWnd;
class CBitmap;
class KVFeature;

/// The display name of a feature type code in the tree, from the resource library; 0 and name
/// untouched for a code without one.
KORVAXFUNC_API int GetPFTreeTypeName(int type, CString& name);
/// pieces = what is left of each body of the list minus body (copies; nothing for a body the
/// body holds whole); with a null body the bodies themselves. 0 when the kernel fails.
KORVAXFUNC_API int SubtractBodyFromEach(const MOD_BODY& body, const MODENT_LIST& bodies, MODENT_LIST& pieces);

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
    // (feature_tree/CPFTreeMgrStages.cpp). ----

    /// Opens the tree's view: from here on its selection list serves the node commands; the
    /// view gets a tab of the host's feature-manager pane (made the current tab on hosts newer
    /// than revision 2000004) and its control is filled. 0 without a document, or when the host
    /// gives no tab (the view then works without a window).
    int CreateTreeView();
    /// Copies the image-list index of each of the view's 48 bitmaps, in load order; 1.
    int SetImageSlotTable(const int* slots);
    /// The image-list index of a slot; 0 outside the 48 slots.
    int GetImageIndex(int slot) const;
    /// The node type's pair of images as the slot of its normal image (the selected image is
    /// the next slot); -1 for a type without a pair.
    static int GetImageSlot(int type);
    /// Takes the list of the view's bitmaps (owned with its bitmaps from here on; the earlier
    /// one is freed).
    void SetBitmapList(CObList* bitmaps);
    /// Fills the view's control afresh: the root item (the host document's title) and an item
    /// per shown node. 0 while the view has no window.
    int RefreshTreeItems();
    /// The view's window, or null while the view is headless or closed.
    CPFTreeView* GetTreeView() const { return m_pTreeView; }
    /// The host's view request for the selection: the whole part is fitted to the view when the
    /// root is selected, else the part is drawn with greyed hidden lines so that the selected
    /// features' faces show through. 0 with an empty selection list or without a host document.
    int RequestHostView(int rootSelected);
    /// Closes the view (its window too) and empties its selection; 1, also without a view.
    int DestroyTreeView();
    /// 1 between CreateTreeView and DestroyTreeView.
    int HasTreeView() const { return m_bTreeView; }
    /// Builds the tree: a new base node (the base features' node, or the imported body's when
    /// there are none), then a node per feature recognised since the previous build, newest
    /// first (chamfer and fillet runs oldest first), then the nodes of earlier builds. New
    /// nodes other than those of chamfer and fillet runs are appended to newNodes when given.
    /// With the older page the shown nodes are counted into the stage values. 1.
    int BuildTree(POSITION start, CObList& commonList, MOD_BODY& workingBody, CObList& baseList, int baseListNotEmpty,
                  CObList* newNodes);
    /// Gives the node its display name: the type's name, followed by the type's running number
    /// for the numbered types. 0 for a null node.
    int AssignNodeName(CPFTreeFeat* node);
    /// The tree's nodes in display order (owned by the tree).
    CObList& GetFeatureList() { return m_TreeList; }
    /// Links each face of the tree's body to the face of the host part's body it is (one
    /// surface, through a point of it); a face that is none keeps no link. 0 without a tree
    /// body or a part body, else 1.
    int LinkFacesToPart();
    /// Gives every node the faces of the part's body that its feature's faces are (through
    /// their links), each face of the part's body taken once where it can be; the highlighter
    /// highlights by them. 0 without a part body or a highlighter.
    int MapFeatureFacesToHighlightBody();
    /// The same for the nodes behind the view's items (the root's children in order); 0 also
    /// without a view window, a root item with children, or a node behind the first child.
    int MapTreeItemFacesToHighlightBody();
    /// Where a node comes from, for the details: recognised again, combined, the imported
    /// body, recognised interactively (or a recognised pattern) or automatically. 0 for an
    /// object that is no tree node.
    int GetNodeOriginText(CObject* node, CString& text) const;
    /// The five stage counters (basic, interactive, chamfer, fillet, rib) of the last build and
    /// 0 as the sixth; 1.
    int GetStageValues(int& first, int& second, int& third, int& fourth, int& fifth, int& sixth) const;
    /// Prepares each active node's feature before creation (the pattern nodes put their
    /// patterns into the list); 0 at the first node that fails.
    int PrepareActiveNodesForCreation(CObList& commonList);
    /// The details text of the tree node behind a tree item's data; 0 (text untouched) when
    /// the data is no tree node.
    int GetFeatureDetailsText(DWORD_PTR itemData, CString& text) const;
    /// For each face of the body, the face of the tree's body linked to the same part face.
    int MapBodyFacesToOriginal(const MOD_BODY& body, MODENT_LIST& faces) const;
    /// The same, each face of the tree's body used once; 0 for a null body.
    int MapImportedBodyFaces(const MOD_BODY& body, MODENT_LIST& faces) const;

    // ---- the node commands (feature_tree/CPFTreeMgrCommands.cpp) ----

    /// The first node of the tree list with exactly that name; 0 when none has it.
    int FindNodeByName(const CString& name, CPFTreeFeat*& node) const;
    /// The view's selection list, in the order the nodes were selected (not owned).
    CObList& GetSelectionList() { return m_SelectionList; }
    /// Inserts the new node after node in the tree list and names it.
    void InsertNodeAfter(CPFTreeFeat* node, CPFTreeFeat* newNode);
    /// Inserts a pattern node after the node of its first seed (of its last seed for a mirror),
    /// or at the end, and names it.
    void InsertPatternNode(CPatternTreeFeat* node);
    /// Whether the node may be re-recognised as the target type.
    static int IsReRecognizeTargetAllowed(CPFTreeFeat* node, int target);
    /// The view's enabling test of re-recognition.
    int CanReRecognizeNode(CObject* node) const;
    /// The target type of the view's re-recognition as extrude, rib or revolve for a node of
    /// its type (16: none); 0 with target 16 for an object that is no tree node.
    static int GetExtrudeReRecognizeKind(CObject* node, int& target);
    static int GetRibReRecognizeKind(CObject* node, int& target);
    static int GetRevolveReRecognizeKind(CObject* node, int& target);
    /// Recognises the node's feature again as the target type and puts a re-recognised node
    /// after it, which stands for it from then on; journals the command. 0 when refused.
    int ReRecognize(CObject* node, int target);
    /// Pattern recognition of the view's selection (its head is the seed; a single selected
    /// node takes the whole tree as candidates); the pattern node goes after the seed. 1 found,
    /// 0 none, -1 declined by the user.
    int RecognizePatternFromSelection(int kind);
    /// Automatic pattern recognition of the kind over the tree's nodes (only the flagged ones
    /// when flaggedOnly is not 0); a message tells of an empty outcome unless quiet.
    int AutoRecognizePatterns(int kind, int quiet, int flaggedOnly);
    /// 1 when at least two nodes may take part in automatic pattern recognition.
    int HasPatternCandidates() const;
    /// 1 when the selection holds nodes of one patternable type only.
    int IsPatternableSelection() const;
    /// Combines the selected nodes (the view's selection when selected is null) into one
    /// composite node after the seed; the view's selection is journalled before the command.
    /// Equal fillets, equal chamfers, equal hole-wizard holes on one axis, extrudes sketched in
    /// one plane with one depth and draft, and extrudes stacked on one axis that together make
    /// one extrude are combined; 0 for every other selection, with the reason in the combine
    /// error. others lists the tree's nodes that are not combined, for the solid check of a
    /// stack of extrudes or revolves (on the older page the view's nodes are taken instead;
    /// without either, the tree's live nodes before the last combined one).
    int Combine(CObList* selected, CObList* others);

    /// 1 unless a node between the combined ones (the selected list's other nodes, or without a
    /// list the nodes from the first to the last selected one) has a face among the faces
    /// around the members' faces: merging across it would change what it stands on. 0 for
    /// fewer than two combined nodes.
    int CheckInBetweenNodes(const CObList& combined, CObList* selected);

    // ---- the solid check of a combined extrude or revolve (every body aligned to the axis
    // through point along direction) ----

    /// 1 when the one feature made of the combined nodes holds exactly what they hold together,
    /// or more where the other nodes (of the same material effect) or the base node account
    /// for it; types other than boss and cut extrudes and revolves pass.
    int CheckCombinedExtrudeAgainstTree(CPFTreeFeat* node, const CObList& combined, const CObList& others, int type);
    /// 1 when some combined node has material outside the new node's solid (or there is no solid).
    int IsMemberOutsideCombined(CPFTreeFeat* node, const CObList& combined, const FRPosition& point,
                                const FRUnitVector& direction);
    /// The pieces of the new node's solid outside every combined node's solid; 0 on failure.
    int CollectOutsidePieces(CPFTreeFeat* node, const CObList& combined, const FRPosition& point,
                             const FRUnitVector& direction, MODENT_LIST& pieces);
    /// The pieces minus every solid of the nodes.
    int CollectPiecesOutsideNodes(const MODENT_LIST& pieces, const CObList& nodes, const FRPosition& point,
                                  const FRUnitVector& direction, MODENT_LIST& left);
    /// 1 when each piece is already inside the base node's solid (a type that adds material) or
    /// clear of it (one that removes material), so that the part keeps its volume, area and
    /// mass; 0 without a base node, 1 without pieces.
    int CheckPiecesAgainstBaseNode(CPFTreeFeat* base, int type, const MODENT_LIST& pieces, const FRPosition& point,
                                   const FRUnitVector& direction);
    /// 1 when the view's selection may be combined.
    int CanCombineSelection() const;
    /// The reason the last combination was refused: 0 none recorded, 1 to 3 the holes' own
    /// (placements, axes, mirror), 4 a superseded seed, a pattern seed or a node already combined.
    int GetCombineError() const { return m_nCombineError; }

    // ---- what the document's undo list tells the tree (feature_tree/CPFTreeMgrUndo.cpp) ----

    /// The nodes of the document's undone features are withdrawn (activated); 1.
    int OnDocumentUndo(POSITION lastActive, CObList& features);
    /// The nodes of the redone features are shown again; 1.
    int OnDocumentRedo(POSITION lastActive, CObList& features);
    /// The nodes of the features a tail clear of the undo list is about to delete leave the
    /// tree (and their owners); 1.
    int OnTailClearUndo(CObList& features);
    /// Moves the session cursor one session back (forward); 0 when there is no session to move to.
    /// The document calls them once for every tree-session state its undo (redo) passes.
    int StepSessionBack();
    int StepSessionForward();

    // ---- tree sessions: the tree's own undo and redo (feature_tree/CPFTreeMgrUndo.cpp) ----

    CPFTreeSessionMgr& GetSessionManager() { return *m_pSessionMgr; }
    /// 1 while a session is current.
    int HasCurrentSession() const;
    /// Opens a new session after the current one; 1.
    int BeginSession();
    /// Closes the current session; when something of it is done the document's undo list gets
    /// a tree-session state and the answer is 1; 0 otherwise and without a current session.
    int EndSession();
    /// Undoes the current session's last done change (redoes its next undone one); 0 when
    /// there is none.
    int Undo();
    int Redo();
    int CanUndo() const;
    int CanRedo() const;
    /// Hands CanUndo and CanRedo to the tree dialog's buttons; 0 without a dialog.
    int UpdateDialogUndoRedo();
    /// The nodes of the features: plain nodes in reverse tree order, then the combined and
    /// pattern nodes in tree order.
    void CollectNodesOfFeatures(const CObList& features, CObList& nodes) const;
    /// Activates (undo) or deactivates (redo) the nodes of the features; the build starts at
    /// lastActive when any node moved.
    void SetNodesOfFeaturesActive(POSITION lastActive, CObList& features, bool active);

    // ---- the tree's dialog and the replay of the tree's journal lines
    // (feature_tree/CPFTreeMgrPlayback.cpp). Each replay operation acts only while a replayed
    // command runs, and answers 1 without doing anything otherwise. ----

    // The tree's journal lines; nothing is written while a recorded macro replays.
    /// "PFTreeReRecognize" with the node's name (empty for an object that is no tree node) and
    /// the target type.
    void JournalReRecognize(CObject* node, int target);
    void JournalPatternRecognition(int kind);
    void JournalAutoPatternRecognition(int kind);
    /// "PFTreeSelection" with the names of the listed nodes, each followed by ">".
    void JournalSelection(const CObList& nodes);
    void JournalCombine();

    /// Re-recognises the node of that name with the value; 0 when no node has that name.
    virtual int PlaybackReRecognize(const CString& name, int value);
    /// Selects the nodes named in the text (each name followed by ">"), in that order.
    virtual int PlaybackSelection(const CString& names);
    /// Pattern recognition over the selected nodes with the value.
    virtual int PlaybackPatternRecognition(int& value);
    /// Automatic pattern recognition over the flagged nodes with the value, quietly.
    virtual int PlaybackAutoPatternRecognition(int& value);
    /// Combines the selected nodes.
    virtual int PlaybackCombine();

    /// 1 when the user gave several selected nodes as the candidates of a pattern recognition
    /// outside macro playback: a pattern of fewer instances is then put to the user.
    int m_bExplicitPatternCandidates = 0;

private:
    void CountNodeForStageValues(CPFTreeFeat* node);
    void AddChamferFilletRun(CObList& commonList, POSITION at, POSITION& resume);
    void AddFeatureNode(KVFeature* feature, CObList* newNodes);

    void RecordInteraction(CPFTreeFeat* node);

    KVDocument* m_pDocument = nullptr;
    CPFTreeSessionMgr* m_pSessionMgr = nullptr;
    MOD_BODY m_Body;
    CObList m_TreeList{10};
    CObList m_SelectionList{10};
    int m_bTreeView = 0;
    /// After an insertion: the items afresh, the node's faces selected in the host and its item
    /// made the caret (older page), and the dialog's undo and redo buttons.
    void ShowInsertedNode(CPFTreeFeat* node);
    int MapNodeFacesToHighlightBody(const std::vector<CPFTreeFeat*>& nodes);
    void FreeBitmapList();
    int m_ImageSlots[48] = {};
    CObList* m_pBitmapList = nullptr;
    CPFTreeView* m_pTreeView = nullptr;
    CBitmap* m_pTabBitmap = nullptr;
    int m_NameCounters[23] = {};
    POSITION m_BuildStart = nullptr;
    int m_StageCounters[5] = {};
    int m_nCombineError = 0;
    /// Nodes that left the tree list while something may still refer to them; deleted with
    /// the tree.
    CObList m_DroppedNodes{10};
    CPFTreeDialog* m_pTreeDialog = nullptr;
    /// Dialogs replaced while their own handler was still running the stage machine; freed
    /// once they are done.
    std::vector<CPFTreeDialog*> m_RetiredDialogs;
};
