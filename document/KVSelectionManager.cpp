// KVSelectionManager: the records of the picks, the linking of edges and faces into loop
// records, the host's selection filters, the older page's selection across a body replacement,
// the records moved onto a new body, and the statistics file.
#include "document/KVSelectionManager.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CPropertyPageDialog.h"

#include <cstdio>
#include <type_traits>
#include <vector>

namespace {

/// Thrown when a manager would have no document.
constexpr int kNoDocument = 1;

/// Whether a and b are the same host entity (the host hands out a new object per request).
bool SameEntity(IDispatch* a, IDispatch* b) {
    // Equal pointers settle the question at once, except that two nulls do not match: a record
    // whose entity became null in RemapSelectionToHostBody must not be found as if it were picked.
    if (a == b) return a != nullptr;
    if (a == nullptr || b == nullptr) return false;
    // The kinds are tried in the order face, edge, loop. As soon as one side is of a kind, the
    // answer is decided there, so a face compared with an edge gives false without trying loops.
    const MOD_FACE faceA(static_cast<IUnknown*>(a));
    const MOD_FACE faceB(static_cast<IUnknown*>(b));
    if (faceA.notNULL() || faceB.notNULL()) return faceA.notNULL() && faceB.notNULL() && faceA == faceB;
    const MOD_EDGE edgeA(static_cast<IUnknown*>(a));
    const MOD_EDGE edgeB(static_cast<IUnknown*>(b));
    if (edgeA.notNULL() || edgeB.notNULL()) return edgeA.notNULL() && edgeB.notNULL() && edgeA == edgeB;
    const MOD_LOOP loopA(static_cast<IUnknown*>(a));
    const MOD_LOOP loopB(static_cast<IUnknown*>(b));
    return loopA.notNULL() && loopB.notNULL() && loopA == loopB;
}

KVSelectedObject* RecordAt(const CObList& list, POSITION position) {
    return static_cast<KVSelectedObject*>(list.GetAt(position));
}

bool Holds(const CObList& list, const KVSelectedObject* record) {
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        if (list.GetNext(at) == record) return true;
    return false;
}

// Takes out the first occurrence only and does not delete the record. A record that is not in the
// list leaves it unchanged.
void Drop(CObList& list, const KVSelectedObject* record) {
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        const POSITION here = at;
        if (list.GetNext(at) == record) {
            list.RemoveAt(here);
            return;
        }
    }
}

bool InPageMode() { return g_pKVApp != nullptr && g_pKVApp->GetPageMode() == 1; }

MOD_EDGE EdgeOf(const KVSelectedObject* record) { return MOD_EDGE(static_cast<IUnknown*>(record->GetEntity())); }
MOD_FACE FaceOf(const KVSelectedObject* record) { return MOD_FACE(static_cast<IUnknown*>(record->GetEntity())); }
MOD_LOOP LoopOf(const KVSelectedObject* record) { return MOD_LOOP(static_cast<IUnknown*>(record->GetEntity())); }

/// The part body of the document's working part; null without one.
MOD_BODY PartBodyOf(KVDocument* document) {
    IPartDoc* part = document != nullptr ? document->GetPartDoc() : nullptr;
    CComPtr<IBody2> body;
    // The test is against S_OK itself, so another success code such as S_FALSE also ends with the
    // null body.
    if (part == nullptr || part->GetBody(&body) != S_OK || !body) return {};
    return MOD_BODY(body.p);
}

void SelectInHost(KVDocument* document, IDispatch* entity) {
    // An entity that does not offer IEntity, or a null one, leaves the smart pointer empty and is
    // skipped without an error.
    CComQIPtr<IEntity> selectable(entity);
    if (document != nullptr && selectable) document->SelectEntity(selectable, 1);
}

