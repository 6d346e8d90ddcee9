// CPFTreeDialog: the tree dialog's layout, placement and the stages it resumes.
#include "feature_tree/CPFTreeDialog.h"

#include "core/DialogPlacement.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "document/CFeatHighLighter.h"
#include "document/KVDocument.h"
#include "environment/KVHelpSystem.h"
#include "document/KVSelectionManager.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeView.h"
#include "platform/host/IEntity.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IFeature.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/com/CComBSTR.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/DialogTemplate.h"
#include "core/CResourceSwitch.h"

#include <algorithm>
#include <vector>

namespace {

// Works on its own copy of the item, so the item handed in keeps its rectangle.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The button's callback line, unless the button is pressed by a replayed command.
bool Journalling() {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // Without an application or a journal manager there is no journalling; otherwise the macro
    // status must be 0.
    return journal != nullptr && journal->GetMacroRunStatus() == 0;
}

// Reads no dialog member. Journalling has already checked the application and its journal manager,
// so both can be used here without another test.
void JournalButton(const wchar_t* command) {
    if (Journalling()) g_pKVApp->GetJournalManager()->WriteCommand(CString(command));
}

// Set by each constructor, so the last dialog made wins. A destructor clears it only when it still
// points to the dialog going away, which keeps a newer dialog's entry.
CPFTreeDialog* g_pTreeDialog = nullptr;

// Holds the dialogs handed to Bury until the next constructor deletes them.
std::vector<CPFTreeDialog*>& Graveyard() {
    static std::vector<CPFTreeDialog*> buried;
    return buried;
}

// Accepts a null document and a document without a highlighter; both do nothing.
void ClearHighlight(KVDocument* document) {
    if (CFeatHighLighter* highlighter = document != nullptr ? document->GetFeatureHighLighter() : nullptr)
        highlighter->ClearHighlight();
}

}  // namespace

IMPLEMENT_DYNAMIC(CPFTreeDialog, KVModelessDlg)

BEGIN_MESSAGE_MAP(CPFTreeDialog, KVModelessDlg)
    ON_COMMAND(CPFTreeDialog::IDC_MAP, &CPFTreeDialog::OnMapFeatures)
    ON_COMMAND(CPFTreeDialog::IDC_LINEAR, &CPFTreeDialog::OnLinearPattern)
    ON_COMMAND(CPFTreeDialog::IDC_CIRCULAR, &CPFTreeDialog::OnCircularPattern)
    ON_COMMAND(CPFTreeDialog::IDC_RECTANGULAR, &CPFTreeDialog::OnRectangularPattern)
    ON_COMMAND(CPFTreeDialog::IDC_SKETCH, &CPFTreeDialog::OnSketchPattern)
    ON_COMMAND(CPFTreeDialog::IDC_CONTINUE, &CPFTreeDialog::OnContinue)
    ON_COMMAND(CPFTreeDialog::IDC_UNDO, &CPFTreeDialog::OnUndo)
    ON_COMMAND(CPFTreeDialog::IDC_REDO, &CPFTreeDialog::OnRedo)
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDHELP, &CPFTreeDialog::OnHelpButton)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRect CPFTreeDialog::m_rcSavedPosition(0, 0, 0, 0);

