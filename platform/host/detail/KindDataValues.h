// Get/Set pairs of the data objects: each serves one value of the definition copy the data
// object holds and logs its call as the data interface's. The plain forms read through
// Values() and change through MutableValues(); the _OF forms take the name of the reader
// (Arguments, say) and change through Mutable followed by it (MutableArguments).
#pragma once

#include "platform/host/detail/FeatureData.h"

#include <cmath>

/// A Get/Set pair of Type: Get answers read; Set refuses a value for which valid is false
/// (E_INVALIDARG) and runs write otherwise. valid and write name the new value `value`.
#define HOSTSTANDIN_DATA_PAIR(Name, Type, read, valid, write) \
    HRESULT Get##Name(Type* out) override {                    \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                   \
        if (out == nullptr) return E_POINTER;                  \
        *out = read;                                           \
        return S_OK;                                           \
    }                                                          \
    HRESULT Set##Name(Type value) override {                   \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                   \
        if (!(valid)) return E_INVALIDARG;                     \
        write;                                                 \
        return S_OK;                                           \
    }

/// A Get/Set pair over accessor().field.
#define HOSTSTANDIN_KIND_VALUE_OF(accessor, Name, Type, field)                      \
    HOSTSTANDIN_DATA_PAIR(Name, Type, this->m_definition->accessor().field, true, \
                          this->m_definition->Mutable##accessor().field = value)

/// The same over a real value, which must be finite.
#define HOSTSTANDIN_KIND_REAL_OF(accessor, Name, field)                                          \
    HOSTSTANDIN_DATA_PAIR(Name, double, this->m_definition->accessor().field, std::isfinite(value), \
                          this->m_definition->Mutable##accessor().field = value)

/// The same over a bool value served as VARIANT_BOOL.
#define HOSTSTANDIN_KIND_FLAG_OF(accessor, Name, field)                                              \
    HOSTSTANDIN_DATA_PAIR(Name, VARIANT_BOOL,                                                        \
                          this->m_definition->accessor().field ? VARIANT_TRUE : VARIANT_FALSE, true, \
                          this->m_definition->Mutable##accessor().field = value != VARIANT_FALSE)

/// The same over a bool value served as an integer of Type: 1 when set, 0 when not; any
/// value but 0 sets it.
#define HOSTSTANDIN_KIND_SWITCH_OF(accessor, Name, Type, field)                            \
    HOSTSTANDIN_DATA_PAIR(Name, Type, this->m_definition->accessor().field ? 1 : 0, true, \
                          this->m_definition->Mutable##accessor().field = value != 0)

#define HOSTSTANDIN_KIND_VALUE(Name, Type, field) HOSTSTANDIN_KIND_VALUE_OF(Values, Name, Type, field)
#define HOSTSTANDIN_KIND_REAL(Name, field) HOSTSTANDIN_KIND_REAL_OF(Values, Name, field)
#define HOSTSTANDIN_KIND_FLAG(Name, field) HOSTSTANDIN_KIND_FLAG_OF(Values, Name, field)
