// The checked reading of STEP files over STEPControl_Reader: the text screen, the parser's own
// check lists, units and coordinates before the translation, the translator's check list after.
#include "platform/kernel/StepReading.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_Static.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wire.hxx>
#include <STEPConstruct_UnitContext.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_NamedUnit.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionRelationship.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_UndefinedEntity.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepGeom_BSplineCurveWithKnots.hxx>
#include <StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve.hxx>
#include <StepGeom_BSplineSurfaceWithKnots.hxx>
#include <StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Circle.hxx>
#include <StepGeom_ConicalSurface.hxx>
#include <StepGeom_CylindricalSurface.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_Ellipse.hxx>
#include <StepGeom_Line.hxx>
#include <StepGeom_Plane.hxx>
#include <StepGeom_SphericalSurface.hxx>
#include <StepGeom_SurfaceCurve.hxx>
#include <StepGeom_SurfaceOfLinearExtrusion.hxx>
#include <StepGeom_ToroidalSurface.hxx>
#include <StepGeom_CartesianTransformationOperator3d.hxx>
#include <StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx.hxx>
#include <StepGeom_GeometricRepresentationContextAndGlobalUnitAssignedContext.hxx>
#include <StepRepr_GlobalUnitAssignedContext.hxx>
#include <StepRepr_ItemDefinedTransformation.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationContext.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepRepr_ShapeRepresentationRelationship.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_AdvancedFace.hxx>
#include <StepShape_ClosedShell.hxx>
#include <StepShape_EdgeCurve.hxx>
#include <StepShape_EdgeLoop.hxx>
#include <StepShape_FaceBound.hxx>
#include <StepShape_FaceSurface.hxx>
#include <StepShape_HArray1OfFace.hxx>
#include <StepShape_HArray1OfFaceBound.hxx>
#include <StepShape_HArray1OfOrientedEdge.hxx>
#include <StepShape_OrientedEdge.hxx>
#include <StepShape_VertexLoop.hxx>
#include <StepShape_VertexPoint.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TransferBRep.hxx>
#include <Transfer_Binder.hxx>
#include <BRep_Tool.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <mutex>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/kernel/AnalyticForms.h"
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

/// The first failure messages the kernel's parser sends while one lives (the line and token of
/// a syntax error), to say why a text does not parse.
class ParserMessages {
public:
  ParserMessages() : m_printer(new Collector) { Message::DefaultMessenger()->AddPrinter(m_printer); }
  ~ParserMessages() { Message::DefaultMessenger()->RemovePrinter(m_printer); }
  ParserMessages(const ParserMessages&) = delete;
  ParserMessages& operator=(const ParserMessages&) = delete;

  std::string text() const { return m_printer->text; }

private:
  class Collector : public Message_Printer {
  public:
    mutable std::string text;

