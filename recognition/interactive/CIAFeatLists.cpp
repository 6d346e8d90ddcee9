// CIAFeat: the dialog's two selection lists. Each pick in the host becomes a record of the
// document's selection manager; the lists show the records and the host selection is put back
// to show exactly the active ones. The list boxes are headless: entries with their text and
// their record, and the selected entry.
#include "recognition/interactive/CIAFeat.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "document/KVSelectedObject.h"
#include "document/KVSelectionManager.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/WinUser.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"

#include <algorithm>
#include <ctime>

// Set to 0 at the start of each SyncSelectionManager run and to 1 when that run is the second half
// of a snapshot pair. OnSelectionChanged reads it afterwards to decide whether the chain may be
// expanded.
int CIAFeat::s_bSnapshotTaken = 0;
// Holds a record only between the snapshot comparison and the LinkEdgesAndLoops call in
// SyncSelectionManager, and is null again when the comparison ends.
KVSelectedObject* CIAFeat::s_pChangedRecord = nullptr;

namespace {

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

KVSelectionManager* CurrentSelectionManager() {
    KVDocument* document = CurrentDocument();
    return document != nullptr ? document->GetSelectionManager() : nullptr;
}

// The text doubles as the key by which FindLabel and DeleteLabel find an entry, so type name and
// display number together must tell records apart. A type name T with number 3 gives "T <3>".
std::wstring LabelOf(const KVSelectedObject& record) {
    CString name;
    record.GetTypeName(name);
    return name.str() + L" <" + std::to_wstring(record.GetDisplayNumber()) + L">";
}

// Copies the pointers out of the manager's list, so callers can filter and walk them repeatedly
// without holding a list position. The records still belong to the manager.
std::vector<KVSelectedObject*> Records(KVSelectionManager& manager) {
    std::vector<KVSelectedObject*> records;
    for (POSITION at = manager.GetRecords().GetHeadPosition(); at != nullptr;)
        records.push_back(static_cast<KVSelectedObject*>(manager.GetRecords().GetNext(at)));
    return records;
}

bool IsFaceRecord(const KVSelectedObject& record) {
    return record.Type() == KVSelectionFace || record.Type() == KVSelectionUpToFace;
}

bool ListHolds(const CObList& list, const KVSelectedObject* record) {
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        if (list.GetNext(at) == record) return true;
    return false;
}

/// The first record of first that second does not hold; null when none.
KVSelectedObject* FirstMissing(const CObList& first, const CObList& second) {
    // Records are compared by address, and the order of the arguments matters: {A, B} against {A}
    // gives B, while {A} against {A, B} gives null. A caller looking for any difference has to ask
    // both ways.
    for (POSITION at = first.GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KVSelectedObject*>(first.GetNext(at));
        if (!ListHolds(second, record)) return record;
    }
    return nullptr;
}

// The pointer returned is borrowed: the reference taken by the query is released on return, so the
// entity must be held elsewhere while the result is in use.
IDispatch* DispatchOf(IUnknown* entity) {
    CComQIPtr<IDispatch> dispatch(entity);
    return dispatch.p;
}

/// The record of a host entity; null when it has none.
KVSelectedObject* RecordOf(KVSelectionManager& manager, IUnknown* entity) {
    KVSelectedObject* record = nullptr;
    manager.FindSelectedObject(DispatchOf(entity), record);
    return record;
}

void RecordJournalLine(const wchar_t* text) {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal == nullptr) return;
    CString line(text);
    journal->RecordLine(line, nullptr);
}

/// Takes the link out of the loop record's links.
void Unlink(KVSelectedObject& loop, KVSelectedObject* link) {
    // A link that is not in the list is ignored. Only the list position goes; the link's m_bLinked
    // mark is left to the caller, which has to clear it as well.
    if (POSITION at = loop.m_Links.Find(link)) loop.m_Links.RemoveAt(at);
}

