// Tree sessions: interactions, their session and the session cursor of one tree.
#include "feature_tree/CPFTreeSession.h"

#include "feature_tree/CPFTreeFeat.h"

IMPLEMENT_DYNAMIC(CPFTreeInteraction, CObject)
IMPLEMENT_DYNAMIC(CPFTreeSession, CObject)
IMPLEMENT_DYNAMIC(CPFTreeSessionMgr, CObject)

CPFTreeInteraction::CPFTreeInteraction(CPFTreeMgr* manager, CPFTreeFeat* node) : m_pManager(manager), m_pNode(node) {}

// The result tells only whether there was a node to call; what the node's own Undo returns is not
// passed on.
int CPFTreeInteraction::Undo() {
    if (m_pNode == nullptr) return 0;
    m_pNode->Undo();
    return 1;
}

int CPFTreeInteraction::Redo() {
    if (m_pNode == nullptr) return 0;
    m_pNode->Redo();
    return 1;
}

CPFTreeSession::CPFTreeSession(CPFTreeSessionMgr* manager) : m_pManager(manager) {}

// Deletes the interactions, which the session owns; the nodes they point to are not touched.
CPFTreeSession::~CPFTreeSession() {
    while (!m_Interactions.IsEmpty()) delete m_Interactions.RemoveTail();
}

int CPFTreeSession::AddInteraction(CPFTreeInteraction* interaction) {
    // The undone interactions must go first, or the new one would stand behind them and the done
    // ones would no longer be an unbroken run from the head. With three recorded and two undone,
    // one is left and the count becomes 2.
    DiscardUndoneTail();
    m_Interactions.AddTail(interaction);
    m_Current = m_Interactions.GetTailPosition();
    m_nDone = static_cast<int>(m_Interactions.GetCount());
    return 1;
}

// m_Current marks the last interaction still done, and null means that none is. GetPrev steps the
// local position back, giving null after the first one.
int CPFTreeSession::Undo() {
    if (m_Current == nullptr) return 0;
    POSITION position = m_Current;
    auto* interaction = static_cast<CPFTreeInteraction*>(m_Interactions.GetPrev(position));
    interaction->Undo();
    m_Current = position;
    --m_nDone;
    return 1;
}

int CPFTreeSession::Redo() {
    if (m_Interactions.IsEmpty() || m_Current == m_Interactions.GetTailPosition()) return 0;
    // No current interaction in a list that isn't empty means that all are undone, so the next to
    // redo is the first.
    if (m_Current == nullptr) {
        m_Current = m_Interactions.GetHeadPosition();
    } else {
        m_Interactions.GetNext(m_Current);
    }
    static_cast<CPFTreeInteraction*>(m_Interactions.GetAt(m_Current))->Redo();
    ++m_nDone;
    return 1;
}

int CPFTreeSession::DiscardUndoneTail() {
    // m_nDone needs no change here, because only interactions it doesn't count are deleted.
    while (!m_Interactions.IsEmpty() && m_Interactions.GetTailPosition() != m_Current)
        delete m_Interactions.RemoveTail();
    return 1;
}

// After this the done count equals the list's length, so CanRedo gives 0 for a closed session.
int CPFTreeSession::Close() {
    DiscardUndoneTail();
    m_Current = m_Interactions.IsEmpty() ? nullptr : m_Interactions.GetTailPosition();
    return 1;
}

CPFTreeSessionMgr::CPFTreeSessionMgr(CPFTreeMgr* manager) : m_pManager(manager) {}

CPFTreeSessionMgr::~CPFTreeSessionMgr() {
    while (!m_Sessions.IsEmpty()) delete m_Sessions.RemoveTail();
}

int CPFTreeSessionMgr::DiscardSessionsAfterCurrent() {
    while (!m_Sessions.IsEmpty() && m_Sessions.GetTailPosition() != m_Current) delete m_Sessions.RemoveTail();
    return 1;
}

int CPFTreeSessionMgr::BeginSession() {
    // Sessions the document's undo stepped back over are gone once something new is done.
    if (m_Current != nullptr) DiscardSessionsAfterCurrent();
    m_Sessions.AddTail(new CPFTreeSession(this));
    m_Current = m_Sessions.GetTailPosition();
    m_bInSession = 1;
    return 1;
}

int CPFTreeSessionMgr::EndSession(int& kept) {
    kept = 1;
    m_bInSession = 0;
    if (m_Current == nullptr) {
        kept = 0;
        return 1;
    }
    auto* session = static_cast<CPFTreeSession*>(m_Sessions.GetAt(m_Current));
    if (session->GetDoneCount() == 0) {
        // The removed position is still in m_Current at this point; both branches below replace it
        // before it is used again.
        m_Sessions.RemoveAt(m_Current);
        delete session;
        kept = 0;
    }
    if (m_Sessions.IsEmpty()) {
        m_Current = nullptr;
    } else {
        m_Current = m_Sessions.GetTailPosition();
        static_cast<CPFTreeSession*>(m_Sessions.GetAt(m_Current))->Close();
    }
    return 1;
}

int CPFTreeSessionMgr::GetCurrentSession(CPFTreeSession*& session) const {
    session = m_Current != nullptr ? static_cast<CPFTreeSession*>(m_Sessions.GetAt(m_Current)) : nullptr;
    return session != nullptr ? 1 : 0;
}

// From the first session the cursor becomes null and the call still gives 1; only the next call
// gives 0. With S1 and S2 and the cursor on S2, two steps back reach null, and StepForward then
// returns to S1.
int CPFTreeSessionMgr::StepBack() {
    if (m_Current == nullptr) return 0;
    m_Sessions.GetPrev(m_Current);
    return 1;
}

int CPFTreeSessionMgr::StepForward() {
    if (m_Sessions.IsEmpty() || m_Current == m_Sessions.GetTailPosition()) return 0;
    if (m_Current == nullptr) m_Current = m_Sessions.GetHeadPosition();
    else m_Sessions.GetNext(m_Current);
    return 1;
}