void CPFTreeDialog::RegisterTemplate() {
    // The template is the resource library's: its layout is registered for that module.
    CResourceSwitch resources;
    // The test runs under the resource switch, so it asks about the same module the layout is
    // registered for. Every constructor calls this, and only the first registration goes through.
    if (AfxIsDialogTemplateRegistered(AfxGetResourceHandle(), IDD)) return;
    DialogTemplate layout;
    layout.caption = L"Recognised Feature Tree";
    layout.rect = {0, 0, 300, 200};
    DialogItemTemplate message = classlib::EditBox(IDC_MESSAGE, ES_MULTILINE | ES_READONLY);
    message.text = L"Combine, re-recognise or pattern the features in the tree, then map them.";
    layout.items = {Placed(message, {10, 10, 290, 50}),
                    Placed(classlib::PushButton(IDC_LINEAR, L"Linear"), {10, 60, 75, 85}),
                    Placed(classlib::PushButton(IDC_RECTANGULAR, L"Rectangular"), {80, 60, 145, 85}),
                    Placed(classlib::PushButton(IDC_CIRCULAR, L"Circular"), {150, 60, 215, 85}),
                    Placed(classlib::PushButton(IDC_SKETCH, L"Sketch"), {220, 60, 290, 85}),
                    Placed(classlib::PushButton(IDC_UNDO, L"Undo"), {10, 100, 60, 125}),
                    Placed(classlib::PushButton(IDC_REDO, L"Redo"), {65, 100, 115, 125}),
                    Placed(classlib::PushButton(IDC_CONTINUE, L"Continue"), {10, 140, 80, 165}),
                    Placed(classlib::PushButton(IDC_MAP, L"Map", true), {85, 140, 155, 165}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {160, 140, 225, 165}),
                    Placed(classlib::PushButton(IDHELP, L"Help"), {230, 140, 290, 165})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CPFTreeDialog::CPFTreeDialog(KVDocument* document) : KVModelessDlg(IDD, nullptr), m_pDocument(document) {
    RegisterTemplate();
    m_WhiteBrush.CreateSolidBrush(kWhite);
    // The dialogs buried while their handlers ran are done by now.
    std::vector<CPFTreeDialog*> buried;
    // Swapping empties the shared list before anything is deleted, so a dialog buried during these
    // deletes goes into the fresh list and cannot upset the loop.
    buried.swap(Graveyard());
    for (CPFTreeDialog* dialog : buried) delete dialog;
    // Comes after the deletes: a buried dialog that was still the current one has cleared the
    // pointer by now, and this dialog takes it over.
    g_pTreeDialog = this;
}

CPFTreeDialog::~CPFTreeDialog() {
    // The window must go while the dialog's members still exist, because DestroyWindow uses the
    // brush.
    if (m_hWnd != nullptr) DestroyWindow();
    if (g_pTreeDialog == this) g_pTreeDialog = nullptr;
}

CPFTreeDialog* CPFTreeDialog::GetPFTreeDialog() { return g_pTreeDialog; }

// Called instead of delete while one of the dialog's handlers is still on the stack. The handlers
// keep the document in a local variable, since m_pDocument can turn null under them.
void CPFTreeDialog::Bury(CPFTreeDialog* dialog) {
    if (dialog == nullptr) return;
    // The document it served is gone.
    dialog->m_pDocument = nullptr;
    Graveyard().push_back(dialog);
}

int CPFTreeDialog::CreateModeless(bool hidden) {
    {
        // The window is built from the resource library's template.
        CResourceSwitch resources;
        // Creating the window runs OnInitDialog, which decides whether Continue is enabled.
        // SetStageOnAccept therefore has to be called before CreateModeless.
        if (!Create(IDD, nullptr)) return 0;
    }
    ShowWindow(hidden ? SW_HIDE : SW_SHOW);
    return 1;
}

void CPFTreeDialog::SetStageValues(const int (&values)[kStageValueCount]) {
    for (int i = 0; i < kStageValueCount; ++i) m_StageValues[i] = values[i];
}

int CPFTreeDialog::GetStageValue(int index) const {
    // An index outside 0 to 4 answers 0 and reads nothing.
    return index >= 0 && index < kStageValueCount ? m_StageValues[index] : 0;
}

BOOL CPFTreeDialog::OnInitDialog() {
    KVModelessDlg::OnInitDialog();
    // The host document is held while the tree takes picks from it; every way out gives it back.
    if (IModelDoc2* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc2() : nullptr) model->HoldDocument(2);
    PlaceDialogAtSavedPosition(*this, m_rcSavedPosition, m_bIgnoreNextMove);
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    // Without a tree both buttons start disabled.
    SetUndoRedoButtons(tree != nullptr ? tree->CanUndo() : 0, tree != nullptr ? tree->CanRedo() : 0);
    if (CWnd* proceed = GetDlgItem(IDC_CONTINUE)) proceed->EnableWindow(CanContinue() != 0);
    if (m_pDocument != nullptr) m_pDocument->EnablePartNotifications();
    if (IModelDoc2* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc2() : nullptr) {
        LONG saved = 0;
        VARIANT_BOOL done = VARIANT_FALSE;
        // The old value is kept only when it could be read and the new one was really set. If
        // either step fails, m_bHostValueSaved stays 0 and EndWithoutFeatures leaves the host
        // setting alone.
        if (model->GetDocumentSetting(hostapi::kDocumentSettingAddinPicking, &saved) == S_OK &&
            model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, 1, &done) == S_OK && done != VARIANT_FALSE) {
            m_nSavedHostValue = saved;
            m_bHostValueSaved = 1;
        }
    }
    // Only faces are picked while the tree is open.
    if (KVSelectionManager* filters = m_pDocument != nullptr ? m_pDocument->GetSelectionManager() : nullptr) {
        // Saving has to come before clearing, or DestroyWindow would have only the emptied filters
        // to restore.
        filters->SaveSelectionFilters();
        filters->ClearSelectionFilters();
        // The 2 is the selection type that OnSelectionChanged also asks for.
        filters->SetSelectionFilter(2, 1);
    }
    KVDocument::m_bKVTreeEnabled = 1;
    return TRUE;
}

void CPFTreeDialog::DoDataExchange(CDataExchange* pDX) {
    KVModelessDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE, m_Message);
}

