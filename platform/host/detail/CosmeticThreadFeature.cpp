// Cosmetic threads: the definition's data object and the feature manager's thread call.
#include "platform/host/detail/CosmeticThreadFeature.h"

#include "platform/host/ICosmeticThreadFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Values.h"
#include "platform/com/SafeArray.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// Lets a COM client read and edit a cosmetic thread's definition, and creates such threads from
// the current selection. The data object holds a definition of its own through m_definition, and
// its getters and setters work on that, mostly by way of the small typed helpers in its private
// part. The edge and start face are handed out as wrappers only while m_access is set; plain
// values have no such test here. CreateCosmeticThread checks the values, takes an edge from the
// selection and adds the feature, whose DefinitionObject then yields the data object.
class CosmeticThreadData final : public FeatureData<ICosmeticThreadFeatureData, CosmeticThreadDefinition> {
public:
    CosmeticThreadData(std::shared_ptr<HostState> state, HostFeature& feature,
                       std::unique_ptr<CosmeticThreadDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ICosmeticThreadFeatureData") {}

    HRESULT GetEdge(IDispatch** edge) override {
        if (edge == nullptr) return E_POINTER;
        *edge = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetEdge");
        // S_FALSE with a null edge covers both cases, no access and no edge, so a caller can't
        // tell them apart.
        if (!m_access || !m_definition->Edge()) return S_FALSE;
        return Entity(*m_definition->Edge(), edge);
    }
    HRESULT GetStartFace(IDispatch** face) override {
        if (face == nullptr) return E_POINTER;
        *face = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetStartFace");
        // Tested before access: a thread without a start face answers S_OK and null even when
        // access is not held, while S_FALSE means that there is a face but it can't be handed out
        // now.
        if (!m_definition->StartFace()) return S_OK;
        if (!m_access) return S_FALSE;
        return Entity(*m_definition->StartFace(), face);
    }
    HRESULT SetStartFace(IDispatch* face) override {
        HOSTSTANDIN_DATA_ENTER("SetStartFace");
        // Null removes the start face and, unlike setting one, needs no m_access.
        if (face == nullptr) {
            m_definition->StartFace().reset();
            return S_OK;
        }
        // Read into a local first, so a refused object leaves the earlier start face in place.
        EntityReference reference;
        if (!m_access || !ReadReference(face, EntityBase::kFace, reference)) return E_INVALIDARG;
        m_definition->StartFace() = reference;
        return S_OK;
    }
    HRESULT GetApplyThread(LONG* v) override { return Long("GetApplyThread", Values().applyThread, v); }
    HRESULT SetApplyThread(LONG v) override { return SetLong("SetApplyThread", Values().applyThread, v); }
    HRESULT GetDiameterType(LONG* v) override { return Long("GetDiameterType", Values().diameterType, v); }
    HRESULT GetDiameter(double* v) override { return Real("GetDiameter", Values().diameter, v); }
    HRESULT SetDiameter(double v) override { return SetReal("SetDiameter", Values().diameter, v); }
    HRESULT GetLength(double* v) override { return Real("GetLength", Values().length, v); }
    HRESULT SetLength(double v) override { return SetReal("SetLength", Values().length, v); }
    HRESULT GetEndCondition(LONG* v) override { return Long("GetEndCondition", Values().endCondition, v); }
    HRESULT SetEndCondition(LONG v) override {
        // The same range that CreateCosmeticThread accepts: 0, 1 and 2 pass, 3 or -1 is refused
        // before anything is stored.
        if (v < 0 || v > 2) return E_INVALIDARG;
        return SetLong("SetEndCondition", Values().endCondition, v);
    }
    HRESULT GetThreadClass(LONG* v) override { return Long("GetThreadClass", Values().threadClass, v); }
    HRESULT SetThreadClass(LONG v) override { return SetLong("SetThreadClass", Values().threadClass, v); }
    HRESULT GetStandard(BSTR* v) override { return Text("GetStandard", Values().standard, v); }
    HRESULT SetStandard(BSTR v) override { return SetText("SetStandard", Values().standard, v); }
    HRESULT GetSize(BSTR* v) override { return Text("GetSize", Values().size, v); }
    HRESULT SetSize(BSTR v) override { return SetText("SetSize", Values().size, v); }
    HRESULT GetCallout(BSTR* v) override { return Text("GetCallout", Values().callout, v); }
    HRESULT SetCallout(BSTR v) override { return SetText("SetCallout", Values().callout, v); }
    HRESULT GetAllConfigurations(LONG* v) override {
        return Long("GetAllConfigurations", Values().allConfigurations, v);
    }
    HRESULT GetConfigurations(VARIANT* names) override {
        if (names == nullptr) return E_POINTER;
        // Initialised, not cleared: whatever the variant held before is not released, so the
        // caller passes an empty one. It then owns the array put in it.
        VariantInit(names);
        HOSTSTANDIN_DATA_ENTER("GetConfigurations");
        // One configuration: the part's default.
        names->vt = VT_ARRAY | VT_BSTR;
        names->parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
        LONG index = 0;
        BSTR name = SysAllocString(L"Default");
        // SafeArrayPutElement stores a copy of the string, so the local one must still be freed.
        SafeArrayPutElement(names->parray, &index, name);
        SysFreeString(name);
        return S_OK;
    }

private:
    CosmeticThreadValues& Values() { return m_definition->Values(); }
    // Expects *out to be null already, as it is left untouched on S_FALSE. Detach passes the
    // wrapper's reference to the caller, so no AddRef is needed.
    HRESULT Entity(const EntityReference& reference, IDispatch** out) {
        std::vector<CComPtr<IDispatch>> wrappers = Wrappers({reference});
        if (wrappers.empty() || !wrappers.front()) return S_FALSE;
        *out = wrappers.front().Detach();
        return S_OK;
    }
    // The getter evaluates value before this body runs, so m_definition must be set even for a
    // call that the entry check turns away.
    HRESULT Long(const char* method, LONG value, LONG* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    // Stores any number; a setter with a limited range, such as SetEndCondition, has to check it
    // first.
    HRESULT SetLong(const char* method, LONG& place, LONG value) {
        HOSTSTANDIN_DATA_ENTER(method);
        place = value;
        return S_OK;
    }
    HRESULT Real(const char* method, double value, double* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    HRESULT SetReal(const char* method, double& place, double value) {
        HOSTSTANDIN_DATA_ENTER(method);
        // The isfinite test is needed besides the sign test: NaN < 0 is false, so NaN would
        // otherwise be stored. Zero is accepted.
        if (!std::isfinite(value) || value < 0) return E_INVALIDARG;
        place = value;
        return S_OK;
    }
    HRESULT Text(const char* method, const std::wstring& value, BSTR* out) {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        HOSTSTANDIN_DATA_ENTER(method);
        return StoreString(value, out);
    }
    HRESULT SetText(const char* method, std::wstring& place, BSTR value) {
        HOSTSTANDIN_DATA_ENTER(method);
        place = korvath::com::BstrToWString(value);
        return S_OK;
    }
};

}  // namespace

CComPtr<IDispatch> CosmeticThreadDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<CosmeticThreadData>(feature, *this);
}

// Reports the edge alone, not the start face; the list is empty for a thread without an edge.
std::vector<kernel::Shape> CosmeticThreadDefinition::ReferencedEntities() const {
    std::vector<kernel::Shape> shapes;
    if (m_edge) shapes.push_back(m_edge->shape);
    return shapes;
}

// Refusals return S_FALSE with the reason in lastFailure, whereas a document that is not live
// gives E_FAIL. The feature pointer is optional, and is null after each failure.
HRESULT HostDocument::CreateCosmeticThread(const CosmeticThreadValues& values, IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // These values don't pass through the data object's setters, so the same limits are
        // applied here.
        if (!std::isfinite(values.diameter) || values.diameter < 0 || !std::isfinite(values.length) ||
            values.length < 0 || values.endCondition < 0 || values.endCondition > 2) {
            m_part->lastFailure = "a thread's diameter and length are not negative, its end condition 0 to 2";
            return S_FALSE;
        }
        std::optional<EntityReference> edge;
        // The first selected edge decides. With a face, edge A and edge B selected, the face is
        // skipped and A is taken; B is not tried even if no reference can be made of A.
        for (const SelectedObject& selected : m_part->selection) {
            const kernel::Shape shape = SelectedEntityShape(selected.object, EntityBase::kEdge);
            if (shape.isNull()) continue;
            auto reference = EntityReference::Of(shape);
            if (reference) edge = *reference;
            break;
        }
        if (!edge) {
            m_part->lastFailure = "a cosmetic thread needs an edge of the part selected";
            return S_FALSE;
        }
        HostFeature* made = m_part->AddFeature(std::make_unique<CosmeticThreadDefinition>(values, edge),
                                               m_part->UniqueName(L"Cosmetic Thread"));
        if (made == nullptr) return S_FALSE;
        // Cleared only once the feature exists, so the selection survives a refused call and can
        // be used again.
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            // The caller gets a reference of its own and must release it.
            made->AddRef();
        }
        return S_OK;
    });
}

}  // namespace hoststandin::detail
