// The history of a host document, its rebuild, its selection and its attributes, and the
// editing of the history: definitions changed through data objects, suppression, rollback,
// freezing, deletion with absorbed features and children, parents and children.
#include "platform/host/detail/PartModel.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/IZqUndoAPIHandler.h"
#include "platform/host/detail/Attributes.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/windows/TextConversion.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace hoststandin::detail {

namespace {

// Carries a plane as nine numbers: origin, x direction and normal, three each. They are copied in
// when the object is made, so an object already handed out keeps its numbers when the plane gets
// another definition.
class RefPlaneObject final : public HostObject<IRefPlane> {
public:
    RefPlaneObject(std::shared_ptr<HostState> state, const std::array<double, 9>& values)
        : HostObject(std::move(state)), m_values(values) {}

    HRESULT GetParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IRefPlane::GetParameters");
        // The caller's buffer must have room for nine doubles; its length is not passed, so only a
        // null pointer can be refused.
        if (values == nullptr) return E_POINTER;
        std::copy(m_values.begin(), m_values.end(), values);
        return S_OK;
    }

private:
    std::array<double, 9> m_values;
};


/// Whether a host call changes no feature of the history but the sketch being edited: it reads,
/// selects, or draws in the open sketch (opening or closing a sketch is told by the history).
bool LeavesHistoryAlone(const std::string& call) {
    // Names are matched by their beginning, so "ISketch::Get" covers each getter of ISketch, while
    // "IModelDoc::Get" does not cover "IModelDoc2::Get", which has its own entry. A call that is
    // not listed counts as a change: SnapshotBefore then gives no snapshot and the whole history
    // is rebuilt, which is slower but gives no stale result. Add a call here only if it leaves the
    // features, their definitions and their order alone.
    static const char* const kPrefixes[] = {
        "IModelDoc::CreateSketch", "IModelDoc::AddSketch",     "IModelDoc::EditSketch",    "IModelDoc::InsertSketch",
        "IModelDoc::Get",          "IModelDoc::SelectByID",    "IModelDoc::MultiSelect",   "IModelDoc::ClearSelection",
        "IModelDoc::DeselectByID", "ISelectionMgr::Get",       "IEntity::Select",          "IFeature::Get",
        "ISketch::Get",            "ISketch::Is3D",            "ISketchPoint::Get",        "ISketchPoint::IsFixed",
        "ISketchSegment::Get",     "IModelDoc2::Get",
    };
    // Searching backwards from position 0 can match only at the start of the call, which makes
    // this a plain prefix test.
    for (const char* prefix : kPrefixes)
        if (call.rfind(prefix, 0) == 0) return true;
    return false;
}
}  // namespace

// ---- definitions ------------------------------------------------------------------------------

kernel::Status FeatureDefinition::Apply(std::vector<kernel::Shape>&) const { return {}; }

// For definitions that keep no record of how shapes changed. The history stays empty, so
// OwnersAfter can recognise only the faces that come through unchanged and gives the others to
// this feature.
kernel::Status FeatureDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory&) const {
    return Apply(solids);
}

LONG FeatureDefinition::SelectionType() const { return hostapi::kSelectBodyFeature; }

std::wstring FeatureDefinition::SelectionTypeName() const { return hostapi::kSelectNameBodyFeature; }

// A null object here makes GetFeatureObject answer S_FALSE; a definition that has something to
// show overrides this.
CComPtr<IDispatch> FeatureDefinition::FeatureObject(const std::shared_ptr<HostState>&) const { return nullptr; }

// A null object here makes GetDefinition answer S_FALSE, which tells the caller that this kind of
// feature has no data object to edit.
CComPtr<IDispatch> FeatureDefinition::DefinitionObject(HostFeature&) const { return nullptr; }

// What is listed here becomes a parent in ParentsFound and makes the feature a child in
// ChildrenOf, and it keeps a sketch from being deleted while it is in use. A definition that names
// more than a profile sketch has to override this, or those links are lost.
std::vector<HostFeature*> FeatureDefinition::ReferencedFeatures() const {
    HostFeature* sketch = ProfileSketch();
    if (sketch == nullptr) return {};
    return {sketch};
}

// This list drives GetFirstSubFeature and GetNextSubFeature. It holds features that stand in the
// history themselves, unlike the subFeatures a feature owns.
std::vector<HostFeature*> FeatureDefinition::SubFeatureList() const {
    HostFeature* sketch = ProfileSketch();
    if (sketch == nullptr) return {};
    return {sketch};
}

kernel::Result<FeatureTool> FeatureDefinition::PatternTool(const std::vector<kernel::Shape>&) const {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a pattern cannot repeat this kind of feature");
}

// What goes along when the feature is deleted with kDeleteAbsorbed, unless a remaining feature
// still refers to it.
std::vector<HostFeature*> FeatureDefinition::AbsorbedFeatures() const {
    HostFeature* sketch = ProfileSketch();
    if (sketch == nullptr) return {};
    return {sketch};
}

// The solid is added beside those already there and is not fused with them, so the number of
// solids grows by one.
kernel::Status ImportedBodyDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    if (m_solid.isNull()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the feature holds no solid");
    solids.push_back(m_solid);
    return {};
}

// Adds first and takes away second, so material in both shapes ends up removed. The list of solids
// is written only at the end, which leaves it as it was when a boolean operation fails.
kernel::Status ImportedPieceDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    // A piece that only takes away has nothing to work on in an empty part, whereas one that adds
    // can start the part by itself.
    if (solids.empty() && m_added.isNull())
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "an imported piece needs a part to add to");
    // Several solids go into one compound, so that a single boolean operation works on the whole
    // part. With two solids A and B, the added shape is fused with the compound of both, and the
    // removed shape is then cut from that result.
    kernel::Shape solid = solids.empty() ? m_added : solids.size() == 1 ? solids.front() : CompoundOf(solids);
    // In an empty part the added shape is already the starting solid, so there is nothing to fuse
    // it with.
    if (!m_added.isNull() && !solids.empty()) {
        auto fused = kernel::booleanOperation(kernel::BooleanKind::Fuse, solid, m_added);
        if (!fused) return fused.error();
        solid = *fused;
    }
    if (!m_removed.isNull()) {
        auto cut = kernel::booleanOperation(kernel::BooleanKind::Cut, solid, m_removed);
        if (!cut) return cut.error();
        solid = *cut;
    }
    // A fuse can join solids and a cut can split or use them up, so the list is taken afresh from
    // the result and may be longer or shorter than before.
    solids = kernel::solidsOf(solid);
    return {};
}

// Both directions are brought to unit length here, so the rest of the code can use them as they
// are; the origin is kept as given.
ReferencePlaneDefinition::ReferencePlaneDefinition(kernel::Point origin, kernel::Vector xDirection,
                                                   kernel::Vector normal, bool system,
                                                   std::vector<PlaneReference> references)
    : m_origin(origin),
      m_xDirection(xDirection.normalized()),
      m_normal(normal.normalized()),
      m_system(system),
      m_references(std::move(references)) {}

ReferencePlaneDefinition::ReferencePlaneDefinition(const ReferencePlaneDefinition&) = default;
ReferencePlaneDefinition::~ReferencePlaneDefinition() = default;

LONG ReferencePlaneDefinition::SelectionType() const { return hostapi::kSelectReferencePlane; }

// The order of the nine values is the one RefPlaneObject hands out: origin, x direction, normal.
CComPtr<IDispatch> ReferencePlaneDefinition::FeatureObject(const std::shared_ptr<HostState>& state) const {
    const std::array<double, 9> values{m_origin.x,     m_origin.y,     m_origin.z, m_xDirection.x, m_xDirection.y,
                                       m_xDirection.z, m_normal.x,     m_normal.y, m_normal.z};
    return CComPtr<IDispatch>(new RefPlaneObject(state, values));
}

LONG OriginDefinition::SelectionType() const { return hostapi::kSelectNothing; }

// A marker holds no geometry, only the type name it was made with, so what it is selected as has
// to be worked out from that name. Flat and 3D sketches share one selection type, and names not
// listed are selected as body features.
LONG MarkerDefinition::SelectionType() const {
    if (m_typeName == L"RefPlane") return hostapi::kSelectReferencePlane;
    if (m_typeName == L"RefAxis") return hostapi::kSelectReferenceAxis;
    if (m_typeName == L"ProfileFeature" || m_typeName == L"3DProfileFeature") return hostapi::kSelectSketch;
    return FeatureDefinition::SelectionType();
}