// Appends one entry to kept for each entity in the list, including a null one where the body has
// no counterpart; OnBody passes over those. Earlier entries of kept stay, so the caller clears it
// first.
template <class Entity>
void KeepMapped(const MODENT_LIST& from, const MOD_BODY& body, std::vector<Entity>& kept) {
    for (int i = 0; i < from.num_ents(); ++i) {
        const Entity entity(from[i]);
        if constexpr (std::is_same_v<Entity, MOD_FACE>) {
            kept.push_back(FindBodyFaceLocallyLinkedTo(body, entity));
        } else {
            kept.push_back(FindBodyEdgeLocallyLinkedTo(body, entity));
        }
    }
}

// Goes in two steps: from the kept entity to the source it is linked to, then from that source to
// its counterpart on the given body. An entity that fails either step is left out, so the result
// can be shorter than the input but keeps its order.
template <class Entity>
MODENT_LIST OnBody(const std::vector<Entity>& kept, const MOD_BODY& body) {
    MODENT_LIST found;
    for (const Entity& entity : kept) {
        if (entity.isNULL()) continue;
        if constexpr (std::is_same_v<Entity, MOD_FACE>) {
            const MOD_FACE source = GetLocalPartLinkFace(entity);
            if (source.isNULL()) continue;
            const MOD_FACE onBody = FindBodyFaceLocallyLinkedTo(body, source);
            if (onBody.notNULL()) found.push(onBody);
        } else {
            const MOD_EDGE source = GetLocalPartLinkEdge(entity);
            if (source.isNULL()) continue;
            const MOD_EDGE onBody = FindBodyEdgeLocallyLinkedTo(body, source);
            if (onBody.notNULL()) found.push(onBody);
        }
    }
    return found;
}

}  // namespace

// The position in this table is also the index into m_SavedFilters, so saving and restoring must
// walk it in the same order.
const long KVSelectionManager::kFilterTypes[KVSelectionManager::kFilterCount] = {2,  1,  3,  5,  4,  11, 10, 28, 14,
                                                                               13, 15, 38, 40, 39, 59, 35, 36};

// Needs at least one edge link and at least one link of another kind, in any order. Two edges
// alone, or a face alone, do not make a complete loop.
bool IsCompleteLoopRecord(const KVSelectedObject* loop) {
    bool edge = false;
    bool other = false;
    for (POSITION at = loop->m_Links.GetHeadPosition(); at != nullptr;) {
        const auto* link = static_cast<const KVSelectedObject*>(loop->m_Links.GetNext(at));
        (link->Type() == KVSelectionEdge ? edge : other) = true;
    }
    return edge && other;
}

KVSelectionManager::KVSelectionManager(KVDocument* document) : m_pDocument(document) {
    if (document == nullptr) throw kNoDocument;
}

// The manager owns the records in m_Records. The links inside loop records point to the same
// objects, so they are not deleted a second time through them.
KVSelectionManager::~KVSelectionManager() {
    while (!m_Records.IsEmpty()) delete static_cast<KVSelectedObject*>(m_Records.RemoveHead());
}

int& KVSelectionManager::NumberOf(int type) {
    switch (type) {
    case KVSelectionEdge: return m_nEdgeNumber;
    case KVSelectionFace: return m_nFaceNumber;
    case KVSelectionLoop: return m_nLoopNumber;
    case KVSelectionUpToFace: return m_nUpToFaceNumber;
    // An unknown type gets a spare counter, set to 0 again on each such call, so the returned
    // reference is valid and no real counter can change through it.
    default: m_nInvalidNumber = 0; return m_nInvalidNumber;
    }
}

// ---- records ------------------------------------------------------------------------------------

int KVSelectionManager::AddSelection(IDispatch* entity, int type) {
    if (entity == nullptr) return 0;
    KVSelectedObject* record = nullptr;
    // Picking an entity that already has a record switches that record instead of adding another:
    // on at the first pick, off at the second, on at the third, with the same display number
    // throughout.
    if (FindSelectedObject(entity, record) == 1) {
        record->ToggleActive();
        // While m_bCaptured is 1 only the active flag changes; the links of loop records stay as
        // they are.
        if (m_bCaptured == 1) return 1;
        const int linked = DecideLinking(record);
        // In page mode the caller gets the link result itself, so a 0 from LinkEdgesAndLoops comes
        // through. Otherwise only a negative result is reported as 0.
        if (InPageMode()) return linked;
        return linked < 0 ? 0 : 1;
    }
    int number = 0;
    // A type without a counter, such as code 3, ends here before a record is created.
    if (GetNextDisplayNumber(type, number) == 0) return 0;
    record = new KVSelectedObject(entity, type, number, 1);
    m_Records.AddTail(record);
    if (DecideLinking(record) < 0) return 0;
    IncrementTypeCount(type);
    return 1;
}

