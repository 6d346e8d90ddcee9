// STEP reading and writing over STEPControl. The translators' unit settings are
// process-wide statics, so each call sets the ones it relies on.
#include "platform/kernel/StepIO.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/kernel/Healing.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

void prepareTranslators() {
  static const bool ready = [] {
#if defined(__SANITIZE_ADDRESS__)
    // The translators' one-time set-up keeps its tables in memory that
    // OpenCASCADE never frees and no longer points to; it is not a leak of ours.
    __lsan::ScopedDisabler setUpOnce;
#endif
    STEPControl_Controller::Init();
    // The translators report progress to standard output; the kernel reports through its results.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    return true;
  }();
  (void)ready;
}

/// A Part 21 file starts with "ISO-10303-21;" after optional blanks.
bool hasStepHeader(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[256] = {};
  in.read(buffer, sizeof buffer - 1);
  std::string head(buffer, static_cast<std::size_t>(in.gcount()));
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  return start != std::string::npos && head.compare(start, 13, "ISO-10303-21;") == 0;
}

}  // namespace

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return makeError(ErrorCode::FileNotFound, "no such file: " + path.string());
  if (!std::filesystem::is_regular_file(status))
    return makeError(ErrorCode::InvalidArgument, "not a regular file: " + path.string());
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return makeError(ErrorCode::ReadFailed, "cannot read " + path.string() + ": " + ec.message());
  if (size == 0) return makeError(ErrorCode::EmptyFile, "the file is empty: " + path.string());
  if (!hasStepHeader(path)) return makeError(ErrorCode::NotStepFile, "not a STEP file: " + path.string());

  return detail::guarded<std::vector<Shape>>("STEP reading", [&]() -> Result<std::vector<Shape>> {
    prepareTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    STEPControl_Reader reader;
    if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone)
      return makeError(ErrorCode::NotStepFile, "the STEP file does not parse: " + path.string());
    if (reader.TransferRoots() == 0 || reader.NbShapes() == 0)
      return makeError(ErrorCode::NoSolid, "the STEP file holds no shape: " + path.string());
    const TopoDS_Shape all = reader.OneShape();

    std::vector<Shape> solids;
    for (TopExp_Explorer it(all, TopAbs_SOLID); it.More(); it.Next()) {
      Shape solid = Shape::fromOcc(it.Current());
      if (!checkValidity(solid)) {
        Result<Shape> fixed = fixShape(solid);
        if (fixed && checkValidity(*fixed)) solid = *fixed;
      }
      solids.push_back(solid);
    }
    // Faces outside any solid: a surface model that may close up once sewn.
    std::vector<Shape> looseFaces;
    for (TopExp_Explorer it(all, TopAbs_FACE, TopAbs_SOLID); it.More(); it.Next())
      looseFaces.push_back(Shape::fromOcc(it.Current()));
    if (!looseFaces.empty()) {
      if (Result<Shape> sewn = sewFaces(looseFaces)) {
        for (TopExp_Explorer it(sewn->occ(), TopAbs_SOLID); it.More(); it.Next())
          solids.push_back(Shape::fromOcc(it.Current()));
      }
    }
    if (solids.empty()) return makeError(ErrorCode::NoSolid, "the STEP file holds no solid: " + path.string());
    return solids;
  });
}

namespace {

/// What a write may replace: nothing, or a regular file of the user's own. The mode of that
/// file, nullopt when there is none yet; an error naming what the path is otherwise.
Result<std::optional<mode_t>> checkWriteTarget(const std::filesystem::path& path) {
  const std::string name = path.string();
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::optional<mode_t>();
    return makeError(ErrorCode::WriteFailed, "cannot write " + name + ": " + std::strerror(errno));
  }
  const auto refuse = [&](const char* what) {
    return makeError(ErrorCode::WriteFailed, "cannot write " + name + ": it " + what);
  };
  if (S_ISLNK(info.st_mode)) return refuse("is a symbolic link");
  if (S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
  if (info.st_uid != geteuid()) return refuse("belongs to another user");
  return std::optional<mode_t>(info.st_mode & 0777);
}

/// Creates a new file beside path, exclusively and never through a link: its descriptor and
/// name ("<file name>.tmp-" and six random letters or digits), or the errno of the failure.
std::pair<int, std::string> createTemporaryBeside(const std::filesystem::path& path, int& error) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Kept short enough that the suffix still fits in a file name.
  const std::string base = path.filename().string().substr(0, 200);
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".tmp-";
    for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random)];
    const std::string name = (path.parent_path() / (base + suffix)).string();
    // Mode 0666 lets the umask decide a new file's permissions, as for any other file made.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, name};
    if (errno != EEXIST) break;
  }
  error = errno;
  return {-1, {}};
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

/// Puts text at path through a flushed temporary file renamed over it, so that a failure or a
/// crash leaves the old file whole. A replaced file keeps its mode.
Status replaceFile(const std::filesystem::path& path, const std::string& text, std::optional<mode_t> mode) {
  int error = 0;
  const auto [fd, temporary] = createTemporaryBeside(path, error);
  const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
  if (fd < 0)
    return makeError(ErrorCode::WriteFailed, "cannot create a file in " + folder + ": " + std::strerror(error));
  bool done = writeAll(fd, text) && (!mode || fchmod(fd, *mode) == 0) && fsync(fd) == 0;
  error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), path.string().c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    return makeError(ErrorCode::WriteFailed, "cannot write " + path.string() + ": " + std::strerror(error));
  }
  // The rename itself must reach the disk for the new file to survive a crash.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

}  // namespace

Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path, StepUnit unit) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  if (path.empty() || !path.has_filename()) return makeError(ErrorCode::InvalidArgument, "no file name to write to");

  const Result<std::optional<mode_t>> replaced = checkWriteTarget(path);
  if (!replaced) return replaced.error();

  // The text is made in memory and written through a descriptor of a file we created: the
  // writer of this OpenCASCADE version opens files by name only, and would follow a link
  // planted under that name.
  std::ostringstream text;
  auto translated = detail::guarded<int>("STEP writing", [&]() -> Result<int> {
    prepareTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    Interface_Static::SetCVal("write.step.unit", unit == StepUnit::Metre ? "M" : "MM");
    STEPControl_Writer writer;
    for (const Shape& shape : shapes)
      if (writer.Transfer(shape.occ(), STEPControl_AsIs) != IFSelect_RetDone)
        return makeError(ErrorCode::WriteFailed, "a shape could not be translated to STEP");
    const Handle(StepData_StepModel) model = writer.Model();
    const Handle(StepData_Protocol) protocol = Handle(StepData_Protocol)::DownCast(writer.WS()->Protocol());
    if (model.IsNull() || protocol.IsNull())
      return makeError(ErrorCode::WriteFailed, "the STEP translator gave no model to write");
    StepData_StepWriter stepWriter(model);
    stepWriter.SendModel(protocol);
    if (!stepWriter.Print(text) || !text)
      return makeError(ErrorCode::WriteFailed, "the STEP model could not be put into text");
    return 0;
  });
  if (!translated) return translated.error();
  return replaceFile(path, text.str(), replaced.value());
}

}  // namespace kernel
