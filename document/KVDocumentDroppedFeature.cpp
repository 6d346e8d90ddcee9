// KVDocument: forgetting a feature object that its owner deletes while the common feature list
// and the undo states still count it (the interactive feature manager's redo tail).
#include "document/KVDocument.h"

#include "document/KVUndoState.h"

int KVDocument::ForgetDroppedFeature(CObject* feature) {
    if (feature == nullptr) return 0;
    int removed = 0;
    int index = 0;
    for (POSITION position = m_CommonFeatureList.GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        CObject* entry = m_CommonFeatureList.GetNext(position);
        if (entry != feature) {
            ++index;
            continue;
        }
        m_CommonFeatureList.RemoveAt(current);
        ++removed;
        // A state that counted the entry keeps counting the same features before and after it.
        for (int i = 0; i < m_Services.m_UndoList.num_entry(); ++i) {
            KVUndoState* state = m_Services.State(i);
            if (state != nullptr && state->featureCount > index) --state->featureCount;
        }
    }
    return removed;
}
