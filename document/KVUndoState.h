// KVUndoState: one snapshot of the document's undo list, taken after a recognition step: the
// working body, the length of the common feature list and the automatic manager's counters.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MOD_BODY.h"

struct KORVAXFUNC_API KVUndoState {
    /// The seven cumulative counters of the automatic manager that a state keeps.
    static constexpr int kCounterCount = 7;

    MOD_BODY body;
    /// Entries of the common feature list at the time.
    int featureCount = 0;
    /// m_nTotalEngineFeatures, m_nTotalGenHoleChains, m_nTotalRibs, m_nTotalHoles,
    /// m_nTotalRevolves, m_nTotalPutBack, m_nTotalChamFils, in this order.
    int counters[kCounterCount] = {};
    int passNumber = 0;
    /// 1 for a marker that ends a session of the parallel feature tree.
    int isTreeSession = 0;
};
