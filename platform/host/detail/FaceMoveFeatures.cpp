// Move faces (each face along its normal, or planar faces by a translation or a rotation, the
// neighbours grown or trimmed to meet them) and offset surfaces (a sheet at a distance from faces) through
// the kernel; their data objects; and the feature manager's and document's calls that make them.
#include "platform/host/detail/FaceMoveFeatures.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/IOffsetSurfaceFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/ReferenceGeometry.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/FaceMove.h"
#include "platform/kernel/Topology.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// Input this code turns down is reported as InvalidArgument. Where a stored edge, face, plane or
// axis can no longer be found, the callers below mostly build a NotFound error instead.
kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

/// The index of the solid that holds every one of faces; -1 when none does.
int SolidHolding(const std::vector<kernel::Shape>& solids, const std::vector<kernel::Shape>& faces) {
    // The first solid that has all the faces wins, so faces spread over two solids give -1. An
    // empty face list would match the first solid, which is why ApplyTracked refuses an empty list
    // before it calls this.
    for (std::size_t s = 0; s < solids.size(); ++s) {
        const kernel::Topology topology(solids[s]);
        bool all = true;
        for (const kernel::Shape& face : faces) all = all && topology.indexOf(face) >= 0;
        if (all) return static_cast<int>(s);
    }
    return -1;
}

// A held pointer keeps a feature object in memory after the feature is deleted from the document,
// so a null check is not enough and the deleted flag has to be read too.
bool LiveFeature(const HostFeature* feature) { return feature != nullptr && !feature->deleted; }

// Null stands for three cases: no feature, a deleted one, or one whose definition is not a
// reference plane. The pointer is borrowed from the feature's definition, so use it at once and
// don't store it.
const ReferencePlaneDefinition* PlaneOf(const HostFeature* feature) {
    return LiveFeature(feature) ? dynamic_cast<const ReferencePlaneDefinition*>(&feature->Definition()) : nullptr;
}
const ReferenceAxisDefinition* AxisOf(const HostFeature* feature) {
    return LiveFeature(feature) ? dynamic_cast<const ReferenceAxisDefinition*>(&feature->Definition()) : nullptr;
}

/// The edge or face a move refers to, found in solids and added to used.
kernel::Result<kernel::Shape> ReferenceEntity(const MoveFaceReference& reference, const std::vector<kernel::Shape>& solids,
                                              std::vector<kernel::Shape>& used) {
    // The entity is set for edge and face references; a reference to a plane or an axis carries a
    // feature instead and must not come here.
    if (!reference.entity) return Refused("the move's reference is gone");
    auto entity = reference.entity->Resolve(solids);
    if (!entity) return kernel::makeError(kernel::ErrorCode::NotFound, "the move's reference is gone");
    // Callers pass m_used, which already holds the resolved moved faces, so the reference shape is
    // appended after them.
    used.push_back(*entity);
    return *entity;
}

class MoveFaceData final : public FeatureData<IMoveFaceFeatureData, MoveFaceDefinition> {
public:
    MoveFaceData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<MoveFaceDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IMoveFaceFeatureData") {}

