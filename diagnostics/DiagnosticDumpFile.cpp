// The developer dumps in the diagnostic folder, through an exclusively created file and a rename.
#include "diagnostics/DiagnosticDumpFile.h"

#include "platform/windows/Paths.h"

#include <cstdio>
#include <random>

std::wstring DiagnosticFolderPath() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH) return {};
    const std::wstring folder = std::wstring(buffer, length) + L"korvax";
    const auto isFolder = [&folder] {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    if (!isFolder()) CreateDirectoryW(folder.c_str(), nullptr);
    return isFolder() ? folder : std::wstring();
}

DiagnosticDumpFile::DiagnosticDumpFile(const wchar_t* name) {
    const std::wstring folder = DiagnosticFolderPath();
    if (folder.empty() || name == nullptr || *name == L'\0') return;
    m_path = folder + L"\\" + name;
    Open(winplatform::ToPosixPath(m_path));
}

DiagnosticDumpFile::DiagnosticDumpFile(const std::string& path) {
    if (path.empty()) return;
    m_path = winplatform::ToWindowsPath(path);
    Open(path);
}

void DiagnosticDumpFile::Open(const std::string& target) {
    static std::mt19937 random{std::random_device{}()};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16 && m_file == nullptr; ++attempt) {
        std::string candidate = target + ".tmp-";
        for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
        // "x": created here or not at all, never an existing file or what a link points to.
        if (std::FILE* file = std::fopen(candidate.c_str(), "wx")) {
            m_file = file;
            m_temporary = candidate;
        }
    }
}

DiagnosticDumpFile::~DiagnosticDumpFile() {
    if (m_file != nullptr) std::fclose(m_file);
    if (!m_temporary.empty()) std::remove(m_temporary.c_str());
}

int DiagnosticDumpFile::Commit() {
    if (m_file == nullptr) return 0;
    const bool written = std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!written || !closed) return 0;
    // rename replaces a link at the target itself, never the file it points to.
    if (std::rename(m_temporary.c_str(), winplatform::ToPosixPath(m_path).c_str()) != 0) return 0;
    m_temporary.clear();
    return 1;
}
