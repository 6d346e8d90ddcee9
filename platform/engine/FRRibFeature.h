// FRRibFeature: a rib the engine found: the faces of its shell, its two ends, the faces it
// shares with the body around it and the faces it stands on. The lists hold host faces.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

class AFR_API FRRibFeature {
public:
    FRRibFeature() = default;
    virtual ~FRRibFeature() = default;
    FRRibFeature(const FRRibFeature&) = delete;
    FRRibFeature& operator=(const FRRibFeature&) = delete;

    AFRList<IFace*>& GetRibShellFaces() { return m_shell; }
    AFRList<IFace*>& GetRibEndFaces() { return m_ends; }
    AFRList<IFace*>& GetRibSharedFaces() { return m_shared; }
    AFRList<IFace*>& GetRibSupportFaces() { return m_support; }

private:
    AFRList<IFace*> m_shell;
    AFRList<IFace*> m_ends;
    AFRList<IFace*> m_shared;
    AFRList<IFace*> m_support;
};
