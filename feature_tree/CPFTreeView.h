// CPFTreeView: the window that shows the parallel feature tree in the host's feature-manager
// pane with the older recognition page. It keeps its tree control over its client area, the
// ordered list of selected nodes (the tree manager's selection list), re-highlights the
// selected features whenever the selection changes and carries out the context commands by
// calling the tree manager.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "feature_tree/CNewPFTreeCtrl.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CView.h"

class CImageList;
class CPFTreeMgr;
class CPFTreeFeat;
class KVDocument;

class KORVAXFUNC_API CPFTreeView : public CView {
    DECLARE_DYNAMIC(CPFTreeView)
public:
    enum { IDC_TREE = 245 };

    CPFTreeView(KVDocument* document, CPFTreeMgr* manager);
    ~CPFTreeView() override;

    CNewPFTreeCtrl& GetTreeCtrl() { return m_TreeCtrl; }
    /// The items' images (owned); null before the window is created.
    CImageList* GetImageList() const { return m_pImageList; }
    /// The resource ids of the 48 bitmaps of the image list, in slot order.
    static const UINT* ImageBitmapIds();
    /// The selected nodes in the order they were selected: the tree manager's selection list
    /// (the view's own without a manager). Not owned.
    CObList& GetSelectionList();

    /// Fills the control: the root item titled with the host document's title, and an item
    /// per shown node of the tree list, labelled with the node's name, its data the node.
    int FillTree();

    // ---- the context commands ----
    void OnReRecognizeAsExtrude();
    void OnReRecognizeAsRevolve();
    void OnReRecognizeAsHole();
    void OnReRecognizeAsRib();
    void OnCombine();
    /// 0 linear, 1 rectangular, 2 circular, 3 sketch, 4 mirror.
    void OnRecognizePattern(int kind);
    void OnRequestHostView();

    // ---- the tests behind the context menu ----
    int CanReRecognizeSelected();
    int CanCombineSelected();
    int CanRecognizePattern();
    int HasSelection();
    int CanReRecognizeAsRib();
    int CanReRecognizeAsHole();
    int CanReRecognizeAsRevolve();
    int CanReRecognizeAsExtrude();

    // ---- queries ----
    int GetFirstSelectedNode(CPFTreeFeat*& node);
    int GetNodesBeforeLastSelected(CObList& nodes);
    int GetNodesFromFirstToLastSelected(CObList& nodes);
    /// Brings the selection list in line with the selected items: nodes still selected keep
    /// their places, newly selected ones are appended in tree order. 1.
    int SyncSelectionList();
    /// Where the node comes from (the tree manager's answer); 0 without a manager.
    int GetNodeOriginText(CObject* node, CString& text);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    /// Redraws the tree control at once, its background erased first.
    void OnDraw(CDC* pDC) override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnEnable(BOOL enable);

    DECLARE_MESSAGE_MAP()

private:
    CPFTreeFeat* HeadNode();
    /// After a command changed the tree: the items afresh, nothing selected.
    void ShowChangedTree();
    void ReRecognizeAs(int target);
    std::vector<CPFTreeFeat*> RootChildren() const;

    CNewPFTreeCtrl m_TreeCtrl;
    CImageList* m_pImageList = nullptr;
    CObList m_OwnSelection{10};
    KVDocument* m_pDocument = nullptr;
    CPFTreeMgr* m_pManager = nullptr;
};
