// korvath: the command-line program. It stands in for the CAD host and the add-in loader: it
// creates the host, says where the loader module lies, prepares the add-in's environment,
// loads the main library KorvaxFunc by its full path, starts it through its entry points,
// passes it the host's events, and shuts it down again, printing what happened on the way.
#include "core/KorvaxFuncEntryPoints.h"
#include "environment/CQBEnvApp.h"
#include "platform/com/Bstr.h"
#include "platform/host/HostController.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/RegistryTree.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum ExitCode {
    kDone = 0,
    kUsage = 1,
    kPartUnreadable = 2,
    kLibraryMissing = 3,
    kEntryPointMissing = 4,
    kStartUpFailed = 5,
};

/// The cookie the loader hands the add-in; the add-in passes it back with help requests.
constexpr int kLoaderCookie = 1;

/// The product's settings key under HKEY_CURRENT_USER.
const wchar_t* const kSettingsKey[] = {L"Software", L"Zanthera", L"Zanthera 2020", L"Korvath"};

void Usage(std::FILE* out) {
    std::fputs(
        "usage: korvath start [PART.step]\n"
        "       korvath --help\n"
        "\n"
        "start  runs the add-in as the host's loader does: starts KorvaxFunc in the host\n"
        "       stand-in, opens the part (a STEP file) as the active document, and shuts the\n"
        "       add-in down. It prints the host calls of each step, the settings written under\n"
        "       HKCU\\Software\\Zanthera\\Zanthera 2020\\Korvath, and message boxes (on standard\n"
        "       error, answered with their default button).\n"
        "\n"
        "The registry store is the folder KORVATH_REGISTRY_DIR, else ~/.config/korvath.\n"
        "Exit codes: 0 done, 1 usage, 2 part not readable, 3 main library missing,\n"
        "            4 entry point missing, 5 start-up failed.\n",
        out);
}

/// The folder of this program, where the build puts every library (Windows form, with a
/// trailing backslash).
std::wstring ProgramFolder() {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    _wsplitpath(program, drive, directory, nullptr, nullptr);
    return std::wstring(drive) + directory;
}

/// The entry points of the main library the program calls, found by name.
struct EntryPoints {
    decltype(&InitializeApp) initializeApp = nullptr;
    decltype(&UnInitializeApp) unInitializeApp = nullptr;
    decltype(&OnDocumentOpen) onDocumentOpen = nullptr;
    decltype(&FeatureCopier_IsNULL) featureCopierIsNull = nullptr;

    /// The name of the first entry point missing, or null when all are there.
    const char* Find(HMODULE library) {
        const char* missing = nullptr;
        auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(GetProcAddress(library, name));
            if (entry == nullptr && missing == nullptr) missing = name;
        };
        find(initializeApp, "InitializeApp");
        find(unInitializeApp, "UnInitializeApp");
        find(onDocumentOpen, "OnDocumentOpen");
        find(featureCopierIsNull, "FeatureCopier_IsNULL");
        return missing;
    }
};

/// The host calls of one step, a run of the same call shown once with its count.
void PrintHostCalls(const std::vector<std::string>& calls) {
    if (calls.empty()) {
        std::printf("  (no host calls)\n");
        return;
    }
    for (std::size_t i = 0; i < calls.size();) {
        std::size_t run = 1;
        while (i + run < calls.size() && calls[i + run] == calls[i]) ++run;
        if (run > 1)
            std::printf("  %s (x%zu)\n", calls[i].c_str(), run);
        else
            std::printf("  %s\n", calls[i].c_str());
        i += run;
    }
}

/// The title of a step, before the step runs: its message boxes (on standard error) follow it.
void BeginStep(const std::string& title) {
    std::printf("%s\n", title.c_str());
    std::fflush(stdout);
}

/// The host calls the step made, and what it gave.
void EndStep(const std::vector<std::string>& calls, const char* result) {
    std::fflush(stderr);
    PrintHostCalls(calls);
    if (result != nullptr) std::printf("  -> %s\n", result);
    std::fflush(stdout);
}

/// The product's settings as the current user's hive file holds them: "Section\Name" to the
/// value's text. Empty when the store has none yet.
std::map<std::wstring, std::wstring> StoredSettings() {
    std::map<std::wstring, std::wstring> settings;
    const std::filesystem::path file =
        std::filesystem::path(winplatform::RegistryDirectory()) / "HKEY_CURRENT_USER.reg.txt";
    std::ifstream in(file, std::ios::binary);
    if (!in) return settings;
    std::ostringstream content;
    content << in.rdbuf();
    winplatform::detail::RegistryKey root;
    std::string error;
    if (!winplatform::detail::ParseRegistryHive(content.str(), root, error)) return settings;

    const winplatform::detail::RegistryKey* key = &root;
    for (const wchar_t* name : kSettingsKey) {
        const auto found = key->subkeys.find(winplatform::detail::FoldRegistryName(name));
        if (found == key->subkeys.end()) return settings;
        key = found->second.get();
    }
    for (const auto& [folded, section] : key->subkeys) {
        for (const auto& [valueFolded, value] : section->values) {
            const std::wstring text =
                value.type == REG_DWORD ? std::to_wstring(value.number) : L"\"" + value.text + L"\"";
            settings[section->name + L"\\" + value.name] = text;
        }
    }
    return settings;
}

