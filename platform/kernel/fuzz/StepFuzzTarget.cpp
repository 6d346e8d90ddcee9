// libFuzzer targets of the STEP front end, outside the test suite (see the README).
// korvath_step_screen_fuzzer feeds the text screen alone: it must never crash or hang on
// anything. korvath_step_reader_fuzzer feeds the whole in-process reading (screen, parser
// checks, translation); a crash there that lies inside OpenCASCADE's reader is what the reader
// process exists for, and a sign that a check is missing; a crash in our code is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/kernel/StepTextScreen.h"
#if defined(KORVATH_FUZZ_WHOLE_READER)
#include "platform/kernel/StepReading.h"
#endif

namespace {

#if defined(KORVATH_FUZZ_WHOLE_READER)
/// The input as a file without touching the disk: the reader wants a path.
class MemoryFile {
public:
  MemoryFile() : m_fd(::memfd_create("korvath-fuzz-step", 0)) {}
  ~MemoryFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool hold(const std::uint8_t* data, std::size_t size) {
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) return false;
    for (std::size_t done = 0; done < size;) {
      const ssize_t written = ::write(m_fd, data + done, size - done);
      if (written <= 0) return false;
      done += static_cast<std::size_t>(written);
    }
    return true;
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
  int m_fd;
};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kernel::Status screened = kernel::screenStepText(text);
  if (screened) (void)kernel::stepTextForParser(text);
#if defined(KORVATH_FUZZ_WHOLE_READER)
  if (!screened) return 0;
  static MemoryFile file;
  if (file.hold(data, size)) (void)kernel::readStepSolidsInProcess(file.path());
#else
  (void)screened;
#endif
  return 0;
}
