// Reference axes and 3-D sketches: the axis through the selection, its IRefAxis, and the
// document calls that open and close 3-D sketches; the references planes and axes keep, their
// data objects, and reference planes fixed by constraints on their references.
#include "platform/host/detail/ReferenceGeometry.h"

#include "platform/host/IRefAxis.h"
#include "platform/host/IRefAxisFeatureData.h"
#include "platform/host/IRefPlaneFeatureData.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"

namespace hoststandin::detail {

namespace {

// Holds copies of the axis's two points, so it keeps reporting the axis as it stood when
// FeatureObject made it, even if the feature's definition is replaced later.
class RefAxisObject final : public HostObject<IRefAxis> {
public:
    RefAxisObject(std::shared_ptr<HostState> state, kernel::Point first, kernel::Point second)
        : HostObject(std::move(state)), m_first(first), m_second(second) {}

    // The array needs room for six doubles: the first point goes in from index 0 and the second
    // from index 3.
    HRESULT GetRefAxisParams(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IRefAxis::GetRefAxisParams");
        if (values == nullptr) return E_POINTER;
        Store(m_first, values);
        Store(m_second, values + 3);
        return S_OK;
    }

private:
    kernel::Point m_first;
    kernel::Point m_second;
};

// Gives a null shape for an object that is no entity, is of another kind or no longer resolves, so
// callers need only one isNull test.
kernel::Shape ShapeOf(IUnknown* object, EntityBase::Kind kind) {
    EntityBase* entity = EntityOf(object);
    if (entity == nullptr || entity->GetKind() != kind || FAILED(entity->Resolve())) return {};
    return entity->Shape();
}

/// The point a selected sketch point or vertex stands for.
std::optional<kernel::Point> PointOfSelected(IUnknown* object, CComPtr<HostFeature>& sketch) {
    // A sketch point is read through the live sketch, so the position is the present one. The
    // sketch argument is set only when this succeeds; for a vertex it stays as the caller passed
    // it, which is how InsertAxis knows whether there is a parent sketch to record.
    if (const SketchItem* item = SketchItem::From(object); item != nullptr && item->Ref().point) {
        const SketchDefinition* definition = item->LiveSketch();
        if (definition == nullptr) return std::nullopt;
        const SketchPointData* point = definition->FindPoint(item->Ref().id);
        if (point == nullptr) return std::nullopt;
        sketch = item->SketchFeature();
        return point->position;
    }
    const kernel::Shape vertex = ShapeOf(object, EntityBase::kVertex);
    if (vertex.isNull()) return std::nullopt;
    auto point = kernel::vertexPoint(vertex);
    if (!point) return std::nullopt;
    return *point;
}

/// What a reference is now: a point, a line (a point of it and its direction) or a plane (its
/// origin, normal and x direction).
struct ReferenceShape {
    // The kind decides which fields mean something: a point fills only point, a line adds
    // direction, and a plane uses direction for its normal and fills xDirection too.
    enum class Kind { Point, Line, Plane };
    Kind kind = Kind::Point;
    kernel::Point point;
    kernel::Vector direction;
    kernel::Vector xDirection;
};

// A feature can outlive its place in the part because references hold it by CComPtr, so a non-null
// pointer is not enough: it must also be undeleted and still have a position in this part.
bool InPart(const HostFeature* feature, const PartModel& part) {
    return feature != nullptr && !feature->deleted && part.PositionOf(feature) >= 0;
}

// Reads the geometry afresh on each call rather than trusting what was stored at selection. An
// empty result covers both a reference that is gone and one of an unusable form, such as a curved
// edge or a cylindrical face.
std::optional<ReferenceShape> ShapeOfReference(const GeometryReference& reference, const PartModel& part) {
    ReferenceShape out;
    switch (reference.type) {
        case hostapi::kSelectFace:
        case hostapi::kSelectEdge:
        case hostapi::kSelectVertex: {
            // The shape and point kept at selection serve as a key, which is looked up in the
            // part's present solids.
            auto found = EntityReference{reference.shape, reference.point}.Resolve(part.Context()->Solids());
            if (!found) return std::nullopt;
            // The kind is left at its default, Point, so only the position has to be filled in.
            if (reference.type == hostapi::kSelectVertex) {
                auto at = kernel::vertexPoint(*found);
                if (!at) return std::nullopt;
                out.point = *at;
                return out;
            }
            if (reference.type == hostapi::kSelectEdge) {
                auto info = kernel::curveInfo(*found);
                if (!info || info->kind != kernel::CurveKind::Line) return std::nullopt;
                out.kind = ReferenceShape::Kind::Line;
                out.point = info->origin;
                // A reversed edge runs against its curve, so the curve's direction is negated to
                // follow the edge. For a curve along (1,0,0) under a reversed edge, the reference
                // points along (-1,0,0).
                out.direction = (info->edgeReversed ? -info->direction : info->direction).normalized();
                return out;
            }
            auto info = kernel::surfaceInfo(*found);
            if (!info || info->kind != kernel::SurfaceKind::Plane) return std::nullopt;
            out.kind = ReferenceShape::Kind::Plane;
            out.point = info->origin;
            // Takes the normal of the face, not of the bare surface, so the sign of a distance or
            // angle is reckoned from the side the face looks to.
            out.direction = info->faceNormal.normalized();
            out.xDirection = info->refDirection.normalized();
            return out;
        }
        case hostapi::kSelectReferencePlane: {
            if (!InPart(reference.feature, part)) return std::nullopt;
            // The type code was stored at selection, so the definition is checked again before its
            // frame is read. Reading the frame here means a changed plane gives its new position.
            const auto* plane = dynamic_cast<const ReferencePlaneDefinition*>(&reference.feature->Definition());
            if (plane == nullptr) return std::nullopt;
            out.kind = ReferenceShape::Kind::Plane;
            out.point = plane->Origin();
            out.direction = plane->Normal();
            out.xDirection = plane->XDirection();
            return out;
        }
        case hostapi::kSelectReferenceAxis: {
            if (!InPart(reference.feature, part)) return std::nullopt;
            const auto* axis = dynamic_cast<const ReferenceAxisDefinition*>(&reference.feature->Definition());
            if (axis == nullptr) return std::nullopt;
            out.kind = ReferenceShape::Kind::Line;
            out.point = axis->First();
            out.direction = axis->Axis().direction;
            return out;
        }
        case hostapi::kSelectSketchPoint:
        case hostapi::kSelectSketchSegment: {
            if (!InPart(reference.feature, part) || reference.feature->Sketch() == nullptr) return std::nullopt;
            const SketchDefinition& sketch = *reference.feature->Sketch();
            if (reference.type == hostapi::kSelectSketchPoint) {
                const SketchPointData* point = sketch.FindPoint(reference.item);
                if (point == nullptr) return std::nullopt;
                out.point = point->position;
                return out;
            }
            const SketchSegmentData* segment = sketch.FindSegment(reference.item);
            // Only a straight segment has a direction; an arc or another curve gives a null
            // pointer here. A line no longer than the linear tolerance is refused as well, since
            // normalizing such a short vector gives no dependable direction.
            const auto* line = segment != nullptr ? std::get_if<kernel::LineSegment>(&segment->curve) : nullptr;
            if (line == nullptr || kernel::distance(line->start, line->end) <= kernel::kLinearTolerance)
                return std::nullopt;
            out.kind = ReferenceShape::Kind::Line;
            out.point = line->start;
            out.direction = (line->end - line->start).normalized();
            return out;
        }
        default: return std::nullopt;
    }
}

// The message is meant for the user: CreatePlaneOnReferences copies it into the part's
// lastFailure.
kernel::Error NoPlane(const std::string& why) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, why); }

