// korvath's program file. Binding the kernel's libraries takes a reader's start-up time, so
// the program proper is a library loaded after the reader of `korvath recognize PART` has
// been started on the part: the two start up side by side. The launcher itself binds only the
// C and C++ runtimes.
#include "platform/kernel/StepReaderLaunch.h"
#include "tools/KorvathStart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kProgramLibrary = "libkorvath_program.so";
/// The exit code of a program whose own library cannot be loaded.
constexpr int kLibraryMissing = 3;

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

/// The read `korvath recognize PART ...` makes first, started as the program would start it;
/// nothing when the arguments ask for no such read or it cannot start here (the program then
/// reads the part itself and tells why it cannot).
std::optional<kernel::StartedStepRead> StartPartRead(int argc, char** argv, const std::filesystem::path& folder) {
    if (argc < 3 || std::strcmp(argv[1], "recognize") != 0 || std::strcmp(argv[2], "--help") == 0 ||
        std::strcmp(argv[2], "-h") == 0 || folder.empty())
        return std::nullopt;
    const std::filesystem::path part(argv[2]);
    if (kernel::checkStepFile(part)) {
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(part, ec);
        auto started = kernel::StartedStepRead::start(folder / "korvath_step_reader", part,
                                                      kernel::stepReadLimits(ec ? 0 : bytes, kernel::kPartFileGrowth),
                                                      /*withNames=*/true);
        if (started) return std::move(*started);
    }
    return std::nullopt;
}

/// The folders the dynamic linker searches for this program's libraries (its run path among
/// them). A library is looked for in them by name here, not through dlopen's own search, which
/// follows the run path of whatever object calls it (a sanitizer's runtime, say).
std::vector<std::filesystem::path> SearchFolders() {
    std::vector<std::filesystem::path> folders;
    void* self = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (self == nullptr || ::dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo))
        return folders;
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (::dlinfo(self, RTLD_DI_SERINFO, info) != 0) return folders;
    for (unsigned int i = 0; i < info->dls_cnt; ++i)
        if (info->dls_serpath[i].dls_name != nullptr) folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

/// The program's library: beside the program, else in the folders its libraries are found in.
void* LoadProgramLibrary(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> folders;
    if (!folder.empty()) folders.push_back(folder);
    for (const std::filesystem::path& searched : SearchFolders()) folders.push_back(searched);
    for (const std::filesystem::path& candidate : folders) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate / kProgramLibrary, ec)) continue;
        if (void* library = ::dlopen((candidate / kProgramLibrary).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return ::dlopen(kProgramLibrary, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int main(int argc, char** argv) {
    korvathtools::ProgramStart start{std::chrono::steady_clock::now(), nullptr};
    const std::filesystem::path folder = ProgramFolder();
    std::optional<kernel::StartedStepRead> read = StartPartRead(argc, argv, folder);
    if (read) start.read = &*read;
    void* library = LoadProgramLibrary(folder);
    if (library == nullptr) {
        std::fprintf(stderr, "korvath: cannot load the program's library %s: %s\n", kProgramLibrary, ::dlerror());
        return kLibraryMissing;
    }
    const auto entry = reinterpret_cast<korvathtools::ProgramEntry>(::dlsym(library, korvathtools::kProgramEntryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "korvath: the program's library %s has no entry point %s\n", kProgramLibrary,
                     korvathtools::kProgramEntryName);
        return kLibraryMissing;
    }
    return entry(argc, argv, &start);
}
