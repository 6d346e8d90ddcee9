// Patterns of features: the seeds' tools moved to every instance that is not skipped, fused
// with the part or cut from it; the pattern calls of the document and the feature manager,
// and the patterns' definition data.
#include "platform/host/detail/PatternFeatures.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ICircularPatternFeatureData.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "platform/host/IMirrorPatternFeatureData.h"
#include "platform/host/ISketchPatternFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/Values.h"
#include "platform/host/detail/ReferenceGeometry.h"
#include "platform/host/detail/Sketch.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/TransformShape.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hoststandin::detail {

namespace {

/// More instances than this are refused: they would take the host far too long to make.
constexpr LONG kMostInstances = 10000;

// Gives the refusals of this code one error code, InvalidArgument. The kernel::Error it returns
// converts to both kernel::Status and kernel::Result, so Apply and the Placements methods can
// return it directly.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

// Asks for membership alone, so the order of the skipped numbers and any repeats in them do not
// matter here. An instance is known by its index in the pattern, with 0 for the seed.
bool Skipped(const std::vector<LONG>& skipped, LONG index) {
    return std::find(skipped.begin(), skipped.end(), index) != skipped.end();
}

/// Why the skipped numbers do not fit a pattern of count instances; empty when they do.
std::string RefusalOfSkipped(const std::vector<LONG>& skipped, LONG count) {
    // The first number that does not fit decides the message. With a count of 6 the numbers 1 to 5
    // pass, while 0, 6 and -1 are refused. A number given twice passes, since Skipped finds it
    // either way.
    for (LONG index : skipped) {
        if (index == 0) return "the seed (instance 0) cannot be skipped";
        if (index < 0 || index >= count) return "instance " + std::to_string(index) + " is not one of the pattern's";
    }
    return {};
}

/// The Get/Set pair of the skipped instances, checked against the instances the values hold.
#define HOSTSTANDIN_SKIPPED_ITEMS(total)                                                \
    HRESULT GetSkippedItemCount(LONG* count) override {                                 \
        HOSTSTANDIN_DATA_ENTER("GetSkippedItemCount");                                  \
        if (count == nullptr) return E_POINTER;                                         \
        *count = static_cast<LONG>(m_definition->Values().skipped.size());              \
        return S_OK;                                                                    \
    }                                                                                   \
    HRESULT GetSkippedItems(VARIANT* items) override {                                  \
        HOSTSTANDIN_DATA_ENTER("GetSkippedItems");                                      \
        if (items == nullptr) return E_POINTER;                                         \
        return StoreLongArray(m_definition->Values().skipped, items);                   \
    }                                                                                   \
    HRESULT SetSkippedItems(LONG count, const LONG* items) override {                   \
        HOSTSTANDIN_DATA_ENTER("SetSkippedItems");                                      \
        if (count < 0 || (count > 0 && items == nullptr)) return E_INVALIDARG;          \
        std::vector<LONG> next(items, items + count);                                   \
        if (!RefusalOfSkipped(next, (total)).empty()) return E_INVALIDARG;              \
        m_definition->MutableValues().skipped = std::move(next);                        \
        return S_OK;                                                                    \
    }

/// The seeds of the pattern, counted and handed out as their IFeature.
#define HOSTSTANDIN_PATTERN_SEEDS                                                       \
    HRESULT GetPatternFeatureCount(LONG* count) override {                              \
        HOSTSTANDIN_DATA_ENTER("GetPatternFeatureCount");                               \
        if (count == nullptr) return E_POINTER;                                         \
        *count = static_cast<LONG>(m_definition->Seeds().size());                       \
        return S_OK;                                                                    \
    }                                                                                   \
    HRESULT GetPatternFeatureArray(VARIANT* features) override {                        \
        if (features == nullptr) return E_POINTER;                                      \
        VariantInit(features);                                                          \
        HOSTSTANDIN_DATA_ENTER("GetPatternFeatureArray");                               \
        if (!LivePart()) return E_FAIL;                                                 \
        if (!m_access) return S_FALSE;                                                  \
        return GuardedCall([&] {                                                        \
            std::vector<CComPtr<IDispatch>> seeds;                                      \
            for (const auto& seed : m_definition->Seeds())                              \
                seeds.emplace_back(static_cast<IFeature*>(seed.p));                     \
            return StoreDispatchArray(seeds, features);                                 \
        });                                                                             \
    }

/// What a pattern's direction is given by (0 a reference axis, 1 a straight edge, 2 another
/// line) and the object of it, found in the part now.
template <class Data>
HRESULT DirectionEntity(const Data& data, const PatternReference* reference, bool access, LONG* type,
                        IDispatch** entity) {
    // The caller has to set its outputs first, because nothing is written here for a direction
    // that was not given. The Type getter relies on this: the -1 it stored beforehand is what the
    // client then reads.
    if (reference == nullptr) return S_FALSE;
    // The type comes from how the direction was recorded, before the access check, so it can be
    // read without access to the selections. An axis wins over an edge when both are kept.
    if (type != nullptr) *type = reference->axis ? 0 : reference->edge ? 1 : 2;
    if (entity == nullptr) return S_OK;
    // Handing out the object needs access, unlike reading the type. Without it the answer is
    // S_FALSE, and the entity stays null because the getter cleared it earlier.
    if (!access) return S_FALSE;
    return GuardedCall([&]() -> HRESULT {
        CComPtr<IDispatch> found;
        // A deleted axis feature is not handed out. A direction given by an edge is looked up
        // through the data object's EdgeWrapper, which may come back null when the edge is no
        // longer found.
        if (reference->axis && !reference->axis->deleted)
            found = static_cast<IFeature*>(reference->axis.p);
        else if (reference->edge)
            found = data.EdgeWrapper(*reference->edge);
        // Reached with nothing found when the axis is deleted, the edge is gone, or the direction
        // is a bare line with no object behind it.
        if (!found) return S_FALSE;
        *entity = found.Detach();
        // Detach passes the reference held by the smart pointer to the caller, who must release
        // it, so no AddRef is needed here.
        return S_OK;
    });
}

// Makes two getters from one reference expression, which is evaluated anew at every call. The
// entity getter passes a null type and the Type getter a null entity, and DirectionEntity takes
// the null as a sign to leave that half out. The Type getter ignores the returned HRESULT and
// answers S_OK with -1 when there is no direction.
#define HOSTSTANDIN_PATTERN_DIRECTION(Name, reference)                                  \
    HRESULT Get##Name(IDispatch** entity) override {                                    \
        if (entity == nullptr) return E_POINTER;                                        \
        *entity = nullptr;                                                              \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                            \
        if (!LivePart()) return E_FAIL;                                                 \
        return DirectionEntity(*this, (reference), m_access, nullptr, entity);          \
    }                                                                                   \
    HRESULT Get##Name##Type(LONG* type) override {                                      \
        if (type == nullptr) return E_POINTER;                                          \
        *type = -1;                                                                     \
        HOSTSTANDIN_DATA_ENTER("Get" #Name "Type");                                     \
        DirectionEntity(*this, (reference), m_access, type, nullptr);                   \
        return S_OK;                                                                    \
    }

