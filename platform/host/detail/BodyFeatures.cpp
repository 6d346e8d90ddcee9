// Surface features, thickens and delete-face features through the kernel, their data objects,
// the document calls that make them, and the body interface's face deletion and bodies of faces.
#include "platform/host/detail/BodyFeatures.h"
#include "platform/host/detail/FeatureScope.h"

#include "platform/host/IDeleteFaceFeatureData.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IThickenFeatureData.h"
#include "platform/host/IZqUndoAPIHandler.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/FaceDraft.h"
#include "platform/kernel/FaceRemoval.h"
#include "platform/kernel/Healing.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"

#include <cmath>

namespace hoststandin::detail {

// Makes and edits features built from sheets and faces: surfaces, thickens and face deletions,
// together with direct changes to temporary bodies. Document calls read the part's selection,
// check the values, and hand a definition to the part, whose ApplyTracked then changes the list of
// solids. When a thicken or face deletion is refused, the reason goes into the part's lastFailure,
// and the selection is cleared only on success. Data objects read and change a definition of their
// own. The body calls bypass features and replace the shape held by a temporary body's context.
CComPtr<IDispatch> SurfaceBodyDefinition::FeatureObject(const std::shared_ptr<HostState>& state) const {
    CComPtr<IBody2> body = MakeTemporaryBody(state, m_surface);
    return CComPtr<IDispatch>(body.p);
}

namespace {

// One error kind for every refusal here; it converts both to a failed Status and to a failed
// Result.
kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

// The setters write to the definition this object owns, not to the one the feature is using.
class ThickenData final : public FeatureData<IThickenFeatureData, ThickenDefinition> {
public:
    ThickenData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ThickenDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IThickenFeatureData") {}

    HRESULT GetThickness(double* thickness) override {
        HOSTSTANDIN_DATA_ENTER("GetThickness");
        if (thickness == nullptr) return E_POINTER;
        *thickness = Arguments().thickness;
        return S_OK;
    }
    HRESULT SetThickness(double thickness) override {
        HOSTSTANDIN_DATA_ENTER("SetThickness");
        // Keeps NaN and infinities out of the definition. The sign is not looked at here.
        if (!std::isfinite(thickness)) return E_INVALIDARG;
        Arguments().thickness = thickness;
        return S_OK;
    }
    HRESULT GetThicknessSide(SHORT* side) override { return Short("GetThicknessSide", Arguments().side, side); }
    HRESULT SetThicknessSide(SHORT side) override {
        HOSTSTANDIN_DATA_ENTER("SetThicknessSide");
        // Stored as given. ApplyTracked refuses a side it does not know, except with fill set,
        // when it never looks at the side.
        Arguments().side = side;
        return S_OK;
    }
    HRESULT GetFillVolume(SHORT* fill) override { return Short("GetFillVolume", Arguments().fill ? 1 : 0, fill); }
    HRESULT SetFillVolume(SHORT fill) override {
        HOSTSTANDIN_DATA_ENTER("SetFillVolume");
        Arguments().fill = fill != 0;
        return S_OK;
    }
    HRESULT GetMerge(SHORT* merge) override { return Short("GetMerge", Arguments().merge ? 1 : 0, merge); }
    HRESULT GetFeatureScope(SHORT* scope) override { return Short("GetFeatureScope", Arguments().featureScope ? 1 : 0, scope); }
    HRESULT GetAutoSelect(SHORT* automatic) override {
        return Short("GetAutoSelect", Arguments().autoSelect ? 1 : 0, automatic);
    }
    HRESULT GetFeatureScopeBodyCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodyCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(Arguments().scopeBodies.size());
        return S_OK;
    }
    HRESULT GetFeatureScopeBodies(VARIANT* bodies) override {
        if (bodies == nullptr) return E_POINTER;
        // Initialised before any step that can fail, so the caller always gets a VARIANT it can
        // clear.
        VariantInit(bodies);
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodies");
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part) return E_FAIL;
        return GuardedCall([&] {
            const auto& context = part->Context();
            std::vector<CComPtr<IDispatch>> out;
            // The scope bodies are looked up among the part's present solids. A negative index
            // becomes a null entry instead of being dropped, so the entries after it keep their
            // places.
            for (int index : ScopeBodyIndices(Arguments().scopeBodies, context->Solids()))
                out.push_back(index >= 0 ? CComPtr<IDispatch>(MakeBody(context, index).p) : CComPtr<IDispatch>());
            return StoreDispatchArray(out, bodies);
        });
    }
    HRESULT GetSurface(IDispatch** surface) override {
        if (surface == nullptr) return E_POINTER;
        *surface = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetSurface");
        if (!LivePart()) return E_FAIL;
        // Without access the call answers S_FALSE and leaves the result null.
        if (!m_access) return S_FALSE;
        HostFeature* feature = m_definition->Surface();
        // The definition's pointer can outlive the feature's place in the part, so a deleted
        // surface is not handed out.
        if (feature == nullptr || feature->deleted) return S_FALSE;
        *surface = static_cast<IFeature*>(feature);
        // The caller owns this reference and must release it.
        feature->AddRef();
        return S_OK;
    }

private:
    ThickenArguments& Arguments() { return m_definition->Arguments(); }
    // Shared body of the getters that give one SHORT. Flags arrive already turned into 1 or 0, and
    // the method name is passed on so that the entry is made under the getter's own name.
    HRESULT Short(const char* method, LONG value, SHORT* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = static_cast<SHORT>(value);
        return S_OK;
    }
};