  protected:
    void send(const TCollection_AsciiString& message, const Message_Gravity gravity) const override {
      constexpr std::size_t kLongest = 300;
      if (gravity < Message_Fail || text.size() >= kLongest) return;
      std::string line = message.ToCString();
      for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) return;
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      text += (text.empty() ? "" : "; ") + line;
      if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    }
  };
  Handle(Collector) m_printer;
};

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
  void add(const std::string& message) {
    if (m_seen.insert(message).second) m_messages.push_back(message);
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

/// The entities of a file that the translated solid is made of: the representations the
/// translator reads with their items, topology, geometry and contexts (and so their units),
/// and the relationships and placements that join them. Worked out from the file's own entity
/// graph the way the translator walks it: from a root product definition through its shape
/// definitions to their representations, through the shape relationships that join one
/// representation to another (and the assemblies' component usages), and then down every
/// reference of what was reached. Dimensions, tolerances, styles, annotation and validation
/// properties refer to the solid but are referred to by none of it, so they stay outside.
class SolidEntities {
public:
  SolidEntities(const Handle(StepData_StepModel)& model, const Interface_Graph& graph)
      : m_model(model), m_graph(graph), m_in(static_cast<std::size_t>(model->NbEntities()) + 1, 0),
        m_walked(m_in.size(), 0) {}

  /// Adds what the translator reads from one of the roots it transfers.
  void walkRoot(const Handle(Standard_Transient)& root) {
    if (root.IsNull()) return;
    if (root->IsKind(STANDARD_TYPE(StepBasic_ProductDefinition))) walkProduct(root);
    else if (root->IsKind(STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation))) walkDefinition(root);
    else if (root->IsKind(STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation))) walkPlacement(root);
    else if (root->IsKind(STANDARD_TYPE(StepRepr_Representation))) walkRepresentation(root);
    else if (root->IsKind(STANDARD_TYPE(StepRepr_RepresentationRelationship))) walkRelationship(root);
    else addWithReferences(root);
  }

  /// Adds entity and everything it refers to, directly or through others.
  void addWithReferences(const Handle(Standard_Transient)& entity) {
    std::vector<Standard_Integer> pending;
    const auto push = [&](const Handle(Standard_Transient)& next) {
      const Standard_Integer number = numberOf(next);
      if (number > 0 && !m_in[number]) {
        m_in[number] = 1;
        pending.push_back(number);
      }
    };
    push(entity);
    while (!pending.empty()) {
      const Standard_Integer number = pending.back();
      pending.pop_back();
      for (Interface_EntityIterator it = m_graph.Shareds(m_model->Value(number)); it.More(); it.Next()) push(it.Value());
    }
  }

  /// Adds what the translator read, as its process recorded it: the representations, their
  /// items and the relationships it transferred, with everything they refer to.
  void addTranslated(const Handle(Transfer_TransientProcess)& process) {
    for (Standard_Integer i = 1; i <= process->NbMapped(); ++i) {
      const Handle(Standard_Transient) entity = process->Mapped(i);
      if (entity.IsNull()) continue;
      if (entity->IsKind(STANDARD_TYPE(StepRepr_Representation)) || entity->IsKind(STANDARD_TYPE(StepRepr_RepresentationItem)) ||
          entity->IsKind(STANDARD_TYPE(StepRepr_RepresentationRelationship)))
        addWithReferences(entity);
      else if (const auto placement = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(entity); !placement.IsNull())
        addWithReferences(placement->RepresentationRelation());
    }
  }

  bool contains(const Handle(Standard_Transient)& entity) const {
    const Standard_Integer number = numberOf(entity);
    return number > 0 && m_in[number];
  }
  bool contains(Standard_Integer number) const { return number > 0 && number < static_cast<Standard_Integer>(m_in.size()) && m_in[number]; }

  /// The shape representations reached, in the order the walk reached them: the first is
  /// the one a root's shape definition uses.
  const std::vector<Handle(StepShape_ShapeRepresentation)>& representations() const { return m_representations; }

  /// The representations of a kind the reader does not know that products' shapes use, each
  /// as "TYPE #id".
  const std::vector<std::string>& unknownShapes() const { return m_unknownShapes; }

  /// A path of references that comes back to where it started, among the entities of the
  /// set; empty when there is none.
  std::string findCycle() const {
    enum : unsigned char { kUnseen, kOnStack, kDone };
    std::vector<unsigned char> state(m_in.size(), kUnseen);
    std::vector<std::pair<Standard_Integer, Interface_EntityIterator>> stack;
    for (Standard_Integer root = 1; root < static_cast<Standard_Integer>(m_in.size()); ++root) {
      if (!m_in[root] || state[root] != kUnseen) continue;
      state[root] = kOnStack;
      stack.emplace_back(root, m_graph.Shareds(m_model->Value(root)));
      while (!stack.empty()) {
        auto& [current, references] = stack.back();
        if (!references.More()) {
          state[current] = kDone;
          stack.pop_back();
          continue;
        }
        const Standard_Integer next = numberOf(references.Value());
        references.Next();
        if (!contains(next)) continue;
        if (state[next] == kOnStack) {
          std::string path;
          std::size_t start = stack.size();
          while (start > 0 && stack[start - 1].first != next) --start;
          if (start > 0) --start;
          for (std::size_t k = start; k < stack.size(); ++k) path += labelOf(m_model, m_model->Value(stack[k].first)) + " -> ";
          return path + labelOf(m_model, m_model->Value(next));
        }
        if (state[next] == kUnseen) {
          state[next] = kOnStack;
          stack.emplace_back(next, m_graph.Shareds(m_model->Value(next)));
        }
      }
    }
    return {};
  }

