// CIAFeat: the interactive feature recognition dialog. What the selection manager reads and
// sets of it: which of its selection lists takes the picks, and its current edge and face. It
// also holds the dialog's saved window rectangle, which start-up fills from the setting
// "uiCIAFeatDlg_c" and the dialog stores again whenever it moves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

class KORVAXFUNC_API CIAFeat {
public:
    /// The control ids of the dialog's three selection lists.
    enum { IDC_FIRST_LIST = 1141, IDC_SECOND_LIST = 1142, IDC_THIRD_LIST = 1143 };

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// The control id of the selection list that takes the user's picks.
    int GetActiveSelectionList() const { return m_nActiveSelectionList; }
    void SetActiveSelectionList(int list) { m_nActiveSelectionList = list; }

    /// The entity the dialog shows as picked last; one of the two is null.
    const MOD_EDGE& GetCurrentEdge() const { return m_CurrentEdge; }
    const MOD_FACE& GetCurrentFace() const { return m_CurrentFace; }
    void SetCurrentEdge(const MOD_EDGE& edge) { m_CurrentEdge = edge; }
    void SetCurrentFace(const MOD_FACE& face) { m_CurrentFace = face; }

private:
    int m_nActiveSelectionList = IDC_FIRST_LIST;
    MOD_EDGE m_CurrentEdge;
    MOD_FACE m_CurrentFace;
};
