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

/// Writes text to the folder as a file; throws std::runtime_error on failure.
std::filesystem::path writeTextFile(const TemporaryFolder& folder, const std::string& name, const std::string& text);

}  // namespace testsupport
