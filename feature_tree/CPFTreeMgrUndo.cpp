// The parallel feature tree's side of the document's undo list: with no nodes and no sessions
// in this library it has nothing to activate, release or step through.
#include "feature_tree/CPFTreeMgr.h"

int CPFTreeMgr::OnDocumentUndo(POSITION, CObList&) { return 1; }

int CPFTreeMgr::OnDocumentRedo(POSITION, CObList&) { return 1; }

int CPFTreeMgr::OnTailClearUndo(CObList&) { return 1; }

int CPFTreeMgr::StepSessionBack() { return 0; }

int CPFTreeMgr::StepSessionForward() { return 0; }