/// A unit vector square to v.
kernel::Vector SquareTo(const kernel::Vector& v) {
    // Crossing with the x axis fails when v lies along it, so v with an x part of 0.9 or more is
    // crossed with the y axis instead. For a unit v this keeps the cross product well away from
    // zero: (0,0,1) gives (0,1,0), and (1,0,0) gives (0,0,1).
    const kernel::Vector other = std::abs(v.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
    return kernel::cross(v, other).normalized();
}

/// v turned by angle about the unit axis (right-handed).
kernel::Vector Turned(const kernel::Vector& v, const kernel::Vector& axis, double angle) {
    // This is Rodrigues' rotation formula, with the angle in radians; it holds only when the axis
    // has length one. Turning (1,0,0) about (0,0,1) by a quarter turn leaves just the cross
    // product term, (0,1,0).
    return v * std::cos(angle) + kernel::cross(axis, v) * std::sin(angle) + axis * (kernel::dot(axis, v) * (1.0 - std::cos(angle)));
}

// Expects unit vectors, for which the length of the cross product is the sine of the angle between
// them. Opposite directions count as parallel too.
bool Parallel(const kernel::Vector& a, const kernel::Vector& b) { return kernel::cross(a, b).length() <= 1e-9; }

// Reports a plane's references by index, 0 to 2, from the definition it owns. An index in that
// range without an entry is not an error: the getters answer with a neutral value or S_FALSE.
class RefPlaneData final : public FeatureData<IRefPlaneFeatureData, ReferencePlaneDefinition> {
public:
    RefPlaneData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ReferencePlaneDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IRefPlaneFeatureData") {}

    HRESULT GetConstraint(LONG index, LONG* constraint) override {
        HOSTSTANDIN_DATA_ENTER("GetConstraint");
        if (constraint == nullptr) return E_POINTER;
        if (index < 0 || index > 2) return E_INVALIDARG;
        // A plane made by CreatePlaneOnReferences keeps all three entries, so an entry with
        // nothing selected still reports the constraint it was given. Only an index past the end
        // of the list gives -1.
        const PlaneReference* reference = At(index);
        *constraint = reference != nullptr ? reference->constraint : -1;
        return S_OK;
    }
    HRESULT GetConstraintValue(LONG index, double* value) override {
        HOSTSTANDIN_DATA_ENTER("GetConstraintValue");
        if (value == nullptr) return E_POINTER;
        if (index < 0 || index > 2) return E_INVALIDARG;
        // As with the constraint, a missing entry is answered with success and 0.0, so callers
        // tell it from a true zero by the -1 of GetConstraint.
        const PlaneReference* reference = At(index);
        *value = reference != nullptr ? reference->value : 0.0;
        return S_OK;
    }
    HRESULT GetReference(LONG index, LONG* type, IDispatch** entity) override {
        // Each output is cleared on its own before any check, so that every early return, even the
        // one for a single null pointer, leaves nothing stale in the other.
        if (type != nullptr) *type = hostapi::kSelectNothing;
        if (entity != nullptr) *entity = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetReference");
        if (type == nullptr || entity == nullptr) return E_POINTER;
        if (index < 0 || index > 2) return E_INVALIDARG;
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part || !m_access) return E_FAIL;
        const PlaneReference* reference = At(index);
        // An entry can hold a constraint without an entity; S_FALSE with the cleared outputs tells
        // the caller so.
        if (reference == nullptr || reference->entity.type == hostapi::kSelectNothing) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            // The wrapper is made before either output is written, so type and entity are set
            // together or not at all. A reference that can no longer be found ends in S_FALSE, and
            // on success Detach passes the wrapper's count to the caller.
            CComPtr<IDispatch> wrapper = ReferenceWrapper(reference->entity, *part);
            if (!wrapper) return S_FALSE;
            *type = reference->entity.type;
            *entity = wrapper.Detach();
            return S_OK;
        });
    }

