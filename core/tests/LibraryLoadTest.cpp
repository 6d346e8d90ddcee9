// KorvaxFunc loaded as the loader loads it: the module start joins the class library's chain
// of libraries with the library's own handle, and unloading leaves the chain again; its entry
// points, found by name, start it in the host, follow an opened part and end it.
#include "environment/CQBEnvApp.h"
#include "platform/classlib/CDynLinkLibrary.h"
#include "platform/host/HostController.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"
#include "tests/support/Fixtures.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/WinError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

/// KorvaxFunc.dll in the program's folder, where the build puts every library.
std::wstring MainLibraryPath() {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    _wsplitpath(program, drive, directory, nullptr, nullptr);
    return std::wstring(drive) + directory + L"KorvaxFunc.dll";
}

TEST(MainLibraryLoad, LoadingStartsTheModuleAndUnloadingEndsIt) {
    CDynLinkLibrary* before = AfxGetFirstDynLinkLibrary();
    HMODULE library = LoadLibraryW(MainLibraryPath().c_str());
    ASSERT_NE(library, nullptr) << GetLastError();
    CDynLinkLibrary* joined = AfxGetFirstDynLinkLibrary();
    ASSERT_NE(joined, before);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->m_hModule, library);
    EXPECT_EQ(GetModuleHandleW(L"KorvaxFunc.dll"), library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(AfxGetFirstDynLinkLibrary(), before);
}

} // namespace

namespace {

/// KorvaxFunc started and ended by its entry points, found by name as the loader finds them.
class LoaderEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_store.Path().empty());
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        const std::wstring library = MainLibraryPath();
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", library.substr(0, library.rfind(L'\\') + 1) + L"KORVAX.DLL");
        CString language(L"english");
        InitAppEnv(0, language);
    }
    void TearDown() override {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
    }

    template <class Function>
    static Function* Find(HMODULE library, const char* name) {
        return reinterpret_cast<Function*>(GetProcAddress(library, name));
    }

    ScratchFolder m_store;

    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    hoststandin::HostController m_host;
};

TEST_F(LoaderEntryPoints, StartOpenAndEndBalanceTheHostsObjects) {
    // The library stays loaded to the end of the process, as the host keeps its add-ins.
    HMODULE library = LoadLibraryW(MainLibraryPath().c_str());
    ASSERT_NE(library, nullptr) << GetLastError();
    auto* initialize = Find<int(IZanthec*, int)>(library, "InitializeApp");
    auto* uninitialize = Find<int()>(library, "UnInitializeApp");
    auto* documentOpen = Find<int(const wchar_t*, bool, bool)>(library, "OnDocumentOpen");
    auto* toolbarUpdate = Find<int()>(library, "UI_OnUpdate_TB_ExtractFeatures");
    auto* extractUpdate = Find<int()>(library, "UI_OnExtractUpdate");
    ASSERT_TRUE(initialize && uninitialize && documentOpen && toolbarUpdate && extractUpdate);
    EXPECT_EQ(GetProcAddress(library, "NoSuchEntryPoint"), nullptr);

    const long liveBefore = hoststandin::HostController::LiveObjectCount();
    // Before start-up the handlers answer enabled.
    EXPECT_EQ(toolbarUpdate(), 1);

    IZanthec* host = m_host.Application();
    host->AddRef();
    ASSERT_EQ(initialize(host, 11), 1);
    EXPECT_EQ(toolbarUpdate(), 0);  // no active document yet
    EXPECT_EQ(extractUpdate(), 1);

    ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate").ok());
    EXPECT_EQ(documentOpen(L"Plate", true, false), 0);
    // The main library's sink and the copy add-in's, which start-up loaded.
    EXPECT_EQ(m_host.DocumentSinkCount(L"Plate"), 2u);
    EXPECT_EQ(toolbarUpdate(), 1);

    // Shut-down lets both go, the copy add-in unloaded with it.
    EXPECT_EQ(uninitialize(), 1);
    EXPECT_EQ(m_host.DocumentSinkCount(L"Plate"), 0u);
    EXPECT_TRUE(m_host.CloseDocument(L"Plate"));
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), liveBefore);
}

} // namespace
