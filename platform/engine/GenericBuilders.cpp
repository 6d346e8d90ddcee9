// The engine's generic builders over the extrusion and revolution forms
// (detail/ExtrusionForm.h): the Ifr features and the VFeature lists filled from given faces
// or edges, and suppression that takes a feature's volume off a body, or fills it in, in place.
#include "platform/engine/IfrFeature.h"
#include "platform/engine/VFeature.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/ExtrudeStack.h"
#include "platform/engine/detail/ExtrusionForm.h"
#include "platform/kernel/RayCast.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shell.hxx>

#include <exception>
#include <optional>
#include <type_traits>

// Has an extrusion, revolution, stack or chain fitted to host entities of one solid, and hands it
// back as temporary bodies, host faces and numbers. Except for the stack, the builders collect
// their input with OwnerOf, call the form code, then copy the form into the caller's feature or,
// through ListOf, into a new list. Guarded turns kernel and standard exceptions into failed
// outcomes. Suppression reads the solid a builder stored in the feature, so it has to follow a
// build. Lists from the afrGF functions are released by afr_delete_Gen_Faces.
void IfrExtrusionFeature::SetParameters(const double sweep[3], double draftAngle, double depth) {
    for (int i = 0; i < 3; ++i) m_sweep[i] = sweep[i];
    m_draft = draftAngle;
    m_depth = depth;
}

void IfrRevolveFeature::SetParameters(double angle, const double point[3], const double axis[3]) {
    m_angle = angle;
    for (int i = 0; i < 3; ++i) {
        m_point[i] = point[i];
        m_axis[i] = axis[i];
    }
}

VFeature::VFeature(int type, const MOD_BODY& solid, double length) : m_type(type), m_solid(solid), m_length(length) {}

// The list holds untyped pointers, so each one is cast back to MOD_FACE for its destructor to run.
VFeature::~VFeature() {
    for (int i = 0; i < m_faces.num_entry(); ++i) delete static_cast<MOD_FACE*>(m_faces.mloc(i));
}

// Stores a heap copy that this object owns; the caller's face can go out of scope afterwards.
void VFeature::AddFace(const MOD_FACE& face) { m_faces.push(new MOD_FACE(face)); }