private:
    // The pointer leads into the definition's own list and is good only while that list is
    // unchanged. Callers check the index against 0 to 2 first; this adds the test against the
    // entries really kept.
    const PlaneReference* At(LONG index) const {
        const auto& references = m_definition->References();
        return static_cast<std::size_t>(index) < references.size() ? &references[static_cast<std::size_t>(index)] : nullptr;
    }
};

// Reports what the axis was made from, as two parallel arrays of objects and type codes. It reads
// the reference list, not the parent features that the definition stores beside it.
class RefAxisData final : public FeatureData<IRefAxisFeatureData, ReferenceAxisDefinition> {
public:
    RefAxisData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ReferenceAxisDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IRefAxisFeatureData") {}

    HRESULT GetSelectionsCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetSelectionsCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->References().size());
        return S_OK;
    }
    HRESULT GetSelections(VARIANT* entities, VARIANT* types) override {
        if (entities == nullptr || types == nullptr) return E_POINTER;
        // VariantInit only marks the variants empty and does not release what they held, so the
        // caller must pass variants that own nothing. It runs after the null check because it
        // writes through both pointers.
        VariantInit(entities);
        VariantInit(types);
        HOSTSTANDIN_DATA_ENTER("GetSelections");
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part || !m_access) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            std::vector<CComPtr<IDispatch>> objects;
            std::vector<LONG> codes;
            // A reference that is gone still adds a null object beside its type code, so both
            // arrays have the length given by GetSelectionsCount and entry i of one belongs to
            // entry i of the other.
            for (const GeometryReference& reference : m_definition->References()) {
                objects.push_back(ReferenceWrapper(reference, *part));
                codes.push_back(reference.type);
            }
            const HRESULT stored = StoreDispatchArray(objects, entities);
            if (FAILED(stored)) return stored;
            return StoreLongArray(codes, types);
        });
    }
};

}  // namespace

// Turns a selected object into something that can be stored and found again later by
// ShapeOfReference and ReferenceWrapper. Features, sketch items and body entities are tried in
// turn, and whatever cannot serve as a reference gives an empty result.
std::optional<GeometryReference> ReferenceOfSelected(IUnknown* object, const PartModel& part) {
    GeometryReference reference;
    // Once the object proves to be a feature the answer is settled here: a reference plane or axis
    // is taken and any other feature, such as a whole sketch, is refused.
    if (auto* feature = dynamic_cast<HostFeature*>(object)) {
        if (!InPart(feature, part)) return std::nullopt;
        if (dynamic_cast<const ReferencePlaneDefinition*>(&feature->Definition()) != nullptr)
            reference.type = hostapi::kSelectReferencePlane;
        else if (dynamic_cast<const ReferenceAxisDefinition*>(&feature->Definition()) != nullptr)
            reference.type = hostapi::kSelectReferenceAxis;
        else
            return std::nullopt;
        reference.feature = feature;
        return reference;
    }
    if (const SketchItem* item = SketchItem::From(object)) {
        const SketchDefinition* sketch = item->LiveSketch();
        if (sketch == nullptr) return std::nullopt;
        reference.type = item->Ref().point ? hostapi::kSelectSketchPoint : hostapi::kSelectSketchSegment;
        reference.feature = item->SketchFeature();
        // The feature and the item's id are what later lookups go by; the position stored next is
        // the one at the time of selection and is not read back by ShapeOfReference for sketch
        // items.
        reference.item = item->Ref().id;
        reference.point = sketch->PositionOf(item->Ref());
        return reference;
    }
    EntityBase* entity = EntityOf(object);
    // The entity must belong to this part's own context, since later lookups search only that
    // context's solids. An entity of a temporary context or one that no longer resolves is refused
    // for the same reason: it could not be found again.
    if (entity == nullptr || entity->Context() != part.Context() || entity->Context()->IsTemporary() ||
        FAILED(entity->Resolve()))
        return std::nullopt;
    switch (entity->GetKind()) {
        case EntityBase::kFace: reference.type = hostapi::kSelectFace; break;
        case EntityBase::kEdge: reference.type = hostapi::kSelectEdge; break;
        case EntityBase::kVertex: reference.type = hostapi::kSelectVertex; break;
        default: return std::nullopt;
    }
    auto made = EntityReference::Of(entity->Shape());
    if (!made) return std::nullopt;
    reference.shape = made->shape;
    reference.point = made->point;
    return reference;
}

