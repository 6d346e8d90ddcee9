// Fillets (one radius, a radius per item, radii at vertices) and chamfers (distance and angle,
// two distances, a vertex) on the edges the selection names: their rebuild through the
// kernel, body by body, their data objects, and the document's fillet and chamfer calls.
#include "platform/host/detail/BlendFeatures.h"

#include "platform/host/IChamferFeatureData.h"
#include "platform/host/IFilletFeatureData.h"
#include "platform/host/IVariableFilletFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/BlendVariants.h"
#include "platform/kernel/Chamfer.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Unify.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace hoststandin::detail {

namespace {

// In radians, as are the chamfer angles compared with it; the bound itself is refused.
constexpr double kRightAngle = 1.5707963267948966;
/// How far apart two vertices may lie and be one (metres).
constexpr double kVertexTolerance = 1e-6;

kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

// The finite test comes first because infinity would pass the comparison. Lengths no larger than
// the kernel's linear tolerance count as zero.
bool Positive(double value) { return std::isfinite(value) && value > kernel::kLinearTolerance; }

// Compares with isSame, the kernel's notion of one and the same shape, and not by geometry: two
// edges lying on each other but belonging to different shapes are different here.
bool Holds(const std::vector<kernel::Shape>& shapes, const kernel::Shape& shape) {
    return std::any_of(shapes.begin(), shapes.end(), [&](const kernel::Shape& s) { return s.isSame(shape); });
}

/// The edges a face stands for: those it shares with another face (not its seams).
std::vector<kernel::Shape> EdgesOfFace(const kernel::Topology& topology, const kernel::Shape& face) {
    // A seam borders one face on both its sides, so facesOfEdge gives a single face for it. For
    // the side of a cylinder between two flat ends this keeps the two circles and drops the line
    // along the side.
    std::vector<kernel::Shape> edges;
    for (const kernel::Shape& edge : topology.edgesOfFace(face))
        if (topology.facesOfEdge(edge).size() == 2) edges.push_back(edge);
    return edges;
}

/// Runs operation on each solid that holds some of the edges (or vertices) of entities, with
/// the ones it holds; history is kept when a single solid changes.
kernel::Status PerSolid(std::vector<kernel::Shape>& solids, const std::vector<kernel::Shape>& entities,
                        kernel::ShapeHistory& history,
                        const std::function<kernel::Result<kernel::Shape>(const kernel::Shape&, const kernel::Topology&,
                                                                          const std::vector<std::size_t>&,
                                                                          kernel::ShapeHistory*)>& operation) {
    // Works in two passes. The first finds which solids hold which entities, because the number of
    // changing solids must be known before the first operation runs: it decides whether that
    // operation may record history.
    std::vector<std::size_t> changing;
    std::vector<std::vector<std::size_t>> held(solids.size());
    std::vector<kernel::Topology> topologies;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        topologies.emplace_back(solids[s]);
        for (std::size_t i = 0; i < entities.size(); ++i)
            if (topologies.back().indexOf(entities[i]) >= 0) held[s].push_back(i);
        if (!held[s].empty()) changing.push_back(s);
    }
    std::vector<kernel::Shape> next;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        // A solid without any of the entities is carried over unchanged, in its place in the
        // order.
        if (held[s].empty()) {
            next.push_back(solids[s]);
            continue;
        }
        // With two or more changing solids the operation gets a null record, and the history stays
        // as the caller passed it.
        auto made = operation(solids[s], topologies[s], held[s], changing.size() == 1 ? &history : nullptr);
        // The new bodies are gathered in next, so an error at the second solid leaves the caller's
        // list untouched even though the first was already worked on.
        if (!made) return made.error();
        // The result can be a compound of several solids. They are taken out one by one, so an
        // operation that splits a body adds to the list.
        for (const kernel::Shape& solid : kernel::Topology(*made).solids()) next.push_back(solid);
    }
    solids = std::move(next);
    return {};
}

// ---- data objects ------------------------------------------------------------------------------------

class FilletData final : public FeatureData<IFilletFeatureData, FilletDefinition> {
public:
    // The data object owns the definition it is given, so the setters below change this copy and
    // not the feature's own.
    FilletData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<FilletDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IFilletFeatureData") {}