HBRUSH CPFTreeDialog::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
    const HBRUSH standard = CDialog::OnCtlColor(dc, window, kind);
    // The box is recognised by its id and not by the kind, because Windows reports a read-only
    // edit box as a static control.
    if (window == nullptr || window->GetDlgCtrlID() != IDC_MESSAGE) return standard;
    // DestroyWindow deletes the brush, so it is made again if the box is drawn without one. It is
    // a member because the system still uses the handle after this method returns.
    if (m_WhiteBrush.GetSafeHandle() == nullptr) m_WhiteBrush.CreateSolidBrush(kWhite);
    if (dc != nullptr) dc->SetBkColor(kWhite);
    return m_WhiteBrush;
}

BOOL CPFTreeDialog::DestroyWindow() {
    m_WhiteBrush.DeleteObject();
    // Asks the application for the document instead of using m_pDocument, which is null in a
    // buried dialog.
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (KVSelectionManager* filters = document != nullptr ? document->GetSelectionManager() : nullptr)
        filters->RestoreSelectionFilters();
    return KVModelessDlg::DestroyWindow();
}

// Works in three steps: collects the picked faces, finds the shown nodes that own them and notes
// their names, then selects the tree items carrying those names.
void CPFTreeDialog::OnSelectionChanged() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return;
    // Notifications are off while the tree's selection is rebuilt. Every return below this line
    // has to switch them on again.
    document->DisablePartNotifications();
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    CPFTreeView* view = tree != nullptr ? tree->GetTreeView() : nullptr;
    CComPtr<ISelectionMgr> selection;
    IModelDoc* model = document->GetModelDoc();
    if (view == nullptr || view->GetTreeCtrl().GetSafeHwnd() == nullptr || model == nullptr ||
        FAILED(model->GetSelectionManager(&selection)) || !selection) {
        document->EnablePartNotifications();
        return;
    }
    CNewPFTreeCtrl& control = view->GetTreeCtrl();
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // An empty selection counts only on repetition. After a pick m_bEmptySelection is 0: the first
    // empty call just sets it to 1, and the second clears the tree. It starts at 1, so the first
    // empty call after opening clears at once. A set m_bClearedSelection skips the waiting and is
    // used up here.
    if (count <= 0) {
        if (m_bEmptySelection == 1 || control.m_bClearedSelection == 1) {
            control.OnClearSelection();
            document->EnablePartNotifications();
            control.m_bClearedSelection = 0;
        } else {
            m_bEmptySelection = 1;
            document->EnablePartNotifications();
        }
        return;
    }
    m_bEmptySelection = 0;
    std::vector<CComPtr<IEntity>> entities;
    // The host counts selected objects from 1, so the last index is count itself. Objects of
    // another type, or that cannot be fetched as an entity, are skipped.
    for (LONG index = 1; index <= count; ++index) {
        LONG type = 0;
        if (FAILED(selection->GetSelectedObjectType(index, &type)) || type != 2) continue;
        CComPtr<IDispatch> object;
        if (FAILED(selection->GetSelectedObject(index, &object)) || !object) continue;
        CComQIPtr<IEntity> entity(object.p);
        if (entity) entities.push_back(entity);
    }
    std::vector<CString> names;
    CObList& nodes = tree->GetFeatureList();
    // Ends early once every picked face has found its node.
    for (POSITION at = nodes.GetHeadPosition(); at != nullptr && !entities.empty();) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(at));
        if (node == nullptr || node->GetState() != PFTreeShown) continue;
        const MODENT_LIST& faces = node->GetEntities();
        for (auto entity = entities.begin(); entity != entities.end(); ++entity) {
            // COM guarantees a stable pointer only for IUnknown, so both sides are queried for it
            // before they are compared; other interface pointers to the same face may differ.
            CComPtr<IUnknown> identity;
            entity->p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
            bool owned = false;
            for (int i = 0; i < faces.num_ents() && !owned; ++i) {
                CComPtr<IUnknown> face;
                if (faces[i] != nullptr) faces[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&face));
                owned = face && face == identity;
            }
            if (!owned) continue;
            CString name;
            node->GetNodeName(name);
            names.push_back(name);
            // Each node takes at most one entity. The break has to follow, because erase
            // invalidates the iterator. With two faces of one node picked, the first already
            // selects it; the second stays in the list and is dropped if no later node owns it.
            entities.erase(entity);
            break;
        }
    }
    entities.clear();
    // The old selection goes first, so that only the items found below end up selected.
    control.ClearSelection(1);
    HTREEITEM root = control.GetRootItem();
    for (HTREEITEM item = root != nullptr ? control.GetChildItem(root) : nullptr; item != nullptr;
         item = control.GetNextSiblingItem(item)) {
        // Nodes and items are matched by text, so an item's label must equal what GetNodeName
        // gives. Only the direct children of the root are searched.
        const CString label = control.GetItemText(item);
        if (std::find(names.begin(), names.end(), label) == names.end()) continue;
        control.SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        control.EnsureVisible(item);
    }
    // The item states were set directly on the control, so the view's own list is brought into
    // line afterwards.
    view->SyncSelectionList();
    document->EnablePartNotifications();
}