class DeleteFaceData final : public FeatureData<IDeleteFaceFeatureData, DeleteFaceDefinition> {
public:
    DeleteFaceData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<DeleteFaceDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IDeleteFaceFeatureData") {}

    HRESULT GetFaceCount(LONG* count) override { return EntityCount("GetFaceCount", m_definition->Faces(), count); }
    HRESULT GetFaces(VARIANT* faces) override { return SelectedEntities("GetFaces", m_definition->Faces(), faces); }
    HRESULT GetDeleteOption(LONG* option) override {
        HOSTSTANDIN_DATA_ENTER("GetDeleteOption");
        if (option == nullptr) return E_POINTER;
        *option = m_definition->Option();
        return S_OK;
    }
    HRESULT SetDeleteOption(LONG option) override {
        HOSTSTANDIN_DATA_ENTER("SetDeleteOption");
        // Option() gives a reference into the definition. The value is not checked here;
        // ApplyTracked refuses anything but the two healing options.
        m_definition->Option() = option;
        return S_OK;
    }
};

/// The document's extension: for now the delete-face call.
class DocumentExtension final : public HostObject<IModelDocExtension> {
public:
    DocumentExtension(std::shared_ptr<HostState> state, CComPtr<HostDocument> document)
        : HostObject(std::move(state)), m_document(std::move(document)) {}

    // Refusals still return S_OK: the caller learns of them from done staying VARIANT_FALSE, and
    // the reason is in lastFailure. Only a closed part or a failure inside the guarded call shows
    // in the HRESULT. A null done is accepted.
    HRESULT DeleteFace(LONG option, VARIANT_BOOL* done) override {
        if (done != nullptr) *done = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IModelDocExtension::DeleteFace");
        const std::shared_ptr<PartModel>& part = m_document->Part();
        if (part->closed) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            // Cleared first, so a reason left by an earlier call cannot be taken for this one's.
            part->lastFailure.clear();
            if (option == hostapi::kDeleteFaceOnly) {
                part->lastFailure = "deleting faces without healing would leave the part without a solid";
                return S_OK;
            }
            if (option != hostapi::kDeleteFaceAndPatch && option != hostapi::kDeleteFaceAndFill) {
                part->lastFailure = "delete option " + std::to_string(option) + " is not offered";
                return S_OK;
            }
            // References are kept rather than shapes, because the definition must find the faces
            // again in whatever solids it is applied to.
            std::vector<EntityReference> faces = SelectedFaceReferences(part->selection);
            if (faces.empty()) {
                part->lastFailure = "there is no face to delete: none is selected";
                return S_OK;
            }
            HostFeature* made = part->AddGeometryFeature(std::make_unique<DeleteFaceDefinition>(std::move(faces), option));
            if (made == nullptr) return S_OK;
            // Reached only when the feature was made; after a refusal the user's selection is
            // still there.
            part->selection.clear();
            if (done != nullptr) *done = VARIANT_TRUE;
            return S_OK;
        });
    }

    // A null handler, or one without the undo interface, is not an error: the call returns S_OK
    // and registered stays false.
    HRESULT RegisterUndoHandler(IDispatch* handler, BSTR name, VARIANT_BOOL* registered) override {
        if (registered != nullptr) *registered = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IModelDocExtension::RegisterUndoHandler");
        const std::shared_ptr<PartModel>& part = m_document->Part();
        if (part->closed) return E_FAIL;
        CComQIPtr<IZqUndoAPIHandler> undo(handler);
        if (!undo) return S_OK;
        // The entry holds a reference, which keeps the handler alive while it is listed. Names are
        // not compared, so registering the same handler twice adds two entries.
        part->undoHandlers.push_back({ToWString(name), CComPtr<IUnknown>(undo.p)});
        if (registered != nullptr) *registered = VARIANT_TRUE;
        return S_OK;
    }