/// The edge of a direction, found in the part now; null when it is gone.
#define HOSTSTANDIN_EDGE_WRAPPER                                                        \
    CComPtr<IDispatch> EdgeWrapper(const EntityReference& edge) const {                 \
        auto found = Wrappers({edge});                                                  \
        return found.empty() ? nullptr : found.front();                                 \
    }

// The client's view of a linear pattern. The object owns the definition handed to its constructor,
// and its getters and setters work on that one. The seeds and directions can be read here but have
// no setters, while the counts, spacings, flags and skipped instances have accessor pairs.
class LinearPatternData final : public FeatureData<ILinearPatternFeatureData, LinearPatternDefinition> {
public:
    LinearPatternData(std::shared_ptr<HostState> state, HostFeature& feature,
                      std::unique_ptr<LinearPatternDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ILinearPatternFeatureData") {}

    // The total given to the skipped-items macro is worked out from the two counts at the time of
    // the call. A client that enlarges the pattern must therefore set the counts before the
    // skipped numbers: with 3 by 2 instances the numbers 1 to 5 are taken, and 6 is refused until
    // a count grows. Placements checks the numbers again through RefusalOf, which covers counts
    // lowered afterwards.
    HOSTSTANDIN_KIND_VALUE(D1TotalInstances, LONG, count1)
    HOSTSTANDIN_KIND_VALUE(D2TotalInstances, LONG, count2)
    HOSTSTANDIN_KIND_REAL(D1Spacing, spacing1)
    HOSTSTANDIN_KIND_REAL(D2Spacing, spacing2)
    HOSTSTANDIN_KIND_FLAG(D1ReverseDirection, reverse1)
    HOSTSTANDIN_KIND_FLAG(D2ReverseDirection, reverse2)
    HOSTSTANDIN_KIND_FLAG(GeometryPattern, geometryPattern)
    HOSTSTANDIN_SKIPPED_ITEMS(m_definition->Values().count1 * m_definition->Values().count2)
    HOSTSTANDIN_KIND_FLAG(VarySketch, varySketch)
    HOSTSTANDIN_KIND_FLAG(D2PatternSeedOnly, seedOnly)
    HOSTSTANDIN_PATTERN_SEEDS
    HOSTSTANDIN_EDGE_WRAPPER
    HOSTSTANDIN_PATTERN_DIRECTION(D1Axis, &m_definition->FirstDirection())
    HOSTSTANDIN_PATTERN_DIRECTION(D2Axis, m_definition->SecondDirection() ? &*m_definition->SecondDirection() : nullptr)
    HRESULT GetD2IsSpecified(VARIANT_BOOL* specified) override {
        // Tells whether a second direction was recorded, not whether it is used. A pattern created
        // with a second direction selected but a second count of 1 still answers VARIANT_TRUE.
        HOSTSTANDIN_DATA_ENTER("GetD2IsSpecified");
        if (specified == nullptr) return E_POINTER;
        *specified = m_definition->SecondDirection() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

// The client's view of a circular pattern, built like the linear one but with a single count and
// one direction, the axis of rotation. Whether Spacing means the step or the whole angle depends
// on EqualSpacing; Placements makes that choice.
class CircularPatternData final : public FeatureData<ICircularPatternFeatureData, CircularPatternDefinition> {
public:
    CircularPatternData(std::shared_ptr<HostState> state, HostFeature& feature,
                        std::unique_ptr<CircularPatternDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ICircularPatternFeatureData") {}

    // Skipped numbers are checked against this count when they are set, so a larger count has to
    // be set before numbers that need it.
    HOSTSTANDIN_KIND_VALUE(TotalInstances, LONG, count)
    HOSTSTANDIN_KIND_REAL(Spacing, spacing)
    HOSTSTANDIN_KIND_FLAG(ReverseDirection, reverse)
    HOSTSTANDIN_KIND_FLAG(GeometryPattern, geometryPattern)
    HOSTSTANDIN_SKIPPED_ITEMS(m_definition->Values().count)
    HOSTSTANDIN_KIND_FLAG(EqualSpacing, equalSpacing)
    HOSTSTANDIN_KIND_FLAG(VarySketch, varySketch)
    HOSTSTANDIN_PATTERN_SEEDS
    HOSTSTANDIN_EDGE_WRAPPER
    HOSTSTANDIN_PATTERN_DIRECTION(Axis, &m_definition->AxisReference())
};

// The client's view of a mirror. It has no count of instances and no skipped ones, because a
// mirror makes a single placement.
class MirrorData final : public FeatureData<IMirrorPatternFeatureData, MirrorPatternDefinition> {
public:
    MirrorData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<MirrorPatternDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IMirrorPatternFeatureData") {}

    HOSTSTANDIN_KIND_FLAG(GeometryPattern, geometryPattern)
    HRESULT GetMirrorFeatureCount(LONG* count) override {
        // Counts the same seeds as GetPatternFeatureCount, so the two calls give the same number.
        HOSTSTANDIN_DATA_ENTER("GetMirrorFeatureCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Seeds().size());
        return S_OK;
    }
    HOSTSTANDIN_PATTERN_SEEDS
    HRESULT GetMirrorPlane(IDispatch** plane) override {
        if (plane == nullptr) return E_POINTER;
        *plane = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetMirrorPlane");
        // The two early answers differ on purpose: E_FAIL means the part is no longer there,
        // S_FALSE that the object has no access to the part's entities at the moment.
        if (!LivePart()) return E_FAIL;
        if (!m_access) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            const MirrorReference& reference = m_definition->PlaneReference();
            CComPtr<IDispatch> found;
            // The plane feature is preferred and is handed out as its IFeature. A mirror made on a
            // planar face has no such feature, and the kept face is looked up in the part instead.
            if (reference.plane && !reference.plane->deleted)
                found = static_cast<IFeature*>(reference.plane.p);
            else if (reference.face) {
                auto wrappers = Wrappers({*reference.face});
                if (!wrappers.empty()) found = wrappers.front();
            }
            // A deleted plane or a face that cannot be found again is not an error for the client:
            // the output stays null and the call answers S_FALSE.
            if (!found) return S_FALSE;
            *plane = found.Detach();
            return S_OK;
        });
    }
};

// The client's view of a sketch-driven pattern. Its instances are not stored as a number but
// follow from the single points of the sketch, so the count changes when the sketch does.
class SketchPatternData final : public FeatureData<ISketchPatternFeatureData, SketchPatternDefinition> {
public:
    SketchPatternData(std::shared_ptr<HostState> state, HostFeature& feature,
                      std::unique_ptr<SketchPatternDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ISketchPatternFeatureData") {}

    HOSTSTANDIN_KIND_FLAG(UseCentroid, useCentroid)
    HOSTSTANDIN_KIND_FLAG(GeometryPattern, geometryPattern)
    HRESULT GetInstanceCount(LONG* count) override {
        // Counts the points of the sketch as it is now, which can be one more than the copies
        // made. With 5 single points and no centroid, the answer is 5, while Placements yields 4
        // moves because the first point stands for the seed. A sketch that is gone gives 0.
        HOSTSTANDIN_DATA_ENTER("GetInstanceCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Points().size());
        return S_OK;
    }
    HOSTSTANDIN_PATTERN_SEEDS
    HRESULT GetSketch(IDispatch** sketch) override {
        if (sketch == nullptr) return E_POINTER;
        *sketch = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetSketch");
        if (!LivePart()) return E_FAIL;
        HostFeature* found = m_definition->ProfileSketch();
        // Without access, or when the sketch is gone, the call answers S_FALSE with the null
        // stored above. Otherwise the raw pointer is given a reference of its own for the caller.
        if (!m_access || found == nullptr || found->deleted) return S_FALSE;
        *sketch = static_cast<IFeature*>(found);
        (*sketch)->AddRef();
        return S_OK;
    }
};

/// The single points of a sketch (those no segment ends, centres or passes through), in order.
std::vector<kernel::Point> SinglePoints(const SketchDefinition& sketch) {
    // Points are told apart by their ids, not by where they lie. A single point that happens to
    // sit on a line still counts, as long as no segment names its id.
    std::set<int> used;
    for (const SketchSegmentData& segment : sketch.Segments()) {
        used.insert({segment.start, segment.end, segment.centre});
        // Spline-like segments hold further points besides their start, end and centre. Without
        // this line those would be taken for places to put an instance.
        used.insert(segment.throughPoints.begin(), segment.throughPoints.end());
    }
    // The sketch's own order is kept, and it matters: SketchPatternDefinition::Placements takes
    // the first of these points as the seed's place.
    std::vector<kernel::Point> points;
    for (const SketchPointData& point : sketch.Points())
        if (used.count(point.id) == 0) points.push_back(point.position);
    return points;
}

// Gives borrowed pointers with no reference of their own, so the list is valid only while the
// definition or someone else keeps the features alive.
std::vector<HostFeature*> Features(const std::vector<CComPtr<HostFeature>>& features) {
    std::vector<HostFeature*> out;
    for (const auto& feature : features) out.push_back(feature.p);
    return out;
}

}  // namespace

// ---- references ------------------------------------------------------------------------------------------

std::optional<kernel::Axis> PatternReference::Resolve() const {
    // An axis feature is read afresh, so the pattern follows it when it moves. Without one, as for
    // a straight edge, the line recorded at selection is used unchanged.
    if (!axis) return line;
    // No fallback to the recorded line: a deleted axis makes the direction unresolved, and
    // Placements then refuses the pattern instead of building it along an old position.
    if (axis->deleted) return std::nullopt;
    return AxisOfSelected(static_cast<IFeature*>(axis.p));
}

std::optional<kernel::Plane> MirrorReference::Resolve() const {
    // A mirror on a face uses the plane recorded when the face was selected. A reference plane
    // feature is asked for its present origin and normal below.
    if (!plane) return fixed;
    if (plane->deleted) return std::nullopt;
    const auto* definition = dynamic_cast<const ReferencePlaneDefinition*>(&plane->Definition());
    // The feature's definition must still be that of a reference plane, or there is no origin and
    // normal to read.
    if (definition == nullptr) return std::nullopt;
    return kernel::Plane{definition->Origin(), definition->Normal()};
}

// Returns an empty string when the values can be built, or the reason for the client. It is called
// both before the feature is created and again by Placements, so values edited later pass the same
// rules. The checks run in an order that later ones depend on.
std::string RefusalOf(const LinearPatternValues& values) {
    if (values.count1 < 1 || values.count2 < 1) return "a pattern has one instance at least along each direction";
    // The product is taken in 64 bits, because two large LONG counts would overflow: 100000 by
    // 100000 is 10000000000. The seed is counted, so 1 by 1 is refused and 1 by 2 is enough.
    if (static_cast<long long>(values.count1) * values.count2 < 2) return "a pattern has two instances at least";
    if (static_cast<long long>(values.count1) * values.count2 > kMostInstances)
        return "a pattern has at most " + std::to_string(kMostInstances) + " instances";
    // A spacing matters only where its direction has more than one instance. With counts 4 and 1
    // the second spacing may be 0. Direction is given by the reverse flags, which is why a
    // negative spacing is refused.
    if (values.count1 > 1 && !(std::isfinite(values.spacing1) && values.spacing1 > 0.0))
        return "the spacing of the first direction must be positive";
    if (values.count2 > 1 && !(std::isfinite(values.spacing2) && values.spacing2 > 0.0))
        return "the spacing of the second direction must be positive";
    // The plain LONG product cannot overflow here, since the limit above has already held it to
    // kMostInstances.
    return RefusalOfSkipped(values.skipped, values.count1 * values.count2);
}

// The same contract as for linear values: empty means the pattern can be built. The count includes
// the seed, so a count of 10000 still passes and asks for up to 9999 copies.
std::string RefusalOf(const CircularPatternValues& values) {
    if (values.count < 2) return "a circular pattern has two instances at least";
    if (values.count > kMostInstances) return "a pattern has at most " + std::to_string(kMostInstances) + " instances";
    // A negative angle is accepted and turns the other way, unlike a linear spacing. An angle of 0
    // would lay the instances on the seed.
    if (!std::isfinite(values.spacing) || values.spacing == 0.0) return "the angle between instances must not be 0";
    return RefusalOfSkipped(values.skipped, values.count);
}

// ---- the shared repeat -----------------------------------------------------------------------------------

kernel::Status PatternDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    // For callers that do not need to know which faces and edges came from where. The history is
    // filled by the same code and then dropped.
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Works in two passes. First each seed gives its tool, and the derived class turns the tools into
// placements; then each tool is repeated at those placements and combined with the solids.
// Collecting the tools first means that they are made before this pattern changes the solids, and
// that a seed which cannot be used stops the pattern before anything is altered.
kernel::Status PatternDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    if (m_seeds.empty()) return Refused("the pattern has no feature to repeat");
    std::vector<FeatureTool> tools;
    for (const auto& seed : m_seeds) {
        // A seed is kept alive by its smart pointer even after it leaves the part, so the deleted
        // flag has to be asked for besides null.
        if (!seed || seed->deleted) return Refused("a feature the pattern repeats is gone");
        if (seed->suppressed) return Refused("the feature " + std::string(seed->Name().begin(), seed->Name().end()) +
                                             " that the pattern repeats is suppressed");
        // The seed's tool as it was made, on the solids before it.
        std::vector<kernel::Shape> before;
        // When the seed has no live part, or nothing stood before it as with a first feature, the
        // list is empty and the tool is made against the present solids instead.
        if (std::shared_ptr<PartModel> part = seed->LivePart()) before = part->SolidsBefore(seed);
        auto tool = seed->Definition().PatternTool(before.empty() ? solids : before);
        if (!tool) return tool.error();
        tools.push_back(*tool);
    }
    // The placements leave out the seed itself, whose shape is already in the solids. The tools
    // are passed along because a sketch pattern may need their centroid.
    auto placements = Placements(tools);
    if (!placements) return placements.error();
    // Nothing to place is a success that leaves the solids unchanged, for example when the
    // instances other than the seed are all skipped.
    if (placements->empty()) return {};
    for (const FeatureTool& tool : tools) {
        auto instances = kernel::patternShape(tool.solid, *placements);
        if (!instances) return instances.error();
        // The instances of one tool are fused first, so overlapping copies become one shape and
        // the part is combined once per tool, not once per copy. A lone instance, as in a mirror,
        // needs no fusing.
        auto together = instances->size() == 1 ? kernel::Result<kernel::Shape>(instances->front())
                                               : kernel::fuseAll(*instances);
        if (!together) return together.error();
        kernel::ShapeHistory step;
        // The tool's effect decides between cutting and joining, so one pattern can repeat a boss
        // and a hole together. Tools are applied in seed order, each on the solids the former one
        // left.
        if (kernel::Status applied = CombineWithPart(*together, tool.effect == FeatureTool::Effect::Remove, true, solids, step);
            !applied)
            return applied;
        // Each combination records its own step, and the steps are appended in the order they ran
        // so that the history leads from the first solids to the last.
        history.append(step);
    }
    return {};
}

// The features this pattern depends on: its seeds, then the axes, plane or sketch given by the
// derived class. References may contain null, for a direction given by an edge for instance, and
// those entries are dropped here.
std::vector<HostFeature*> PatternDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> parents = Features(m_seeds);
    for (HostFeature* reference : References())
        if (reference != nullptr) parents.push_back(reference);
    return parents;
}

// ---- linear ------------------------------------------------------------------------------------------------

namespace {

// Compares the features by identity and in order, so the seeds A, B and B, A count as different.
bool SameSeeds(const std::vector<CComPtr<HostFeature>>& a, const std::vector<CComPtr<HostFeature>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].p != b[i].p) return false;
    return true;
}

// Compares the axis feature by identity and the recorded line coordinate by coordinate, with no
// tolerance. Two references to one axis feature therefore differ if their recorded lines do.
bool SameReference(const PatternReference& a, const PatternReference& b) {
    const kernel::Axis& p = a.line;
    const kernel::Axis& q = b.line;
    return a.axis.p == b.axis.p && p.origin.x == q.origin.x && p.origin.y == q.origin.y && p.origin.z == q.origin.z &&
           p.direction.x == q.direction.x && p.direction.y == q.direction.y && p.direction.z == q.direction.z;
}

// Exact comparison, including the spacings and the order of the skipped numbers: 1, 2 and 2, 1 are
// not the same. A field added to the values has to be added here as well, or a change to it would
// pass as no change.
bool SameValues(const LinearPatternValues& a, const LinearPatternValues& b) {
    return a.count1 == b.count1 && a.count2 == b.count2 && a.spacing1 == b.spacing1 && a.spacing2 == b.spacing2 &&
           a.reverse1 == b.reverse1 && a.reverse2 == b.reverse2 && a.skipped == b.skipped &&
           a.geometryPattern == b.geometryPattern && a.varySketch == b.varySketch && a.seedOnly == b.seedOnly;
}

// The circular counterpart, with the same need to be extended together with the values.
bool SameValues(const CircularPatternValues& a, const CircularPatternValues& b) {
    return a.count == b.count && a.spacing == b.spacing && a.reverse == b.reverse && a.skipped == b.skipped &&
           a.geometryPattern == b.geometryPattern && a.equalSpacing == b.equalSpacing && a.varySketch == b.varySketch;
}

}  // namespace