// Knows more names than SelectionType does: reference curves, reference surfaces and attributes
// have a selection name of their own here, while their numeric type stays that of a body feature.
std::wstring MarkerDefinition::SelectionTypeName() const {
    if (m_typeName == L"RefPlane") return hostapi::kSelectNamePlane;
    if (m_typeName == L"RefAxis") return hostapi::kSelectNameAxis;
    if (m_typeName == L"ReferenceCurve") return L"REFCURVE";
    if (m_typeName == L"RefSurface") return L"REFSURFACE";
    if (m_typeName == L"ProfileFeature" || m_typeName == L"3DProfileFeature") return hostapi::kSelectNameSketch;
    if (m_typeName == L"Attribute") return L"ATTRIBUTE";
    return FeatureDefinition::SelectionTypeName();
}

// ---- HostFeature --------------------------------------------------------------------------------

HostFeature::HostFeature(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part,
                         std::unique_ptr<FeatureDefinition> definition, std::wstring name)
    : HostObject(std::move(state)), m_part(std::move(part)), m_definition(std::move(definition)), m_name(std::move(name)) {}

// The class carries the ISketch interface whatever its definition is, so a feature that is no
// sketch has to refuse it here. Without this check a caller could take an extrusion for a sketch.
// The out pointer is cleared on refusal, as COM requires.
HRESULT HostFeature::QueryInterface(REFIID iid, void** object) {
    if (iid == korvath::com::uuidof<ISketch>() && Sketch() == nullptr) {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    return HostObject::QueryInterface(iid, object);
}

// Null for a feature whose definition is not a sketch, which is how the other methods tell
// sketches apart.
SketchDefinition* HostFeature::Sketch() const { return dynamic_cast<SketchDefinition*>(m_definition.get()); }

// The gate most methods pass first. A caller may hold a feature longer than its part lives, so the
// part is held weakly, and the answer is null once the part is gone or closed or the feature has
// been deleted; the methods then return E_FAIL. The shared pointer returned keeps the part alive
// for the rest of the call.
std::shared_ptr<PartModel> HostFeature::LivePart() const {
    std::shared_ptr<PartModel> part = m_part.lock();
    if (!part || part->closed || deleted) return nullptr;
    return part;
}

HRESULT HostFeature::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetName");
    if (!LivePart()) return E_FAIL;
    return StoreString(m_name, name);
}

// Names are unique within a part. A name another feature bears is refused with S_OK and renamed
// left false, so the flag has to be read and not only the result code. Giving a feature the name
// it already has counts as renamed.
HRESULT HostFeature::SetName(BSTR name, VARIANT_BOOL* renamed) {
    if (renamed != nullptr) *renamed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::SetName");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    const std::wstring wanted = ToWString(name);
    if (wanted.empty()) return E_INVALIDARG;
    // The search also covers the sub-features that features own, so a history feature cannot take
    // the name of one of those either.
    HostFeature* other = part->FindFeature(wanted);
    if (other != nullptr && other != this) return S_OK;
    m_name = wanted;
    if (renamed != nullptr) *renamed = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostFeature::GetTypeName(BSTR* typeName) {
    if (typeName == nullptr) return E_POINTER;
    *typeName = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetTypeName");
    if (!LivePart()) return E_FAIL;
    return StoreString(m_definition->TypeName(), typeName);
}

// Walks the history in its order, with suppressed and rolled-back features included. The end of
// the history is told by S_FALSE and a null pointer.
HRESULT HostFeature::GetNextFeature(IFeature** next) {
    if (next == nullptr) return E_POINTER;
    *next = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetNextFeature");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    // A sub-feature has no place of its own in the history; its neighbours are reached through
    // GetNextSubFeature.
    if (owner != nullptr) return S_FALSE;
    const int position = part->PositionOf(this);
    if (position < 0 || position + 1 >= static_cast<int>(part->features.size())) return S_FALSE;
    *next = part->features[static_cast<std::size_t>(position + 1)];
    (*next)->AddRef();
    return S_OK;
}

HRESULT HostFeature::GetFirstSubFeature(IFeature** sub) {
    if (sub == nullptr) return E_POINTER;
    *sub = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetFirstSubFeature");
    if (!LivePart()) return E_FAIL;
    // The sketches of the history that the feature lists come first, then those it owns.
    HostFeature* first = nullptr;
    const std::vector<HostFeature*> listed = m_definition->SubFeatureList();
    if (!listed.empty())
        first = listed.front();
    else if (!subFeatures.empty())
        first = subFeatures.front().p;
    // A sub-feature can be marked deleted while a definition still lists it, so the flag is looked
    // at before it is handed out.
    if (first == nullptr || first->deleted) return S_FALSE;
    *sub = first;
    (*sub)->AddRef();
    return S_OK;
}

// Continues the walk GetFirstSubFeature starts: first the sketches the definition lists, then the
// sub-features the feature owns. For a feature that lists S and owns A and B, the walk gives S, A,
// B and then S_FALSE.
HRESULT HostFeature::GetNextSubFeature(IFeature** next) {
    if (next == nullptr) return E_POINTER;
    *next = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetNextSubFeature");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    if (owner == nullptr) {
        // A sketch that a feature of the history lists among its sub-features: the next one
        // that feature lists.
        for (const auto& feature : part->features) {
            // A listed sketch does not know who lists it, so the history is searched from its
            // start, and the first feature that lists the sketch decides what follows.
            const std::vector<HostFeature*> listed = feature->Definition().SubFeatureList();
            const auto at = std::find(listed.begin(), listed.end(), this);
            if (at == listed.end()) continue;
            // After the last one listed, the first the feature owns.
            HostFeature* following = nullptr;
            if (at + 1 != listed.end())
                following = *(at + 1);
            else if (!feature->subFeatures.empty())
                following = feature->subFeatures.front().p;
            if (following == nullptr || following->deleted) return S_FALSE;
            *next = following;
            (*next)->AddRef();
            return S_OK;
        }
        return S_FALSE;
    }
    const auto& siblings = owner->subFeatures;
    // Comparing i + 1 with the size stops the loop before the last sibling, which has no
    // successor, and also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].p == this) {
            *next = siblings[i + 1];
            (*next)->AddRef();
            return S_OK;
        }
    }
    return S_FALSE;
}

// A sub-feature counts as suppressed when its owner is, even if its own flag is not set.
HRESULT HostFeature::IsSuppressed(SHORT* answer) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::IsSuppressed");
    if (answer == nullptr) return E_POINTER;
    if (!LivePart()) return E_FAIL;
    *answer = (suppressed || (owner != nullptr && owner->suppressed)) ? 1 : 0;
    return S_OK;
}

HRESULT HostFeature::IsRolledBack(SHORT* answer) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::IsRolledBack");
    if (answer == nullptr) return E_POINTER;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    // A sub-feature shares the place of its owner. With a rollback position of 5, the features at
    // 5 and after are rolled back and those at 0 to 4 are not; -1 means that none is.
    const int position = part->PositionOf(owner != nullptr ? owner : this);
    *answer = (part->rollbackPosition >= 0 && position >= part->rollbackPosition) ? 1 : 0;
    return S_OK;
}

HRESULT HostFeature::GetVisibility(LONG* visibility) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetVisibility");
    if (visibility == nullptr) return E_POINTER;
    if (!LivePart()) return E_FAIL;
    *visibility = hidden ? hostapi::kVisibilityHidden : hostapi::kVisibilityShown;
    return S_OK;
}

// Gives what the last run of the feature left behind and runs nothing itself. Replay clears the
// code before it decides whether a feature runs, so a suppressed or rolled-back feature answers
// kFeatureOk after a rebuild.
HRESULT HostFeature::GetErrorCode(LONG* error) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetErrorCode");
    if (error == nullptr) return E_POINTER;
    if (!LivePart()) return E_FAIL;
    *error = errorCode;
    return S_OK;
}

