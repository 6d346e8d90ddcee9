// What the korvath launcher hands the program's library: when the program started, and the
// read of the part to recognise that it started before the library was loaded.
#pragma once

#include <chrono>

namespace kernel {
class StartedStepRead;
}

namespace korvathtools {

/// The name of the program's entry point in its library, and its type.
inline constexpr const char* kProgramEntryName = "KorvathProgramMain";
struct ProgramStart {
    std::chrono::steady_clock::time_point started;
    /// The reader already running on the part of `korvath recognize PART`, or null.
    kernel::StartedStepRead* read = nullptr;
};
using ProgramEntry = int (*)(int argc, char** argv, ProgramStart* start);

}  // namespace korvathtools