    HRESULT GetDefaultRadius(double* radius) override {
        HOSTSTANDIN_DATA_ENTER("GetDefaultRadius");
        if (radius == nullptr) return E_POINTER;
        *radius = m_definition->Arguments().radius;
        return S_OK;
    }
    // Accepts zero and negative values; RefusalOf and ApplyTracked turn them down when the fillet
    // is built.
    HRESULT SetDefaultRadius(double radius) override {
        HOSTSTANDIN_DATA_ENTER("SetDefaultRadius");
        if (!std::isfinite(radius)) return E_INVALIDARG;
        m_definition->Arguments().radius = radius;
        return S_OK;
    }
    HRESULT GetIsMultipleRadius(SHORT* multiple) override {
        HOSTSTANDIN_DATA_ENTER("GetIsMultipleRadius");
        if (multiple == nullptr) return E_POINTER;
        *multiple = m_definition->Arguments().multiple ? 1 : 0;
        return S_OK;
    }
    // Switches between the default radius and the items' own ones. Neither is overwritten, so
    // switching back brings the earlier radii into use again.
    HRESULT SetIsMultipleRadius(SHORT multiple) override {
        HOSTSTANDIN_DATA_ENTER("SetIsMultipleRadius");
        m_definition->Arguments().multiple = multiple != 0;
        return S_OK;
    }
    HRESULT GetPropagateToTangentFaces(SHORT* propagate) override { return Option("GetPropagateToTangentFaces", hostapi::kFilletPropagate, propagate); }
    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetType");
        if (type == nullptr) return E_POINTER;
        *type = m_definition->Arguments().type;
        return S_OK;
    }
    HRESULT GetOverflowType(LONG* overflow) override {
        HOSTSTANDIN_DATA_ENTER("GetOverflowType");
        if (overflow == nullptr) return E_POINTER;
        *overflow = m_definition->Arguments().overflow;
        return S_OK;
    }
    HRESULT GetKeepFeatures(SHORT* keep) override { return Option("GetKeepFeatures", hostapi::kFilletKeepFeatures, keep); }
    HRESULT GetRoundCorners(SHORT* round) override { return Option("GetRoundCorners", hostapi::kFilletRoundCorners, round); }
    HRESULT GetCurvatureContinuous(SHORT* continuous) override {
        return Option("GetCurvatureContinuous", hostapi::kFilletCurvatureContinuous, continuous);
    }
    HRESULT GetConstantWidth(SHORT* constant) override { return Option("GetConstantWidth", hostapi::kFilletConstantWidth, constant); }

    // Counts the items that were given as edges. A face among the items is counted by GetFaceCount
    // and not as the edges it stands for.
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetEdgeCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(OfType(kernel::ShapeType::Edge).size());
        return S_OK;
    }
    HRESULT GetEdges(VARIANT* edges) override { return Entities("GetEdges", kernel::ShapeType::Edge, edges); }
    // Replaces the whole item list, faces included, and gives each new edge the present default
    // radius; radii set earlier through SetRadius are lost. The new list is read completely first,
    // so an unreadable or empty array leaves the old items in place.
    HRESULT SetEdges(VARIANT edges) override {
        HOSTSTANDIN_DATA_ENTER("SetEdges");
        if (!LivePart()) return E_FAIL;
        if (!m_access) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            std::vector<EntityReference> read;
            if (!ReadReferences(edges, EntityBase::kEdge, read) || read.empty()) return E_INVALIDARG;
            std::vector<FilletItem> items;
            for (EntityReference& reference : read) items.push_back(FilletItem{std::move(reference), m_definition->Arguments().radius, {}});
            m_definition->Items() = std::move(items);
            return S_OK;
        });
    }
    HRESULT GetFaceCount(LONG kind, LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFaceCount");
        if (count == nullptr) return E_POINTER;
        *count = kind == 0 ? static_cast<LONG>(OfType(kernel::ShapeType::Face).size()) : 0;
        return S_OK;
    }
    // Only kind 0 has faces, and other kinds give an empty array rather than an error. The entry
    // macro stands inside that branch because Entities passes the method name on to
    // SelectedEntities for the other one.
    HRESULT GetFaces(LONG kind, VARIANT* faces) override {
        if (kind != 0) {
            if (faces == nullptr) return E_POINTER;
            VariantInit(faces);
            HOSTSTANDIN_DATA_ENTER("GetFaces");
            return GuardedCall([&] { return StoreDispatchArray({}, faces); });
        }
        return Entities("GetFaces", kernel::ShapeType::Face, faces);
    }
    HRESULT GetLoopCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetLoopCount");
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetLoops(VARIANT* loops) override {
        if (loops == nullptr) return E_POINTER;
        VariantInit(loops);
        HOSTSTANDIN_DATA_ENTER("GetLoops");
        return GuardedCall([&] { return StoreDispatchArray({}, loops); });
    }
    HRESULT GetFilletItemCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFilletItemCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Items().size());
        return S_OK;
    }
    // The index counts from 0 over edges and faces together. S_FALSE with a null item means that
    // the selections are not accessible now or that no object could be made for the entity.
    HRESULT GetFilletItem(LONG index, IDispatch** item) override {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetFilletItem");
        if (!LivePart()) return E_FAIL;
        const auto& items = m_definition->Items();
        if (index < 0 || index >= static_cast<LONG>(items.size())) return E_INVALIDARG;
        if (!m_access) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            auto wrappers = Wrappers({items[static_cast<std::size_t>(index)].entity});
            if (wrappers.empty() || !wrappers.front()) return S_FALSE;
            *item = wrappers.front().Detach();
            return S_OK;
        });
    }
    // Makes the same choice as ApplyTracked: the item's own radius when the fillet has several,
    // else the default one. The item must be part of the fillet in either case.
    HRESULT GetRadius(IDispatch* item, double* radius) override {
        HOSTSTANDIN_DATA_ENTER("GetRadius");
        if (radius == nullptr) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            const int at = ItemIndex(item);
            if (at < 0) return E_INVALIDARG;
            *radius = m_definition->Arguments().multiple ? m_definition->Items()[static_cast<std::size_t>(at)].radius
                                                         : m_definition->Arguments().radius;
            return S_OK;
        });
    }
    // The radius is stored even while the fillet uses a single one, and then has no effect until
    // SetIsMultipleRadius turns the items' radii on.
    HRESULT SetRadius(IDispatch* item, double radius) override {
        HOSTSTANDIN_DATA_ENTER("SetRadius");
        if (!std::isfinite(radius)) return E_INVALIDARG;
        if (!m_access) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            const int at = ItemIndex(item);
            if (at < 0) return E_INVALIDARG;
            m_definition->Items()[static_cast<std::size_t>(at)].radius = radius;
            return S_OK;
        });
    }
    HRESULT GetHelpPoint(IDispatch** vertex) override {
        if (vertex == nullptr) return E_POINTER;
        *vertex = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetHelpPoint");
        return S_FALSE;
    }
    HRESULT GetHoldLineCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetHoldLineCount");
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetHoldLines(VARIANT* lines) override {
        if (lines == nullptr) return E_POINTER;
        VariantInit(lines);
        HOSTSTANDIN_DATA_ENTER("GetHoldLines");
        return GuardedCall([&] { return StoreDispatchArray({}, lines); });
    }

private:
    HRESULT Option(const char* method, LONG bit, SHORT* value) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (value == nullptr) return E_POINTER;
        *value = (m_definition->Arguments().options & bit) != 0 ? 1 : 0;
        return S_OK;
    }
    // Sorts by the shape kept in the reference, without looking the entity up in the part, so an
    // entity that is gone is still counted.
    std::vector<EntityReference> OfType(kernel::ShapeType type) {
        std::vector<EntityReference> out;
        for (const FilletItem& item : m_definition->Items())
            if (item.entity.shape.type() == type) out.push_back(item.entity);
        return out;
    }
    HRESULT Entities(const char* method, kernel::ShapeType type, VARIANT* out) {
        return SelectedEntities(method, OfType(type), out);
    }
    // The list is built in the order of the items, so the index found is an index into Items()
    // too; it is negative for an entity that is not an item.
    int ItemIndex(IDispatch* item) {
        std::vector<EntityReference> entities;
        for (const FilletItem& i : m_definition->Items()) entities.push_back(i.entity);
        return IndexOf(item, entities);
    }
};

// The view of a variable fillet: its items are edges, the radii belong to their vertices, and
// further radii may lie at control points along each edge. It shares FilletDefinition with
// FilletData, and DefinitionObject picks between the two by the fillet's type.
class VariableFilletData final : public FeatureData<IVariableFilletFeatureData, FilletDefinition> {
public:
    VariableFilletData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<FilletDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IVariableFilletFeatureData") {}

