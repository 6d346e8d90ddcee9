// SelectBodyFaceAtPoint.
#include "ui/HostFaceSelection.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"

// Only the first face that passes all the tests is tried: when it has no IEntity or the host does
// not select it, the answer is 0 and later faces are not looked at.
int SelectBodyFaceAtPoint(const MODENT_LIST& hostFaces, const FRPosition& point, const MOD_FACE& face) {
    for (int i = 0; i < hostFaces.num_ents(); ++i) {
        const MOD_FACE candidate(hostFaces[i]);
        if (candidate.isNULL() || candidate.isOnFace(point, 0) != 1 || candidate.geometry_is_same(face) != 1) continue;
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(candidate.data()));
        VARIANT_BOOL selected = VARIANT_FALSE;
        return entity && entity->Select(VARIANT_TRUE, 0, &selected) == S_OK && selected != VARIANT_FALSE ? 1 : 0;
    }
    return 0;
}