int CPFTreeDialog::SetUndoRedoButtons(int undoEnabled, int redoEnabled) {
    CWnd* undo = m_hWnd != nullptr ? GetDlgItem(IDC_UNDO) : nullptr;
    CWnd* redo = m_hWnd != nullptr ? GetDlgItem(IDC_REDO) : nullptr;
    // Both buttons are looked up before either is changed: the pair is updated together or not at
    // all. Without a window both are null and the answer is 0.
    if (undo == nullptr || redo == nullptr) return 0;
    undo->EnableWindow(undoEnabled != 0);
    redo->EnableWindow(redoEnabled != 0);
    return 1;
}

namespace {

// The tree of the active document, which need not be the one this dialog was made for; null
// without an application, a document or a tree.
CPFTreeMgr* ActiveTree() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    return tree;
}

}  // namespace

int CPFTreeDialog::UpdateUndoRedoButtons() {
    CPFTreeMgr* tree = ActiveTree();
    if (tree == nullptr) return 0;
    return SetUndoRedoButtons(tree->CanUndo(), tree->CanRedo());
}

void CPFTreeDialog::OnUndo() {
    if (CPFTreeMgr* tree = ActiveTree()) tree->Undo();
    // Runs even when there was nothing to undo, so the buttons always show the tree's present
    // state.
    UpdateUndoRedoButtons();
}

void CPFTreeDialog::OnRedo() {
    if (CPFTreeMgr* tree = ActiveTree()) tree->Redo();
    UpdateUndoRedoButtons();
}

void CPFTreeDialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    KeepDialogPosition(m_rcSavedPosition, m_bIgnoreNextMove, x, y, L"uiCPFTreeDialog_c");
}

void CPFTreeDialog::OnOK() {
    if (m_nStageOnAccept == KvStageMapFeatures)
        OnMapFeatures();
    else
        ContinueTo();
}

// Cancel asks for a journal line; the close box does not, and it also releases the host document
// earlier.
void CPFTreeDialog::OnCancel() { EndWithoutFeatures(true, false); }