LinearPatternDefinition::LinearPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, PatternReference first,
                                                 std::optional<PatternReference> second, LinearPatternValues values)
    : PatternDefinition(std::move(seeds)), m_first(std::move(first)), m_second(std::move(second)), m_values(values) {}

// Gives one translation for each instance that is made, measured from the seed. The tools are not
// used, because the moves depend on the directions and spacings alone.
kernel::Result<std::vector<kernel::Transform>> LinearPatternDefinition::Placements(const std::vector<FeatureTool>&) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    // The first direction has to resolve even when its count is 1 and the instances all lie along
    // the second.
    auto first = m_first.Resolve();
    if (!first) return Refused("the pattern's first direction is gone");
    // Normalizing makes the spacing a true distance whatever length the reference's direction has,
    // and the sign carries the reverse flag.
    kernel::Vector d1 = first->direction.normalized() * (m_values.reverse1 ? -1.0 : 1.0);
    kernel::Vector d2;
    // The second direction is resolved only when it is used. With a second count of 1 a deleted
    // second axis does not stop the pattern.
    if (m_values.count2 > 1) {
        auto second = m_second ? m_second->Resolve() : std::nullopt;
        if (!second) return Refused("the pattern's second direction is gone");
        d2 = second->direction.normalized() * (m_values.reverse2 ? -1.0 : 1.0);
    }
    std::vector<kernel::Transform> placements;
    for (LONG j = 0; j < m_values.count2; ++j) {
        for (LONG i = 0; i < m_values.count1; ++i) {
            // Instances are numbered along the first direction, then row by row. With 3 by 2
            // instances, i = 1 and j = 1 give 1 * 3 + 1 = 4. The skipped numbers use this
            // numbering, so changing the first count makes the same number mean another place.
            const LONG index = j * m_values.count1 + i;
            if (index == 0 || Skipped(m_values.skipped, index)) continue;
            // With seedOnly the second direction repeats the seed alone and not the whole first
            // row. A 3 by 2 pattern then keeps instances 1, 2 and 3 and drops 4 and 5.
            if (m_values.seedOnly && i > 0 && j > 0) continue;
            // The two offsets add up. With spacings 10 and 20, the instance at i = 2 and j = 1
            // moves by 20 along the first direction and 20 along the second.
            placements.push_back(kernel::Transform::translation(d1 * (i * m_values.spacing1) +
                                                                d2 * (j * m_values.spacing2)));
        }
    }
    return placements;
}

