// The help system: which help file each help type opens, the requests made for a topic, the
// arguments of the web-help command, and the instance's life.
#include "environment/KVHelpSystem.h"

#include "environment/CQBEnvApp.h"
#include "platform/classlib/tests/TestPrinting.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostController.h"
#include "platform/windows/HtmlHelp.h"
#include "platform/windows/LibraryLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the help system through the requests it leaves behind: local help in the recorded HTML
// Help requests, web help in those received by a simulated host. The fixture registers a loader
// path and creates the environment, which composes the three file paths spelled out here. Tests
// then call the KVHelpSystem instance and compare the file, command and topic of what was
// recorded. The fixture does not reset that instance, which carries no data from one topic to
// another.
const wchar_t* const kMainFile = L"D:\\app\\addin\\..\\lang\\english\\KORVAX.chm";
const wchar_t* const kWhatsNewFile = L"D:\\app\\addin\\..\\lang\\english\\whatsnew.chm";
const wchar_t* const kDiagnosticsFile = L"D:\\app\\addin\\..\\lang\\english\\diagnosticsHelp.chm";

class HelpDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        // The tests expect exact request counts, so the record has to start empty.
        winplatform::ClearHelpRequests();
        // Must come before InitAppEnv, which reads the loader's location once.
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", L"D:\\app\\addin\\KORVAX.DLL");
        CString english(L"english");
        InitAppEnv(0, english);
    }
    void TearDown() override {
        // The environment is process-wide; left alive, it would keep its paths for the next
        // InitAppEnv.
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
        winplatform::ClearHelpRequests();
    }
};

// Pairs a help type with the file it must open. The table includes 0 and 7, which have no constant
// of their own and must select the main file.
struct HelpTypeCase {
    unsigned helpType;
    const wchar_t* file;
};

class HelpTypeTable : public HelpDisplay, public ::testing::WithParamInterface<HelpTypeCase> {};

