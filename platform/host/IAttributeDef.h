// IAttributeDef: an attribute definition: a name and typed parameters. Once registered, it
// makes attribute instances on entities and features of a document.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IAttribute;
struct IEntity;
struct IModelDoc;

struct IAttributeDef : IDispatch {
    KORVATH_DECLARE_IID(IAttributeDef, IDispatch, "{121CCA67-155C-4595-A42F-2D41C920655E}");

    virtual HRESULT GetName(BSTR* name) = 0;
    /// A parameter (hostapi::kParameterDouble or kParameterText) with a default; only before
    /// registration, and added is false for a name the definition has.
    virtual HRESULT AddParameter(BSTR name, LONG type, double defaultValue, VARIANT_BOOL* added) = 0;
    /// registered is false when a definition of this name is registered already.
    virtual HRESULT Register(VARIANT_BOOL* registered) = 0;
    /// A new attribute of this definition on owner (an entity or feature of document), named
    /// name. E_FAIL while the definition is not registered, and for an owner of another document.
    virtual HRESULT CreateInstance(IModelDoc* document, IEntity* owner, BSTR name, LONG options,
                                   IAttribute** attribute) = 0;
};