namespace {

using enginestandin::detail::ExtrusionForm;

constexpr int kFailed = 1;

FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

/// The solid of the body the entities belong to (all of one body), and that body.
template <class Entity>
bool OwnerOf(const std::vector<Entity*>& entities, MOD_BODY& body, kernel::Shape& solid,
             std::vector<kernel::Shape>& shapes) {
    // The body starts null, so the first entity sets it and each later one must agree with it. A
    // failure part way leaves the outputs partly filled, which is why callers return at once.
    for (Entity* entity : entities) {
        if (entity == nullptr) return false;
        MOD_BODY owner;
        // A face knows its body directly, while an edge reaches it through a coedge and the face
        // that coedge bounds.
        if constexpr (std::is_same_v<Entity, IFace>) owner = MOD_FACE(entity).body();
        else owner = MOD_EDGE(entity).coedge().face().body();
        if (owner.isNULL() || (body.notNULL() && owner != body)) return false;
        body = owner;
        // Shapes are pushed in input order, so callers can rely on shapes[0] belonging to the
        // first entity and shapes[1] to the second.
        shapes.push_back(enginestandin::detail::ShapeOfEntity(entity));
        if (shapes.back().isNull()) return false;
    }
    solid = enginestandin::detail::SolidOfBody(body.data());
    // An empty input passes the loop untouched and is refused here, so on success shapes holds at
    // least one entry and front() may be used.
    return !entities.empty() && !solid.isNull();
}

std::vector<IEdge*> EdgesOf(const AFRList<IEdge*>& list) {
    std::vector<IEdge*> edges;
    for (int i = 0; i < list.num_entry(); ++i) edges.push_back(list[i]);
    return edges;
}

std::vector<IEdge*> EdgesOf(const MODENT_LIST& list) {
    std::vector<IEdge*> edges;
    for (int i = 0; i < list.num_ents(); ++i) {
        // An entry that is not an edge becomes null and is still pushed, so that OwnerOf refuses
        // the whole input instead of building from the remaining edges.
        CComQIPtr<IEdge> edge(static_cast<IUnknown*>(list[i]));
        edges.push_back(edge.p);
    }
    return edges;
}

void FillFaces(AFRList<IFace*>& list, IBody2* body, const std::vector<kernel::Shape>& faces) {
    for (const kernel::Shape& face : faces) {
        // A shape without a matching host face is left out, so the list can end up shorter than
        // the shapes given. Entries already in the list stay.
        CComPtr<IFace2> host = enginestandin::detail::HostFaceOf(body, face);
        if (host) list.add(static_cast<IFace*>(host.p));
    }
}

FROutcome Fill(const std::optional<ExtrusionForm>& form, const MOD_BODY& body, IfrExtrusionFeature* feature) {
    // Returns before the feature is touched, so a form that was not found leaves it as the caller
    // passed it.
    if (!form) return Failure("IFR_NO_EXTRUSION");
    feature->SetSolid(enginestandin::detail::TemporaryBody(body.data(), form->solid));
    FillFaces(feature->GetCreatedFaces(), body.data(), form->created);
    const double sweep[3] = {form->sweep.x, form->sweep.y, form->sweep.z};
    feature->SetParameters(sweep, form->draftAngle, form->depth);
    return FROutcome(0);
}

template <class Call>
FROutcome Guarded(Call call) {
    try {
        // The call's own failed outcomes pass through unchanged; only a thrown exception is
        // replaced by the kernel failure key.
        return call();
    } catch (const Standard_Failure&) {
        return Failure("IFR_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("IFR_KERNEL_FAILURE");
    }
}

bool IsBoss(int type) { return type == VOLUME_PROTRUSION; }
// Checked before IsBoss is relied on, because IsBoss answers false for any other number and would
// make it count as a cut.
bool KnownType(int type) { return type == VOLUME_PROTRUSION || type == VOLUME_DEPRESSION; }

/// The feature's volume taken off (a boss) or filled in (a cut), in place.
FROutcome Suppress(IBody* hostBody, const MOD_BODY& solid, VOLUME_TYPE type) {
    const MOD_BODY body(hostBody);
    const kernel::Shape original = enginestandin::detail::SolidOfBody(body.data());
    const kernel::Shape form = enginestandin::detail::ShapeOfEntity(solid.data());
    // A feature that was not filled has a null solid and ends here, before any boolean operation
    // is tried.
    if (original.isNull() || form.isNull() || !KnownType(type)) return Failure("IFR_NOTHING_TO_SUPPRESS");
    auto edit = IsBoss(type) ? enginestandin::detail::CutAway(original, form, true)
                             : enginestandin::detail::FillIn(original, form, true);
    // The edit is computed apart from the body, so giving up here leaves the body as it was.
    // CommitInPlace below is the step that writes to it.
    if (!edit) return Failure("IFR_NOT_SUPPRESSED");
    if (!enginestandin::detail::CommitInPlace(body.data(), original, *edit)) return Failure("IFR_BODY_NOT_TEMPORARY");
    return FROutcome(0);
}

/// A list holding one VFeature of the form, or null.
void* ListOf(const std::optional<ExtrusionForm>& form, const MOD_BODY& body, int type, bool namesWalls) {
    // The null becomes the return value 0 in the afrGF functions.
    if (!form) return nullptr;
    auto* feature = new VFeature(type, enginestandin::detail::TemporaryBody(body.data(), form->solid), form->depth);
    // Without namesWalls the feature carries its solid and depth but no faces.
    if (namesWalls)
        for (const kernel::Shape& face : form->created)
            feature->AddFace(MOD_FACE(static_cast<IFace*>(enginestandin::detail::HostFaceOf(body.data(), face).p)));
    auto* list = new AFR_Lin_List;
    // The list and the feature in it are both on the heap and pass to the caller, who gives them
    // back through afr_delete_Gen_Faces.
    list->push(feature);
    return list;
}

}  // namespace

FROutcome ExtrudeFromFace(IFace* face, VOLUME_TYPE type, IfrExtrusionFeature* feature, const IfrExtrusionControls&) {
    return Guarded([&]() -> FROutcome {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        // The cheap checks come first, and a null face is caught inside OwnerOf. All these cases
        // share one error key.
        if (feature == nullptr || !KnownType(type) || !OwnerOf(std::vector<IFace*>{face}, body, solid, shapes))
            return Failure("IFR_BAD_INPUT");
        return Fill(enginestandin::detail::ExtrusionFromFace(solid, shapes.front(), IsBoss(type)), body, feature);
    });
}

FROutcome ExtrudeFromEdges(const AFRList<IEdge*>& edges, VOLUME_TYPE type, IfrExtrusionFeature* feature,
                           const IfrExtrusionControls&) {
    return Guarded([&]() -> FROutcome {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (feature == nullptr || !KnownType(type) || !OwnerOf(EdgesOf(edges), body, solid, shapes))
            return Failure("IFR_BAD_INPUT");
        // The edge shapes go on in the order of the caller's list, and the volume type is reduced
        // to boss or cut.
        return Fill(enginestandin::detail::ExtrusionFromEdges(solid, shapes, IsBoss(type)), body, feature);
    });
}

FROutcome ExtrudeFromEndFaces(IFace* face, IFace* endFace, VOLUME_TYPE type, IfrExtrusionFeature* feature,
                              const IfrExtrusionControls&) {
    return Guarded([&]() -> FROutcome {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (feature == nullptr || !KnownType(type) || !OwnerOf(std::vector<IFace*>{face, endFace}, body, solid, shapes))
            return Failure("IFR_BAD_INPUT");
        // The order matters: shapes[0] is the start face and shapes[1] the end face, as they were
        // listed for OwnerOf.
        return Fill(enginestandin::detail::ExtrusionBetween(solid, shapes[0], shapes[1], IsBoss(type)), body, feature);
    });
}

FROutcome ExtrudeFromEdgesUptoFace(const AFRList<IEdge*>& edges, IFace* endFace, VOLUME_TYPE type,
                                   IfrExtrusionFeature* feature, const IfrExtrusionControls&) {
    return Guarded([&]() -> FROutcome {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        std::vector<kernel::Shape> end;
        MOD_BODY endBody;
        kernel::Shape endSolid;
        // OwnerOf takes entities of one kind, so the edges and the end face are resolved in two
        // calls. Each call only proves its own entities agree, hence the extra comparison of the
        // two bodies.
        if (feature == nullptr || !KnownType(type) || !OwnerOf(EdgesOf(edges), body, solid, shapes) ||
            !OwnerOf(std::vector<IFace*>{endFace}, endBody, endSolid, end) || endBody != body)
            return Failure("IFR_BAD_INPUT");
        return Fill(enginestandin::detail::ExtrusionFromEdges(solid, shapes, IsBoss(type), end.front()), body, feature);
    });
}

FROutcome SuppressIfrExtrusionFeature(IBody* body, IfrExtrusionFeature* feature, VOLUME_TYPE type) {
    // Tested outside Guarded because the call below dereferences the feature to read its solid.
    if (feature == nullptr) return Failure("IFR_NOTHING_TO_SUPPRESS");
    return Guarded([&]() { return Suppress(body, feature->GetSolid(), type); });
}

FROutcome RevolveFromFaces(const AFRList<IFace*>& faces, VOLUME_TYPE type, IfrRevolveFeature* feature) {
    return Guarded([&]() -> FROutcome {
        std::vector<IFace*> listed;
        // Null entries are copied too, so one of them makes OwnerOf refuse the whole list.
        for (int i = 0; i < faces.num_entry(); ++i) listed.push_back(faces[i]);
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (feature == nullptr || !KnownType(type) || !OwnerOf(listed, body, solid, shapes))
            return Failure("IFR_BAD_INPUT");
        auto form = enginestandin::detail::RevolutionFromFaces(solid, shapes, IsBoss(type));
        if (!form) return Failure("IFR_NO_REVOLUTION");
        feature->SetSolid(enginestandin::detail::TemporaryBody(body.data(), form->solid));
        // The profile is a single face; it is wrapped in a shell so that the temporary body made
        // from it is a sheet and not a solid.
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        builder.Add(shell, form->profile.occ());
        feature->SetSheetBody(enginestandin::detail::TemporaryBody(body.data(), kernel::Shape::fromOcc(shell)));
        // The created faces are appended after both bodies are set, and the parameters come last;
        // when no revolution is found, none of these steps is reached.
        FillFaces(feature->GetCreatedFaces(), body.data(), form->created);
        const double point[3] = {form->axis.origin.x, form->axis.origin.y, form->axis.origin.z};
        const double axis[3] = {form->axis.direction.x, form->axis.direction.y, form->axis.direction.z};
        feature->SetParameters(form->angle, point, axis);
        return FROutcome(0);
    });
}

FROutcome SuppressIfrRevolveFeature(IBody* body, IfrRevolveFeature* feature, VOLUME_TYPE type) {
    if (feature == nullptr) return Failure("IFR_NOTHING_TO_SUPPRESS");
    // Shares Suppress with the extrusions, since that needs only the stored solid and the volume
    // type and not the axis or angle.
    return Guarded([&]() { return Suppress(body, feature->GetSolid(), type); });
}

FROutcome IfrBuildExtrudeStack(IBody* body, const std::vector<double>& keptRays,
                                std::vector<std::unique_ptr<IfrExtrusionFeature>>& extrudes,
                                std::vector<MOD_BODY>& imported, std::vector<int>* cuts) {
    // The outputs are emptied before anything can fail and refilled only at the end, so a failed
    // call leaves them empty and never holding results of an earlier call.
    extrudes.clear();
    imported.clear();
    if (cuts != nullptr) cuts->clear();
    return Guarded([&]() -> FROutcome {
        const MOD_BODY owner(body);
        const kernel::Shape solid = enginestandin::detail::SolidOfBody(owner.data());
        if (solid.isNull()) return Failure("IFR_BAD_INPUT");
        std::vector<kernel::Point> kept;
        std::vector<kernel::Point> importedWhole;
        // Reads whole groups of six and ignores a shorter tail: with 13 numbers the groups start
        // at 0 and 6, and the last number is not used.
        for (std::size_t i = 0; i + 5 < keptRays.size(); i += 6) {
            const kernel::Point origin{keptRays[i], keptRays[i + 1], keptRays[i + 2]};
            const kernel::Vector direction{keptRays[i + 3], keptRays[i + 4], keptRays[i + 5]};
            // Written as a negated comparison so that a length that is not a number also counts as
            // a null direction.
            if (!(direction.length() > 0.0)) {
                kept.push_back(origin);
                continue;
            }
            auto hits = kernel::castRay(solid, origin, direction);
            // A ray that misses the solid adds nothing and is not an error. Otherwise the first
            // hit point stands for the face to keep whole.
            if (hits && !hits->empty()) importedWhole.push_back(hits->front().point);
        }
        // Whether cuts may be used follows from the caller having passed a vector to receive their
        // kinds.
        const auto stack = enginestandin::detail::FindExtrudeStack(solid, kept, importedWhole, cuts != nullptr);
        if (!stack) return Failure("IFR_NO_EXTRUSION");
        // Results gather in locals first, so that a return or an exception half way drops them
        // without touching the outputs.
        std::vector<std::unique_ptr<IfrExtrusionFeature>> made;
        std::vector<int> kinds;
        for (const enginestandin::detail::StackedExtrude& extrude : stack->extrudes) {
            // Pushed once for each extrude, in step with made, so both vectors share their
            // indexes: a boss followed by a cut gives 0, 1.
            kinds.push_back(extrude.cut ? 1 : 0);
            auto feature = std::make_unique<IfrExtrusionFeature>();
            feature->SetSolid(enginestandin::detail::TemporaryBody(owner.data(), extrude.solid));
            // One body that cannot be made fails the whole stack, since later extrudes join what
            // the earlier ones made.
            if (feature->GetSolid().isNULL()) return Failure("IFR_KERNEL_FAILURE");
            const double sweep[3] = {extrude.sweep.x, extrude.sweep.y, extrude.sweep.z};
            feature->SetParameters(sweep, extrude.draft, extrude.depth);
            made.push_back(std::move(feature));
        }
        std::vector<MOD_BODY> pieces;
        for (const kernel::Shape& solid : stack->imported) {
            pieces.push_back(enginestandin::detail::TemporaryBody(owner.data(), solid));
            if (pieces.back().isNULL()) return Failure("IFR_KERNEL_FAILURE");
        }
        // Reached only when all the bodies exist; from here the outputs are just moved into place.
        extrudes = std::move(made);
        imported = std::move(pieces);
        if (cuts != nullptr) *cuts = std::move(kinds);
        return FROutcome(0);
    });
}

// The volume type is unnamed and has no influence on the chain.
FROutcome IfrBuildRevChain(IFace* face, VOLUME_TYPE, AFRList<IFace*>& faces) {
    return Guarded([&]() -> FROutcome {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (!OwnerOf(std::vector<IFace*>{face}, body, solid, shapes)) return Failure("IFR_BAD_INPUT");
        const std::vector<kernel::Shape> chain = enginestandin::detail::RevolvedChain(solid, shapes.front());
        if (chain.empty()) return Failure("IFR_NO_REVOLVED_CHAIN");
        // Appends without clearing, so faces the caller already had in the list come first.
        FillFaces(faces, body.data(), chain);
        return FROutcome(0);
    });
}

int afrGF_CreateSolidFromTwoEndFaces(MODENT_LIST faces, void*& list, int volumeType) {
    list = nullptr;
    if (faces.num_ents() != 2 || !KnownType(volumeType)) return 0;
    try {
        std::vector<IFace*> listed;
        // Keeps a reference to both faces while the raw pointers in listed are in use. Growing the
        // vector does not change the pointers themselves.
        std::vector<CComQIPtr<IFace>> held;
        for (int i = 0; i < 2; ++i) {
            held.emplace_back(static_cast<IUnknown*>(faces[i]));
            listed.push_back(held.back().p);
        }
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (!OwnerOf(listed, body, solid, shapes)) return 0;
        list = ListOf(enginestandin::detail::ExtrusionBetween(solid, shapes[0], shapes[1], IsBoss(volumeType)), body,
                      volumeType, false);
    } catch (const Standard_Failure&) {
        // A kernel exception is reported like a form that was not found: a null list and the
        // return value 0.
        list = nullptr;
    }
    return list != nullptr ? 1 : 0;
}

int afrGF_RecogniseSweptFeatureFromEdgeList(void*& list, MODENT_LIST edges, int volumeType) {
    list = nullptr;
    if (!KnownType(volumeType)) return 0;
    try {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        if (!OwnerOf(EdgesOf(edges), body, solid, shapes)) return 0;
        // Passes true for namesWalls, so this feature also holds the body's faces made by the
        // sweep, unlike the two functions that take an end face.
        list = ListOf(enginestandin::detail::ExtrusionFromEdges(solid, shapes, IsBoss(volumeType)), body, volumeType,
                      true);
    } catch (const Standard_Failure&) {
        list = nullptr;
    }
    return list != nullptr ? 1 : 0;
}

int afrGF_CreateSolidFromEdgesAndEndFace(IFace*& endFace, MODENT_LIST edges, void*& list, int volumeType) {
    list = nullptr;
    if (!KnownType(volumeType) || endFace == nullptr) return 0;
    try {
        MOD_BODY body;
        kernel::Shape solid;
        std::vector<kernel::Shape> shapes;
        // Compares the end face's body directly, as the edges have already fixed which body is
        // meant.
        if (!OwnerOf(EdgesOf(edges), body, solid, shapes) || MOD_FACE(endFace).body() != body) return 0;
        const kernel::Shape end = enginestandin::detail::ShapeOfEntity(endFace);
        list = ListOf(enginestandin::detail::ExtrusionFromEdges(solid, shapes, IsBoss(volumeType), end), body,
                      volumeType, false);
    } catch (const Standard_Failure&) {
        list = nullptr;
    }
    return list != nullptr ? 1 : 0;
}

int afr_delete_Gen_Faces(void*& list) {
    auto* features = static_cast<AFR_Lin_List*>(list);
    if (features != nullptr) {
        // Deleting a VFeature also frees its face copies. The cast is needed because the list
        // stores untyped pointers.
        for (int i = 0; i < features->num_entry(); ++i) delete static_cast<VFeature*>(features->mloc(i));
        delete features;
    }
    // With the pointer reset, a second call finds null and does nothing; the return value is 1
    // either way.
    list = nullptr;
    return 1;
}
