// The checked reading of STEP files over STEPControl_Reader: the text screen, the parser's own
// check lists, units and coordinates before the translation, the translator's check list after.
#include "platform/kernel/StepReading.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_Static.hxx>
#include <STEPConstruct_UnitContext.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_NamedUnit.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx.hxx>
#include <StepGeom_GeometricRepresentationContextAndGlobalUnitAssignedContext.hxx>
#include <StepRepr_GlobalUnitAssignedContext.hxx>
#include <StepRepr_RepresentationContext.hxx>
#include <StepShape_AdvancedFace.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TransferBRep.hxx>
#include <Transfer_Binder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/kernel/Healing.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/StepTextScreen.h"
#include "platform/kernel/StepTranslators.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

/// The translator works in millimetres, OpenCASCADE's own unit: its fixed tolerances
/// (projections of edges onto faces, for one) are made for it, and any other reader of the
/// file, the volume check's included, builds the same faces from it. The faces are then
/// scaled to metres exactly.
constexpr double kMetresPerTranslatorUnit = 1e-3;

/// The white space a file may hold before its header: far more than any writer puts there,
/// and a bound, so that a file of nothing but blanks is not read to its end.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::size_t kLargestLeadingSpace = std::size_t{4} << 20;

/// The white space the kernel's parser takes before the header: form feeds and vertical tabs
/// it takes for a syntax error.
bool isLeadingSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// A Part 21 file starts with "ISO-10303-21;", after an optional UTF-8 byte-order mark and
/// white space (up to kLargestLeadingSpace bytes of it).
bool hasStepHeader(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::streambuf& text = *in.rdbuf();
  using Traits = std::char_traits<char>;
  const auto byte = [&text] {
    const Traits::int_type c = text.sbumpc();
    return Traits::eq_int_type(c, Traits::eof()) ? -1 : static_cast<int>(static_cast<unsigned char>(Traits::to_char_type(c)));
  };
  int c = byte();
  if (c == static_cast<unsigned char>(kByteOrderMark[0])) {
    if (byte() != static_cast<unsigned char>(kByteOrderMark[1]) || byte() != static_cast<unsigned char>(kByteOrderMark[2]))
      return false;
    c = byte();
  }
  for (std::size_t skipped = 0; isLeadingSpace(c); c = byte())
    if (++skipped > kLargestLeadingSpace) return false;
  for (const char expected : std::string_view("ISO-10303-21;")) {
    if (c != static_cast<unsigned char>(expected)) return false;
    c = byte();
  }
  return true;
}

Result<std::string> contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return makeError(ErrorCode::ReadFailed, "cannot read " + path.string());
  return text.str();
}

std::string labelOf(const Handle(StepData_StepModel)& model, const Handle(Standard_Transient)& entity) {
  if (entity.IsNull() || model.IsNull()) return {};
  const Standard_Integer id = model->IdentLabel(entity);
  return id > 0 ? "#" + std::to_string(id) : std::string();
}

/// The fail messages of a check list, each once, with the entity they are about.
class FailList {
public:
  void add(const Interface_CheckIterator& checks, const Handle(StepData_StepModel)& model) {
    for (checks.Start(); checks.More(); checks.Next()) add(checks.Value(), model);
  }
  void add(const Handle(Interface_Check)& check, const Handle(StepData_StepModel)& model) {
    if (check.IsNull()) return;
    const std::string label = check->HasEntity() ? labelOf(model, check->Entity()) : std::string();
    for (Standard_Integer i = 1; i <= check->NbFails(); ++i) {
      std::string text = check->CFail(i);
      const std::size_t first = text.find_first_not_of(" \t\r\n");
      if (first == std::string::npos) continue;
      text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
      if (!label.empty()) text = label + ": " + text;
      if (m_seen.insert(text).second) m_messages.push_back(text);
    }
  }
  bool empty() const { return m_messages.empty(); }

  /// "what: N errors; the first: ..." with the first three.
  Error describe(const std::string& what) const {
    constexpr std::size_t kShown = 3;
    std::string text = what + " (" + std::to_string(m_messages.size()) + " error" + (m_messages.size() == 1 ? "" : "s");
    text += m_messages.size() > kShown ? "; the first: " : ": ";
    for (std::size_t i = 0; i < m_messages.size() && i < kShown; ++i) text += (i ? "; " : "") + m_messages[i];
    return makeError(ErrorCode::BadStepData, text + ")");
  }

private:
  std::vector<std::string> m_messages;
  std::set<std::string> m_seen;
};

/// OpenCASCADE's unit messages say what it does instead ("..., default taken"); ours refuse.
std::string unitProblem(const STEPConstruct_UnitContext& units, Standard_Integer status) {
  std::string text = units.StatusMessage(status);
  for (const char* tail : {", default taken", ", default unit taken"}) {
    const std::size_t at = text.rfind(tail);
    if (at != std::string::npos && at + std::string(tail).size() == text.size()) text.erase(at);
  }
  return text.empty() ? "unit status " + std::to_string(status) : text;
}