std::vector<HostFeature*> LinearPatternDefinition::References() const {
    // An entry is null when its direction comes from an edge or when there is no second direction.
    // ReferencedFeatures filters these out.
    return {m_first.axis.p, m_second ? m_second->axis.p : nullptr};
}

// The copy holds the same seed and axis features, not copies of them, so both definitions see a
// seed deleted or suppressed later.
std::unique_ptr<FeatureDefinition> LinearPatternDefinition::Clone() const { return std::make_unique<LinearPatternDefinition>(*this); }

// A definition of another type is different, not an error. The second directions are compared only
// after both are known to be present or both absent, since they are read through the optional.
bool LinearPatternDefinition::SameAs(const FeatureDefinition& other) const {
    const auto* same = dynamic_cast<const LinearPatternDefinition*>(&other);
    return same != nullptr && SameSeeds(m_seeds, same->m_seeds) && SameReference(m_first, same->m_first) &&
           m_second.has_value() == same->m_second.has_value() &&
           (!m_second || SameReference(*m_second, *same->m_second)) && SameValues(m_values, same->m_values);
}

CComPtr<IDispatch> LinearPatternDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<LinearPatternData>(feature, *this);
}

// ---- circular ------------------------------------------------------------------------------------------------

CircularPatternDefinition::CircularPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, PatternReference axis,
                                                     CircularPatternValues values)
    : PatternDefinition(std::move(seeds)), m_axis(std::move(axis)), m_values(values) {}

