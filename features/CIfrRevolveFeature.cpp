// CIfrRevolveFeature and its boss and cut twins: construction, the axis in its two modes, the
// profile sheet, clones, and creation in the host through the document's revolve operations.
#include "features/CIfrRevolveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"

namespace {

// Describes a revolve by its body, profile face, angle and axis, and has the active document
// rebuild it as a boss or a cut. The axis mode decides the route: an axis by direction goes to the
// document in one call, while an axis by points takes a sketch first and a revolve made from that
// sketch second. The boss and cut classes set their type and tell the shared creation which kind
// to make. Their clones start from a default object and receive the shared fields through one
// common copy method.
KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

// A null argument or an empty atomic feature gives a null body instead of a failure, so the
// constructor below can call this in its initialiser.
MOD_BODY SolidOfAtomicFeature(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    return feature != nullptr ? feature->get_solid() : MOD_BODY();
}

}  // namespace

// ---- CIfrRevolveFeature ---------------------------------------------------------------------

CIfrRevolveFeature::CIfrRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace,
                                       const MOD_BODY& auxiliaryBody, const FRUnitVector& axisDirection, double angle,
                                       const FRPosition& axisPoint)
    : m_FeatureBody(featureBody),
      m_AuxiliaryBody(auxiliaryBody),
      m_ProfileFace(profileFace),
      m_AxisDirection(axisDirection),
      m_AxisPoint(axisPoint),
      m_dAngle(angle) {}

// The body has to be set in the initialiser, because the computation in the constructor's body
// takes it as input for the axis, angle and profile face. The axis mode keeps its default, by
// direction, which matches the fields passed here.
CIfrRevolveFeature::CIfrRevolveFeature(AFS* afs) : m_FeatureBody(SolidOfAtomicFeature(afs)) {
    ComputeRevolveAxisAndAngle(m_FeatureBody, m_ProfileFace, m_AuxiliaryBody, m_dAngle, m_AxisPoint, m_AxisDirection);
}

CIfrRevolveFeature::~CIfrRevolveFeature() = default;

int CIfrRevolveFeature::GetRevolveAngle(double& angle) {
    angle = m_dAngle;
    return 1;
}

// Only the first face serves as profile, even if the sheet has several; the feature body still
// holds the whole sheet. A sheet without faces leaves a null profile face. Axis and angle are not
// touched, so they must suit the new sheet.
int CIfrRevolveFeature::SetRevolveProfileSheet(MOD_BODY& sheet) {
    MODENT_LIST faces;
    sheet.all_faces(faces);
    m_ProfileFace = faces.num_ents() > 0 ? MOD_FACE(faces[0]) : MOD_FACE();
    m_FeatureBody = sheet;
    return 1;
}

// Switching the mode converts nothing. The direction with its point and the pair of axis points
// are stored separately, so the form that the new mode reads must have been filled by a
// constructor or by SetAxisPoints.
int CIfrRevolveFeature::SetAxisMode(int mode) {
    if (mode != RevolveAxisByDirection && mode != RevolveAxisByPoints) return 0;
    m_iAxisMode = mode;
    return 1;
}

// Stores the points without changing the mode. GetAxis and the creation go on using the stored
// direction until SetAxisMode selects the points.
int CIfrRevolveFeature::SetAxisPoints(const FRPosition& start, const FRPosition& end) {
    m_AxisStart = start;
    m_AxisEnd = end;
    return 1;
}

int CIfrRevolveFeature::GetProfileFace(MOD_FACE& face) {
    face = m_ProfileFace;
    return 1;
}

int CIfrRevolveFeature::GetFeatureBody(MOD_BODY& body) {
    body = m_FeatureBody;
    return 1;
}

int CIfrRevolveFeature::GetAxis(FRPosition& point, FRUnitVector& direction) {
    if (m_iAxisMode != RevolveAxisByDirection) {
        point = m_AxisStart;
        // The order of the points fixes the sense of the axis: from (0, 0, 0) to (0, 0, 10) the
        // direction is (0, 0, 1), and swapping them gives (0, 0, -1). The two points must differ
        // for a direction to exist.
        direction = normalise(m_AxisEnd - m_AxisStart);
    } else {
        point = m_AxisPoint;
        direction = m_AxisDirection;
    }
    return 1;
}

// Both Clone methods depend on this list, so a field added to the base class has to be added here
// or clones lose it. The type is not copied; it comes from the constructor of the class being
// cloned.
void CIfrRevolveFeature::CopyRevolveTo(CIfrRevolveFeature& copy) const {
    copy.m_FeatureBody = m_FeatureBody;
    copy.m_AuxiliaryBody = m_AuxiliaryBody;
    copy.m_ProfileFace = m_ProfileFace;
    copy.m_AxisDirection = m_AxisDirection;
    copy.m_AxisPoint = m_AxisPoint;
    copy.m_dAngle = m_dAngle;
    copy.m_iAxisMode = m_iAxisMode;
    copy.m_AxisStart = m_AxisStart;
    copy.m_AxisEnd = m_AxisEnd;
}

