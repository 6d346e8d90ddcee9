// The module start: attach joins the class library's chain of libraries, detach leaves it.
#include "core/ModuleStart.h"

#include "platform/classlib/CDynLinkLibrary.h"
#include "platform/windows/LibraryLoader.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleStart, AttachJoinsTheLibraryChainAndDetachLeavesIt) {
    CDynLinkLibrary* before = AfxGetFirstDynLinkLibrary();
    HMODULE self = GetModuleHandleW(nullptr);
    // DllMain is called directly, with the test program's own handle standing for the library's.
    ASSERT_EQ(DllMain(self, DLL_PROCESS_ATTACH, nullptr), 1);
    CDynLinkLibrary* joined = AfxGetFirstDynLinkLibrary();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->m_hModule, self);
    EXPECT_EQ(joined->m_pNextDLL, before);
    // A thread attach must succeed without joining again: a second entry would survive the single
    // detach below and break the last check.
    EXPECT_EQ(DllMain(self, DLL_THREAD_ATTACH, nullptr), 1);
    EXPECT_EQ(DllMain(self, DLL_PROCESS_DETACH, nullptr), 1);
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), before);
}

TEST(ModuleStart, AttachWithoutModuleFailsSoThatLoadingFails) {
    CDynLinkLibrary* before = AfxGetFirstDynLinkLibrary();
    // The loader treats 0 from a process attach as a failed load, so nothing may have joined the
    // chain.
    EXPECT_EQ(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), 0);
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), before);
}

} // namespace