private:
  Standard_Integer numberOf(const Handle(Standard_Transient)& entity) const {
    return entity.IsNull() ? 0 : m_model->Number(entity);
  }

  /// Whether entity is walked now for the first time.
  bool firstWalk(const Handle(Standard_Transient)& entity) {
    const Standard_Integer number = numberOf(entity);
    if (number <= 0 || m_walked[number]) return false;
    m_walked[number] = 1;
    return true;
  }

  void walkProduct(const Handle(Standard_Transient)& product) {
    if (!firstWalk(product)) return;
    for (Interface_EntityIterator it = m_graph.Sharings(product); it.More(); it.Next()) {
      const Handle(Standard_Transient)& user = it.Value();
      if (user->IsKind(STANDARD_TYPE(StepRepr_ProductDefinitionShape))) {
        walkShapeUses(user);
      } else if (const auto usage = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(user); !usage.IsNull()) {
        // The product is an assembly: its components are read with it, placed by the shape
        // uses of each usage.
        if (usage->RelatingProductDefinition() != product) continue;
        walkProduct(usage->RelatedProductDefinition());
        for (Interface_EntityIterator shapes = m_graph.Sharings(usage); shapes.More(); shapes.Next())
          if (shapes.Value()->IsKind(STANDARD_TYPE(StepRepr_ProductDefinitionShape))) walkShapeUses(shapes.Value());
      }
    }
  }

  /// The shape definitions and placements that use a product definition shape.
  void walkShapeUses(const Handle(Standard_Transient)& shape) {
    for (Interface_EntityIterator it = m_graph.Sharings(shape); it.More(); it.Next()) {
      if (it.Value()->IsKind(STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation))) walkDefinition(it.Value());
      else if (it.Value()->IsKind(STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation))) walkPlacement(it.Value());
    }
  }

  void walkDefinition(const Handle(Standard_Transient)& entity) {
    const auto definition = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(entity);
    if (definition.IsNull() || !firstWalk(definition)) return;
    // A representation of a kind this reader does not know (a tessellated one, say) gives no
    // shape: the definition that uses it is none of the solid's, whatever else the file holds.
    if (definition->UsedRepresentation().IsNull())
      for (Interface_EntityIterator it = m_graph.Shareds(definition); it.More(); it.Next())
        if (it.Value()->IsKind(STANDARD_TYPE(StepData_UndefinedEntity))) {
          m_unknownShapes.push_back(m_model->TypeName(it.Value()) + std::string(" ") + labelOf(m_model, it.Value()));
          return;
        }
    markOnly(definition);
    walkRepresentation(definition->UsedRepresentation());
  }

  void walkPlacement(const Handle(Standard_Transient)& entity) {
    const auto placement = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(entity);
    if (placement.IsNull() || !firstWalk(placement)) return;
    markOnly(placement);
    walkRelationship(placement->RepresentationRelation());
  }

  void walkRepresentation(const Handle(Standard_Transient)& entity) {
    if (entity.IsNull() || !entity->IsKind(STANDARD_TYPE(StepRepr_Representation)) || !firstWalk(entity)) return;
    addWithReferences(entity);
    if (const auto shape = Handle(StepShape_ShapeRepresentation)::DownCast(entity); !shape.IsNull())
      m_representations.push_back(shape);
    for (Interface_EntityIterator it = m_graph.Sharings(entity); it.More(); it.Next())
      if (it.Value()->IsKind(STANDARD_TYPE(StepRepr_ShapeRepresentationRelationship))) walkRelationship(it.Value());
  }

  void walkRelationship(const Handle(Standard_Transient)& entity) {
    const auto relationship = Handle(StepRepr_RepresentationRelationship)::DownCast(entity);
    if (relationship.IsNull() || !firstWalk(relationship)) return;
    addWithReferences(relationship);
    walkRepresentation(relationship->Rep1());
    walkRepresentation(relationship->Rep2());
  }

  /// The links from a product to its shape are checked themselves; what they refer to on the
  /// product's side is product data.
  void markOnly(const Handle(Standard_Transient)& entity) {
    const Standard_Integer number = numberOf(entity);
    if (number > 0) m_in[number] = 1;
  }

  Handle(StepData_StepModel) m_model;
  const Interface_Graph& m_graph;
  std::vector<char> m_in;
  std::vector<char> m_walked;
  std::vector<Handle(StepShape_ShapeRepresentation)> m_representations;
  std::vector<std::string> m_unknownShapes;
};

/// The faults the parser and the translator report, split into those of the solid's entities
/// (the file is refused for them) and those the read goes past, counted by kind.
class Faults {
public:
  Faults(const Handle(StepData_StepModel)& model) : m_model(model) {}

  /// The parser's checks of the entities and its messages about the file as a whole. A whole
  /// file message that names an entity ("Unresolved Reference, Ent.Id.#20 ...") is that
  /// entity's.
  void addParserChecks(const Interface_CheckIterator& checks, const Handle(Interface_Check)& global,
                       const std::function<bool(const Handle(Standard_Transient)&)>& ofSolid) {
    if (!global.IsNull()) {
      static const std::regex kNamed("Ent\\.Id\\.#([0-9]+)");
      for (Standard_Integer i = 1; i <= global->NbFails(); ++i) {
        const std::string text = trimmed(global->CFail(i));
        if (text.empty()) continue;
        std::smatch named;
        Handle(Standard_Transient) entity;
        if (std::regex_search(text, named, kNamed)) {
          if (m_numberOfLabel.empty())
            for (Standard_Integer k = 1; k <= m_model->NbEntities(); ++k) m_numberOfLabel.emplace(m_model->IdentLabel(m_model->Value(k)), k);
          const auto found = m_numberOfLabel.find(std::atoi(named[1].str().c_str()));
          if (found != m_numberOfLabel.end()) entity = m_model->Value(found->second);
        }
        // Without an entity of its own the message is no harm to the solid: an entity that
        // needed what it is about has a fault of its own. A reference the parser could not
        // resolve inside a list is named by no entity; it is kept to explain such a fault.
        if (!entity.IsNull() && ofSolid(entity)) m_solid.add(text);
        else if (entity.IsNull() && m_unplaced.empty() && text.find("Unresolved Reference") != std::string::npos)
          m_unplaced = text;
      }
    }
    for (checks.Start(); checks.More(); checks.Next()) add(checks.Value(), ofSolid);
  }

  /// A check of an entity (the parser's or the translator's); one without an entity counts
  /// as the solid's.
  void add(const Handle(Interface_Check)& check, const std::function<bool(const Handle(Standard_Transient)&)>& ofSolid) {
    if (check.IsNull() || check->NbFails() == 0) return;
    if (!check->HasEntity() || ofSolid(check->Entity())) {
      m_solid.add(check, m_model);
      return;
    }
    const Standard_Integer number = m_model->Number(check->Entity());
    if (number <= 0 || !m_pastEntities.insert(number).second) return;
    m_past.add(check, m_model);
    ++m_kinds[m_model->TypeName(check->Entity())];
  }

  /// Moves the read-past faults of entities that turned out to be the solid's to its faults.
  void reclaim(const std::function<bool(const Handle(Standard_Transient)&)>& ofSolid, const Interface_CheckIterator& checks) {
    for (checks.Start(); checks.More(); checks.Next()) {
      const Handle(Interface_Check) check = checks.Value();
      if (check.IsNull() || check->NbFails() == 0 || !check->HasEntity() || !ofSolid(check->Entity())) continue;
      m_solid.add(check, m_model);
    }
  }