    HRESULT GetOverflowType(LONG* overflow) override {
        HOSTSTANDIN_DATA_ENTER("GetOverflowType");
        if (overflow == nullptr) return E_POINTER;
        *overflow = m_definition->Arguments().overflow;
        return S_OK;
    }
    HRESULT GetPropagateToTangentFaces(SHORT* propagate) override {
        HOSTSTANDIN_DATA_ENTER("GetPropagateToTangentFaces");
        if (propagate == nullptr) return E_POINTER;
        *propagate = (m_definition->Arguments().options & hostapi::kFilletPropagate) != 0 ? 1 : 0;
        return S_OK;
    }
    // The transition is kept as one bit of the options: 1 for smooth, 0 otherwise.
    HRESULT GetTransitionType(LONG* transition) override {
        HOSTSTANDIN_DATA_ENTER("GetTransitionType");
        if (transition == nullptr) return E_POINTER;
        *transition = (m_definition->Arguments().options & hostapi::kFilletSmoothTransition) != 0 ? 1 : 0;
        return S_OK;
    }
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetEdgeCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Items().size());
        return S_OK;
    }
    HRESULT GetEdgeAtIndex(LONG index, IDispatch** edge) override {
        if (edge == nullptr) return E_POINTER;
        *edge = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetEdgeAtIndex");
        if (!LivePart()) return E_FAIL;
        const auto& items = m_definition->Items();
        if (index < 0 || index >= static_cast<LONG>(items.size())) return E_INVALIDARG;
        if (!m_access) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            auto wrappers = Wrappers({items[static_cast<std::size_t>(index)].entity});
            if (wrappers.empty() || !wrappers.front()) return S_FALSE;
            *edge = wrappers.front().Detach();
            return S_OK;
        });
    }
    // The vertex has to be one of those stored with a radius when the fillet was made; another
    // vertex of the part is E_INVALIDARG.
    HRESULT GetRadiusAtVertex(IDispatch* vertex, double* radius) override {
        HOSTSTANDIN_DATA_ENTER("GetRadiusAtVertex");
        if (radius == nullptr) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            const int at = VertexIndex(vertex);
            if (at < 0) return E_INVALIDARG;
            *radius = m_definition->VertexRadii()[static_cast<std::size_t>(at)].radius;
            return S_OK;
        });
    }
    HRESULT SetRadiusAtVertex(IDispatch* vertex, double radius) override {
        HOSTSTANDIN_DATA_ENTER("SetRadiusAtVertex");
        if (!std::isfinite(radius)) return E_INVALIDARG;
        return GuardedCall([&]() -> HRESULT {
            const int at = VertexIndex(vertex);
            if (at < 0) return E_INVALIDARG;
            m_definition->VertexRadii()[static_cast<std::size_t>(at)].radius = radius;
            return S_OK;
        });
    }
    HRESULT GetControlPointCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetControlPointCount");
        if (count == nullptr) return E_POINTER;
        std::size_t points = 0;
        for (const FilletItem& item : m_definition->Items()) points += item.controlRadii.size();
        *count = static_cast<LONG>(points);
        return S_OK;
    }
    // The index runs through the control points edge by edge. With 2 points on the first edge and
    // 3 on the second, index 3 is the second edge's middle point: left becomes 1 and location (1 +
    // 1) / (3 + 1) = 0.5. Locations are fractions of the edge, evenly spaced and without its ends.
    HRESULT GetControlPointAtIndex(LONG index, double* location, IDispatch** edge, double* radius) override {
        if (edge != nullptr) *edge = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetControlPointAtIndex");
        if (location == nullptr || radius == nullptr) return E_POINTER;
        if (!LivePart()) return E_FAIL;
        LONG left = index;
        for (const FilletItem& item : m_definition->Items()) {
            const auto count = static_cast<LONG>(item.controlRadii.size());
            // Reached by a negative index, which then ends in E_INVALIDARG like one past the last
            // point.
            if (left < 0) break;
            if (left >= count) {
                left -= count;
                continue;
            }
            *location = static_cast<double>(left + 1) / static_cast<double>(count + 1);
            *radius = item.controlRadii[static_cast<std::size_t>(left)];
            // The edge is an extra: without access to the selections it stays null, while location
            // and radius are still given with S_OK.
            if (edge != nullptr && m_access) {
                return GuardedCall([&]() -> HRESULT {
                    auto wrappers = Wrappers({item.entity});
                    if (!wrappers.empty() && wrappers.front()) *edge = wrappers.front().Detach();
                    return S_OK;
                });
            }
            return S_OK;
        }
        return E_INVALIDARG;
    }

private:
    int VertexIndex(IDispatch* vertex) {
        std::vector<EntityReference> vertices;
        for (const VertexRadius& v : m_definition->VertexRadii()) vertices.push_back(v.vertex);
        return IndexOf(vertex, vertices);
    }
};

