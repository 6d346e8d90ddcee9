// The inputs of shell recognition: FRShellClue, the faces that hint at the shell (a face of
// its walls, inside or out), and the controls of recognition and suppression (none to set:
// the engine's defaults).
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

class AFR_API FRShellClue {
public:
    FRShellClue() = default;
    explicit FRShellClue(const AFRList<IFace*>& faces) : m_faces(faces) {}
    AFRList<IFace*>& GetFaces() { return m_faces; }
    const AFRList<IFace*>& GetFaces() const { return m_faces; }

private:
    AFRList<IFace*> m_faces;
};

class AFR_API FRShellControls {
public:
    FRShellControls() = default;
};

class AFR_API FRShellSuppressionControls {
public:
    FRShellSuppressionControls() = default;
};
