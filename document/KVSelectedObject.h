// KVSelectedObject: one entity picked for interactive recognition (an edge, a face, an up-to
// face) or a loop that the selection manager derived from a picked edge and face, with its
// active and processed flags, its display number within its kind, and, for a loop, the edge and
// face records it was made of.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

/// The selection type of a picked entity (code 3 is not used).
enum KVSelectionType : int {
    KVSelectionEdge = 0,
    KVSelectionFace = 1,
    KVSelectionLoop = 2,
    KVSelectionUpToFace = 4,
};

class KORVAXFUNC_API KVSelectedObject : public CObject {
    DECLARE_DYNAMIC(KVSelectedObject)
public:
    /// A record of the host entity (an edge, a face or a loop); a loop record also keeps the
    /// loop's face and the edge of its first coedge. A null entity throws an int.
    KVSelectedObject(IDispatch* entity, int type, int number, int active);
    ~KVSelectedObject() override;
    KVSelectedObject(const KVSelectedObject&) = delete;
    KVSelectedObject& operator=(const KVSelectedObject&) = delete;

    /// Switches the record off when it is on, else on; the new state.
    int ToggleActive();
    int SetActive(int active);
    int IsActive() const { return m_bActive; }
    int IsProcessed() const { return m_bProcessed; }
    int SetProcessed(int processed);
    int GetDisplayNumber() const { return m_nNumber; }
    int GetType(int& type) const;
    int Type() const { return m_nType; }
    IDispatch* GetEntity() const { return m_pEntity; }
    /// The record now stands for another entity (null when it has no counterpart); 1.
    int SetEntity(IDispatch* entity);
    /// The kind's display name (strings 26005, 26006, 26007); 0, the string untouched, for a
    /// type without one.
    int GetTypeName(CString& name) const;

    /// 1 while the record is held in the links of a loop record.
    int m_bLinked = 0;
    /// For a loop record: the edge and face records that made it (not owned).
    CObList m_Links{10};
    /// 1 when linking was skipped for the record as it was added.
    int m_bNotLinked = 0;
    /// For a loop record: the loop's face and the edge of its first coedge; null otherwise.
    MOD_FACE m_LoopFace;
    MOD_EDGE m_LoopEdge;

private:
    CComPtr<IDispatch> m_pEntity;
    int m_nType = KVSelectionEdge;
    int m_bActive = 0;
    int m_bProcessed = 0;
    int m_nNumber = 0;
};