// Reads and changes the numbers of a chamfer of any type through one interface. Values that the
// present type does not use are kept and returned all the same.
class ChamferData final : public FeatureData<IChamferFeatureData, ChamferDefinition> {
public:
    ChamferData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ChamferDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IChamferFeatureData") {}

    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetType");
        if (type == nullptr) return E_POINTER;
        *type = Arguments().type;
        return S_OK;
    }
    // Stored without a check: an unknown type shows up as a refusal when the chamfer is built.
    HRESULT SetType(LONG type) override {
        HOSTSTANDIN_DATA_ENTER("SetType");
        Arguments().type = type;
        return S_OK;
    }
    HRESULT GetEqualDistance(SHORT* equal) override { return Flag("GetEqualDistance", Arguments().equalDistance, equal); }
    HRESULT SetEqualDistance(SHORT equal) override {
        HOSTSTANDIN_DATA_ENTER("SetEqualDistance");
        Arguments().equalDistance = equal != 0;
        return S_OK;
    }
    HRESULT GetKeepFeatures(SHORT* keep) override { return Flag("GetKeepFeatures", Arguments().keep, keep); }
    HRESULT GetPropagateToTangentFaces(SHORT* propagate) override {
        return Flag("GetPropagateToTangentFaces", Arguments().propagate, propagate);
    }
    HRESULT GetAngle(double* angle) override {
        HOSTSTANDIN_DATA_ENTER("GetAngle");
        if (angle == nullptr) return E_POINTER;
        *angle = Arguments().angle;
        return S_OK;
    }
    HRESULT SetAngle(double angle) override {
        HOSTSTANDIN_DATA_ENTER("SetAngle");
        if (!std::isfinite(angle)) return E_INVALIDARG;
        Arguments().angle = angle;
        return S_OK;
    }
    // Index 0 is the distance on the reference face, 1 the one on the other face. While the
    // equal-distance flag is set the second is still stored and returned, but the rebuild uses the
    // first for both faces.
    HRESULT GetDistance(LONG index, double* distance) override {
        HOSTSTANDIN_DATA_ENTER("GetDistance");
        if (distance == nullptr) return E_POINTER;
        if (index != 0 && index != 1) return E_INVALIDARG;
        *distance = index == 0 ? Arguments().distance : Arguments().otherDistance;
        return S_OK;
    }
    HRESULT SetDistance(LONG index, double distance) override {
        HOSTSTANDIN_DATA_ENTER("SetDistance");
        if ((index != 0 && index != 1) || !std::isfinite(distance)) return E_INVALIDARG;
        (index == 0 ? Arguments().distance : Arguments().otherDistance) = distance;
        return S_OK;
    }
    HRESULT GetVertexDistance(LONG index, double* distance) override {
        HOSTSTANDIN_DATA_ENTER("GetVertexDistance");
        if (distance == nullptr) return E_POINTER;
        if (index < 0 || index > 2) return E_INVALIDARG;
        *distance = Arguments().vertexDistances[static_cast<std::size_t>(index)];
        return S_OK;
    }
    HRESULT SetVertexDistance(LONG index, double distance) override {
        HOSTSTANDIN_DATA_ENTER("SetVertexDistance");
        if (index < 0 || index > 2 || !std::isfinite(distance)) return E_INVALIDARG;
        Arguments().vertexDistances[static_cast<std::size_t>(index)] = distance;
        return S_OK;
    }
    // The flip is one flag for the whole chamfer, so the entity asked about makes no difference.
    HRESULT IsFlippedFor(IDispatch*, SHORT* flipped) override { return Flag("IsFlippedFor", Arguments().flip, flipped); }
    HRESULT SetFlipped(SHORT flipped) override {
        HOSTSTANDIN_DATA_ENTER("SetFlipped");
        Arguments().flip = flipped != 0;
        return S_OK;
    }
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetEdgeCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Edges().size());
        return S_OK;
    }
    HRESULT GetEdges(VARIANT* edges) override { return SelectedEntities("GetEdges", m_definition->Edges(), edges); }
    HRESULT GetFaceCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFaceCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Faces().size());
        return S_OK;
    }
    HRESULT GetFaces(VARIANT* faces) override { return SelectedEntities("GetFaces", m_definition->Faces(), faces); }
    // An edge chamfer has no vertex and answers S_FALSE with null, as does a vertex chamfer whose
    // selections are not accessible.
    HRESULT GetVertex(IDispatch** vertex) override {
        if (vertex == nullptr) return E_POINTER;
        *vertex = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetVertex");
        if (!LivePart()) return E_FAIL;
        if (!m_access || m_definition->Vertices().empty()) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            auto wrappers = Wrappers({m_definition->Vertices().front()});
            if (wrappers.empty() || !wrappers.front()) return S_FALSE;
            *vertex = wrappers.front().Detach();
            return S_OK;
        });
    }

private:
    ChamferArguments& Arguments() { return m_definition->Arguments(); }
    HRESULT Flag(const char* method, bool value, SHORT* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value ? 1 : 0;
        return S_OK;
    }
};

}  // namespace

// ---- fillets -----------------------------------------------------------------------------------------

namespace {

/// A part built up by booleans can hold one wall as several faces on the same surface, and a
/// fillet or a chamfer cannot run across the edge between two of them: the blend that failed is
/// made again on the solid with each wall merged into one face. Where the kernel cannot merge
/// the whole solid, or the blend fails on it still, only the faces along the blend's edges are
/// merged, among themselves. make gets the merged solid and the merging's history, takes its
/// edges over to their merged images and makes the blend, or gives nothing where it cannot take
/// them over. The first failure stands when that does not help either.
template <class Make>
kernel::Result<kernel::Shape> OnMergedWalls(const kernel::Shape& solid, const kernel::Topology& topology,
                                            const std::vector<kernel::Shape>& edges, kernel::ShapeHistory* record,
                                            const kernel::Result<kernel::Shape>& failure, const Make& make) {
    // One attempt on a merged solid. A merge that failed, edges that cannot be taken over and a
    // blend that failed again all come back as nothing, so the caller just goes on to its next
    // attempt.
    const auto on = [&](const kernel::Result<kernel::Shape>& merged,
                        kernel::ShapeHistory& merging) -> std::optional<kernel::Result<kernel::Shape>> {
        if (!merged) return std::nullopt;
        kernel::ShapeHistory blending;
        std::optional<kernel::Result<kernel::Shape>> made = make(*merged, merging, record != nullptr ? &blending : nullptr);
        if (!made || !*made) return std::nullopt;
        // Joins the two steps, original to merged and merged to blended, into one history from the
        // original solid. It replaces what the record held, and only after success, so a failed
        // attempt does not alter it.
        if (record != nullptr) {
            merging.append(blending);
            *record = merging;
        }
        return made;
    };
    kernel::ShapeHistory merging;
    const kernel::Result<kernel::Shape> whole = kernel::unifySameDomain(solid, &merging);
    // A solid with no walls to merge comes back as it was: the blend would fail on it again,
    // and on any few of its walls merged among themselves, at the cost of the blend each time.
    if (whole && whole->isSame(solid)) return failure;
    if (auto made = on(whole, merging)) return *made;
    // Gathers each face next to a blended edge once, though neighbouring edges often share one.
    std::vector<kernel::Shape> along;
    for (const kernel::Shape& edge : edges)
        for (const kernel::Shape& face : topology.facesOfEdge(edge))
            if (!Holds(along, face)) along.push_back(face);
    // A history of its own, because the one above already describes the merging of the whole
    // solid.
    kernel::ShapeHistory local;
    if (auto made = on(kernel::unifySameDomainAmong(solid, along, &local), local)) return *made;
    // The first error speaks about the solid and edges the caller knows; errors from the merged
    // attempts would name shapes it has not seen.
    return failure;
}

/// The fillet made again on merged walls: only where each edge has one radius along it, which
/// an edge merged of several keeps when theirs are alike.
kernel::Result<kernel::Shape> RoundMergedWalls(const kernel::Shape& solid, const kernel::Topology& topology,
                                               const std::vector<kernel::Shape>& edges,
                                               const std::vector<kernel::EdgeRadii>& radii, kernel::ShapeHistory* record,
                                               const kernel::Result<kernel::Shape>& failure) {
    // A radius that varies, or one with control points, belongs to places along the original edge,
    // and those are not carried over to a longer merged edge.
    for (const kernel::EdgeRadii& r : radii)
        if (r.start != r.end || !r.inner.empty()) return failure;
    return OnMergedWalls(solid, topology, edges, record, failure,
                         [&](const kernel::Shape& merged, const kernel::ShapeHistory& merging,
                             kernel::ShapeHistory* made) -> std::optional<kernel::Result<kernel::Shape>> {
                             std::vector<kernel::Shape> taken;
                             std::vector<kernel::EdgeRadii> takenRadii;
                             for (std::size_t i = 0; i < edges.size(); ++i) {
                                 // An edge can have several images, or share one with its
                                 // neighbour when both were merged. Images that are not edges are
                                 // passed over.
                                 for (const kernel::Shape& image : merging.images(edges[i])) {
                                     if (image.type() != kernel::ShapeType::Edge) continue;
                                     // Two edges merged into one are entered once when their radii
                                     // agree: 0.002 and 0.002 give one edge of 0.002, while 0.002
                                     // and 0.003 abandon this attempt. Comparing start is enough,
                                     // since the test at the top let through edges with equal ends
                                     // and no inner radii only.
                                     const auto held = std::find_if(taken.begin(), taken.end(),
                                                                    [&](const kernel::Shape& e) { return e.isSame(image); });
                                     if (held == taken.end()) {
                                         taken.push_back(image);
                                         takenRadii.push_back(radii[i]);
                                     } else if (takenRadii[static_cast<std::size_t>(held - taken.begin())].start !=
                                                radii[i].start) {
                                         return std::nullopt;
                                     }
                                 }
                             }
                             // The merging left no image of any of the edges, so there is nothing
                             // to round.
                             if (taken.empty()) return std::nullopt;
                             return kernel::filletEdgesWithRadii(merged, taken, takenRadii, made);
                         });
}

/// The chamfer made again on merged walls, its edges and reference faces taken over.
template <class Bevel>
kernel::Result<kernel::Shape> BevelMergedWalls(const kernel::Shape& solid, const kernel::Topology& topology,
                                               const std::vector<kernel::ChamferEdge>& edges,
                                               kernel::ShapeHistory* record, const Bevel& bevel,
                                               const kernel::Result<kernel::Shape>& failure) {
    std::vector<kernel::Shape> bevelled;
    for (const kernel::ChamferEdge& edge : edges) bevelled.push_back(edge.edge);
    return OnMergedWalls(solid, topology, bevelled, record, failure,
                         [&](const kernel::Shape& merged, const kernel::ShapeHistory& merging,
                             kernel::ShapeHistory* made) -> std::optional<kernel::Result<kernel::Shape>> {
                             std::vector<kernel::ChamferEdge> taken;
                             for (const kernel::ChamferEdge& edge : edges) {
                                 // The distance is measured on the reference face, so that face
                                 // must have exactly one image; with none or several it would be
                                 // open which one to measure on.
                                 const std::vector<kernel::Shape> faces = merging.images(edge.referenceFace);
                                 if (faces.size() != 1) return std::nullopt;
                                 for (const kernel::Shape& image : merging.images(edge.edge)) {
                                     if (image.type() != kernel::ShapeType::Edge) continue;
                                     bool held = false;
                                     // Pieces of one merged edge share an image, which is entered
                                     // once, with the reference face of the piece that came first.
                                     for (const kernel::ChamferEdge& other : taken) held = held || other.edge.isSame(image);
                                     if (!held) taken.push_back(kernel::ChamferEdge{image, faces.front()});
                                 }
                             }
                             if (taken.empty()) return std::nullopt;
                             // The caller's own operation runs here again, with the same distances
                             // or angle as in the first attempt.
                             return bevel(merged, taken, made);
                         });
}

}  // namespace

