// Resource-module scopes: which module is current inside and after each kind of block, nested
// or not, and the application's loading of its resource libraries.
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"

#include "environment/CQBEnvApp.h"
#include "platform/classlib/tests/TestPrinting.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CString.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What the host has current: any handle will do, the scopes only move it around.
HINSTANCE const kHostModule = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x7000));

/// An application whose resource libraries are the ones of this build (the program's folder
/// stands for the loader's), with the host's module current.
class ResourceScopes : public ::testing::Test {
protected:
    // Loading comes before the host module is made current, so every body starts with kHostModule
    // current whatever the loading did. A failed ASSERT here skips the test body, but gtest still
    // runs TearDown.
    void SetUp() override {
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        CString english(L"english");
        ASSERT_NE(InitAppEnv(0, english), nullptr);
        ASSERT_NE(m_app.loadResources(), nullptr);
        ASSERT_NE(m_app.loadTestResources(), nullptr);
        g_pKVApp = &m_app;
        AfxSetResourceHandle(kHostModule);
    }
    // Runs after a SetUp that stopped half way too, so a handle may still be null and is checked
    // before it is freed. The global pointer is cleared while m_app still exists, because the
    // fixture destroys its members after this method.
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        g_pKVApp = nullptr;
        if (m_app.GetResourceHandle() != nullptr) FreeLibrary(m_app.GetResourceHandle());
        if (m_app.GetTestResourceHandle() != nullptr) FreeLibrary(m_app.GetTestResourceHandle());
        DestroyAppEnv();
        winplatform::ClearMessageBoxRecords();
    }

    HINSTANCE Resources() const { return m_app.GetResourceHandle(); }
    HINSTANCE TestResources() const { return m_app.GetTestResourceHandle(); }

    KVAPP m_app;
};

TEST_F(ResourceScopes, OutermostSwitchRestoresTheHostModuleAndForgetsIt) {
    EXPECT_EQ(CResourceSwitch::GetOuterHandle(), nullptr);
    {
        CResourceSwitch scope;
        EXPECT_EQ(AfxGetResourceHandle(), Resources());
        EXPECT_EQ(CResourceSwitch::GetOuterHandle(), kHostModule);
        CString caption;
        // Loading a string shows that the current handle is a library that really holds the
        // resources, which comparing handles alone would not.
        EXPECT_TRUE(caption.LoadString(26000));
        EXPECT_EQ(caption, L"Korvath");
    }
    EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
    EXPECT_EQ(CResourceSwitch::GetOuterHandle(), nullptr);
}

// The inner switch finds the resource library current, not the host's module, so it must not
// record that library as the outer handle. Its end puts Resources() back, and only the end of the
// outer one brings back kHostModule.
TEST_F(ResourceScopes, NestedSwitchesRestoreTheResourceLibraryThenTheHostModule) {
    {
        CResourceSwitch outer;
        {
            CResourceSwitch inner;
            EXPECT_EQ(AfxGetResourceHandle(), Resources());
            EXPECT_EQ(CResourceSwitch::GetOuterHandle(), kHostModule);
        }
        EXPECT_EQ(AfxGetResourceHandle(), Resources());
        EXPECT_EQ(CResourceSwitch::GetOuterHandle(), kHostModule);
    }
    EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
}

// The host switch gets its module from the handle recorded by the enclosing CResourceSwitch, and
// puts back the library it found when its block ends.
TEST_F(ResourceScopes, HostSwitchInsideBringsBackTheHostModuleForItsBlock) {
    CResourceSwitch scope;
    {
        CHostResourceSwitch host;
        EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
    }
    EXPECT_EQ(AfxGetResourceHandle(), Resources());
}

// With no CResourceSwitch open the recorded outer handle is null. The host switch must then leave
// the current module alone instead of making null current.
TEST_F(ResourceScopes, HostSwitchWithoutResourceSwitchChangesNothing) {
    {
        CHostResourceSwitch host;
        EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
    }
    EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
}

TEST_F(ResourceScopes, TestSwitchInsideRestoresTheResourceLibrary) {
    CResourceSwitch scope;
    {
        CTestResourceSwitch test;
        EXPECT_EQ(AfxGetResourceHandle(), TestResources());
    }
    EXPECT_EQ(AfxGetResourceHandle(), Resources());
}

// Unwinding destroys the scopes in reverse order: host puts back the test library, test the
// resource library, and outer the host's module. Each step relies on the one before it. The checks
// stand after the catch because all three destructors have run by then.
TEST_F(ResourceScopes, AnExceptionLeavingTheBlocksStillRestoresEachModule) {
    try {
        CResourceSwitch outer;
        CTestResourceSwitch test;
        CHostResourceSwitch host;
        throw std::runtime_error("recognition failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
    EXPECT_EQ(CResourceSwitch::GetOuterHandle(), nullptr);
}

// A null host module looks just like no recorded outer handle, so nesting can't be judged by that
// handle alone. If the inner switch were taken for the outermost, its end would leave null current
// and the check after it would fail.
TEST_F(ResourceScopes, OutermostSwitchRestoresANullModuleToo) {
    AfxSetResourceHandle(nullptr);
    {
        CResourceSwitch outer;
        { CResourceSwitch inner; }
        EXPECT_EQ(AfxGetResourceHandle(), Resources());
    }
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
}

// The scope finds the library through g_pKVApp, so without it there is nothing to switch to.
// TearDown still frees the libraries, as it uses m_app directly.
TEST_F(ResourceScopes, WithoutApplicationTheCurrentModuleStays) {
    g_pKVApp = nullptr;
    {
        CResourceSwitch scope;
        EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
    }
    EXPECT_EQ(AfxGetResourceHandle(), kHostModule);
}

TEST(ResourceLoading, AMissingResourceLibraryIsNamedInAMessageAndGivesNull) {
    winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
    winplatform::ClearMessageBoxRecords();
    // The library path is built from this module's folder: D:\nowhere, then \..\lang\, the
    // language given to InitAppEnv and the file name. Nothing can be loaded from there, so both
    // loads fail.
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", L"D:\\nowhere\\KORVAX.DLL");
    CString english(L"english");
    InitAppEnv(0, english);
    KVAPP app;
    EXPECT_EQ(app.loadResources(), nullptr);
    EXPECT_EQ(app.GetResourceHandle(), nullptr);
    EXPECT_EQ(app.loadTestResources(), nullptr);
    const auto records = winplatform::MessageBoxRecords();
    // The count is asserted because the lines below index both records; each failed load adds one
    // message, in call order.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, L"Korvath: Error\n\nFailed to load Resource file "
                               L"D:\\nowhere\\..\\lang\\english\\KVRESU.DLL\nUnable to initialise Korvath DLL");
    EXPECT_EQ(records[1].text, L"Korvath: Error\n\nFailed to load Test Resource file "
                               L"D:\\nowhere\\..\\lang\\english\\KVTRESU.DLL\nUnable to initialise Korvath DLL");
    EXPECT_EQ(records[0].style & MB_TYPEMASK, MB_OK);
    DestroyAppEnv();
    // The alias outlives this body unless it is removed, and the fixture above needs the real
    // folder to load its libraries.
    winplatform::RemoveModuleAlias(L"KORVAX.DLL");
    winplatform::ClearMessageBoxRecords();
}

} // namespace