/// The loop's remaining links lose their loop-owned mark and the links are emptied.
void ReleaseLinks(KVSelectedObject& loop) {
    // The marks are cleared before the list is emptied, because afterwards the links can no longer
    // be reached from the loop. Once unmarked, an active link passes the m_bLinked == 0 filters of
    // RefreshSelectionLists and is listed in its own right.
    for (POSITION at = loop.m_Links.GetHeadPosition(); at != nullptr;)
        static_cast<KVSelectedObject*>(loop.m_Links.GetNext(at))->m_bLinked = 0;
    loop.m_Links.RemoveAll();
}

}  // namespace

// ---- the headless list boxes --------------------------------------------------------------------

int CIAFeat::FindLabel(int listId, const std::wstring& label) const {
    // Uses find rather than operator[], which would create the list and cannot be used in a const
    // method. An unknown list and an unknown label both give -1.
    const auto found = m_Lists.find(listId);
    if (found == m_Lists.end()) return -1;
    const auto& entries = found->second.entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label == label) return static_cast<int>(i);
    return -1;
}

bool CIAFeat::DeleteLabel(int listId, const std::wstring& label) {
    const int index = FindLabel(listId, label);
    if (index < 0) return false;
    ListBox& list = m_Lists[listId];
    list.entries.erase(list.entries.begin() + index);
    // Keeps the selection on the same entry after the erase. With entry 2 selected, deleting entry
    // 2 gives -1, deleting entry 0 gives 1, and deleting entry 3 leaves 2.
    if (list.selected == index) list.selected = -1;
    else if (list.selected > index) --list.selected;
    return true;
}

// Makes no check for duplicates, so callers look the label up or empty the list first. The text is
// fixed at this moment and is not updated if the record changes later.
void CIAFeat::AddLabel(int listId, KVSelectedObject* record) {
    m_Lists[listId].entries.push_back({LabelOf(*record), record});
}

// An entry's record may already be destroyed, so its address is only compared with the manager's
// records and never dereferenced. Without a manager every entry counts as stale.
void CIAFeat::DropStaleEntries() {
    KVSelectionManager* manager = CurrentSelectionManager();
    for (auto& [id, list] : m_Lists) {
        const auto stale = [&](const ListEntry& entry) {
            return manager == nullptr || !ListHolds(manager->GetRecords(), entry.record);
        };
        // A list with nothing stale is left alone and so keeps its selected entry. Otherwise the
        // indices may have shifted, and the selection is dropped.
        if (std::none_of(list.entries.begin(), list.entries.end(), stale)) continue;
        list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(), stale), list.entries.end());
        list.selected = -1;
    }
}

void CIAFeat::ResetListBoxes() {
    m_Lists[IDC_FIRST_LIST] = ListBox();
    m_Lists[IDC_THIRD_LIST] = ListBox();
}

std::vector<std::wstring> CIAFeat::GetListLabels(int listId) const {
    std::vector<std::wstring> labels;
    const auto found = m_Lists.find(listId);
    if (found != m_Lists.end())
        for (const ListEntry& entry : found->second.entries) labels.push_back(entry.label);
    return labels;
}

void CIAFeat::SetListSelection(int listId, int index) {
    ListBox& list = m_Lists[listId];
    // An index outside the entries means no selection: with three entries 0 to 2 are taken, while
    // 3 or a negative index is stored as -1.
    list.selected = index >= 0 && index < static_cast<int>(list.entries.size()) ? index : -1;
}

int CIAFeat::GetListSelection(int listId) const {
    const auto found = m_Lists.find(listId);
    return found != m_Lists.end() ? found->second.selected : -1;
}

void CIAFeat::PostRefreshLists() {
    // Through the queue: the lists are refreshed once the message being handled is done.
    if (m_hWnd != nullptr) ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REFRESH_LISTS, BN_CLICKED), 0);
}

void CIAFeat::OnRefreshLists() { RefreshSelectionLists(); }

// ---- the host selection ------------------------------------------------------------------------