// An empty string means no objection. The document's calls ask before a feature is made and
// ApplyTracked asks again at each rebuild, since the data object can change the arguments in
// between.
std::string RefusalOf(const FilletArguments& arguments) {
    if (arguments.type == hostapi::kFilletFace || arguments.type == hostapi::kFilletFullRound)
        return "face fillets and full-round fillets are not offered";
    if (arguments.type != hostapi::kFilletConstant && arguments.type != hostapi::kFilletVariable)
        return "fillet type " + std::to_string(arguments.type) + " is not offered";
    // The single radius is tested for the one case in which it decides alone. Radii per item are
    // tested in ApplyTracked, where the message can name the item.
    if (arguments.type == hostapi::kFilletConstant && !arguments.multiple && !Positive(arguments.radius))
        return "the fillet radius must be positive";
    return {};
}

FilletDefinition::FilletDefinition(FilletArguments arguments, std::vector<FilletItem> items,
                                   std::vector<VertexRadius> vertexRadii)
    : m_arguments(arguments), m_items(std::move(items)), m_vertexRadii(std::move(vertexRadii)) {}

std::wstring FilletDefinition::TypeName() const {
    return m_arguments.type == hostapi::kFilletVariable ? hostapi::kTypeVariableFillet : hostapi::kTypeFillet;
}

std::wstring FilletDefinition::DefaultBaseName() const {
    return m_arguments.type == hostapi::kFilletVariable ? L"VarFillet" : L"Fillet";
}

std::unique_ptr<FeatureDefinition> FilletDefinition::Clone() const { return std::make_unique<FilletDefinition>(*this); }

CComPtr<IDispatch> FilletDefinition::DefinitionObject(HostFeature& feature) const {
    if (m_arguments.type == hostapi::kFilletVariable) return MakeFeatureData<VariableFilletData>(feature, *this);
    return MakeFeatureData<FilletData>(feature, *this);
}

