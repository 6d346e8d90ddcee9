// Application-level functions: the current resource module, the class library's message
// boxes, the application object and the extension-library records.
#include <gtest/gtest.h>

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CDynLinkLibrary.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/tests/ResourceFixture.h"

namespace {

// Checks application-wide functions through the state they share: the current resource handle, the
// current application object, its main window and the chain of extension libraries. That state
// outlives a single call, so the tests put back what they change, by leaving a scope, by setting
// the saved handle again or by ending the modules. Message boxes are answered from a queue and
// recorded, so a test queues its answer first, calls AfxMessageBox and then reads the records in
// call order.
TEST(ClasslibApp, MessageBoxesGoToTheMessageBoxServiceWithTheApplicationCaption) {
    ScriptedMessageBoxes boxes;
    ScopedResourceModule resources("33006\tRestore the default options?\n");
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox(33006, MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(AfxMessageBox(L"Done."), IDOK);
    EXPECT_EQ(AfxMessageBox(40000), IDOK) << "a missing string shows an empty box";
    auto records = winplatform::MessageBoxRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, L"Restore the default options?");
    EXPECT_EQ(records[0].caption, AfxGetAppName());
    EXPECT_EQ(records[0].style, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(records[1].text, L"Done.");
    EXPECT_EQ(records[2].text, L"");
    EXPECT_EQ(records[0].owner, nullptr) << "no main window: no owner";
}

TEST(ClasslibApp, TheApplicationObjectNamesTheProcessAndHoldsTheMainWindow) {
    EXPECT_STREQ(AfxGetAppName(), L"Korvath") << "the default application object";
    {
        // Constructing a CWinApp makes it the current application, and its destruction at the end
        // of the block brings the default one back.
        CWinApp host(L"Host");
        EXPECT_EQ(AfxGetApp(), &host);
        EXPECT_STREQ(AfxGetAppName(), L"Host");
        CWnd frame;
        ASSERT_TRUE(frame.CreateEx(0, L"Frame", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        host.m_pMainWnd = &frame;
        EXPECT_EQ(AfxGetMainWnd(), &frame);
        frame.DestroyWindow();
        // The test leaves m_pMainWnd pointing at frame, so the null answer has to come from the
        // window being destroyed, not from a cleared member.
        EXPECT_EQ(AfxGetMainWnd(), nullptr) << "a destroyed main window is no main window";
        {
            // The count follows the lifetime of the object: 1 while wait is in scope, 0 again once
            // its block ends.
            CWaitCursor wait;
            EXPECT_EQ(host.GetWaitCursorCount(), 1);
        }
        EXPECT_EQ(host.GetWaitCursorCount(), 0);
    }
    EXPECT_STREQ(AfxGetAppName(), L"Korvath");
}

TEST(ClasslibApp, TheResourceHandleIsWhatWasLastMadeCurrent) {
    HINSTANCE previous = AfxGetResourceHandle();
    // An arbitrary handle value is enough, because the test only stores and compares it and loads
    // nothing through it.
    auto module = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x5000));
    AfxSetResourceHandle(module);
    EXPECT_EQ(AfxGetResourceHandle(), module);
    AfxSetResourceHandle(previous);
    EXPECT_EQ(AfxGetResourceHandle(), previous);
}

TEST(ClasslibApp, ExtensionModulesJoinAndLeaveTheLibraryChain) {
    AFX_EXTENSION_MODULE none;
    EXPECT_FALSE(AfxInitExtensionModule(none, nullptr)) << "loading fails without a module";

    auto first = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x6000));
    auto second = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x7000));
    AFX_EXTENSION_MODULE firstModule;
    AFX_EXTENSION_MODULE secondModule;
    ASSERT_TRUE(AfxInitExtensionModule(firstModule, first));
    ASSERT_TRUE(AfxInitExtensionModule(secondModule, second));
    EXPECT_EQ(firstModule.hResource, first);
    // Each library links itself in at the head of the chain when constructed, so the newest comes
    // first. The two are released in different ways: the second by delete, which unlinks it, the
    // first by AfxTermExtensionModule, so it must not be deleted here as well.
    auto* firstLibrary = new CDynLinkLibrary(firstModule);
    auto* secondLibrary = new CDynLinkLibrary(secondModule);
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), secondLibrary);
    EXPECT_EQ(secondLibrary->m_pNextDLL, firstLibrary);

    delete secondLibrary;
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), firstLibrary);
    AfxTermExtensionModule(secondModule);
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), firstLibrary) << "another module's library stays";
    AfxTermExtensionModule(firstModule);
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), nullptr) << "ending a module frees its library left in the chain";
    EXPECT_FALSE(firstModule.bInitialized);
}

} // namespace
