// The replay of the tree's journal lines: re-recognition, selection, pattern recognition and
// combination of nodes, each acting only while a replayed command runs.
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

// Each of these replay methods asks IsReplayedCommandRunning first and does nothing without a
// replayed command; re-recognition and selection then still return 1, the pattern and combine
// methods 0. Re-recognition and selection find their nodes through FindNodeByName, and selection
// leaves what it found in m_SelectionList.
int CPFTreeMgr::PlaybackReRecognize(const CString& name, int value) {
    if (!IsReplayedCommandRunning()) return 1;
    CPFTreeFeat* node = nullptr;
    if (FindNodeByName(name, node) == 0) return 0;
    ReRecognize(node, value);
    return 1;
}

// A name is looked up when its closing '>' is read: "A>B>" adds A and B. Names that find no node
// are skipped, and the result stays 1.
int CPFTreeMgr::PlaybackSelection(const CString& names) {
    if (!IsReplayedCommandRunning() || m_bTreeView == 0) return 1;
    CString name;
    const int length = names.GetLength();
    for (int i = 0; i < length; ++i) {
        const wchar_t c = names[i];
        if (c != L'>') {
            name += c;
            continue;
        }
        CPFTreeFeat* node = nullptr;
        if (FindNodeByName(name, node) == 1) m_SelectionList.AddTail(node);
        name.Empty();
    }
    return 1;
}

int CPFTreeMgr::PlaybackPatternRecognition(int& value) {
    if (!IsReplayedCommandRunning()) return 0;
    // The -1 result is folded into 0, so the caller sees the same value as without a replay.
    const int result = RecognizePatternFromSelection(value);
    return result == -1 ? 0 : result;
}

int CPFTreeMgr::PlaybackAutoPatternRecognition(int& value) {
    if (!IsReplayedCommandRunning()) return 0;
    const int result = AutoRecognizePatterns(value, 1, 0);
    return result == -1 ? 0 : result;
}

int CPFTreeMgr::PlaybackCombine() { return IsReplayedCommandRunning() ? Combine(nullptr, nullptr) : 0; }