// Outside page mode the dialog decides: without one the result is -1, and with its third list
// active the record is only marked as not linked. In the remaining cases, page mode included, the
// result is the 0 or 1 of LinkEdgesAndLoops.
int KVSelectionManager::DecideLinking(KVSelectedObject* record) {
    if (!InPageMode()) {
        CIAFeat* dialog = m_pDocument->GetIAFeatDlg();
        if (dialog == nullptr) return -1;
        if (dialog->GetActiveListId() == CIAFeat::IDC_THIRD_LIST) {
            record->m_bNotLinked = 1;
            return 1;
        }
    }
    const int linked = LinkEdgesAndLoops(record);
    // Clears the mark left by an earlier pick under the third list, since the record has now been
    // through linking.
    record->m_bNotLinked = 0;
    return linked;
}

// The excepted record is the loop that DetachFromLoops is taking apart, whose hold on the link no
// longer counts.
bool KVSelectionManager::HeldByALoop(const KVSelectedObject* record, const KVSelectedObject* except) const {
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        const KVSelectedObject* loop = RecordAt(m_Records, at);
        m_Records.GetNext(at);
        if (loop != except && loop->Type() == KVSelectionLoop && Holds(loop->m_Links, record)) return true;
    }
    return false;
}

// Must run before a record is deleted. It works both ways: the record leaves the loop records that
// hold it, and, if it is a loop itself, it lets go of its own links. A loop that loses its last
// edge or last face is switched off and emptied but stays in m_Records; removing the record itself
// is left to the caller.
void KVSelectionManager::DetachFromLoops(KVSelectedObject* record) {
    // A loop record must never reach a deleted record through its links.
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        KVSelectedObject* loop = RecordAt(m_Records, at);
        m_Records.GetNext(at);
        if (loop == record || loop->Type() != KVSelectionLoop || !Holds(loop->m_Links, record)) continue;
        Drop(loop->m_Links, record);
        if (!IsCompleteLoopRecord(loop)) ReleaseLoop(loop);
    }
    if (record->Type() == KVSelectionLoop) {
        while (!record->m_Links.IsEmpty()) {
            auto* link = static_cast<KVSelectedObject*>(record->m_Links.RemoveHead());
            // Another loop may still hold the link. A face picked with an edge of its outer loop
            // and an edge of an inner one is in two loop records, and keeps its flag at 1 when one
            // of them goes.
            link->m_bLinked = HeldByALoop(link, record) ? 1 : 0;
        }
    }
}

int KVSelectionManager::RemoveSelection(IDispatch* entity) {
    KVSelectedObject* record = nullptr;
    if (entity == nullptr || FindSelectedObject(entity, record) == 0) return 0;
    DetachFromLoops(record);
    Drop(m_Records, record);
    delete record;
    return 1;
}

int KVSelectionManager::RemoveAllSelections() {
    // Nothing is left to link to, so the links need no detaching one by one.
    while (!m_Records.IsEmpty()) {
        auto* record = static_cast<KVSelectedObject*>(m_Records.RemoveHead());
        if (record == nullptr) return 0;
        delete record;
    }
    return 1;
}

int KVSelectionManager::RemoveSelectionsOfType(int type) {
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        const POSITION here = at;
        auto* record = static_cast<KVSelectedObject*>(m_Records.GetNext(at));
        if (record == nullptr) return 0;
        if (record->Type() != type) continue;
        // Detaching may switch loop records off but takes nothing out of m_Records, so the
        // position already advanced in the loop header's variable stays valid for the next round.
        DetachFromLoops(record);
        m_Records.RemoveAt(here);
        delete record;
    }
    return 1;
}

