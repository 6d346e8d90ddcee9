// Library loading: code modules by full path only, module handles and file names, aliases.
#include "platform/windows/LibraryLoader.h"

#include "platform/windows/Paths.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

/// The Windows path of the folder the test program (and every library of the build) is in.
std::wstring ProgramFolder() {
    // A null module asks for the running program. The returned length leaves out the terminator,
    // so it sizes the string exactly; cutting at the last backslash drops that backslash too,
    // which is why callers add their own.
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    std::wstring text(path, length);
    return text.substr(0, text.rfind(L'\\'));
}

// The module is asked for as WinTestModule.dll although the file in the build folder is
// libWinTestModule.so, so loading includes a translation of the name. The handle is then looked up
// by several spellings and followed until its last reference is gone.
TEST(WindowsLibraryLoader, CodeModuleLoadsByWindowsNameAndExportsItsFunctions) {
    const std::wstring path = ProgramFolder() + L"\\WinTestModule.dll";
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();

    using Answer = int (*)();
    // GetProcAddress returns a generic function pointer, so it must be cast to the real signature
    // before the call.
    const auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "WinTestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    EXPECT_EQ(GetModuleHandleW(L"WinTestModule.dll"), module);
    EXPECT_EQ(GetModuleHandleW(L"wintestmodule.DLL"), module);
    EXPECT_EQ(GetModuleHandleW(L"WinTestModule"), module) << "no extension means .dll";
    EXPECT_EQ(GetModuleHandleW(path.c_str()), module) << "by full path";
    wchar_t fileName[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, fileName, MAX_PATH);
    EXPECT_EQ(std::wstring(fileName, length), path);

    // Two loads hold two references. The first FreeLibrary leaves one, so the name still resolves;
    // the second leaves none, after which the lookup by name fails and the old handle is refused
    // by GetProcAddress and FreeLibrary alike.
    EXPECT_EQ(LoadLibraryW(path.c_str()), module) << "a second load counts a reference";
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(L"WinTestModule.dll"), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(L"WinTestModule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(module, "WinTestModuleAnswer"), nullptr) << "a freed handle is dead";
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WindowsLibraryLoader, BareAndRelativeNamesAreRefusedWithoutSearching) {
    // A library of the asked name lies in the current folder: it must not be found there.
    ScratchFolder folder;
    // Traxel.dll translates to libTraxel.so, so the copy gets that name. The last step loads this
    // same copy by full path, which proves that the refusals come from the form of the name and
    // not from an absent or unusable file.
    std::filesystem::copy_file(winplatform::ToPosixPath(ProgramFolder() + L"\\libWinTestModule.so"),
                               folder.File("libTraxel.so"));
    // The current folder belongs to the whole process, so it is remembered here and put back once
    // the refusals are checked.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);

    // None of these is a full path. C:Traxel.dll names a drive but has no backslash after it,
    // which on Windows means relative to the current folder of that drive.
    for (const wchar_t* name : {L"Traxel.dll", L".\\Traxel.dll", L".\\Korvax\\Traxel.dll", L"C:Traxel.dll", L"libTraxel.so", L""}) {
        // Clearing the last error keeps the code set by the previous name from satisfying the
        // check for this one.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(name), nullptr) << winplatform::ToPosixPath(name);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    ASSERT_EQ(chdir(previous), 0);

    const std::wstring full = winplatform::ToWindowsPath(folder.Path()) + L"\\Traxel.dll";
    HMODULE module = LoadLibraryW(full.c_str());
    EXPECT_NE(module, nullptr) << "the same library by full path loads";
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(WindowsLibraryLoader, MissingModuleAndBadArgumentsFail) {
    const std::wstring missing = ProgramFolder() + L"\\NoSuchModule.dll";
    EXPECT_EQ(LoadLibraryW(missing.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    const std::wstring path = ProgramFolder() + L"\\WinTestModule.dll";
    int notAFile = 0;
    // The file argument of LoadLibraryExW is reserved and must be null; anything else is a
    // parameter error even when the path is good.
    EXPECT_EQ(LoadLibraryExW(path.c_str(), &notAFile, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr)
        << "a code module has no resources to load";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    EXPECT_EQ(GetModuleHandleW(L"NeverLoaded.dll"), nullptr);
    wchar_t buffer[8];
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x7777), buffer, 8), 0u);
}

TEST(WindowsLibraryLoader, AliasStandsForTheLoaderModule) {
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", L"D:\\app\\addin\\KORVAX.DLL");
    HMODULE loader = GetModuleHandleW(L"korvax.dll");
    ASSERT_NE(loader, nullptr);
    wchar_t fileName[MAX_PATH];
    // The length counts characters without the terminator: 3 for the drive and its backslash, 4
    // for the app step, 6 for the addin step and 10 for the file name make 23.
    ASSERT_EQ(GetModuleFileNameW(loader, fileName, MAX_PATH), 23u);
    EXPECT_STREQ(fileName, L"D:\\app\\addin\\KORVAX.DLL");

    // A name without an extension stands for the .dll, so this call updates the alias made above:
    // the handle stays the same and only the reported path changes.
    winplatform::RegisterModuleAlias(L"KORVAX", L"\\opt\\korvath\\bin\\KORVAX.DLL");
    EXPECT_EQ(GetModuleHandleW(L"KORVAX.DLL"), loader) << "re-registering keeps the handle";
    GetModuleFileNameW(loader, fileName, MAX_PATH);
    EXPECT_STREQ(fileName, L"\\opt\\korvath\\bin\\KORVAX.DLL");
    EXPECT_TRUE(FreeLibrary(loader)) << "freeing a module this layer did not load does nothing";
    EXPECT_EQ(GetModuleHandleW(L"KORVAX.DLL"), loader);

    winplatform::RemoveModuleAlias(L"korvax.dll");
    EXPECT_EQ(GetModuleHandleW(L"KORVAX.DLL"), nullptr);
}

TEST(WindowsLibraryLoader, ModuleFileNameIsCutToTheBufferAsOnWindows) {
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", L"D:\\app\\addin\\KORVAX.DLL");
    HMODULE loader = GetModuleHandleW(L"KORVAX.DLL");
    wchar_t buffer[10];
    // The filler makes the terminator visible: the string comparison below can only match if the
    // call wrote one itself.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    SetLastError(0);
    // A cut name returns the full buffer size, 10, and sets the last error. Ten places hold nine
    // characters and the terminator, which leaves D:\app\ad.
    EXPECT_EQ(GetModuleFileNameW(loader, buffer, 10), 10u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(buffer, L"D:\\app\\ad");
    EXPECT_EQ(GetModuleFileNameW(loader, buffer, 0), 0u);
    winplatform::RemoveModuleAlias(L"KORVAX.DLL");
}

TEST(WindowsLibraryLoader, MainProgramAndLinkedLibrariesAreFound) {
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    wchar_t viaHandle[4096];
    wchar_t viaNull[4096];
    GetModuleFileNameW(program, viaHandle, 4096);
    GetModuleFileNameW(nullptr, viaNull, 4096);
    EXPECT_STREQ(viaHandle, viaNull);
    // The program file has no extension and is reported without one, while libplatform_windows.so
    // is reported as platform_windows.dll.
    EXPECT_TRUE(std::wstring(viaNull).ends_with(L"\\windows_module_tests"));

    HMODULE layer = GetModuleHandleW(L"platform_windows.dll");
    ASSERT_NE(layer, nullptr) << "the linked libplatform_windows.so";
    wchar_t fileName[4096];
    GetModuleFileNameW(layer, fileName, 4096);
    EXPECT_EQ(std::wstring(fileName), ProgramFolder() + L"\\platform_windows.dll");
    EXPECT_EQ(GetModuleHandleW(L"PLATFORM_WINDOWS"), layer);
}

} // namespace
