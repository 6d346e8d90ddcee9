// CIfrRibFeature and CIfrRibNetworkFeature: their values, the side the wall is put on, and
// their creation in the host.
#include "features/CIfrRibFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/HostHistoryRollback.h"
#include "features/RibProfileSketch.h"
#include "geometry/FRConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>

namespace {

// Turns the two rib descriptions into host features. A single rib draws its profile sketch,
// derives the flip side from the normal that sketch reports and from probes on the rib face, then
// calls InsertRib. A network draws the sketch it owns, compares that sketch's axis with its wall
// direction and calls InsertRib2. In both, the flip can only be worked out once the sketch exists,
// and the history length is read before anything is drawn so that a refused rib can be trimmed
// back to that point.
constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
// Step to either side of the profile when testing which side carries the face. It has to stay
// larger than FR_KERN_RESABS, or both probes would count as lying on the face and no coedge could
// decide.
constexpr double kProbe = 1e-5;
constexpr double kSideProbe = 0.01;
constexpr int kAnalyticEllipse = 4;

// An angle within FR_RESABS of zero, on either side, counts as no draft, so rounding noise does
// not switch the host's draft on.
bool Drafted(double angle) { return angle + FR_RESABS < 0.0 || angle - FR_RESABS > 0.0; }

// Uses the cross product length and the dot product, which stays accurate near 0 and pi where an
// arc cosine loses digits. The length is never negative, so the result lies between 0 and pi:
// opposite unit vectors give atan2(0, -1) = pi.
double AngleBetween(const FRVector& a, const FRVector& b) { return std::atan2((a * b).len(), a % b); }

}  // namespace

// ---- CIfrRibFeature ---------------------------------------------------------------------------

CIfrRibFeature::CIfrRibFeature(const MOD_BODY& ribBody, const MOD_FACE& ribFace, double thickness, double draftAngle,
                               int draftOutward, int ribFeatureId, const MODENT_LIST& profileCoedges,
                               const FRUnitVector& direction, const MODENT_LIST& openCoedges, int referenceFlag,
                               long referenceIndex)
    : m_iReferenceIndex(referenceIndex),
      m_bDraftOutward(draftOutward),
      m_RibBody(ribBody),
      m_RibFace(ribFace),
      m_dThickness(thickness),
      m_dRibDraftAngle(draftAngle),
      m_iRibFeatureId(ribFeatureId),
      m_ProfileCoedges(profileCoedges),
      m_RibDirection(direction),
      m_NegatedDirection(-direction),
      m_OpenCoedges(openCoedges),
      m_iReferenceFlag(referenceFlag) {}

CIfrRibFeature::~CIfrRibFeature() = default;

int CIfrRibFeature::GetRibFeatureID(int& id) const {
    id = m_iRibFeatureId;
    return 1;
}

int CIfrRibFeature::GetReferenceFlag(int& flag) const {
    flag = m_iReferenceFlag;
    return 1;
}

int CIfrRibFeature::SetRibBody(const MOD_BODY& body) {
    m_RibBody = body;
    return 1;
}

int CIfrRibFeature::SetProfileFace(const MOD_FACE& face) {
    m_RibFace = face;
    return 1;
}

int CIfrRibFeature::SetThickness(double thickness) {
    m_dThickness = thickness;
    return 1;
}

int CIfrRibFeature::SetProfileCoedges(const MODENT_LIST& coedges) {
    m_ProfileCoedges = coedges;
    return 1;
}

int CIfrRibFeature::SetOpenCoedges(const MODENT_LIST& coedges) {
    m_OpenCoedges = coedges;
    return 1;
}

// The constructor does not take this body, so it stays at its default until set here, and Clone
// has to copy it separately.
int CIfrRibFeature::SetFeatureBody(const MOD_BODY& body) {
    m_FeatureBody = body;
    return 1;
}

