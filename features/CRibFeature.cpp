// CRibFeature: its values, its side and its creation in the host.
#include "features/CRibFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/HostHistoryRollback.h"
#include "features/RibProfileSketch.h"
#include "geometry/FRConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>

namespace {

// Creation runs in a fixed order: the profile is sketched, the sketch's normal decides the flip,
// the sketch is selected by name and the host is asked for the rib. If the host refuses, its
// history is cut back to the length it had before the sketch. The remaining methods store, return
// or copy the values this needs. The two constants are the right angle and three right angles, in
// radians, that bound the flip test.
constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;

}  // namespace

CRibFeature::CRibFeature() { SetType(KVFeatureRib); }

// The negated direction is derived once here. No setter changes the direction afterwards, so the
// two stay opposite.
CRibFeature::CRibFeature(const MOD_BODY& body, const MOD_FACE& face, const double& thickness, const double& draftAngle,
                         const int& sideFlag, const int& ribFeatureId, MODENT_LIST edges, const FRUnitVector& direction,
                         MODENT_LIST coedges, const int& openEdgeValue, const int& referenceIndex)
    : m_RibBody(body),
      m_RibFace(face),
      m_dThickness(thickness),
      m_dRibDraftAngle(draftAngle),
      m_iRibSideFlag(sideFlag),
      m_iRibFeatureId(ribFeatureId),
      m_RibEdges(std::move(edges)),
      m_RibDirection(direction),
      m_NegatedDirection(-direction),
      m_RibCoedges(std::move(coedges)),
      m_iRibOpenEdgeValue(openEdgeValue),
      m_iReferenceIndex(referenceIndex) {
    SetType(KVFeatureRib);
}

CRibFeature::~CRibFeature() = default;

int CRibFeature::GetRibFeatureId(int& id) const {
    id = m_iRibFeatureId;
    return 1;
}

int CRibFeature::GetOpenEdgeValue(int& value) const {
    value = m_iRibOpenEdgeValue;
    return 1;
}

int CRibFeature::SetRibFace(const MOD_FACE& face) {
    m_RibFace = face;
    return 1;
}

int CRibFeature::SetRibEdges(const MODENT_LIST& edges) {
    m_RibEdges = edges;
    return 1;
}

int CRibFeature::SetRibCoedges(const MODENT_LIST& coedges) {
    m_RibCoedges = coedges;
    return 1;
}

// Going through the constructor derives the negated direction again; the stage tag and the pass
// flag are not parameters and are copied separately.
int CRibFeature::Clone(CFeature*& clone) {
    auto* copy = new CRibFeature(m_RibBody, m_RibFace, m_dThickness, m_dRibDraftAngle, m_iRibSideFlag,
                                 m_iRibFeatureId, m_RibEdges, m_RibDirection, m_RibCoedges, m_iRibOpenEdgeValue,
                                 m_iReferenceIndex);
    CopyTo(copy);
    copy->m_iStageTag = m_iStageTag;
    copy->m_bInteractivePass = m_bInteractivePass;
    clone = copy;
    return 1;
}

// Example: normal (0,0,1) and a first coedge from (1,0,0) to the origin give d = (1,0,0) and v =
// (0,1,0). A rib direction of (0,1,0) makes w = (0,-1,0), the angle is pi and the result 1; a rib
// direction of (0,-1,0) gives angle 0 and result 0.
int CRibFeature::NeedsFlip(const FRUnitVector& sketchNormal) const {
    if (m_RibCoedges.num_ents() == 0) return 0;
    const MOD_COEDGE first(m_RibCoedges[0]);
    if (first.isNULL()) return 0;
    const FRVector d = first.start_pos() - first.end_pos();
    const FRVector v = (sketchNormal * d).normalize();
    const FRVector w = m_NegatedDirection;
    // The first argument is a length and never negative, so the angle lies between 0 and pi. A
    // right angle, within the tolerance, does not flip.
    const double angle = std::atan2((v * w).len(), v % w);
    return kHalfPi + FR_RESABS < angle && angle < kThreeHalfPi - FR_RESABS ? 1 : 0;
}

int CRibFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetModelDoc() == nullptr) return 0;
    FRUnitVector sketchNormal;
    CString sketchName;
    // The profile edges are drawn as the coedges of the rib's section.
    const MODENT_LIST& profile = m_RibEdges.num_ents() > 0 ? m_RibEdges : m_RibCoedges;
    // Must be read before sketching, because the sketch and a plane made for it lengthen the
    // history.
    const long historyBefore = HostHistoryLength(document->GetModelDoc());
    if (CreateSketchForRibs(m_RibFace, profile, sketchNormal, sketchName) == 0) return 0;
    // Has to follow the sketching call, which fills in the normal.
    const short flip = static_cast<short>(NeedsFlip(sketchNormal));
    // A draft within the tolerance of zero counts as none; the stored side flag is then replaced
    // by 0.
    const bool drafted = m_dRibDraftAngle + FR_RESABS < 0.0 || m_dRibDraftAngle - FR_RESABS > 0.0;
    const short side = drafted ? static_cast<short>(m_iRibSideFlag) : 0;

    CFeatureCountCheck check(document);
    SelectRibSketch(sketchName);
    const HRESULT status = document->GetModelDoc()->InsertRib(1, 0, m_dThickness, 0, flip, drafted ? 1 : 0, side,
                                                              m_dRibDraftAngle);
    // Only S_OK counts as made; another success code such as S_FALSE is handled as a refusal.
    const bool made = status == S_OK;
    if (!made) {
        // Neither the sketch nor the plane made for it stays behind.
        TrimHostHistory(document->GetModelDoc(), historyBefore);
        return check.Finish(false);
    }
    document->SetCurrentFeatureName();
    return check.Finish(true);
}