// For callers without use for the history: the work is the same and the record is dropped.
kernel::Status FilletDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Finds the items in the present bodies, turns them into edges with radii, and fillets each solid
// with the edges it holds. The bodies are replaced only when every step succeeded.
kernel::Status FilletDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    // Cleared before the first refusal can return, so the list does not show entities of an
    // earlier rebuild.
    m_used.clear();
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    if (m_items.empty()) return Refused("the fillet has no edges");
    if (solids.empty()) return Refused("a fillet needs a body");
    // Built over all bodies together, so the edges of a face can be looked up whichever body it is
    // on.
    const kernel::Topology topology(CompoundOf(solids));
    std::vector<kernel::Shape> edges;
    std::vector<kernel::EdgeRadii> radii;
    std::vector<std::size_t> itemOf;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The bodies may have been rebuilt since the selection, so each item is looked up anew.
        // Messages count items from 1.
        auto found = m_items[i].entity.Resolve(solids);
        if (!found) return kernel::makeError(kernel::ErrorCode::NotFound, "fillet: item " + std::to_string(i + 1) + " is gone");
        m_used.push_back(*found);
        const double radius = m_arguments.multiple ? m_items[i].radius : m_arguments.radius;
        if (!Positive(radius)) return Refused("fillet: the radius of item " + std::to_string(i + 1) + " must be positive");
        const std::vector<kernel::Shape> own =
            found->type() == kernel::ShapeType::Face ? EdgesOfFace(topology, *found) : std::vector<kernel::Shape>{*found};
        for (const kernel::Shape& edge : own) {
            // An edge reached twice keeps the radius of the item that came first: if item 1 is the
            // edge with 0.002 and item 2 a face beside it with 0.003, the edge is rounded with
            // 0.002 and the face's other edges with 0.003.
            if (Holds(edges, edge)) continue;
            edges.push_back(edge);
            radii.push_back(kernel::EdgeRadii{radius, radius, {}});
            // Remembers the item behind each edge, because edges and items stop matching by
            // position once a face adds several edges or a repeated edge is skipped.
            itemOf.push_back(i);
        }
    }
    if (m_arguments.type == hostapi::kFilletVariable) {
        // Each edge runs from the radius at its start vertex to the radius at its end vertex.
        std::vector<std::pair<kernel::Shape, double>> atVertices;
        for (const VertexRadius& vertexRadius : m_vertexRadii) {
            auto found = vertexRadius.vertex.Resolve(solids);
            if (!found) return kernel::makeError(kernel::ErrorCode::NotFound, "fillet: a vertex with a radius is gone");
            atVertices.emplace_back(*found, vertexRadius.radius);
        }
        // Looks for the same vertex first and falls back to one at the same place, within
        // kVertexTolerance, since a corner can be represented by different vertex shapes. No match
        // gives nothing, and the edge is then refused rather than given a guessed radius.
        const auto radiusAt = [&](const kernel::Shape& vertex) -> std::optional<double> {
            for (const auto& [known, radius] : atVertices)
                if (known.isSame(vertex)) return radius;
            auto point = kernel::vertexPoint(vertex);
            for (const auto& [known, radius] : atVertices) {
                auto at = kernel::vertexPoint(known);
                if (point && at && kernel::distance(*point, *at) <= kVertexTolerance) return radius;
            }
            return std::nullopt;
        };
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const std::vector<kernel::Shape> ends = topology.verticesOfEdge(edges[i]);
            // A closed edge such as a full circle has no two distinct ends, so a start and an end
            // radius could not be told apart.
            if (ends.size() != 2) return Refused("fillet: a closed edge has no vertices to give radii");
            const auto start = radiusAt(ends[0]);
            const auto end = radiusAt(ends[1]);
            if (!start || !end)
                return Refused("fillet: edge " + std::to_string(i + 1) + " has no radius at one of its vertices");
            // Replaces the uniform radius entered above by the two end radii and the control radii
            // of the edge's item.
            radii[i] = kernel::EdgeRadii{*start, *end, m_items[itemOf[i]].controlRadii};
        }
    }
    return PerSolid(solids, edges, history,
                    [&](const kernel::Shape& solid, const kernel::Topology& topology, const std::vector<std::size_t>& held,
                        kernel::ShapeHistory* record) -> kernel::Result<kernel::Shape> {
                        std::vector<kernel::Shape> own;
                        std::vector<kernel::EdgeRadii> ownRadii;
                        // held has indices into the edge list as a whole; the kernel gets just
                        // this solid's edges, with each radius at the same position as its edge.
                        for (std::size_t i : held) {
                            own.push_back(edges[i]);
                            ownRadii.push_back(radii[i]);
                        }
                        auto first = kernel::filletEdgesWithRadii(solid, own, ownRadii, record);
                        // A round across a wall held as several faces fails, or comes out
                        // faulty (on real parts, with a wire that does not close): either way
                        // it is made again on merged walls.
                        if (first || (first.error().code != kernel::ErrorCode::OperationFailed &&
                                      first.error().code != kernel::ErrorCode::InvalidResult))
                            return first;
                        // Reached for the two error codes that a split wall can cause. Other
                        // errors, such as a wrong argument, would come out the same on merged
                        // walls and are returned above.
                        return RoundMergedWalls(solid, topology, own, ownRadii, record, first);
                    });
}

// ---- chamfers ----------------------------------------------------------------------------------------


std::string RefusalOf(const ChamferArguments& arguments) {
    // Each type is tested for the values it uses alone, so a leftover angle does not stand in the
    // way of a chamfer by two distances.
    switch (arguments.type) {
        case hostapi::kChamferAngleDistance:
            if (!Positive(arguments.distance)) return "the chamfer distance must be positive";
            // Both limits are excluded: an angle of 0 or of a right angle gives no bevel with two
            // sides. 45 degrees, about 0.785 in radians, passes.
            if (!std::isfinite(arguments.angle) || arguments.angle <= 0.0 || arguments.angle >= kRightAngle)
                return "the chamfer angle lies between 0 and a right angle";
            return {};
        case hostapi::kChamferDistanceDistance:
            // The second distance is not looked at when both are to be equal, so it may then be
            // zero.
            if (!Positive(arguments.distance) || (!arguments.equalDistance && !Positive(arguments.otherDistance)))
                return "the chamfer distances must be positive";
            return {};
        case hostapi::kChamferVertex:
            for (double d : arguments.vertexDistances)
                if (!Positive(d)) return "the vertex chamfer's three distances must be positive";
            return {};
        default: return "chamfer type " + std::to_string(arguments.type) + " is not offered";
    }
}

ChamferDefinition::ChamferDefinition(ChamferArguments arguments, std::vector<EntityReference> edges,
                                     std::vector<EntityReference> faces, std::vector<EntityReference> vertices)
    : m_arguments(arguments), m_edges(std::move(edges)), m_faces(std::move(faces)), m_vertices(std::move(vertices)) {}

std::unique_ptr<FeatureDefinition> ChamferDefinition::Clone() const { return std::make_unique<ChamferDefinition>(*this); }

CComPtr<IDispatch> ChamferDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<ChamferData>(feature, *this);
}

