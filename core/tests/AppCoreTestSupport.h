// Shared fixture of the application-core tests: a private registry store, message boxes in
// scripted mode, a host stand-in, the loader module placed in the program's folder (so that
// the add-in finds its resource library as the loader installs it), the add-in's environment,
// and the process-wide switches, options object, engine and dialog cell put back after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/KVModelessDlg.h"
#include "core/KVStartupGlobals.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "core/SettingsRegistry.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocument.h"
#include "environment/CQBEnvApp.h"

#include "platform/classlib/tests/TestPrinting.h"
#include "platform/engine/EngineScript.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Paths.h"
#include "platform/windows/Registry.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"
#include "tests/support/Fixtures.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace appcoretest {

inline const wchar_t* const kGeneral = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\General";
inline const wchar_t* const kDialogs = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\Dialogs";

/// The folder of the test program, where the build puts the libraries: the loader's folder.
using korvathtools::ProgramFolder;

/// The process-wide switches the add-in reads and writes, put back after each test.
inline std::vector<int*> ProcessSwitches() {
    return {&KVDocument::m_bRecognizeAutomaticFeatures, &KVDocument::m_bRecognizeInteractiveFeatures,
            &KVDocument::m_bRestorePartOnError,         &KVDocument::m_bDumpStatistics,
            &KVDocument::m_bVisibilityControl,          &KVDocument::m_bPerformMassPropertiesCheck,
            &KVDocument::m_bGenerateFeatInfo,           &KVDocument::m_bIsToolBarActive,
            &KVDocument::m_bKVTreeEnabled,              &KVDocument::m_bPropertyPageActive,
            &KVDocument::m_IsApiCall,                   &KVAPP::m_bShowSplashScreen,
            &KVAPP::m_bPerformImportedNodeValidation,   &KVAPP::m_bRelaxBodyCheck,
            &KVAPP::m_bZQDataBase,                      &KVAPP::m_bExtractFeaturesOnOpenPart,
            &KVAPP::m_bControlJournaling,              &g_bContinueOnError};
}

/// The KV_ environment switches the start-up reads.
inline const char* const kEnvironmentSwitches[] = {
    "KV_CHECK_IMPORTED_NODE", "KV_SHOW_SPLASH_SCREEN", "KV_RESTORE_PART_ON_ERROR",
    "KV_DUMP_STATISTICS",     "KV_CONTINUE_ON_ERROR",  "KV_VISIBILITY_CONTROL",
    "KV_MASS_PROPERTY_CHECK", "KV_RELAX_BODY_CHECK",   "KV_GENERATE_FEATURE_INFO"};

class AppCoreEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_store.Path().empty());
        for (int* flag : ProcessSwitches()) m_savedSwitches.push_back(*flag);
        m_savedNotifications = KVDocument::m_bArePartNotificationsEnabled;
        for (const char* name : kEnvironmentSwitches) unsetenv(name);
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        m_environment.emplace();
        FreeActiveModelessDlg();
        KVCancelDialog::GetInstance().ResetCancelled();
        m_liveObjectsAtStart = hoststandin::HostController::LiveObjectCount();
    }

    void TearDown() override {
        if (g_pKVApp != nullptr) UnInitializeApp();
        CKVFeatureControls::DiscardInstance();
        FreeActiveModelessDlg();
        KVCancelDialog::GetInstance().ResetCancelled();
        m_environment.reset();
        for (const char* name : kEnvironmentSwitches) unsetenv(name);
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
        const std::vector<int*> switches = ProcessSwitches();
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_savedSwitches[i];
        KVDocument::m_bArePartNotificationsEnabled = m_savedNotifications;
        enginestandin::ResetEngineKeepingSession();
    }

    /// Opens the plate with a hole as the active part; its title.
    std::wstring OpenPlate(const std::wstring& title = L"Plate") {
        const auto opened =
            m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), title);
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        return title;
    }

    /// Starts the add-in as the loader does: with a reference the call takes over.
    int Start(int cookie = 7) {
        IZanthec* host = m_host.Application();
        host->AddRef();
        return InitializeApp(host, cookie);
    }

    /// The host's reference count on its application object, read without changing it.
    ULONG HostReferences() {
        IZanthec* host = m_host.Application();
        host->AddRef();
        return host->Release();
    }

    /// The host's reference count of a document, read without changing it.
    static ULONG References(IModelDoc* document) {
        document->AddRef();
        return document->Release();
    }

    /// Where the call first appears in the log after position from; npos when it does not.
    std::size_t FindCall(const std::string& call, std::size_t from = 0) const {
        const auto& log = m_host.CallLog();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i] == call) return i;
        return std::string::npos;
    }

    std::vector<std::wstring> MessageTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : winplatform::MessageBoxRecords()) texts.push_back(box.text);
        return texts;
    }

    /// A value of the current user's hive as "dword <n>" or "sz <text>"; empty when absent.
    static std::wstring StoredValue(const wchar_t* key, const wchar_t* name) {
        winplatform::ReloadRegistry();
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != 0) return {};
        DWORD type = 0;
        DWORD size = 0;
        std::wstring result;
        if (RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size) == 0) {
            if (type == REG_DWORD) {
                DWORD number = 0;
                DWORD numberSize = sizeof(number);
                RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &numberSize);
                result = L"dword " + std::to_wstring(number);
            } else {
                std::wstring text(size / 2 + 1, L'\0');
                RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
                result = L"sz " + std::wstring(text.c_str());
            }
        }
        RegCloseKey(handle);
        return result;
    }

    ScratchFolder m_store;

    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    hoststandin::HostController m_host;
    long m_liveObjectsAtStart = 0;

private:
    std::optional<korvathtools::AddInEnvironment> m_environment;
    std::vector<int> m_savedSwitches;
    bool m_savedNotifications = true;
};

}  // namespace appcoretest