// The way back from ReferenceOfSelected: it makes an object for the reference as it is now, or
// returns null when the reference is gone.
CComPtr<IDispatch> ReferenceWrapper(const GeometryReference& reference, const PartModel& part) {
    const auto& context = part.Context();
    switch (reference.type) {
        case hostapi::kSelectFace:
        case hostapi::kSelectEdge:
        case hostapi::kSelectVertex: {
            auto found = EntityReference{reference.shape, reference.point}.Resolve(context->Solids());
            if (!found) return nullptr;
            if (reference.type == hostapi::kSelectFace) return CComPtr<IDispatch>(MakeFace(context, *found).p);
            if (reference.type == hostapi::kSelectEdge) return CComPtr<IDispatch>(MakeEdge(context, *found).p);
            return CComPtr<IDispatch>(MakeVertex(context, *found).p);
        }
        case hostapi::kSelectReferencePlane:
        case hostapi::kSelectReferenceAxis:
            if (!InPart(reference.feature, part)) return nullptr;
            // The cast to IFeature settles which interface pointer is handed out as IDispatch, and
            // the CComPtr built from it adds the count that the caller receives.
            return CComPtr<IDispatch>(static_cast<IFeature*>(reference.feature.p));
        case hostapi::kSelectSketchPoint:
        case hostapi::kSelectSketchSegment: {
            if (!InPart(reference.feature, part) || reference.feature->Sketch() == nullptr) return nullptr;
            const SketchDefinition& sketch = *reference.feature->Sketch();
            if (reference.type == hostapi::kSelectSketchPoint) {
                // The id is looked up before wrapping, so no object is made for a point that has
                // since been removed from the sketch.
                if (sketch.FindPoint(reference.item) == nullptr) return nullptr;
                return CComPtr<IDispatch>(MakeSketchPoint(reference.feature, reference.item).p);
            }
            if (sketch.FindSegment(reference.item) == nullptr) return nullptr;
            return CComPtr<IDispatch>(MakeSketchSegment(reference.feature, reference.item).p);
        }
        default: return nullptr;
    }
}