// Searches from the oldest record and stops at the first match. Loop records are found in the same
// way, which is how LinkEdgesAndLoops learns whether a loop already has one.
int KVSelectionManager::FindSelectedObject(IDispatch* entity, KVSelectedObject*& record) const {
    record = nullptr;
    if (entity == nullptr) return 0;
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        auto* candidate = static_cast<KVSelectedObject*>(m_Records.GetNext(at));
        if (candidate != nullptr && SameEntity(candidate->GetEntity(), entity)) {
            record = candidate;
            return 1;
        }
    }
    return 0;
}

// Mode 0 gives the inactive records, 1 the active ones, and another value both. The caller must
// release the array with delete[], even when the count is 0 after a result of 1. The pointers in
// it carry no added reference, and the slots from count onwards are not set.
int KVSelectionManager::GetSelectedEntities(int type, IDispatch**& entities, int& count, int mode) const {
    entities = nullptr;
    count = 0;
    if (m_Records.IsEmpty()) return 0;
    entities = new IDispatch*[static_cast<std::size_t>(m_Records.GetCount())];
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const KVSelectedObject*>(m_Records.GetNext(at));
        if (record->Type() != type) continue;
        if ((mode == 0 && record->IsActive() != 0) || (mode == 1 && record->IsActive() == 0)) continue;
        entities[count++] = record->GetEntity();
    }
    return 1;
}

int KVSelectionManager::CountSelectionsOfType(int type, int& count) const {
    count = 0;
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;)
        if (static_cast<const KVSelectedObject*>(m_Records.GetNext(at))->Type() == type) ++count;
    return 1;
}

int KVSelectionManager::CountProcessedSelections(int& count) const {
    count = 0;
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;)
        if (static_cast<const KVSelectedObject*>(m_Records.GetNext(at))->IsProcessed() == 1) ++count;
    return 1;
}

int KVSelectionManager::ClearProcessedFlags() {
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;)
        static_cast<KVSelectedObject*>(m_Records.GetNext(at))->SetProcessed(0);
    return 1;
}

// Only reads the counter, so asking twice gives the same number; IncrementTypeCount moves it on.
// For an unknown type the output is left untouched.
int KVSelectionManager::GetNextDisplayNumber(int type, int& number) const {
    switch (type) {
    case KVSelectionEdge: number = m_nEdgeNumber; return 1;
    case KVSelectionFace: number = m_nFaceNumber; return 1;
    case KVSelectionLoop: number = m_nLoopNumber; return 1;
    case KVSelectionUpToFace: number = m_nUpToFaceNumber; return 1;
    default: return 0;
    }
}

int KVSelectionManager::IncrementTypeCount(int type) {
    int number = 0;
    if (GetNextDisplayNumber(type, number) == 0) return 0;
    ++NumberOf(type);
    return 1;
}

// Records already in the list keep their numbers, so after a reset with edge 1 still held, the
// next new edge is numbered 1 as well.
int KVSelectionManager::ResetDisplayNumbers() {
    m_nEdgeNumber = m_nFaceNumber = m_nLoopNumber = m_nUpToFaceNumber = 1;
    return 1;
}

// ---- linking ------------------------------------------------------------------------------------

MOD_LOOP KVSelectionManager::GetLoopOfEdgeOnFace(const MOD_EDGE& edge, const MOD_FACE& face) const {
    if (edge.isNULL() || face.isNULL()) return {};
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return {};
    // An edge between two faces has a coedge on each, and coedge() gives just one of them. For an
    // edge between A and B asked about B, the first coedge may lie on A; its partner then supplies
    // the loop on B.
    if (coedge.face() == face) return coedge.loop();
    const MOD_COEDGE partner = coedge.partner();
    if (partner.notNULL() && partner.face() == face) return partner.loop();
    return {};
}