kernel::Status ChamferDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// A vertex chamfer goes to the kernel directly. For the others, faces are spread into their edges,
// each edge gets a reference face, and each solid is bevelled with the edges it holds.
kernel::Status ChamferDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    m_used.clear();
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    if (solids.empty()) return Refused("a chamfer needs a body");
    // Looks up a list of references and, when that succeeds, adds the shapes found to m_used. It
    // runs for edges and then for faces, so m_used has them in that order.
    const auto resolve = [&](const std::vector<EntityReference>& references) -> kernel::Result<std::vector<kernel::Shape>> {
        auto found = ResolveAll(references, solids);
        if (found) m_used.insert(m_used.end(), found->begin(), found->end());
        return found;
    };
    if (m_arguments.type == hostapi::kChamferVertex) {
        if (m_vertices.size() != 1) return Refused("a vertex chamfer needs one vertex");
        auto vertex = resolve(m_vertices);
        if (!vertex) return vertex.error();
        // There is one vertex, so the indices PerSolid passes are not needed; PerSolid still
        // serves to pick the body holding it and to carry the others over.
        return PerSolid(solids, *vertex, history,
                        [&](const kernel::Shape& solid, const kernel::Topology&, const std::vector<std::size_t>&,
                            kernel::ShapeHistory* record) {
                            return kernel::chamferVertex(solid, vertex->front(), m_arguments.vertexDistances, record);
                        });
    }
    auto edgesFound = resolve(m_edges);
    if (!edgesFound) return edgesFound.error();
    auto facesFound = resolve(m_faces);
    if (!facesFound) return facesFound.error();
    std::vector<kernel::Shape> edges = *edgesFound;
    // The topology of all bodies is built only when faces were given. Edges picked directly stay
    // first, and an edge that also borders a picked face is not entered twice.
    if (!facesFound->empty()) {
        const kernel::Topology topology(CompoundOf(solids));
        for (const kernel::Shape& face : *facesFound)
            for (const kernel::Shape& edge : EdgesOfFace(topology, face))
                if (!Holds(edges, edge)) edges.push_back(edge);
    }
    // Also reached when faces were given but each of their edges is a seam, which EdgesOfFace
    // drops.
    if (edges.empty()) return Refused("the chamfer has no edges");
    return PerSolid(solids, edges, history,
                    [&](const kernel::Shape& solid, const kernel::Topology& topology, const std::vector<std::size_t>& held,
                        kernel::ShapeHistory* record) -> kernel::Result<kernel::Shape> {
                        // The distance is measured on the edge's first face, on its second when flipped.
                        std::vector<kernel::ChamferEdge> own;
                        for (std::size_t i : held) {
                            const auto faces = topology.facesOfEdge(edges[i]);
                            // An edge bordered by one face, such as a seam, has no second face for
                            // the bevel to run to.
                            if (faces.size() != 2) return Refused("chamfer: an edge does not join two faces");
                            own.push_back(kernel::ChamferEdge{edges[i], faces[m_arguments.flip ? 1 : 0]});
                        }
                        // Takes the body and the edges as parameters so that the same distances or
                        // angle serve both the first attempt and the one on merged walls.
                        const auto bevel = [&](const kernel::Shape& body, const std::vector<kernel::ChamferEdge>& bevelled,
                                               kernel::ShapeHistory* made) -> kernel::Result<kernel::Shape> {
                            if (m_arguments.type == hostapi::kChamferAngleDistance)
                                return kernel::chamferEdgesDistanceAngle(body, bevelled, m_arguments.distance,
                                                                         m_arguments.angle, made);
                            // With the equal flag set, a distance of 0.002 and another of 0.005
                            // give 0.002 on both faces.
                            const double other =
                                m_arguments.equalDistance ? m_arguments.distance : m_arguments.otherDistance;
                            return kernel::chamferEdgesTwoDistances(body, bevelled, m_arguments.distance, other, made);
                        };
                        auto first = bevel(solid, own, record);
                        // Only an operation that failed is tried again on merged walls; any other
                        // error goes back as it is.
                        if (first || first.error().code != kernel::ErrorCode::OperationFailed) return first;
                        return BevelMergedWalls(solid, topology, own, record, bevel, first);
                    });
}

// ---- the document's fillet and chamfer calls ----------------------------------------------------------

namespace {

/// The selected faces, edges and vertices of the part, in the order they were selected.
struct SelectedEntities {
    // The mixed order matters for fillets with several radii, where the n-th radius belongs to the
    // n-th selected edge or face.
    std::vector<EntityReference> all;  ///< edges and faces in selection order
    std::vector<EntityReference> edges;
    std::vector<EntityReference> faces;
    std::vector<EntityReference> vertices;
};

// Turns the selection into references that can be looked up again after a rebuild. Objects that
// are not entities, belong to another document or no longer resolve are left out without an error,
// so callers judge by what remains.
SelectedEntities ReadSelection(const PartModel& part) {
    SelectedEntities out;
    for (const SelectedObject& selected : part.selection) {
        EntityBase* entity = EntityOf(selected.object);
        if (entity == nullptr || entity->Context() != part.Context() || FAILED(entity->Resolve())) continue;
        auto reference = EntityReference::Of(entity->Shape());
        if (!reference) continue;
        switch (entity->GetKind()) {
            case EntityBase::kEdge:
                out.edges.push_back(*reference);
                out.all.push_back(*reference);
                break;
            case EntityBase::kFace:
                out.faces.push_back(*reference);
                out.all.push_back(*reference);
                break;
            case EntityBase::kVertex: out.vertices.push_back(*reference); break;
            default: break;
        }
    }
    return out;
}

}  // namespace

// The common end of both fillet calls. Arrays that do not fit their counts are E_INVALIDARG; a
// fillet that cannot be made for the given selection or values is S_FALSE with the reason in
// lastFailure.
HRESULT HostDocument::CreateFillet(const FilletArguments& given, LONG count, const double* radii, LONG controlPoints,
                                   const double* controlRadii, LONG* result, IFeature** feature) {
    if (result != nullptr) *result = 0;
    if (FAILED(Live())) return E_FAIL;
    if (count < 0 || (count > 0 && radii == nullptr)) return E_INVALIDARG;
    if (controlPoints < 0 || (controlPoints > 0 && controlRadii == nullptr)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // A reason left by an earlier call must not be read as this call's.
        m_part->lastFailure.clear();
        FilletArguments arguments = given;
        const auto refuse = [&](const std::string& why) {
            m_part->lastFailure = why;
            return S_FALSE;
        };
        if (const std::string refusal = RefusalOf(arguments); !refusal.empty()) return refuse(refusal);
        if (controlPoints != 0 && arguments.type != hostapi::kFilletVariable)
            return refuse("control points are given along the edges of a variable fillet only");
        const SelectedEntities selected = ReadSelection(*m_part);
        std::vector<FilletItem> items;
        std::vector<VertexRadius> vertexRadii;
        if (arguments.type == hostapi::kFilletConstant) {
            if (selected.all.empty()) return refuse("there is nothing to fillet: no edge or face is selected");
            // More radii than items are accepted and the surplus is not used; fewer would leave
            // items without one.
            if (arguments.multiple && static_cast<std::size_t>(count) < selected.all.size())
                return refuse("a fillet of several radii takes one radius per selected edge or face");
            for (std::size_t i = 0; i < selected.all.size(); ++i)
                items.push_back(FilletItem{selected.all[i], arguments.multiple ? radii[i] : arguments.radius, {}});
        } else {
            // Faces in the selection do not count here, since the radii belong to the vertices of
            // edges.
            if (selected.edges.empty()) return refuse("there is nothing to fillet: no edge is selected");
            // The vertices of the edges in the order the edges meet them: a new piece of chain
            // both its ends in the edge's own direction, a continued one its new end.
            const kernel::Topology topology(m_part->Context()->Root());
            std::vector<kernel::Shape> seen;
            for (const EntityReference& edge : selected.edges) {
                items.push_back(FilletItem{edge, 0.0, {}});
                for (const kernel::Shape& vertex : topology.verticesOfEdge(edge.shape)) {
                    // A vertex shared by two edges is listed once: edges A-B and B-C give A, B, C,
                    // so the caller passes 3 radii and not 4. Their order here is the order in
                    // which the radii are read below.
                    if (Holds(seen, vertex)) continue;
                    seen.push_back(vertex);
                    auto reference = EntityReference::Of(vertex);
                    if (!reference) return refuse(reference.error().message);
                    vertexRadii.push_back(VertexRadius{*reference, 0.0});
                }
            }
            if (static_cast<std::size_t>(count) != vertexRadii.size())
                return refuse("a variable fillet takes one radius for each vertex of its edges: " +
                              std::to_string(vertexRadii.size()) + " here");
            for (std::size_t i = 0; i < vertexRadii.size(); ++i) vertexRadii[i].radius = radii[i];
            for (std::size_t i = 0; i < items.size(); ++i)
                for (LONG k = 0; k < controlPoints; ++k) {
                    // The control radii come edge by edge, the same number for each. With 2 per
                    // edge, the first point of the second edge is at 1 * 2 + 0 = 2.
                    const double radius = controlRadii[i * static_cast<std::size_t>(controlPoints) + k];
                    if (!Positive(radius)) return refuse("the radius at a control point must be positive");
                    items[i].controlRadii.push_back(radius);
                }
            // ApplyTracked tests the default radius for each item even when the fillet is
            // variable, so it is set to the first vertex's radius instead of whatever the caller
            // passed.
            arguments.radius = count > 0 ? radii[0] : arguments.radius;
        }
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<FilletDefinition>(arguments, std::move(items), std::move(vertexRadii)));
        // The selection is kept after a failure, so the caller can try again with other values; it
        // is cleared once the feature exists.
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (result != nullptr) *result = 1;
        if (feature != nullptr) {
            *feature = made;
            // The part has its own hold on the feature, so the pointer handed out needs a
            // reference of its own.
            made->AddRef();
        }
        return S_OK;
    });
}