private:
    // The reference keeps the document alive for as long as a caller holds the extension.
    CComPtr<HostDocument> m_document;
};

}  // namespace

// ---- thickens ----------------------------------------------------------------------------------------

ThickenDefinition::ThickenDefinition(bool cut, CComPtr<HostFeature> surface, ThickenArguments arguments)
    : m_cut(cut), m_surface(std::move(surface)), m_arguments(arguments) {}

// The copy has arguments of its own but points to the same surface feature.
std::unique_ptr<FeatureDefinition> ThickenDefinition::Clone() const { return std::make_unique<ThickenDefinition>(*this); }

CComPtr<IDispatch> ThickenDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<ThickenData>(feature, *this);
}

// Names the surface feature this thicken depends on, even if it has since been deleted. The
// pointer carries no reference of its own and is good only while the definition holds the feature.
std::vector<HostFeature*> ThickenDefinition::ReferencedFeatures() const {
    if (!m_surface) return {};
    return {m_surface};
}

// Same work as ApplyTracked, with the history thrown away.
kernel::Status ThickenDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Works in two stages: it makes a tool solid from the surface, then combines it with the part's
// solids. Every refusal before the second stage leaves the solids untouched.
kernel::Status ThickenDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    // The surface is read from the feature on each run, so a changed surface is picked up. The
    // result is null when the feature is missing, deleted, or no longer defined as a surface body.
    const auto* surface = m_surface && !m_surface->deleted ? dynamic_cast<SurfaceBodyDefinition*>(&m_surface->Definition())
                                                           : nullptr;
    if (surface == nullptr) return Refused("the thickened surface is gone");
    // A non-null surface proves that m_surface is set, so this check must stay after the one
    // above.
    if (m_surface->suppressed) return Refused("the thickened surface is suppressed");
    // Only a starting value: each path below either assigns the tool or returns.
    kernel::Result<kernel::Shape> tool = Refused("the thicken side is not offered");
    // Filling takes the volume enclosed by the surface's closed shells, so thickness and side play
    // no part.
    if (m_arguments.fill) {
        tool = kernel::solidOfClosedShells(surface->Surface());
    } else {
        kernel::ThickenSide side = kernel::ThickenSide::Along;
        switch (m_arguments.side) {
            case hostapi::kThickenSideOne: side = kernel::ThickenSide::Along; break;
            case hostapi::kThickenSideTwo: side = kernel::ThickenSide::Against; break;
            case hostapi::kThickenBothSides: side = kernel::ThickenSide::Both; break;
            default: return Refused("thicken side " + std::to_string(m_arguments.side) + " is not offered");
        }
        tool = kernel::thickenSheet(surface->Surface(), m_arguments.thickness, side);
    }
    if (!tool) return tool.error();
    // Here m_cut tells a cut from a boss; merge and the scope bodies are passed along for choosing
    // what the tool is combined with.
    return CombineWithScope(*tool, m_cut, m_arguments.merge, m_arguments.scopeBodies, solids, history);
}

