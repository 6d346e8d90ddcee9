// Get/Set pairs of the data objects: each serves one value of the definition copy the data
// object holds and logs its call as the data interface's. The plain forms read through
// Values() and change through MutableValues(); the _OF forms take the name of the reader
// (Arguments, say) and change through Mutable followed by it (MutableArguments).
#pragma once

#include "platform/host/detail/FeatureData.h"

#include <cmath>

/// A Get/Set pair over accessor().field.
#define HOSTSTANDIN_KIND_VALUE_OF(accessor, Name, Type, field)                    \
    HRESULT Get##Name(Type* out) override {                                       \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->accessor().field;                              \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(Type value) override {                                      \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        this->m_definition->Mutable##accessor().field = value;                    \
        return S_OK;                                                              \
    }

/// The same over a real value, which must be finite (E_INVALIDARG otherwise).
#define HOSTSTANDIN_KIND_REAL_OF(accessor, Name, field)                           \
    HRESULT Get##Name(double* out) override {                                     \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->accessor().field;                              \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(double value) override {                                    \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        if (!std::isfinite(value)) return E_INVALIDARG;                           \
        this->m_definition->Mutable##accessor().field = value;                    \
        return S_OK;                                                              \
    }

/// The same over a bool value served as VARIANT_BOOL.
#define HOSTSTANDIN_KIND_FLAG_OF(accessor, Name, field)                           \
    HRESULT Get##Name(VARIANT_BOOL* out) override {                               \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->accessor().field ? VARIANT_TRUE : VARIANT_FALSE; \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(VARIANT_BOOL value) override {                              \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        this->m_definition->Mutable##accessor().field = value != VARIANT_FALSE;   \
        return S_OK;                                                              \
    }

/// The same over a bool value served as an integer of Type: 1 when set, 0 when not; any
/// value but 0 sets it.
#define HOSTSTANDIN_KIND_SWITCH_OF(accessor, Name, Type, field)                   \
    HRESULT Get##Name(Type* out) override {                                       \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->accessor().field ? 1 : 0;                      \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(Type value) override {                                      \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        this->m_definition->Mutable##accessor().field = value != 0;               \
        return S_OK;                                                              \
    }

#define HOSTSTANDIN_KIND_VALUE(Name, Type, field) HOSTSTANDIN_KIND_VALUE_OF(Values, Name, Type, field)
#define HOSTSTANDIN_KIND_REAL(Name, field) HOSTSTANDIN_KIND_REAL_OF(Values, Name, field)
#define HOSTSTANDIN_KIND_FLAG(Name, field) HOSTSTANDIN_KIND_FLAG_OF(Values, Name, field)
