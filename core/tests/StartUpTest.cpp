// The application object's start-up and shut-down through the loader's entry points: the host
// calls in their order, the settings in the user's hive, the messages (and their silence in a
// regression test), the host reference and host objects balanced, a start-up that stops, a
// shut-down that runs once, the environment switches, the splash window and the limits.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVAppLimits.h"
#include "core/KVThinDocManager.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/ComTypes.h"
#include "platform/modeler/MILSetup.h"
#include "platform/windows/SystemInfo.h"
#include "tests/support/HostPreferenceSupport.h"
#include "tests/support/LoaderFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/KVSplashWnd.h"
#include "verification/KVFeatureCopier.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

using appcoretest::AppCoreEnvironment;
using appcoretest::kDialogs;
using appcoretest::kGeneral;

class StartUp : public AppCoreEnvironment {};

TEST_F(StartUp, AsksTheHostInTheOrderOfItsSteps) {
    OpenPlate();
    // Emptied after the part is open, so the searches below see only calls logged from start-up
    // on.
    m_host.ClearCallLog();
    ASSERT_EQ(Start(), 1);
    // Regression mode, the active part (thin document and one-time part initialisation), the
    // host revision, in this order.
    const std::size_t regression = FindCall("IZanthec::RunCommand");
    // Each search starts where the previous one ended, so the checks against npos prove the order
    // as well as the presence of the calls.
    const std::size_t activeDocument = FindCall("IZanthec::GetActiveDocument", regression);
    const std::size_t modeler = FindCall("IZanthec::GetModeler", activeDocument);
    const std::size_t revision = FindCall("IZanthec::GetRevisionText", modeler);
    EXPECT_NE(regression, std::string::npos);
    EXPECT_NE(activeDocument, std::string::npos);
    EXPECT_NE(modeler, std::string::npos);
    EXPECT_NE(revision, std::string::npos);
    ASSERT_NE(g_pKVApp, nullptr);
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 1);
    EXPECT_EQ(g_pKVApp->GetCookie(), 7);
    EXPECT_DOUBLE_EQ(g_pKVApp->GetZQRevision(), 28.1);
    EXPECT_NE(g_pKVApp->GetUsageLog(), nullptr);
    EXPECT_NE(g_pKVApp->GetSelectionSet(), nullptr);
    EXPECT_NE(g_pKVApp->GetGlobUiData(), nullptr);
    EXPECT_EQ(MIL_APPLICATION::application(), m_host.Application());
    EXPECT_NE(MIL_MODELER::modeler(), nullptr);
}

TEST_F(StartUp, ShutDownUndoesWhatStartUpMade) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    // Read as 1 before the shut-down, so that the 0 further down shows a change and not a flag
    // that was never set.
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetActiveXControl(), 1);
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_EQ(g_pKVApp, nullptr);
    // The map is static and outlives the application object, so entries left here would still be
    // present at the next start.
    EXPECT_EQ(KVAPP::gSettingsMap.GetCount(), 0);
    EXPECT_EQ(MIL_MODELER::modeler(), nullptr);
    EXPECT_TRUE(enginestandin::ChamferFilletSessionEnded());
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetActiveXControl(), 0);
    // A second end finds no application and does nothing.
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_EQ(OnAppDestroy(), 1);
}

TEST_F(StartUp, HostObjectsAndReferencesBalanceAfterShutDown) {
    // Taken before the part is opened, while the live-object count is taken after it: the open
    // part stays alive through the shut-down and belongs in that baseline.
    const ULONG referencesBefore = HostReferences();
    OpenPlate();
    const long liveWithPart = hoststandin::HostController::LiveObjectCount();
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), liveWithPart);
    EXPECT_EQ(HostReferences(), referencesBefore);
}

TEST_F(StartUp, TheApplicationHoldsItsOwnReferenceToTheHost) {
    // The usage log is the host object too; without it only the application's own reference shows.
    m_host.SetUsageLogGranted(false);
    const ULONG before = HostReferences();
    ASSERT_EQ(Start(), 1);
    // The copy add-in, started with the host, holds references of its own: it goes first.
    ASSERT_EQ(g_pKVApp->GetFeatureCopier()->Unload(), 1);
    // The loader's reference went with InitializeApp; the application keeps one of its own.
    EXPECT_EQ(HostReferences(), before + 1);
    EXPECT_EQ(g_pKVApp->GetZanthec(), m_host.Application());
    UnInitializeApp();
    EXPECT_EQ(HostReferences(), before);
}