    HRESULT GetFacesCount(LONG* count) override { return EntityCount("GetFacesCount", m_definition->Faces(), count); }
    HRESULT GetFaces(VARIANT* faces) override { return SelectedEntities("GetFaces", m_definition->Faces(), faces); }
    HRESULT GetMoveType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetMoveType");
        if (type == nullptr) return E_POINTER;
        *type = m_definition->Arguments().moveType;
        return S_OK;
    }
    // Distance counts for an offset and for a translation along a reference; a translation by the
    // triad takes its length from the triad. Angle likewise counts for a rotation about a
    // reference axis, while a triad rotation has its own three angles.
    HOSTSTANDIN_KIND_REAL_OF(Arguments, Distance, distance)
    HOSTSTANDIN_KIND_REAL_OF(Arguments, Angle, angle)
    HRESULT GetReverseDirection(SHORT* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetReverseDirection");
        if (reverse == nullptr) return E_POINTER;
        *reverse = m_definition->Arguments().reverse ? 1 : 0;
        return S_OK;
    }
    HRESULT GetReferenceEntity(LONG* kind, IDispatch** entity) override {
        // Both outputs get their empty values before any other check, so every later exit without
        // a result leaves the caller with no reference kind and a null object.
        if (kind == nullptr || entity == nullptr) return E_POINTER;
        *kind = hostapi::kMoveFaceNoReference;
        *entity = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetReferenceEntity");
        if (!LivePart()) return E_FAIL;
        const MoveFaceReference& reference = m_definition->Reference();
        if (reference.kind == hostapi::kMoveFaceNoReference) return S_FALSE;
        if (!m_access) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            CComPtr<IDispatch> object;
            // Edges and faces are stored as an entity and wrapped as a list of one; planes and
            // axes are stored as a feature, which supplies its own object if it has not been
            // deleted.
            if (reference.entity) {
                auto wrappers = Wrappers({*reference.entity});
                if (!wrappers.empty()) object = wrappers.front();
            } else if (LiveFeature(reference.feature)) {
                object = reference.feature->Definition().FeatureObject(this->m_state);
            }
            // The kind is written together with the object, so a reference that can't be found
            // again doesn't report a kind with nothing behind it. Detach then hands the object's
            // reference count to the caller.
            if (!object) return S_FALSE;
            *kind = reference.kind;
            *entity = object.Detach();
            return S_OK;
        });
    }
    HRESULT GetTriadValues(LONG count, double* values) override {
        HOSTSTANDIN_DATA_ENTER("GetTriadValues");
        if (values == nullptr) return E_POINTER;
        // Three values are the translation, or the centre of a rotation; six add the turns about
        // x, y and z at indices 3 to 5. The check also keeps the loop inside the triad.
        if (count != 3 && count != 6) return E_INVALIDARG;
        for (LONG i = 0; i < count; ++i) values[i] = m_definition->Arguments().triad[static_cast<std::size_t>(i)];
        return S_OK;
    }
};

class OffsetSurfaceData final : public FeatureData<IOffsetSurfaceFeatureData, OffsetSurfaceDefinition> {
public:
    OffsetSurfaceData(std::shared_ptr<HostState> state, HostFeature& feature,
                      std::unique_ptr<OffsetSurfaceDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IOffsetSurfaceFeatureData") {}

    HRESULT GetFacesCount(LONG* count) override { return EntityCount("GetFacesCount", m_definition->Faces(), count); }
    HRESULT GetFaces(VARIANT* faces) override { return SelectedEntities("GetFaces", m_definition->Faces(), faces); }
    // The distance is kept as it was given and the flip beside it; the two are joined in
    // OffsetSurfaceDefinition::Apply, which negates the distance when flip is set.
    HOSTSTANDIN_KIND_REAL_OF(Arguments, Distance, distance)
    HOSTSTANDIN_KIND_SWITCH_OF(Arguments, Flip, SHORT, flip)
};

}  // namespace

// ---- move faces -------------------------------------------------------------------------------------

MoveFaceDefinition::MoveFaceDefinition(MoveFaceArguments arguments, std::vector<EntityReference> faces,
                                       MoveFaceReference reference)
    : m_arguments(arguments), m_faces(std::move(faces)), m_reference(std::move(reference)) {}

std::unique_ptr<FeatureDefinition> MoveFaceDefinition::Clone() const { return std::make_unique<MoveFaceDefinition>(*this); }

CComPtr<IDispatch> MoveFaceDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<MoveFaceData>(feature, *this);
}

// Names the plane or axis the move depends on. A reference to an edge or a face, or a move by
// triad values, involves no feature and gives an empty list.
std::vector<HostFeature*> MoveFaceDefinition::ReferencedFeatures() const {
    if (m_reference.feature) return {m_reference.feature.p};
    return {};
}

