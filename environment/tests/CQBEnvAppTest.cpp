// The environment object: paths composed from the loader's location and the language, and
// the singleton's life from InitAppEnv to DestroyAppEnv.
#include "environment/CQBEnvApp.h"

#include "platform/classlib/tests/TestPrinting.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the composed environment paths and the life of the singleton. StartAt registers a path
// for the loader's module name and then calls InitAppEnv, so each test chooses where the product
// appears to be installed. The singleton and the alias are process-wide, so TearDown removes both
// to keep one test from shaping the next. The table test compares every getter with literal
// expectations, while the other tests cover repeated creation, destruction, a missing loader and
// copies.
class EnvironmentPaths : public ::testing::Test {
protected:
    void TearDown() override {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
    }

    static CQBEnvApp* StartAt(const wchar_t* loaderPath, const wchar_t* language) {
        // The alias must be in place before InitAppEnv, because the paths are composed only when
        // the object is created.
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", loaderPath);
        // InitAppEnv takes a non-const reference, so the language needs a named string.
        CString name(language);
        return InitAppEnv(0, name);
    }
};

// One installation: the loader path and language go in, and the remaining fields are the expected
// parts. In the DriveD case, "D:" plus "\app\addin\" plus "..\lang\english\" gives the data
// folder.
struct PathCase {
    const char* name;
    const wchar_t* loader;
    const wchar_t* language;
    const wchar_t* drive;
    const wchar_t* directory;
    const wchar_t* moduleName;
    const wchar_t* extension;
    const wchar_t* dataFolder;  // drive + directory + relative data path
};

class EnvironmentPathTable : public EnvironmentPaths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EnvironmentPathTable, ComposesEveryPathFromLoaderAndLanguage) {
    const PathCase& c = GetParam();
    const CQBEnvApp* env = StartAt(c.loader, c.language);
    ASSERT_NE(env, nullptr);
    // The common prefix of the two resource libraries and the three help files checked below.
    const std::wstring data = c.dataFolder;

    // The library name is fixed, while the name and extension below keep the spelling of the
    // loader path: "Korvax.dll" gives "Korvax" and ".dll", yet this getter still answers
    // "KORVAX.DLL".
    EXPECT_EQ(env->GetQBModuleDllName(), L"KORVAX.DLL");
    EXPECT_EQ(env->GetQBModuleName(), c.moduleName);
    EXPECT_EQ(env->GetQBModuleExt(), c.extension);
    EXPECT_EQ(env->GetQBDrive(), c.drive);
    EXPECT_EQ(env->GetQBPath(), c.directory);
    // With an empty language this expects "..\lang\\", as nothing stands between the two
    // separators.
    EXPECT_EQ(env->GetQBDefDataRelPath().str(), std::wstring(L"..\\lang\\") + c.language + L"\\");
    EXPECT_EQ(env->GetQBResourceDllName(), L"KVRESU.DLL");
    EXPECT_EQ(env->GetQBTestResourceDllName(), L"KVTRESU.DLL");
    EXPECT_EQ(env->GetQBResourceDllPath().str(), data + L"KVRESU.DLL");
    EXPECT_EQ(env->GetQBTestResourceDllPath().str(), data + L"KVTRESU.DLL");
    EXPECT_EQ(env->GetQBHelpPath().str(), data + L"KORVAX.chm");
    EXPECT_EQ(env->GetWhatsNewPath().str(), data + L"whatsnew.chm");
    EXPECT_EQ(env->GetDiagnosticsHelpPath().str(), data + L"diagnosticsHelp.chm");
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, EnvironmentPathTable,
    ::testing::Values(
        PathCase{"DriveD", L"D:\\app\\addin\\KORVAX.DLL", L"english", L"D:", L"\\app\\addin\\", L"KORVAX", L".DLL",
                 L"D:\\app\\addin\\..\\lang\\english\\"},
        PathCase{"ProgramFolder", L"C:\\Program Files\\Korvath\\Korvax.dll", L"german", L"C:", L"\\Program Files\\Korvath\\",
                 L"Korvax", L".dll", L"C:\\Program Files\\Korvath\\..\\lang\\german\\"},
        // A UNC path has no drive.
        PathCase{"UncPath", L"\\\\server\\share\\addin\\KORVAX.DLL", L"english", L"", L"\\\\server\\share\\addin\\", L"KORVAX",
                 L".DLL", L"\\\\server\\share\\addin\\..\\lang\\english\\"},
        // An empty language leaves a doubled backslash in every derived path.
        PathCase{"EmptyLanguage", L"D:\\app\\KORVAX.DLL", L"", L"D:", L"\\app\\", L"KORVAX", L".DLL", L"D:\\app\\..\\lang\\\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentPaths, AppEnvIsNullUntilInitAndAfterDestroy) {
    EXPECT_EQ(AppEnv(), nullptr);
    CQBEnvApp* env = StartAt(L"D:\\app\\KORVAX.DLL", L"english");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(AppEnv(), env);
    DestroyAppEnv();
    EXPECT_EQ(AppEnv(), nullptr);
    // TearDown relies on this too, since it destroys again after tests that have already done so.
    DestroyAppEnv();  // nothing left to destroy
    EXPECT_EQ(AppEnv(), nullptr);
}

TEST_F(EnvironmentPaths, SecondInitKeepsTheFirstObjectAndItsPaths) {
    CQBEnvApp* first = StartAt(L"D:\\app\\KORVAX.DLL", L"english");
    // Moves the loader after creation. Together with the other language below, this would show up
    // in the paths if the second call composed them again.
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", L"E:\\other\\KORVAX.DLL");
    CString german(L"german");
    EXPECT_EQ(InitAppEnv(0, german), first);
    EXPECT_EQ(first->GetQBResourceDllPath(), L"D:\\app\\..\\lang\\english\\KVRESU.DLL");
}

TEST_F(EnvironmentPaths, InitAfterDestroyBuildsAFreshObject) {
    StartAt(L"D:\\app\\KORVAX.DLL", L"english");
    DestroyAppEnv();
    // Both the drive and the language differ from the first start, so a leftover of the old object
    // could not match the expected help path.
    const CQBEnvApp* env = StartAt(L"E:\\other\\KORVAX.DLL", L"german");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetQBHelpPath(), L"E:\\other\\..\\lang\\german\\KORVAX.chm");
}

// No alias is registered here, so the expected folder is taken from the running program's own
// path.
TEST_F(EnvironmentPaths, WithoutLoaderThePathsAnchorAtTheRunningProgram) {
    CString english(L"english");
    const CQBEnvApp* env = InitAppEnv(0, english);
    ASSERT_NE(env, nullptr);
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    // The name and extension are not needed, and null skips them.
    _wsplitpath(program, drive, directory, nullptr, nullptr);
    EXPECT_EQ(env->GetQBResourceDllPath().str(),
              std::wstring(drive) + directory + L"..\\lang\\english\\KVRESU.DLL");
}

TEST_F(EnvironmentPaths, DestroyingACopyLeavesTheSingletonInPlace) {
    CQBEnvApp* env = StartAt(L"D:\\app\\KORVAX.DLL", L"english");
    {
        // The copy is destroyed at the end of this block; its destructor must tell itself apart
        // from the singleton and leave the record alone.
        CQBEnvApp copy(*env);
        EXPECT_EQ(copy.GetQBHelpPath(), env->GetQBHelpPath());
    }
    EXPECT_EQ(AppEnv(), env);
    CString german(L"german");
    // Shows that creation also still counts the singleton as existing: the same object comes back
    // and no German one is built.
    EXPECT_EQ(InitAppEnv(0, german), env);
}

} // namespace