// Both link records must already be in m_Records, since the loop only points to them. The new
// record goes to the tail, and LinkEdgesAndLoops walks towards the head, so the scan that called
// this does not meet it.
void KVSelectionManager::MakeLoopRecord(const MOD_LOOP& loop, KVSelectedObject* first, KVSelectedObject* second) {
    auto* record = new KVSelectedObject(static_cast<IDispatch*>(loop.data()), KVSelectionLoop, m_nLoopNumber, 1);
    record->m_Links.AddTail(first);
    record->m_Links.AddTail(second);
    first->m_bLinked = 1;
    second->m_bLinked = 1;
    m_Records.AddTail(record);
    IncrementTypeCount(KVSelectionLoop);
}

// The emptied record stays in m_Records, switched off. When the same loop is formed again,
// FindSelectedObject finds it and it is switched back on with its old display number.
void KVSelectionManager::ReleaseLoop(KVSelectedObject* loop) {
    if (loop->IsActive() == 1) loop->ToggleActive();
    while (!loop->m_Links.IsEmpty()) static_cast<KVSelectedObject*>(loop->m_Links.RemoveHead())->m_bLinked = 0;
}

// Brings the loop records into line with the record's present active flag: an active edge or face
// makes or joins loops, an inactive one leaves them. Records of the other types pass through
// unchanged with 1. The result is 0 for a null record, or when an inactive one meets a loop that
// has no record.
int KVSelectionManager::LinkEdgesAndLoops(KVSelectedObject* record) {
    if (record == nullptr) return 0;
    const int type = record->Type();
    const int active = record->IsActive();

    // An edge that bounds the loop of an active loop record joins it.
    if (type == KVSelectionEdge && active == 1) {
        const MOD_EDGE edge = EdgeOf(record);
        const MOD_COEDGE coedge = edge.coedge();
        // These are the loops on either side of the edge, one per adjoining face; an active loop
        // record for either one can take the edge in.
        const MOD_LOOP own = coedge.loop();
        const MOD_LOOP partner = coedge.partner().loop();
        for (POSITION at = m_Records.GetTailPosition(); at != nullptr;) {
            KVSelectedObject* other = RecordAt(m_Records, at);
            m_Records.GetPrev(at);
            if (other->Type() != KVSelectionLoop || other->IsActive() != 1) continue;
            const MOD_LOOP loop = LoopOf(other);
            if (loop.isNULL() || !(loop == own || loop == partner)) continue;
            MODENT_LIST faceEdges;
            loop.face().all_edges(faceEdges);
            for (int i = 0; i < faceEdges.num_ents(); ++i) {
                // An edge the loop already holds is not added twice; the search then goes on to
                // older loop records and, if none takes it, to the general scan below.
                if (MOD_EDGE(faceEdges[i]) != edge || Holds(other->m_Links, record)) continue;
                other->m_Links.AddTail(record);
                record->m_bLinked = 1;
                return 1;
            }
        }
    }

    // Runs from the newest record to the oldest, so an edge that lies on two picked faces is
    // paired with the face picked last.
    for (POSITION at = m_Records.GetTailPosition(); at != nullptr;) {
        KVSelectedObject* other = RecordAt(m_Records, at);
        m_Records.GetPrev(at);
        if (other == record || other->IsActive() != 1) continue;

        if (type == KVSelectionEdge && other->Type() == KVSelectionFace) {
            const MOD_LOOP loop = GetLoopOfEdgeOnFace(EdgeOf(record), FaceOf(other));
            if (loop.isNULL()) continue;
            KVSelectedObject* loopRecord = nullptr;
            if (FindSelectedObject(static_cast<IDispatch*>(loop.data()), loopRecord) == 0) {
                // No record exists for this loop, so there is nothing to take the inactive edge
                // out of.
                if (active == 0) return 0;
                MakeLoopRecord(loop, record, other);
                return 1;
            }
            if (loopRecord->IsActive() == 0 && active == 1) loopRecord->ToggleActive();
            if (active == 1 && !Holds(loopRecord->m_Links, record)) {
                loopRecord->m_Links.AddTail(record);
                record->m_bLinked = 1;
            }
            if (active == 0) {
                // The edge was not linked through this face, so an older face on its other side is
                // tried.
                if (!Holds(loopRecord->m_Links, record)) continue;
                Drop(loopRecord->m_Links, record);
                record->m_bLinked = 0;
            }
            if (!Holds(loopRecord->m_Links, other)) {
                loopRecord->m_Links.AddTail(other);
                other->m_bLinked = 1;
            }
            // For a loop linked to one edge and one face, switching the edge off leaves the face
            // alone, so the loop is released. With a second edge linked it stays on.
            if (active == 0 && !IsCompleteLoopRecord(loopRecord)) ReleaseLoop(loopRecord);
            return 1;
        }

        // Unlike the edge case, this one does not stop at the first match: a face can have several
        // picked edges, on the same loop or on different ones, and each is handled in turn.
        if (type == KVSelectionFace && other->Type() == KVSelectionEdge) {
            const MOD_LOOP loop = GetLoopOfEdgeOnFace(EdgeOf(other), FaceOf(record));
            if (loop.isNULL()) continue;
            // An edge linked through face A moves to face B when B is picked later and the edge
            // bounds both. If it was the only edge of A's loop, that loop record is released.
            if (other->m_bLinked == 1 && active == 1) {
                // The edge leaves the loop record it was in, the newest that holds it.
                for (POSITION x = m_Records.GetTailPosition(); x != nullptr;) {
                    KVSelectedObject* old = RecordAt(m_Records, x);
                    m_Records.GetPrev(x);
                    if (old->Type() != KVSelectionLoop || !Holds(old->m_Links, other)) continue;
                    Drop(old->m_Links, other);
                    other->m_bLinked = 0;
                    if (!IsCompleteLoopRecord(old)) ReleaseLoop(old);
                    break;
                }
            }
            KVSelectedObject* loopRecord = nullptr;
            if (FindSelectedObject(static_cast<IDispatch*>(loop.data()), loopRecord) == 0) {
                // An inactive face whose loop has no record leaves nothing to undo, and this ends
                // the whole scan.
                if (active == 0) return 0;
                MakeLoopRecord(loop, record, other);
                continue;
            }
            if (loopRecord->IsActive() == 0 && active == 1) loopRecord->ToggleActive();
            if (active == 1 && !Holds(loopRecord->m_Links, record)) {
                loopRecord->m_Links.AddTail(record);
                record->m_bLinked = 1;
            } else if (active == 0 && Holds(loopRecord->m_Links, record)) {
                Drop(loopRecord->m_Links, record);
                record->m_bLinked = 0;
            }
            // The active test keeps edges from being added to a loop record that is switched off,
            // as happens when an inactive face is compared with further edges of a loop already
            // given up.
            if (!Holds(loopRecord->m_Links, other) && loopRecord->IsActive() == 1) {
                loopRecord->m_Links.AddTail(other);
                other->m_bLinked = 1;
            }
            // Reached when the loop has lost its last face. It is switched off before the
            // recursive calls because they join edges only to loop records that are active.
            if (active == 0 && loopRecord->IsActive() == 1 && !IsCompleteLoopRecord(loopRecord)) {
                loopRecord->ToggleActive();
                // What is left of the loop links afresh with the other records.
                std::vector<KVSelectedObject*> links;
                // Works on a copy of the links, since the list itself shrinks while they are
                // dropped one by one.
                for (POSITION l = loopRecord->m_Links.GetHeadPosition(); l != nullptr;)
                    links.push_back(static_cast<KVSelectedObject*>(loopRecord->m_Links.GetNext(l)));
                for (KVSelectedObject* link : links) {
                    // The flag is cleared first and set again by the recursive call if the edge
                    // finds another loop. Only then is the edge dropped from the old one.
                    link->m_bLinked = 0;
                    LinkEdgesAndLoops(link);
                    Drop(loopRecord->m_Links, link);
                }
            }
        }
    }
    return 1;
}

