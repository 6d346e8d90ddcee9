// Drafts about a neutral face or from parting lines along a direction of pull, and shells open
// at removed faces, on the body that holds their faces, through the kernel; their data
// objects; and the document's draft and shell calls.
#include "platform/host/detail/DraftShellFeatures.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IDraftFeatureData.h"
#include "platform/host/IShellFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/FaceDraft.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/ShellSolid.h"
#include "platform/kernel/Topology.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// Turns the faces and edges selected in a part into draft and shell features, and carries those
// features out. The document calls read the selection into EntityReference values and hand a
// definition to the part as a new feature. When a definition is applied it finds its references
// again among the solids it is given, picks the solid that holds them, lets the kernel change it
// and puts the result in its place. Applying also refills m_used, which ReferencedEntities
// returns. The data objects show a definition's references as entity wrappers.
constexpr double kRightAngle = 1.5707963267948966;

// A neutral face or pull face that no longer resolves is reported as NotFound instead, so a bad
// request and a lost entity stay apart.
kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

/// The index of the solid that holds every one of faces; -1 when none does.
int SolidHolding(const std::vector<kernel::Shape>& solids, const std::vector<kernel::Shape>& faces) {
    // The first solid that has them all wins. An empty list of faces would match solid 0, so the
    // callers turn away empty lists before they ask.
    for (std::size_t s = 0; s < solids.size(); ++s) {
        const kernel::Topology topology(solids[s]);
        bool all = true;
        // Once one face is missing, the && keeps the remaining faces from being looked up.
        for (const kernel::Shape& face : faces) all = all && topology.indexOf(face) >= 0;
        if (all) return static_cast<int>(s);
    }
    return -1;
}

/// Puts what an operation made of solid s in its place.
void Replace(std::vector<kernel::Shape>& solids, int s, const kernel::Shape& made) {
    // The list is rebuilt in order because one solid may turn into several. With solids A, B, C, s
    // = 1 and a result holding B1 and B2, the list becomes A, B1, B2, C; a result without solids
    // drops the entry.
    std::vector<kernel::Shape> next;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        if (static_cast<int>(i) != s) {
            next.push_back(solids[i]);
            continue;
        }
        for (const kernel::Shape& solid : kernel::Topology(made).solids()) next.push_back(solid);
    }
    solids = std::move(next);
}

// Serves both kinds of draft. The definition keeps one reference and one list whose meaning
// depends on partingLine, so the getters of the other kind answer empty or S_FALSE.
class DraftData final : public FeatureData<IDraftFeatureData, DraftDefinition> {
public:
    DraftData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<DraftDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IDraftFeatureData") {}

    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetType");
        if (type == nullptr) return E_POINTER;
        *type = m_definition->Arguments().partingLine ? hostapi::kDraftPartingLine : hostapi::kDraftNeutralPlane;
        return S_OK;
    }
    HOSTSTANDIN_KIND_REAL_OF(Arguments, Angle, angle)
    HOSTSTANDIN_KIND_SWITCH_OF(Arguments, ReverseDirection, SHORT, reverse)
    HRESULT GetPropagationType(LONG* propagation) override {
        HOSTSTANDIN_DATA_ENTER("GetPropagationType");
        if (propagation == nullptr) return E_POINTER;
        *propagation = m_definition->Arguments().propagation;
        return S_OK;
    }
    HRESULT GetNeutralPlane(IDispatch** face) override {
        if (face == nullptr) return E_POINTER;
        *face = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetNeutralPlane");
        if (!LivePart()) return E_FAIL;
        // A parting-line draft keeps its pull face in the same reference, so it must not be handed
        // out as a neutral plane.
        if (!m_access || m_definition->Arguments().partingLine) return S_FALSE;
        return Neutral(face);
    }
    HRESULT GetDirectionOfPull(IDispatch** face) override {
        if (face == nullptr) return E_POINTER;
        *face = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetDirectionOfPull");
        if (!LivePart()) return E_FAIL;
        // The mirror of GetNeutralPlane: for a given draft at most one of the two calls hands out
        // the stored face.
        if (!m_access || !m_definition->Arguments().partingLine) return S_FALSE;
        return Neutral(face);
    }
    HRESULT GetPartingLineCount(LONG* count) override {
        return EntityCount("GetPartingLineCount", PartingLines(), count);
    }
    HRESULT GetPartingLines(VARIANT* edges) override { return SelectedEntities("GetPartingLines", PartingLines(), edges); }
    HRESULT GetFaceCount(LONG* count) override {
        return EntityCount("GetFaceCount", DraftFaces(), count);
    }
    HRESULT GetFaces(VARIANT* faces) override { return SelectedEntities("GetFaces", DraftFaces(), faces); }
    HRESULT SetFaces(VARIANT faces) override {
        HOSTSTANDIN_DATA_ENTER("SetFaces");
        // The list of a parting-line draft holds edges, so putting faces there would break what
        // ApplyPartingLine expects.
        if (!LivePart() || !m_access || m_definition->Arguments().partingLine) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            std::vector<EntityReference> read;
            // The references are read into a local list first, so an unreadable or empty array
            // leaves the definition's faces as they were.
            if (!ReadReferences(faces, EntityBase::kFace, read) || read.empty()) return E_INVALIDARG;
            m_definition->Faces() = std::move(read);
            return S_OK;
        });
    }