HRESULT HostFeature::GetFeatureObject(IDispatch** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetFeatureObject");
    if (!LivePart()) return E_FAIL;
    if (Sketch() != nullptr) {
        *object = static_cast<ISketch*>(this);
        // A sketch hands out itself, so the caller's reference has to be added by hand; the other
        // branch passes on the reference that Detach gives up.
        AddRef();
        return S_OK;
    }
    *object = m_definition->FeatureObject(m_state).Detach();
    return *object != nullptr ? S_OK : S_FALSE;
}

// Finds the faces through the map of face owners the last build left. The solids of the part's
// context are the present ones, so the faces belong to the part as it stands now.
std::vector<CComPtr<IDispatch>> HostFeature::FaceWrappers(PartModel& part) const {
    std::vector<CComPtr<IDispatch>> out;
    std::vector<kernel::Shape> faces = part.FacesMadeBy(this);
    // Some features own no face in that map. For those the definition is asked which faces of the
    // present solids it describes.
    if (faces.empty() && m_definition) faces = m_definition->DescribedFaces(part.Context()->Solids());
    for (const kernel::Shape& face : faces) out.emplace_back(MakeFace(part.Context(), face).p);
    return out;
}

HRESULT HostFeature::GetFaces(VARIANT* faces) {
    if (faces == nullptr) return E_POINTER;
    VariantInit(faces);
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetFaces");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    return GuardedCall([&] { return StoreDispatchArray(FaceWrappers(*part), faces); });
}

// Goes through the same wrappers as GetFaces, so that the count agrees with the length of the
// array that method returns.
HRESULT HostFeature::GetFaceCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetFaceCount");
    if (count == nullptr) return E_POINTER;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    return GuardedCall([&] {
        *count = static_cast<LONG>(FaceWrappers(*part).size());
        return S_OK;
    });
}

// After the swap the parameter holds the former definition, which goes back to the caller.
// PartModel::ModifyDefinition keeps it to restore the feature if the new one fails. Nothing is
// rebuilt here, so the caller has to do that.
std::unique_ptr<FeatureDefinition> HostFeature::ReplaceDefinition(std::unique_ptr<FeatureDefinition> definition) {
    std::swap(definition, m_definition);
    return definition;
}

namespace {

/// The features as a VT_ARRAY | VT_DISPATCH of IFeature.
HRESULT StoreFeatureArray(const std::vector<HostFeature*>& features, VARIANT* out) {
    std::vector<CComPtr<IDispatch>> objects;
    for (HostFeature* feature : features) objects.emplace_back(static_cast<IFeature*>(feature));
    return StoreDispatchArray(objects, out);
}

// The parents are those found when the feature last ran, so some may have been deleted since;
// those are left out.
std::vector<HostFeature*> LiveParents(const HostFeature& feature) {
    std::vector<HostFeature*> out;
    for (const auto& parent : feature.parents)
        if (!parent->deleted) out.push_back(parent);
    return out;
}

}  // namespace

HRESULT HostFeature::GetDefinition(IDispatch** definition) {
    if (definition == nullptr) return E_POINTER;
    *definition = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetDefinition");
    if (!LivePart()) return E_FAIL;
    return GuardedCall([&] {
        *definition = m_definition->DefinitionObject(*this).Detach();
        return *definition != nullptr ? S_OK : S_FALSE;
    });
}

// Hands an edited data object back to the feature. A definition the part does not accept still
// gives S_OK, with modified left false, while E_INVALIDARG is kept for a data object or document
// that does not belong here.
HRESULT HostFeature::ModifyDefinition(IDispatch* definition, IModelDoc* document, IDispatch*, VARIANT_BOOL* modified) {
    if (modified != nullptr) *modified = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::ModifyDefinition");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    FeatureDataBase* data = FeatureDataBase::From(definition);
    // A data object serves only the feature it was taken from; one taken from another feature
    // would bring in a definition of possibly another kind.
    if (data == nullptr || data->Feature() != this) return E_INVALIDARG;
    if (document != nullptr) {
        // The document may be left out, but if one is given it must be the document that holds
        // this feature's part.
        const HostDocument* owner = HostDocument::From(document);
        if (owner == nullptr || owner->Part() != part) return E_INVALIDARG;
    }
    return GuardedCall([&]() -> HRESULT {
        // The part comes forward again before the feature takes its new definition.
        data->EndAccess();
        // The feature gets a definition object of its own, and the data object stays with the
        // caller.
        std::unique_ptr<FeatureDefinition> copy = data->CopyOfDefinition();
        if (!copy) return E_FAIL;
        const bool done = part->ModifyDefinition(this, std::move(copy));
        if (modified != nullptr) *modified = done ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// A refusal, for instance for a system or frozen feature, also returns S_OK; done is 1 only when
// the change was applied.
HRESULT HostFeature::SetSuppression(LONG action, SHORT* done) {
    if (done != nullptr) *done = 0;
    HOSTSTANDIN_ENTER(*m_state, "IFeature::SetSuppression");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    return GuardedCall([&] {
        const bool applied = part->ApplySuppression(this, action);
        if (done != nullptr) *done = applied ? 1 : 0;
        return S_OK;
    });
}

HRESULT HostFeature::IsFrozen(SHORT* frozen) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::IsFrozen");
    if (frozen == nullptr) return E_POINTER;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    *frozen = part->IsFrozen(this) ? 1 : 0;
    return S_OK;
}

// The flag is set while the feature runs: it must add material and leave more solids than it
// found. It is false for a feature that was suppressed or rolled back in the last rebuild.
HRESULT HostFeature::IsBodyStart(SHORT* bodyStart) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::IsBodyStart");
    if (bodyStart == nullptr) return E_POINTER;
    if (!LivePart()) return E_FAIL;
    *bodyStart = this->bodyStart ? 1 : 0;
    return S_OK;
}

HRESULT HostFeature::GetParentCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetParentCount");
    if (count == nullptr) return E_POINTER;
    if (!LivePart()) return E_FAIL;
    *count = static_cast<LONG>(LiveParents(*this).size());
    return S_OK;
}

HRESULT HostFeature::GetParents(VARIANT* parents) {
    if (parents == nullptr) return E_POINTER;
    VariantInit(parents);
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetParents");
    if (!LivePart()) return E_FAIL;
    return GuardedCall([&] { return StoreFeatureArray(LiveParents(*this), parents); });
}

HRESULT HostFeature::GetChildCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetChildCount");
    if (count == nullptr) return E_POINTER;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    *count = static_cast<LONG>(part->ChildrenOf(this).size());
    return S_OK;
}

HRESULT HostFeature::GetChildren(VARIANT* children) {
    if (children == nullptr) return E_POINTER;
    VariantInit(children);
    HOSTSTANDIN_ENTER(*m_state, "IFeature::GetChildren");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    return GuardedCall([&] { return StoreFeatureArray(part->ChildrenOf(this), children); });
}

HRESULT HostFeature::SetBody2(IBody2* body, VARIANT_BOOL /*asItStands*/, SHORT* result) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::SetBody2");
    return ReplaceBody(body, result);
}

HRESULT HostFeature::SetBody(IBody2* body, SHORT* result) {
    HOSTSTANDIN_ENTER(*m_state, "IFeature::SetBody");
    return ReplaceBody(body, result);
}

// Works on imported bodies only; for another kind of feature it returns S_OK with result 0. Once
// the body is replaced the result is 1, even if later features fail to rebuild on the new solid.
HRESULT HostFeature::ReplaceBody(IBody2* body, SHORT* result) {
    if (result != nullptr) *result = 0;
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    auto* imported = dynamic_cast<ImportedBodyDefinition*>(m_definition.get());
    if (imported == nullptr) return S_OK;
    const kernel::Shape shape = ShapeOfBody(body);
    if (shape.isNull()) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // The feature keeps a copy of its own, so that it shares no entity with the body given.
        auto copy = CopyShapeKeepingAttributes(shape);
        if (!copy) return E_FAIL;
        // The definition is changed in place and keeps its address, which is what CurrentState
        // compares. The change would therefore go unnoticed by the snapshot checks, so the rebuild
        // has to follow at once.
        imported->SetSolid(*copy);
        (void)part->Rebuild();
        if (result != nullptr) *result = 1;
        return S_OK;
    });
}

