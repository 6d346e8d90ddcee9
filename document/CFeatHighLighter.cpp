// CFeatHighLighter: the highlight of tree features in the host selection.
#include "document/CFeatHighLighter.h"

#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"

// Shows tree features by selecting their entities in the host. Each highlight call first gathers
// the entities of all given features into a member list, then selects them one after another. It
// does not clear the host selection itself, so ClearHighlight has to come first when an earlier
// highlight should go.
CFeatHighLighter::CFeatHighLighter(KVDocument* document) : m_pDocument(document) {}

CFeatHighLighter::~CFeatHighLighter() = default;

int CFeatHighLighter::HighlightFeatures(MOD_BODY* body, CObList& features) {
    (void)body;
    m_Entities.clear();
    for (POSITION at = features.GetHeadPosition(); at != nullptr;) {
        const auto* feature = dynamic_cast<const CPFTreeFeat*>(features.GetNext(at));
        if (feature == nullptr) continue;
        const MODENT_LIST& entities = feature->GetEntities();
        for (int i = 0; i < entities.num_ents(); ++i) m_Entities.push(entities[i]);
    }
    for (int i = 0; i < m_Entities.num_ents(); ++i) {
        CComQIPtr<IEntity> entity(m_Entities[i]);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // An entity that does not offer IEntity is skipped, and a selection that fails does not
        // change the result.
        if (entity) entity->Select(VARIANT_TRUE, 0, &selected);
    }
    return 1;
}

int CFeatHighLighter::ClearHighlight() {
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    return 1;
}