private:
    /// The draft's faces: its parting lines when it drafts from them, else its drafted faces.
    const std::vector<EntityReference>& PartingLines() const {
        // Both helpers look at the same m_faces and hand out the shared empty list for the kind
        // the draft is not, which makes the counts zero.
        return m_definition->Arguments().partingLine ? m_definition->Faces() : None();
    }
    const std::vector<EntityReference>& DraftFaces() const {
        return m_definition->Arguments().partingLine ? None() : m_definition->Faces();
    }
    static const std::vector<EntityReference>& None() {
        // Static, because the helpers return a reference that has to outlive the call.
        static const std::vector<EntityReference> none;
        return none;
    }
    HRESULT Neutral(IDispatch** face) {
        return GuardedCall([&]() -> HRESULT {
            auto wrappers = Wrappers({m_definition->Neutral()});
            // No wrapper means that the stored face could not be handed out as an entity. That is
            // answered with S_FALSE and a null face, not as a failure.
            if (wrappers.empty() || !wrappers.front()) return S_FALSE;
            *face = wrappers.front().Detach();
            return S_OK;
        });
    }
};

class ShellData final : public FeatureData<IShellFeatureData, ShellDefinition> {
public:
    ShellData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ShellDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IShellFeatureData") {}

    HOSTSTANDIN_KIND_REAL_OF(Arguments, Thickness, thickness)
    HOSTSTANDIN_KIND_SWITCH_OF(Arguments, Direction, LONG, outward)
    HRESULT GetRemovedFaceCount(LONG* count) override { return EntityCount("GetRemovedFaceCount", m_definition->Removed(), count); }
    HRESULT GetRemovedFaces(VARIANT* faces) override { return SelectedEntities("GetRemovedFaces", m_definition->Removed(), faces); }
    // ShellArguments holds a single thickness for the whole shell, so there are no faces with a
    // thickness of their own to count.
    HRESULT GetMultiThicknessFaceCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetMultiThicknessFaceCount");
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
};

}  // namespace

// ---- drafts ------------------------------------------------------------------------------------------

DraftDefinition::DraftDefinition(DraftArguments arguments, EntityReference neutral, std::vector<EntityReference> faces)
    : m_arguments(arguments), m_neutral(std::move(neutral)), m_faces(std::move(faces)) {}

// A memberwise copy: the clone also starts with the m_used of the last run, until it is applied
// itself.
std::unique_ptr<FeatureDefinition> DraftDefinition::Clone() const { return std::make_unique<DraftDefinition>(*this); }

CComPtr<IDispatch> DraftDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<DraftData>(feature, *this);
}

// For callers that do not follow entities through the draft: the history is filled and dropped.
kernel::Status DraftDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Status DraftDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    // Cleared before any check, so a refused run does not leave the entities of an earlier one in
    // ReferencedEntities.
    m_used.clear();
    const double angle = m_arguments.angle;
    // The angle is in radians and both ends are excluded: 0.05 passes, while 0, 1.6 and a NaN are
    // refused. The check stands before the branch, so it covers both kinds of draft.
    if (!std::isfinite(angle) || angle <= 0.0 || angle >= kRightAngle)
        return Refused("the draft angle lies between 0 and a right angle");
    if (m_arguments.partingLine) return ApplyPartingLine(solids, history);
    if (m_faces.empty()) return Refused("the draft has no faces to tilt");
    auto neutral = m_neutral.Resolve(solids);
    if (!neutral) return kernel::makeError(kernel::ErrorCode::NotFound, "the draft's neutral face is gone");
    auto faces = ResolveAll(m_faces, solids);
    if (!faces) return faces.error();
    // The neutral face joins the drafted faces here, so SolidHolding below asks for one solid that
    // has the neutral face as well.
    m_used.push_back(*neutral);
    m_used.insert(m_used.end(), faces->begin(), faces->end());
    auto plane = kernel::surfaceInfo(*neutral);
    if (!plane) return plane.error();
    if (plane->kind != kernel::SurfaceKind::Plane) return Refused("the draft's neutral face is not planar");
    const int s = SolidHolding(solids, m_used);
    if (s < 0) return Refused("the draft's faces lie on different bodies");
    // Reverse turns the pull only. The neutral plane handed to the kernel keeps the face's own
    // normal.
    const kernel::Vector pull = m_arguments.reverse ? -plane->faceNormal : plane->faceNormal;
    auto drafted = kernel::draftFaces(solids[static_cast<std::size_t>(s)], *faces, pull, angle,
                                      kernel::Plane{plane->origin, plane->faceNormal}, &history);
    if (!drafted) return drafted.error();
    // The solids change only after the kernel has succeeded; the returns above leave them
    // untouched.
    Replace(solids, s, *drafted);
    return {};
}