TEST_F(StartUp, TheSettingsLandInTheUsersHive) {
    ASSERT_EQ(Start(), 1);
    // The full set after an undisturbed start; the retry test further down expects the same
    // number.
    EXPECT_EQ(KVAPP::gSettingsMap.GetCount(), 42);
    UnInitializeApp();
    // Read back from the store on disk, as the next start would.
    EXPECT_EQ(StoredValue(kGeneral, L"ExtractBasicFeatures"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"uiIsToolBarActive"), L"dword 0");
    EXPECT_EQ(StoredValue(kDialogs, L"uiCIAFeatDlg_c"), L"sz 0,0,0,0");
    EXPECT_EQ(StoredValue(kDialogs, L"uiCPFTreeDialog_c"), L"sz 0,0,0,0");
}

TEST_F(StartUp, TraxelLoadsFromTheLoaderFolderAndHidesItsMenus) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(FeatureCopier_IsNULL(), 0);
    // GetModuleHandleW adds no reference to the module, so this probe cannot itself keep the
    // library loaded past the shut-down checked at the end.
    EXPECT_NE(GetModuleHandleW(L"Traxel.dll"), nullptr);
    // No message at all: the add-in is found, and so is the hole-standards database.
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << winplatform::MessageBoxRecords().front().text;
    EXPECT_EQ(KVAPP::m_bZQDataBase, 1);
    // The add-in's own menu items stay away: the main library drives it.
    m_host.FireApplicationEvent(hostapi::kApplicationEventRefreshMenus);
    EXPECT_TRUE(m_host.PopupMenuItems().empty());
    EXPECT_TRUE(m_host.MenuItems().empty());
    // Shut-down lets it go.
    UnInitializeApp();
    EXPECT_EQ(GetModuleHandleW(L"Traxel.dll"), nullptr);
}

TEST_F(StartUp, AMissingTraxelGivesOneMessageAndStartUpGoesOn) {
    // A missing copy add-in is told in a regression test too, unlike the other start-up notices.
    for (const bool regression : {false, true}) {
        SCOPED_TRACE(regression ? "regression test" : "user's session");
        m_host.SetRegressionMode(regression);
        // A loader folder with the language folder beside it but without the copy add-in.
        testsupport::TemporaryFolder elsewhere;
        // The loader goes into "bin" because the language folder is found beside the loader's
        // folder, not in it.
        std::filesystem::create_directories(elsewhere.path() / "bin");
        const std::filesystem::path programFolder = winplatform::ToPosixPath(appcoretest::ProgramFolder());
        // The link target is made canonical, which resolves the ".." and gives an absolute path
        // that holds from inside the temporary folder.
        std::filesystem::create_directory_symlink(std::filesystem::canonical(programFolder / ".." / "lang"),
                                                  elsewhere.path() / "lang");
        // Declared after the temporary folder and so destroyed before it: the loader's location is
        // given up while the folder still exists.
        testsupport::LoaderInFolder loader(elsewhere.path() / "bin");
        // Cleared in each round, or the second count would include the message of the first.
        winplatform::ClearMessageBoxRecords();
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(FeatureCopier_IsNULL(), 1);
        const auto boxes = winplatform::MessageBoxRecords();
        // Only the boxes that name the add-in are counted, so another start-up notice does not
        // disturb the result.
        const auto traxel = std::count_if(boxes.begin(), boxes.end(), [](const auto& box) {
            return box.text.find(L"Traxel") != std::wstring::npos && box.caption == L"Korvath";
        });
        EXPECT_EQ(traxel, 1);
        // Needed inside the loop: with the first application still running, the second Start would
        // keep it and load nothing.
        UnInitializeApp();
    }
}