  bool solidIsFaulty() const { return !m_solid.empty(); }
  Error describeSolid(const std::string& what) const {
    Error error = m_solid.describe(what);
    if (!m_unplaced.empty()) error.message += "; the parser also says: " + m_unplaced;
    return error;
  }
  Error describePast(const std::string& what) const { return m_past.describe(what); }
  std::size_t pastCount() const { return m_pastEntities.size(); }

  std::string pastKinds() const {
    std::vector<std::pair<std::string, int>> kinds(m_kinds.begin(), m_kinds.end());
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [kind, count] : kinds) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    return text;
  }

private:
  static std::string trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  }

  Handle(StepData_StepModel) m_model;
  FailList m_solid;
  FailList m_past;
  std::set<Standard_Integer> m_pastEntities;
  std::map<std::string, int> m_kinds;
  std::map<Standard_Integer, Standard_Integer> m_numberOfLabel;
  std::string m_unplaced;  ///< an unresolved reference the parser names no entity for
};

/// The length units of the solid's representations.
struct LengthUnits {
  double largestMetresPerUnit = 0.0;  ///< for the coordinate check
  StepUnit unit = StepUnit::Millimetre;  ///< that of the first representation, the part's own
};

/// The unit of the writer's that a translator factor (millimetres per file unit) stands for.
StepUnit unitOfFactor(double millimetresPerUnit) {
  const struct {
    double factor;
    StepUnit unit;
  } known[] = {{1.0, StepUnit::Millimetre}, {1000.0, StepUnit::Metre}, {10.0, StepUnit::Centimetre},
               {1e-3, StepUnit::Micrometre}, {25.4, StepUnit::Inch},   {304.8, StepUnit::Foot}};
  for (const auto& k : known)
    if (std::fabs(millimetresPerUnit - k.factor) <= 1e-9 * k.factor) return k.unit;
  return StepUnit::Millimetre;
}

/// Every shape representation of the solid must give exactly one length unit the translator
/// knows; otherwise it would take a default unit of its own without a word.
Result<LengthUnits> checkLengthUnits(const Handle(StepData_StepModel)& model,
                                     const std::vector<Handle(StepShape_ShapeRepresentation)>& representations) {
  LengthUnits found;
  bool first = true;
  for (const Handle(StepShape_ShapeRepresentation)& representation : representations) {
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
    // The factor is in translator units (millimetres) per file unit.
    found.largestMetresPerUnit = std::max(found.largestMetresPerUnit, factor * kMetresPerTranslatorUnit);
    if (first) found.unit = unitOfFactor(factor);
    first = false;
  }
  return found;
}

/// The largest knot value of a B-spline the reader takes: far beyond any parameter range a
/// CAD system writes, and small enough that the knot spans' squares stay finite.
constexpr double kLargestKnot = 1e12;

std::string numberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string pointText(const Handle(StepGeom_CartesianPoint)& point) {
  std::string text = "(";
  for (Standard_Integer k = 1; k <= point->NbCoordinates(); ++k) {
    if (k > 1) text += ',';
    text += numberText(point->CoordinatesValue(k));
  }
  return text + ")";
}

/// What the geometry and topology of the solid must be for the translator to make a part of
/// it: faults it would crash on, loop on for minutes, or turn into another part without a
/// word. Checked on the entities themselves, before the translation.
class SolidGeometryCheck {
public:
  SolidGeometryCheck(const Handle(StepData_StepModel)& model, const SolidEntities& solid, double metresPerUnit)
      : m_model(model), m_solid(solid), m_metresPerUnit(metresPerUnit) {}

  Status run() const {
    for (Standard_Integer i = 1; i <= m_model->NbEntities(); ++i) {
      if (!m_solid.contains(i)) continue;
      const Handle(Standard_Transient) entity = m_model->Value(i);
      if (Status ok = check(entity); !ok) return ok;
    }
    return {};
  }

private:
  Error refuse(const Handle(Standard_Transient)& entity, const std::string& what) const {
    return makeError(ErrorCode::BadStepData, std::string("the ") + m_model->TypeName(entity) + " " + labelOf(m_model, entity) + " " + what);
  }

  std::string beyondReach() const { return " file units, beyond the " + numberText(kLargestCoordinate / 1000) + " km a part may reach"; }