// ---- the host's selection filters ---------------------------------------------------------------

int KVSelectionManager::SaveSelectionFilters() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CHostResourceSwitch resources;
    for (int i = 0; i < kFilterCount; ++i) {
        // Starts as on, so without a host the filters are recorded as on.
        VARIANT_BOOL on = VARIANT_TRUE;
        if (host != nullptr) host->GetSelectionFilter(kFilterTypes[i], &on);
        m_SavedFilters[i] = on;
    }
    return 1;
}

// Writes back what SaveSelectionFilters stored, pairing the two tables by index, so a save has to
// come first.
int KVSelectionManager::RestoreSelectionFilters() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CHostResourceSwitch resources;
    if (host != nullptr)
        for (int i = 0; i < kFilterCount; ++i) host->SetSelectionFilter(kFilterTypes[i], m_SavedFilters[i]);
    return 1;
}

int KVSelectionManager::ClearSelectionFilters() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CHostResourceSwitch resources;
    if (host != nullptr)
        for (const long type : kFilterTypes) host->SetSelectionFilter(type, VARIANT_FALSE);
    return 1;
}

int KVSelectionManager::SetSelectionFilter(long type, int on) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CHostResourceSwitch resources;
    // VARIANT_TRUE is -1, not 1, so the int is translated rather than passed on.
    if (host != nullptr) host->SetSelectionFilter(type, on != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    return 1;
}