// Gives one rotation about the axis for each instance but the seed and the skipped ones. The tools
// are not needed.
kernel::Result<std::vector<kernel::Transform>> CircularPatternDefinition::Placements(const std::vector<FeatureTool>&) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    auto axis = m_axis.Resolve();
    if (!axis) return Refused("the pattern's axis is gone");
    // With equal spacing the given angle is the whole sweep, shared by the count; otherwise it is
    // the step itself. A spacing of 6.0 with 4 instances gives a step of 1.5 in the first case and
    // turns of 1.5, 3.0 and 4.5.
    const double angle = m_values.equalSpacing ? m_values.spacing / m_values.count : m_values.spacing;
    const double step = m_values.reverse ? -angle : angle;
    std::vector<kernel::Transform> placements;
    // Instance 0 is the seed and stays where it is, so the loop starts at 1.
    for (LONG i = 1; i < m_values.count; ++i) {
        if (Skipped(m_values.skipped, i)) continue;
        // Each turn is taken from the seed's position and not from the former instance, so
        // skipping one leaves the others in place and rounding does not build up.
        auto turn = kernel::Transform::rotation(*axis, step * i);
        if (!turn) return turn.error();
        placements.push_back(*turn);
    }
    return placements;
}

// Null when the axis is a straight edge; ReferencedFeatures leaves it out then.
std::vector<HostFeature*> CircularPatternDefinition::References() const { return {m_axis.axis.p}; }

