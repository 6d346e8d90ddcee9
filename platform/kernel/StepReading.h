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
#include "platform/kernel/StepReaderLaunch.h"

namespace kernel {

/// The largest distance from the origin, in metres, that a point of a part may lie at.
constexpr double kLargestCoordinate = 1e6;

/// The solids of a STEP file in metres, in the order the file gives them; loose faces are
/// sewn and closed shells kept as solids. The solid's entities are those the translator reads
/// it from: the representations reached from the products' shape definitions (and through
/// the shape relationships and assembly placements that join them), with everything they
/// refer to. Before the translation it refuses (BadStepData) what screenStepText refuses, any
/// error the parser reports in the solid's entities (syntax, unresolved or wrongly typed
/// references), a text that does not parse at all, a cycle of references among them, a shape
/// representation of the solid whose length unit is missing or unknown, points of the solid
/// farther than kLargestCoordinate from the origin, and geometry and topology the translator
/// would crash on, stall on or turn into another part (zero directions, radii not positive or
/// beyond reach, knots beyond 1e12 or decreasing, a line edge from a vertex to itself, a
/// vertex loop bounding a plane or cylinder, faces of a closed shell that repeat one
/// another); after it, a fault in anything the translator read, any entity it failed on that
/// is the solid's, and a part reaching beyond kLargestCoordinate. Faults elsewhere (presentation,
/// styles, PMI, validation properties, product data) are read past and counted in notes,
/// unless no shape comes out of the file at all, which they are then taken to have caused.
/// Errors as checkStepFile, and BadStepData, NoSolid. With
/// faceNames, the names of the solids' faces go there as readStepSolids gives them.
///
/// The translator's repair of what it read checks every wire of a face against itself and
/// against the others, at a cost that grows as the square of the face's wires (14 s for a
/// plate of 2,025 holes). The read leaves both checks out for a file with a face of 64 wires
/// or more, whose crossing wires the validity check after the read then finds and names in
/// parts, and for text this program wrote from a valid solid (ownText), which korvath compares
/// with the imported solid. The faces of real parts have a few wires and keep the full repair.
Result<std::vector<Shape>> readStepSolidsInProcess(const std::filesystem::path& path,
                                                   StepFaceNames* faceNames = nullptr, StepReadNotes* notes = nullptr,
                                                   bool ownText = false);

}  // namespace kernel