/// Every shape representation must give exactly one length unit the translator knows;
/// otherwise it would take a default unit of its own without a word. The largest of the
/// factors (metres per file unit) comes back for the coordinate check.
Result<double> checkLengthUnits(const Handle(StepData_StepModel)& model) {
  double largest = 0.0;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepShape_ShapeRepresentation) representation =
        Handle(StepShape_ShapeRepresentation)::DownCast(model->Value(i));
    if (representation.IsNull()) continue;
    const std::string where = "the shape representation " + labelOf(model, representation);
    const Handle(StepRepr_RepresentationContext) context = representation->ContextOfItems();
    Handle(StepRepr_GlobalUnitAssignedContext) assigned;
    const auto withUnits = Handle(StepGeom_GeometricRepresentationContextAndGlobalUnitAssignedContext)::DownCast(context);
    if (!withUnits.IsNull()) assigned = withUnits->GlobalUnitAssignedContext();
    const auto withUncertainty =
        Handle(StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx)::DownCast(context);
    if (!withUncertainty.IsNull()) assigned = withUncertainty->GlobalUnitAssignedContext();
    if (assigned.IsNull() || assigned->Units().IsNull())
      return makeError(ErrorCode::BadStepData, where + " gives no units, so its length unit is unknown");
    int lengthUnits = 0;
    double factor = 0.0;
    for (Standard_Integer k = 1; k <= assigned->NbUnits(); ++k) {
      const Handle(StepBasic_NamedUnit) unit = assigned->UnitsValue(k);
      STEPConstruct_UnitContext units;
      const Standard_Integer status = units.ComputeFactors(unit);
      if (status != 0)
        return makeError(ErrorCode::BadStepData, where + ": unit " + (unit.IsNull() ? std::to_string(k) : labelOf(model, unit)) +
                                                     ": " + unitProblem(units, status));
      if (units.LengthDone()) {
        ++lengthUnits;
        factor = units.LengthFactor();
      }
    }
    if (lengthUnits != 1)
      return makeError(ErrorCode::BadStepData,
                       where + (lengthUnits == 0 ? " gives no length unit" : " gives more than one length unit"));
    if (!(std::isfinite(factor) && factor > 0.0))
      return makeError(ErrorCode::BadStepData, where + " gives a length unit of factor " + std::to_string(factor));
    // The factor is in translator units per file unit.
    largest = std::max(largest, factor * kMetresPerTranslatorUnit);
  }
  return largest;
}

Status checkCoordinates(const Handle(StepData_StepModel)& model, double metresPerUnit) {
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(StepGeom_CartesianPoint) point = Handle(StepGeom_CartesianPoint)::DownCast(model->Value(i));
    if (point.IsNull()) continue;
    for (Standard_Integer k = 1; k <= point->NbCoordinates(); ++k) {
      const double value = point->CoordinatesValue(k);
      if (!std::isfinite(value) || std::fabs(value) * metresPerUnit > kLargestCoordinate) {
        std::ostringstream text;
        text << "the point " << labelOf(model, point) << " has a coordinate of " << value
             << " file units, beyond the " << kLargestCoordinate / 1000 << " km a part may reach";
        return makeError(ErrorCode::BadStepData, text.str());
      }
    }
  }
  return {};
}

Status checkExtent(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, /*useTriangulation=*/Standard_False);
  if (box.IsVoid()) return {};
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  for (double value : {x0, y0, z0, x1, y1, z1})
    if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate)
      return makeError(ErrorCode::BadStepData, "the part reaches beyond the " + std::to_string(int(kLargestCoordinate / 1000)) +
                                                   " km a part may reach");
  return {};
}

bool sameVolume(const Shape& a, const Shape& b) {
  const Result<double> before = preciseVolume(a);
  const Result<double> after = preciseVolume(b);
  return before && after && std::fabs(*after - *before) <= 2 * kVolumePrecision * std::fabs(*before);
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

/// The solids of the translated shape; loose faces are sewn, closed shells kept as solids.
/// Faces that healing keeps in place keep their names in names (when given).
std::vector<Shape> solidsOf(const TopoDS_Shape& all, StepFaceNames* names) {
  std::vector<Shape> solids;
  for (TopExp_Explorer it(all, TopAbs_SOLID); it.More(); it.Next()) {
    Shape solid = Shape::fromOcc(it.Current());
    // Healing that changed what the file describes would make the imported part another
    // part: a fix is taken only when it makes the solid valid and leaves its volume as it was.
    if (!checkValidity(solid)) {
      Result<Shape> fixed = fixShape(solid);
      if (fixed && checkValidity(*fixed) && sameVolume(solid, *fixed)) {
        if (names != nullptr) carryNames(solid, *fixed, *names);
        solid = *fixed;
      }
    }
    solids.push_back(solid);
  }
  std::vector<Shape> looseFaces;
  for (TopExp_Explorer it(all, TopAbs_FACE, TopAbs_SOLID); it.More(); it.Next())
    looseFaces.push_back(Shape::fromOcc(it.Current()));
  if (!looseFaces.empty()) {
    if (Result<Shape> sewn = sewFaces(looseFaces)) {
      for (TopExp_Explorer it(sewn->occ(), TopAbs_SOLID); it.More(); it.Next())
        solids.push_back(Shape::fromOcc(it.Current()));
    }
  }
  return solids;
}

}  // namespace