void PrintSettingsWritten(const std::map<std::wstring, std::wstring>& before,
                          const std::map<std::wstring, std::wstring>& after) {
    std::printf("Settings written under HKCU\\Software\\Zanthera\\Zanthera 2020\\Korvath\n");
    int written = 0;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == value) continue;
        std::printf("  %s = %s\n", winplatform::WideToUtf8(name).c_str(), winplatform::WideToUtf8(value).c_str());
        ++written;
    }
    if (written == 0) std::printf("  (none: the %zu stored settings stayed as they were)\n", after.size());
    std::fflush(stdout);
}

int RunStart(const std::optional<std::filesystem::path>& part) {
    hoststandin::HostController host;

    // The loader module lies in the program's folder; the add-in's paths start from there.
    const std::wstring folder = ProgramFolder();
    winplatform::RegisterModuleAlias(L"KORVAX.DLL", folder + L"KORVAX.DLL");
    CString language(L"english");
    InitAppEnv(0, language);
    auto endEnvironment = [] {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
    };

    const std::wstring libraryPath = folder + L"KorvaxFunc.dll";
    HMODULE library = LoadLibraryW(libraryPath.c_str());
    if (library == nullptr) {
        std::fprintf(stderr, "korvath: cannot load the main library %s (error %u)\n",
                     winplatform::WideToUtf8(libraryPath).c_str(), static_cast<unsigned>(GetLastError()));
        endEnvironment();
        return kLibraryMissing;
    }
    EntryPoints entry;
    if (const char* missing = entry.Find(library)) {
        std::fprintf(stderr, "korvath: the main library %s has no entry point %s\n",
                     winplatform::WideToUtf8(libraryPath).c_str(), missing);
        FreeLibrary(library);
        endEnvironment();
        return kEntryPointMissing;
    }

    const auto settingsBefore = StoredSettings();
    std::printf("Loaded %s\n", winplatform::WideToUtf8(libraryPath).c_str());

    BeginStep("Start-up (InitializeApp)");
    host.ClearCallLog();
    IZanthec* application = host.Application();
    application->AddRef();  // the loader's reference, which InitializeApp releases
    const int started = entry.initializeApp(application, kLoaderCookie);
    EndStep(host.CallLog(), started ? "started (1)" : "stopped (0)");
    if (!started) {
        std::fprintf(stderr, "korvath: the add-in did not start\n");
        endEnvironment();
        return kStartUpFailed;
    }
    std::printf("  copy add-in Traxel: %s\n", entry.featureCopierIsNull() ? "not bound" : "bound");
    std::fflush(stdout);

    int result = kDone;
    if (part) {
        const auto opened = host.OpenPart(*part);
        if (!opened) {
            std::fprintf(stderr, "korvath: cannot open the part %s: %s\n", part->string().c_str(),
                         opened.error().message.c_str());
            result = kPartUnreadable;
        } else {
            BSTR title = nullptr;
            (*opened)->GetTitle(&title);
            const std::wstring name = korvath::com::BstrToWString(title);
            SysFreeString(title);
            BeginStep("Opened " + part->filename().string() + " as " + winplatform::WideToUtf8(name) +
                      " (OnDocumentOpen)");
            host.ClearCallLog();
            // The part opens as a document of its own: the gate is open and recognition on open asked for.
            entry.onDocumentOpen(name.c_str(), true, true);
            EndStep(host.CallLog(), nullptr);
        }
    }

    BeginStep("Shut-down (UnInitializeApp)");
    host.ClearCallLog();
    const int ended = entry.unInitializeApp();
    EndStep(host.CallLog(), ended ? "ended (1)" : "failed (0)");

    PrintSettingsWritten(settingsBefore, StoredSettings());
    // The library stays loaded until the program ends, as the host keeps its add-ins: what the
    // add-in keeps for the whole process lives in it.
    endEnvironment();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return kDone;
    }
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0 && argc <= 3) {
        std::optional<std::filesystem::path> part;
        if (argc == 3) part = std::filesystem::path(argv[2]);
        return RunStart(part);
    }
    Usage(stderr);
    return kUsage;
}