// ---- delete faces ------------------------------------------------------------------------------------

DeleteFaceDefinition::DeleteFaceDefinition(std::vector<EntityReference> faces, LONG option)
    : m_faces(std::move(faces)), m_option(option) {}

std::unique_ptr<FeatureDefinition> DeleteFaceDefinition::Clone() const {
    return std::make_unique<DeleteFaceDefinition>(*this);
}

CComPtr<IDispatch> DeleteFaceDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<DeleteFaceData>(feature, *this);
}

kernel::Status DeleteFaceDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Finds the one solid that carries all the faces, heals it without them, and puts the outcome in
// its place. The solids change only when everything has succeeded.
kernel::Status DeleteFaceDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    // Emptied before any check, so a failed run does not report the entities of the run before.
    m_used.clear();
    // Needed although DeleteFace checks too, since SetDeleteOption stores any value.
    if (m_option != hostapi::kDeleteFaceAndPatch && m_option != hostapi::kDeleteFaceAndFill)
        return Refused("only healed face deletion keeps the part a solid");
    // Resolved against the solids as they come in, so a face made by an earlier feature can be
    // found.
    auto faces = ResolveAll(m_faces, solids);
    if (!faces) return faces.error();
    m_used = *faces;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        const kernel::Topology topology(solids[s]);
        std::vector<kernel::Shape> own;
        // Collects the faces this solid owns. With three solids and a face on the second, the
        // first gives an empty list and is skipped.
        for (const kernel::Shape& face : *faces)
            if (topology.indexOf(face) >= 0) own.push_back(face);
        if (own.empty()) continue;
        // The first solid that owns some of the faces must own all of them. Two faces on one solid
        // and one on another compare as 2 against 3 and are refused.
        if (own.size() != faces->size()) return Refused("the deleted faces lie on different bodies");
        auto healed = kernel::deleteFacesHealed(solids[s], own, &history);
        if (!healed) return healed.error();
        std::vector<kernel::Shape> next;
        for (std::size_t i = 0; i < solids.size(); ++i) {
            if (i != s) {
                next.push_back(solids[i]);
                continue;
            }
            // Healing may leave several solids. They all go where the old one stood, so the
            // neighbours keep their order: A, B, C with B split becomes A, B1, B2, C.
            for (const kernel::Shape& solid : kernel::Topology(*healed).solids()) next.push_back(solid);
        }
        // The loop must end here, because its index and topology describe the old list.
        solids = std::move(next);
        return {};
    }
    return Refused("the deleted faces are not faces of the part");
}

// ---- body calls --------------------------------------------------------------------------------------

HRESULT DeleteFacesOfBody(EntityBase& body, const std::vector<CComPtr<IUnknown>>& faces, bool heal, SHORT* done,
                          bool patch) {
    // Clears the flag before any check, so every early return reports failure. A null done is
    // allowed.
    if (done != nullptr) *done = 0;
    if (FAILED(body.Resolve())) return E_FAIL;
    const auto& context = body.Context();
    // A part's bodies are what its features make: only a temporary body changes in place.
    if (!context->IsTemporary()) return S_FALSE;
    std::vector<kernel::Shape> shapes;
    for (const auto& face : faces) {
        // Each object must be a face of this very body that still resolves; one wrong entry
        // refuses the whole call before anything changes.
        EntityBase* entity = EntityOf(face);
        if (entity == nullptr || entity->GetKind() != EntityBase::kFace || entity->Context() != context ||
            FAILED(entity->Resolve()))
            return E_INVALIDARG;
        shapes.push_back(entity->Shape());
    }
    if (shapes.empty()) return E_INVALIDARG;
    // The patch flag counts only when healing is asked for; without it the body is simply left
    // open.
    auto changed = !heal   ? kernel::deleteFacesOpen(body.Shape(), shapes)
                   : patch ? kernel::deleteFacesHealedOrPatched(body.Shape(), shapes)
                           : kernel::deleteFacesHealed(body.Shape(), shapes);
    if (!changed) return S_FALSE;
    // Replaces the context's content with the changed shape. No history goes along, unlike in
    // DraftFacesOfBody.
    context->Replace({*changed});
    if (done != nullptr) *done = 1;
    return S_OK;
}