// ---- the older page's selection and a replaced body -----------------------------------------------

int KVSelectionManager::SavePageSelection(MOD_BODY body) {
    if (!InPageMode()) return 0;
    CInteractiveRecogMgr* interactive = m_pDocument->GetInteractiveRecogMgr();
    CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
    if (page == nullptr) return 0;
    // The old lists are cleared only once a page is found, so a call that returns 0 leaves an
    // earlier saved selection as it was.
    m_PageFaces.clear();
    m_PageEdges.clear();
    m_PageSecondFaces.clear();
    m_PageThirdFaces.clear();
    m_PageFourthFaces.clear();
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST second;
    MODENT_LIST third;
    MODENT_LIST fourth;
    page->GetSelectedFaces(faces);
    page->GetSelectedEdges(edges);
    page->GetSecondSelectionFaces(second);
    page->GetThirdSelectionFaces(third);
    page->GetFourthSelectionFaces(fourth);
    // What is kept are the counterparts on the given body, not the page's own entities;
    // RestorePageSelection later goes from them to the part's body at that time.
    KeepMapped(faces, body, m_PageFaces);
    KeepMapped(edges, body, m_PageEdges);
    KeepMapped(second, body, m_PageSecondFaces);
    KeepMapped(third, body, m_PageThirdFaces);
    KeepMapped(fourth, body, m_PageFourthFaces);
    return 1;
}

int KVSelectionManager::RestorePageSelection() {
    if (!InPageMode()) return 0;
    CInteractiveRecogMgr* interactive = m_pDocument->GetInteractiveRecogMgr();
    CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
    if (page == nullptr) return 0;
    const MOD_BODY body = PartBodyOf(m_pDocument);
    // Returning before the lists are cleared keeps the saved selection for a later call, when the
    // part has a body again.
    if (body.isNULL()) return 0;
    page->SelectFirstBoxFaces(OnBody(m_PageFaces, body));
    page->SelectFirstBoxEdges(OnBody(m_PageEdges, body));
    page->SelectSecondBoxFaces(OnBody(m_PageSecondFaces, body));
    page->SelectThirdBoxFaces(OnBody(m_PageThirdFaces, body));
    page->SelectFourthBoxFaces(OnBody(m_PageFourthFaces, body));
    // The saved selection serves one restore only; a further call would hand the page empty lists
    // until the next save.
    m_PageFaces.clear();
    m_PageEdges.clear();
    m_PageSecondFaces.clear();
    m_PageThirdFaces.clear();
    m_PageFourthFaces.clear();
    return 1;
}