// The caller receives a new object. The constructor derives the negated direction again, so only
// the feature body and the base flag need carrying over by hand.
int CIfrRibFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrRibFeature(m_RibBody, m_RibFace, m_dThickness, m_dRibDraftAngle, m_bDraftOutward,
                                    m_iRibFeatureId, m_ProfileCoedges, m_RibDirection, m_OpenCoedges,
                                    m_iReferenceFlag, m_iReferenceIndex);
    copy->m_FeatureBody = m_FeatureBody;
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}

// Looks for the first coedge with the rib face on exactly one side of it. The number of open
// coedges bounds the loop, while the coedges themselves are read from the profile list at the same
// index.
int CIfrRibFeature::ComputeFlipSide(const FRUnitVector& sketchNormal) const {
    const int n = m_OpenCoedges.num_ents();
    for (int i = 0; i < n; ++i) {
        // Entries past the end of the profile list are no coedges.
        if (i >= m_ProfileCoedges.num_ents()) continue;
        const MOD_COEDGE coedge(m_ProfileCoedges[i]);
        if (coedge.isNULL()) continue;
        const int sense = coedge.sense();
        // A lone coedge of this edge type with sense 0 is answered at once, without probing. With
        // any other sense it goes through the probes like the rest.
        if (n == 1 && sense == 0 && coedge.edge().analytic_type() == kAnalyticEllipse) return 0;
        FRPosition p;
        FRUnitVector t;
        if (coedge.extract_info(coedge.mid_param(), p, t) == 0) continue;
        const FRUnitVector f = coedge.mid_norm();
        // Perpendicular to both the normal and the tangent, so it steps sideways off the curve.
        // With t = (1,0,0) and f = (0,0,1), w is (0,1,0) and the probes lie 0.00001 above and
        // below p in y.
        const FRUnitVector w = (f * t).normalize();
        const FRPosition minus = p - kProbe * w;
        const FRPosition plus = p + kProbe * w;
        const bool minusOn = m_RibFace.get_closest_point(minus).distance(minus) < FR_KERN_RESABS;
        const bool plusOn = m_RibFace.get_closest_point(plus).distance(plus) < FR_KERN_RESABS;
        // Both probes on the face, or both off it, say nothing about the side, so the next coedge
        // is tried.
        if (minusOn == plusOn) continue;
        if (minusOn) {
            // Only the direction of the step matters, because the difference is normalised before
            // it is crossed with the tangent. The two branches return opposite values for the same
            // parallel test, so they must be changed together.
            const FRUnitVector v = (((p - kSideProbe * w) - p).normalize() * t).normalize();
            return parallel(v, sketchNormal) == 1 ? 1 : 0;
        }
        const FRUnitVector v = (((p + kSideProbe * w) - p).normalize() * t).normalize();
        return parallel(v, sketchNormal) == 1 ? 0 : 1;
    }
    // No coedge decided. The caller cannot tell this 0 from a computed one.
    return 0;
}

int CIfrRibFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetModelDoc() == nullptr) return 0;
    FRUnitVector sketchNormal;
    CString sketchName;
    const long historyBefore = HostHistoryLength(document->GetModelDoc());
    if (CreateSketchForRibs(m_RibFace, m_ProfileCoedges, sketchNormal, sketchName) == 0) return 0;
    const short flip = static_cast<short>(ComputeFlipSide(sketchNormal));
    const short drafted = Drafted(m_dRibDraftAngle) ? 1 : 0;
    // The outward flag is passed on only for a drafted rib: angle 0 with m_bDraftOutward 1 sends 0
    // for both flags.
    const short outward = drafted == 1 ? static_cast<short>(m_bDraftOutward) : 0;

    CFeatureCountCheck check(document);
    SelectRibSketch(sketchName);
    const HRESULT status = document->GetModelDoc()->InsertRib(1, 0, m_dThickness, m_iReferenceIndex, flip, drafted,
                                                              outward, m_dRibDraftAngle);
    // Only S_OK counts as made; another success code such as S_FALSE is treated as a refusal.
    const bool made = status == S_OK;
    // A refused rib leaves neither its sketch nor the plane made for it behind.
    if (!made) TrimHostHistory(document->GetModelDoc(), historyBefore);
    return check.Finish(made);
}

