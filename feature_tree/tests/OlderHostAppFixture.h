// The fixture of the tree's tests that run the add-in on a host part: the application's
// environment on an older host with the old property page.
#pragma once

#include "core/tests/AppCoreTestSupport.h"

#include "core/KVDebugVariables.h"
#include "tests/support/HostSessionSupport.h"

#include <string>

namespace treetest {

class OlderHostAppFixture : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
        // An older host, on which extrude nodes keep their boss and cut names.
        m_host.SetRevisionText(std::wstring(L"15.0"));
    }
    void TearDown() override {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        AppCoreEnvironment::TearDown();
    }
    /// The volume of the host's active part.
    double Volume() { return testsupport::HostPartVolume(m_host.ActiveDocument().p); }
};

}  // namespace treetest