  Status check(const Handle(Standard_Transient)& entity) const {
    if (const auto point = Handle(StepGeom_CartesianPoint)::DownCast(entity); !point.IsNull()) return checkPoint(point);
    if (const auto direction = Handle(StepGeom_Direction)::DownCast(entity); !direction.IsNull()) return checkDirection(direction);
    if (const auto edge = Handle(StepShape_EdgeCurve)::DownCast(entity); !edge.IsNull()) return checkEdge(edge);
    if (const auto loop = Handle(StepShape_VertexLoop)::DownCast(entity); !loop.IsNull()) {
      if (!isVertexPoint(loop->LoopVertex())) return refuse(loop, "has " + vertexText(loop->LoopVertex()) + " where a vertex point belongs");
      return {};
    }
    if (const auto face = Handle(StepShape_FaceSurface)::DownCast(entity); !face.IsNull()) return checkFace(face);
    if (const auto shell = Handle(StepShape_ClosedShell)::DownCast(entity); !shell.IsNull()) return checkShell(shell);
    if (const auto circle = Handle(StepGeom_Circle)::DownCast(entity); !circle.IsNull()) return checkRadius(circle, "radius", circle->Radius());
    if (const auto ellipse = Handle(StepGeom_Ellipse)::DownCast(entity); !ellipse.IsNull()) {
      if (Status ok = checkRadius(ellipse, "first semi-axis", ellipse->SemiAxis1()); !ok) return ok;
      return checkRadius(ellipse, "second semi-axis", ellipse->SemiAxis2());
    }
    if (const auto cylinder = Handle(StepGeom_CylindricalSurface)::DownCast(entity); !cylinder.IsNull())
      return checkRadius(cylinder, "radius", cylinder->Radius());
    if (const auto sphere = Handle(StepGeom_SphericalSurface)::DownCast(entity); !sphere.IsNull())
      return checkRadius(sphere, "radius", sphere->Radius());
    if (const auto torus = Handle(StepGeom_ToroidalSurface)::DownCast(entity); !torus.IsNull()) {
      if (Status ok = checkRadius(torus, "major radius", torus->MajorRadius()); !ok) return ok;
      return checkRadius(torus, "minor radius", torus->MinorRadius());
    }
    if (const auto cone = Handle(StepGeom_ConicalSurface)::DownCast(entity); !cone.IsNull())
      return checkRadius(cone, "radius", cone->Radius(), /*zeroAllowed=*/true);
    if (const auto curve = Handle(StepGeom_BSplineCurveWithKnots)::DownCast(entity); !curve.IsNull())
      return checkKnots(curve, "knot vector", curve->Knots());
    if (const auto curve = Handle(StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve)::DownCast(entity); !curve.IsNull())
      return checkKnots(curve, "knot vector", curve->Knots());
    if (const auto surface = Handle(StepGeom_BSplineSurfaceWithKnots)::DownCast(entity); !surface.IsNull()) {
      if (Status ok = checkKnots(surface, "u knot vector", surface->UKnots()); !ok) return ok;
      return checkKnots(surface, "v knot vector", surface->VKnots());
    }
    if (const auto surface = Handle(StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface)::DownCast(entity); !surface.IsNull()) {
      if (Status ok = checkKnots(surface, "u knot vector", surface->UKnots()); !ok) return ok;
      return checkKnots(surface, "v knot vector", surface->VKnots());
    }
    return {};
  }

  /// No point may lie farther from the origin than kLargestCoordinate.
  Status checkPoint(const Handle(StepGeom_CartesianPoint)& point) const {
    if (point->NbCoordinates() == 0) return refuse(point, "has no coordinates");
    double squares = 0.0;
    for (Standard_Integer k = 1; k <= point->NbCoordinates(); ++k) squares += point->CoordinatesValue(k) * point->CoordinatesValue(k);
    const double distance = std::sqrt(squares);
    if (!std::isfinite(distance) || distance * m_metresPerUnit > kLargestCoordinate)
      return refuse(point, pointText(point) + " lies " + numberText(distance) + beyondReach());
    return {};
  }

  Status checkDirection(const Handle(StepGeom_Direction)& direction) const {
    if (direction->DirectionRatios().IsNull() || direction->NbDirectionRatios() == 0) return refuse(direction, "has no ratios");
    double largest = 0.0;
    for (Standard_Integer k = 1; k <= direction->NbDirectionRatios(); ++k)
      largest = std::max(largest, std::fabs(direction->DirectionRatiosValue(k)));
    if (!(largest > 0.0)) return refuse(direction, "is zero: it points nowhere");
    return {};
  }

  static bool isVertexPoint(const Handle(StepShape_Vertex)& vertex) {
    const auto point = Handle(StepShape_VertexPoint)::DownCast(vertex);
    return !point.IsNull() && !point->VertexGeometry().IsNull();
  }
  std::string vertexText(const Handle(StepShape_Vertex)& vertex) const {
    return vertex.IsNull() ? std::string("no vertex") : std::string("the ") + m_model->TypeName(vertex) + " " + labelOf(m_model, vertex);
  }

  Status checkEdge(const Handle(StepShape_EdgeCurve)& edge) const {
    for (const auto& [end, vertex] : {std::pair{"start", edge->EdgeStart()}, std::pair{"end", edge->EdgeEnd()}})
      if (!isVertexPoint(vertex))
        return refuse(edge, std::string("has ") + vertexText(vertex) + " as its " + end + ", where a vertex point with its point belongs");
    // A curve that closes on itself (a circle, a closed spline) may start and end at one
    // vertex; a straight line cannot.
    Handle(StepGeom_Curve) curve = edge->EdgeGeometry();
    if (const auto onSurface = Handle(StepGeom_SurfaceCurve)::DownCast(curve); !onSurface.IsNull()) curve = onSurface->Curve3d();
    if (edge->EdgeStart() == edge->EdgeEnd() && !curve.IsNull() && curve->IsKind(STANDARD_TYPE(StepGeom_Line)))
      return refuse(edge, "starts and ends at the one vertex " + labelOf(m_model, edge->EdgeStart()) + " along a straight line");
    return {};
  }

