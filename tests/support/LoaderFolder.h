// The add-in loader placed in a test's own folder, for what the add-in reads from beside
// the loader; the environment object is made again for that place and put back afterwards.
#pragma once

#include "environment/CQBEnvApp.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"

#include <filesystem>

namespace testsupport {

class LoaderInFolder {
public:
    explicit LoaderInFolder(const std::filesystem::path& folder) : m_hadEnvironment(AppEnv() != nullptr) {
        DestroyAppEnv();
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", winplatform::ToWindowsPath((folder / "KORVAX.DLL").string()));
        CString language(L"english");
        InitAppEnv(0, language);
    }
    ~LoaderInFolder() {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
        if (m_hadEnvironment) {
            CString language(L"english");
            InitAppEnv(0, language);
        }
    }
    LoaderInFolder(const LoaderInFolder&) = delete;
    LoaderInFolder& operator=(const LoaderInFolder&) = delete;

private:
    bool m_hadEnvironment;
};

} // namespace testsupport