std::unique_ptr<FeatureDefinition> CircularPatternDefinition::Clone() const { return std::make_unique<CircularPatternDefinition>(*this); }

// Seeds, axis and values must all agree; any other kind of definition compares as different.
bool CircularPatternDefinition::SameAs(const FeatureDefinition& other) const {
    const auto* same = dynamic_cast<const CircularPatternDefinition*>(&other);
    return same != nullptr && SameSeeds(m_seeds, same->m_seeds) && SameReference(m_axis, same->m_axis) &&
           SameValues(m_values, same->m_values);
}

CComPtr<IDispatch> CircularPatternDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<CircularPatternData>(feature, *this);
}

// ---- mirror ----------------------------------------------------------------------------------------------------

MirrorPatternDefinition::MirrorPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, MirrorReference plane,
                                                 MirrorValues values)
    : PatternDefinition(std::move(seeds)), m_plane(std::move(plane)), m_values(values) {}

// A single reflection, so ApplyTracked places one copy of each tool and the seed itself stays. The
// plane is resolved at each build, which lets the mirror follow a reference plane that has moved.
kernel::Result<std::vector<kernel::Transform>> MirrorPatternDefinition::Placements(const std::vector<FeatureTool>&) const {
    auto plane = m_plane.Resolve();
    if (!plane) return Refused("the mirror's plane is gone");
    auto mirror = kernel::Transform::mirror(*plane);
    if (!mirror) return mirror.error();
    return std::vector<kernel::Transform>{*mirror};
}

// Null for a mirror on a face, which has no plane feature to depend on.
std::vector<HostFeature*> MirrorPatternDefinition::References() const { return {m_plane.plane.p}; }

std::unique_ptr<FeatureDefinition> MirrorPatternDefinition::Clone() const { return std::make_unique<MirrorPatternDefinition>(*this); }

CComPtr<IDispatch> MirrorPatternDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<MirrorData>(feature, *this);
}

// ---- sketch-driven ----------------------------------------------------------------------------------------------

SketchPatternDefinition::SketchPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, CComPtr<HostFeature> sketch,
                                                 SketchPatternValues values)
    : PatternDefinition(std::move(seeds)), m_sketch(std::move(sketch)), m_values(values) {}

// An empty list stands both for a sketch that is gone and for one without single points. That is
// enough for a count, but Placements checks the sketch itself so that it can give separate
// reasons.
std::vector<kernel::Point> SketchPatternDefinition::Points() const {
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return {};
    return SinglePoints(*m_sketch->Sketch());
}

// Turns each single point into a move from a reference place to that point. The reference is the
// first point, or the common centroid of the tools when useCentroid is set.
kernel::Result<std::vector<kernel::Transform>> SketchPatternDefinition::Placements(
    const std::vector<FeatureTool>& tools) const {
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return Refused("the pattern's sketch is gone");
    const SketchDefinition& sketch = *m_sketch->Sketch();
    const std::vector<kernel::Point> points = SinglePoints(sketch);
    if (points.empty()) return Refused("the pattern's sketch has no point");
    // The seed is taken to belong to the first point. For points at (0,0), (10,0) and (10,5) the
    // moves are (0,0), (10,0) and (10,5); the first is dropped below and two copies remain.
    kernel::Point reference = points.front();
    if (m_values.useCentroid) {
        // The centroid is taken over the tools together and not one by one, so several seeds keep
        // their places relative to each other as they move.
        std::vector<kernel::Shape> solids;
        for (const FeatureTool& tool : tools) solids.push_back(tool.solid);
        auto mass = kernel::massProperties(CompoundOf(solids));
        if (!mass) return mass.error();
        reference = mass->centroid;
    }
    // The seeds move in the sketch's plane only.
    const kernel::Vector normal = sketch.Frame().normal.normalized();
    std::vector<kernel::Transform> placements;
    for (const kernel::Point& point : points) {
        kernel::Vector move = point - reference;
        // Takes out the part of the move along the normal, which is there when the centroid lies
        // above or below the sketch. With normal (0,0,1) the move (3,4,5) loses 5 along it and
        // becomes (3,4,0). A spatial sketch has no single plane to stay in and keeps the full
        // move.
        if (!sketch.Frame().spatial) move = move - normal * kernel::dot(move, normal);
        // A move of no length would put the copy on the seed. This drops the first point when it
        // is the reference, and a point that falls on the centroid's projection.
        if (move.length() <= kernel::kLinearTolerance) continue;
        placements.push_back(kernel::Transform::translation(move));
    }
    return placements;
}