  /// A single point bounds a face only where its surface comes to a point: the apex of a cone,
  /// the pole of a sphere or of a surface of revolution, a spline's degenerate side.
  Status checkFace(const Handle(StepShape_FaceSurface)& face) const {
    const Handle(StepShape_HArray1OfFaceBound) bounds = face->Bounds();
    if (bounds.IsNull()) return {};
    const Handle(StepGeom_Surface) surface = face->FaceGeometry();
    const bool flat = !surface.IsNull() && (surface->IsKind(STANDARD_TYPE(StepGeom_Plane)) || surface->IsKind(STANDARD_TYPE(StepGeom_CylindricalSurface)) ||
                                            surface->IsKind(STANDARD_TYPE(StepGeom_SurfaceOfLinearExtrusion)));
    if (!flat) return {};
    for (Standard_Integer k = bounds->Lower(); k <= bounds->Upper(); ++k) {
      const Handle(StepShape_FaceBound) bound = bounds->Value(k);
      if (bound.IsNull() || bound->Bound().IsNull() || !bound->Bound()->IsKind(STANDARD_TYPE(StepShape_VertexLoop))) continue;
      return refuse(face, "is bounded by the vertex loop " + labelOf(m_model, bound->Bound()) + ", a single point, on its " +
                              m_model->TypeName(surface) + ", where a point bounds nothing");
    }
    return {};
  }

  /// Every edge of a closed shell bounds two of its faces (a seam twice the one face): an
  /// edge that bounds more belongs to faces that repeat one another.
  Status checkShell(const Handle(StepShape_ClosedShell)& shell) const {
    const Handle(StepShape_HArray1OfFace) faces = shell->CfsFaces();
    if (faces.IsNull()) return {};
    std::map<Standard_Integer, int> uses;
    for (Standard_Integer f = faces->Lower(); f <= faces->Upper(); ++f) {
      const Handle(StepShape_Face) face = faces->Value(f);
      if (face.IsNull() || face->Bounds().IsNull()) continue;
      const Handle(StepShape_HArray1OfFaceBound) bounds = face->Bounds();
      for (Standard_Integer b = bounds->Lower(); b <= bounds->Upper(); ++b) {
        const Handle(StepShape_FaceBound) bound = bounds->Value(b);
        const auto loop = bound.IsNull() ? Handle(StepShape_EdgeLoop)() : Handle(StepShape_EdgeLoop)::DownCast(bound->Bound());
        if (loop.IsNull() || loop->EdgeList().IsNull()) continue;
        const Handle(StepShape_HArray1OfOrientedEdge) edges = loop->EdgeList();
        for (Standard_Integer e = edges->Lower(); e <= edges->Upper(); ++e) {
          const Handle(StepShape_OrientedEdge) oriented = edges->Value(e);
          if (oriented.IsNull() || oriented->EdgeElement().IsNull()) continue;
          const Standard_Integer number = m_model->Number(oriented->EdgeElement());
          if (number > 0 && ++uses[number] > 2)
            return refuse(shell, "uses the edge " + labelOf(m_model, oriented->EdgeElement()) +
                                     " in more than two faces, the face " + labelOf(m_model, face) +
                                     " among them: its faces repeat one another");
        }
      }
    }
    return {};
  }

  Status checkRadius(const Handle(Standard_Transient)& entity, const char* what, double radius, bool zeroAllowed = false) const {
    if (!std::isfinite(radius) || radius < 0.0 || (radius == 0.0 && !zeroAllowed))
      return refuse(entity, std::string("has a ") + what + " of " + numberText(radius));
    if (radius * m_metresPerUnit > kLargestCoordinate)
      return refuse(entity, std::string("has a ") + what + " of " + numberText(radius) + beyondReach());
    return {};
  }

  Status checkKnots(const Handle(Standard_Transient)& entity, const char* what, const Handle(TColStd_HArray1OfReal)& knots) const {
    if (knots.IsNull()) return {};
    for (Standard_Integer k = knots->Lower(); k <= knots->Upper(); ++k) {
      const double knot = knots->Value(k);
      if (!std::isfinite(knot) || std::fabs(knot) > kLargestKnot)
        return refuse(entity, std::string("has a ") + what + " with the knot " + numberText(knot) + ", beyond the " +
                                  numberText(kLargestKnot) + " a knot may reach");
      if (k > knots->Lower() && knot < knots->Value(k - 1))
        return refuse(entity, std::string("has a ") + what + " that decreases, from " + numberText(knots->Value(k - 1)) + " to " +
                                  numberText(knot));
    }
    return {};
  }

  Handle(StepData_StepModel) m_model;
  const SolidEntities& m_solid;
  double m_metresPerUnit;
};

/// The transformations that place the solid's representations must be made of placements:
/// the translator leaves a component where it stands when they are not, without a word.
Status checkPlacements(const Handle(StepData_StepModel)& model, const SolidEntities& solid) {
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    if (!solid.contains(i)) continue;
    const auto transformation = Handle(StepRepr_ItemDefinedTransformation)::DownCast(model->Value(i));
    if (transformation.IsNull()) continue;
    for (const Handle(StepRepr_RepresentationItem)& item : {transformation->TransformItem1(), transformation->TransformItem2()}) {
      if (!item.IsNull() && (item->IsKind(STANDARD_TYPE(StepGeom_Axis2Placement3d)) ||
                             item->IsKind(STANDARD_TYPE(StepGeom_CartesianTransformationOperator3d))))
        continue;
      return makeError(ErrorCode::BadStepData, "the transformation " + labelOf(model, transformation) + " places by " +
                                                   (item.IsNull() ? std::string("nothing") : std::string(model->TypeName(item)) + " " + labelOf(model, item)) +
                                                   ", which is no placement");
    }
  }
  return {};
}

