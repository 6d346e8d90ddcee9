// CBossRevolveFeature and CGenHolesChainFeature: construction, the accessors of axis, profile
// and angle, the profile sheet, clones, and creation through the document's revolve operations.
#include "features/CRevolveVolumeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/modeler/MOD_LOOP.h"


namespace {

// The two classes below hold a planar profile face, an axis and an angle, and pass them to the
// active document, which adds the revolve as a protrusion or takes it away as a depression.
// Constructors and setters only store values, so profile, axis and angle must be in place before
// CreateInModeller runs. The document is looked up through this helper at that moment and is not
// kept in the feature. Both classes share one builder that turns the stored face into a sheet
// body.
KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

}  // namespace

// The result is built in a local body and assigned last, so a caller's body keeps its old value on
// each 0 return.
int BuildRevolveProfileSheet(const MOD_FACE& profileFace, MOD_BODY& out) {
    // The face is tested first; the short circuit keeps loop() from being asked of a null face.
    if (profileFace.isNULL() || profileFace.loop().isNULL()) return 0;
    // A sheet of the face itself: its whole boundary, holes included, bounds the profile.
    MOD_BODY sheet = profileFace.make_sheet();
    if (sheet.isNULL()) return 0;
    // The clean-up has to come before the assignment, so that the caller receives the simplified
    // sheet.
    sheet.removeRedundantTopology();
    out = sheet;
    return 1;
}

// ---- CBossRevolveFeature ----------------------------------------------------------------------

CBossRevolveFeature::CBossRevolveFeature() { SetType(KVFeatureBossRevolve); }

// Leaves the angle at 0 and the axis and profile at their defaults; SetAxis, SetProfile and
// SetAngle must supply them before creation.
CBossRevolveFeature::CBossRevolveFeature(AFS* afs) : m_pAtomicFeature(afs) { SetType(KVFeatureBossRevolve); }

// The values are stored without a check that sheet and face belong together. The initialisers
// follow the order of the members in the class, which is the order C++ builds them in, whatever
// the order of the parameters.
CBossRevolveFeature::CBossRevolveFeature(AFS* afs, const MOD_BODY& profileSheet, const MOD_FACE& profileFace,
                                         const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint)
    : m_pAtomicFeature(afs),
      m_dAngle(angle),
      m_AxisDirection(axisDirection),
      m_AxisPoint(axisPoint),
      m_ProfileSheet(profileSheet),
      m_ProfileFace(profileFace) {
    SetType(KVFeatureBossRevolve);
}

// The atomic feature is not deleted here: the pointer is shared with every clone, so it must
// outlive them all.
CBossRevolveFeature::~CBossRevolveFeature() = default;

int CBossRevolveFeature::IsGenericHoleChain() { return 0; }
int CBossRevolveFeature::ReservedQuery() { return 0; }

// Only the face describes the profile to the document; the stored sheet plays no part. The
// document's own result is returned unchanged.
int CBossRevolveFeature::CreateInModeller() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    return document->CreateRevolveProtrusion(m_ProfileFace, m_AxisDirection, m_AxisPoint, m_dAngle);
}

// There is no separate path for a changed feature: the setters overwrite the stored values, and
// creation reads whatever they hold now.
int CBossRevolveFeature::CreateModifiedInModeller() { return CreateInModeller(); }

// The base class is asked first, and only an answer of exactly 1 ends the search; otherwise the
// solid comes from the atomic feature, if there is one.
int CBossRevolveFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (CFeature::GetFeatureSolid(solid) == 1) return 1;
    ATOMIC_FORM_FEATURE* feature = m_pAtomicFeature != nullptr ? m_pAtomicFeature->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    solid = feature->get_solid();
    return 1;
}

// Returns 1 even when the pointer is null, so a caller must test afs itself.
int CBossRevolveFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

// Made anew from the face on each call; it is not the sheet that GetProfile returns.
int CBossRevolveFeature::GetRevolveProfileSheet(MOD_BODY& sheet) { return BuildRevolveProfileSheet(m_ProfileFace, sheet); }

int CBossRevolveFeature::GetRevolveAngle(double& angle) {
    angle = m_dAngle;
    return 1;
}

// CopyTo carries the base data and the assignments carry this class's own, so a new member needs a
// line here as well. The copy points at the same atomic feature, and the caller receives it as a
// raw pointer from new.
int CBossRevolveFeature::Clone(CFeature*& clone) {
    auto* copy = new CBossRevolveFeature;
    CopyTo(copy);
    copy->m_pAtomicFeature = m_pAtomicFeature;
    copy->m_dAngle = m_dAngle;
    copy->m_AxisDirection = m_AxisDirection;
    copy->m_AxisPoint = m_AxisPoint;
    copy->m_ProfileSheet = m_ProfileSheet;
    copy->m_ProfileFace = m_ProfileFace;
    clone = copy;
    return 1;
}

int CBossRevolveFeature::GetAxis(FRUnitVector& direction, FRPosition& point) {
    direction = m_AxisDirection;
    point = m_AxisPoint;
    return 1;
}

