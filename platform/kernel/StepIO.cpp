// STEP writing over STEPControl. The translators' unit settings are process-wide statics,
// so each call sets the ones it relies on. Reading lives in StepReaderProcess.cpp (the
// guarded front) and StepReading.cpp (the reading itself, run by the reader program).
#include "platform/kernel/StepIO.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>

#include <random>
#include <string>
#include <system_error>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/StepTranslators.h"

namespace kernel {

Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path, StepUnit unit) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  if (path.empty() || !path.has_filename()) return makeError(ErrorCode::InvalidArgument, "no file name to write to");

  std::random_device seed;
  const std::filesystem::path temporary =
      path.parent_path() / (path.filename().string() + ".tmp" + std::to_string(seed() % 1000000));
  auto written = detail::guarded<int>("STEP writing", [&]() -> Result<int> {
    detail::prepareStepTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    Interface_Static::SetCVal("write.step.unit", unit == StepUnit::Metre ? "M" : "MM");
    STEPControl_Writer writer;
    for (const Shape& shape : shapes)
      if (writer.Transfer(shape.occ(), STEPControl_AsIs) != IFSelect_RetDone)
        return makeError(ErrorCode::WriteFailed, "a shape could not be translated to STEP");
    if (writer.Write(temporary.string().c_str()) != IFSelect_RetDone)
      return makeError(ErrorCode::WriteFailed, "cannot write " + temporary.string());
    return 0;
  });
  std::error_code ec;
  if (!written) {
    std::filesystem::remove(temporary, ec);
    return written.error();
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    const std::string reason = ec.message();
    std::filesystem::remove(temporary, ec);
    return makeError(ErrorCode::WriteFailed, "cannot replace " + path.string() + ": " + reason);
  }
  return {};
}

}  // namespace kernel