HRESULT HostFeature::FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) {
    if (attribute == nullptr) return E_POINTER;
    *attribute = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IEntity::FindAttribute");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    if (definition == nullptr || instance < 0) return E_INVALIDARG;
    // The feature has several COM interfaces and so more than one path to IUnknown; the cast picks
    // one. DeleteFeatures names the owner through IFeature as well.
    HostAttribute* found = part->FindAttribute(definition, static_cast<IFeature*>(this), instance);
    if (found == nullptr) return S_FALSE;
    found->AddRef();
    *attribute = found;
    return S_OK;
}

// The selection entry takes its type from the definition, so a plane, a sketch and a body feature
// are told apart by what they hold and not by the class of the object. A selection that is not
// made shows in the flag, with S_OK as the result.
HRESULT HostFeature::Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) {
    if (selected != nullptr) *selected = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IEntity::Select");
    const std::shared_ptr<PartModel> part = LivePart();
    if (!part) return E_FAIL;
    const bool done = part->Select(static_cast<IFeature*>(this), m_definition->SelectionType(), mark, {},
                                   append != VARIANT_FALSE);
    if (selected != nullptr) *selected = done ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT HostFeature::GetSelectionType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = m_definition->SelectionType();
    return S_OK;
}

// ---- PartModel --------------------------------------------------------------------------------------

std::shared_ptr<PartModel> PartModel::Create(std::shared_ptr<HostState> state, LONG type, std::wstring title) {
    // The part must be owned by a shared pointer before anything else is done: its context is
    // given that pointer, and AddFeature hands each feature a weak one from weak_from_this. The
    // context in turn has to exist before the first AddFeature, which reads its solids.
    auto part = std::make_shared<PartModel>(std::move(state), type, std::move(title));
    part->m_context = std::make_shared<EntityContext>(part->m_state, part, false);
    // Parts and assemblies begin with three planes and the origin; other document types begin with
    // an empty history.
    if (type == hostapi::kDocumentPart || type == hostapi::kDocumentAssembly) {
        // The system planes in the order the add-in takes them: normals z, y, x.
        part->AddFeature(std::make_unique<ReferencePlaneDefinition>(kernel::Point{}, kernel::Vector{1, 0, 0},
                                                                    kernel::Vector{0, 0, 1}, true),
                         L"Front Plane");
        part->AddFeature(std::make_unique<ReferencePlaneDefinition>(kernel::Point{}, kernel::Vector{1, 0, 0},
                                                                    kernel::Vector{0, 1, 0}, true),
                         L"Top Plane");
        // This plane's normal is the x axis, so its own x direction has to be another axis, here
        // y, to lie in the plane.
        part->AddFeature(std::make_unique<ReferencePlaneDefinition>(kernel::Point{}, kernel::Vector{0, 1, 0},
                                                                    kernel::Vector{1, 0, 0}, true),
                         L"Right Plane");
        // The origin comes fourth, after the planes. The part file format relies on these four
        // system features standing first and in this order.
        part->AddFeature(std::make_unique<OriginDefinition>(), L"Origin");
    }
    return part;
}

PartModel::PartModel(std::shared_ptr<HostState> state, LONG documentType, std::wstring documentTitle)
    : type(documentType), title(std::move(documentTitle)), m_state(std::move(state)) {}

// Puts a feature into the history without running it. That is enough for features that change no
// solid; those that do come in through AddGeometryFeature, which uses this and then builds.
HostFeature* PartModel::AddFeature(std::unique_ptr<FeatureDefinition> definition, std::wstring name) {
    // The default name is read from the definition before the definition is moved into the feature
    // two lines on.
    if (name.empty()) name = UniqueName(definition->DefaultBaseName());
    CComPtr<HostFeature> feature(new HostFeature(m_state, weak_from_this(), std::move(definition), std::move(name)));
    if (rollbackPosition >= 0 && rollbackPosition < static_cast<int>(features.size())) {
        // New features go in before the rolled-back ones, which stay rolled back.
        features.insert(features.begin() + rollbackPosition, feature);
        // The mark moves with the features behind it. With 8 features rolled back at 5, the new
        // one takes position 5 and the mark becomes 6, so the new feature is active and the same
        // three stay rolled back.
        ++rollbackPosition;
    } else {
        features.push_back(feature);
        // What it is built on, as the part stands; a rebuild works it out again.
        feature->parents = ParentsFound(*feature, m_context->Solids(), m_faceOwners);
    }
    return feature;
}

// Takes a feature out of the history only; its sub-features and attributes are left to the caller.
// If the feature may own faces, a rebuild has to follow, because the map of face owners still
// points at it.
void PartModel::Remove(HostFeature* feature) {
    const int position = PositionOf(feature);
    if (position < 0) return;
    // Keeps the feature alive past the erase, which may drop the last reference to it, so that it
    // can still be marked as deleted.
    CComPtr<HostFeature> keep = features[static_cast<std::size_t>(position)];
    features.erase(features.begin() + position);
    keep->deleted = true;
    // Keeps the mark on the same feature: with the mark at 6, removing position 4 makes it 5.
    // Removing position 6 itself leaves the mark for the feature that moves up.
    if (rollbackPosition > position) --rollbackPosition;
    if (openSketch == feature) openSketch = nullptr;
}

// Adds a feature and runs it. The result is null when it fails, with the reason in lastFailure,
// and the part is then as it was before; with allowFailedCreation the failed feature is returned
// and stays. A caller that must know whether it worked in that mode has to look at errorCode.
HostFeature* PartModel::AddGeometryFeature(std::unique_ptr<FeatureDefinition> definition, std::wstring name) {
    lastFailure.clear();
    HostFeature* feature = AddFeature(std::move(definition), std::move(name));
    // Only a feature that is last in a history that is not rolled back can run by itself;
    // otherwise later or rolled-back features are affected and a replay is needed.
    const bool atEnd = PositionOf(feature) + 1 == static_cast<int>(features.size()) && rollbackPosition < 0;
    if (!atEnd) {
        // In the middle of the history the features after it have to be replayed.
        (void)Rebuild();
        // The feature's own code decides, not the outcome of the rebuild, which may report a
        // failure of some other feature.
        if (feature->errorCode == hostapi::kFeatureOk) return feature;
        lastFailure = m_lastRebuildFailure;
        // With failed creations allowed the feature stays, marked as failed, as it rebuilt.
        if (m_state->allowFailedCreation) return feature;
        // The failed attempt has already been through a rebuild with the feature in place, so a
        // second one is needed to bring the part back to its former state.
        Remove(feature);
        (void)Rebuild();
        return nullptr;
    }
    // At the end only the new feature runs, on the solids as they are: what it leaves alone
    // keeps its entities, so wrappers of those need not be found again.
    std::vector<kernel::Shape> solids = m_context->Solids();
    // The feature works on copies of the solids and owners. They replace the part's own only when
    // it succeeds, so a failure needs no undoing.
    std::unordered_map<kernel::Shape, HostFeature*> owners = m_faceOwners;
    // The new feature runs on what the features before it made: its snapshot joins those of
    // the last build (which stand when they were taken for it; the features added since
    // without a build get none).
    const std::size_t position = features.size() - 1;
    // They stand while the history is the one they were taken for with features added at its end.
    bool snapshotsStand = m_built && m_snapshotsOf && *m_snapshotsOf == *m_built;
    if (snapshotsStand) {
        const BuiltState now = CurrentState();
        // Only the part of the history that was built is compared, as features may have been added
        // after it. If the last build saw 6 features and there are 8 now, the first 6 must have
        // the same pointers, definitions and suppression flags.
        const std::size_t kept = m_built->features.size();
        // The size comparison must come first: it keeps std::equal from reading past the end of
        // the present history when features have been taken out.
        snapshotsStand = kept <= now.features.size() && now.rollbackPosition == m_built->rollbackPosition &&
                         now.freezePosition == m_built->freezePosition &&
                         std::equal(m_built->features.begin(), m_built->features.end(), now.features.begin()) &&
                         std::equal(m_built->suppressed.begin(), m_built->suppressed.end(), now.suppressed.begin());
    }
    if (!snapshotsStand) m_snapshots.clear();
    // Taken before the feature runs, so it holds the solids and owners the feature starts from,
    // with the outcome of the features before it.
    Snapshot before{feature, solids, owners, m_builtOutcome};
    // Must be called after MarkBuilt, since it notes m_built as the state the snapshots belong to.
    // It moves the prepared snapshot away, so it can run only once per call.
    const auto keepSnapshots = [&](const kernel::Status& outcome) {
        // Snapshots are found by position, so gaps have to be filled. With 5 snapshots and the new
        // feature at position 7, empty entries go in at 5 and 6; SnapshotBefore turns those down
        // because they name no feature of the history.
        m_snapshots.resize(position);
        m_snapshots.push_back(std::move(before));
        m_builtOutcome = outcome;
        m_snapshotsOf = m_built;
    };
    kernel::Status applied = ApplyFeature(*feature, solids, owners);
    if (!applied) {
        lastFailure = applied.error().message;
        creationFailures.push_back(winplatform::WideToUtf8(feature->Definition().TypeName()) + ": " + lastFailure);
        if (m_state->allowFailedCreation) {
            // The feature stays in the history, failed, and changes nothing.
            feature->errorCode = hostapi::kFeatureRebuildFailed;
            feature->rebuildFailure = lastFailure;
            // The first failure of the history is the one kept: this one counts only if the part
            // had built without failure until now.
            const kernel::Status outcome = m_builtOutcome ? applied : m_builtOutcome;
            MarkBuilt();
            keepSnapshots(outcome);
            return feature;
        }
        // No rebuild is needed here, because the failed run touched only the copies and the part's
        // solids are still the former ones.
        Remove(feature);
        return nullptr;
    }
    // From here on the part takes over the result; the solids and the map of their face owners
    // have to change together, or OwnerOf would look up faces that are no longer there.
    m_faceOwners = std::move(owners);
    m_context->Replace(std::move(solids));
    const kernel::Status outcome = m_builtOutcome;
    MarkBuilt();
    keepSnapshots(outcome);
    return feature;
}

