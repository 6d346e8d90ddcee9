// A fixture for tests that run the main library as the korvath program does: loaded from
// beside the program and started on the host stand-in, with a settings store of the test's own.
#pragma once

#include "platform/host/HostController.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/HostBodiesVolume.h"
#include "tests/support/SavedEnvironmentVariable.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace testsupport {

class MainLibraryOnHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_library = LoadLibraryW(korvathtools::KorvaxFuncPath().c_str());
        s_missingEntry = s_entries.Find(s_library);
    }

    void SetUp() override {
        ASSERT_NE(s_library, nullptr) << GetLastError();
        ASSERT_EQ(s_missingEntry, nullptr) << s_missingEntry;
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        m_environment.emplace();
        IZanthec* application = m_host.Application();
        application->AddRef();
        ASSERT_EQ(s_entries.initializeApp(application, 1), 1);
        m_started = true;
        // Start-up's own messages (the copy add-in, the hole standards) are not the test's.
        winplatform::ClearMessageBoxRecords();
    }

    void TearDown() override {
        if (m_started) s_entries.unInitializeApp();
        m_environment.reset();
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
    }

    /// The total volume of the solid bodies of the part, from the host's mass properties.
    static double PartVolume(IModelDoc* document) { return HostBodiesVolume(document); }

    /// Whether the rebuilt volume is the imported one to a millionth.
    static ::testing::AssertionResult SameVolume(double imported, double rebuilt) {
        if (imported <= 0.0) return ::testing::AssertionFailure() << "no imported volume";
        const double difference = std::fabs(rebuilt - imported) / imported;
        if (difference <= 1e-6) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "rebuilt volume " << rebuilt << " against imported " << imported
                                             << " (relative difference " << difference << ")";
    }

    static inline HMODULE s_library = nullptr;
    static inline korvathtools::KorvaxFuncEntries s_entries;
    static inline const char* s_missingEntry = nullptr;
    ScratchFolder m_store;
    SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    std::optional<korvathtools::AddInEnvironment> m_environment;
    hoststandin::HostController m_host;
    bool m_started = false;
};

}  // namespace testsupport
