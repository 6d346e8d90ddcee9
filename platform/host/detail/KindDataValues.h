// Get/Set pairs of the data objects of ribs, sweeps, lofts, patterns and sheet-metal features:
// each serves one value of the definition copy the data object holds (Values() to read,
// MutableValues() to change) and logs its call as the data interface's.
#pragma once

#include "platform/host/detail/FeatureData.h"

/// A Get/Set pair over Values().field.
#define HOSTSTANDIN_KIND_VALUE(Name, Type, field)                                 \
    HRESULT Get##Name(Type* out) override {                                       \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->Values().field;                                \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(Type value) override {                                      \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        this->m_definition->MutableValues().field = value;                        \
        return S_OK;                                                              \
    }

/// The same over a real value, which must be finite (E_INVALIDARG otherwise).
#define HOSTSTANDIN_KIND_REAL(Name, field)                                        \
    HRESULT Get##Name(double* out) override {                                     \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->Values().field;                                \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(double value) override {                                    \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        if (!std::isfinite(value)) return E_INVALIDARG;                           \
        this->m_definition->MutableValues().field = value;                        \
        return S_OK;                                                              \
    }

/// The same over a bool value served as VARIANT_BOOL.
#define HOSTSTANDIN_KIND_FLAG(Name, field)                                        \
    HRESULT Get##Name(VARIANT_BOOL* out) override {                               \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                      \
        if (out == nullptr) return E_POINTER;                                     \
        *out = this->m_definition->Values().field ? VARIANT_TRUE : VARIANT_FALSE; \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Set##Name(VARIANT_BOOL value) override {                              \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                      \
        this->m_definition->MutableValues().field = value != VARIANT_FALSE;       \
        return S_OK;                                                              \
    }
