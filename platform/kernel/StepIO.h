// STEP files in and out. Shapes are in metres whatever unit a file records.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Reads the solids of a STEP file, converted to metres, in the order the file
/// gives them. Loose faces and shells are sewn, and closed ones kept as solids.
/// Errors: FileNotFound, EmptyFile, NotStepFile (no STEP header, or the file does
/// not parse), ReadFailed (the translation failed), NoSolid.
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path);

/// The length unit a written file records; either reads back to the same metres.
enum class StepUnit { Metre, Millimetre };

/// Writes shapes to a STEP file through a temporary file created exclusively
/// beside it ("<name>.tmp-XXXXXX") and renamed over it, so that a failure leaves
/// an existing file as it was. Replaces only a regular file of the user's own,
/// keeping its mode; a symbolic link, a directory, a device, a FIFO or another
/// user's file is refused (WriteFailed, the message says which).
Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path,
                 StepUnit unit = StepUnit::Metre);

}  // namespace kernel
