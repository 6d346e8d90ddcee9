// Reading the solids of a STEP file inside the calling process, with every check the kernel
// makes of a file it cannot trust. The kernel's STEP reader may still crash or hang on a file
// that passes them, so only the reader program (korvath_step_reader) and the fuzz harness call
// this; everything else reads through readStepSolids (StepIO.h), which runs that program.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/StepIO.h"

namespace kernel {

/// The largest distance from the origin, in metres, that a point of a part may lie at.
constexpr double kLargestCoordinate = 1e6;

/// The checks that need no parser: FileNotFound, InvalidArgument (not a regular file),
/// EmptyFile, NotStepFile (no "ISO-10303-21;" at the start).
Status checkStepFile(const std::filesystem::path& path);

/// The solids of a STEP file in metres, in the order the file gives them; loose faces are
/// sewn and closed shells kept as solids. Before the translation it refuses (BadStepData)
/// what screenStepText refuses, any error the parser reports (syntax, unresolved or
/// wrongly typed references, ids given twice), a shape representation whose length unit is
/// missing or unknown, and points beyond kLargestCoordinate; after it, any entity the
/// translator failed on and a part reaching beyond kLargestCoordinate.
/// Errors as checkStepFile, and NotStepFile (does not parse), BadStepData, NoSolid. With
/// faceNames, the names of the solids' faces go there as readStepSolids gives them.
Result<std::vector<Shape>> readStepSolidsInProcess(const std::filesystem::path& path,
                                                   StepFaceNames* faceNames = nullptr);

}  // namespace kernel
