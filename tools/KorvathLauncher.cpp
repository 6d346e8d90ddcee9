// korvath's program file. Binding the kernel's libraries takes a reader's start-up time, so
// the program proper is a library loaded after the reader of `korvath recognize PART` has
// been started on the part: the two start up side by side. The launcher itself binds only the
// C and C++ runtimes.
#include "platform/kernel/StepReaderLaunch.h"
#include "tools/KorvathStart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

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

}  // namespace

int main(int argc, char** argv) {
    korvathtools::ProgramStart start{std::chrono::steady_clock::now(), nullptr};
    const std::filesystem::path folder = ProgramFolder();
    std::optional<kernel::StartedStepRead> read = StartPartRead(argc, argv, folder);
    if (read) start.read = &*read;
    // The library beside the program, else where the program's run path finds it.
    void* library = folder.empty() ? nullptr : ::dlopen((folder / kProgramLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = ::dlopen(kProgramLibrary, RTLD_NOW | RTLD_LOCAL);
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