// Returns the result of the document or the manager as it comes, and 0 when there is no active
// document.
int CIfrRevolveFeature::CreateRevolveInModeller(bool cut, double secondAngle) {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    if (m_iAxisMode == RevolveAxisByDirection) {
        // Only a cut hands over the second angle; the boss call has no place for it.
        return cut ? document->CreateRevolveDepression(m_ProfileFace, m_AxisDirection, m_AxisPoint, m_dAngle,
                                                       secondAngle)
                   : document->CreateRevolveProtrusion(m_ProfileFace, m_AxisDirection, m_AxisPoint, m_dAngle);
    }
    if (m_iAxisMode != RevolveAxisByPoints) return 0;
    // Fetched before anything is drawn, so a missing manager ends the creation with the host's
    // model unchanged.
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    // The number of features must be read before the sketch is drawn, since it marks where the
    // sketch begins. With 12 features beforehand, the manager is given 12 when it has to discard
    // the sketch.
    LONG before = 0;
    if (document->GetModelDoc() != nullptr) document->GetModelDoc()->GetFeatureCount(&before);
    if (document->CreateSketchForRevolve(m_ProfileFace, m_AxisStart, m_AxisEnd) != 1) return 0;
    const int made = cut ? manager->CreateCutRevolveFromSketch(m_dAngle, 1, 0.0, 0)
                         : manager->CreateBossRevolveFromSketch(m_dAngle, 1, 0.0, 0);
    // The sketch exists by this time even though the revolve failed, so it has to be discarded;
    // after a success it stays as the revolve's profile.
    if (made == 0) manager->DiscardRevolveSketch(before);
    return made;
}

// ---- CIfrBossRevolveFeature -----------------------------------------------------------------

CIfrBossRevolveFeature::CIfrBossRevolveFeature() { SetType(KVFeatureBossRevolve); }

// The base constructor has already derived the geometry from the atomic feature when the type is
// set.
CIfrBossRevolveFeature::CIfrBossRevolveFeature(AFS* afs) : CIfrRevolveFeature(afs) { SetType(KVFeatureBossRevolve); }

CIfrBossRevolveFeature::CIfrBossRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace,
                                               const MOD_BODY& auxiliaryBody, const FRUnitVector& axisDirection,
                                               double angle, const FRPosition& axisPoint)
    : CIfrRevolveFeature(featureBody, profileFace, auxiliaryBody, axisDirection, angle, axisPoint) {
    SetType(KVFeatureBossRevolve);
}

// The direction and single point are stored as well, but in this mode GetAxis and the creation
// read the two axis points instead.
CIfrBossRevolveFeature::CIfrBossRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace,
                                               const MOD_BODY& auxiliaryBody, const FRUnitVector& axisDirection,
                                               double angle, const FRPosition& axisPoint, const FRPosition& axisStart,
                                               const FRPosition& axisEnd)
    : CIfrRevolveFeature(featureBody, profileFace, auxiliaryBody, axisDirection, angle, axisPoint) {
    SetType(KVFeatureBossRevolve);
    m_iAxisMode = RevolveAxisByPoints;
    m_AxisStart = axisStart;
    m_AxisEnd = axisEnd;
}

CIfrBossRevolveFeature::~CIfrBossRevolveFeature() = default;

// The zero is a filler: the shared creation does not use a second angle for a boss.
int CIfrBossRevolveFeature::CreateInModeller() { return CreateRevolveInModeller(false, 0.0); }

// The new object is handed over through the reference, and the caller has to delete it.
int CIfrBossRevolveFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrBossRevolveFeature;
    CopyRevolveTo(*copy);
    clone = copy;
    return 1;
}

// ---- CIfrCutRevolveFeature ------------------------------------------------------------------

CIfrCutRevolveFeature::CIfrCutRevolveFeature() { SetType(KVFeatureCutRevolve); }

CIfrCutRevolveFeature::CIfrCutRevolveFeature(AFS* afs) : CIfrRevolveFeature(afs) { SetType(KVFeatureCutRevolve); }

// The loop flag is reduced to 0 or 1 before it goes into an unsigned char; a plain conversion
// would turn 256 into 0. It is only carried along and does not influence the creation.
CIfrCutRevolveFeature::CIfrCutRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace,
                                             const MOD_BODY& auxiliaryBody, const FRUnitVector& axisDirection,
                                             double angle, const FRPosition& axisPoint, double secondAngle,
                                             int fromProfileLoop)
    : CIfrRevolveFeature(featureBody, profileFace, auxiliaryBody, axisDirection, angle, axisPoint),
      m_bFromProfileLoop(fromProfileLoop != 0 ? 1 : 0),
      m_dSecondAngle(secondAngle) {
    SetType(KVFeatureCutRevolve);
}

// The second angle and the loop flag keep their defaults of 0 here, and the creation by axis
// points does not use a second angle.
CIfrCutRevolveFeature::CIfrCutRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace,
                                             const MOD_BODY& auxiliaryBody, const FRUnitVector& axisDirection,
                                             double angle, const FRPosition& axisPoint, const FRPosition& axisStart,
                                             const FRPosition& axisEnd)
    : CIfrRevolveFeature(featureBody, profileFace, auxiliaryBody, axisDirection, angle, axisPoint) {
    SetType(KVFeatureCutRevolve);
    m_iAxisMode = RevolveAxisByPoints;
    m_AxisStart = axisStart;
    m_AxisEnd = axisEnd;
}

CIfrCutRevolveFeature::~CIfrCutRevolveFeature() = default;

// The second angle takes effect only while the axis is given by direction.
int CIfrCutRevolveFeature::CreateInModeller() { return CreateRevolveInModeller(true, m_dSecondAngle); }

int CIfrCutRevolveFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrCutRevolveFeature;
    // Covers the base class fields only; the two fields that belong to the cut are copied
    // separately below.
    CopyRevolveTo(*copy);
    // A two-way cut stays two-way in its clone.
    copy->m_dSecondAngle = m_dSecondAngle;
    copy->m_bFromProfileLoop = m_bFromProfileLoop;
    clone = copy;
    return 1;
}