// Tries the ways to fix a plane in a set order and takes the first that fits: distance, angle,
// parallel, perpendicular to a line, coincident plane, three points, then lines. The order matters
// when constraints are combined, since a later way is not looked at once an earlier one has
// matched.
kernel::Result<PlaneFrame> PlaneOfConstraints(const std::vector<PlaneReference>& references, const PartModel& part) {
    struct Taken {
        ReferenceShape shape;
        LONG constraint;
        double value;
    };
    std::vector<Taken> taken;
    for (std::size_t i = 0; i < references.size(); ++i) {
        const PlaneReference& reference = references[i];
        // Empty entries are passed over rather than removed, so i still counts places and the
        // message below names the place the user filled, starting from 1.
        if (reference.entity.type == hostapi::kSelectNothing) continue;
        auto shape = ShapeOfReference(reference.entity, part);
        // One lost reference fails the whole plane, even if the others would be enough, so a plane
        // is not quietly built on fewer references than were asked for.
        if (!shape) return NoPlane("reference " + std::to_string(i + 1) + " is gone or is no point, line or plane");
        taken.push_back({*shape, reference.constraint, reference.value});
    }
    if (taken.empty()) return NoPlane("a plane by references needs at least one reference");
    // A constraint is a set of bits. The test for a positive value comes first because -1, which
    // GetConstraint reports for no reference, has all its bits set and would otherwise match every
    // constraint.
    auto has = [](const Taken& t, LONG bit) { return t.constraint > 0 && (t.constraint & bit) != 0; };
    auto sign = [&](const Taken& t) { return has(t, hostapi::kPlaneFlip) ? -1.0 : 1.0; };
    // Returns the first match in the order of the references, so with two planes at a distance the
    // earlier one is used.
    auto find = [&](ReferenceShape::Kind kind, LONG bit) -> const Taken* {
        for (const Taken& t : taken)
            if (t.shape.kind == kind && has(t, bit)) return &t;
        return nullptr;
    };
    using Kind = ReferenceShape::Kind;
    // These lists and the results of find point into taken, so nothing may be added to taken from
    // here on. Points and lines count only when marked coincident.
    std::vector<const Taken*> points;
    std::vector<const Taken*> lines;
    for (const Taken& t : taken) {
        if (t.shape.kind == Kind::Point && has(t, hostapi::kPlaneCoincident)) points.push_back(&t);
        if (t.shape.kind == Kind::Line && has(t, hostapi::kPlaneCoincident)) lines.push_back(&t);
    }
    PlaneFrame frame;
    // The flip moves the plane to the other side but leaves its normal alone. From the plane z = 0
    // with normal (0,0,1), a distance of 2 puts the origin at z = 2, and with the flip at z = -2,
    // the normal being (0,0,1) both times.
    if (const Taken* plane = find(Kind::Plane, hostapi::kPlaneDistance)) {
        if (!std::isfinite(plane->value)) return NoPlane("the distance is not a number");
        frame.normal = plane->shape.direction;
        frame.origin = plane->shape.point + frame.normal * (sign(*plane) * plane->value);
        frame.xDirection = plane->shape.xDirection;
        return frame;
    }
    if (const Taken* plane = find(Kind::Plane, hostapi::kPlaneAngle)) {
        if (lines.empty()) return NoPlane("a plane at an angle runs through a line");
        const ReferenceShape& line = lines.front()->shape;
        // Takes the part of the normal along the line away, so the new plane contains the line
        // even when the line is tilted to the reference plane. With normal (0,0,1), line (1,0,0)
        // and an angle of pi/2, nothing is removed and the turn gives the normal (0,-1,0).
        const kernel::Vector square = plane->shape.direction - line.direction * kernel::dot(plane->shape.direction, line.direction);
        // A line along the normal leaves nothing after the subtraction, and a zero vector cannot
        // be normalized or turned.
        if (square.length() <= 1e-9) return NoPlane("the line of a plane at an angle lies along the plane's normal");
        frame.normal = Turned(square.normalized(), line.direction, sign(*plane) * plane->value).normalized();
        frame.origin = line.point;
        // The line is square to the new normal by the way that normal was made, so it can serve as
        // the x direction.
        frame.xDirection = line.direction;
        return frame;
    }
    if (const Taken* plane = find(Kind::Plane, hostapi::kPlaneParallel)) {
        if (points.empty()) return NoPlane("a parallel plane runs through a point");
        // Here the flip turns the normal round, since the point alone fixes where the plane lies
        // and there is no side to choose.
        frame.normal = plane->shape.direction * sign(*plane);
        frame.origin = points.front()->shape.point;
        frame.xDirection = plane->shape.xDirection;
        return frame;
    }
    if (const Taken* line = find(Kind::Line, hostapi::kPlanePerpendicular)) {
        frame.normal = line->shape.direction * sign(*line);
        // A coincident point is optional here; without one the plane passes through the line's own
        // point, which for a sketch line is its start.
        frame.origin = points.empty() ? line->shape.point : points.front()->shape.point;
        // A line fixes the normal but no turn about it, so some direction in the plane has to be
        // picked; the same normal gives the same one each time.
        frame.xDirection = SquareTo(frame.normal);
        return frame;
    }
    // Comes after the other plane constraints, so a plane marked both coincident and at a distance
    // is treated as one at a distance. It also comes before the points, which are then not used.
    if (const Taken* plane = find(Kind::Plane, hostapi::kPlaneCoincident)) {
        frame.normal = plane->shape.direction * sign(*plane);
        frame.origin = plane->shape.point;
        frame.xDirection = plane->shape.xDirection;
        return frame;
    }
    if (points.size() >= 3) {
        const kernel::Point& a = points[0]->shape.point;
        const kernel::Point& b = points[1]->shape.point;
        const kernel::Point& c = points[2]->shape.point;
        // The order of the points sets the side: (0,0,0), (1,0,0), (0,1,0) give the normal
        // (0,0,1), and swapping the last two gives (0,0,-1). Points after the third are ignored.
        frame.normal = kernel::cross(b - a, c - a);
        // Measured against the product of the two side lengths, so the test depends on the angle
        // between the sides and not on the size of the triangle. Two equal points give a zero
        // cross product and are refused here too.
        if (frame.normal.length() <= 1e-12 * std::max((b - a).length() * (c - a).length(), 1e-300))
            return NoPlane("the three points lie on one line");
        frame.normal = frame.normal.normalized();
        frame.origin = a;
        frame.xDirection = b - a;
        return frame;
    }
    // A line needs either exactly one point or a second line. One point wins over a second line,
    // while one line with two points fits nothing here and ends in the last refusal.
    if (!lines.empty() && (points.size() == 1 || lines.size() >= 2)) {
        const ReferenceShape& line = lines.front()->shape;
        // With a point, the normal is square to the line and to the way from the line to the
        // point: the x axis and (0,1,0) give (0,0,1). Two parallel lines have directions whose
        // cross product is zero, so the way from one line to the other takes the second
        // direction's place.
        kernel::Vector normal;
        if (points.size() == 1)
            normal = kernel::cross(line.direction, points.front()->shape.point - line.point);
        else if (!Parallel(line.direction, lines[1]->shape.direction))
            normal = kernel::cross(line.direction, lines[1]->shape.direction);
        else
            normal = kernel::cross(line.direction, lines[1]->shape.point - line.point);
        // Catches a point lying on the line and the same line given twice, where any plane around
        // the line would fit.
        if (normal.length() <= 1e-12) return NoPlane("the references lie on one line");
        // Only the first line's flip is read; a flip on the point or on the second line changes
        // nothing.
        frame.normal = normal.normalized() * sign(*lines.front());
        frame.origin = line.point;
        frame.xDirection = line.direction;
        return frame;
    }
    return NoPlane("the references and their constraints fix no plane");
}

std::unique_ptr<FeatureDefinition> ReferencePlaneDefinition::Clone() const {
    return std::make_unique<ReferencePlaneDefinition>(*this);
}

CComPtr<IDispatch> ReferencePlaneDefinition::DefinitionObject(HostFeature& feature) const {
    // A system plane offers no data object to read or edit, so callers must be ready for null.
    if (m_system) return nullptr;
    return MakeFeatureData<RefPlaneData>(feature, *this);
}

