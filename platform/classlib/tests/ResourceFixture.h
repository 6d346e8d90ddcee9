// A resource library written for one test and made the current resource module, and the
// scripted message boxes the class library's messages go to.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/classlib/AfxResource.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Paths.h"

class ScopedResourceModule {
public:
    /// `table` holds the lines after the "korvath-resources 1" header.
    explicit ScopedResourceModule(const std::string& table) {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvath-classlib-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_folder = pattern;
        std::ofstream(m_folder + "/KVRESU.DLL", std::ios::binary) << "korvath-resources 1\n" << table;
        std::wstring path = winplatform::ToWindowsPath(m_folder) + L"\\KVRESU.DLL";
        m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
    }
    ~ScopedResourceModule() {
        AfxSetResourceHandle(m_previous);
        if (m_module != nullptr) FreeLibrary(m_module);
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    ScopedResourceModule(const ScopedResourceModule&) = delete;
    ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

    HMODULE Module() const { return m_module; }

private:
    std::string m_folder;
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

/// Message boxes are recorded and answered from a queue for the fixture's lifetime.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes() {
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
    }
    ~ScriptedMessageBoxes() { winplatform::ClearMessageBoxRecords(); }
};