HRESULT DraftFacesOfBody(EntityBase& body, const std::vector<CComPtr<IUnknown>>& faces,
                         const std::vector<CComPtr<IUnknown>>& hinges, double angle, const kernel::Vector& pull,
                         SHORT* done) {
    if (done != nullptr) *done = 0;
    if (FAILED(body.Resolve())) return E_FAIL;
    const auto& context = body.Context();
    if (!context->IsTemporary()) return S_FALSE;
    // Turns interface pointers into shapes, accepting only entities of the wanted kind from the
    // same body. It stops at the first one that does not fit.
    const auto shapesOf = [&](const std::vector<CComPtr<IUnknown>>& objects, int kind, std::vector<kernel::Shape>& out) {
        for (const auto& object : objects) {
            EntityBase* entity = EntityOf(object);
            if (entity == nullptr || entity->GetKind() != kind || entity->Context() != context || FAILED(entity->Resolve()))
                return false;
            out.push_back(entity->Shape());
        }
        return true;
    };
    std::vector<kernel::Shape> faceShapes;
    std::vector<kernel::Shape> hingeShapes;
    // Hinge edges may be an empty list, but at least one face is required.
    if (!shapesOf(faces, EntityBase::kFace, faceShapes) || !shapesOf(hinges, EntityBase::kEdge, hingeShapes) ||
        faceShapes.empty())
        return E_INVALIDARG;
    // The drafted faces keep their identity, as a host keeps it through its own operation.
    kernel::ShapeHistory history;
    auto drafted = kernel::draftFacesAboutHinges(body.Shape(), faceShapes, hingeShapes, pull, angle, &history);
    if (!drafted) return S_FALSE;
    // The history was filled by the draft call and is moved in with the new shape, which lets
    // faces be traced from old to new.
    context->Replace({*drafted}, std::move(history));
    if (done != nullptr) *done = 1;
    return S_OK;
}

HRESULT BodyFromFaces(const std::shared_ptr<HostState>& state, const std::vector<CComPtr<IUnknown>>& faces,
                      IBody2** body) {
    if (body == nullptr) return E_POINTER;
    *body = nullptr;
    std::vector<kernel::Shape> copies;
    // Unlike the calls above, this does not ask that the faces share a body or that the body be
    // temporary, because the sources are only read.
    for (const auto& face : faces) {
        EntityBase* entity = EntityOf(face);
        if (entity == nullptr || entity->GetKind() != EntityBase::kFace || FAILED(entity->Resolve())) return E_INVALIDARG;
        // Sewing works on copies, so the new body does not share its faces with the bodies they
        // came from.
        auto copy = kernel::copyShape(entity->Shape());
        if (!copy) return E_FAIL;
        copies.push_back(*copy);
    }
    if (copies.empty()) return E_INVALIDARG;
    auto sewn = kernel::sewFaces(copies);
    // Faces that cannot be sewn give S_FALSE, with body still null.
    if (!sewn) return S_FALSE;
    *body = MakeTemporaryBody(state, *sewn).Detach();
    return *body != nullptr ? S_OK : S_FALSE;
}

// ---- the document's calls ----------------------------------------------------------------------------

