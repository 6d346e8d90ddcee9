// The data objects IFeature::GetDefinition hands out: a copy of a feature's values behind the
// data interface of its kind, and the macros that serve one value as a Get/Set pair. Edits of
// the copy reach the feature only through IFeature::ModifyDefinition.
#pragma once

#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/Values.h"

#include <memory>
#include <utility>

namespace hoststandin::detail {

template <class Interface, class ValueSet>
class FeatureDataObject : public HostObject<Interface> {
public:
    FeatureDataObject(std::shared_ptr<HostState> state, ValueSet initial)
        : HostObject<Interface>(std::move(state)), values(std::move(initial)) {}

    ValueSet values;
};

/// The values of a data object of class Data; null when object is of another kind.
template <class Data>
const Data* DataOf(IDispatch* object) {
    return dynamic_cast<const Data*>(object);
}

}  // namespace hoststandin::detail

/// A Get/Set pair over values.field, logged as "Interface::GetName" and "Interface::SetName".
#define HOSTSTANDIN_DATA_VALUE(Interface, Name, Type, field)                   \
    HRESULT Get##Name(Type* out) override {                                    \
        HOSTSTANDIN_ENTER(*this->m_state, #Interface "::Get" #Name);           \
        if (out == nullptr) return E_POINTER;                                  \
        *out = this->values.field;                                             \
        return S_OK;                                                           \
    }                                                                          \
    HRESULT Set##Name(Type value) override {                                   \
        HOSTSTANDIN_ENTER(*this->m_state, #Interface "::Set" #Name);           \
        this->values.field = value;                                            \
        return S_OK;                                                           \
    }

/// The same over a bool field served as VARIANT_BOOL.
#define HOSTSTANDIN_DATA_FLAG(Interface, Name, field)                          \
    HRESULT Get##Name(VARIANT_BOOL* out) override {                            \
        HOSTSTANDIN_ENTER(*this->m_state, #Interface "::Get" #Name);           \
        if (out == nullptr) return E_POINTER;                                  \
        *out = this->values.field ? VARIANT_TRUE : VARIANT_FALSE;              \
        return S_OK;                                                           \
    }                                                                          \
    HRESULT Set##Name(VARIANT_BOOL value) override {                           \
        HOSTSTANDIN_ENTER(*this->m_state, #Interface "::Set" #Name);           \
        this->values.field = value != VARIANT_FALSE;                           \
        return S_OK;                                                           \
    }