void CPFTreeDialog::OnClose() { EndWithoutFeatures(false, true); }

void CPFTreeDialog::ReleaseHostDocument(KVDocument* document) {
    if (IModelDoc2* model = document != nullptr ? document->GetModelDoc2() : nullptr) model->ReleaseDocument();
}

// Gives the host its state back, closes the window, then runs the terminate stage and finishes the
// recognition. The order matters because the last steps may take the document and the tree away.
void CPFTreeDialog::EndWithoutFeatures(bool journal, bool closeBox) {
    // Decided now: ending the recognition resets the macro state.
    const bool record = journal && Journalling();
    // Kept locally because Bury can clear m_pDocument while this method is still running.
    KVDocument* document = m_pDocument;
    // The host document is released once on either path: here for the close box, after the
    // terminate stage is set for Cancel.
    if (closeBox) ReleaseHostDocument(document);
    ClearHighlight(document);
    if (document != nullptr) document->DisablePartNotifications();
    if (m_bHostValueSaved == 1 && document != nullptr) {
        if (IModelDoc2* model = document->GetModelDoc2()) {
            LONG current = 0;
            VARIANT_BOOL done = VARIANT_FALSE;
            model->GetDocumentSetting(hostapi::kDocumentSettingAddinPicking, &current);
            model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, m_nSavedHostValue, &done);
        }
        // Marks the setting as returned, so a second pass would not write the old value again.
        m_bHostValueSaved = 0;
    }
    if (!closeBox) KVDocument::m_bKVTreeEnabled = 0;
    m_bResuming = true;
    if (closeBox)
        KVModelessDlg::OnClose();
    else
        KVModelessDlg::OnCancel();
    if (document != nullptr) {
        document->DestroyGraphicsView();
        // ProcessNextStage works from m_nStage, so the stage has to be set before that call.
        document->m_nStage = KvStageTerminate;
        document->RestoreAutoSave();
        if (!closeBox) ReleaseHostDocument(document);
        document->ProcessNextStage();
    }
    KVDocument::m_bKVTreeEnabled = 0;
    // The document may go with its tree, and this dialog with them (buried, not deleted):
    // nothing of the dialog is touched after it.
    if (g_pKVApp == nullptr) return;
    g_pKVApp->PostExtractFeatures();
    // JournalCancel tests the macro status again, but by now a replay may look finished. The
    // answer taken at the start keeps a replayed Cancel out of the journal.
    if (record) JournalCancel();
    // The document pointer is only compared, never followed, as the document may be gone. The
    // member is written only if that document is still the active one.
    if (document != nullptr && g_pKVApp->GetCurrentActiveDocument() == document) m_bResuming = false;
}

void CPFTreeDialog::JournalMapFeatures() { JournalButton(L"PFTreeMapFeatures"); }

void CPFTreeDialog::JournalCancel() { JournalButton(L"PFTreeOnCancel"); }

void CPFTreeDialog::JournalContinue() { JournalButton(L"PFTreeOnContinueRecognition"); }

int CPFTreeDialog::PlaybackMapFeatures() {
    // Outside a replay nothing happens, yet the answer is still 1, so the result does not tell
    // whether the button's action ran.
    if (IsReplayedCommandRunning()) OnMapFeatures();
    return 1;
}

int CPFTreeDialog::PlaybackCancel() {
    if (IsReplayedCommandRunning()) OnCancel();
    return 1;
}

int CPFTreeDialog::PlaybackContinue() {
    if (IsReplayedCommandRunning()) OnContinue();
    return 1;
}

int CPFTreeDialog::CanContinue() const {
    if (m_nStageOnAccept == KvStageMapFeatures) return 0;
    // A dialog without a document counts as one without base features, so Continue is offered. A
    // single entry in m_BaseFeatureList is enough to withdraw it.
    return m_pDocument == nullptr || m_pDocument->m_BaseFeatureList.IsEmpty() ? 1 : 0;
}

void CPFTreeDialog::OnContinue() {
    // The disabled button alone is not enough: PlaybackContinue calls this method directly.
    if (CanContinue() == 0) return;
    ContinueTo();
}

