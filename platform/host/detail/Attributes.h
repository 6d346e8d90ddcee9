// Attribute definitions and the attributes they make on entities and features.
#pragma once

#include "platform/host/IAttribute.h"
#include "platform/host/IAttributeDef.h"
#include "platform/host/detail/HostObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hoststandin::detail {

class HostFeature;
class PartModel;

// Goes through two stages: parameters are added first, then Register fixes them, and only a
// registered definition makes attributes. There is no way back to the first stage.
class HostAttributeDef : public HostObject<IAttributeDef> {
public:
    struct Parameter {
        std::wstring name;
        LONG type = 0;
        // The starting value of a double parameter; text parameters start empty whatever stands
        // here.
        double defaultValue = 0.0;
    };

    HostAttributeDef(std::shared_ptr<HostState> state, std::wstring name);

    HRESULT GetName(BSTR* name) override;
    HRESULT AddParameter(BSTR name, LONG type, double defaultValue, VARIANT_BOOL* added) override;
    HRESULT Register(VARIANT_BOOL* registered) override;
    HRESULT CreateInstance(IModelDoc* document, IEntity* owner, BSTR name, LONG options,
                           IAttribute** attribute) override;

    const std::wstring& Name() const { return m_name; }
    bool IsRegistered() const { return m_registered; }
    const std::vector<Parameter>& Parameters() const { return m_parameters; }
    const Parameter* FindParameter(const std::wstring& name) const;

private:
    std::wstring m_name;
    bool m_registered = false;
    std::vector<Parameter> m_parameters;
};

// One set of parameter values attached to an entity or feature. It holds its definition and its
// owner by reference but its part weakly, because the part's list holds the attribute.
class HostAttribute : public HostObject<IAttribute> {
public:
    HostAttribute(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part, CComPtr<HostAttributeDef> definition,
                  CComPtr<IEntity> owner, std::wstring name);

    HRESULT GetName(BSTR* name) override;
    HRESULT GetDefinition(IAttributeDef** definition) override;
    HRESULT GetOwner(IEntity** owner) override;
    HRESULT GetDoubleValue(BSTR parameter, double* value) override;
    HRESULT SetDoubleValue(BSTR parameter, double value) override;
    HRESULT GetTextValue(BSTR parameter, BSTR* value) override;
    HRESULT SetTextValue(BSTR parameter, BSTR value) override;
    HRESULT Delete(VARIANT_BOOL* deleted) override;
    HRESULT GetEntityState(LONG which, SHORT* state) override;
    // Detaches the feature made by AsFeature, which may outlive this object and points back to it.
    ~HostAttribute() override;

    /// The attribute as the host's attribute feature (made at the first request, not part of
    /// the history); null once the attribute is deleted.
    HostFeature* AsFeature();
    HostAttributeDef& Definition() const { return *m_definition; }
    // Borrowed, without a reference for the caller, and still set after deletion, unlike what
    // GetOwner answers.
    IEntity* Owner() const { return m_owner; }
    const std::wstring& Name() const { return m_name; }

private:
    std::weak_ptr<PartModel> m_part;
    CComPtr<HostAttributeDef> m_definition;
    CComPtr<IEntity> m_owner;
    std::wstring m_name;
    // A parameter's name is in this map or in m_texts, by its type, and the keys are fixed at
    // construction.
    std::map<std::wstring, double> m_doubles;
    std::map<std::wstring, std::wstring> m_texts;
    bool m_deleted = false;
    // Null until AsFeature is first called.
    CComPtr<HostFeature> m_feature;
};

}  // namespace hoststandin::detail
