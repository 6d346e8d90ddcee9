// Attribute definitions and attributes on entities and features.
#include "platform/host/detail/Attributes.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/Values.h"

namespace hoststandin::detail {

namespace {

/// What the attribute feature of an attribute is: a feature without geometry whose feature
/// object is the attribute, as long as the attribute lives.
class AttributeFeatureDefinition : public MarkerDefinition {
public:
    // The attribute is held by a plain pointer because it owns the feature, which owns this
    // definition: a counted pointer back would close a cycle and none of the three would be freed.
    explicit AttributeFeatureDefinition(HostAttribute* attribute) : MarkerDefinition(L"Attribute"), m_attribute(attribute) {}
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>&) const override {
        return CComPtr<IDispatch>(static_cast<IAttribute*>(m_attribute));
    }
    // A caller may hold the feature longer than the attribute lives. The attribute's destructor
    // calls this, after which FeatureObject gives null instead of a dangling pointer.
    void Forget() { m_attribute = nullptr; }

private:
    HostAttribute* m_attribute;
};

}  // namespace

HostAttributeDef::HostAttributeDef(std::shared_ptr<HostState> state, std::wstring name)
    : HostObject(std::move(state)), m_name(std::move(name)) {}

// The name has to match exactly, case included. The pointer leads into the vector and is good
// until the next AddParameter.
const HostAttributeDef::Parameter* HostAttributeDef::FindParameter(const std::wstring& name) const {
    for (const Parameter& parameter : m_parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

HRESULT HostAttributeDef::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttributeDef::GetName");
    return StoreString(m_name, name);
}

// Two kinds of refusal: an empty name or an unknown type is E_INVALIDARG, while a repeated name or
// a registered definition gives S_OK with added left at VARIANT_FALSE. A caller has to read added
// to know.
HRESULT HostAttributeDef::AddParameter(BSTR name, LONG type, double defaultValue, VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IAttributeDef::AddParameter");
    const std::wstring parameter = ToWString(name);
    if (parameter.empty() || (type != hostapi::kParameterDouble && type != hostapi::kParameterText))
        return E_INVALIDARG;
    // Registration freezes the list. Attributes build their value slots from it when they are
    // made, so a parameter added later would be missing in those already there.
    if (m_registered || FindParameter(parameter) != nullptr) return S_OK;
    m_parameters.push_back(Parameter{parameter, type, defaultValue});
    if (added != nullptr) *added = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostAttributeDef::Register(VARIANT_BOOL* registered) {
    if (registered != nullptr) *registered = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IAttributeDef::Register");
    // The set of names is shared through the state, so the first definition to register a name
    // keeps it and a second one gets S_OK with VARIANT_FALSE. That second one stays unregistered,
    // and CreateInstance on it fails.
    if (m_registered || !m_state->registeredAttributeNames.insert(m_name).second) return S_OK;
    m_registered = true;
    if (registered != nullptr) *registered = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostAttributeDef::CreateInstance(IModelDoc* document, IEntity* owner, BSTR name, LONG,
                                         IAttribute** attribute) {
    if (attribute == nullptr) return E_POINTER;
    *attribute = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttributeDef::CreateInstance");
    if (!m_registered) return E_FAIL;
    HostDocument* host = HostDocument::From(document);
    if (host == nullptr || owner == nullptr) return E_INVALIDARG;
    const std::shared_ptr<PartModel>& part = host->Part();
    if (part->closed) return E_FAIL;
    // The owner must be an entity or a feature of that very document.
    bool belongs = false;
    if (EntityBase* entity = EntityOf(owner)) {
        // The entity must come from this part's context and still be found in its present
        // geometry.
        belongs = entity->Context() == part->Context() && SUCCEEDED(entity->Resolve());
    } else if (auto* feature = dynamic_cast<HostFeature*>(owner)) {
        // A feature counts when it stands in the part's history itself, or when the feature that
        // owns it does; PositionOf is negative for one not found there.
        belongs = part->PositionOf(feature) >= 0 || (feature->owner != nullptr && part->PositionOf(feature->owner) >= 0);
    }
    if (!belongs) return E_FAIL;
    CComPtr<HostAttribute> made(new HostAttribute(m_state, part, this, owner, ToWString(name)));
    // The part's list keeps the attribute alive after the caller lets go. The attribute in turn
    // refers to the part weakly, so the two do not hold each other.
    part->attributes.push_back(made);
    *attribute = made.Detach();
    return S_OK;
}

HostAttribute::HostAttribute(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part,
                             CComPtr<HostAttributeDef> definition, CComPtr<IEntity> owner, std::wstring name)
    : HostObject(std::move(state)),
      m_part(std::move(part)),
      m_definition(std::move(definition)),
      m_owner(std::move(owner)),
      m_name(std::move(name)) {
    // Creates a slot for each parameter of the definition, and the setters refuse names without
    // one. Text parameters start empty: their numeric default is not used.
    for (const auto& parameter : m_definition->Parameters()) {
        if (parameter.type == hostapi::kParameterDouble)
            m_doubles[parameter.name] = parameter.defaultValue;
        else
            m_texts[parameter.name] = std::wstring();
    }
}

HRESULT HostAttribute::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetName");
    if (m_deleted) return E_FAIL;
    return StoreString(m_name, name);
}

// Unlike GetName and GetOwner this does not test for deletion, so the definition can be asked of a
// deleted attribute too.
HRESULT HostAttribute::GetDefinition(IAttributeDef** definition) {
    if (definition == nullptr) return E_POINTER;
    *definition = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetDefinition");
    *definition = m_definition.p;
    (*definition)->AddRef();
    return S_OK;
}

HRESULT HostAttribute::GetOwner(IEntity** owner) {
    if (owner == nullptr) return E_POINTER;
    *owner = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetOwner");
    if (m_deleted) return E_FAIL;
    return m_owner.CopyTo(owner);
}

// Looks among the doubles alone, so the name of a text parameter is E_INVALIDARG here. A deleted
// attribute answers E_FAIL whatever the name.
HRESULT HostAttribute::GetDoubleValue(BSTR parameter, double* value) {
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetDoubleValue");
    if (value == nullptr) return E_POINTER;
    const auto found = m_doubles.find(ToWString(parameter));
    if (m_deleted) return E_FAIL;
    if (found == m_doubles.end()) return E_INVALIDARG;
    *value = found->second;
    return S_OK;
}

HRESULT HostAttribute::SetDoubleValue(BSTR parameter, double value) {
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::SetDoubleValue");
    const auto found = m_doubles.find(ToWString(parameter));
    if (m_deleted) return E_FAIL;
    if (found == m_doubles.end()) return E_INVALIDARG;
    found->second = value;
    return S_OK;
}

HRESULT HostAttribute::GetTextValue(BSTR parameter, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetTextValue");
    const auto found = m_texts.find(ToWString(parameter));
    if (m_deleted) return E_FAIL;
    if (found == m_texts.end()) return E_INVALIDARG;
    return StoreString(found->second, value);
}

HRESULT HostAttribute::SetTextValue(BSTR parameter, BSTR value) {
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::SetTextValue");
    const auto found = m_texts.find(ToWString(parameter));
    if (m_deleted) return E_FAIL;
    if (found == m_texts.end()) return E_INVALIDARG;
    found->second = ToWString(value);
    return S_OK;
}

// A second call succeeds with deleted at VARIANT_FALSE. The object itself lives on while callers
// hold it, so deletion is a flag that the other methods test.
HRESULT HostAttribute::Delete(VARIANT_BOOL* deleted) {
    if (deleted != nullptr) *deleted = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::Delete");
    if (m_deleted) return S_OK;
    m_deleted = true;
    if (m_feature) m_feature->deleted = true;
    // When the part is already gone there is no list to leave, and the deletion still counts.
    if (std::shared_ptr<PartModel> part = m_part.lock()) {
        // Keeps this object alive until the call returns.
        CComPtr<HostAttribute> self(this);
        std::erase_if(part->attributes, [&](const CComPtr<HostAttribute>& a) { return a.p == this; });
    }
    if (deleted != nullptr) *deleted = VARIANT_TRUE;
    return S_OK;
}

HostAttribute::~HostAttribute() {
    if (!m_feature) return;
    m_feature->deleted = true;
    if (auto* definition = dynamic_cast<AttributeFeatureDefinition*>(&m_feature->Definition())) definition->Forget();
}

// The feature is made once and the same one is returned until the attribute is deleted. It is not
// put into the part's history, so PositionOf is not the way to find it.
HostFeature* HostAttribute::AsFeature() {
    if (m_deleted) return nullptr;
    if (!m_feature)
        m_feature = new HostFeature(m_state, m_part, std::make_unique<AttributeFeatureDefinition>(this), m_name);
    return m_feature;
}

// which selects the question: 0 whether the owner is gone for good, 1 whether suppression or
// rollback may be hiding it, 2 whether it is ambiguous. At most one of the first two is 1 for a
// given owner.
HRESULT HostAttribute::GetEntityState(LONG which, SHORT* state) {
    if (state == nullptr) return E_POINTER;
    *state = 0;
    HOSTSTANDIN_ENTER(*m_state, "IAttribute::GetEntityState");
    if (m_deleted) return E_FAIL;
    if (which < 0 || which > 2) return E_INVALIDARG;
    const std::shared_ptr<PartModel> part = m_part.lock();
    if (!part || part->closed) return E_FAIL;
    // Whether the owner is out of the part, and whether suppressed or rolled-back features may
    // be why.
    bool gone = false;
    bool heldBack = false;
    if (EntityBase* entity = EntityOf(m_owner)) {
        gone = FAILED(entity->Resolve());
        // A missing face or edge does not tell which feature made it, so one suppressed feature
        // anywhere, or a rollback, is enough to call it held back. With neither, the same missing
        // face is reported as gone.
        bool anyHeldBack = part->rollbackPosition >= 0;
        for (const auto& feature : part->features) anyHeldBack = anyHeldBack || feature->suppressed;
        heldBack = gone && anyHeldBack;
    } else if (auto* feature = dynamic_cast<HostFeature*>(m_owner.p)) {
        // A feature owned by another has no position of its own, so its owner's is used. With
        // rollbackPosition 3, features at positions 3 and later are held back and position 2 is
        // not; a negative value means no rollback.
        const HostFeature* top = feature->owner != nullptr ? feature->owner : feature;
        const int position = part->PositionOf(top);
        gone = feature->deleted || position < 0;
        heldBack = !gone && (top->suppressed || feature->suppressed ||
                             (part->rollbackPosition >= 0 && position >= part->rollbackPosition));
    }
    // The stand-in finds an entity again once or not at all: none is ever ambiguous.
    if (which == 0) *state = gone && !heldBack ? 1 : 0;
    if (which == 1) *state = heldBack ? 1 : 0;
    return S_OK;
}

}  // namespace hoststandin::detail
