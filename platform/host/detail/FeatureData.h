// What the definitions of features share: references to faces, edges and vertices of the part
// that are found again after a rebuild, and the data objects that GetDefinition hands out
// (a copy of a definition behind a kind's data interface, with its selection access).
#pragma once

#include "platform/host/IModelDoc.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hoststandin::detail {

/// A face, edge or vertex of the part that a definition uses. A rebuild makes new entities;
/// the reference finds its entity again as the one on the same geometry through its point.
struct EntityReference {
    kernel::Shape shape;  ///< the entity when the reference was made or last found
    kernel::Point point;  ///< a point of it

    /// The reference of an entity of the part, with a point of its own.
    static kernel::Result<EntityReference> Of(const kernel::Shape& entity);
    /// The reference of the entity of a kind (a face, edge or vertex) through point among
    /// solids; NotFound when none lies there.
    static kernel::Result<EntityReference> At(kernel::ShapeType type, const kernel::Point& point,
                                              const std::vector<kernel::Shape>& solids);
    /// The entity among solids now: itself, its counterpart on the same geometry, or else the
    /// entity of its kind through the point.
    kernel::Result<kernel::Shape> Resolve(const std::vector<kernel::Shape>& solids) const;
};

/// Each reference resolved in solids, in order; the error names the first that is gone ("edge 2").
kernel::Result<std::vector<kernel::Shape>> ResolveAll(const std::vector<EntityReference>& references,
                                                      const std::vector<kernel::Shape>& solids);

/// The shape behind a selected object when it is a face, edge or vertex of the part, found now.
kernel::Shape SelectedEntityShape(IUnknown* object, int kind);

/// References of the faces of the part among the selected objects, in selection order.
std::vector<EntityReference> SelectedFaceReferences(const std::vector<SelectedObject>& selection);

/// Unites tool with the part's solids (kept a body of its own when the part has none or merge
/// is false), or cuts it from them, which must then lose material; history receives what
/// became of their faces.
kernel::Status CombineWithPart(const kernel::Shape& tool, bool cut, bool merge, std::vector<kernel::Shape>& solids,
                               kernel::ShapeHistory& history);

/// What every data object shares: the feature it was made for and its selection access. As in
/// a CAD host, access to the selections rolls the part back to just before the feature, so that
/// the entities it uses are there to hand out; releasing it rolls the part forward again.
class FeatureDataBase {
public:
    virtual ~FeatureDataBase();
    /// Gives up the access, the part rolled forward to where it stood.
    void EndAccess();
    /// The data object behind an interface the host handed out; null for any other object.
    static FeatureDataBase* From(IUnknown* object);
    HostFeature* Feature() const { return m_feature; }
    /// A copy of the definition as the data object holds it now.
    virtual std::unique_ptr<FeatureDefinition> CopyOfDefinition() const = 0;

protected:
    explicit FeatureDataBase(HostFeature& feature) : m_feature(&feature) {}
    /// The feature's part while it is open and the feature in it.
    std::shared_ptr<PartModel> LivePart() const { return m_feature->LivePart(); }
    /// Grants access to the selections for the feature's own open document.
    HRESULT Access(IModelDoc* document, SHORT* granted);
    /// Wrappers of the entities (found in the part now); null entries for entities that are gone.
    std::vector<CComPtr<IDispatch>> Wrappers(const std::vector<EntityReference>& references) const;
    /// The references of the entities of an array (VT_ARRAY | VT_DISPATCH) of faces, edges or
    /// vertices (EntityBase::Kind) of the feature's part; false when one is not such an entity.
    bool ReadReferences(const VARIANT& entities, int kind, std::vector<EntityReference>& references) const;
    /// The reference of one face, edge or vertex (EntityBase::Kind) of the feature's part.
    bool ReadReference(IUnknown* entity, int kind, EntityReference& reference) const;
    /// The position of the reference to entity (a face, edge or vertex of the part) among
    /// references, found now; -1 when it is none of them.
    int IndexOf(IUnknown* entity, const std::vector<EntityReference>& references) const;

    CComPtr<HostFeature> m_feature;
    bool m_access = false;

private:
    /// The access rolled the part back, from this rollback position.
    bool m_rolled = false;
    int m_rollbackBefore = -1;
};

/// The data object of a kind: Interface is its data interface (with AccessSelections and
/// ReleaseSelectionAccess), Definition the kind's definition class, of which it holds a copy.
template <class Interface, class Definition>
class FeatureData : public HostObject<Interface>, public FeatureDataBase {
public:
    FeatureData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<Definition> definition,
                std::string interfaceName)
        : HostObject<Interface>(std::move(state)),
          FeatureDataBase(feature),
          m_definition(std::move(definition)),
          m_name(std::move(interfaceName)),
          m_accessCall(m_name + "::AccessSelections"),
          m_releaseCall(m_name + "::ReleaseSelectionAccess") {}

    HRESULT AccessSelections(IModelDoc* document, IDispatch*, SHORT* granted) override {
        if (granted != nullptr) *granted = 0;
        HOSTSTANDIN_ENTER(*this->m_state, m_accessCall.c_str());
        return Access(document, granted);
    }
    HRESULT ReleaseSelectionAccess() override {
        HOSTSTANDIN_ENTER(*this->m_state, m_releaseCall.c_str());
        return GuardedCall([&] {
            EndAccess();
            return S_OK;
        });
    }
    std::unique_ptr<FeatureDefinition> CopyOfDefinition() const override { return m_definition->Clone(); }

protected:
    /// Logs a call of the data interface ("IRevolveFeatureData::GetAngle") as HOSTSTANDIN_ENTER does.
    HRESULT Enter(const char* method) { return this->m_state->Enter((m_name + "::" + method).c_str()); }
    /// The entities of references (faces, edges) as an array of their wrappers, for the call
    /// method: S_FALSE, and an empty VARIANT, while the selections are not accessed.
    HRESULT SelectedEntities(const char* method, const std::vector<EntityReference>& references, VARIANT* out) {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        if (const HRESULT gate = Enter(method); gate != 0) return gate;
        if (!LivePart()) return E_FAIL;
        if (!m_access) return S_FALSE;
        return GuardedCall([&] { return StoreDispatchArray(Wrappers(references), out); });
    }
    /// How many entities references names, for the call method.
    HRESULT EntityCount(const char* method, const std::vector<EntityReference>& references, LONG* count) {
        if (const HRESULT gate = Enter(method); gate != 0) return gate;
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(references.size());
        return S_OK;
    }

    std::unique_ptr<Definition> m_definition;

private:
    std::string m_name;
    std::string m_accessCall;
    std::string m_releaseCall;
};

/// Logs a data-interface call through FeatureData::Enter and returns its injected failure.
#define HOSTSTANDIN_DATA_ENTER(method)                          \
    do {                                                        \
        const HRESULT hoststandinGate = this->Enter(method);    \
        if (hoststandinGate != 0) return hoststandinGate;       \
    } while (false)

/// Makes the data object of a definition: a FeatureData subclass T over a copy of definition.
template <class T, class Definition>
CComPtr<IDispatch> MakeFeatureData(HostFeature& feature, const Definition& definition) {
    std::unique_ptr<FeatureDefinition> copy = definition.Clone();
    auto* typed = dynamic_cast<Definition*>(copy.get());
    if (typed == nullptr) return nullptr;
    copy.release();
    CComPtr<T> data(new T(feature.State(), feature, std::unique_ptr<Definition>(typed)));
    return CComPtr<IDispatch>(static_cast<IDispatch*>(data.p));
}

}  // namespace hoststandin::detail