// Follows the same pattern as CreateFillet: S_FALSE and lastFailure for a refusal, the selection
// cleared on success. A null feature is allowed.
HRESULT HostDocument::CreateChamfer(const ChamferArguments& arguments, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        if (const std::string refusal = RefusalOf(arguments); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        SelectedEntities selected = ReadSelection(*m_part);
        const bool vertex = arguments.type == hostapi::kChamferVertex;
        // A vertex chamfer wants exactly one vertex and disregards selected edges and faces; the
        // other types want at least one edge or face and disregard vertices.
        if (vertex ? selected.vertices.size() != 1 : selected.all.empty()) {
            m_part->lastFailure = vertex ? "a vertex chamfer takes one selected vertex"
                                         : "there is nothing to chamfer: no edge or face is selected";
            return S_FALSE;
        }
        // Passes on only the entities that the type works with, so an unrelated selected vertex
        // does not become something an edge chamfer depends on.
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<ChamferDefinition>(
            arguments, vertex ? std::vector<EntityReference>{} : std::move(selected.edges),
            vertex ? std::vector<EntityReference>{} : std::move(selected.faces),
            vertex ? std::move(selected.vertices) : std::vector<EntityReference>{}));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// The older call always makes a constant fillet. The parameters without names have no effect on
// it.
HRESULT HostDocument::FeatureFillet(double radius, SHORT propagate, SHORT uniformRadius, LONG, SHORT, LONG, LONG count,
                                    const double* radii, SHORT, SHORT, SHORT, LONG, const double*, LONG* result) {
    if (result != nullptr) *result = 0;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::FeatureFillet");
    FilletArguments arguments;
    arguments.type = hostapi::kFilletConstant;
    arguments.options = (propagate != 0 ? hostapi::kFilletPropagate : 0) | (uniformRadius != 0 ? hostapi::kFilletUniformRadius : 0);
    // Without the uniform flag each selected item needs its own radius, so a count of 0 is then
    // refused by CreateFillet once something is selected.
    arguments.multiple = uniformRadius == 0;
    arguments.radius = arguments.multiple && count > 0 && radii != nullptr ? radii[0] : radius;
    return CreateFillet(arguments, count, radii, 0, nullptr, result, nullptr);
}

HRESULT HostDocument::FeatureFillet2(LONG options, double radius, LONG type, LONG overflow, LONG count,
                                     const double* radii, LONG, const double*, LONG controlPoints,
                                     const double* controlRadii, LONG* status) {
    if (status != nullptr) *status = 0;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::FeatureFillet2");
    FilletArguments arguments;
    arguments.type = type;
    arguments.options = options;
    arguments.overflow = overflow;
    arguments.radius = radius;
    // Several radii apply to a constant fillet without the uniform bit and with at least one
    // radius given. With count 0 the single radius is used instead, where FeatureFillet would
    // refuse.
    arguments.multiple = type == hostapi::kFilletConstant && (options & hostapi::kFilletUniformRadius) == 0 && count > 0;
    return CreateFillet(arguments, count, radii, controlPoints, controlRadii, status, nullptr);
}

// Makes a chamfer by distance and angle, the angle in radians. The feature is not handed back, and
// a refusal shows as S_FALSE.
HRESULT HostDocument::InsertFeatureChamfer(double distance, double angle, SHORT flip) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertFeatureChamfer");
    ChamferArguments arguments;
    arguments.type = hostapi::kChamferAngleDistance;
    arguments.distance = distance;
    arguments.angle = angle;
    arguments.flip = flip != 0;
    return CreateChamfer(arguments, nullptr);
}

// Unpacks the call's flags and numbers without judging them; RefusalOf does that later.
ChamferArguments ReadChamferArguments(LONG options, LONG type, double distance, double angle, double otherDistance,
                                      double vertexDistance1, double vertexDistance2, double vertexDistance3) {
    ChamferArguments arguments;
    // The equal-distance bit travels inside the type and has to be taken out, or the switch in
    // RefusalOf would not know the type. Two distances combined with that bit become plain
    // kChamferDistanceDistance, with equalDistance true.
    arguments.type = type & ~hostapi::kChamferEqualDistance;
    arguments.equalDistance = (type & hostapi::kChamferEqualDistance) != 0;
    arguments.flip = (options & hostapi::kChamferFlip) != 0;
    arguments.keep = (options & hostapi::kChamferKeepFeatures) != 0;
    arguments.propagate = (options & hostapi::kChamferPropagate) != 0;
    arguments.distance = distance;
    arguments.angle = angle;
    arguments.otherDistance = otherDistance;
    arguments.vertexDistances = {vertexDistance1, vertexDistance2, vertexDistance3};
    return arguments;
}

}  // namespace hoststandin::detail
