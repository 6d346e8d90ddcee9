// What the automatic pipeline reaches of its document, in one place: the bodies it works on,
// the common feature list and its saved position, the per-document managers and the undo
// hooks of the feature builders.
#pragma once

#include "document/KVDocument.h"

class CInteractiveRecogMgr;
class CLocalFeatureRecogMgr;

namespace automaticdetail {

/// The document error codes the pipeline sets.
inline constexpr int kErrorException = 1009;
inline constexpr int kErrorBodyCheck = 1010;
inline constexpr int kErrorSubtract = 1005;
inline constexpr int kErrorUnite = 1006;
inline constexpr int kErrorVolumeType = 9999;
inline constexpr int kErrorFeatureNotCreated = 1004;

MOD_BODY& WorkingBody(KVDocument& document);
MOD_BODY& IntermediateBody(KVDocument& document);
CObList& CommonFeatureList(KVDocument& document);
POSITION& SavedListPosition(KVDocument& document);
CInteractiveRecogMgr* InteractiveRecogMgr(KVDocument& document);
CLocalFeatureRecogMgr* LocalRecogMgr(KVDocument& document);
/// The body of the document's parallel feature tree; null when there is none.
void TreeBody(KVDocument& document, MOD_BODY& body);
/// 1 when the engine reported that it could not update the body.
int AfrUpdateFailure(KVDocument& document);
/// 1 when chamfers and fillets are created by their own pass.
int CflFilletFlag(KVDocument& document);
/// The undo list loses the states after the current one (the feature list grew).
void ClearUndoTail(KVDocument& document);

/// The cancel dialog shows the stage's text (by its index) and the given progress.
void ShowStage(int textIndex, int progress);
/// The cancel dialog's progress only.
void ShowProgress(int progress);

/// The creation pass of one family: walks the common feature list back from its saved position
/// over pass separators and the entries of `stageTag` (those that `accept` takes, when given),
/// creating each in the host and moving the saved position past it. It stops at an interactive
/// pass, at an entry of another family, and at a failed creation unless the settings say go on.
/// Answers the last creation's result, 1 when there is nothing to create.
int CreateStageEntries(KVDocument& document, int stageTag, bool (*accept)(KVFeature&) = nullptr);

}  // namespace automaticdetail
