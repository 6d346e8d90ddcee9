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
#include <StepShape_AdvancedFace.hxx>
#include <TCollection_HAsciiString.hxx>
#include <Transfer_Binder.hxx>
#include <Transfer_TransientProcess.hxx>
#include <TransferBRep.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <Interface_InterfaceModel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <fstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <random>
#include <string>
#include <system_error>

#include "platform/kernel/Healing.h"
#include "platform/kernel/Refind.h"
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

/// The names of the face entities of the file, on the faces the reader made of them.
StepFaceNames faceNamesOf(STEPControl_Reader& reader) {
  StepFaceNames names;
  const Handle(Interface_InterfaceModel) model = reader.Model();
  const Handle(XSControl_TransferReader) transfer = reader.WS()->TransferReader();
  if (model.IsNull() || transfer.IsNull()) return names;
  const Handle(Transfer_TransientProcess) process = transfer->TransientProcess();
  if (process.IsNull()) return names;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepShape_AdvancedFace) face = Handle(StepShape_AdvancedFace)::DownCast(model->Value(i));
    if (face.IsNull() || face->Name().IsNull() || face->Name()->Length() == 0) continue;
    const Handle(Transfer_Binder) binder = process->Find(face);
    if (binder.IsNull()) continue;
    const TopoDS_Shape shape = TransferBRep::ShapeResult(process, binder);
    if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) continue;
    names.emplace(Shape::fromOcc(shape), face->Name()->ToCString());
  }
  return names;
}

/// Gives the faces of fixed the names of the faces of original they stand for.
void carryNames(const Shape& original, const Shape& fixed, StepFaceNames& names) {
  for (TopExp_Explorer it(original.occ(), TopAbs_FACE); it.More(); it.Next()) {
    const Shape face = Shape::fromOcc(it.Current());
    const auto named = names.find(face);
    if (named == names.end()) continue;
    if (auto found = findCorrespondingEntity(face, fixed)) names.emplace(*found, named->second);
  }
}

}  // namespace

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path) { return readStepSolids(path, nullptr); }

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, StepFaceNames* faceNames) {
  if (faceNames != nullptr) faceNames->clear();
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
    StepFaceNames names;
    if (faceNames != nullptr) names = faceNamesOf(reader);

    std::vector<Shape> solids;
    for (TopExp_Explorer it(all, TopAbs_SOLID); it.More(); it.Next()) {
      Shape solid = Shape::fromOcc(it.Current());
      if (!checkValidity(solid)) {
        Result<Shape> fixed = fixShape(solid);
        if (fixed && checkValidity(*fixed)) {
          // Healing may rebuild faces: a face it kept in place keeps the name of the one it replaced.
          if (faceNames != nullptr) carryNames(solid, *fixed, names);
          solid = *fixed;
        }
      }
      solids.push_back(solid);
    }
    if (faceNames != nullptr)
      for (const Shape& solid : solids)
        for (TopExp_Explorer it(solid.occ(), TopAbs_FACE); it.More(); it.Next()) {
          const Shape face = Shape::fromOcc(it.Current());
          const auto named = names.find(face);
          if (named != names.end()) faceNames->emplace(face, named->second);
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

Status writeStep(const std::vector<Shape>& shapes, const std::filesystem::path& path, StepUnit unit) {
  if (shapes.empty()) return makeError(ErrorCode::InvalidArgument, "no shapes to write");
  for (const Shape& shape : shapes)
    if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "a null shape cannot be written");
  if (path.empty() || !path.has_filename()) return makeError(ErrorCode::InvalidArgument, "no file name to write to");

  std::random_device seed;
  const std::filesystem::path temporary =
      path.parent_path() / (path.filename().string() + ".tmp" + std::to_string(seed() % 1000000));
  auto written = detail::guarded<int>("STEP writing", [&]() -> Result<int> {
    prepareTranslators();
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