TEST_P(HelpTypeTable, ShowHelpOpensTheTopicInTheFileOfTheHelpType) {
    EXPECT_EQ(KVHelpSystem::Instance()->ShowHelp(1007, GetParam().helpType), 1);
    const std::vector<winplatform::HelpRequest> requests = winplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Local help is opened without an owner window.
    EXPECT_EQ(requests[0].caller, nullptr);
    EXPECT_EQ(requests[0].file, GetParam().file);
    EXPECT_EQ(requests[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 1007u);
}

INSTANTIATE_TEST_SUITE_P(HelpTypes, HelpTypeTable,
                         ::testing::Values(HelpTypeCase{0, kMainFile}, HelpTypeCase{1, kMainFile},
                                           HelpTypeCase{2, kWhatsNewFile}, HelpTypeCase{3, kDiagnosticsFile},
                                           HelpTypeCase{7, kMainFile}),
                         [](const auto& info) { return "HelpType" + std::to_string(info.param.helpType); });

TEST_F(HelpDisplay, ShowHelp2WithoutHostOpensTheTopicLocally) {
    // With a null host, ShowWebHelp answers 0 before building any arguments, and type 2 then
    // selects the what's-new file for the local topic.
    EXPECT_EQ(KVHelpSystem::Instance()->ShowHelp2(1013, 7, nullptr, 2), 1);
    const auto requests = winplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, kWhatsNewFile);
    EXPECT_EQ(requests[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 1013u);
}

TEST_F(HelpDisplay, WebHelpShownByTheHostOpensNoLocalHelp) {
    hoststandin::HostController host;
    host.SetWebHelpAnswer(true);
    EXPECT_EQ(KVHelpSystem::Instance()->ShowHelp2(1013, 7, host.Application(), 2), 1);
    // The fourth string is passed as null and is expected as empty text in the host's record.
    // Topic 1013 and cookie 7 arrive as decimal text.
    const std::vector<std::wstring> expected{L"1", kWhatsNewFile, L"1013", L"", L"7", L"HelpErrCallback"};
    ASSERT_EQ(host.WebHelpRequests().size(), 1u);
    EXPECT_EQ(host.WebHelpRequests()[0], expected);
    EXPECT_EQ(host.CallCount("IZanthec::RunCommand"), 1u);
    // Web help and local help exclude each other: once the host has shown the topic, no local
    // window may open as well.
    EXPECT_TRUE(winplatform::HelpRequests().empty());
}

// One way for the host not to show web help. Some cases set shown to true, so that the status or
// the missing answer alone must cause the fallback.
struct HostAnswerCase {
    const char* name;
    bool shown;
    HRESULT status;
    HRESULT injectedFailure;  // S_OK: none; otherwise the call fails with it before answering
    bool writesResult = true;  // false: the host answers its status without touching the result
};

class HostAnswers : public HelpDisplay, public ::testing::WithParamInterface<HostAnswerCase> {};

// Asks twice: ShowWebHelp directly, which must only report 0, and then ShowHelp2, which must also
// open the local file.
TEST_P(HostAnswers, WebHelpNotShownFallsBackToTheLocalFile) {
    const HostAnswerCase& c = GetParam();
    hoststandin::HostController host;
    host.SetWebHelpAnswer(c.shown, c.status);
    host.SetWebHelpWritesResult(c.writesResult);
    // Set after the normal answer, so the call fails even though the host was told to show the
    // help.
    if (c.injectedFailure != S_OK) host.FailCall("IZanthec::RunCommand", c.injectedFailure);
    EXPECT_EQ(KVHelpSystem::Instance()->ShowWebHelp(1005, 7, host.Application(), CString(kMainFile)), 0);
    EXPECT_EQ(KVHelpSystem::Instance()->ShowHelp2(1005, 7, host.Application(), 3), 1);
    // The host was asked both times unless its call failed before it got the request.
    EXPECT_EQ(host.WebHelpRequests().size(), c.injectedFailure == S_OK ? 2u : 0u);
    const auto requests = winplatform::HelpRequests();
    // Two attempts but one local request, because only ShowHelp2 falls back. The diagnostics file
    // confirms it, since the direct call was given the main file.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, kDiagnosticsFile);
    EXPECT_EQ(requests[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 1005u);
}

// A host that fails, or succeeds, without writing its answer showed nothing: the result
// starts out false.
INSTANTIATE_TEST_SUITE_P(Answers, HostAnswers,
                         ::testing::Values(HostAnswerCase{"HostCannotShowIt", true, S_FALSE, S_OK},
                                           HostAnswerCase{"FalseResult", false, S_OK, S_OK},
                                           HostAnswerCase{"FailureWithoutAnswer", true, S_OK, E_FAIL},
                                           HostAnswerCase{"SuccessWithoutAnswer", true, S_OK, S_OK, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The host's main window: it notes which help file the application names when the help
/// index is asked for.
class HostMainWindow : public CWnd {
public:
    // Copies the path while the command is being handled, the only time the main help file is in
    // place.
    void OnHelpIndex() { seenHelpFile = AfxGetApp()->m_pszHelpFilePath; }
    std::wstring seenHelpFile;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostMainWindow, CWnd)
    ON_COMMAND(ID_HELP_INDEX, &HostMainWindow::OnHelpIndex)
END_MESSAGE_MAP()

TEST_F(HelpDisplay, OnHelpIndexPointsTheApplicationAtTheMainFileForTheCommandOnly) {
    // Constructing the application object makes it the one AfxGetApp answers.
    CWinApp application(L"Host");
    HostMainWindow mainWindow;
    // A real window is needed, because OnHelpIndex reaches the handler through SendMessage.
    ASSERT_TRUE(mainWindow.CreateEx(0, L"HostFrame", L"Host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr));
    application.m_pMainWnd = &mainWindow;
    // Differs from the main help file, so both the switch and the restoration can be seen.
    application.m_pszHelpFilePath = L"D:\\host\\host.chm";
    EXPECT_EQ(KVHelpSystem::Instance()->OnHelpIndex(), 1);
    EXPECT_EQ(mainWindow.seenHelpFile, kMainFile);
    EXPECT_STREQ(application.m_pszHelpFilePath, L"D:\\host\\host.chm");
    // Detaches the window first, so the application does not keep a pointer to it once it is
    // destroyed.
    application.m_pMainWnd = nullptr;
    mainWindow.DestroyWindow();
}

TEST_F(HelpDisplay, OnHelpFinderOpensTheMainFileAtItsDefaultTopic) {
    EXPECT_EQ(KVHelpSystem::Instance()->OnHelpFinder(), 1);
    const auto requests = winplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, kMainFile);
    EXPECT_EQ(requests[0].command, HH_DISPLAY_TOPIC);
    // HH_DISPLAY_TOPIC with no data names no topic, which leaves the choice to the help file's
    // default.
    EXPECT_EQ(requests[0].data, 0u);
}

TEST_F(HelpDisplay, WithoutEnvironmentObjectNothingIsAskedAndTheResultIsStill1) {
    // Undoes the fixture's InitAppEnv; the second DestroyAppEnv in TearDown then finds nothing to
    // do.
    DestroyAppEnv();
    KVHelpSystem* help = KVHelpSystem::Instance();
    EXPECT_EQ(help->ShowHelp(1001, 1), 1);
    EXPECT_EQ(help->ShowHelp2(1001, 7, nullptr, 1), 1);
    EXPECT_EQ(help->OnHelpFinder(), 1);
    EXPECT_TRUE(winplatform::HelpRequests().empty());
}

TEST(HelpInstance, InstanceAnswersTheSameObjectEveryTime) {
    EXPECT_EQ(KVHelpSystem::Instance(), KVHelpSystem::Instance());
}

TEST(HelpInstance, DeletingTheInstanceFreesItOnceAndTheNextInstanceIsFresh) {
    // Instance creates the object if no earlier test did, so this test does not depend on the
    // order of the tests.
    delete KVHelpSystem::Instance();  // a second free inside the destructor would be reported here
    KVHelpSystem* next = KVHelpSystem::Instance();
    ASSERT_NE(next, nullptr);
    // The new address is not compared with the deleted one, because the allocator may hand out the
    // same memory again.
    EXPECT_EQ(KVHelpSystem::Instance(), next);
}

// Keeps a failed read apart from an element that is present but null, which the plain text of a
// BSTR could not show.
std::wstring ElementText(SAFEARRAY* array, LONG index) {
    BSTR text = nullptr;
    if (FAILED(SafeArrayGetElement(array, &index, &text))) return L"<missing>";
    std::wstring result = text == nullptr ? L"<null>" : korvath::com::BstrToWString(text);
    // SafeArrayGetElement hands out a copy of the string that the caller must free; freeing null
    // does nothing.
    SysFreeString(text);
    return result;
}

TEST(WebHelpArguments, SixStringsWithTopicCookieAndCallbackName) {
    SAFEARRAY* arguments = kvsharu::detail::MakeWebHelpArguments(1013, 7, CString(kMainFile));
    ASSERT_NE(arguments, nullptr);
    VARTYPE vt = VT_EMPTY;
    // Starting at -1 makes a bound that was never written fail the checks below.
    LONG lower = -1;
    LONG upper = -1;
    SafeArrayGetVartype(arguments, &vt);
    SafeArrayGetLBound(arguments, 1, &lower);
    SafeArrayGetUBound(arguments, 1, &upper);
    EXPECT_EQ(vt, VT_BSTR);
    EXPECT_EQ(lower, 0);
    // The upper bound is inclusive, so 0 to 5 makes six elements.
    EXPECT_EQ(upper, 5);
    EXPECT_EQ(ElementText(arguments, 0), L"1");
    EXPECT_EQ(ElementText(arguments, 1), kMainFile);
    EXPECT_EQ(ElementText(arguments, 2), L"1013");
    EXPECT_EQ(ElementText(arguments, 3), L"<null>");
    EXPECT_EQ(ElementText(arguments, 4), L"7");
    EXPECT_EQ(ElementText(arguments, 5), L"HelpErrCallback");
    // The caller owns the array, and destroying it also frees its strings.
    EXPECT_EQ(SafeArrayDestroy(arguments), S_OK);
}

} // namespace
