// CInteractiveFeature: the interactive thicken. The selected faces are deleted; the change of
// volume tells a boss thicken from a cut thicken, and the difference of the two bodies is the
// thickened solid.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "features/CIfrFeature.h"

#include <cmath>

namespace {

constexpr int kThickenType = 8;
/// The rebuilt volume must match the part's to this fraction of the part's volume: face
/// deletion that healed more than the feature changes far more than this.
constexpr double kRelativeVolumeTolerance = 1e-6;

}  // namespace

bool IsVolumeWithin(double expected, double actual, double relativeTolerance) {
    if (!std::isfinite(expected) || !std::isfinite(actual)) return false;
    return std::fabs(expected - actual) <= relativeTolerance * std::fabs(expected);
}

int CInteractiveFeature::RecognizeThicken() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr || m_WorkingBody.isNULL()) return 0;
    if (selection->GetFeatureType() != kThickenType) return 0;
    MODENT_LIST selected;
    selection->GetFaces(selected);
    MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    const MOD_BODY original = m_WorkingBody.copy();
    MOD_BODY withoutFaces;
    if (DeleteFacesFromBody(m_WorkingBody, faces, withoutFaces) == 0) return 0;
    double before = 0.0;
    double after = 0.0;
    GetBodyVolume(m_WorkingBody, before);
    GetBodyVolume(withoutFaces, after);

    CIfrFeature* description = nullptr;
    int typeCode = 0;
    if (after > before) {
        // The deletion filled a thin cut.
        MOD_BODY solid = withoutFaces.copy();
        if (solid.subtract(original.copy()) == 0) return 0;
        m_FeatureSolid = solid;
        MOD_BODY rebuilt = withoutFaces.copy();
        if (rebuilt.subtract(m_FeatureSolid.copy()) == 0) return 0;
        double check = 0.0;
        if (GetBodyVolume(rebuilt, check) == 0 || !IsVolumeWithin(before, check, kRelativeVolumeTolerance)) return 0;
        description = new CIfrFeatureCutThicken(m_FeatureSolid.copy());
        typeCode = KVFeatureCutThicken;
    } else if (after < before) {
        // The deletion removed a thickened boss.
        MOD_BODY solid = original.copy();
        if (solid.subtract(withoutFaces.copy()) == 0) return 0;
        m_FeatureSolid = solid;
        MOD_BODY rebuilt = withoutFaces.copy();
        if (rebuilt.unite(m_FeatureSolid.copy()) == 0) return 0;
        double check = 0.0;
        if (GetBodyVolume(rebuilt, check) == 0 || !IsVolumeWithin(before, check, kRelativeVolumeTolerance)) return 0;
        description = new CIfrFeatureBossThicken(m_FeatureSolid.copy());
        typeCode = KVFeatureBossThicken;
    } else {
        return 0;
    }
    m_iType = typeCode;
    m_WorkingBody = withoutFaces;
    m_BodyWithoutFeature = withoutFaces.copy();
    m_FeatureList.AddTail(description);
    return 1;
}