// Lists each feature once, however many references use it. Faces, edges and vertices carry no
// feature and are reported by ReferencedEntities instead.
std::vector<HostFeature*> ReferencePlaneDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> out;
    for (const PlaneReference& reference : m_references)
        if (reference.entity.feature && std::find(out.begin(), out.end(), reference.entity.feature.p) == out.end())
            out.push_back(reference.entity.feature.p);
    return out;
}

// Gives the shapes as stored at selection, without looking them up in the present solids.
// References to features and sketch items have a null shape and are left out.
std::vector<kernel::Shape> ReferencePlaneDefinition::ReferencedEntities() const {
    std::vector<kernel::Shape> out;
    for (const PlaneReference& reference : m_references)
        if (!reference.entity.shape.isNull()) out.push_back(reference.entity.shape);
    return out;
}

ReferenceAxisDefinition::ReferenceAxisDefinition(kernel::Point first, kernel::Point second,
                                                 std::vector<CComPtr<HostFeature>> parents,
                                                 std::vector<GeometryReference> references)
    : m_first(first), m_second(second), m_parents(std::move(parents)), m_references(std::move(references)) {}

std::vector<kernel::Shape> ReferenceAxisDefinition::ReferencedEntities() const {
    std::vector<kernel::Shape> out;
    for (const GeometryReference& reference : m_references)
        if (!reference.shape.isNull()) out.push_back(reference.shape);
    return out;
}

std::unique_ptr<FeatureDefinition> ReferenceAxisDefinition::Clone() const {
    // The copy has its own points and lists, but its CComPtr members share the features themselves
    // with the original.
    return std::make_unique<ReferenceAxisDefinition>(*this);
}

CComPtr<IDispatch> ReferenceAxisDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<RefAxisData>(feature, *this);
}

CComPtr<IDispatch> ReferenceAxisDefinition::FeatureObject(const std::shared_ptr<HostState>& state) const {
    return CComPtr<IDispatch>(new RefAxisObject(state, m_first, m_second));
}

// InsertAxis records the sketch of a selected point both as a parent and in a reference, so
// references are checked against the list to keep each such feature from appearing twice. The
// pointers are not counted and rely on the definition keeping its features alive.
std::vector<HostFeature*> ReferenceAxisDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> parents;
    for (const auto& parent : m_parents) parents.push_back(parent.p);
    for (const GeometryReference& reference : m_references)
        if (reference.feature && std::find(parents.begin(), parents.end(), reference.feature.p) == parents.end())
            parents.push_back(reference.feature.p);
    return parents;
}

// The two points must differ for the direction to exist; InsertAxis refuses points that coincide
// and otherwise sets them one unit apart.
kernel::Axis ReferenceAxisDefinition::Axis() const { return kernel::Axis{m_first, (m_second - m_first).normalized()}; }

// Accepts a reference axis or a straight edge. A feature of another sort is answered with nothing
// straight away, and a curved edge fails the curve check.
std::optional<kernel::Axis> AxisOfSelected(IUnknown* object) {
    if (auto* feature = dynamic_cast<HostFeature*>(static_cast<IUnknown*>(object))) {
        if (auto* axis = dynamic_cast<const ReferenceAxisDefinition*>(&feature->Definition()))
            return axis->Axis();
        return std::nullopt;
    }
    const kernel::Shape edge = ShapeOf(object, EntityBase::kEdge);
    if (edge.isNull()) return std::nullopt;
    auto info = kernel::curveInfo(edge);
    if (!info || info->kind != kernel::CurveKind::Line) return std::nullopt;
    // Follows the edge's own sense, as ShapeOfReference does, so the axis made from an edge and
    // the reference kept for it point the same way.
    const kernel::Vector direction = info->edgeReversed ? -info->direction : info->direction;
    return kernel::Axis{info->origin, direction.normalized()};
}

// ---- the document's calls ------------------------------------------------------------------------------