TEST_F(StartUp, AMissingHoleStandardsDatabaseGivesItsInformationMessage) {
    testsupport::SetHoleStandardsFolder(m_host.Application(), L"");
    ASSERT_EQ(Start(), 1);
    const auto boxes = winplatform::MessageBoxRecords();
    // The only message: the copy add-in loads.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Korvath - Hole Standards");
    // MB_OK is zero, so a box with just the OK button has exactly these two bits.
    EXPECT_EQ(boxes[0].style, MB_TASKMODAL | MB_ICONINFORMATION);
    EXPECT_EQ(KVAPP::m_bZQDataBase, 0);
}

TEST_F(StartUp, LoadingTraxelLeavesTheCurrentFolderAlone) {
    wchar_t before[MAX_PATH] = {};
    // The call returns 0 on failure; without this check two failed queries would leave two empty
    // buffers that compare equal.
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
    ASSERT_EQ(Start(), 1);
    wchar_t after[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, after), 0u);
    // Wrapped in std::wstring to compare the characters; the bare arrays would be compared by
    // address.
    EXPECT_EQ(std::wstring(after), std::wstring(before));
    // Shows that the library really was loaded; otherwise an unchanged folder would prove nothing.
    EXPECT_NE(GetModuleHandleW(L"Traxel.dll"), nullptr);
}

TEST_F(StartUp, RegressionModeShowsNoMessageWhenEverythingLoads) {
    m_host.SetRegressionMode(true);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(g_pKVApp->IsRegressionMode(), 1);
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // record, so front() is not called on an empty list.
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << winplatform::MessageBoxRecords().front().text;
}

TEST_F(StartUp, AStartUpThatStopsLeavesNoSettingsAndARetryRegistersThemOnce) {
    // A loader folder without the language folder beside it: the resource library is missing.
    DestroyAppEnv();
    const std::wstring elsewhere = winplatform::ToWindowsPath(m_store.Path()) + L"\\bin\\KORVAX.DLL";
    // The alias changes between DestroyAppEnv and InitAppEnv, here and again for the retry, so
    // that each environment is set up with the loader path then in force.
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", elsewhere);
    CString language(L"english");
    InitAppEnv(0, language);

    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(g_pKVApp, nullptr);
    EXPECT_EQ(KVAPP::gSettingsMap.GetCount(), 0);
    const auto texts = MessageTexts();
    // Has to stop the test on a mismatch, because the next line reads texts[0].
    ASSERT_EQ(texts.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix; what follows it is left open.
    EXPECT_EQ(texts[0].rfind(L"Korvath: Error\n\nFailed to load Resource file ", 0), 0u) << texts[0];

    DestroyAppEnv();
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", appcoretest::ProgramFolder() + L"KORVAX.DLL");
    InitAppEnv(0, language);
    ASSERT_EQ(Start(), 1);
    // The same 42 as after an undisturbed start: the stopped attempt neither left entries behind
    // nor kept the retry from registering them.
    EXPECT_EQ(KVAPP::gSettingsMap.GetCount(), 42);
}

TEST_F(StartUp, WithoutAHostStartUpStopsSilently) {
    EXPECT_EQ(InitializeApp(nullptr, 3), 0);
    EXPECT_EQ(g_pKVApp, nullptr);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
}

TEST_F(StartUp, AShutDownThatRanDoesNotRunAgain) {
    ASSERT_EQ(Start(), 1);
    // Runs the shut-down but leaves the object in place, so OnAppDestroy below still finds an
    // application to delete.
    g_pKVApp->terminateApp();
    // Marks what a second shut-down would undo.
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetActiveXControl(1);
    EXPECT_EQ(OnAppDestroy(), 1);
    EXPECT_EQ(g_pKVApp, nullptr);
    // A shut-down sets this flag to 0, so the mark still being 1 shows that the second one was
    // skipped.
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetActiveXControl(), 1);
}

TEST_F(StartUp, ASecondInitializeKeepsTheFirstApplicationAndItsCookie) {
    ASSERT_EQ(Start(7), 1);
    KVAPP* first = g_pKVApp;
    // Taken with the first application running; the equal count at the end shows that the second
    // initialise holds on to no further reference.
    const ULONG references = HostReferences();
    // The call reports success although its cookie 9 is dropped in favour of the 7 already held.
    EXPECT_EQ(Start(9), 1);
    EXPECT_EQ(g_pKVApp, first);
    EXPECT_EQ(g_pKVApp->GetCookie(), 7);
    EXPECT_EQ(HostReferences(), references);
}