// Expects ApplyTracked to have checked the angle and cleared m_used. Here m_neutral is the face
// that gives the pull and m_faces holds edges.
kernel::Status DraftDefinition::ApplyPartingLine(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    if (m_faces.empty()) return Refused("the draft has no parting line");
    auto pullFace = m_neutral.Resolve(solids);
    if (!pullFace) return kernel::makeError(kernel::ErrorCode::NotFound, "the draft's direction of pull is gone");
    auto edges = ResolveAll(m_faces, solids);
    if (!edges) return edges.error();
    auto plane = kernel::surfaceInfo(*pullFace);
    if (!plane) return plane.error();
    if (plane->kind != kernel::SurfaceKind::Plane) return Refused("the draft's direction of pull is no planar face");
    // Made a unit vector so that the dot product below is a distance along the pull and can be
    // compared with a fixed tolerance.
    const kernel::Vector pull = (m_arguments.reverse ? -plane->faceNormal : plane->faceNormal).normalized();
    m_used.push_back(*pullFace);
    m_used.insert(m_used.end(), edges->begin(), edges->end());
    // The pull face alone picks the body. The edges are checked against that body one by one in
    // the loop.
    const int s = SolidHolding(solids, {*pullFace});
    if (s < 0) return Refused("the draft's direction of pull lies on no body");
    const kernel::Topology topology(solids[static_cast<std::size_t>(s)]);
    // Beside each parting line the face that runs from it along the pull tilts about it.
    std::vector<kernel::Shape> faces;
    // Runs parallel to faces: faces[i] tilts about hinges[i], so the two lists must grow together.
    std::vector<kernel::Shape> hinges;
    for (const kernel::Shape& edge : *edges) {
        if (topology.indexOf(edge) < 0) return Refused("the draft's parting lines lie on different bodies");
        auto range = kernel::edgeParameterRange(edge);
        if (!range) return range.error();
        auto middle = kernel::evaluateEdge(edge, range->middle());
        if (!middle) return middle.error();
        kernel::Shape chosen;
        double best = 0.0;
        for (const kernel::Shape& face : topology.facesOfEdge(edge)) {
            // A face without a usable inner point is passed over; another face of the edge may
            // still qualify.
            auto inside = kernel::pointInsideFace(face);
            if (!inside) continue;
            // How far the face's inner point lies ahead of the edge's middle. With the pull along
            // +z and the edge at z = 0, a wall with its inner point at z = 5 scores 5, a face
            // level with the edge 0 and a wall below it a negative value.
            const double along = kernel::dot(inside->point - middle->point, pull);
            // Since best starts at 0, a face must lie ahead of the edge to be chosen. The margin
            // keeps rounding from picking a level face, and on a tie the earlier face stays.
            if (along > best + 1e-9) {
                best = along;
                chosen = face;
            }
        }
        if (chosen.isNull()) return Refused("no face runs from a parting line along the direction of pull");
        faces.push_back(chosen);
        hinges.push_back(edge);
    }
    auto drafted = kernel::draftFacesAboutHinges(solids[static_cast<std::size_t>(s)], faces, hinges, pull,
                                                 m_arguments.angle, &history);
    if (!drafted) return drafted.error();
    Replace(solids, s, *drafted);
    return {};
}

// ---- shells ------------------------------------------------------------------------------------------

ShellDefinition::ShellDefinition(ShellArguments arguments, std::vector<EntityReference> removed)
    : m_arguments(arguments), m_removed(std::move(removed)) {}

std::unique_ptr<FeatureDefinition> ShellDefinition::Clone() const { return std::make_unique<ShellDefinition>(*this); }

CComPtr<IDispatch> ShellDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<ShellData>(feature, *this);
}

kernel::Status ShellDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Status ShellDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    m_used.clear();
    // Must come before SolidHolding, which would accept the first solid for an empty list.
    if (m_removed.empty()) return Refused("the shell removes no face");
    auto faces = ResolveAll(m_removed, solids);
    if (!faces) return faces.error();
    m_used = *faces;
    const int s = SolidHolding(solids, *faces);
    if (s < 0) return Refused("the shell's faces lie on different bodies");
    // The thickness goes to the kernel as it was given; a value the kernel refuses comes back as
    // its error and leaves the solids as they are.
    auto hollow = kernel::shellSolid(solids[static_cast<std::size_t>(s)], *faces, m_arguments.thickness,
                                     m_arguments.outward ? kernel::ShellSide::Outward : kernel::ShellSide::Inward,
                                     &history);
    if (!hollow) return hollow.error();
    Replace(solids, s, *hollow);
    return {};
}