kernel::Status MoveFaceDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    // Runs the same steps as the tracked form and drops the history, so both forms change the
    // solids alike.
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Result<kernel::Vector> MoveFaceDefinition::ReferenceDirection(const std::vector<kernel::Shape>& solids) const {
    // ApplyTracked multiplies this direction by the distance, so it has to have length 1; any
    // other length would scale the move. Edge directions and plane normals are normalized here for
    // that reason.
    switch (m_reference.kind) {
        case hostapi::kSelectEdge:
        case hostapi::kSelectFace: {
            auto entity = ReferenceEntity(m_reference, solids, m_used);
            if (!entity) return entity.error();
            if (m_reference.kind == hostapi::kSelectFace) {
                auto info = kernel::surfaceInfo(*entity);
                if (!info) return info.error();
                // A curved face has a different normal at each point and so gives no single
                // direction to move along.
                if (info->kind != kernel::SurfaceKind::Plane) return Refused("the move's reference face is not planar");
                return info->faceNormal;
            }
            auto curve = kernel::curveInfo(*entity);
            if (!curve) return curve.error();
            if (curve->kind != kernel::CurveKind::Line) return Refused("the move's reference edge is not straight");
            // The sign follows the edge, not the curve beneath it: a curve direction of (0, 0, 2)
            // gives (0, 0, 1), or (0, 0, -1) when the edge runs against its curve.
            return curve->edgeReversed ? -curve->direction.normalized() : curve->direction.normalized();
        }
        case hostapi::kSelectReferencePlane:
            // The plane is looked up again on every run, so the move follows the plane's present
            // normal and fails with NotFound once the plane is deleted.
            if (const ReferencePlaneDefinition* plane = PlaneOf(m_reference.feature)) return plane->Normal().normalized();
            return kernel::makeError(kernel::ErrorCode::NotFound, "the move's reference plane is gone");
        case hostapi::kSelectReferenceAxis:
            if (const ReferenceAxisDefinition* axis = AxisOf(m_reference.feature)) return axis->Axis().direction;
            return kernel::makeError(kernel::ErrorCode::NotFound, "the move's reference axis is gone");
        default: return Refused("the move's reference is of a kind that gives no direction");
    }
}

kernel::Result<kernel::Axis> MoveFaceDefinition::ReferenceAxis(const std::vector<kernel::Shape>& solids) const {
    // The counterpart of ReferenceDirection for rotations. It needs a position as well as a
    // direction, so the accepted faces differ: cylinders and cones here, planes there.
    switch (m_reference.kind) {
        case hostapi::kSelectEdge:
        case hostapi::kSelectFace: {
            auto entity = ReferenceEntity(m_reference, solids, m_used);
            if (!entity) return entity.error();
            if (m_reference.kind == hostapi::kSelectFace) {
                auto info = kernel::surfaceInfo(*entity);
                if (!info) return info.error();
                if (info->kind != kernel::SurfaceKind::Cylinder && info->kind != kernel::SurfaceKind::Cone)
                    return Refused("the rotation's reference face is neither a cylinder nor a cone");
                return kernel::Axis{info->origin, info->axis.normalized()};
            }
            auto curve = kernel::curveInfo(*entity);
            if (!curve) return curve.error();
            if (curve->kind != kernel::CurveKind::Line) return Refused("the rotation's reference edge is not straight");
            const kernel::Vector along = curve->direction.normalized();
            // The edge's orientation matters here because turning the axis around also turns the
            // sense of the rotation: the same angle would swing the faces the other way.
            return kernel::Axis{curve->origin, curve->edgeReversed ? -along : along};
        }
        case hostapi::kSelectReferenceAxis:
            if (const ReferenceAxisDefinition* axis = AxisOf(m_reference.feature)) return axis->Axis();
            return kernel::makeError(kernel::ErrorCode::NotFound, "the move's reference axis is gone");
        // CreateMoveFace accepts a selected plane as the reference of a rotation too, so this case
        // can be reached and the refusal comes when the feature is built.
        case hostapi::kSelectReferencePlane: return Refused("a plane gives no axis to turn faces about");
        default: return Refused("the move's reference is of a kind that gives no axis");
    }
}

