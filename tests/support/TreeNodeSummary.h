// The parallel feature tree's nodes as text, for tests that follow the tree through its changes.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"

#include <string>
#include <vector>

namespace testsupport {

/// "name:type:state" of each node of the tree, in order.
inline std::vector<std::wstring> TreeNodeSummaries(CPFTreeMgr& tree) {
    std::vector<std::wstring> nodes;
    CObList& list = tree.GetFeatureList();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(list.GetNext(position));
        if (node == nullptr) continue;
        CString name;
        node->GetNodeName(name);
        nodes.push_back(std::wstring(name.GetString()) + L":" + std::to_wstring(node->GetType()) + L":" +
                        std::to_wstring(node->GetState()));
    }
    return nodes;
}

}  // namespace testsupport