void CIAFeat::OnSelectionChanged() {
    // An emptied host selection, or a quick repeat pick of the only entry, clears everything and
    // returns. Any other change is synced into the records first, then a list refresh is queued,
    // and last the chain may be expanded.
    KVDocument* document = CurrentDocument();
    KVSelectionManager* manager = document != nullptr ? document->GetSelectionManager() : nullptr;
    if (manager == nullptr) return;
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    // During macro playback the host is not asked for its count, so the 0 in count does not mean
    // an emptied selection and both clearing branches are skipped.
    const bool playback = journal != nullptr && journal->GetMacroPlaybackStatus() != 0;
    LONG count = 0;
    if (!playback) {
        CComPtr<IModelDoc> active;
        // Attach takes over the returned pointer without adding a reference; the smart pointer
        // releases it at the end of the block.
        active.Attach(GetHostActiveDoc(g_pKVApp->GetZanthec()));
        CComPtr<ISelectionMgr> selection;
        if (active && active->GetSelectionManager(&selection) == S_OK && selection) selection->GetSelectedObjectCount(&count);
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        if (count == 0) {
            // Emptied in the host (a click on empty space): the lists are cleared too, and the
            // replay repeats the clear.
            RecordJournalLine(L"'Korvath Block Clear Selection");
            // Whatever OnClearAllSelection writes to the journal lands between the #IF and #END IF
            // lines, so these calls must keep their order.
            RecordJournalLine(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");
            OnClearAllSelection();
            RecordJournalLine(L"#END IF");
            RecordJournalLine(L"'Korvath Block Clear Selection");
            m_tLastClear = now;
            return;
        }
        // The host selects the only entry again right after emptying its selection: that is
        // the same click, which clears.
        if (count == 1 && (m_CurrentEdge.notNULL() || m_CurrentFace.notNULL()) && now - m_tLastClear < 1) {
            // The times are whole seconds, so the test above holds only within the same second: a
            // clear at 100 and a pick at 100 differ by 0, while a pick at 101 is handled as a
            // normal one. Whether it is the same entity is decided by comparing part links.
            if (m_CurrentEdge.notNULL()) {
                MODENT_LIST edges;
                document->GetAllSelEdges(edges);
                if (edges.num_ents() == 1 &&
                    GetPartLinkEdge(MOD_EDGE(static_cast<IUnknown*>(edges[0]))) == GetPartLinkEdge(m_CurrentEdge)) {
                    // Emptied before the clear, so that the remembered edge does not match a
                    // further pick of it.
                    m_CurrentEdge = MOD_EDGE();
                    OnClearAllSelection();
                    return;
                }
            } else {
                MODENT_LIST faces;
                document->GetAllSelFaces(faces);
                if (faces.num_ents() == 1 &&
                    GetPartLinkFace(MOD_FACE(static_cast<IUnknown*>(faces[0]))) == GetPartLinkFace(m_CurrentFace)) {
                    m_CurrentFace = MOD_FACE();
                    OnClearAllSelection();
                    return;
                }
            }
        }
    }
    SyncSelectionManager();
    // Read after the sync: 1 means the sync has just opened a first snapshot and waits for the
    // next host change. The chain is expanded only when no snapshot was opened and none was just
    // compared.
    const bool snapshot = manager->m_bCaptured == 1;
    PostRefreshLists();
    if (!snapshot && s_bSnapshotTaken == 0) ExpandChainSelection();
}

void CIAFeat::SyncSelectionManager() {
    // Works over two host changes. With m_bCaptured at 0 the run may store a first snapshot and
    // set it to 1; the next run stores the later state, compares the two, hands the differing
    // record to LinkEdgesAndLoops and resets it to 0.
    s_bSnapshotTaken = 0;
    KVDocument* document = CurrentDocument();
    KVSelectionManager* manager = document != nullptr ? document->GetSelectionManager() : nullptr;
    if (manager == nullptr) return;
    MODENT_LIST faces;
    document->GetAllSelFaces(faces);
    if (manager->m_bCaptured == 1) s_bSnapshotTaken = 1;
    MODENT_LIST edges;
    document->GetAllSelEdges(edges);
    const int nF = faces.num_ents();
    const int nE = edges.num_ents();
    // Both snapshots are taken before AddSelection runs below. An entity that has no record at
    // this point is therefore left out of them.
    if (manager->m_bCaptured != 0) {
        // The second snapshot: what the host holds now.
        for (int i = 0; i < nF; ++i)
            if (KVSelectedObject* record = RecordOf(*manager, faces[i])) manager->m_LaterFaces.AddTail(record);
        for (int i = 0; i < nE; ++i)
            if (KVSelectedObject* record = RecordOf(*manager, edges[i])) manager->m_LaterEdges.AddTail(record);
    } else {
        // An empty host selection outside initialisation also opens a snapshot, with nothing in
        // it. Any recorded entity the host holds at the next change then shows up as the
        // difference.
        if (m_bInitializing == 0 && nE == 0 && nF == 0) manager->m_bCaptured = 1;
        // A finished comparison leaves its lists filled, so they are emptied here before a new
        // pair begins.
        manager->m_CapturedFaces.RemoveAll();
        manager->m_LaterFaces.RemoveAll();
        manager->m_CapturedEdges.RemoveAll();
        manager->m_LaterEdges.RemoveAll();
        // A pick that holds an entity already active: the next change tells which one changed.
        const auto takeFirst = [&](MODENT_LIST& picks, CObList& snapshot) {
            // One active record among the picks is enough to open the snapshot. Then all picks
            // that have a record are stored, inactive ones included, since the comparison needs
            // the whole state.
            bool active = false;
            for (int i = 0; i < picks.num_ents() && !active; ++i) {
                KVSelectedObject* record = RecordOf(*manager, picks[i]);
                active = record != nullptr && record->IsActive() != 0;
            }
            if (!active) return;
            manager->m_bCaptured = 1;
            for (int i = 0; i < picks.num_ents(); ++i)
                if (KVSelectedObject* record = RecordOf(*manager, picks[i])) snapshot.AddTail(record);
        };
        takeFirst(faces, manager->m_CapturedFaces);
        takeFirst(edges, manager->m_CapturedEdges);
    }
    // A zero from AddSelection ends the run at once: the redraw and the snapshot comparison below
    // are not reached.
    for (int i = 0; i < nF; ++i)
        if (manager->AddSelection(DispatchOf(faces[i]), KVSelectionFace) == 0) return;
    for (int i = 0; i < nE; ++i)
        if (manager->AddSelection(DispatchOf(edges[i]), KVSelectionEdge) == 0) return;
    document->WindowRedraw();
    if (s_bSnapshotTaken == 1) {
        manager->m_bCaptured = 0;
        // Each kind is compared in both directions, faces before edges, and the first difference
        // found wins. Captured {A, B} and later {A} gives B as deselected; captured {A} and later
        // {A, B} gives null first and then B as newly selected.
        s_pChangedRecord = FirstMissing(manager->m_CapturedFaces, manager->m_LaterFaces);
        if (s_pChangedRecord == nullptr) s_pChangedRecord = FirstMissing(manager->m_LaterFaces, manager->m_CapturedFaces);
        if (s_pChangedRecord == nullptr) s_pChangedRecord = FirstMissing(manager->m_CapturedEdges, manager->m_LaterEdges);
        if (s_pChangedRecord == nullptr) s_pChangedRecord = FirstMissing(manager->m_LaterEdges, manager->m_CapturedEdges);
        if (s_pChangedRecord != nullptr && m_nActiveListId != IDC_THIRD_LIST) manager->LinkEdgesAndLoops(s_pChangedRecord);
        s_pChangedRecord = nullptr;
    }
}

// Removes the entries of inactive records, adds those of active ones, and then selects the active
// records again in the emptied host selection. The passes depend on their order, because earlier
// ones change the active and linked flags that later ones filter on.
void CIAFeat::RefreshSelectionLists() {
    KVDocument* document = CurrentDocument();
    KVSelectionManager* manager = document != nullptr ? document->GetSelectionManager() : nullptr;
    if (manager == nullptr) return;
    CResourceSwitch resources;
    // Has to come first: further down the records of the second list's entries are dereferenced,
    // which needs them to be alive.
    DropStaleEntries();
    // Covers the clearing and reselecting below, which are not picks by the user. Any return added
    // before the end of the method must also call EnablePartNotifications.
    document->DisablePartNotifications();
    document->ClearSelection();
    const int active = m_nActiveListId;
    if (!manager->GetRecords().IsEmpty()) {
        // The processed flag marks records already selected in this pass, so the marks of the
        // previous pass have to go first.
        manager->ClearProcessedFlags();
        const std::vector<KVSelectedObject*> records = Records(*manager);
        // The filter runs at the moment of the call and returns its own vector. Each pass thus
        // sees the flags as the passes before it left them, and may toggle records while walking
        // its result.
        const auto ofType = [&](auto keep) {
            std::vector<KVSelectedObject*> kept;
            std::copy_if(records.begin(), records.end(), std::back_inserter(kept), keep);
            return kept;
        };
        // Inactive records leave the lists.
        for (KVSelectedObject* loop : ofType([](auto* r) { return r->Type() == KVSelectionLoop && r->IsActive() == 0; }))
            DeleteLabel(active, LabelOf(*loop));
        for (KVSelectedObject* face : ofType([](auto* r) { return IsFaceRecord(*r) && r->IsActive() == 0; })) {
            const std::wstring label = LabelOf(*face);
            // The chain stops at the first list that held the label, so at most one entry is
            // removed. Only a linked face without an entry of its own goes on to the loops.
            if (DeleteLabel(active, label) || DeleteLabel(IDC_THIRD_LIST, label) || DeleteLabel(IDC_FIRST_LIST, label) ||
                face->m_bLinked == 0)
                continue;
            // A face switched off that a loop held: the loops are switched off, and the one
            // that held it lets its records go back to the first list.
            for (KVSelectedObject* loop : ofType([](auto* r) { return r->Type() == KVSelectionLoop && r->IsActive() != 0; })) {
                // Every active loop is switched off, including those that do not hold the face.
                // Those keep their links, and the loop pass further down removes their entries
                // from the active list.
                loop->ToggleActive();
                if (!ListHolds(loop->m_Links, face)) continue;
                Unlink(*loop, face);
                face->m_bLinked = 0;
                DeleteLabel(IDC_FIRST_LIST, LabelOf(*loop));
                // The released links are listed again whether active or not. An inactive edge
                // among them loses its entry again in the edge pass that follows.
                for (POSITION at = loop->m_Links.GetHeadPosition(); at != nullptr;) {
                    auto* link = static_cast<KVSelectedObject*>(loop->m_Links.GetNext(at));
                    link->m_bLinked = 0;
                    if (FindLabel(IDC_FIRST_LIST, LabelOf(*link)) < 0) AddLabel(IDC_FIRST_LIST, link);
                }
                loop->m_Links.RemoveAll();
            }
        }
        for (KVSelectedObject* edge : ofType([](auto* r) { return r->Type() == KVSelectionEdge && r->IsActive() == 0; })) {
            const std::wstring label = LabelOf(*edge);
            if (!DeleteLabel(active, label) && !DeleteLabel(IDC_THIRD_LIST, label)) DeleteLabel(IDC_FIRST_LIST, label);
        }
        // Active records come into the active list.
        for (KVSelectedObject* face :
             ofType([](auto* r) { return IsFaceRecord(*r) && r->IsActive() != 0 && r->m_bLinked == 0; })) {
            const std::wstring label = LabelOf(*face);
            if (FindLabel(active, label) >= 0) continue;
            if (active == IDC_THIRD_LIST) {
                if (FindLabel(IDC_FIRST_LIST, label) >= 0) continue;
                // The second list holds one face: a new one replaces it.
                for (ListEntry& entry : m_Lists[IDC_THIRD_LIST].entries)
                    if (entry.record != nullptr && entry.record->IsActive() != 0) entry.record->ToggleActive();
                m_Lists[IDC_THIRD_LIST] = ListBox();
                AddLabel(IDC_THIRD_LIST, face);
            } else if (FindLabel(IDC_THIRD_LIST, label) < 0) {
                AddLabel(active, face);
            }
        }
        if (active != IDC_THIRD_LIST) {
            for (KVSelectedObject* edge :
                 ofType([](auto* r) { return r->Type() == KVSelectionEdge && r->IsActive() != 0 && r->m_bLinked == 0; }))
                if (FindLabel(active, LabelOf(*edge)) < 0) AddLabel(active, edge);
        }
        // A face of the second list is selected again as an end face, the others plainly.
        const auto select = [&](KVSelectedObject& record, IDispatch* entity) {
            // A record may be reached more than once, for example as a link of two loops, and is
            // selected only the first time. One without an entity is skipped and stays unmarked.
            if (record.IsProcessed() != 0 || entity == nullptr) return;
            CComQIPtr<IEntity> host(entity);
            if (!host) return;
            if (record.m_bNotLinked == 1 && IsFaceRecord(record)) {
                VARIANT_BOOL selected = VARIANT_FALSE;
                host->Select(VARIANT_TRUE, CInteractiveSelectionSet::kMarkedFaceMark, &selected);
            } else {
                document->SelectEntity(host, 1);
            }
            record.SetProcessed(1);
        };
        for (KVSelectedObject* loop : ofType([](auto* r) { return r->Type() == KVSelectionLoop; })) {
            if (loop->IsActive() == 0) {
                DeleteLabel(active, LabelOf(*loop));
                continue;
            }
            // The loop's entry stands for its links: their own entries are taken out of the active
            // list, while the links themselves are what gets selected in the host.
            if (active != IDC_THIRD_LIST && FindLabel(active, LabelOf(*loop)) < 0) AddLabel(active, loop);
            for (POSITION at = loop->m_Links.GetHeadPosition(); at != nullptr;) {
                auto* link = static_cast<KVSelectedObject*>(loop->m_Links.GetNext(at));
                DeleteLabel(active, LabelOf(*link));
                select(*link, link->GetEntity());
            }
        }
        for (KVSelectedObject* face :
             ofType([](auto* r) { return IsFaceRecord(*r) && r->IsActive() != 0 && r->m_bLinked == 0; })) {
            select(*face, face->GetEntity());
            // Each round overwrites the last, and the edge pass below replaces a face by an edge,
            // so one entity at most is remembered here. OnSelectionChanged compares it with a
            // quick repeat pick.
            m_CurrentFace = MOD_FACE(static_cast<IUnknown*>(face->GetEntity()));
            m_CurrentEdge = MOD_EDGE();
        }
        for (KVSelectedObject* edge :
             ofType([](auto* r) { return r->Type() == KVSelectionEdge && r->IsActive() != 0 && r->m_bLinked == 0; })) {
            select(*edge, edge->GetEntity());
            m_CurrentEdge = MOD_EDGE(static_cast<IUnknown*>(edge->GetEntity()));
            m_CurrentFace = MOD_FACE();
        }
        // The remembered entity is only of use when it is the sole entry. One face in the first
        // list keeps it; a face and an edge together empty both members.
        if (m_Lists[IDC_FIRST_LIST].entries.size() != 1) {
            m_CurrentEdge = MOD_EDGE();
            m_CurrentFace = MOD_FACE();
        }
    }
    document->WindowRedraw();
    document->EnablePartNotifications();
}

// Returns 1 when chaining is off, as there is nothing to do, and 0 when there is no document, no
// selected face or the expansion fails. New faces go straight into the records, and the lists
// follow through the queued refresh.
int CIAFeat::ExpandChainSelection() {
    if (m_bChainFaces == 0) return 1;
    KVSelectionManager* manager = CurrentSelectionManager();
    if (manager == nullptr) return 0;
    int faceRecords = 0;
    manager->CountSelectionsOfType(KVSelectionFace, faceRecords);
    MODENT_LIST seeds;
    if (faceRecords == 0 || GetSelectedFaces(seeds) == 0) return 0;
    MODENT_LIST chain;
    MODENT_LIST ends;
    // Starts at 1 so that feature types without a case below count as a success with empty lists:
    // nothing is added and only the refresh is queued.
    int expanded = 1;
    switch (m_nFeatureType) {
        case 5:
        case 6:
        case 7: expanded = GetRevolvedChainFaces(seeds, chain, ends); break;
        case 2: {
            const MODENT_LIST copy = seeds;
            expanded = ExpandFilletSelection(copy, chain);
            break;
        }
        case 3: expanded = ExpandChamferSelection(seeds, chain); break;
        default: break;
    }
    if (expanded == 0) return 0;
    // Only the revolved case fills ends; for the others that list is empty and passes through
    // without effect.
    for (const MODENT_LIST* list : {&chain, &ends}) {
        for (int i = 0; i < list->num_ents(); ++i) {
            KVSelectedObject* record = RecordOf(*manager, (*list)[i]);
            if (record != nullptr) {
                // Toggled only when inactive, because a toggle on an active record, such as one of
                // the seeds, would switch it off.
                if (record->IsActive() == 0) record->ToggleActive();
            } else if (manager->AddSelection(DispatchOf((*list)[i]), KVSelectionFace) == 0) {
                // Leaves only the inner loop: the rest of this list is skipped, but the ends are
                // still tried and the refresh is still queued.
                break;
            }
        }
    }
    PostRefreshLists();
    return 1;
}

int CIAFeat::HandleDeleteKey(const MSG& message) {
    // The key counts only when the list with the focus is also the active one. A return of 0 means
    // the key was not used here, 1 that it was.
    if (message.message != WM_KEYDOWN || message.wParam != VK_DELETE || m_nFocusListId != m_nActiveListId) return 0;
    const int listId = m_nActiveListId;
    if (listId != IDC_FIRST_LIST && listId != IDC_THIRD_LIST) return 0;
    // An entry whose record went with the selection is no entry any more.
    DropStaleEntries();
    ListBox& list = m_Lists[listId];
    // Dropping stale entries resets the selection of the list concerned, so the key then deletes
    // nothing rather than hitting a neighbouring entry.
    if (list.selected < 0 || list.selected >= static_cast<int>(list.entries.size())) return 0;
    KVSelectedObject* record = list.entries[static_cast<std::size_t>(list.selected)].record;
    if (record != nullptr && record->IsActive() != 0) {
        if (listId == IDC_FIRST_LIST && record->Type() == KVSelectionLoop) {
            // A loop loses its first edge; a loop left without edges or without other records
            // is no loop any more.
            for (POSITION at = record->m_Links.GetHeadPosition(); at != nullptr;) {
                // GetNext has already moved on when the link is removed, and the loop is left
                // right after, so the removal does not disturb the walk.
                auto* link = static_cast<KVSelectedObject*>(record->m_Links.GetNext(at));
                if (link->Type() != KVSelectionEdge) continue;
                if (link->IsActive() != 0) link->ToggleActive();
                link->m_bLinked = 0;
                Unlink(*record, link);
                break;
            }
            int edgeLinks = 0;
            int otherLinks = 0;
            for (POSITION at = record->m_Links.GetHeadPosition(); at != nullptr;)
                ++(static_cast<KVSelectedObject*>(record->m_Links.GetNext(at))->Type() == KVSelectionEdge ? edgeLinks : otherLinks);
            // With two edges and one face, one edge remains after the deletion and the loop keeps
            // its entry. With one edge and one face no edge is left: the loop is switched off and
            // the face, if active, returns as an entry of its own at the refresh.
            if (edgeLinks == 0 || otherLinks == 0) {
                if (record->IsActive() != 0) {
                    record->ToggleActive();
                    DeleteLabel(listId, LabelOf(*record));
                }
                ReleaseLinks(*record);
            }
        } else {
            record->ToggleActive();
            DeleteLabel(listId, LabelOf(*record));
        }
    }
    // The host still has the old selection at this point; the queued refresh rebuilds it from the
    // records that are still active.
    PostRefreshLists();
    return 1;
}

int CIAFeat::PreTranslateMessage(const MSG& message) { return HandleDeleteKey(message) == 1 ? 1 : 0; }
