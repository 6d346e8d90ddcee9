// IConfiguration: the active configuration of an assembly, which gives its component tree.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/host/IComponent.h"

struct IConfiguration : IDispatch {
    KORVATH_DECLARE_IID(IConfiguration, IDispatch, "{4F9A0D27-1B6C-4C3E-8E52-A7D19B3F6C08}");

    virtual HRESULT GetName(BSTR* name) = 0;
    /// The root component: the assembly itself, whose children are its top-level components.
    virtual HRESULT GetRootComponent(IComponent** root) = 0;
};
