// The copy verbs of the korvath program: the copy add-in Traxel, loaded from the program's
// folder and started in the host stand-in, copies, cuts or exports features of a part file,
// merges all features of one part file into another and imports an XML feature file; the
// resulting part is written as a part file (and, when asked, its solid as STEP) and its
// feature history printed.
#pragma once

#include <cstdio>

namespace korvathtools {

/// The exit code of a copy verb the add-in could not carry out (nothing written).
inline constexpr int kCopyFailed = 11;

/// True when argv[1] is one of the copy verbs.
bool IsCopyVerb(const char* verb);

/// Runs the copy verb of argv[1] with its arguments: the program's exit code, or -1 for
/// arguments that make no request (nothing run).
int RunCopyVerb(int argc, char** argv);

/// The synopsis lines of the copy verbs.
void CopyVerbsUsage(std::FILE* out);

/// What the copy verbs do, for the help text.
void CopyVerbsDescription(std::FILE* out);

}  // namespace korvathtools
