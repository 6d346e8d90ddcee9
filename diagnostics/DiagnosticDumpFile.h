// The developer dumps: text files written into the diagnostic folder of the run ("<temp>korvax",
// where the statistics file and the options dump go too), each through a new file created
// exclusively beside its final name and renamed over it once complete, so that a dump never
// follows a planted link, never writes into somebody else's file and never leaves half a file.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <cstdio>
#include <string>

/// The diagnostic folder (Windows form, no trailing backslash), created when missing; empty
/// when it cannot be had.
KORVAXFUNC_API std::wstring DiagnosticFolderPath();

class KORVAXFUNC_API DiagnosticDumpFile {
public:
    /// Opens a new temporary file for the dump called name (a bare file name) in the folder;
    /// File() is null when that cannot be done.
    explicit DiagnosticDumpFile(const wchar_t* name);
    /// The same for a file at a path of the caller's (POSIX form).
    explicit DiagnosticDumpFile(const std::string& path);
    /// Discards the temporary file unless Commit succeeded.
    ~DiagnosticDumpFile();
    DiagnosticDumpFile(const DiagnosticDumpFile&) = delete;
    DiagnosticDumpFile& operator=(const DiagnosticDumpFile&) = delete;

    std::FILE* File() const { return m_file; }
    /// Closes the file and renames it over the dump; 1 when the dump is in place.
    int Commit();
    /// Where the dump goes (Windows form); empty without a folder.
    const std::wstring& Path() const { return m_path; }

private:
    void Open(const std::string& target);

    std::wstring m_path;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
};
