// A folder for the files a test writes, removed with everything in it when the
// test is done, and the helpers that write STEP and text files into it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/kernel/Shape.h"

namespace testsupport {

class TemporaryFolder {
public:
  TemporaryFolder();  ///< throws std::runtime_error when no folder can be made
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
};

/// Writes shape to the folder as a STEP file in metres; throws std::runtime_error on failure.
std::filesystem::path writeStepFile(const TemporaryFolder& folder, const kernel::Shape& shape,
                                    const std::string& name = "shape.step");

/// Writes shape to the folder as a STEP file in millimetres the way many CAD systems write
/// one: each edge by its 3-D curve only, without its curves on the faces, which a reader must
/// then project itself. Throws std::runtime_error on failure.
std::filesystem::path writeStepFileWithoutFaceCurves(const TemporaryFolder& folder, const kernel::Shape& shape,
                                                     const std::string& name);

/// The volume of a STEP file in cubic metres as a reader other than ours sees it: the file read
/// by OpenCASCADE's STEP reader as it comes, in millimetres, without any check or change of
/// ours, integrated to a relative precision of 1e-9. Throws std::runtime_error when the file
/// does not read.
double independentVolumeOfStepFile(const std::filesystem::path& path);

/// Writes text to the folder as a file; throws std::runtime_error on failure.
std::filesystem::path writeTextFile(const TemporaryFolder& folder, const std::string& name, const std::string& text);

}  // namespace testsupport