// Describes the state of the history for later comparison: each feature with the address of its
// definition, its suppression, the rollback and freeze positions and the number of calls logged. A
// replaced definition shows by its new address, one changed in place does not, and owned
// sub-features are not covered.
PartModel::BuiltState PartModel::CurrentState() const {
    BuiltState state;
    state.calls = m_state->callLog.size();
    for (const auto& feature : features) {
        state.features.emplace_back(feature.p, &feature->Definition());
        state.suppressed.push_back(feature->suppressed);
    }
    state.rollbackPosition = rollbackPosition;
    state.freezePosition = freezePosition;
    return state;
}

// Notes that the solids now match the history. The whole-build flag is cleared because adding one
// feature at the end also comes through here; Replay sets it afterwards when the rebuild had no
// failure.
void PartModel::MarkBuilt() {
    m_built = CurrentState();
    m_builtWhole = false;
}

// Tells whether the part was built in the call just before this one and has not changed since. The
// running call is already in the log, so a build noted at 41 calls is looked for at 42.
bool PartModel::BuiltBeforeThisCall() const {
    if (!m_built) return false;
    BuiltState now = CurrentState();
    if (now.calls != m_built->calls + 1) return false;
    // The counts are known to differ by one, so they are made equal to let the comparison judge
    // the history alone.
    now.calls = m_built->calls;
    return now == *m_built;
}

bool PartModel::RebuiltWholeBeforeThisCall() const { return m_builtWhole && BuiltBeforeThisCall(); }

// Takes the lowest free number, so gaps are filled: with Sketch1 and Sketch3 present the next is
// Sketch2, and the name of a deleted feature can come back.
std::wstring PartModel::UniqueName(const std::wstring& baseName) const {
    for (int counter = 1;; ++counter) {
        std::wstring candidate = baseName + std::to_wstring(counter);
        if (FindFeature(candidate) == nullptr) return candidate;
    }
}

// Searches in history order, each feature before the sub-features it owns, and compares names
// exactly, with case.
HostFeature* PartModel::FindFeature(const std::wstring& name) const {
    for (const auto& feature : features) {
        if (feature->Name() == name) return feature;
        for (const auto& sub : feature->subFeatures)
            if (sub->Name() == name) return sub;
    }
    return nullptr;
}

// Only the history itself is searched, so a sub-feature gives -1; callers that may hold one ask
// for its owner instead.
int PartModel::PositionOf(const HostFeature* feature) const {
    for (std::size_t i = 0; i < features.size(); ++i)
        if (features[i].p == feature) return static_cast<int>(i);
    return -1;
}

// Collects first what has to go, then removes it and rebuilds once. The answer counts the features
// removed, with companions, children and absorbed ones included; when it is 0 the part has not
// been touched.
int PartModel::DeleteFeatures(const std::vector<HostFeature*>& doomed, LONG options) {
    std::vector<HostFeature*> going;
    // System features, sub-features and frozen features stay out of the list. As no frozen feature
    // can go, removal never shifts the freeze position.
    const auto removable = [&](HostFeature* feature) {
        return feature != nullptr && !feature->Definition().IsSystem() && feature->owner == nullptr &&
               PositionOf(feature) >= 0 && !IsFrozen(feature);
    };
    const auto add = [&](HostFeature* feature) {
        if (removable(feature) && std::find(going.begin(), going.end(), feature) == going.end()) going.push_back(feature);
    };
    for (HostFeature* feature : doomed) add(feature);
    // Children and absorbed features may bring further ones of their own: go on until none comes.
    for (std::size_t next = 0; next < going.size(); ++next) {
        // The list grows while it is walked, so it is read by index; an iterator or reference into
        // it would be lost when the vector reallocates.
        HostFeature* feature = going[next];
        // Companions go whatever the options say, such as the conversion steps that belong to a
        // sheet-metal feature.
        for (HostFeature* companion : feature->Definition().CompanionFeatures()) add(companion);
        // A child may be a sub-feature, which cannot be removed by itself, so the feature that
        // owns it goes instead.
        if ((options & hostapi::kDeleteChildren) != 0)
            for (HostFeature* child : ChildrenOf(feature, true)) add(child->owner != nullptr ? child->owner : child);
        if ((options & hostapi::kDeleteAbsorbed) != 0) {
            for (HostFeature* absorbed : feature->Definition().AbsorbedFeatures()) {
                // A sketch that a remaining feature still uses stays.
                bool used = false;
                for (const auto& other : features) {
                    // Features already on the list no longer count as users. If two features share
                    // a sketch and both go, the sketch stays when the first is looked at before
                    // the second is listed, and is then added when the second has its turn.
                    if (other.p == feature || std::find(going.begin(), going.end(), other.p) != going.end()) continue;
                    const auto named = other->Definition().ReferencedFeatures();
                    used = used || std::find(named.begin(), named.end(), absorbed) != named.end();
                }
                if (!used) add(absorbed);
            }
        }
    }
    int removed = 0;
    // A bend of a flatten step can go on its own, out of its step's bends.
    for (HostFeature* feature : doomed) {
        // Sub-features were turned down above, and only those of a flatten step are accepted here.
        // One whose step has just been listed for removal is simply taken out first.
        if (feature == nullptr || feature->owner == nullptr || feature->deleted || IsFrozen(feature->owner) ||
            feature->owner->Definition().TypeName() != hostapi::kTypeFlattenBends)
            continue;
        auto& bends = feature->owner->subFeatures;
        const auto found = std::find_if(bends.begin(), bends.end(), [&](const auto& sub) { return sub.p == feature; });
        if (found == bends.end()) continue;
        feature->deleted = true;
        bends.erase(found);
        ++removed;
    }
    for (HostFeature* feature : going) {
        CComPtr<HostFeature> keep = features[static_cast<std::size_t>(PositionOf(feature))];
        Remove(keep);
        // Callers may still hold these sub-features; the mark makes their methods answer E_FAIL.
        for (auto& sub : keep->subFeatures) sub->deleted = true;
        // Attributes go with the feature they were on.
        std::erase_if(attributes, [&](const CComPtr<HostAttribute>& a) {
            return SameEntity(a->Owner(), static_cast<IFeature*>(keep.p));
        });
        ++removed;
    }
    if (removed > 0) {
        // When no rolled-back feature is left, the mark goes back to -1. With 8 features rolled
        // back at 7, deleting the last leaves 7 features and a mark of 7, which names nothing.
        if (rollbackPosition >= static_cast<int>(features.size())) rollbackPosition = -1;
        // The selection may hold deleted features, or faces and edges the rebuild is about to
        // replace.
        selection.clear();
        (void)Rebuild();
    }
    return removed;
}

