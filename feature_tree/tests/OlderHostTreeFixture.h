// The fixture the tree's tests share: the automatic fixture with the add-in's environment, on
// an older host with the old property page, and the document's tree.
#pragma once

#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "core/KVDebugVariables.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "tools/KorvaxFuncLoader.h"

#include <optional>
#include <string>
#include <vector>

namespace treetest {

class OlderHostTreeFixture : public automatictest::AutomaticFixture {
protected:
    void SetUp() override {
        m_environment.emplace();
        m_savedHoleSwitch = KVDocument::m_bRecognizeHoles;
        AutomaticFixture::SetUp();
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
        // An older host, on which extrude nodes keep the boss and cut names the tests find them by.
        host.SetRevisionText(std::wstring(L"15.0"));
        // Node names come from the resource library.
        ASSERT_NE(g_pKVApp->loadResources(), nullptr);
    }
    void TearDown() override {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        AutomaticFixture::TearDown();
        KVDocument::m_bRecognizeHoles = m_savedHoleSwitch;
        m_environment.reset();
    }

    CPFTreeMgr& Tree() {
        CPFTreeMgr* tree = nullptr;
        document->GetParallelFeatureTreeMgr(tree);
        EXPECT_NE(tree, nullptr);
        return *tree;
    }

    CPFTreeFeat* Node(const wchar_t* name) {
        CPFTreeFeat* node = nullptr;
        Tree().FindNodeByName(name, node);
        return node;
    }

    /// The tree's lines of the journal, without the playback call around each.
    std::vector<std::wstring> TreeLines() {
        static const std::wstring callback = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"";
        std::vector<std::wstring> lines;
        for (const std::wstring& line : host.MacroLines())
            if (line.rfind(callback + L"PFTree", 0) == 0)
                lines.push_back(line.substr(callback.size(), line.size() - callback.size() - 2));
        return lines;
    }

    std::optional<korvathtools::AddInEnvironment> m_environment;

private:
    int m_savedHoleSwitch = 0;
};

}  // namespace treetest