MOD_LOOP KVSelectionManager::RemapLoopRecord(KVSelectedObject* record, const MOD_BODY& body) const {
    if (record == nullptr || record->m_LoopFace.isNULL() || record->m_LoopEdge.isNULL()) return {};
    const MOD_EDGE edge = FindBodyEdgeLocallyLinkedTo(body, record->m_LoopEdge);
    const MOD_FACE face = FindBodyFaceLocallyLinkedTo(body, record->m_LoopFace);
    // Both lookups must succeed before either member is written, so the stored face and edge stay
    // on one and the same body.
    if (edge.isNULL() || face.isNULL()) return {};
    record->m_LoopEdge = edge;
    record->m_LoopFace = face;
    // The loop can still be null here, when the edge no longer bounds that face on the new body.
    return GetLoopOfEdgeOnFace(edge, face);
}

int KVSelectionManager::RemapSelectionToHostBody() {
    // The application's active document takes precedence over the one given to the constructor,
    // which serves only when no active one is known.
    KVDocument* document = g_pKVApp != nullptr && g_pKVApp->GetCurrentActiveDocument() != nullptr
                               ? g_pKVApp->GetCurrentActiveDocument()
                               : m_pDocument;
    const MOD_BODY body = PartBodyOf(document);
    if (body.isNULL()) return 0;
    CIAFeat* dialog = document->GetIAFeatDlg();
    if (dialog == nullptr) return 0;
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KVSelectedObject*>(m_Records.GetNext(at));
        if (record == nullptr) return 0;
        if (record->Type() == KVSelectionEdge) {
            const MOD_EDGE edge = FindBodyEdgeLocallyLinkedTo(body, EdgeOf(record));
            // An edge without a counterpart leaves the record in the list with a null entity,
            // which no later pick can match.
            record->SetEntity(static_cast<IDispatch*>(edge.data()));
            // Only processed records are selected in the host again. The dialog holds either a
            // current edge or a current face, so setting one empties the other, and with several
            // processed records the last in list order remains.
            if (record->IsProcessed() == 1) {
                SelectInHost(document, edge.data());
                dialog->SetCurrentEdge(edge);
                dialog->SetCurrentFace({});
            }
        } else if (record->Type() == KVSelectionFace || record->Type() == KVSelectionUpToFace) {
            const MOD_FACE face = FindBodyFaceLocallyLinkedTo(body, FaceOf(record));
            record->SetEntity(static_cast<IDispatch*>(face.data()));
            if (record->IsProcessed() == 1) {
                SelectInHost(document, face.data());
                dialog->SetCurrentFace(face);
                dialog->SetCurrentEdge({});
            }
        }
    }
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KVSelectedObject*>(m_Records.GetNext(at));
        if (record->Type() != KVSelectionLoop) continue;
        // A loop is not looked up by its own entity but derived again from the face and edge its
        // record keeps.
        const MOD_LOOP loop = RemapLoopRecord(record, body);
        record->SetEntity(static_cast<IDispatch*>(loop.data()));
        if (record->IsProcessed() == 1) SelectInHost(document, loop.data());
    }
    return 1;
}

// ---- statistics -----------------------------------------------------------------------------------

int KVSelectionManager::DumpStatistics(const char* path) const {
    if (path == nullptr) return 0;
    // Mode "w" empties a file that already exists, so the file holds the figures of the latest
    // call only.
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return 0;
    const std::string rule(59, '-');
    std::fprintf(file, "%s\n", rule.c_str());
    std::fprintf(file, "Selection Manager Statistics : \n");
    std::fprintf(file, "Number of Selection Objects : %d \n", static_cast<int>(m_Records.GetCount()));
    std::fprintf(file, "%s\n", rule.c_str());
    std::fprintf(file, "Selection Object Statistics : \n");
    for (POSITION at = m_Records.GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const KVSelectedObject*>(m_Records.GetNext(at));
        std::fprintf(file, "%s\n", record->IsActive() != 0 ? " Selection Object Enabled " : " Selection Object Disabled ");
    }
    std::fprintf(file, "%s\n", rule.c_str());
    // The error state has to be read before fclose, after which the stream may no longer be used.
    const bool written = std::ferror(file) == 0;
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // counts too, because buffered text may reach the disk only at that point.
    return std::fclose(file) == 0 && written ? 1 : 0;
}