// The sketch is a parent of the pattern besides its seeds, since its points decide the placements.
std::vector<HostFeature*> SketchPatternDefinition::References() const { return {m_sketch.p}; }

std::unique_ptr<FeatureDefinition> SketchPatternDefinition::Clone() const { return std::make_unique<SketchPatternDefinition>(*this); }

CComPtr<IDispatch> SketchPatternDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<SketchPatternData>(feature, *this);
}

// ---- the calls ------------------------------------------------------------------------------------------

namespace {

/// The features selected with a mark that a pattern can repeat (not sketches, planes or axes).
std::vector<CComPtr<HostFeature>> SeedsOf(const std::vector<SelectedObject>& selected, const PartModel& part) {
    // Keeps the order of selection and drops a feature selected twice, which would otherwise have
    // its tool applied twice.
    std::vector<CComPtr<HostFeature>> seeds;
    for (const SelectedObject& object : selected) {
        auto* feature = dynamic_cast<HostFeature*>(object.object.p);
        // The cast gives null for selected objects that are not features, such as faces and edges.
        // A negative position means that the feature is not in this part.
        if (feature == nullptr || part.PositionOf(feature) < 0 || feature->Sketch() != nullptr) continue;
        if (feature->Definition().SelectionType() != hostapi::kSelectBodyFeature) continue;
        if (std::find(seeds.begin(), seeds.end(), feature) == seeds.end()) seeds.emplace_back(feature);
    }
    return seeds;
}

// Takes the first selected object that yields an axis and passes over the others, so extra objects
// with the same mark do no harm. Empty when none does.
std::optional<PatternReference> ReferenceOf(const std::vector<SelectedObject>& selected) {
    for (const SelectedObject& object : selected) {
        auto axis = AxisOfSelected(object.object);
        if (!axis) continue;
        PatternReference reference;
        auto* feature = dynamic_cast<HostFeature*>(object.object.p);
        // The feature is kept so that Resolve can read it again later. The line is recorded in
        // both cases, but Resolve uses it only when no axis feature is set.
        if (feature != nullptr) reference.axis = feature;
        reference.line = *axis;
        // For an edge, a reference is kept so that the data object can find it again and hand it
        // to the client. The placements use the recorded line, so a failure to make this reference
        // does not refuse the direction.
        if (const kernel::Shape edge = SelectedEntityShape(object.object, EntityBase::kEdge); !edge.isNull())
            if (auto kept = EntityReference::Of(edge)) reference.edge = *kept;
        return reference;
    }
    return std::nullopt;
}

// Takes the first reference plane or planar face among the selected objects, in selection order.
// Curved faces and other objects are passed over, and the result is empty when nothing fits.
std::optional<MirrorReference> PlaneReferenceOf(const std::vector<SelectedObject>& selected) {
    for (const SelectedObject& object : selected) {
        auto* feature = dynamic_cast<HostFeature*>(object.object.p);
        if (feature != nullptr && dynamic_cast<const ReferencePlaneDefinition*>(&feature->Definition()) != nullptr) {
            MirrorReference reference;
            // The fixed plane is not filled in, since Resolve reads the origin and normal from the
            // feature whenever one is set.
            reference.plane = feature;
            return reference;
        }
        EntityBase* entity = EntityOf(object.object);
        // The entity has to be resolved before its shape is read below; one that cannot be found
        // in the part is passed over.
        if (entity == nullptr || entity->GetKind() != EntityBase::kFace || FAILED(entity->Resolve())) continue;
        auto info = kernel::surfaceInfo(entity->Shape());
        if (!info || info->kind != kernel::SurfaceKind::Plane) continue;
        MirrorReference reference;
        // Records where the face lies now, which is what Resolve returns for a mirror on a face.
        // The reference to the face itself serves to hand it out in GetMirrorPlane.
        reference.fixed = kernel::Plane{info->origin, info->faceNormal};
        if (auto kept = EntityReference::Of(entity->Shape())) reference.face = *kept;
        return reference;
    }
    return std::nullopt;
}

// The output may be null, as it is for the IModelDoc calls that return no feature. Otherwise the
// caller gets a reference of its own to release.
HRESULT Handed(HostFeature* made, IFeature** feature) {
    if (feature != nullptr) {
        *feature = made;
        made->AddRef();
    }
    return S_OK;
}

}  // namespace