std::unordered_map<kernel::Shape, HostFeature*> PartModel::OwnersAfter(
    const std::unordered_map<kernel::Shape, HostFeature*>& before, const std::vector<kernel::Shape>& solids,
    const kernel::ShapeHistory& history, HostFeature* feature) const {
    // Faces kept keep their owner, and so do the faces a face was changed into; new ones
    // belong to the feature. A face that faces of several features became (the faces of one
    // wall merged for a chamfer) belongs to the earliest of them in the history: the map before
    // is in no fixed order, so whichever came first there would follow where the faces lie in
    // memory.
    std::unordered_map<const HostFeature*, std::size_t> position;
    // Positions are gathered once, so that comparing two owners does not search the history each
    // time.
    for (std::size_t i = 0; i < features.size(); ++i) position.emplace(features[i].p, i);
    const auto earlier = [&](const HostFeature* a, const HostFeature* b) {
        // Features out of the history (none, or taken out) come last, among themselves by name.
        const auto rank = [&](const HostFeature* f) {
            // Tuples compare from left to right: a real feature comes before none, then the lower
            // position wins, then the name. If faces of the features at 4 and 7 merge into one, it
            // belongs to the feature at 4.
            const auto found = position.find(f);
            return std::make_tuple(f == nullptr, found == position.end() ? features.size() : found->second,
                                   f == nullptr ? std::wstring() : f->Name());
        };
        return rank(a) < rank(b);
    };
    std::unordered_map<kernel::Shape, HostFeature*> changed;
    if (!history.isEmpty())
        for (const auto& [face, owner] : before)
            for (const kernel::Shape& image : history.modified(face)) {
                // The first owner met for an image is entered, and a later one replaces it only
                // when it stands earlier in the history, so the result does not depend on the
                // order of the map.
                const auto [known, added] = changed.emplace(image, owner);
                if (!added && known->second != owner && earlier(owner, known->second)) known->second = owner;
            }
    std::unordered_map<kernel::Shape, HostFeature*> next;
    for (const kernel::Shape& solid : solids) {
        for (const kernel::Shape& face : kernel::facesOf(solid)) {
            // The order of the three cases matters: a face that is still the same keeps its owner
            // before the history is asked, and only a face unknown to both counts as made by this
            // feature.
            if (const auto known = before.find(face); known != before.end()) {
                next.emplace(face, known->second);
            } else if (const auto image = changed.find(face); image != changed.end()) {
                next.emplace(face, image->second);
            } else {
                next.emplace(face, feature);
            }
        }
    }
    // Filled from the new solids alone, so faces that no longer exist drop out of the map.
    return next;
}

// Parents come from two sources: the features the definition names, and the features that made the
// faces, edges and vertices it uses. Both before and owners must describe the part as it was ahead
// of this feature, otherwise its own faces would enter the search.
std::vector<CComPtr<HostFeature>> PartModel::ParentsFound(const HostFeature& feature,
                                                         const std::vector<kernel::Shape>& before,
                                                         const std::unordered_map<kernel::Shape, HostFeature*>& owners) const {
    std::vector<CComPtr<HostFeature>> parents;
    const auto addParent = [&](HostFeature* parent) {
        // Faces without a known owner are passed over, and a feature is never its own parent.
        if (parent == nullptr || parent == &feature) return;
        for (const auto& known : parents)
            if (known.p == parent) return;
        parents.emplace_back(parent);
    };
    for (HostFeature* named : feature.Definition().ReferencedFeatures()) addParent(named);
    const std::vector<kernel::Shape> entities = feature.Definition().ReferencedEntities();
    // Without entities, or without solids to find them on, the named features are the whole
    // answer.
    if (entities.empty() || before.empty()) return parents;
    // The features that made the faces used, or the faces an edge or vertex used lies on.
    const kernel::Shape root = CompoundOf(before);
    std::optional<kernel::Topology> topology;
    const auto ownerOfFace = [&](const kernel::Shape& face) -> HostFeature* {
        // The direct lookup works when the face is one of the present solids; the geometric search
        // is tried only after it fails.
        if (const auto found = owners.find(face); found != owners.end()) return found->second;
        // A face of an earlier rebuild: its counterpart now.
        auto now = kernel::findCorrespondingEntity(face, root);
        if (!now) return nullptr;
        const auto found = owners.find(*now);
        return found != owners.end() ? found->second : nullptr;
    };
    for (const kernel::Shape& entity : entities) {
        if (entity.type() == kernel::ShapeType::Face) {
            addParent(ownerOfFace(entity));
            continue;
        }
        // The topology of the whole part is needed for edges and vertices only, so it is made when
        // the first of them turns up and then used again for the others.
        if (!topology) topology.emplace(root);
        std::vector<kernel::Shape> edges;
        if (entity.type() == kernel::ShapeType::Edge) edges.push_back(entity);
        // A vertex is traced through the edges that meet at it to the faces beside them, so a
        // corner where three features' faces meet gives three parents.
        if (entity.type() == kernel::ShapeType::Vertex) edges = topology->edgesOfVertex(entity);
        for (const kernel::Shape& edge : edges)
            for (const kernel::Shape& face : topology->facesOfEdge(edge)) addParent(ownerOfFace(face));
    }
    return parents;
}

// Runs one feature on the solids and owners passed in and changes both in place. On failure both
// are as they were, which lets Replay go on with the next feature. The part's own solids are not
// touched; the caller puts the result in place.
kernel::Status PartModel::ApplyFeature(HostFeature& feature, std::vector<kernel::Shape>& solids,
                                       std::unordered_map<kernel::Shape, HostFeature*>& owners) {
    const std::vector<kernel::Shape> before = solids;
    // Noted before the feature runs, so that SolidsBefore can answer for a feature that fails as
    // well.
    m_solidsBefore[&feature] = before;
    kernel::ShapeHistory history;
    kernel::Status applied = feature.Definition().ApplyTracked(solids, history);
    if (!applied) {
        // A definition may have changed the list before it failed, so the copy is put back.
        solids = before;
        return applied;
    }
    // Has to come before the owners are updated below, because the parents are sought among the
    // owners of the faces this feature started from.
    feature.parents = ParentsFound(feature, before, owners);
    // Counting solids tells a new body from an addition to an old one: a boss that leaves one
    // solid as one starts no body, while one that turns one solid into two does.
    feature.bodyStart = feature.Definition().AddsMaterial() && solids.size() > before.size();
    owners = OwnersAfter(owners, solids, history, &feature);
    // Attributes sit on faces and edges of the former solids; they are taken along to what those
    // became, for which the history of this run is needed.
    for (const kernel::Shape& solid : before) CarryEntityAttributes(solid, history);
    return {};
}

// Runs the history from its start, or from the first feature after the frozen ones. The status
// tells the first failure, but the part takes its new solids either way, so a caller that cares
// about one feature reads its errorCode.
kernel::Status PartModel::Rebuild() {
    std::vector<kernel::Shape> solids;
    std::unordered_map<kernel::Shape, HostFeature*> owners;
    m_solidsBefore.clear();
    m_snapshots.clear();
    std::size_t start = 0;
    // The kept state counts only for the freeze position it was taken at. SetFreezePosition drops
    // it, and then the frozen features run once more.
    if (freezePosition > 0 && m_frozen && m_frozen->position == freezePosition) {
        // What the frozen features made stands as it is.
        solids = m_frozen->solids;
        owners = m_frozen->owners;
        start = static_cast<std::size_t>(freezePosition);
    }
    return Replay(start, std::move(solids), std::move(owners), {});
}