HRESULT HostDocument::InsertAxis(VARIANT_BOOL* inserted) {
    if (inserted != nullptr) *inserted = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertAxis");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        constexpr const char* kAxisNeeds =
            "an axis runs through two points, along a straight edge, a sketch line or a cylindrical face, or where "
            "two planes meet";
        std::vector<kernel::Point> points;
        std::vector<CComPtr<HostFeature>> parents;
        std::vector<GeometryReference> references;
        std::vector<kernel::Plane> planes;
        std::optional<kernel::Axis> line;
        int lines = 0;
        for (const SelectedObject& selected : m_part->selection) {
            // Can be empty while the geometry below is still usable, because the helpers for
            // points and edges do not check that the entity belongs to this part. The axis is then
            // made, but that selection is not kept as a reference.
            std::optional<GeometryReference> reference = ReferenceOfSelected(selected.object, *m_part);
            CComPtr<HostFeature> sketch;
            if (auto point = PointOfSelected(selected.object, sketch)) {
                points.push_back(*point);
                // Two points of one sketch make it a parent only once.
                if (sketch && std::find(parents.begin(), parents.end(), sketch) == parents.end())
                    parents.push_back(sketch);
            } else if (auto edgeAxis = AxisOfSelected(selected.object)) {
                // A further line overwrites this one, which does no harm because the count then
                // exceeds one and the combination is refused.
                line = edgeAxis;
                ++lines;
            } else if (reference && reference->type == hostapi::kSelectSketchSegment) {
                auto shape = ShapeOfReference(*reference, *m_part);
                if (!shape || shape->kind != ReferenceShape::Kind::Line) {
                    m_part->lastFailure = kAxisNeeds;
                    return S_OK;
                }
                line = kernel::Axis{shape->point, shape->direction};
                ++lines;
            } else if (reference && reference->type == hostapi::kSelectReferencePlane) {
                auto shape = ShapeOfReference(*reference, *m_part);
                if (!shape) {
                    m_part->lastFailure = kAxisNeeds;
                    return S_OK;
                }
                planes.push_back(kernel::Plane{shape->point, shape->direction});
            } else {
                const kernel::Shape face = ShapeOf(selected.object, EntityBase::kFace);
                // A null face is turned into an error result, so the checks below need not tell it
                // from a face whose surface cannot be read.
                auto info = face.isNull() ? kernel::Result<kernel::SurfaceInfo>(kernel::makeError(
                                                kernel::ErrorCode::InvalidArgument, "no face"))
                                          : kernel::surfaceInfo(face);
                if (info && info->kind == kernel::SurfaceKind::Cylinder) {
                    line = kernel::Axis{info->origin, info->axis.normalized()};
                    ++lines;
                } else if (info && info->kind == kernel::SurfaceKind::Plane) {
                    planes.push_back(kernel::Plane{info->origin, info->faceNormal.normalized()});
                } else {
                    // One selection that fits nowhere, such as a conical face, refuses the whole
                    // call instead of being skipped.
                    m_part->lastFailure = kAxisNeeds;
                    return S_OK;
                }
            }
            if (reference) references.push_back(*reference);
        }
        kernel::Point first;
        kernel::Point second;
        // The combination must match exactly: a third point, or a plane selected beside two
        // points, leads to the refusal at the end.
        if (points.size() == 2 && lines == 0 && planes.empty()) {
            first = points[0];
            second = points[1];
            if (kernel::distance(first, second) <= kernel::kLinearTolerance) {
                m_part->lastFailure = "the two points of an axis coincide";
                return S_OK;
            }
        } else if (points.empty() && lines == 1 && planes.empty()) {
            // The second point only marks the direction, one unit along. For an edge the origin is
            // that of its curve, which need not be an end of the edge.
            first = line->origin;
            second = line->origin + line->direction;
        } else if (points.empty() && lines == 0 && planes.size() == 2) {
            // Where the two planes meet: the point of that line nearest the first plane's origin.
            const kernel::Vector direction = kernel::cross(planes[0].normal, planes[1].normal);
            // With unit normals this length is the sine of the angle between the planes, so it
            // catches planes facing opposite ways as well as the same way.
            if (direction.length() <= 1e-9) {
                m_part->lastFailure = "the two planes of an axis are parallel";
                return S_OK;
            }
            const kernel::Vector n1 = planes[0].normal;
            const kernel::Vector n2 = planes[1].normal;
            // The distance of each plane from the world origin along its normal, which lets the
            // two planes be written as dot(n1, p) = d1 and dot(n2, p) = d2.
            const double d1 = kernel::dot(n1, planes[0].origin - kernel::Point{});
            const double d2 = kernel::dot(n2, planes[1].origin - kernel::Point{});
            const double n12 = kernel::dot(n1, n2);
            const double det = 1.0 - n12 * n12;
            // Solves both equations for a point made of n1 and n2 alone, which needs unit normals.
            // For the planes x = 2 and y = 3 with normals (1,0,0) and (0,1,0), n12 is 0 and det is
            // 1, so the point is (2,3,0).
            const kernel::Vector onBoth = n1 * ((d1 - d2 * n12) / det) + n2 * ((d2 - d1 * n12) / det);
            const kernel::Point base = kernel::Point{} + onBoth;
            const kernel::Vector unit = direction.normalized();
            // Slides that point along the line to sit beside the first plane's origin, so the axis
            // lies near the geometry and not near the world origin. With the planes x = 2 and y =
            // 3 and a first origin of (2,5,7), the shift is 7 and first becomes (2,3,7).
            first = base + unit * kernel::dot(planes[0].origin - base, unit);
            second = first + unit;
        } else {
            m_part->lastFailure = kAxisNeeds;
            return S_OK;
        }
        // The part takes over the definition and the pointer returned is not owned here. The
        // parents and references are moved away, so neither list may be used after this.
        HostFeature* made = m_part->AddFeature(
            std::make_unique<ReferenceAxisDefinition>(first, second, std::move(parents), std::move(references)));
        // Selecting changes the selection, so it has to wait until the loop over the selected
        // objects is done.
        m_part->Select(static_cast<IFeature*>(made), hostapi::kSelectReferenceAxis, 0, first, false);
        if (inserted != nullptr) *inserted = VARIANT_TRUE;
        return S_OK;
    });
}