/// The most bounds (wires) one face of the solid has.
int mostBoundsOfAFace(const Handle(StepData_StepModel)& model, const SolidEntities& solid) {
  int most = 0;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    if (!solid.contains(i)) continue;
    const auto face = Handle(StepShape_FaceSurface)::DownCast(model->Value(i));
    if (!face.IsNull()) most = std::max(most, static_cast<int>(face->NbBounds()));
  }
  return most;
}

/// No vertex of the translated part may lie farther from the origin than kLargestCoordinate,
/// nor may its box reach that far along any axis (which its faces then do as well).
Status checkExtent(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next()) {
    const gp_Pnt point = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
    const double distance = point.XYZ().Modulus();
    if (!std::isfinite(distance) || distance > kLargestCoordinate)
      return makeError(ErrorCode::BadStepData, "the part reaches beyond the " + std::to_string(int(kLargestCoordinate / 1000)) +
                                                   " km from the origin a part may reach");
  }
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
/// Faces that healing keeps in place keep their names in names (when given); the loose faces
/// that close no solid are counted in outside.
std::vector<Shape> solidsOf(const TopoDS_Shape& all, StepFaceNames* names, std::size_t& outside) {
  outside = 0;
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
    // Planes, cylinders, lines and circles written as splines take their analytic form.
    if (Result<AnalyticForms> analytic = takeAnalyticForms(solid); analytic && (analytic->surfaces + analytic->curves) > 0) {
      if (names != nullptr)
        for (const auto& [before, after] : analytic->faces)
          if (const auto named = names->find(before); named != names->end()) names->emplace(after, named->second);
      solid = analytic->shape;
    }
    solids.push_back(solid);
  }
  std::vector<Shape> looseFaces;
  for (TopExp_Explorer it(all, TopAbs_FACE, TopAbs_SOLID); it.More(); it.Next())
    looseFaces.push_back(Shape::fromOcc(it.Current()));
  if (!looseFaces.empty()) {
    std::size_t closed = 0;
    if (Result<Shape> sewn = sewFaces(looseFaces)) {
      for (TopExp_Explorer it(sewn->occ(), TopAbs_SOLID); it.More(); it.Next()) {
        solids.push_back(Shape::fromOcc(it.Current()));
        for (TopExp_Explorer face(it.Current(), TopAbs_FACE); face.More(); face.Next()) ++closed;
      }
    }
    outside = looseFaces.size() > closed ? looseFaces.size() - closed : 0;
  }
  return solids;
}

/// From how many wires on one face the translator's repair of a stranger's file leaves out its
/// checks of crossing wires, which cost about the square of a face's wires: the faces of real
/// parts have a few, a plate of many holes has one wire for each.
constexpr int kManyWiresOfAFace = 64;

/// The translator's repair without its checks of wires crossing themselves or each other.
class RepairWithoutWireCrossings : public ShapeAlgo_ToolContainer {
public:
  Handle(ShapeFix_Shape) FixShape() const override {
    Handle(ShapeFix_Shape) fix = ShapeAlgo_ToolContainer::FixShape();
    fix->FixFaceTool()->FixWireTool()->FixSelfIntersectionMode() = 0;
    fix->FixFaceTool()->FixIntersectingWiresMode() = 0;
    return fix;
  }
};

/// While it lives (when asked to), the translator repairs what it reads without the wire
/// crossing checks; the repair is the kernel's one for the whole process, so the usual one is
/// put back at the end, and reads that leave the checks out take turns.
class WireChecksLeftOut {
public:
  explicit WireChecksLeftOut(bool leaveOut) {
    if (!leaveOut) return;
    m_lock = std::unique_lock<std::mutex>(mutex());
    m_usual = ShapeAlgo::AlgoContainer()->ToolContainer();
    ShapeAlgo::AlgoContainer()->SetToolContainer(new RepairWithoutWireCrossings);
  }
  ~WireChecksLeftOut() {
    if (m_lock.owns_lock()) ShapeAlgo::AlgoContainer()->SetToolContainer(m_usual);
  }
  WireChecksLeftOut(const WireChecksLeftOut&) = delete;
  WireChecksLeftOut& operator=(const WireChecksLeftOut&) = delete;

private:
  static std::mutex& mutex() {
    static std::mutex shared;
    return shared;
  }
  std::unique_lock<std::mutex> m_lock;
  Handle(ShapeAlgo_ToolContainer) m_usual;
};

}  // namespace

