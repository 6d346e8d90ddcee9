// STEP files in and out. Shapes are in metres whatever unit a file records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The limits of the process that reads a STEP file for readStepSolids.
struct StepReadLimits {
  double seconds = 120.0;         ///< wall-clock time; the reader is stopped when it runs longer
  double cpuSeconds = 120.0;      ///< processor time
  std::size_t memoryMiB = 4096;   ///< address space; under AddressSanitizer, resident memory instead
};

/// How the limits of a read grow with the size of the text read: a floor that any text gets,
/// and so much more time (wall-clock and processor alike) and memory for each MiB of text.
struct StepReadGrowth {
  double baseSeconds = 120.0;
  double secondsPerMiB = 0.0;
  std::size_t baseMemoryMiB = 4096;
  std::size_t memoryMiBPerMiB = 0;
};

/// The growth for a part file, which nothing vouches for: a big file gets more, but a small
/// file that keeps the reader busy is still stopped at the floor.
inline constexpr StepReadGrowth kPartFileGrowth{120.0, 30.0, 4096, 256};
/// The growth for STEP text the program wrote itself (readStepText of a rebuild it just
/// wrote): the kernel's reading time grows faster than the text with the loops a face holds
/// (a plate of 2,000 holes), and such text is no input of a stranger's.
inline constexpr StepReadGrowth kWrittenTextGrowth{120.0, 120.0, 4096, 512};

/// The limits of a read of bytes bytes of STEP text.
StepReadLimits stepReadLimits(std::uintmax_t bytes, const StepReadGrowth& growth);

/// Reads the solids of a STEP file, converted to metres, in the order the file gives them.
/// Loose faces and shells are sewn, and closed ones kept as solids. The file is read by the
/// reader program korvath_step_reader (beside the kernel library) in a process of its own,
/// within limits, and handed back exactly in the kernel's binary format: no file can crash
/// or hang the caller. Errors: FileNotFound, EmptyFile, NotStepFile (no STEP header),
/// BadStepData (content refused, a text that does not parse among it, see
/// readStepSolidsInProcess in StepReading.h), NoSolid, ReaderCrashed (the reader died, or ran
/// out of memory), ReaderTimedOut (past its time limits), WriteFailed (the temporary folder is
/// full or cannot be written), ReadFailed (the reader program cannot be run).
/// The limits are those kPartFileGrowth gives the file's size unless given.
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path);
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, const StepReadLimits& limits);

/// The names the file gives the faces of its solids (the names of their face entities).
using StepFaceNames = std::unordered_map<Shape, std::string>;

/// The length unit a file records. Shapes are in metres whatever the unit; a file written in
/// any of them reads back to the same metres.
enum class StepUnit { Metre, Millimetre, Centimetre, Micrometre, Inch, Foot };

/// The unit's symbol: "m", "mm", "cm", "um", "in", "ft".
const char* stepUnitSymbol(StepUnit unit);
/// The unit of a symbol stepUnitSymbol gives; false for any other text.
bool stepUnitFromSymbol(const std::string& symbol, StepUnit& unit);

/// What a read found in a file beside its solids.
struct StepReadNotes {
  /// The length unit of the solid's representation: a part is written back in it. A unit the
  /// writer cannot record (a yard, say) gives Millimetre.
  StepUnit unit = StepUnit::Millimetre;
  /// Entities the parser or the translator found faulty that the solid is not made of (its
  /// styling, product manufacturing information, validation properties, annotation, product
  /// data): the solid is read without them.
  std::size_t readPast = 0;
  /// Their kinds, most first: "23 PRESENTATION_STYLE_ASSIGNMENT, 21 INTEGER_REPRESENTATION_ITEM".
  std::string readPastKinds;
  /// Faces of the file that bound no solid, not even once sewn (its surface bodies: construction
  /// surfaces a designer kept beside the part): they are not among the solids read. A whole-file
  /// volume of such a file is no volume of its part: an open surface adds an amount that depends
  /// on where the measurement puts its origin, which moves with everything else the file holds.
  std::size_t facesOutsideSolids = 0;
};

/// The same, and the names of the solids' faces into faceNames (a face whose entity has no
/// name, or that healing or sewing made, has none), and with notes what else the read found.
Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, StepFaceNames* faceNames,
                                          StepReadNotes* notes = nullptr);

/// Writes shapes to a STEP file through a temporary file created exclusively
/// beside it ("<name>.tmp-XXXXXX") and renamed over it, so that a failure leaves
/// an existing file as it was. Replaces only a regular file of the user's own,
/// keeping its mode; a symbolic link, a directory, a device, a FIFO or another
/// user's file is refused (WriteFailed, the message says which). written, when given,
/// receives the text the file was given: what this write put there, whatever later writes
/// under the same name put there instead.
Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path,
                 StepUnit unit = StepUnit::Metre, std::string* written = nullptr);

/// Makes the STEP translators' one-time set-up, which the first writeStep or readOwnStepText
/// of the process makes otherwise: a caller that waits on something else meanwhile (a reader
/// process) takes it off the time of what comes after. A failure is left for that write or
/// read to report.
void prepareStepTranslation();

/// The solids of STEP text (the text writeStep gave, say), read as readStepSolids reads a
/// file: by the reader program, from a copy in a private temporary folder that no other
/// process writes to, within the limits growth gives the text's size. name stands for the
/// text in messages.
Result<std::vector<Shape>> readStepText(const std::string& text, const std::string& name,
                                        const StepReadGrowth& growth = kWrittenTextGrowth);

/// The solids of STEP text this program wrote itself (the text writeStep gave), read in this
/// process, with every check readStepSolids makes (the translator's repair leaves out its
/// checks of crossing wires, see readStepSolidsInProcess): such text is no stranger's input, and a
/// reader process costs as much to start as a small part takes to read. name stands for the
/// text in messages. Errors as readStepSolidsInProcess gives them, and WriteFailed (no
/// temporary folder for the copy it reads).
Result<std::vector<Shape>> readOwnStepText(const std::string& text, const std::string& name);

}  // namespace kernel