kernel::Result<kernel::Transform> MoveFaceDefinition::Rotation(const std::vector<kernel::Shape>& solids) const {
    const MoveFaceArguments& a = m_arguments;
    const double sense = a.reverse ? -1.0 : 1.0;
    // A reference takes precedence over the triad, and its single angle is used. CreateMoveFace
    // copies triad values just when there is no reference.
    if (m_reference.kind != hostapi::kMoveFaceNoReference) {
        auto axis = ReferenceAxis(solids);
        if (!axis) return axis.error();
        return kernel::Transform::rotation(*axis, sense * a.angle);
    }
    // The triad: about x, then y, then z through its centre; reversed, the same turns undone.
    const kernel::Point centre{a.triad[0], a.triad[1], a.triad[2]};
    // These axes stay fixed in space: the y and z turns are about the original directions, not
    // about axes carried along by the turns before them.
    const kernel::Vector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    kernel::Transform motion;
    for (int step = 0; step < 3; ++step) {
        // Undoing a chain of turns takes the opposite angles in the opposite order. With turns of
        // 0.2, 0 and 0.5, forward is x by 0.2 then z by 0.5; reversed is z by -0.5 then x by -0.2.
        const int i = a.reverse ? 2 - step : step;
        const double angle = a.triad[static_cast<std::size_t>(3 + i)];
        // A zero turn adds nothing to the motion. If all three are zero, the default-constructed
        // transform is returned.
        if (angle == 0.0) continue;
        auto turn = kernel::Transform::rotation(kernel::Axis{centre, axes[i]}, sense * angle);
        if (!turn) return turn.error();
        motion = motion.then(*turn);
    }
    return motion;
}

kernel::Status MoveFaceDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    // Cleared before the first check, so a run that fails early doesn't keep shapes from the run
    // before. The list of solids is replaced at the very end, so an error return leaves it with
    // its old entries.
    m_used.clear();
    const MoveFaceArguments& a = m_arguments;
    // The constructor stores any value, so the type is tested here as well as in CreateMoveFace.
    // Without this test an unknown type would fall into the last branch below and run as a
    // translation.
    if (a.moveType != hostapi::kMoveFaceOffset && a.moveType != hostapi::kMoveFaceTranslate &&
        a.moveType != hostapi::kMoveFaceRotate)
        return Refused("unknown move type " + std::to_string(a.moveType));
    if (m_faces.empty()) return Refused("the move has no faces to move");
    auto faces = ResolveAll(m_faces, solids);
    if (!faces) return faces.error();
    // Must come before Rotation and ReferenceDirection, which append the reference entity to
    // m_used; assigning later would lose it.
    m_used = *faces;
    // The kernel calls below change one solid at a time, so all the faces must belong to the same
    // one.
    const int s = SolidHolding(solids, *faces);
    if (s < 0) return Refused("the moved faces lie on different bodies");
    // Applies to offsets and translations. Rotation works out its own sign, so the reversal must
    // not be applied to its result again.
    const double sense = a.reverse ? -1.0 : 1.0;
    kernel::Result<kernel::Shape> moved = kernel::Shape();
    std::vector<double> distances;
    if (a.moveType == hostapi::kMoveFaceRotate) {
        auto motion = Rotation(solids);
        if (!motion) return motion.error();
        // A rotation passes its whole motion to the kernel. The other two types are reduced to one
        // signed distance per face and share the offset call further down.
        moved = kernel::rotateFacesOfSolid(solids[static_cast<std::size_t>(s)], *faces, *motion, &history);
    } else if (a.moveType == hostapi::kMoveFaceOffset) {
        // Every face gets the same distance: three faces with a distance of 2, reversed, give -2,
        // -2, -2.
        distances.assign(faces->size(), sense * a.distance);
    } else {
        kernel::Vector translation;
        if (m_reference.kind == hostapi::kMoveFaceNoReference) {
            // The triad gives both direction and length here, and the distance argument plays no
            // part.
            translation = kernel::Vector{a.triad[0], a.triad[1], a.triad[2]} * sense;
        } else {
            auto direction = ReferenceDirection(solids);
            if (!direction) return direction.error();
            translation = *direction * (sense * a.distance);
        }
        for (const kernel::Shape& face : *faces) {
            auto info = kernel::surfaceInfo(face);
            if (!info) return info.error();
            // One distance can stand for a translation because a plane has the same normal
            // everywhere; on a curved face it would differ from point to point.
            if (info->kind != kernel::SurfaceKind::Plane) return Refused("only planar faces can be translated");
            // Sliding a plane within itself changes nothing, so just the part of the translation
            // along the normal counts. For (3, 0, 4), a face with normal (0, 0, 1) moves by 4, one
            // with (1, 0, 0) by 3 and one with (0, 1, 0) by 0.
            distances.push_back(kernel::dot(translation, info->faceNormal));
        }
    }
    // The distances match the faces by position, so both lists must keep the same order and
    // length.
    if (a.moveType != hostapi::kMoveFaceRotate)
        moved = kernel::offsetFacesOfSolid(solids[static_cast<std::size_t>(s)], *faces, distances, &history);
    if (!moved) return moved.error();
    std::vector<kernel::Shape> next;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        if (static_cast<int>(i) != s) {
            next.push_back(solids[i]);
            continue;
        }
        // The result may hold more than one solid, and all of them take the place of the old one.
        // From A, B, C with B split in two, the list becomes A, B1, B2, C, and the other bodies
        // keep their order.
        for (const kernel::Shape& solid : kernel::Topology(*moved).solids()) next.push_back(solid);
    }
    solids = std::move(next);
    return {};
}