// Closes the window, gives the host document back, prepares the chosen stage and runs it, and only
// then removes the tree's view.
void CPFTreeDialog::ContinueTo() {
    KVDocument* document = m_pDocument;
    // Read before the window closes, so the rest of the method works with the stage chosen at that
    // moment.
    const int stage = m_nStageOnAccept;
    m_bResuming = true;
    // The base version is named on purpose: this class's own OnOK calls ContinueTo and would
    // recurse.
    KVModelessDlg::OnOK();
    if (document == nullptr) {
        m_bResuming = false;
        return;
    }
    ReleaseHostDocument(document);
    ClearHighlight(document);
    if (stage == KvStageMapFeatures) {
        document->DisablePartNotifications();
        // The tree showed the part's original body: the features are created on the working body.
        CComPtr<IFeature> feature;
        // Any answer but S_OK leaves the pointer empty, and the loop below does not start.
        if (document->GetModelDoc() != nullptr && document->GetModelDoc()->GetFirstFeature(&feature) != S_OK)
            feature.Release();
        // Walks the host's features in order and stops at the first one of type Imported or
        // BaseBody, so at most one feature gets the working body. A null working body changes
        // nothing but still ends the search.
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            const std::wstring name = type.ToWString();
            if (name == L"Imported" || name == L"BaseBody") {
                SHORT replaced = 0;
                if (document->m_WorkingBody.notNULL()) feature->SetBody(document->m_WorkingBody.data(), &replaced);
                break;
            }
            // The next feature is fetched into a separate pointer, since the current one is still
            // needed for the call. A failed call empties it, which ends the loop.
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) next.Release();
            feature = next;
        }
        // Rebuilds after the body was exchanged, so the map stage starts from the updated part.
        document->ForceRebuild();
    } else {
        // Only Continue is journalled here; OnMapFeatures has written its own line before it calls
        // this method.
        JournalContinue();
    }
    // The tree's session already is a step of the undo list: the page adds none of its own.
    document->m_bSkipPageUndo = 1;
    document->m_nStage = static_cast<KvStage_e>(stage);
    document->ProcessNextStage();
    CPFTreeMgr* tree = nullptr;
    // The tree is looked up again after the stage has run, since that stage may have removed it.
    document->GetParallelFeatureTreeMgr(tree);
    if (tree != nullptr) tree->DestroyTreeView();
    KVDocument::m_bKVTreeEnabled = 0;
    m_bResuming = false;
}

void CPFTreeDialog::OnMapFeatures() {
    KVDocument* document = m_pDocument;
    ClearHighlight(document);
    KVDocument::m_bKVTreeEnabled = 0;
    // Written first, while the macro status is still the one the button was pressed under; ending
    // the recognition resets it.
    JournalMapFeatures();
    if (document != nullptr) {
        document->DestroyGraphicsView();
        document->RestoreAutoSave();
    }
    // Overrides whatever stage the dialog was given and must come before ContinueTo, which reads
    // it. A dialog meant for interactive recognition thus still maps when Map is pressed.
    m_nStageOnAccept = KvStageMapFeatures;
    ContinueTo();
    // The document may go with its tree, and this dialog with them (buried, not deleted).
    m_bResuming = true;
    if (g_pKVApp == nullptr) return;
    g_pKVApp->PostExtractFeatures();
    // As in EndWithoutFeatures, the dialog is touched again only if its document is still the
    // active one.
    if (document != nullptr && g_pKVApp->GetCurrentActiveDocument() == document) m_bResuming = false;
}

void CPFTreeDialog::OnHelpButton() {
    // Without a help system the button does nothing.
    if (KVHelpSystem* help = KVHelpSystem::Instance()) help->ShowHelp(kHelpTopic, 1);
}

BOOL CPFTreeDialog::OnHelpInfo(HELPINFO*) {
    OnHelpButton();
    // TRUE reports the F1 request as handled.
    return TRUE;
}

void CPFTreeDialog::OnAutoPattern(int kind) {
    CPFTreeMgr* tree = nullptr;
    // Uses the dialog's own document, unlike undo and redo, which ask for the active one. Without
    // a document or tree the button does nothing.
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    // The kind is passed on unchanged: the Circular button, for example, arrives here as 2.
    if (tree != nullptr) tree->AutoRecognizePatterns(kind, 0, 0);
}