// Checks run from the selection to the values to the directions, and the first that fails leaves
// its reason in lastFailure and answers S_FALSE; E_FAIL is kept for a document that is not live.
// The selection is read by mark: 4 for the seeds, 1 and 2 for the directions.
HRESULT HostDocument::CreateLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2, bool reverse1,
                                          bool reverse2, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Cleared first, so that a reason left by an earlier call is not read as belonging to this
        // one.
        m_part->lastFailure.clear();
        std::vector<CComPtr<HostFeature>> seeds = SeedsOf(SelectedWithMark(4), *m_part);
        if (seeds.empty()) {
            m_part->lastFailure = "a pattern repeats the features selected with mark 4, and none is";
            return S_FALSE;
        }
        LinearPatternValues values;
        values.count1 = count1;
        values.count2 = count2;
        values.spacing1 = spacing1;
        values.spacing2 = spacing2;
        values.reverse1 = reverse1;
        values.reverse2 = reverse2;
        // Placements repeats this check, but doing it here refuses bad values before a feature is
        // made.
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        std::optional<PatternReference> first = ReferenceOf(SelectedWithMark(1));
        if (!first) {
            m_part->lastFailure = "the pattern's first direction, a straight edge or an axis selected with mark 1, is missing";
            return S_FALSE;
        }
        std::optional<PatternReference> second = ReferenceOf(SelectedWithMark(2));
        // A second direction is required only for more than one row. If one is selected with a
        // count of 1 it is still stored with the pattern.
        if (count2 > 1 && !second) {
            m_part->lastFailure = "the pattern's second direction, a straight edge or an axis selected with mark 2, is missing";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<LinearPatternDefinition>(std::move(seeds), *first, second, values));
        // The selection is cleared only after success, so after a refusal the client's selections
        // are still there for another try.
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return Handed(made, feature);
    });
}

// The same course as the linear call, with the axis under mark 1. The equal-spacing flag is not a
// parameter here, so it stays as CircularPatternValues sets it by default.
HRESULT HostDocument::CreateCircularPattern(LONG count, double spacing, bool reverse, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        std::vector<CComPtr<HostFeature>> seeds = SeedsOf(SelectedWithMark(4), *m_part);
        if (seeds.empty()) {
            m_part->lastFailure = "a pattern repeats the features selected with mark 4, and none is";
            return S_FALSE;
        }
        CircularPatternValues values;
        values.count = count;
        values.spacing = spacing;
        values.reverse = reverse;
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        std::optional<PatternReference> axis = ReferenceOf(SelectedWithMark(1));
        if (!axis) {
            m_part->lastFailure = "the pattern's axis, an axis or a straight edge selected with mark 1, is missing";
            return S_FALSE;
        }
        HostFeature* made =
            m_part->AddGeometryFeature(std::make_unique<CircularPatternDefinition>(std::move(seeds), *axis, values));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return Handed(made, feature);
    });
}

// The marks differ from the other patterns: the seeds are read from mark 1 and the plane from mark
// 2. Seeds selected with mark 4 are not seen here.
HRESULT HostDocument::CreateMirror(bool geometryPattern, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        std::vector<CComPtr<HostFeature>> seeds = SeedsOf(SelectedWithMark(1), *m_part);
        if (seeds.empty()) {
            m_part->lastFailure = "a mirror repeats the features selected with mark 1, and none is";
            return S_FALSE;
        }
        std::optional<MirrorReference> plane = PlaneReferenceOf(SelectedWithMark(2));
        if (!plane) {
            m_part->lastFailure = "the mirror's plane, a reference plane or planar face selected with mark 2, is missing";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<MirrorPatternDefinition>(std::move(seeds), *plane, MirrorValues{geometryPattern}));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return Handed(made, feature);
    });
}

// Needs the seeds under mark 4 and one sketch under any other mark. The number of points is not
// looked at here; Placements refuses a sketch without single points.
HRESULT HostDocument::CreateSketchPattern(bool useCentroid, bool geometryPattern, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // An open sketch is closed before the selection is read, so the pattern works from a
        // finished sketch.
        if (m_part->openSketch != nullptr) CloseSketch();
        std::vector<CComPtr<HostFeature>> seeds = SeedsOf(SelectedWithMark(4), *m_part);
        if (seeds.empty()) {
            m_part->lastFailure = "a pattern repeats the features selected with mark 4, and none is";
            return S_FALSE;
        }
        CComPtr<HostFeature> sketch;
        // Goes through the whole selection, because the sketch has no fixed mark. The first sketch
        // of this part in selection order is taken.
        for (const SelectedObject& selected : m_part->selection) {
            auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
            if (selected.mark != 4 && candidate != nullptr && candidate->Sketch() != nullptr &&
                m_part->PositionOf(candidate) >= 0) {
                sketch = candidate;
                break;
            }
        }
        if (!sketch) {
            m_part->lastFailure = "a sketch pattern takes the points of a selected sketch, and none is";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<SketchPatternDefinition>(
            std::move(seeds), sketch, SketchPatternValues{useCentroid, geometryPattern}));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return Handed(made, feature);
    });
}

// The older form of the call, which returns no feature: it passes null for the output, and the
// client learns the outcome from the HRESULT. The two strings are not used. Comparing with
// VARIANT_FALSE takes any nonzero value as true, not just VARIANT_TRUE.
HRESULT HostDocument::FeatureLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2,
                                           VARIANT_BOOL reverse1, VARIANT_BOOL reverse2, BSTR, BSTR) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::FeatureLinearPattern");
    return CreateLinearPattern(count1, spacing1, count2, spacing2, reverse1 != VARIANT_FALSE,
                               reverse2 != VARIANT_FALSE, nullptr);
}

// Passes on to CreateCircularPattern in the same way, without returning the feature and without
// using the string.
HRESULT HostDocument::FeatureCircularPattern(LONG count, double spacing, VARIANT_BOOL reverse, BSTR) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::FeatureCircularPattern");
    return CreateCircularPattern(count, spacing, reverse != VARIANT_FALSE, nullptr);
}

}  // namespace hoststandin::detail
