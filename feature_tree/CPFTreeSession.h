// Tree sessions: the changes made in the parallel feature tree between two steps of the
// document's own undo list. An interaction is one undoable change (the node it inserted), a
// session the ordered interactions of one run, the session manager the sessions of one tree.
// Undoing an interaction rebuilds nothing: the inserted node changes its own state and that
// of the nodes it stands for.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"

class CPFTreeFeat;
class CPFTreeMgr;
class CPFTreeSessionMgr;

/// Whether the tree dialog's undo and redo buttons are enabled.
struct KORVAXFUNC_API PFTreeUndoRedoFlags {
    int m_bUndoPossible = 0;
    int m_bRedoPossible = 0;
};

class KORVAXFUNC_API CPFTreeInteraction : public CObject {
    DECLARE_DYNAMIC(CPFTreeInteraction)
public:
    /// The node is not owned: the tree's node list is.
    CPFTreeInteraction(CPFTreeMgr* manager, CPFTreeFeat* node);

    CPFTreeFeat* GetNode() const { return m_pNode; }
    /// The node's own Undo (Redo); 0 without a node.
    int Undo();
    int Redo();

private:
    CPFTreeMgr* m_pManager = nullptr;
    CPFTreeFeat* m_pNode = nullptr;
};

class KORVAXFUNC_API CPFTreeSession : public CObject {
    DECLARE_DYNAMIC(CPFTreeSession)
public:
    explicit CPFTreeSession(CPFTreeSessionMgr* manager);
    ~CPFTreeSession() override;
    CPFTreeSession(const CPFTreeSession&) = delete;
    CPFTreeSession& operator=(const CPFTreeSession&) = delete;

    /// Takes the interaction (owned from then on) after the done ones; the undone ones go. 1.
    int AddInteraction(CPFTreeInteraction* interaction);
    /// Undoes the current interaction (redoes the next one); 0 when there is none.
    int Undo();
    int Redo();
    int CanUndo() const { return m_nDone != 0 ? 1 : 0; }
    int CanRedo() const { return !m_Interactions.IsEmpty() && m_nDone != m_Interactions.GetCount() ? 1 : 0; }
    int GetDoneCount() const { return m_nDone; }
    int GetInteractionCount() const { return static_cast<int>(m_Interactions.GetCount()); }
    /// Drops what is undone; the last interaction left becomes current. 1.
    int Close();
    /// Deletes the interactions after the current one (all of them without a current one),
    /// the last first. 1.
    int DiscardUndoneTail();

private:
    CPFTreeSessionMgr* m_pManager = nullptr;
    CObList m_Interactions{10};
    POSITION m_Current = nullptr;
    int m_nDone = 0;
};

class KORVAXFUNC_API CPFTreeSessionMgr : public CObject {
    DECLARE_DYNAMIC(CPFTreeSessionMgr)
public:
    explicit CPFTreeSessionMgr(CPFTreeMgr* manager);
    ~CPFTreeSessionMgr() override;
    CPFTreeSessionMgr(const CPFTreeSessionMgr&) = delete;
    CPFTreeSessionMgr& operator=(const CPFTreeSessionMgr&) = delete;

    /// A new session after the current one (the sessions after it are deleted); it becomes
    /// current. 1.
    int BeginSession();
    /// Ends the current session: kept is 0 when nothing of it is done, and the session is then
    /// deleted; the last session left becomes current and is closed. 1.
    int EndSession(int& kept);
    /// 1 with the current session; 0 with null when there is none.
    int GetCurrentSession(CPFTreeSession*& session) const;
    /// The cursor one session towards the first (none past the first); 0 without a current
    /// session.
    int StepBack();
    /// The cursor one session towards the last (the first when none is current); 0 for an
    /// empty list or from the last session.
    int StepForward();
    /// Deletes the sessions after the current one, the last first. 1.
    int DiscardSessionsAfterCurrent();
    int IsInSession() const { return m_bInSession; }
    int GetSessionCount() const { return static_cast<int>(m_Sessions.GetCount()); }
    CPFTreeMgr* GetTreeManager() const { return m_pManager; }

private:
    CPFTreeMgr* m_pManager = nullptr;
    int m_bInSession = 0;
    CObList m_Sessions{10};
    POSITION m_Current = nullptr;
};