// Works out the plane from the current selection before adding anything, so a refusal leaves the
// part without a new feature. Refusals return S_FALSE with the reason in lastFailure and leave the
// plane argument unwritten, so callers must set it themselves beforehand.
HRESULT HostDocument::CreatePlaneOnReferences(const std::array<LONG, 3>& constraints, const std::array<double, 3>& values,
                                              IFeature** plane) {
    if (FAILED(Live())) return E_FAIL;
    for (double value : values)
        if (!std::isfinite(value)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // Reference i is what was selected with mark i; what carries no mark of its own (0)
        // takes the first place left, in the order it was selected.
        std::array<const SelectedObject*, 3> slots{};
        // Marked objects are placed first so that unmarked ones cannot take their places. With
        // marks 0, 2, 0 in order of selection, the second object gets place 2, then the first gets
        // place 0 and the third place 1. The places point into the selection, which must stay
        // unchanged until they have been read.
        for (const SelectedObject& selected : m_part->selection)
            if ((selected.mark == 1 || selected.mark == 2) && slots[static_cast<std::size_t>(selected.mark)] == nullptr)
                slots[static_cast<std::size_t>(selected.mark)] = &selected;
        for (const SelectedObject& selected : m_part->selection) {
            if (std::find(slots.begin(), slots.end(), &selected) != slots.end()) continue;
            // A second object with a mark already used is dropped here and does not move to a free
            // place. Marks other than 1 and 2 are treated as unmarked.
            if (selected.mark == 1 || selected.mark == 2) continue;
            auto empty = std::find(slots.begin(), slots.end(), nullptr);
            if (empty == slots.end()) {
                m_part->lastFailure = "a plane takes three references at most";
                return S_FALSE;
            }
            *empty = &selected;
        }
        // All three entries are kept, filled or not, so that entry i goes on matching constraint i
        // and value i when the data object reads them by index.
        std::vector<PlaneReference> references(3);
        for (std::size_t i = 0; i < 3; ++i) {
            references[i].constraint = constraints[i];
            references[i].value = values[i];
            if (slots[i] == nullptr) continue;
            auto reference = ReferenceOfSelected(slots[i]->object, *m_part);
            if (!reference) {
                m_part->lastFailure = "reference " + std::to_string(i + 1) +
                                      " is no face, edge, vertex, reference plane or axis, sketch point or segment";
                return S_FALSE;
            }
            references[i].entity = *reference;
        }
        // Uses the same stored form of the references that the feature will keep, so what can be
        // made here can be worked out again from the definition.
        auto frame = PlaneOfConstraints(references, *m_part);
        if (!frame) {
            m_part->lastFailure = frame.error().message;
            return S_FALSE;
        }
        HostFeature* made = m_part->AddFeature(std::make_unique<ReferencePlaneDefinition>(
            frame->origin, frame->xDirection, frame->normal, false, std::move(references)));
        m_part->Select(static_cast<IFeature*>(made), hostapi::kSelectReferencePlane, 0, frame->origin, false);
        // The part keeps its own hold on the feature; the extra count belongs to the caller, who
        // must release it.
        if (plane != nullptr) {
            *plane = made;
            made->AddRef();
        }
        return S_OK;
    });
}

HRESULT HostDocument::BlankRefGeom() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::BlankRefGeom");
    return ShowReferenceGeometry(false);
}

HRESULT HostDocument::UnblankRefGeom() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::UnblankRefGeom");
    return ShowReferenceGeometry(true);
}

// Changes only reference planes and axes and passes over everything else selected, sketches
// included. It succeeds even when nothing was changed.
HRESULT HostDocument::ShowReferenceGeometry(bool shown) {
    if (FAILED(Live())) return E_FAIL;
    for (const SelectedObject& selected : m_part->selection) {
        auto* feature = dynamic_cast<HostFeature*>(selected.object.p);
        if (feature == nullptr) continue;
        const FeatureDefinition& definition = feature->Definition();
        if (dynamic_cast<const ReferencePlaneDefinition*>(&definition) != nullptr ||
            dynamic_cast<const ReferenceAxisDefinition*>(&definition) != nullptr)
            feature->hidden = !shown;
    }
    return S_OK;
}

HRESULT HostDocument::Insert3DSketch() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::Insert3DSketch");
    return Toggle3DSketch();
}

// The argument is accepted but has no effect; the call does the same as Insert3DSketch.
HRESULT HostDocument::Insert3DSketch2(SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::Insert3DSketch2");
    return Toggle3DSketch();
}

// One call opens a sketch and the next closes it. Whichever sketch is open gets closed, since its
// kind is not checked, and it is left selected so that the next command can use it.
HRESULT HostDocument::Toggle3DSketch() {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        if (HostFeature* open = m_part->openSketch) {
            // Holds a count on the sketch so that it is still there to be selected, whatever
            // CloseSketch lets go of.
            CComPtr<HostFeature> keep(open);
            CloseSketch();
            m_part->Select(static_cast<IFeature*>(open), hostapi::kSelectSketch, 0, {}, false);
            return S_OK;
        }
        // A spatial sketch lies on no plane or face, hence the null feature and the empty shape
        // beside its frame.
        HostFeature* sketch =
            m_part->AddFeature(std::make_unique<SketchDefinition>(SketchFrame::Spatial(), nullptr, kernel::Shape{}));
        m_part->openSketch = sketch;
        // What was selected before is dropped, so commands used inside the new sketch start with
        // an empty selection.
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
