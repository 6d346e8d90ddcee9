// korvath_step_reader: reads one STEP file for another process, which cannot trust the kernel's
// STEP reader not to crash or hang on it. It limits itself before it opens the file, reads it
// with every check (readStepSolidsInProcess), and hands the solids back in the binary format.
//   korvath_step_reader PART.step SHAPES REPORT MEMORY_MIB CPU_SECONDS [NAMES]
// The report and exit codes are described in StepReaderProcess.h.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/StepReaderProcess.h"
#include "platform/kernel/StepReading.h"

#include "platform/kernel/AddressSanitizer.h"

namespace {

bool parseCount(const char* text, unsigned long long& value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end != nullptr && *end == '\0' && text[0] != '-';
}

bool writeReport(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

[[noreturn]] void outOfMemory() { std::_Exit(kernel::stepreader::kOutOfMemory); }

bool isOutOfMemory(const kernel::Error& error) {
  return error.code == kernel::ErrorCode::KernelFailure &&
         (error.message.find("bad_alloc") != std::string::npos || error.message.find("OutOfMemory") != std::string::npos);
}

void limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit value{soft, hard};
  if (::setrlimit(resource, &value) != 0) std::perror("korvath_step_reader: setrlimit");
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long memoryMiB = 0, cpuSeconds = 0;
  if ((argc != 6 && argc != 7) || !parseCount(argv[4], memoryMiB) || !parseCount(argv[5], cpuSeconds) || cpuSeconds == 0) {
    std::fputs("usage: korvath_step_reader PART.step SHAPES REPORT MEMORY_MIB CPU_SECONDS [NAMES]\n", stderr);
    return kernel::stepreader::kUsage;
  }
  // Whoever asked is gone: nobody would take the result.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // SIGXCPU at the limit, SIGKILL shortly after should the first be caught somewhere.
  limit(RLIMIT_CPU, static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds + 2));
#if !defined(KORVATH_ADDRESS_SANITIZER)
  if (memoryMiB > 0) limit(RLIMIT_AS, static_cast<rlim_t>(memoryMiB) << 20, static_cast<rlim_t>(memoryMiB) << 20);
#endif
  std::set_new_handler(outOfMemory);

  const char* reportPath = argv[3];
  const char* namesPath = argc == 7 ? argv[6] : nullptr;
  kernel::StepFaceNames names;
  kernel::StepReadNotes notes;
  const auto solids = kernel::readStepSolidsInProcess(argv[1], namesPath != nullptr ? &names : nullptr, &notes);
  if (!solids) {
    if (isOutOfMemory(solids.error())) return kernel::stepreader::kOutOfMemory;
    if (!writeReport(reportPath, std::string("refused ") + kernel::errorCodeName(solids.error().code) + "\n" +
                                     solids.error().message + "\n"))
      return kernel::stepreader::kCannotWrite;
    return kernel::stepreader::kRefused;
  }
  // A result that cannot be written is the temporary folder's fault (full, most likely), not
  // the file's: the report says so when it still can.
  if (const kernel::Status written = kernel::writeBinaryShapes(*solids, argv[2]); !written) {
    writeReport(reportPath, "unwritable " + written.error().message + "\n");
    return kernel::stepreader::kCannotWrite;
  }
  if (namesPath != nullptr) {
    if (const kernel::Status written = kernel::stepreader::writeFaceNames(*solids, names, namesPath); !written) {
      writeReport(reportPath, "unwritable " + written.error().message + "\n");
      return kernel::stepreader::kCannotWrite;
    }
  }
  // What the reading found valid (it checks every solid it hands back) need not be checked again
  // by the process that asked.
  std::vector<bool> valid;
  for (const kernel::Shape& solid : *solids) valid.push_back(kernel::detail::isKnownValid(solid));
  if (!writeReport(reportPath, kernel::stepreader::doneReport(solids->size(), notes, valid)))
    return kernel::stepreader::kCannotWrite;
  return kernel::stepreader::kDone;
}
