// Shared fixture of the options tests: a private registry store, the product's registry root,
// an application object bound to a host stand-in whose macro lines the tests read, and the
// recognition switches and options object put back as they were after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/SettingsRegistry.h"
#include "document/KVDocument.h"

#include "platform/classlib/tests/TestPrinting.h"
#include "platform/host/HostController.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace optionstest {

// The middle of both paths repeats the vendor, version and product strings that SetUp hands to
// SetRegistryRoot, so a change there has to be made here too, or the helpers look under a
// different key.
inline const wchar_t* const kGeneral = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\General";
inline const wchar_t* const kDialogs = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\Dialogs";

/// The process-wide switches the tests change, with their values at load.
inline std::vector<int*> SwitchesOfTheProcess() {
    // SetUp saves and TearDown restores these by position, so the list must come back in the same
    // order on each call. A switch that a test changes but that is missing here keeps its changed
    // value for the next test.
    return {&KVDocument::m_bRecognizeAutomaticFeatures, &KVDocument::m_bRecognizeInteractiveFeatures,
            &KVDocument::m_bRecognizeBasicFeatures,     &KVDocument::m_bRecognizeHoles,
            &KVDocument::m_bRecognizeChamFil,           &KVDocument::m_bRecoginzeRibFeatures,
            &KVDocument::m_bRecognizeRevolves,          &KVDocument::m_bRecognizeSheetMetal,
            &KVDocument::m_bRecognizeSketchedBends,     &KVDocument::m_bRecognizeAutoHemBends,
            &KVDocument::m_bRecognizeAutoEdgeBends,     &KVDocument::m_bRecognizeBaseFlange,
            &KVDocument::m_bCombineFilletsAutomatic,    &KVDocument::m_bCombineChamfersAutomatic,
            &KVDocument::m_bCombineHolesAutomatic,      &KVDocument::m_bAllowWizardHoleRecognition,
            &KVDocument::m_bAddRemoveVolumes,           &KVDocument::m_bAllowFailedFeatureCreation,
            &KVDocument::m_bPerformFeatureIntrusionCheck, &KVDocument::m_bPerformBodyCheck,
            &KVDocument::m_bPerformBodyDiff,            &KVDocument::m_bProceedWithBodyDiff,
            &KVDocument::m_bCreateFreshPartDocument,    &KVDocument::m_bAddConstraintsToSketch,
            &KVDocument::m_bIsToolBarActive,            &KVAPP::m_bExtractFeaturesOnOpenPart,
            &KVAPP::m_bControlJournaling};
}

// SetUp saves the switches, points the registry at the scratch folder and only then builds the
// application object; TearDown undoes this roughly in reverse. The static helpers write and read
// registry values directly, so a test can prepare or check settings without going through the code
// under test.
class OptionsEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_store.Path().empty());
        // Saved before the application object exists, so nothing done by its construction or by
        // the test gets into the saved values.
        for (int* flag : SwitchesOfTheProcess()) m_savedSwitches.push_back(*flag);
        // The variable is changed before the reload, and TearDown restores it before its own
        // reload, so each reload runs with the value meant for it.
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        CString vendor(L"Zanthera"), version(L"Zanthera 2020"), product(L"Korvath");
        SetRegistryRoot(vendor, version, product);
        m_app = std::make_unique<KVAPP>();
        m_app->SetZanthec(m_host.Application());
        // Published last, so code that goes through the global finds an object already bound to
        // the host.
        g_pKVApp = m_app.get();
    }
    void TearDown() override {
        // The controls go first, while the application object and the global pointer still exist.
        // The global is then cleared before the object is destroyed, so it never points at a dead
        // object.
        CKVFeatureControls::DiscardInstance();
        m_app->CleanupSettingsData();
        g_pKVApp = nullptr;
        m_app.reset();
        CString empty;
        SetRegistryRoot(empty, empty, empty);
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
        // Restored at the end, so anything the earlier steps wrote to the switches is overwritten
        // too.
        const std::vector<int*> switches = SwitchesOfTheProcess();
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_savedSwitches[i];
    }

    const std::vector<std::wstring>& Lines() const { return m_host.MacroLines(); }

    static void PutNumber(HKEY hive, const wchar_t* path, const wchar_t* name, DWORD number) {
        HKEY key = nullptr;
        // ASSERT_EQ returns from this helper only; the calling test goes on after a failed create.
        ASSERT_EQ(RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        // EXPECT_EQ, not ASSERT_EQ, so that the key is closed even when the write fails. The 4 is
        // the byte size of a DWORD.
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void PutText(HKEY hive, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        // A REG_SZ size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 =
        // 8.
        const DWORD bytes = static_cast<DWORD>((text.size() + 1) * 2);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    /// The number stored under the name, or nothing when no REG_DWORD is there.
    static std::optional<DWORD> Number(HKEY hive, const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD type = 0;
        DWORD number = 0;
        DWORD size = 4;
        const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
        RegCloseKey(key);
        // The type is checked as well as the status, since a short text value could also fit into
        // four bytes and be read without an error.
        if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
        return number;
    }
    /// The text stored under the name, or nothing when no REG_SZ is there.
    static std::optional<std::wstring> Text(HKEY hive, const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD type = 0;
        // Values longer than the buffer make the query fail and are reported as nothing, just like
        // a missing value.
        wchar_t text[256] = {};
        DWORD size = sizeof(text);
        const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
        return std::wstring(text);
    }
    static std::optional<DWORD> General(const wchar_t* name) { return Number(HKEY_CURRENT_USER, kGeneral, name); }

    ScratchFolder m_store;

    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    // Declared before m_app, so the host outlives the application object bound to it.
    hoststandin::HostController m_host;
    std::unique_ptr<KVAPP> m_app;

private:
    std::vector<int> m_savedSwitches;
};

} // namespace optionstest
