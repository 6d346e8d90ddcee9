// References of definitions to entities of the part, and the selection access and entity
// arrays of the data objects.
#include "platform/host/detail/FeatureData.h"

#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"

#include <limits>

namespace hoststandin::detail {

namespace {

/// How far from its point an entity found by the point may lie (metres).
constexpr double kReferenceTolerance = 1e-6;

// These words go only into error texts, where they follow "the" or precede a number, so they stay
// lower case and singular.
const char* KindName(kernel::ShapeType type) {
    switch (type) {
        case kernel::ShapeType::Face: return "face";
        case kernel::ShapeType::Edge: return "edge";
        case kernel::ShapeType::Vertex: return "vertex";
        default: return "entity";
    }
}

// Faces and the other kinds are matched differently: the first face that holds the point wins at
// once, while edges and vertices are all measured and the closest is judged against the tolerance
// after the loop. Any other type falls through to NotFound.
kernel::Result<kernel::Shape> ByPoint(const kernel::Shape& root, kernel::ShapeType type, const kernel::Point& point) {
    const kernel::Topology topology(root);
    double best = std::numeric_limits<double>::infinity();
    kernel::Shape nearest;
    if (type == kernel::ShapeType::Face) {
        for (const kernel::Shape& face : topology.faces()) {
            // Only Inside counts, not a point on the boundary, because a boundary point is shared
            // with the neighbouring face and would not tell the two apart. A face whose
            // classification fails is passed over.
            auto state = kernel::classifyPointOnFace(face, point, kReferenceTolerance);
            if (state && *state == kernel::PointState::Inside) return face;
        }
    } else if (type == kernel::ShapeType::Edge) {
        for (const kernel::Shape& edge : topology.edges()) {
            auto near = kernel::closestPointOnEdge(edge, point);
            // The strict comparison keeps the first of two equally near edges, so the result then
            // depends on the order in which the topology lists them.
            if (near && near->distance < best) {
                best = near->distance;
                nearest = edge;
            }
        }
    } else if (type == kernel::ShapeType::Vertex) {
        for (const kernel::Shape& vertex : topology.vertices()) {
            auto at = kernel::vertexPoint(vertex);
            if (at && kernel::distance(*at, point) < best) {
                best = kernel::distance(*at, point);
                nearest = vertex;
            }
        }
    }
    // A face search that found nothing also arrives here, with nearest still null. For an edge, a
    // distance of 0.0000005 m is accepted and one of 0.000002 m is refused, so an edge that really
    // moved is not mistaken for the old one.
    if (!nearest.isNull() && best <= kReferenceTolerance) return nearest;
    return kernel::makeError(kernel::ErrorCode::NotFound, std::string("the ") + KindName(type) + " is gone");
}

}  // namespace

// The stored point has to identify the entity on its own when its shape can no longer be matched,
// so it is taken from within the face or along the edge rather than from a border shared with
// neighbours.
kernel::Result<EntityReference> EntityReference::Of(const kernel::Shape& entity) {
    EntityReference reference;
    reference.shape = entity;
    switch (entity.type()) {
        case kernel::ShapeType::Face: {
            auto inside = kernel::pointInsideFace(entity);
            if (!inside) return inside.error();
            reference.point = inside->point;
            return reference;
        }
        case kernel::ShapeType::Edge: {
            auto range = kernel::edgeParameterRange(entity);
            if (!range) return range.error();
            // An end of the range would be a poor choice: edges that meet in a corner are all at
            // distance zero from it, and ByPoint could return any of them.
            auto middle = kernel::evaluateEdge(entity, range->middle());
            if (!middle) return middle.error();
            reference.point = middle->point;
            return reference;
        }
        case kernel::ShapeType::Vertex: {
            auto at = kernel::vertexPoint(entity);
            if (!at) return at.error();
            reference.point = *at;
            return reference;
        }
        default: return kernel::makeError(kernel::ErrorCode::InvalidArgument, "only faces, edges and vertices are referred to");
    }
}

kernel::Result<EntityReference> EntityReference::At(kernel::ShapeType type, const kernel::Point& point,
                                                    const std::vector<kernel::Shape>& solids) {
    const kernel::Shape root = CompoundOf(solids);
    if (root.isNull()) return kernel::makeError(kernel::ErrorCode::NotFound, std::string("the part has no ") + KindName(type));
    auto found = ByPoint(root, type, point);
    if (!found) return found.error();
    EntityReference reference;
    reference.shape = *found;
    // The caller's point is kept as given, not moved onto the entity, so for an edge or vertex it
    // may lie off it by up to the tolerance.
    reference.point = point;
    return reference;
}

// Neither shape nor point is updated here, so each call starts again from what the reference was
// made with, and a failed search leaves it usable for a later state of the part.
kernel::Result<kernel::Shape> EntityReference::Resolve(const std::vector<kernel::Shape>& solids) const {
    const kernel::Shape root = CompoundOf(solids);
    if (root.isNull() || shape.isNull())
        return kernel::makeError(kernel::ErrorCode::NotFound, std::string("the ") + KindName(shape.type()) + " is gone");
    // The stored shape is tried first; the point is only the fallback, and the error of this first
    // attempt is dropped in favour of the one ByPoint gives.
    auto same = kernel::findCorrespondingEntity(shape, root);
    if (same) return same;
    return ByPoint(root, shape.type(), point);
}

// All or nothing: one missing entity fails the whole call, so on success the shape at index i
// belongs to the reference at index i.
kernel::Result<std::vector<kernel::Shape>> ResolveAll(const std::vector<EntityReference>& references,
                                                      const std::vector<kernel::Shape>& solids) {
    std::vector<kernel::Shape> shapes;
    for (std::size_t i = 0; i < references.size(); ++i) {
        auto found = references[i].Resolve(solids);
        // The number in the message counts from one: when the edge at index 1 is missing, the text
        // reads "edge 2 is gone".
        if (!found)
            return kernel::makeError(kernel::ErrorCode::NotFound, std::string(KindName(references[i].shape.type())) + " " +
                                                                      std::to_string(i + 1) + " is gone");
        shapes.push_back(*found);
    }
    return shapes;
}

// An entity of a temporary body gives a null shape, as does one of another kind or one that no
// longer resolves. Resolve has to run before Shape is read, so that the shape belongs to the
// present part.
kernel::Shape SelectedEntityShape(IUnknown* object, int kind) {
    EntityBase* entity = EntityOf(object);
    if (entity == nullptr || entity->GetKind() != kind || entity->Context()->IsTemporary() || FAILED(entity->Resolve()))
        return {};
    return entity->Shape();
}

// Objects that yield no face are skipped without an error, so the result can be shorter than the
// selection, or empty, and its indices need not match the selection's.
std::vector<EntityReference> SelectedFaceReferences(const std::vector<SelectedObject>& selection) {
    std::vector<EntityReference> faces;
    for (const SelectedObject& selected : selection) {
        const kernel::Shape face = SelectedEntityShape(selected.object, EntityBase::kFace);
        if (face.isNull()) continue;
        auto reference = EntityReference::Of(face);
        if (reference) faces.push_back(*reference);
    }
    return faces;
}

// The list of solids is replaced only after the kernel operations have succeeded, so an error
// leaves it as it was. merge has no effect on a cut.
kernel::Status CombineWithPart(const kernel::Shape& tool, bool cut, bool merge, std::vector<kernel::Shape>& solids,
                               kernel::ShapeHistory& history) {
    if (!cut) {
        if (solids.empty() || !merge) {
            // Here the tool's solids are appended behind the existing ones and nothing is written
            // to history, since no existing face changes.
            for (const kernel::Shape& solid : kernel::Topology(tool).solids()) solids.push_back(solid);
            return {};
        }
        auto united = kernel::fuse(CompoundOf(solids), tool, &history);
        if (!united) return united.error();
        // Bodies the tool connects become one solid, so the list is read anew and earlier
        // positions in it no longer hold.
        solids = kernel::Topology(*united).solids();
        return {};
    }
    if (solids.empty()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a cut needs a body to cut");
    const kernel::Shape root = CompoundOf(solids);
    auto before = kernel::volume(root);
    if (!before) return before.error();
    auto rest = kernel::cut(root, tool, &history);
    if (!rest) return rest.error();
    auto after = kernel::volume(*rest);
    if (!after) return after.error();
    // The limit is relative to the part. With 0.001 cubic metres before the cut, a loss of 1e-12
    // cubic metres or less counts as a miss, which absorbs rounding in the two volume
    // measurements.
    if (*after >= *before * (1.0 - 1e-9))
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the cut does not meet the part");
    solids = kernel::Topology(*rest).solids();
    return {};
}

// FeatureDataBase is no COM interface, so QueryInterface cannot reach it; the cast goes sideways
// through the object's run-time type and gives null for an object of another class.
FeatureDataBase* FeatureDataBase::From(IUnknown* object) {
    return object != nullptr ? dynamic_cast<FeatureDataBase*>(object) : nullptr;
}

// A data object dropped without releasing its access still rolls the part forward. Exceptions are
// stopped here because one leaving a destructor would end the process.
FeatureDataBase::~FeatureDataBase() {
    try {
        EndAccess();
    } catch (...) {
        // A part that cannot roll forward here is rebuilt by its next change.
    }
}

// A document other than the feature's own is not an error: the call returns S_OK with granted set
// to 0, so callers must look at granted and not only at the result. E_FAIL is kept for a part that
// is no longer live.
HRESULT FeatureDataBase::Access(IModelDoc* document, SHORT* granted) {
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    const HostDocument* owner = document != nullptr ? HostDocument::From(document) : nullptr;
    if (owner == nullptr || owner->Part() != part) {
        if (granted != nullptr) *granted = 0;
        return S_OK;
    }
    // A second access without a release must not come in here: it would save the rolled-back
    // position as the one to return to, and EndAccess could not bring the part forward again.
    if (!m_access) {
        // A feature with an owner is placed by that owner, so the rollback goes to before the
        // owner.
        int position = part->PositionOf(m_feature->owner != nullptr ? m_feature->owner : m_feature.p);
        // A hole's thread lies on what the hole made: it sees the part as it is after the hole.
        if (m_feature->owner != nullptr && position >= 0 &&
            m_feature->Definition().TypeName() == hostapi::kTypeCosmeticThread)
            ++position;
        // Saved before RollBackTo changes it. With six features, no freeze, position 2 and a
        // rollback position of -1, the part rolls back to 2 and -1 is kept for the return. Had it
        // already stood at 1, nothing would roll and m_rolled would stay false.
        m_rollbackBefore = part->rollbackPosition;
        // A frozen feature's entities stay as they are: nothing is rolled back for it.
        m_rolled = position >= 0 && position < static_cast<int>(part->features.size()) &&
                   position >= part->freezePosition &&
                   (part->rollbackPosition < 0 || position < part->rollbackPosition) && part->RollBackTo(position);
        // Access is granted even when nothing was rolled back; m_rolled alone tells EndAccess
        // whether there is something to undo.
        m_access = true;
    }
    if (granted != nullptr) *granted = 1;
    return S_OK;
}

void FeatureDataBase::EndAccess() {
    if (!m_access) return;
    // Cleared before the rollback, so a further call, such as the destructor's after an explicit
    // release, does nothing even if rolling forward throws.
    m_access = false;
    const std::shared_ptr<PartModel> part = LivePart();
    if (m_rolled && part) (void)part->RollBackTo(m_rollbackBefore);
    m_rolled = false;
}

std::vector<CComPtr<IDispatch>> FeatureDataBase::Wrappers(const std::vector<EntityReference>& references) const {
    std::vector<CComPtr<IDispatch>> out;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return out;
    const auto& context = part->Context();
    for (const EntityReference& reference : references) {
        // The search runs in the part as it stands now, which during an access is the state before
        // the feature, where the entities it consumes still exist.
        auto found = reference.Resolve(context->Solids());
        CComPtr<IDispatch> wrapper;
        if (found) {
            switch (found->type()) {
                case kernel::ShapeType::Face: wrapper = static_cast<IDispatch*>(MakeFace(context, *found).p); break;
                case kernel::ShapeType::Edge: wrapper = static_cast<IDispatch*>(MakeEdge(context, *found).p); break;
                case kernel::ShapeType::Vertex:
                    wrapper = static_cast<IDispatch*>(MakeVertex(context, *found).p);
                    break;
                default: break;
            }
        }
        // Pushed even when null, so that positions in the result keep matching those in
        // references.
        out.push_back(wrapper);
    }
    return out;
}

// The references are gathered in a local list and handed over only at the end, so a false return
// leaves the caller's list untouched. An array without objects empties that list and returns true.
bool FeatureDataBase::ReadReferences(const VARIANT& entities, int kind, std::vector<EntityReference>& references) const {
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return false;
    std::vector<CComPtr<IUnknown>> objects;
    if (!ReadDispatchArray(entities, objects)) return false;
    std::vector<EntityReference> read;
    for (const auto& object : objects) {
        EntityBase* entity = EntityOf(object);
        // Comparing contexts refuses entities of other documents and of temporary bodies, whose
        // shapes do not belong to this part.
        if (entity == nullptr || entity->GetKind() != kind || entity->Context() != part->Context() ||
            FAILED(entity->Resolve()))
            return false;
        auto reference = EntityReference::Of(entity->Shape());
        if (!reference) return false;
        read.push_back(*reference);
    }
    references = std::move(read);
    return true;
}

bool FeatureDataBase::ReadReference(IUnknown* entity, int kind, EntityReference& reference) const {
    const std::shared_ptr<PartModel> part = LivePart();
    EntityBase* wrapper = EntityOf(entity);
    if (!part || wrapper == nullptr || wrapper->GetKind() != kind || wrapper->Context() != part->Context() ||
        FAILED(wrapper->Resolve()))
        return false;
    auto made = EntityReference::Of(wrapper->Shape());
    if (!made) return false;
    reference = *made;
    return true;
}

// Stored shapes may stem from an earlier rebuild, so each reference is resolved again before it is
// compared with the wrapper's present shape. One that is gone is passed over, and of duplicates
// the first position is returned, counted from zero.
int FeatureDataBase::IndexOf(IUnknown* entity, const std::vector<EntityReference>& references) const {
    const std::shared_ptr<PartModel> part = LivePart();
    EntityBase* wrapper = EntityOf(entity);
    if (!part || wrapper == nullptr || wrapper->Context() != part->Context() || FAILED(wrapper->Resolve())) return -1;
    for (std::size_t i = 0; i < references.size(); ++i) {
        auto found = references[i].Resolve(part->Context()->Solids());
        if (found && found->isSame(wrapper->Shape())) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace hoststandin::detail
