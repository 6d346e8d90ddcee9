// IAssemblyDoc: what an assembly document answers beside IModelDoc: components that place
// open documents (parts or other assemblies), its configuration and component tree, and
// opening the document of the selected component. Components are selected through
// IModelDoc::SelectByID with the type "COMPONENT" and a name of the form
// "outer-1@top/inner-2@outer" (each level's component followed by '@' and the title, up to
// its first '.', of the document it sits in).
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/host/IConfiguration.h"
#include "platform/host/IModelDoc.h"

namespace hostapi {
/// The selection type of a component.
inline constexpr LONG kSelectComponent = 20;
}  // namespace hostapi

struct IAssemblyDoc : IUnknown {
    KORVATH_DECLARE_IID(IAssemblyDoc, IUnknown, "{83A33D35-27C5-11CE-BFD4-00400513BB57}");

    /// A top-level component placing the open document (a part or an assembly, not this one)
    /// translated by (x, y, z); named after the document's title up to its first '.', '-' and
    /// the first instance number from 1 that no top-level component of that name uses.
    virtual HRESULT AddComponent(IModelDoc* document, double x, double y, double z, IComponent** component) = 0;
    virtual HRESULT GetActiveConfiguration(IConfiguration** configuration) = 0;
    /// Loads the components held in a light state; they are all loaded here (warn is kept for
    /// the host's own use).
    virtual HRESULT ResolveAllLightweight(LONG warn) = 0;
    /// Makes the document of the selected component the active document; S_FALSE when no
    /// component is selected or its document is closed.
    virtual HRESULT OpenCompFile() = 0;
};
