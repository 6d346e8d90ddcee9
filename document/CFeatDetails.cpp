// CFeatDetails: the dialog's layout, the lines of the selected tree items and the white details
// box.
#include "document/CFeatDetails.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

// Fills a read-only edit box with one line for each selected item of a feature tree. The
// constructor registers the layout if needed and leaves the tree in a file-level pointer, which
// OnInitDialog reads once the controls exist. It then walks the whole tree in display order and
// asks the current document's feature tree manager for the details of each selected item. Because
// the pointer is shared, the tree of the most recently constructed dialog is the one read.
constexpr COLORREF kWhite = 0xFFFFFF;

/// The tree of the dialog being opened; its initialisation reads it.
CTreeCtrl* g_pDetailsTree = nullptr;

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The item after item in the tree's order (children first, then the next sibling, then the
/// next sibling of an ancestor); null after the last.
HTREEITEM NextInTreeOrder(const CTreeCtrl& tree, HTREEITEM item) {
    if (HTREEITEM child = tree.GetNextItem(item, TVGN_CHILD)) return child;
    // Starts at the item itself and climbs until some level has a next sibling. If A has the
    // single child A1 and is followed by B, A1 has neither child nor sibling, so the climb reaches
    // A and returns B.
    for (HTREEITEM at = item; at != nullptr; at = tree.GetNextItem(at, TVGN_PARENT))
        if (HTREEITEM next = tree.GetNextItem(at, TVGN_NEXT)) return next;
    return nullptr;
}

CString DetailsOf(DWORD_PTR data) {
    CString text;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CPFTreeMgr* tree = nullptr;
    // Without a document or a tree manager the text stays empty, and the item's line ends after
    // the separator.
    if (document != nullptr && document->GetParallelFeatureTreeMgr(tree) == 1 && tree != nullptr)
        tree->GetFeatureDetailsText(data, text);
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFeatDetails, CDialog)

BEGIN_MESSAGE_MAP(CFeatDetails, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFeatDetails::CFeatDetails(CTreeCtrl* tree) : CDialog(IDD, tree) {
    RegisterTemplate();
    g_pDetailsTree = tree;
}

CFeatDetails::~CFeatDetails() {
    if (g_pDetailsTree == GetParent()) g_pDetailsTree = nullptr;
}

void CFeatDetails::RegisterTemplate() {
    // An existing layout is kept, so constructing further dialogs does not register it again.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Feature Details";
    layout.rect = {0, 0, 400, 300};
    layout.items = {Placed(classlib::EditBox(IDC_DETAILS, ES_MULTILINE | ES_READONLY), {10, 10, 390, 250}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {310, 260, 390, 285})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

BOOL CFeatDetails::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* details = static_cast<CEdit*>(GetDlgItem(IDC_DETAILS));
    const CTreeCtrl* tree = g_pDetailsTree;
    if (details == nullptr || tree == nullptr) return TRUE;
    const HTREEITEM root = tree->GetRootItem();
    for (HTREEITEM item = root; item != nullptr; item = NextInTreeOrder(*tree, item)) {
        // Skips only this item; its children are still visited, because the loop steps on from it.
        if ((tree->GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) == 0) continue;
        CString line = tree->GetItemText(item);
        // The root shows its text alone; its item data is not looked up as a feature.
        if (item != root) {
            line += L" : ";
            line += DetailsOf(tree->GetItemData(item));
        }
        line += L"\r\n";
        // Inserts at the caret, which moves behind the new text, so the lines follow one another.
        // FALSE keeps the insertion out of the undo buffer.
        details->ReplaceSel(line, FALSE);
    }
    return TRUE;
}

HBRUSH CFeatDetails::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
    const HBRUSH standard = CDialog::OnCtlColor(dc, window, kind);
    // The control's id is tested rather than the kind, since Windows reports a read-only edit box
    // as a static control.
    if (window == nullptr || window->GetDlgCtrlID() != IDC_DETAILS) return standard;
    // Created on first use and kept as a member, because the brush must outlive this call while
    // Windows paints with it.
    if (m_WhiteBrush.GetSafeHandle() == nullptr) m_WhiteBrush.CreateSolidBrush(kWhite);
    // Colours the background behind the characters; the returned brush fills the rest of the box.
    if (dc != nullptr) dc->SetBkColor(kWhite);
    return m_WhiteBrush;
}
