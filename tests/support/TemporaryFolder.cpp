// Temporary test folders under the system's temporary directory.
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/kernel/StepIO.h"

namespace testsupport {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvath-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path writeStepFile(const TemporaryFolder& folder, const kernel::Shape& shape, const std::string& name) {
  const std::filesystem::path path = folder.file(name);
  if (kernel::Status written = kernel::writeStep({shape}, path); !written)
    throw std::runtime_error("cannot write " + path.string() + ": " + written.error().message);
  return path;
}

std::filesystem::path writeTextFile(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
  const std::filesystem::path path = folder.file(name);
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace testsupport