// ---- offset surfaces ----------------------------------------------------------------------------------

OffsetSurfaceDefinition::OffsetSurfaceDefinition(OffsetSurfaceArguments arguments, std::vector<EntityReference> faces)
    : m_arguments(arguments), m_faces(std::move(faces)) {}

std::unique_ptr<FeatureDefinition> OffsetSurfaceDefinition::Clone() const {
    return std::make_unique<OffsetSurfaceDefinition>(*this);
}

CComPtr<IDispatch> OffsetSurfaceDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<OffsetSurfaceData>(feature, *this);
}

CComPtr<IDispatch> OffsetSurfaceDefinition::FeatureObject(const std::shared_ptr<HostState>& state) const {
    // The sheet exists after a successful Apply. Before that, or after a failed one, there is no
    // object to give.
    if (m_surface.isNull()) return nullptr;
    CComPtr<IBody2> body = MakeTemporaryBody(state, m_surface);
    // The new pointer takes its own reference to the body, so the body outlives the local pointer
    // that is released on return.
    return CComPtr<IDispatch>(body.p);
}

kernel::Status OffsetSurfaceDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    m_used.clear();
    // The old sheet is dropped first, so a failed rebuild leaves FeatureObject with nothing to
    // return instead of an outdated surface.
    m_surface = kernel::Shape();
    if (m_faces.empty()) return Refused("the offset surface has no faces");
    auto faces = ResolveAll(m_faces, solids);
    if (!faces) return faces.error();
    m_used = *faces;
    auto surface = kernel::offsetSurfaceOfFaces(*faces, m_arguments.flip ? -m_arguments.distance : m_arguments.distance);
    if (!surface) return surface.error();
    // The sheet is kept in the definition and solids is left as it was: an offset surface adds no
    // body to that list.
    m_surface = *surface;
    return {};
}

// ---- the calls that make them -----------------------------------------------------------------------