Status checkStepFile(const std::filesystem::path& path) {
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
  return {};
}

Result<std::vector<Shape>> readStepSolidsInProcess(const std::filesystem::path& path, StepFaceNames* faceNames) {
  if (faceNames != nullptr) faceNames->clear();
  if (Status checked = checkStepFile(path); !checked) return checked.error();
  // The kernel's parser takes a byte-order mark for a syntax error: a file that starts with one
  // is handed to it without the mark.
  std::optional<std::string> unmarked;
  {
    Result<std::string> text = contentsOf(path);
    if (!text) return text.error();
    if (Status screened = screenStepText(*text); !screened)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + screened.error().message);
    if (text->rfind(kByteOrderMark, 0) == 0) unmarked = text->substr(kByteOrderMark.size());
  }

  return detail::guarded<std::vector<Shape>>("STEP reading", [&]() -> Result<std::vector<Shape>> {
    detail::prepareStepTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    STEPControl_Reader reader;
    IFSelect_ReturnStatus parsed = IFSelect_RetVoid;
    if (unmarked) {
      std::istringstream text(*unmarked);
      unmarked.reset();
      parsed = reader.ReadStream(path.string().c_str(), text);
    } else {
      parsed = reader.ReadFile(path.string().c_str());
    }
    if (parsed != IFSelect_RetDone)
      return makeError(ErrorCode::NotStepFile, "the STEP file does not parse: " + path.string());
    const Handle(StepData_StepModel) model = reader.StepModel();
    if (model.IsNull()) return makeError(ErrorCode::NotStepFile, "the STEP file does not parse: " + path.string());
    // The parser takes an empty data section for a syntax error; the file is sound, only empty.
    if (model->NbEntities() == 0) return makeError(ErrorCode::NoSolid, "the STEP file holds no shape: " + path.string());

    FailList loading;
    loading.add(reader.WS()->ModelCheckList(/*complete=*/Standard_False), model);
    loading.add(model->GlobalCheck(), model);
    if (!loading.empty()) return loading.describe("the STEP file is refused: its data is faulty");

    const Result<double> metresPerUnit = checkLengthUnits(model);
    if (!metresPerUnit) return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + metresPerUnit.error().message);
    if (Status inRange = checkCoordinates(model, *metresPerUnit); !inRange)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + inRange.error().message);

    const Standard_Integer roots = reader.TransferRoots();
    FailList translation;
    if (const Handle(XSControl_TransferReader) transfer = reader.WS()->TransferReader(); !transfer.IsNull())
      if (const Handle(Transfer_TransientProcess) process = transfer->TransientProcess(); !process.IsNull())
        translation.add(process->CheckList(/*erronly=*/Standard_True), model);
    if (!translation.empty()) return translation.describe("the STEP file is refused: the translation failed");
    if (roots == 0 || reader.NbShapes() == 0)
      return makeError(ErrorCode::NoSolid, "the STEP file holds no shape: " + path.string());

    gp_Trsf toMetres;
    toMetres.SetScale(gp_Pnt(0, 0, 0), kMetresPerTranslatorUnit);
    BRepBuilderAPI_Transform scaling(reader.OneShape(), toMetres, /*copy=*/Standard_True);
    const TopoDS_Shape all = scaling.Shape();
    if (Status inRange = checkExtent(all); !inRange)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + inRange.error().message);
    StepFaceNames names;
    if (faceNames != nullptr)
      for (const auto& [face, name] : faceNamesOf(reader)) {
        const TopoDS_Shape scaled = scaling.ModifiedShape(face.occ());
        if (!scaled.IsNull() && scaled.ShapeType() == TopAbs_FACE) names.emplace(Shape::fromOcc(scaled), name);
      }
    std::vector<Shape> solids = solidsOf(all, faceNames != nullptr ? &names : nullptr);
    if (solids.empty()) return makeError(ErrorCode::NoSolid, "the STEP file holds no solid: " + path.string());
    if (faceNames != nullptr)
      for (const Shape& solid : solids)
        for (TopExp_Explorer it(solid.occ(), TopAbs_FACE); it.More(); it.Next()) {
          const Shape face = Shape::fromOcc(it.Current());
          const auto named = names.find(face);
          if (named != names.end()) faceNames->emplace(face, named->second);
        }
    return solids;
  });
}

}  // namespace kernel