// A shortcut for edits inside a sketch: it starts from the snapshot ahead of the first feature the
// sketch can affect. Wherever that cannot be shown to be right it falls back to Rebuild, so the
// result is the same and only the time differs.
kernel::Status PartModel::RebuildAfterSketchEdit(const HostFeature* sketch) {
    if (sketch == nullptr) return Rebuild();
    // The first feature of the history the sketch can change: itself (or the feature that owns
    // it) and every feature that names it.
    const auto positionInHistory = [&](const HostFeature* feature) {
        return PositionOf(feature->owner != nullptr ? feature->owner : feature);
    };
    int first = positionInHistory(sketch);
    for (HostFeature* feature : AllFeatures()) {
        const auto named = feature->Definition().ReferencedFeatures();
        if (std::find(named.begin(), named.end(), sketch) == named.end()) continue;
        const int position = positionInHistory(feature);
        // The earliest affected feature decides. If the sketch stands at 6 and features at 7 and 9
        // use it, the replay starts at 6.
        if (position >= 0 && (first < 0 || position < first)) first = position;
    }
    // A first position of 0 means the whole history anyway, and a negative one means the sketch is
    // not in this history.
    if (first <= 0) return Rebuild();
    const Snapshot* before = SnapshotBefore(static_cast<std::size_t>(first));
    if (before == nullptr) return Rebuild();
    // Entries of features that are about to run again are dropped, so that a feature now
    // suppressed or rolled back leaves no old solids behind.
    for (std::size_t i = static_cast<std::size_t>(first); i < features.size(); ++i) m_solidsBefore.erase(features[i].p);
    // These copies must be made before the resize below: before points into m_snapshots, and the
    // entry it points at is among those the resize destroys.
    std::vector<kernel::Shape> solids = before->solids;
    std::unordered_map<kernel::Shape, HostFeature*> owners = before->owners;
    kernel::Status outcome = before->outcome;
    m_snapshots.resize(static_cast<std::size_t>(first));
    return Replay(static_cast<std::size_t>(first), std::move(solids), std::move(owners), std::move(outcome));
}

// Runs the features from start on, given the solids, owners and outcome that those ahead of it
// left, and then puts the result in place. Both kinds of rebuild end here. A failing feature does
// not stop the run: those after it work on the solids as they stood before it.
kernel::Status PartModel::Replay(std::size_t start, std::vector<kernel::Shape> solids,
                                 std::unordered_map<kernel::Shape, HostFeature*> owners, kernel::Status outcome) {
    m_lastRebuildFailure = outcome ? std::string() : outcome.error().message;
    // Makes the next snapshot land at its feature's position. After a start behind frozen features
    // the entries ahead of it are empty.
    m_snapshots.resize(start);
    for (std::size_t i = start; i < features.size(); ++i) {
        HostFeature& feature = *features[i];
        // A snapshot is kept for suppressed and rolled-back features too, so that index and
        // position stay the same.
        m_snapshots.push_back(Snapshot{&feature, solids, owners, outcome});
        feature.errorCode = hostapi::kFeatureOk;
        feature.rebuildFailure.clear();
        const bool rolledBack = rollbackPosition >= 0 && static_cast<int>(i) >= rollbackPosition;
        // A feature that does not run now starts no body; its parents stay as last found.
        feature.bodyStart = false;
        if (!feature.suppressed && !rolledBack) {
            kernel::Status applied = ApplyFeature(feature, solids, owners);
            if (!applied) {
                feature.errorCode = hostapi::kFeatureRebuildFailed;
                feature.rebuildFailure = applied.error().message;
                // Only the first failure becomes the outcome; later ones are often its consequence
                // and can be read from the features themselves.
                if (outcome) outcome = applied;
                if (m_lastRebuildFailure.empty()) m_lastRebuildFailure = applied.error().message;
            }
        }
        // Kept just after the last frozen feature has had its turn: with a freeze position of 3
        // that is after position 2. A replay that starts at the freeze position does not pass here
        // and leaves the kept state as it is.
        if (static_cast<int>(i) + 1 == freezePosition) m_frozen = FrozenState{freezePosition, solids, owners};
    }
    m_faceOwners = std::move(owners);
    m_context->Replace(std::move(solids));
    // MarkBuilt clears m_builtWhole and renews m_built, so the three assignments after it depend
    // on its coming first.
    MarkBuilt();
    m_builtWhole = static_cast<bool>(outcome);
    m_builtOutcome = outcome;
    m_snapshotsOf = m_built;
    return outcome;
}

// Gives the state ahead of a feature, or null unless the snapshots were taken for the last build
// and the history has not changed since. The pointer leads into m_snapshots and is good only until
// that is resized or cleared.
const PartModel::Snapshot* PartModel::SnapshotBefore(std::size_t position) const {
    if (!m_built || !m_snapshotsOf || !(*m_snapshotsOf == *m_built)) return nullptr;
    if (position >= m_snapshots.size() || position >= features.size()) return nullptr;
    // Turns down the empty entries that stand in for features without a snapshot, and entries of a
    // feature that stood here before.
    if (m_snapshots[position].feature != features[position].p) return nullptr;
    // Frozen features do not run again, so a replay must not start among them.
    if (static_cast<int>(position) < freezePosition) return nullptr;
    BuiltState now = CurrentState();
    // A log shorter than at the build has been emptied since, so it can no longer tell which calls
    // were made.
    if (now.calls < m_built->calls) return nullptr;
    now.calls = m_built->calls;
    if (!(now == *m_built)) return nullptr;
    // The comparison above cannot see a definition changed in place, so the calls made since the
    // build are looked at as well, the running one included. One that is not known to be harmless
    // rules the snapshot out.
    for (std::size_t call = m_built->calls; call < m_state->callLog.size(); ++call)
        if (!LeavesHistoryAlone(m_state->callLog[call])) return nullptr;
    return &m_snapshots[position];
}

// The position is a count: 0 freezes nothing and the size of the history freezes it whole.
bool PartModel::SetFreezePosition(int position) {
    if (position < 0 || position > static_cast<int>(features.size())) return false;
    // Rolled-back features do not run, so they have no result that could be frozen.
    if (rollbackPosition >= 0 && position > rollbackPosition) return false;
    freezePosition = position;
    // The rebuild runs every feature once more and keeps what the frozen ones made.
    m_frozen.reset();
    (void)Rebuild();
    return true;
}

// With a freeze position of 4 the features at 0 to 3 are frozen. A sub-feature is frozen with its
// owner.
bool PartModel::IsFrozen(const HostFeature* feature) const {
    if (feature == nullptr) return false;
    const int position = PositionOf(feature->owner != nullptr ? feature->owner : feature);
    return position >= 0 && position < freezePosition;
}

// Moves the rollback mark and rebuilds. The mark names the first feature that does not run, and
// both -1 and the number of features stand for the end of the history.
bool PartModel::RollBackTo(int position) {
    const int count = static_cast<int>(features.size());
    if (position < -1 || position > count) return false;
    if (position >= count) position = -1;
    // The frozen features have to stay active. The mark may stand right behind them, at the freeze
    // position itself, but not among them.
    if (position >= 0 && position < freezePosition) return false;
    previousRollbackPosition = rollbackPosition;
    rollbackPosition = position;
    selection.clear();
    (void)Rebuild();
    return true;
}

// Suppressing takes the children along, since they cannot stand without the feature. Plain
// unsuppressing brings back the feature and its suppressed parents, and the third action brings
// back the children too, with the parents they need.
bool PartModel::ApplySuppression(HostFeature* feature, LONG action) {
    if (feature == nullptr || feature->Definition().IsSystem() || IsFrozen(feature)) return false;
    std::vector<HostFeature*> changed{feature};
    if (action == hostapi::kSuppress || action == hostapi::kUnsuppressWithChildren)
        for (HostFeature* child : ChildrenOf(feature, true))
            if (!IsFrozen(child)) changed.push_back(child);
    if (action == hostapi::kUnsuppress || action == hostapi::kUnsuppressWithChildren) {
        // A feature comes back with what it is built on.
        for (std::size_t next = 0; next < changed.size(); ++next)
            for (const auto& parent : changed[next]->parents)
                if (parent->suppressed && std::find(changed.begin(), changed.end(), parent.p) == changed.end())
                    changed.push_back(parent);
    }
    // An unknown action is refused here, while only the list has been gathered and no flag has
    // been set.
    if (action != hostapi::kSuppress && action != hostapi::kUnsuppress && action != hostapi::kUnsuppressWithChildren)
        return false;
    for (HostFeature* f : changed) f->suppressed = action == hostapi::kSuppress;
    (void)Rebuild();
    return true;
}