HRESULT HostDocument::CreateMoveFace(LONG moveType, bool reverse, double angle, double distance,
                                     const double* translation, const double* rotation, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Emptied at the start so that a reason left by an earlier call isn't taken for this
        // one's. The input checks below return S_FALSE and put their reason here.
        m_part->lastFailure.clear();
        // Both values are tested for every move type, even one that doesn't use them, so
        // infinities and NaN don't reach the stored arguments.
        if (!std::isfinite(angle) || !std::isfinite(distance)) {
            m_part->lastFailure = "a move face's distance and angle must be numbers";
            return S_FALSE;
        }
        if (moveType != hostapi::kMoveFaceOffset && moveType != hostapi::kMoveFaceTranslate &&
            moveType != hostapi::kMoveFaceRotate) {
            m_part->lastFailure = "unknown move type " + std::to_string(moveType);
            return S_FALSE;
        }
        // The selection mark tells the reference apart from the faces to move: 4 for a rotation, 2
        // for a translation. An offset takes no reference, and the test in the loop leaves it out.
        const LONG referenceMark = moveType == hostapi::kMoveFaceRotate ? 4 : 2;
        std::vector<EntityReference> marked, unmarked;
        MoveFaceReference reference;
        for (const SelectedObject& selected : m_part->selection) {
            // The first usable reference wins. Later objects with the same mark fall through to
            // the face branch, where a mark of 2 or 4 matches neither 1 nor 0, and so they are
            // ignored.
            if (selected.mark == referenceMark && moveType != hostapi::kMoveFaceOffset &&
                reference.kind == hostapi::kMoveFaceNoReference) {
                if (auto* chosen = dynamic_cast<HostFeature*>(selected.object.p)) {
                    if (PlaneOf(chosen) != nullptr) reference.kind = hostapi::kSelectReferencePlane;
                    else if (AxisOf(chosen) != nullptr) reference.kind = hostapi::kSelectReferenceAxis;
                    // A feature that is neither a plane nor an axis leaves the reference unset, so
                    // a later object with the same mark can still fill it.
                    if (reference.kind != hostapi::kMoveFaceNoReference) reference.feature = chosen;
                    continue;
                }
                for (int kind : {EntityBase::kEdge, EntityBase::kFace}) {
                    const kernel::Shape shape = SelectedEntityShape(selected.object, kind);
                    if (shape.isNull()) continue;
                    // The shape is turned into an EntityReference because the definition has to
                    // find the edge or face again in the solids of each rebuild.
                    auto entity = EntityReference::Of(shape);
                    if (!entity) continue;
                    reference.kind = kind == EntityBase::kEdge ? hostapi::kSelectEdge : hostapi::kSelectFace;
                    reference.entity = *entity;
                    break;
                }
                continue;
            }
            const kernel::Shape face = SelectedEntityShape(selected.object, EntityBase::kFace);
            if (face.isNull()) continue;
            auto entity = EntityReference::Of(face);
            if (!entity) continue;
            if (selected.mark == 1) marked.push_back(*entity);
            else if (selected.mark == 0) unmarked.push_back(*entity);
        }
        // Faces marked 1 are preferred, and unmarked ones serve when there are none. With two
        // marked and three unmarked faces selected, just the two marked ones move.
        std::vector<EntityReference> faces = marked.empty() ? unmarked : marked;
        if (faces.empty()) {
            m_part->lastFailure = "a move face needs the faces it moves selected";
            return S_FALSE;
        }
        MoveFaceArguments arguments;
        arguments.moveType = moveType;
        arguments.reverse = reverse;
        arguments.angle = angle;
        arguments.distance = distance;
        if (reference.kind == hostapi::kMoveFaceNoReference) {
            const double* triad = moveType == hostapi::kMoveFaceRotate ? rotation : translation;
            // A rotation reads six values, the centre and then three angles; the other types read
            // three. The caller's array must be at least that long, as its length can't be checked
            // here.
            const int n = moveType == hostapi::kMoveFaceRotate ? 6 : 3;
            if (triad != nullptr) {
                for (int i = 0; i < n; ++i) {
                    if (!std::isfinite(triad[i])) {
                        m_part->lastFailure = "a move face's triad values must be numbers";
                        return S_FALSE;
                    }
                    arguments.triad[static_cast<std::size_t>(i)] = triad[i];
                }
            } else if (moveType == hostapi::kMoveFaceTranslate) {
                m_part->lastFailure = "a translation needs a reference or its three values";
                return S_FALSE;
            } else if (moveType == hostapi::kMoveFaceRotate) {
                m_part->lastFailure = "a rotation needs a reference axis or its six values";
                return S_FALSE;
            }
        }
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<MoveFaceDefinition>(arguments, std::move(faces), std::move(reference)));
        // The selection is cleared after this check, so when no feature is made the user's
        // selection is still there.
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        // The caller may pass null if it doesn't want the feature. Otherwise it receives a
        // reference of its own, hence the AddRef, and has to release it.
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

HRESULT HostDocument::InsertOffsetSurface(double distance, SHORT flip) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertOffsetSurface");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        if (!std::isfinite(distance)) {
            m_part->lastFailure = "an offset surface's distance must be a number";
            return S_FALSE;
        }
        std::vector<EntityReference> faces = SelectedFaceReferences(m_part->selection);
        if (faces.empty()) {
            m_part->lastFailure = "an offset surface needs the faces it is made from selected";
            return S_FALSE;
        }
        // Any nonzero flip counts as set, including -1. The sign of the distance isn't restricted,
        // so -0.5 with flip set is built at 0.5.
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<OffsetSurfaceDefinition>(OffsetSurfaceArguments{distance, flip != 0}, std::move(faces)));
        if (made == nullptr) return S_FALSE;
        // As with a face move, the selection is used up on success and kept when the feature could
        // not be made.
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