/// A host call that fails during start-up, and what start-up makes of it.
struct FailedStartUpCall {
    // Name of the host call to fail with E_FAIL; empty when arrange sets up the failure instead.
    const char* call;
    // Runs before Start; null when failing the named call is enough.
    std::function<void(hoststandin::HostController&)> arrange;
    // Runs after a successful Start, so it may use g_pKVApp without testing it.
    std::function<void()> check;
};

// Runs the same start-up once for each row of the table below, with the part open so that the
// document and modeler calls have something to answer.
class StartUpWithAFailingHostCall : public StartUp, public ::testing::WithParamInterface<FailedStartUpCall> {};

TEST_P(StartUpWithAFailingHostCall, StartUpGoesOn) {
    OpenPlate();
    const FailedStartUpCall& failure = GetParam();
    // A std::function made from nullptr tests as false, and calling it would throw
    // std::bad_function_call.
    if (failure.arrange) failure.arrange(m_host);
    if (failure.call[0] != '\0') m_host.FailCall(failure.call, E_FAIL);
    ASSERT_EQ(Start(), 1);
    failure.check();
}

// The revision is covered twice, by a call that fails and by a host that has no text to give; both
// end as 0.0. The other rows show the fallback of one step each: no regression mode, no usage log,
// no modeler, no thin document.
INSTANTIATE_TEST_SUITE_P(
    EachCall, StartUpWithAFailingHostCall,
    ::testing::Values(
        FailedStartUpCall{"IZanthec::RunCommand", nullptr,
                          [] { EXPECT_EQ(g_pKVApp->IsRegressionMode(), 0); }},
        FailedStartUpCall{"IZanthec::GetRevisionText", nullptr,
                          [] {
                              EXPECT_EQ(g_pKVApp->GetZQRevision(), 0.0);
                              EXPECT_EQ(g_pKVApp->GetZQRevisionNumber(), 0);
                          }},
        FailedStartUpCall{"", [](hoststandin::HostController& host) { host.SetUsageLogGranted(false); },
                          [] { EXPECT_EQ(g_pKVApp->GetUsageLog(), nullptr); }},
        FailedStartUpCall{"IZanthec::GetModeler", nullptr, [] { EXPECT_EQ(MIL_MODELER::modeler(), nullptr); }},
        FailedStartUpCall{"IZanthec::GetActiveDocument", nullptr,
                          [] { EXPECT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 0); }},
        FailedStartUpCall{"", [](hoststandin::HostController& host) { host.SetRevisionText(std::nullopt); },
                          [] { EXPECT_EQ(g_pKVApp->GetZQRevision(), 0.0); }}));

TEST_F(StartUp, AnOlderSystemGetsNoTreeControl) {
    // Version 5.1 on the NT platform is Windows XP, which is too old for the tree control; with
    // the default answer the flag is 1.
    OSVERSIONINFOW older;
    older.dwMajorVersion = 5;
    older.dwMinorVersion = 1;
    older.dwPlatformId = VER_PLATFORM_WIN32_NT;
    winplatform::SetVersionAnswer(older);
    const int started = Start();
    // Reset before the assertion, because a failing ASSERT leaves the test at once and the false
    // version would carry over into later tests.
    winplatform::ResetVersionAnswer();
    ASSERT_EQ(started, 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetActiveXControl(), 0);
}

TEST_F(StartUp, AFailedSystemVersionQueryGetsNoTreeControl) {
    winplatform::SetVersionQueryFails();
    const int started = Start();
    // Again restored before anything can end the test early.
    winplatform::ResetVersionAnswer();
    ASSERT_EQ(started, 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetActiveXControl(), 0);
}

/// One environment switch: the variable, the value set, the flag it acts on and its value after.
struct EnvironmentCase {
    const char* variable;
    const char* value;
    // Points at a static flag, so the table can be built before any application object exists.
    int* flag;
    int expected;
};

// Runs one row per test, on an application object that is constructed but never started.
class EnvironmentSwitches : public AppCoreEnvironment, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentSwitches, ActOnlyOnTheirExactWord) {
    const EnvironmentCase& c = GetParam();
    KVAPP application;
    // Set after the object is constructed: the variables are read by CheckEnvironment, not by the
    // constructor. The last argument replaces a value that is already there.
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(application.CheckEnvironment(), 1);
    EXPECT_EQ(*c.flag, c.expected) << c.variable << "=" << c.value;
}