// ---- CIfrRibNetworkFeature --------------------------------------------------------------------

CIfrRibNetworkFeature::CIfrRibNetworkFeature() = default;

CIfrRibNetworkFeature::~CIfrRibNetworkFeature() { delete m_pProfileSketch; }

int CIfrRibNetworkFeature::SetThickness(double thickness) {
    m_dThickness = thickness;
    return 1;
}

int CIfrRibNetworkFeature::SetDraftAngle(double angle) {
    m_dRibDraftAngle = angle;
    if (angle > FR_RESABS || angle < -FR_RESABS) m_bDrafted = 1;
    return 1;
}

int CIfrRibNetworkFeature::SetProfileSketch(CSketch* sketch) {
    // Setting the same sketch again must not delete it, or the member would point at freed memory.
    if (sketch != m_pProfileSketch) delete m_pProfileSketch;
    m_pProfileSketch = sketch;
    return 1;
}

int CIfrRibNetworkFeature::SetDirection(const FRUnitVector& direction) {
    m_RibDirection = direction;
    return 1;
}

int CIfrRibNetworkFeature::SetDraftOutward(int outward) {
    m_bDraftOutward = outward;
    return 1;
}

int CIfrRibNetworkFeature::SetSideFlag(int side) { return SetDraftOutward(side); }

int CIfrRibNetworkFeature::SetBody(const MOD_BODY& body) {
    m_Body = body;
    return 1;
}

// Before the sketch is created there is no host axis to ask, so the negated sketch normal stands
// in for it. The answer can therefore differ before and after creation.
int CIfrRibNetworkFeature::ComputeFlip() const {
    if (m_pProfileSketch == nullptr) return 1;
    // The sense of the host sketch's z axis is that of the plane it was created on.
    const FRUnitVector axis = m_pProfileSketch->IsCreated() != 0 ? HostSketchAxis(*m_pProfileSketch)
                                                                  : -m_pProfileSketch->GetNormal();
    const double angle = AngleBetween(axis, m_RibDirection);
    // The tolerance makes a direction square to the axis count as along it. Angle 0 gives 1, pi/2
    // gives 1 and pi gives 0.
    return kHalfPi + FR_RESABS < angle && angle < kThreeHalfPi - FR_RESABS ? 0 : 1;
}

int CIfrRibNetworkFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrRibNetworkFeature;
    copy->m_Body = m_Body;
    copy->m_dThickness = m_dThickness;
    copy->m_bDrafted = m_bDrafted;
    copy->m_bDraftOutward = m_bDraftOutward;
    copy->m_dRibDraftAngle = m_dRibDraftAngle;
    copy->m_RibDirection = m_RibDirection;
    // Each object deletes its own sketch in the destructor, so the copy needs a separate one;
    // sharing the pointer would delete it twice.
    if (m_pProfileSketch != nullptr) copy->m_pProfileSketch = m_pProfileSketch->Clone();
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}

int CIfrRibNetworkFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetModelDoc() == nullptr || m_pProfileSketch == nullptr) return 0;
    const long historyBefore = HostHistoryLength(document->GetModelDoc());
    // A failed sketch may have left something in the history, so it is trimmed here too.
    if (m_pProfileSketch->CreateInModeller() != 1) {
        TrimHostHistory(document->GetModelDoc(), historyBefore);
        return 0;
    }
    // Must follow the sketch's creation, since ComputeFlip reads the host axis only from a created
    // sketch.
    const short flip = static_cast<short>(ComputeFlip());
    m_pProfileSketch->Select();
    CFeatureCountCheck check(document);
    const HRESULT status = document->GetModelDoc()->InsertRib2(1, 0, m_dThickness, 0, flip,
                                                               static_cast<short>(m_bDrafted),
                                                               static_cast<short>(m_bDraftOutward), m_dRibDraftAngle, 1);
    const bool made = status == S_OK;
    if (!made) {
        TrimHostHistory(document->GetModelDoc(), historyBefore);
        return check.Finish(false);
    }
    document->SetCurrentFeatureName();
    return check.Finish(true);
}