HRESULT HostDocument::CreateFeatureFromBody2(IBody2* body, SHORT asSurface, IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::CreateFeatureFromBody2");
    if (FAILED(Live())) return E_FAIL;
    // A null shape covers a body that gives no geometry, and is refused before anything is copied.
    const kernel::Shape shape = ShapeOfBody(body);
    if (shape.isNull()) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // The feature keeps a copy of its own, sharing no entity with the body given.
        auto copy = CopyShapeKeepingAttributes(shape);
        if (!copy) return E_FAIL;
        HostFeature* made = nullptr;
        if (asSurface != 0) {
            // The surface of a solid is its closed shells; a sheet is itself.
            kernel::Shape surface = *copy;
            const kernel::Topology topology(*copy);
            // A solid with an inner void has two shells, and both go into the compound. Without
            // solids the copy is used unchanged.
            if (!topology.solids().empty() && !topology.shells().empty()) surface = CompoundOf(topology.shells());
            made = m_part->AddFeature(std::make_unique<SurfaceBodyDefinition>(surface));
        } else {
            // Only this branch rebuilds the part. The outcome of the rebuild does not alter the
            // answer: the feature is returned with S_OK.
            made = m_part->AddFeature(std::make_unique<ImportedBodyDefinition>(*copy));
            (void)m_part->Rebuild();
        }
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// Shared by the boss and cut calls. A refusal for a missing surface, thickness or body returns
// S_FALSE and puts the reason in lastFailure.
HRESULT HostDocument::CreateThicken(bool cut, const ThickenArguments& arguments, IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        CComPtr<HostFeature> surface;
        for (const SelectedObject& selected : m_part->selection) {
            auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
            // The first selected surface feature that this part lists is taken; other selected
            // objects are passed over, so extra selections do no harm.
            if (candidate != nullptr && dynamic_cast<SurfaceBodyDefinition*>(&candidate->Definition()) != nullptr &&
                m_part->PositionOf(candidate) >= 0) {
                surface = candidate;
                break;
            }
        }
        if (!surface) {
            m_part->lastFailure = "there is no surface to thicken: none is selected";
            return S_FALSE;
        }
        // Fill makes no use of the thickness, so it is checked only without fill. Then 0, -0.002
        // and NaN are all refused.
        if (!arguments.fill && !(std::isfinite(arguments.thickness) && arguments.thickness > 0.0)) {
            m_part->lastFailure = "the thickness must be positive";
            return S_FALSE;
        }
        // A scope of chosen bodies: the solid bodies selected with the call.
        ThickenArguments scoped = arguments;
        // Bodies passed in by the caller are dropped; the list is filled only from the selection,
        // and only for a scope without automatic choice.
        scoped.scopeBodies.clear();
        if (scoped.featureScope && !scoped.autoSelect) {
            scoped.scopeBodies = SelectedScopeBodies(m_part->selection, m_part->Context());
            if (scoped.scopeBodies.empty()) {
                m_part->lastFailure = "a feature scope of chosen bodies: no body is selected";
                return S_FALSE;
            }
        }
        // The definition takes the scoped copy and a reference to the surface feature.
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<ThickenDefinition>(cut, surface, scoped));
        if (made == nullptr) return S_FALSE;
        // Cleared after the feature exists, since both the surface and the scope bodies were read
        // from the selection.
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// The unnamed LONG is ignored. Merge and scope keep the defaults of ThickenArguments, and with no
// feature pointer to fill, success shows only as S_OK against S_FALSE.
HRESULT HostDocument::FeatureBossThicken(double thickness, LONG side, LONG, SHORT fill) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::FeatureBossThicken");
    ThickenArguments arguments;
    arguments.thickness = thickness;
    arguments.side = side;
    arguments.fill = fill != 0;
    return CreateThicken(false, arguments, nullptr);
}

HRESULT HostDocument::FeatureCutThicken(double thickness, LONG side, LONG, SHORT fill) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::FeatureCutThicken");
    ThickenArguments arguments;
    arguments.thickness = thickness;
    arguments.side = side;
    arguments.fill = fill != 0;
    // Differs from the boss call only in the cut flag.
    return CreateThicken(true, arguments, nullptr);
}

HRESULT HostDocument::GetExtension(IModelDocExtension** extension) {
    if (extension == nullptr) return E_POINTER;
    *extension = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::GetExtension");
    if (FAILED(Live())) return E_FAIL;
    *extension = new DocumentExtension(m_state, CComPtr<HostDocument>(this));
    (*extension)->AddRef();
    // Every call makes a new extension object, and each one holds its own reference to this
    // document.
    return S_OK;
}

}  // namespace hoststandin::detail
