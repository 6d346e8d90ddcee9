// STEP writing over STEPControl. The translators' unit settings are process-wide statics,
// so each call sets the ones it relies on. Reading lives in StepReaderProcess.cpp (the
// guarded front) and StepReading.cpp (the reading itself, run by the reader program).
#include "platform/kernel/StepIO.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <XSControl_WorkSession.hxx>

#include <sstream>
#include <string>

#include "platform/kernel/FileReplace.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/StepTranslators.h"

namespace kernel {
namespace {

struct UnitName {
  StepUnit unit;
  const char* symbol;
  const char* writerName;  ///< the writer's name of the unit (write.step.unit)
};

constexpr UnitName kUnitNames[] = {{StepUnit::Metre, "m", "M"},      {StepUnit::Millimetre, "mm", "MM"},
                                   {StepUnit::Centimetre, "cm", "CM"}, {StepUnit::Micrometre, "um", "UM"},
                                   {StepUnit::Inch, "in", "INCH"},     {StepUnit::Foot, "ft", "FT"}};

const UnitName& nameOf(StepUnit unit) {
  for (const UnitName& name : kUnitNames)
    if (name.unit == unit) return name;
  return kUnitNames[0];
}

}  // namespace

const char* stepUnitSymbol(StepUnit unit) { return nameOf(unit).symbol; }

bool stepUnitFromSymbol(const std::string& symbol, StepUnit& unit) {
  for (const UnitName& name : kUnitNames)
    if (symbol == name.symbol) {
      unit = name.unit;
      return true;
    }
  return false;
}

void prepareStepTranslation() {
  (void)detail::runGuarded("STEP translation set-up", [] { detail::prepareStepTranslators(); });
}

Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path, StepUnit unit,
                 std::string* written) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  if (path.empty() || !path.has_filename()) return makeError(ErrorCode::InvalidArgument, "no file name to write to");

  if (Status replaceable = checkFileReplaceable(path); !replaceable) return replaceable.error();

  // The text is made in memory and written through a descriptor of a file we created: the
  // writer of this OpenCASCADE version opens files by name only, and would follow a link
  // planted under that name.
  std::ostringstream text;
  auto translated = detail::guarded<int>("STEP writing", [&]() -> Result<int> {
    detail::prepareStepTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    Interface_Static::SetCVal("write.step.unit", nameOf(unit).writerName);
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
  std::string content = text.str();
  if (Status replaced = replaceFileContents(path, content); !replaced) return replaced;
  if (written != nullptr) *written = std::move(content);
  return Status();
}

}  // namespace kernel
