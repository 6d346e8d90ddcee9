// The parallel feature tree's dialog and the replay of its journal lines: re-recognition,
// selection, pattern recognition and combination of nodes.
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

namespace {

// The tree holds no nodes in this library yet: no name finds one, and the node actions
// (re-recognition, selection, pattern recognition, combination) have nothing to act on.
int NoNodeToActOn() { return 0; }

}  // namespace

int CPFTreeMgr::PlayReRecognize(const CString&, int) { return IsReplayedCommandRunning() ? NoNodeToActOn() : 1; }

int CPFTreeMgr::PlaySelection(const CString&) { return IsReplayedCommandRunning() ? NoNodeToActOn() : 1; }

int CPFTreeMgr::PlayPatternRecognition(int&) { return IsReplayedCommandRunning() ? NoNodeToActOn() : 1; }

int CPFTreeMgr::PlayAutoPatternRecognition(int&) { return IsReplayedCommandRunning() ? NoNodeToActOn() : 1; }

int CPFTreeMgr::PlayCombineRecognition() { return IsReplayedCommandRunning() ? NoNodeToActOn() : 1; }