int CBossRevolveFeature::SetAxis(const FRUnitVector& direction, const FRPosition& point) {
    m_AxisDirection = direction;
    m_AxisPoint = point;
    return 1;
}

int CBossRevolveFeature::GetProfile(MOD_BODY& sheet, MOD_FACE& face) {
    sheet = m_ProfileSheet;
    face = m_ProfileFace;
    return 1;
}

// Sheet and face are kept independently. Creation and GetRevolveProfileSheet read only the face,
// so both should be replaced together to stay in step.
int CBossRevolveFeature::SetProfile(const MOD_BODY& sheet, const MOD_FACE& face) {
    m_ProfileSheet = sheet;
    m_ProfileFace = face;
    return 1;
}

int CBossRevolveFeature::SetAngle(double angle) {
    m_dAngle = angle;
    return 1;
}

// ---- CGenHolesChainFeature --------------------------------------------------------------------

CGenHolesChainFeature::CGenHolesChainFeature() { SetType(KVFeatureCutRevolve); }

// The chain id is not a parameter; it stays -1 until SetChainID is called.
CGenHolesChainFeature::CGenHolesChainFeature(const MOD_BODY& chainBody, const MOD_FACE& profileFace,
                                             const MOD_BODY& profileSheet, const FRUnitVector& axisDirection,
                                             double angle, const FRPosition& axisPoint, AFS* afs)
    : m_ChainBody(chainBody),
      m_ProfileSheet(profileSheet),
      m_ProfileFace(profileFace),
      m_AxisDirection(axisDirection),
      m_AxisPoint(axisPoint),
      m_dAngle(angle),
      m_pAtomicFeature(afs) {
    SetType(KVFeatureCutRevolve);
}

CGenHolesChainFeature::~CGenHolesChainFeature() = default;

int CGenHolesChainFeature::IsGenericHoleChain() { return 1; }
int CGenHolesChainFeature::ReservedQuery() { return 0; }

// Works as the boss does, but through the depression operation, which takes a further value fixed
// at 0.0.
int CGenHolesChainFeature::CreateInModeller() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    return document->CreateRevolveDepression(m_ProfileFace, m_AxisDirection, m_AxisPoint, m_dAngle, 0.0);
}

int CGenHolesChainFeature::CreateModifiedInModeller() { return CreateInModeller(); }

// The fallback is the chain body, returned with 1 even if it is null; test the body, not only the
// result.
int CGenHolesChainFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (CFeature::GetFeatureSolid(solid) == 1) return 1;
    solid = m_ChainBody;
    return 1;
}

int CGenHolesChainFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CGenHolesChainFeature::GetRevolveProfileSheet(MOD_BODY& sheet) {
    return BuildRevolveProfileSheet(m_ProfileFace, sheet);
}

int CGenHolesChainFeature::GetRevolveAngle(double& angle) {
    angle = m_dAngle;
    return 1;
}

// The chain id is copied too, so the clone reports the same chain as its source.
int CGenHolesChainFeature::Clone(CFeature*& clone) {
    auto* copy = new CGenHolesChainFeature;
    CopyTo(copy);
    copy->m_ChainBody = m_ChainBody;
    copy->m_ProfileSheet = m_ProfileSheet;
    copy->m_ProfileFace = m_ProfileFace;
    copy->m_AxisDirection = m_AxisDirection;
    copy->m_AxisPoint = m_AxisPoint;
    copy->m_dAngle = m_dAngle;
    copy->m_iChainId = m_iChainId;
    copy->m_pAtomicFeature = m_pAtomicFeature;
    clone = copy;
    return 1;
}

int CGenHolesChainFeature::GetAxis(FRUnitVector& direction, FRPosition& point) {
    direction = m_AxisDirection;
    point = m_AxisPoint;
    return 1;
}

int CGenHolesChainFeature::SetAxis(const FRUnitVector& direction, const FRPosition& point) {
    m_AxisDirection = direction;
    m_AxisPoint = point;
    return 1;
}

int CGenHolesChainFeature::GetProfile(MOD_BODY& sheet, MOD_FACE& face) {
    sheet = m_ProfileSheet;
    face = m_ProfileFace;
    return 1;
}

int CGenHolesChainFeature::SetProfile(const MOD_BODY& sheet, const MOD_FACE& face) {
    m_ProfileSheet = sheet;
    m_ProfileFace = face;
    return 1;
}

int CGenHolesChainFeature::SetAngle(double angle) {
    m_dAngle = angle;
    return 1;
}

int CGenHolesChainFeature::SetChainID(int id) {
    m_iChainId = id;
    return 1;
}

// An id of -1 means that none has been set.
int CGenHolesChainFeature::GetChainID(int& id) {
    id = m_iChainId;
    return 1;
}

int CGenHolesChainFeature::GetChainBody(MOD_BODY& body) {
    body = m_ChainBody;
    return 1;
}