// ---- the document's draft and shell calls ---------------------------------------------------------------

HRESULT HostDocument::CreateDraft(const DraftArguments& arguments, IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Cleared at the start, so that a message found afterwards belongs to this call.
        m_part->lastFailure.clear();
        if (arguments.partingLine) return CreatePartingLineDraft(arguments, feature);
        // The neutral face is the one selected with mark 1 (else the first face selected), the
        // faces to draft those with mark 2 (else the other faces).
        std::optional<EntityReference> neutral;
        std::vector<EntityReference> marked;
        std::vector<EntityReference> others;
        for (const SelectedObject& selected : m_part->selection) {
            const kernel::Shape face = SelectedEntityShape(selected.object, EntityBase::kFace);
            if (face.isNull()) continue;
            auto reference = EntityReference::Of(face);
            if (!reference) continue;
            // The first face with mark 1 becomes the neutral one. A second face with mark 1 falls
            // through to others.
            if (selected.mark == 1 && !neutral) {
                neutral = *reference;
            } else if (selected.mark == 2) {
                marked.push_back(*reference);
            } else {
                others.push_back(*reference);
            }
        }
        // With no face marked 1, the first of the others steps in and leaves the list, so that it
        // is not drafted as well.
        if (!neutral && !others.empty()) {
            neutral = others.front();
            others.erase(others.begin());
        }
        // Marked faces push the others aside. For A and B without a mark and C with mark 2, A is
        // neutral, C is drafted and B is ignored.
        std::vector<EntityReference> faces = marked.empty() ? others : marked;
        if (!neutral || faces.empty()) {
            m_part->lastFailure = "a draft needs a neutral face and faces to draft";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<DraftDefinition>(arguments, *neutral, faces));
        if (made == nullptr) return S_FALSE;
        // The selection is used up only when a feature was made; after a refusal it stays as it
        // was.
        m_part->selection.clear();
        // The caller gets a reference of its own to the feature.
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

HRESULT HostDocument::CreatePartingLineDraft(const DraftArguments& arguments, IFeature** feature) {
    // The direction of pull is the planar face selected with mark 1, the parting lines the
    // edges selected (with mark 4, or any).
    std::optional<EntityReference> pull;
    std::vector<EntityReference> lines;
    for (const SelectedObject& selected : m_part->selection) {
        if (const kernel::Shape face = SelectedEntityShape(selected.object, EntityBase::kFace); !face.isNull()) {
            auto reference = EntityReference::Of(face);
            // The first face found serves until one with mark 1 replaces it, and a later face with
            // mark 1 replaces that again. For P (0), Q (1), R (0) the pull comes from Q.
            if (reference && (!pull || selected.mark == 1)) pull = *reference;
            continue;
        }
        if (const kernel::Shape edge = SelectedEntityShape(selected.object, EntityBase::kEdge); !edge.isNull()) {
            auto reference = EntityReference::Of(edge);
            if (reference) lines.push_back(*reference);
        }
    }
    if (!pull || lines.empty()) {
        m_part->lastFailure = "a parting-line draft needs a face for its direction of pull and parting-line edges";
        return S_FALSE;
    }
    // Whether the pull face is planar is not asked here; ApplyPartingLine refuses it when the
    // feature is applied.
    HostFeature* made = m_part->AddGeometryFeature(std::make_unique<DraftDefinition>(arguments, *pull, lines));
    if (made == nullptr) return S_FALSE;
    m_part->selection.clear();
    if (feature != nullptr) {
        *feature = made;
        made->AddRef();
    }
    return S_OK;
}

HRESULT HostDocument::InsertDraft(double angle, SHORT reverse, SHORT, LONG propagation, SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertDraft");
    // The three values leave partingLine at its default of false, so this call makes a
    // neutral-plane draft. The unnamed arguments have no effect.
    return CreateDraft(DraftArguments{angle, reverse != 0, propagation}, nullptr);
}

HRESULT HostDocument::InsertFeatureShell(double thickness, SHORT outward) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertFeatureShell");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // The references are taken before the feature is added, because the selection is emptied
        // once it has been made.
        std::vector<EntityReference> removed = SelectedFaceReferences(m_part->selection);
        if (removed.empty()) {
            m_part->lastFailure = "a shell needs the faces it removes selected";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(
            std::make_unique<ShellDefinition>(ShellArguments{thickness, outward != 0}, std::move(removed)));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
