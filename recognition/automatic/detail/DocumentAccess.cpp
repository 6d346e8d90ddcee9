// The document members the automatic pipeline reaches.
#include "recognition/automatic/detail/DocumentAccess.h"

#include "feature_tree/CPFTreeMgr.h"

namespace automaticdetail {

MOD_BODY& WorkingBody(KVDocument& document) { return document.m_WorkingBody; }

MOD_BODY& IntermediateBody(KVDocument& document) { return document.m_IntermediateBody; }

CObList& CommonFeatureList(KVDocument& document) { return document.m_CommonFeatureList; }

POSITION& SavedListPosition(KVDocument& document) { return document.m_pSavedListPosition; }

CInteractiveRecogMgr* InteractiveRecogMgr(KVDocument& document) { return document.GetInteractiveRecogMgr(); }

CLocalFeatureRecogMgr* LocalRecogMgr(KVDocument& document) { return document.GetLocalRecogMgr(); }

void TreeBody(KVDocument& document, MOD_BODY& body) {
    body = MOD_BODY();
    CPFTreeMgr* tree = nullptr;
    document.GetParallelFeatureTreeMgr(tree);
    if (tree != nullptr) tree->GetBody(body);
}

int AfrUpdateFailure(KVDocument& document) { return document.GetAfrUpdateFailure(); }

int CflFilletFlag(KVDocument& document) { return document.GetCflFilletFlag(); }

void ClearUndoTail(KVDocument& document) {
    document.NotifyPFTreeMgrOnTailClearUndo();
    document.TailClearUndo();
}

}  // namespace automaticdetail
