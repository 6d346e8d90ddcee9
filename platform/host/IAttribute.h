// IAttribute: one attribute on an entity or feature; it stays with its owner when the part is
// rebuilt. The host hands each attribute out as a feature too (type "Attribute", found by the
// attribute's name), whose feature object is the attribute.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IAttributeDef;
struct IEntity;

struct IAttribute : IDispatch {
    KORVATH_DECLARE_IID(IAttribute, IDispatch, "{E9979C48-89B5-4A32-B961-EC01FA80CD63}");

    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetDefinition(IAttributeDef** definition) = 0;
    virtual HRESULT GetOwner(IEntity** owner) = 0;
    /// E_INVALIDARG for a parameter the definition does not have or of the other type.
    virtual HRESULT GetDoubleValue(BSTR parameter, double* value) = 0;
    virtual HRESULT SetDoubleValue(BSTR parameter, double value) = 0;
    virtual HRESULT GetTextValue(BSTR parameter, BSTR* value) = 0;
    virtual HRESULT SetTextValue(BSTR parameter, BSTR value) = 0;
    /// Removes the attribute from its owner.
    virtual HRESULT Delete(VARIANT_BOOL* deleted) = 0;
    /// One of the states of the entity the attribute is on, 1 when it holds: 0 the entity is
    /// gone from the part for good (deleted, or lost in a rebuild), 1 it is out of the part
    /// while features are suppressed or rolled back (it may come back with them), 2 it cannot
    /// be told from another entity. E_INVALIDARG for another state.
    virtual HRESULT GetEntityState(LONG which, SHORT* state) = 0;
};