// Puts a new definition in place and rebuilds. Success is judged by this feature alone: later
// features may fail on the new shape and the change still stands. If the feature itself fails, the
// old definition comes back with a second rebuild, and lastFailure tells why.
bool PartModel::ModifyDefinition(HostFeature* feature, std::unique_ptr<FeatureDefinition> definition) {
    lastFailure.clear();
    if (feature == nullptr || !definition) return false;
    if (IsFrozen(feature)) {
        lastFailure = "a frozen feature keeps its definition";
        return false;
    }
    // The same definition again leaves the part as it stands.
    if (feature->errorCode == hostapi::kFeatureOk && definition->SameAs(feature->Definition())) {
        if (m_built) {
            // Has to be asked before the call count is changed in the next line, because that
            // count is part of the comparison and the two states would no longer be equal.
            const bool snapshotsCurrent = m_snapshotsOf && *m_snapshotsOf == *m_built;
            // The skipped rebuild counts as done now, so the checks that ask whether the part was
            // built just before a call answer as they would after a real one.
            m_built->calls = m_state->callLog.size();
            if (snapshotsCurrent) m_snapshotsOf = m_built;
        }
        return true;
    }
    std::unique_ptr<FeatureDefinition> old = feature->ReplaceDefinition(std::move(definition));
    (void)Rebuild();
    if (feature->errorCode == hostapi::kFeatureOk) return true;
    // Read before the old definition is rebuilt, as that run clears the message.
    lastFailure = feature->rebuildFailure;
    (void)feature->ReplaceDefinition(std::move(old));
    (void)Rebuild();
    return false;
}

// Each history feature is followed by the sub-features it owns; ChildrenOf relies on this order
// for its answer.
std::vector<HostFeature*> PartModel::AllFeatures() const {
    std::vector<HostFeature*> all;
    for (const auto& feature : features) {
        all.push_back(feature);
        for (const auto& sub : feature->subFeatures) all.push_back(sub);
    }
    return all;
}

std::vector<HostFeature*> PartModel::ChildrenOf(const HostFeature* feature, bool recursive) const {
    std::vector<HostFeature*> children;
    if (feature == nullptr) return children;
    const std::vector<HostFeature*> all = AllFeatures();
    // Holds the features whose children are still to be looked for. Without recursive nothing is
    // added to it, so the loop ends after the direct children.
    std::vector<const HostFeature*> frontier{feature};
    while (!frontier.empty()) {
        const HostFeature* parent = frontier.back();
        frontier.pop_back();
        for (HostFeature* candidate : all) {
            // Passing over the feature itself and the children already found keeps the search from
            // running in circles.
            if (candidate == feature || std::find(children.begin(), children.end(), candidate) != children.end())
                continue;
            bool builtOn = false;
            for (const auto& known : candidate->parents) builtOn = builtOn || known.p == parent;
            // Recorded parents are those of the last run, while the definition tells what is named
            // now. Asking both finds a feature that was given another definition or has not run
            // yet.
            const auto named = candidate->Definition().ReferencedFeatures();
            builtOn = builtOn || std::find(named.begin(), named.end(), parent) != named.end();
            if (!builtOn) continue;
            children.push_back(candidate);
            if (recursive) frontier.push_back(candidate);
        }
    }
    // In history order.
    std::vector<HostFeature*> ordered;
    for (HostFeature* candidate : all)
        if (std::find(children.begin(), children.end(), candidate) != children.end()) ordered.push_back(candidate);
    return ordered;
}

// An empty answer means either that the part had no solid at that point or that nothing is
// recorded for the feature.
std::vector<kernel::Shape> PartModel::SolidsBefore(const HostFeature* feature) const {
    const auto found = m_solidsBefore.find(feature);
    return found == m_solidsBefore.end() ? std::vector<kernel::Shape>{} : found->second;
}

HostFeature* PartModel::OwnerOf(const kernel::Shape& face) const {
    const auto found = m_faceOwners.find(face);
    return found == m_faceOwners.end() ? nullptr : found->second;
}

// Goes through the present solids in order, so the faces come out in the same order as long as the
// solids stay the same.
std::vector<kernel::Shape> PartModel::FacesMadeBy(const HostFeature* feature) const {
    std::vector<kernel::Shape> faces;
    for (std::size_t i = 0; i < m_context->Solids().size(); ++i) {
        const kernel::Topology* topology = m_context->SolidTopology(static_cast<int>(i));
        if (topology == nullptr) continue;
        for (const kernel::Shape& face : topology->faces())
            if (OwnerOf(face) == feature) faces.push_back(face);
    }
    return faces;
}

namespace {
// One hook for the whole program, set through SetMarkedSelectionHook; null means that nobody is
// told.
void (*g_markedSelection)(const PartModel& part, LONG mark) = nullptr;
}  // namespace

// Adds an object to the selection. The answer is false only for a null object or a closed part.
bool PartModel::Select(CComPtr<IDispatch> object, LONG selectionType, LONG mark, const kernel::Point& point,
                       bool append) {
    if (!object || closed) return false;
    if (!append) selection.clear();
    // An object that is already selected counts as success, but its entry stays as it is: a
    // different mark or point given this time is not taken over.
    for (const SelectedObject& selected : selection)
        if (SameEntity(selected.object, object)) return true;
    selection.push_back(SelectedObject{std::move(object), selectionType, mark, point});
    // Called after the entry is stored, so the hook finds the new object in the selection.
    // Selections with mark 0 are not reported.
    if (mark != 0 && g_markedSelection != nullptr) g_markedSelection(*this, mark);
    return true;
}

void SetMarkedSelectionHook(void (*hook)(const PartModel& part, LONG mark)) { g_markedSelection = hook; }

HostAttribute* PartModel::FindAttribute(IUnknown* definition, IUnknown* owner, LONG instance) const {
    LONG seen = 0;
    for (const auto& attribute : attributes) {
        // Definitions are compared as COM objects, through their IUnknown, because two interface
        // pointers to one object can differ.
        if (!CComPtr<IUnknown>(static_cast<IAttributeDef*>(&attribute->Definition())).IsEqualObject(definition))
            continue;
        if (!SameEntity(attribute->Owner(), owner)) continue;
        // Counts only the attributes that match both definition and owner. For instance 1 the
        // first match sees 0 and is passed over, and the second sees 1 and is returned.
        if (seen++ == instance) return attribute;
    }
    return nullptr;
}

// Empties the part in a fixed order. Features that callers still hold stay valid as objects, but
// LivePart gives them null from here on. The flag is set first, so that this already holds while
// the undo handlers are being released.
void PartModel::Close() {
    closed = true;
    // The host drops the add-ins' undo steps with the document.
    std::vector<UndoHandlerStep> steps;
    // The steps are moved to a local list before handlers are called, so a handler that comes back
    // into the part finds the list empty and cannot disturb the loop.
    steps.swap(undoHandlers);
    for (UndoHandlerStep& step : steps) {
        CComQIPtr<IZqUndoAPIHandler> undo(step.handler);
        if (undo) undo->ReleaseHandler();
    }
    steps.clear();
    openSketch = nullptr;
    selection.clear();
    attributes.clear();
    for (auto& feature : features) {
        // Features hold counted references to their parents and sub-features. Dropping these by
        // hand keeps features that outlive the part from holding on to others.
        feature->subFeatures.clear();
        feature->parents.clear();
    }
    features.clear();
    freezePosition = 0;
    m_frozen.reset();
    m_faceOwners.clear();
    m_solidsBefore.clear();
    m_snapshots.clear();
    m_snapshotsOf.reset();
    importedSolids.clear();
    stepFaceNames.clear();
    faceMap.clear();
    m_context->Close();
}

// Decides whether two objects stand for the same thing, although wrappers for one face or sketch
// item may be different COM objects. Sketch items are compared as items, faces and the like as
// entities, and the rest by COM identity. Null equals nothing, not even null.
bool SameEntity(IUnknown* a, IUnknown* b) {
    if (a == nullptr || b == nullptr) return false;
    const SketchItem* firstItem = SketchItem::From(a);
    const SketchItem* secondItem = SketchItem::From(b);
    // If only one of the two is a sketch item they cannot be the same, and the comparison ends
    // here without trying the others.
    if (firstItem != nullptr || secondItem != nullptr)
        return firstItem != nullptr && secondItem != nullptr && firstItem->SameItemAs(*secondItem);
    EntityBase* first = EntityOf(a);
    EntityBase* second = EntityOf(b);
    if (first != nullptr && second != nullptr) return first->SameEntityAs(*second);
    // Only one of them is a model entity, so the answer is no; identity is left for two objects
    // that are neither kind.
    if (first != nullptr || second != nullptr) return false;
    return CComPtr<IUnknown>(a).IsEqualObject(b);
}

}  // namespace hoststandin::detail
