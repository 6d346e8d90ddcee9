// The document members the automatic pipeline reaches.
#include "recognition/automatic/detail/DocumentAccess.h"

#include "core/KVStartupGlobals.h"
#include "document/KVCancelDialog.h"
#include "document/KVUnmadeFeatures.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"

namespace automaticdetail {

// This and the next three accessors return references to the document's own members, so assigning
// through them changes the document.
MOD_BODY& WorkingBody(KVDocument& document) { return document.m_WorkingBody; }

MOD_BODY& IntermediateBody(KVDocument& document) { return document.m_IntermediateBody; }

CObList& CommonFeatureList(KVDocument& document) { return document.m_CommonFeatureList; }

POSITION& SavedListPosition(KVDocument& document) { return document.m_pSavedListPosition; }

CInteractiveRecogMgr* InteractiveRecogMgr(KVDocument& document) { return document.GetInteractiveRecogMgr(); }

CLocalFeatureRecogMgr* LocalRecogMgr(KVDocument& document) { return document.GetLocalRecogMgr(); }

void TreeBody(KVDocument& document, MOD_BODY& body) {
    // Reset first, so a body left from an earlier call does not survive when there is no tree.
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

// The walk can be resumed: the saved position lives in the document, so a call for the next family
// starts where this one stopped.
int CreateStageEntries(KVDocument& document, int stageTag, bool (*accept)(KVFeature&)) {
    POSITION& saved = document.m_pSavedListPosition;
    if (saved == nullptr) return 1;
    CObList& list = document.m_CommonFeatureList;
    int result = 1;
    POSITION at = saved;
    while (at != nullptr) {
        // GetPrev returns the entry at the position and steps back, while saved still names that
        // entry. A break before saved is updated therefore leaves the entry for a later pass.
        auto* feature = static_cast<KVFeature*>(list.GetPrev(at));
        if (feature == nullptr) continue;
        if (feature->m_bInteractivePass == 1) break;
        if (feature->m_iStageTag == KVStagePassSeparator) {
            saved = at;
            continue;
        }
        if (feature->m_iStageTag != stageTag || (accept != nullptr && !accept(*feature))) break;
        document.SetCurrentFeature(feature);
        // Counted before the creation, so that KVNoteIfUnmade has the earlier number to compare
        // with.
        const long before = KVHostFeatureCount(document);
        result = feature->CreateInModeller();
        KVNoteIfUnmade(document, *feature, result, before);
        // Moved past the entry even when its creation failed, so a later pass does not try it
        // again.
        saved = at;
        // With entries A, B, C, the position at C and B failing, the walk ends here with the
        // position at A and answers 0; with g_bContinueOnError at 1 it goes on to A and answers 1.
        if (result == 0 && g_bContinueOnError == 0) break;
    }
    // Going on after a failed feature means the pass goes on: whether the failed feature came
    // last must not stop the passes after it.
    if (g_bContinueOnError == 1) result = 1;
    return result;
}

void ShowStage(int textIndex, int progress) {
    KVCancelDialog& dialog = KVCancelDialog::GetInstance();
    dialog.SetStageMessage(textIndex);
    dialog.SetProgressPos(progress);
}

void ShowProgress(int progress) { KVCancelDialog::GetInstance().SetProgressPos(progress); }

}  // namespace automaticdetail
