// STEP files in and out. Shapes are in metres whatever unit a file records.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Reads the solids of a STEP file, converted to metres, in the order the file
/// gives them. Loose faces and shells are sewn, and closed ones kept as solids.
/// Errors: FileNotFound, EmptyFile, NotStepFile (no STEP header, or the file does
/// not parse), ReadFailed (the translation failed), NoSolid.
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path);

/// The names the file gives the faces of its solids (the names of their face entities).
using StepFaceNames = std::unordered_map<Shape, std::string>;
/// The same, and the names of the solids' faces into faceNames (a face whose entity has no
/// name, or that healing or sewing made, has none).
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, StepFaceNames* faceNames);

/// The length unit a written file records; either reads back to the same metres.
enum class StepUnit { Metre, Millimetre };

/// Writes shapes to a STEP file through a temporary file, so that a failure
/// leaves an existing file as it was.
Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path,
                 StepUnit unit = StepUnit::Metre);

}  // namespace kernel