Result<std::vector<Shape>> readStepSolidsInProcess(const std::filesystem::path& path, StepFaceNames* faceNames,
                                                   StepReadNotes* notes, bool ownText) {
  if (faceNames != nullptr) faceNames->clear();
  if (notes != nullptr) *notes = StepReadNotes{};
  if (Status checked = checkStepFile(path); !checked) return checked.error();
  // The kernel's parser takes a byte-order mark, a form feed or a comment longer than its
  // buffer for a syntax error: such a file is handed to it without them.
  std::optional<std::string> parserText;
  {
    Result<std::string> text = contentsOf(path);
    if (!text) return text.error();
    if (Status screened = screenStepText(*text); !screened)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + screened.error().message);
    parserText = stepTextForParser(*text);
  }

  return detail::guarded<std::vector<Shape>>("STEP reading", [&]() -> Result<std::vector<Shape>> {
    detail::prepareStepTranslators();
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    STEPControl_Reader reader;
    IFSelect_ReturnStatus parsed = IFSelect_RetVoid;
    ParserMessages messages;
    if (parserText) {
      std::istringstream text(*parserText);
      parserText.reset();
      parsed = reader.ReadStream(path.string().c_str(), text);
    } else {
      parsed = reader.ReadFile(path.string().c_str());
    }
    // The file starts as a STEP file and its text passed the screen: what the parser cannot
    // take is a fault of its data, said with the parser's own words where it has any.
    if (parsed != IFSelect_RetDone || reader.StepModel().IsNull())
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: its text does not parse" +
                                                   (messages.text().empty() ? std::string() : " (" + messages.text() + ")"));
    const Handle(StepData_StepModel) model = reader.StepModel();
    // The parser takes an empty data section for a syntax error; the file is sound, only empty.
    if (model->NbEntities() == 0) return makeError(ErrorCode::NoSolid, "the STEP file holds no shape: " + path.string());

    // What the solid is made of decides which faults matter: one in the solid's own entities
    // refuses the file, one anywhere else (styling, tolerances, annotation) is read past.
    const Interface_Graph graph(model);
    SolidEntities solid(model, graph);
    for (Standard_Integer i = 1; i <= reader.NbRootsForTransfer(); ++i) solid.walkRoot(reader.RootForTransfer(i));
    const auto ofSolid = [&solid](const Handle(Standard_Transient)& entity) { return solid.contains(entity); };
    const Interface_CheckIterator parserChecks = reader.WS()->ModelCheckList(/*complete=*/Standard_False);
    Faults faults(model);
    faults.addParserChecks(parserChecks, model->GlobalCheck(), ofSolid);
    if (faults.solidIsFaulty()) return faults.describeSolid("the STEP file is refused: its data is faulty");
    if (const std::string cycle = solid.findCycle(); !cycle.empty())
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: entities refer to each other in a cycle: " + cycle);

    if (Status placed = checkPlacements(model, solid); !placed)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + placed.error().message);
    const Result<LengthUnits> units = checkLengthUnits(model, solid.representations());
    if (!units) return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + units.error().message);
    if (Status sound = SolidGeometryCheck(model, solid, units->largestMetresPerUnit).run(); !sound)
      return makeError(ErrorCode::BadStepData, "the STEP file is refused: " + sound.error().message);

    Standard_Integer roots = 0;
    {
      const WireChecksLeftOut leftOut(ownText || mostBoundsOfAFace(model, solid) >= kManyWiresOfAFace);
      roots = reader.TransferRoots();
    }
    if (const Handle(XSControl_TransferReader) transfer = reader.WS()->TransferReader(); !transfer.IsNull())
      if (const Handle(Transfer_TransientProcess) process = transfer->TransientProcess(); !process.IsNull()) {
        // The translator may read more than the walk foresaw: a fault in that is the solid's too.
        SolidEntities translated = solid;
        translated.addTranslated(process);
        const auto ofTranslated = [&translated](const Handle(Standard_Transient)& entity) { return translated.contains(entity); };
        faults.reclaim(ofTranslated, parserChecks);
        const Interface_CheckIterator translation = process->CheckList(/*erronly=*/Standard_True);
        for (translation.Start(); translation.More(); translation.Next()) faults.add(translation.Value(), ofTranslated);
      }
    if (faults.solidIsFaulty()) return faults.describeSolid("the STEP file is refused: the translation failed");
    // A fault read past that leaves no shape at all did harm the solid after all: it cut the
    // way from the product to its shape.
    const auto nothingRead = [&](const std::string& what) -> Error {
      if (!solid.unknownShapes().empty()) {
        const std::string& shape = solid.unknownShapes().front();
        const bool tessellated = shape.rfind("TESSELLATED", 0) == 0;
        return makeError(ErrorCode::NoSolid, "the STEP file " + what + " the reader can take: its part's shape is " +
                                                 (tessellated ? "tessellated, without a B-rep solid (" + shape + ")"
                                                              : "of a kind the reader does not know (" + shape + ")"));
      }
      if (faults.pastCount() > 0) return faults.describePast("the STEP file is refused: its data is faulty and " + what);
      return makeError(ErrorCode::NoSolid, "the STEP file " + what + ": " + path.string());
    };
    if (roots == 0 || reader.NbShapes() == 0) return nothingRead("holds no shape");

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
    std::size_t outside = 0;
    std::vector<Shape> solids = solidsOf(all, faceNames != nullptr ? &names : nullptr, outside);
    if (solids.empty()) return nothingRead("holds no solid");
    if (faceNames != nullptr)
      for (const Shape& one : solids)
        for (TopExp_Explorer it(one.occ(), TopAbs_FACE); it.More(); it.Next()) {
          const Shape face = Shape::fromOcc(it.Current());
          const auto named = names.find(face);
          if (named != names.end()) faceNames->emplace(face, named->second);
        }
    if (notes != nullptr) {
      notes->unit = units->unit;
      notes->readPast = faults.pastCount();
      notes->readPastKinds = faults.pastKinds();
      notes->facesOutsideSolids = outside;
    }
    return solids;
  });
}

}  // namespace kernel
