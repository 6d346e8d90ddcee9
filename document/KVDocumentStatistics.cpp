// KVDocument: the statistics file "korvax.sta" of an automatic run, written into the folder of
// the run's diagnostic output through a temporary file that replaces the file only once it is
// complete.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "modeler/ProfilingHooks.h"
#include "platform/windows/Paths.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "verification/CMassPropManager.h"

#include <cstdio>
#include <random>
#include <string>

namespace {

// Underlines the title with one dash per character, so "Profiling Data" gets 14 dashes.
void Title(std::FILE* file, const char* title) {
    std::fprintf(file, "%s\n", title);
    for (const char* c = title; *c != '\0'; ++c) std::fputc('-', file);
    std::fputc('\n', file);
}

/// The folder of the diagnostic files, "<temp>korvax" (where the options dump goes too),
/// created when missing; empty when it cannot be had.
std::wstring DiagnosticFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    // On success the returned length leaves out the terminating null. Zero means the call failed,
    // and a length of MAX_PATH or more means the buffer was too small to be filled, so neither
    // leaves a usable path in it.
    if (length == 0 || length >= MAX_PATH) return {};
    // GetTempPathW ends its path with a backslash, so the folder name is appended without a
    // separator.
    const std::wstring folder = std::wstring(buffer, length) + L"korvax";
    const auto isFolder = [&folder] {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    if (!isFolder()) CreateDirectoryW(folder.c_str(), nullptr);
    // The folder is looked up again instead of trusting the result of CreateDirectoryW. A folder
    // that another process made in the meantime is accepted, while a plain file of that name gives
    // the empty string.
    return isFolder() ? folder : std::wstring();
}

/// A new file beside path, created exclusively (never an existing file or a link), with its
/// name; null when none can be made.
std::FILE* CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    // Static, so it is seeded once and later calls carry on the same sequence instead of starting
    // it again.
    static std::mt19937 random{std::random_device{}()};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = path + ".tmp-";
        // sizeof counts the terminating null of the string, so one is subtracted to pick among the
        // 36 letters and digits and never the null.
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        // The "x" mode makes fopen fail when the name is taken, and the next turn then tries
        // another random name. Other failures, such as a missing folder, also use up the 16
        // attempts and end in null.
        if (std::FILE* file = std::fopen(name.c_str(), "wx")) {
            temporary = name;
            return file;
        }
    }
    return nullptr;
}

} // namespace

std::wstring KVDocument::GetStatisticsFilePath() {
    const std::wstring folder = DiagnosticFolder();
    return folder.empty() ? folder : folder + L"\\korvax.sta";
}

// Returns 1 when the file was written and also when the dump is switched off; 0 means that the
// folder, the temporary file, the writing or the final rename failed. The flag must be exactly 1
// to switch the dump on.
int KVDocument::DumpStatistics() {
    if (m_bDumpStatistics != 1) return 1;
    const std::wstring windowsPath = GetStatisticsFilePath();
    if (windowsPath.empty()) return 0;
    const std::string path = winplatform::ToPosixPath(windowsPath);
    std::string temporary;
    // The temporary lies in the same folder as the final file, so the rename at the end stays
    // within one file system.
    std::FILE* file = CreateTemporaryBeside(path, temporary);
    if (file == nullptr) return 0;

    // May be null. The lines that depend on it then print 0, so the layout of the report stays the
    // same.
    const CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    Title(file, "Version information");
    std::fprintf(file, "AFR Version = %s\n", g_pKVApp != nullptr ? g_pKVApp->GetEngineVersion() : "");
    std::fputc('\n', file);

    Title(file, "Recognition status");
    std::fprintf(file, "Potential feature count to be recognized by Core AFR = %d\n", m_nPotentialFeatureCount);
    std::fprintf(file, "Number of features recognized by Core AFR = %d\n",
                 automatic != nullptr ? automatic->m_nLastEngineCount : 0);
    std::fprintf(file, "Number of features put back = %d\n", automatic != nullptr ? automatic->m_nPutBackCount : 0);
    std::fprintf(file, "Base feature created - %s\n", m_bBaseFeatureCreated != 0 ? "Yes" : "No");
    std::fprintf(file, "Number of features mapped in Core AFR = %d\n",
                 automatic != nullptr ? automatic->m_nMappedCount : 0);
    std::fputc('\n', file);

    // The counts of the last chamfer and fillet stage.
    int counts[14] = {};
    if (automatic != nullptr) automatic->GetChamFilCounts(counts);
    Title(file, "Chamfers and Fillets Information");
    // Each text is used as the format for the count at the same index, so its order must follow
    // the one in which GetChamFilCounts fills the array. Adding a line means changing the array
    // size and the loop bound too.
    static const char* const kChamFilLines[] = {
        "Number of Chamfers recognized = %d\n",
        "Number of Fillets recognized = %d\n",
        "Number of Constant Radius Fillets recognized = %d\n",
        "Number of Variable Radius Fillets recognized = %d\n",
        "Number of Chamfers to be suppressed = %d\n",
        "Number of Fillets to be suppressed = %d\n",
        "Number of Constant Radius Fillets to be suppressed = %d\n",
        "Number of Variable Radius Fillets to be suppressed = %d\n",
        "Number of Chamfers suppressed = %d\n",
        "Number of Fillets suppressed = %d\n",
        "Number of Constant Radius Fillets suppressed = %d\n",
        "Number of Variable Radius Fillets suppressed = %d\n",
        "Number of Chamfil Chains = %d\n",
        "Number of Deleted Chamfil Chains = %d\n",
    };
    for (int i = 0; i < 14; ++i) std::fprintf(file, kChamFilLines[i], counts[i]);
    std::fputs("\n\n", file);

    Title(file, "Control Variable Settings");
    std::fprintf(file, "Create New Part = %d\n", m_bCreateFreshPartDocument);
    std::fprintf(file, "Recognize Basic Features = %d\n", m_bRecognizeBasicFeatures);
    std::fprintf(file, "Recognize Chamfers and Fillets = %d\n", m_bRecognizeChamFil);
    std::fprintf(file, "Recognize Automatic Features = %d\n", m_bRecognizeAutomaticFeatures);
    std::fprintf(file, "Recognize Interactive Features = %d\n", m_bRecognizeInteractiveFeatures);
    std::fputs("\n\n", file);

    Title(file, "Profiling Data");
    DumpProfilingData(file);
    std::fputc('\n', file);
    if (m_pMassPropManager != nullptr) m_pMassPropManager->WriteReport(file);

    // The earlier file stays whole unless the new one is complete.
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // The tests short-circuit, so the rename is tried only after a clean write and close.
    // Whichever step fails, the temporary is removed and the earlier file is left in place.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}
