// The selection-manager test dialog.
#include "diagnostics/KVTestSelMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "document/KVSelectedObject.h"
#include "document/KVSelectionManager.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IZanthec.h"

#include <cwchar>

namespace {

/// The hold a modeless dialog takes on the host document it picks from.
constexpr LONG kModelessDialogHold = 2;

// Takes the item by value and returns it with its rectangle set, so that a layout can be written
// as one initialiser list.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The manager's kind of a host selection type: 1 face, 0 edge, -1 any other.
int KindOfSelection(LONG type) {
    if (type == hostapi::kSelectFace) return KVSelectionFace;
    if (type == hostapi::kSelectEdge) return KVSelectionEdge;
    return -1;
}

/// The host's selection filter of the kind of the record's entity: 1 when it filters in.
int FilterStateOf(const KVSelectedObject& record) {
    CComQIPtr<IEntity> entity(record.GetEntity());
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    LONG type = 0;
    VARIANT_BOOL on = VARIANT_FALSE;
    // A record without an entity, a missing host or a failed query all read as a filter that is
    // off.
    if (!entity || host == nullptr || entity->GetSelectionType(&type) != S_OK ||
        host->GetSelectionFilter(type, &on) != S_OK)
        return 0;
    // VARIANT_TRUE is -1, so the value is brought to 1 before it appears in the list text.
    return on != VARIANT_FALSE ? 1 : 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(KVTestSelMgr, KVModelessDlg)

BEGIN_MESSAGE_MAP(KVTestSelMgr, KVModelessDlg)
    ON_COMMAND(KVTestSelMgr::IDC_RESELECT, &KVTestSelMgr::OnReselect)
END_MESSAGE_MAP()

KVTestSelMgr::KVTestSelMgr(CWnd* parent) : KVModelessDlg(IDD, parent) { RegisterTemplate(); }

// The constructor calls this for each dialog, and the early return keeps the template registered
// once. It must be in place before Open creates the window from the same id.
void KVTestSelMgr::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Selection Manager Test";
    layout.rect = {0, 0, 240, 220};
    layout.items = {Placed(classlib::ListBoxControl(IDC_RECORDS), {10, 10, 230, 170}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {90, 185, 160, 210}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {165, 185, 230, 210})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

// Creating the window runs OnInitDialog, so the document is obtained and the existing selection
// taken in before the dialog is shown.
int KVTestSelMgr::Open() {
    if (!Create(IDD, nullptr)) return 0;
    ShowWindow(SW_SHOW);
    return 1;
}

void KVTestSelMgr::DoDataExchange(CDataExchange* pDX) {
    KVModelessDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORDS, m_Records);
}

BOOL KVTestSelMgr::OnInitDialog() {
    KVModelessDlg::OnInitDialog();
    CenterWindow();
    m_pDocument = g_pKVApp != nullptr ? g_pKVApp->createDoc() : nullptr;
    // The host document takes the hold of a modeless window that picks from it.
    if (m_pDocument != nullptr) m_pHeldDocument = CComQIPtr<IModelDoc2>(m_pDocument->GetModelDoc());
    if (m_pHeldDocument) m_pHeldDocument->HoldDocument(kModelessDialogHold);
    // Whatever was already selected when the dialog opened is taken in as if it had just been
    // picked.
    OnSelectionChanged();
    return TRUE;
}

// Compares the host selection with the manager's records, switches those that differ and links the
// one that changed. With face A active and edge B newly picked, A is left alone, B is added and
// becomes the changed record. If A is then dropped, A is switched off and is the changed one.
void KVTestSelMgr::OnSelectionChanged() {
    // OnReselect clears and rebuilds the host selection; without this guard the half-built states
    // would be read as the user's own changes.
    if (m_bSelecting || m_pDocument == nullptr) return;
    KVSelectionManager* manager = m_pDocument->GetSelectionManager();
    IModelDoc* document = m_pDocument->GetModelDoc();
    CComPtr<ISelectionMgr> selection;
    if (manager == nullptr || document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection)
        return;
    // What each record was before the change.
    std::vector<std::pair<KVSelectedObject*, int>> before;
    // This refers to the manager's own list, so the search further down also sees records added in
    // between.
    const CObList& records = manager->GetRecords();
    for (POSITION at = records.GetHeadPosition(); at != nullptr;)
        if (auto* record = dynamic_cast<KVSelectedObject*>(records.GetNext(at)))
            before.emplace_back(record, record->IsActive());
    // The host's faces and edges; linking waits until the changed record is known.
    std::vector<std::pair<CComPtr<IDispatch>, int>> picked;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    for (LONG i = 1; i <= count; ++i) {
        LONG type = 0;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || selection->GetSelectedObject(i, &object) != S_OK ||
            !object)
            continue;
        const int kind = KindOfSelection(type);
        if (kind >= 0) picked.emplace_back(object, kind);
    }
    // The flag's earlier value is kept and put back after both loops, so that a capture already
    // under way is not ended here.
    const int deferred = manager->m_bCaptured;
    manager->m_bCaptured = 1;
    for (const auto& [object, kind] : picked) {
        KVSelectedObject* record = nullptr;
        // AddSelection also serves to switch an active record off, as the next loop uses it. A
        // picked object that is already active must therefore be left out, or it would be lost.
        if (manager->FindSelectedObject(object, record) == 0 || record->IsActive() == 0)
            manager->AddSelection(object, kind);
    }
    // An active record of a face or edge the host no longer holds goes off.
    for (const auto& [record, active] : before) {
        // Records of other kinds, such as loops, are skipped because the picked list holds only
        // faces and edges; they would otherwise seem dropped every time.
        if (active == 0 || (record->Type() != KVSelectionFace && record->Type() != KVSelectionEdge)) continue;
        bool held = false;
        for (const auto& entry : picked) {
            KVSelectedObject* found = nullptr;
            // The comparison is by record, through the manager's own lookup, not by interface
            // pointer.
            held = held || (manager->FindSelectedObject(entry.first, found) == 1 && found == record);
        }
        if (!held) manager->AddSelection(record->GetEntity(), record->Type());
    }
    manager->m_bCaptured = deferred;
    // The one record whose state changed: a new one, or one switched on or off.
    KVSelectedObject* changed = nullptr;
    // The search stops at the first difference, so one record is linked for each notification even
    // if several changed.
    for (POSITION at = records.GetHeadPosition(); at != nullptr && changed == nullptr;) {
        auto* record = dynamic_cast<KVSelectedObject*>(records.GetNext(at));
        if (record == nullptr) continue;
        bool known = false;
        for (const auto& [old, active] : before)
            if (old == record) {
                known = true;
                if (active != record->IsActive()) changed = record;
            }
        if (!known) changed = record;
    }
    if (changed != nullptr) manager->LinkEdgesAndLoops(changed);
    // Posting lets the current notification finish before the host selection is cleared and
    // remade; the message then reaches OnReselect through the command map.
    if (m_hWnd != nullptr) PostMessage(WM_COMMAND, IDC_RESELECT, 0);
}

void KVTestSelMgr::OnReselect() {
    if (m_pDocument == nullptr) return;
    KVSelectionManager* manager = m_pDocument->GetSelectionManager();
    IModelDoc* document = m_pDocument->GetModelDoc();
    if (manager == nullptr || document == nullptr) return;
    // Must be set before the clearing, which is itself a selection change: it would otherwise
    // switch the active records off.
    m_bSelecting = true;
    document->ClearSelection(0);
    const CObList& records = manager->GetRecords();
    // Three passes over the same list fix the order of selection whatever the order of the
    // records: loops, then faces, then edges. The selection is cleared only once, before the first
    // pass.
    for (int type : {static_cast<int>(KVSelectionLoop), static_cast<int>(KVSelectionFace),
                     static_cast<int>(KVSelectionEdge)})
        for (POSITION at = records.GetHeadPosition(); at != nullptr;) {
            auto* record = dynamic_cast<KVSelectedObject*>(records.GetNext(at));
            if (record == nullptr || record->IsActive() == 0 || record->Type() != type) continue;
            CComQIPtr<IEntity> entity(record->GetEntity());
            VARIANT_BOOL done = VARIANT_FALSE;
            if (entity) entity->Select(VARIANT_TRUE, 0, &done);
        }
    m_bSelecting = false;
    ListRecords();
}

// Relies on OnReselect having checked the document and its manager.
void KVTestSelMgr::ListRecords() {
    if (m_Records.m_hWnd == nullptr) return;
    const CObList& records = m_pDocument->GetSelectionManager()->GetRecords();
    for (POSITION at = records.GetHeadPosition(); at != nullptr;) {
        auto* record = dynamic_cast<KVSelectedObject*>(records.GetNext(at));
        if (record == nullptr) continue;
        CString kind;
        record->GetTypeName(kind);
        CString text;
        text.Format(L"%s <%d>", kind.GetString(), FilterStateOf(*record));
        // The text is the key of a line, so two active faces with the same filter state share one.
        // A negative index means that the text is not listed yet.
        const int shown = m_Records.FindStringExact(-1, text);
        if (record->IsActive() != 0 && shown < 0) m_Records.AddString(text);
        if (record->IsActive() == 0 && shown >= 0) m_Records.DeleteString(static_cast<UINT>(shown));
    }
}

KVTestSelMgr::~KVTestSelMgr() { End(); }

// Can run several times: closing with OK calls it, and destroying the window and the object call
// it again. The first run leaves both pointers null, so later ones do nothing.
void KVTestSelMgr::End() {
    // The hold ends as the modeless dialogs end theirs: given back twice.
    if (m_pHeldDocument) {
        m_pHeldDocument->ReleaseDocument();
        m_pHeldDocument->ReleaseDocument();
        m_pHeldDocument.Release();
    }
    // Only the document this dialog made; another made since is not this dialog's to remove.
    if (m_pDocument != nullptr && g_pKVApp != nullptr && g_pKVApp->GetCurrentActiveDocument() == m_pDocument)
        g_pKVApp->removeDoc();
    m_pDocument = nullptr;
}

BOOL KVTestSelMgr::DestroyWindow() {
    // The hold and the document are given up before the window goes.
    End();
    return KVModelessDlg::DestroyWindow();
}

void KVTestSelMgr::OnOK() {
    End();
    KVModelessDlg::OnOK();
}

void KVTestSelMgr::OnCancel() {
    End();
    KVModelessDlg::OnCancel();
}