// Two kinds of switch are listed: those that are 1 until "off" clears them, and those that are 0
// until "on" sets them. The near misses keep the default: "OFF" leaves the node validation at 1,
// and " on" with a leading blank leaves the feature information at 0, so neither case nor blanks
// are adjusted.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentSwitches,
    ::testing::Values(EnvironmentCase{"KV_CHECK_IMPORTED_NODE", "off", &KVAPP::m_bPerformImportedNodeValidation, 0},
                      EnvironmentCase{"KV_CHECK_IMPORTED_NODE", "OFF", &KVAPP::m_bPerformImportedNodeValidation, 1},
                      EnvironmentCase{"KV_CHECK_IMPORTED_NODE", "on", &KVAPP::m_bPerformImportedNodeValidation, 1},
                      EnvironmentCase{"KV_SHOW_SPLASH_SCREEN", "on", &KVAPP::m_bShowSplashScreen, 1},
                      EnvironmentCase{"KV_SHOW_SPLASH_SCREEN", "ON", &KVAPP::m_bShowSplashScreen, 0},
                      EnvironmentCase{"KV_RESTORE_PART_ON_ERROR", "off", &KVDocument::m_bRestorePartOnError, 0},
                      EnvironmentCase{"KV_DUMP_STATISTICS", "on", &KVDocument::m_bDumpStatistics, 1},
                      EnvironmentCase{"KV_DUMP_STATISTICS", "yes", &KVDocument::m_bDumpStatistics, 0},
                      EnvironmentCase{"KV_CONTINUE_ON_ERROR", "on", &g_bContinueOnError, 1},
                      EnvironmentCase{"KV_VISIBILITY_CONTROL", "on", &KVDocument::m_bVisibilityControl, 1},
                      EnvironmentCase{"KV_MASS_PROPERTY_CHECK", "on", &KVDocument::m_bPerformMassPropertiesCheck, 1},
                      EnvironmentCase{"KV_RELAX_BODY_CHECK", "on", &KVAPP::m_bRelaxBodyCheck, 1},
                      EnvironmentCase{"KV_GENERATE_FEATURE_INFO", "on", &KVDocument::m_bGenerateFeatInfo, 1},
                      EnvironmentCase{"KV_GENERATE_FEATURE_INFO", " on", &KVDocument::m_bGenerateFeatInfo, 0}));

TEST_F(StartUp, TheSplashWindowShowsForTheWordOnAndItsTimerClosesIt) {
    setenv("KV_SHOW_SPLASH_SCREEN", "ON", 1);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(KVSplashWnd::GetInstance(), nullptr);
    // The switch is looked at during start-up, so the first application has to go before the new
    // value can count.
    UnInitializeApp();

    setenv("KV_SHOW_SPLASH_SCREEN", "on", 1);
    ASSERT_EQ(Start(), 1);
    KVSplashWnd* splash = KVSplashWnd::GetInstance();
    ASSERT_NE(splash, nullptr);
    // Fires the timer by hand instead of waiting for it; the local pointer is not used after this
    // line.
    EXPECT_TRUE(AfxFireTimer(splash->m_hWnd, KVSplashWnd::kCloseTimer));
    EXPECT_EQ(KVSplashWnd::GetInstance(), nullptr);
}

TEST_F(StartUp, TheLimitsAreTheDraftAnglesInRadians) {
    KVAPP application;
    // The limits are there from construction on; this object is never started.
    ASSERT_NE(application.GetAppLimits(), nullptr);
    // 0.1 degrees times pi/180 is about 0.00174533, and 89.9 degrees is about 1.56905, so both
    // limits lie a tenth of a degree inside 0 and 90. The comparison allows only four units in the
    // last place, so even a slightly different conversion factor can fail it.
    EXPECT_DOUBLE_EQ(application.GetAppLimits()->GetExtrudeFeatureMinimumDraftAngle(), 0.0017453292519943335);
    EXPECT_DOUBLE_EQ(application.GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle(), 1.569050997542906);
}

}  // namespace
