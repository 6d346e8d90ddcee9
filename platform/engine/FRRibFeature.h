// FRRibFeature: a rib the engine found, a thin wall between two planar side walls (its shell
// faces) standing on the faces it meets along concave edges (its support faces) and closed
// by its end faces; the end faces that run on into the rest of the body are its shared faces,
// and faces of the wall that are none of these (a blend at its foot, say) its other faces.
// It holds its parameters, its profile, the volume it takes and whether it was suppressed.
// The face lists hold host faces of the body it was found in.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRRibParam.h"
#include "platform/engine/FRRibProfile.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>

namespace enginestandin::detail {
struct RibShape;
}

class AFR_API FRRibFeature {
public:
    FRRibFeature();
    virtual ~FRRibFeature();
    FRRibFeature(const FRRibFeature&) = delete;
    FRRibFeature& operator=(const FRRibFeature&) = delete;

    AFRList<IFace*>& GetRibShellFaces() { return m_shell; }
    AFRList<IFace*>& GetRibEndFaces() { return m_ends; }
    AFRList<IFace*>& GetRibSharedFaces() { return m_shared; }
    AFRList<IFace*>& GetRibSupportFaces() { return m_support; }
    AFRList<IFace*>& GetRibOtherFaces() { return m_other; }

    FRRibParam GetRibParam() const { return m_param; }
    void SetRibParam(const FRRibParam& param) { m_param = param; }
    /// The rib's number in the recognition that found it, from 1.
    int GetRibFeatureID() const { return m_id; }
    /// The section midway between the walls; null when there is none.
    FRRibProfile* GetRibProfile() const { return m_profile.get(); }
    /// The volume of the rib, one solid; it is what suppression takes off the body.
    MOD_BODY GetFeatureSolid() const { return m_solid; }
    void SetFeatureSolid(const MOD_BODY& solid) { m_solid = solid; }
    /// 1 once the rib was taken off the body it was found in.
    int IsSuppressed() const { return m_suppressed; }
    /// The caller's mark that the rib is to be suppressed; kept, not read by the engine.
    void SetSuppressFlag(int flag) { m_suppressFlag = flag; }
    int GetSuppressFlag() const { return m_suppressFlag; }

    // What the recogniser sets while it builds the record.
    void SetRibFeatureID(int id) { m_id = id; }
    void SetRibProfile(std::unique_ptr<FRRibProfile> profile);
    void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
    /// The kernel faces behind the lists, which suppression works on.
    enginestandin::detail::RibShape& Shape() { return *m_shape; }

private:
    AFRList<IFace*> m_shell;
    AFRList<IFace*> m_ends;
    AFRList<IFace*> m_shared;
    AFRList<IFace*> m_support;
    AFRList<IFace*> m_other;
    FRRibParam m_param;
    int m_id = 0;
    std::unique_ptr<FRRibProfile> m_profile;
    MOD_BODY m_solid;
    int m_suppressed = 0;
    int m_suppressFlag = 0;
    std::unique_ptr<enginestandin::detail::RibShape> m_shape;
};
