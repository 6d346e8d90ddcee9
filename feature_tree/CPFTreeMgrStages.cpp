// The parallel feature tree's operations that the stage machine and creation call: with no
// nodes and no tree view in this library they change nothing.
#include "feature_tree/CPFTreeMgr.h"

int CPFTreeMgr::CreateTreeView() { return 1; }

int CPFTreeMgr::DestroyTreeView() { return 1; }

int CPFTreeMgr::BuildTree(POSITION, CObList&, MOD_BODY&, CObList&, int, void*) { return 1; }

int CPFTreeMgr::LinkFacesToPart() { return 1; }

int CPFTreeMgr::GetStageValues(int& first, int& second, int& third, int& fourth, int& fifth, int& sixth) const {
    first = second = third = fourth = fifth = sixth = 0;
    return 1;
}

int CPFTreeMgr::PrepareActiveNodesForCreation(CObList&) { return 1; }

int CPFTreeMgr::GetFeatureDetailsText(DWORD_PTR itemData, CString& text) const {
    (void)itemData;
    (void)text;
    return 0;
}
