// The edit verb of the korvath program, standing in for the host's edit command: faces of a
// part file's solid, picked by their index in the face map's order, are handed to the main
// library's feature editing as the host's feature-edit notification hands them, and the part
// is written with the features after the edited one re-created.
#pragma once

#include <cstdio>

namespace korvathtools {

/// The exit code of an edit the add-in refused or could not carry out (nothing written).
inline constexpr int kEditRefused = 12;

/// Runs "korvath edit" with its arguments: the program's exit code, or -1 for arguments that
/// make no request (nothing run).
int RunEditVerb(int argc, char** argv);

/// The synopsis line of the edit verb.
void EditVerbUsage(std::FILE* out);

}  // namespace korvathtools
