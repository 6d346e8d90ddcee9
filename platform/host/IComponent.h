// IComponent: one placed occurrence of a document in an assembly, and the root of an
// assembly's component tree. A component of a sub-assembly has the components of that
// assembly as its children.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/host/IModelDoc.h"

struct IComponent : IDispatch {
    KORVATH_DECLARE_IID(IComponent, IDispatch, "{B7E2C4A1-6D3F-4E85-9A10-3C5F8E2D7B46}");

    /// The component's name with the names of the components it sits in, outermost first,
    /// joined by '/' ("outer-1/inner-2"); empty for the root.
    virtual HRESULT GetName(BSTR* name) = 0;
    /// The file of the document the component places (empty when that document was never saved).
    virtual HRESULT GetPathName(BSTR* path) = 0;
    /// The document the component places: a part or an assembly; the assembly itself for the root.
    virtual HRESULT GetModelDoc(IModelDoc** document) = 0;
    virtual HRESULT GetChildrenCount(LONG* count) = 0;
    /// Up to count children, each with one reference for the caller, into children; the
    /// number written into written.
    virtual HRESULT GetChildren(LONG count, IComponent** children, LONG* written) = 0;
    /// The translation that places the component in the top assembly (x, y, z).
    virtual HRESULT GetPlacement(double* translation) = 0;
};
