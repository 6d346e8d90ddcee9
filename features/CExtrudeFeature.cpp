// CExtrudeVolumeFeature, CBossExtrudeFeature and CCutExtrudeFeature: construction from an
// atomic feature, the choice of start and end faces, creation in the host (plain, modified and
// combined), the exchange of the two faces, and cloning.
#include "features/CExtrudeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "platform/engine/AFS.h"
#include "platform/host/HostConstants.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <vector>

namespace {

// The reduced constants a draft is converted with.
constexpr double kPi = 3.1415926535898;
// A draft is measured from this right angle, so a face angle equal to it converts to a draft of
// zero.
constexpr double kHalfPi = 1.5707963267949;

bool InSet(int value, std::initializer_list<int> set) {
    for (int member : set)
        if (member == value) return true;
    return false;
}

// The start and end faces of an extrude of the atomic feature; false when its faces cannot
// be read (the faces are then left).
bool ChooseStartAndEnd(AFS* afs, bool boss, MOD_FACE& start, MOD_FACE& end) {
    // A null atomic feature and one without an engine record end the same way: false, with the
    // caller's faces untouched.
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return false;
    MOD_FACE first;
    MOD_FACE second;
    // Both end faces must be readable before either is chosen, so a failure on the second one
    // never leaves half a pair in start and end.
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return false;
    const int type = feature->get_feature_type();
    const int sub = feature->get_feature_sub_type();
    const int volume = feature->get_volume_type();
    // A record whose volume is not of the wanted kind still gives true, but no face is written.
    // True therefore means that the faces could be read, not that start and end were set.
    if (volume != (boss ? VOLUME_PROTRUSION : VOLUME_DEPRESSION)) return true;
    const bool kindFirst = FeaFaceKindInRange(feature->fir_end_feaface());
    const bool kindSecond = FeaFaceKindInRange(feature->sec_end_feaface());
    // Start and end are written together from one decision, so they are always the two different
    // ends of the same feature.
    auto choose = [&](bool firstStarts) {
        start = firstStarts ? first : second;
        end = firstStarts ? second : first;
    };
    // Type 5 counts as a through type for cuts only. A through boss of type 5 matches neither
    // branch below and keeps the faces the caller had.
    const bool throughType = boss ? InSet(type, {1, 2, 3, 6, 7}) : InSet(type, {1, 2, 3, 5, 6, 7});
    if (sub == FEA_THROUGH && throughType) {
        if (feature->get_brkchain_id() != 0) {
            if (boss) {
                // With a break chain the boss is decided by its second end alone: the first face
                // starts unless the second end's kind is in range.
                choose(!kindSecond);
            } else {
                MOD_FACE other;
                GetAFSFirstEndFace2(feature, other);
                // A cut with a break chain tests the alternative first face for planarity, but the
                // face handed out is still first or second. If that alternative is curved, second
                // becomes the start.
                choose(IsPlanarFace(other) && kindFirst);
            }
        } else {
            // Without a chain the two volumes use different tests. For example, a through cut of
            // type 1 whose first face is a cylinder starts at second, whatever the kind of its
            // first end.
            choose(boss ? kindFirst : IsPlanarFace(first));
        }
    } else if ((sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) && InSet(type, {1, 2, 3, 5, 6, 7, 8})) {
        // The end whose kind is in range is looked at, the first one taking precedence, and it
        // starts only if it is planar. With only the second in range and planar, choose(false)
        // makes second the start. With neither in range nothing is chosen.
        if (kindFirst) choose(IsPlanarFace(first));
        else if (kindSecond) choose(!IsPlanarFace(second));
    }
    return true;
}

// Zero stands both for a face without draft and for a failed query, so callers cannot tell the two
// apart from the result.
double DraftAngleOf(const MOD_FACE& face) {
    int hasDraft = 0;
    double angle = 0.0;
    if (GetFaceDraftAngle(face, hasDraft, angle) == 1 && hasDraft == 1) return angle;
    return 0.0;
}

double UniformAngleOf(const MOD_FACE& face) {
    double angle = 0.0;
    return GetUniformEdgeAngle(face, angle) == 1 ? angle : 0.0;
}

KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

}  // namespace

// ---- CExtrudeVolumeFeature -------------------------------------------------------------------

CExtrudeVolumeFeature::~CExtrudeVolumeFeature() = default;

int CExtrudeVolumeFeature::IsGenericHoleChain() { return 0; }

int CExtrudeVolumeFeature::ReservedQuery() { return 0; }

// A solid set through SetFeatureSolid takes precedence over the engine's. On 0 the argument is
// left as it was.
int CExtrudeVolumeFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (m_bFeatureSolidSet == 1) {
        solid = m_FeatureSolid;
        return 1;
    }
    ATOMIC_FORM_FEATURE* feature = m_pAtomicFeature != nullptr ? m_pAtomicFeature->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    solid = feature->get_solid();
    return 1;
}

// Solids are appended to the caller's list. An uncombined feature must supply a solid that is not
// null, or nothing is added and 0 returned; a combined one skips its own solid and gives only the
// combined bodies.
int CExtrudeVolumeFeature::GetFeatureSolids(MODENT_LIST& solids) {
    if (m_bCombined == 0) {
        MOD_BODY own;
        if (GetFeatureSolid(own) == 0 || own.isNULL()) return 0;
        solids.push(own);
    }
    for (int i = 0; i < m_CombinedBodies.num_ents(); ++i) solids.push(m_CombinedBodies[i]);
    return 1;
}

// The result is 1 even when the pointer written is null, so callers have to test the pointer
// itself.
int CExtrudeVolumeFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CExtrudeVolumeFeature::GetSketchPlane(FRPosition& point, FRUnitVector& normal) {
    m_StartFace.get_analytic_plane_params(point, normal);
    return 1;
}

int CExtrudeVolumeFeature::GetStartFace(MOD_FACE& face) {
    face = m_StartFace;
    return 1;
}

int CExtrudeVolumeFeature::GetEndFace(MOD_FACE& face) {
    face = m_EndFace;
    return 1;
}

int CExtrudeVolumeFeature::SetDepth(double depth) {
    m_dDepth = depth;
    return 1;
}

int CExtrudeVolumeFeature::SetStartFace(const MOD_FACE& face) {
    m_StartFace = face;
    return 1;
}

int CExtrudeVolumeFeature::SetEndFace(const MOD_FACE& face) {
    m_EndFace = face;
    return 1;
}

int CExtrudeVolumeFeature::GetEndCondition(int& endCondition) {
    endCondition = m_iEndCondition;
    return 1;
}

int CExtrudeVolumeFeature::GetDepth(double& depth) {
    depth = m_dDepth;
    return 1;
}

// Both planes are read before anything changes, so a refusal leaves the faces and the swapped flag
// as they were.
bool CExtrudeVolumeFeature::ExchangeOpposedFaces() {
    FRPosition startPoint;
    FRPosition endPoint;
    FRUnitVector startNormal;
    FRUnitVector endNormal;
    if (m_StartFace.get_analytic_plane_params(startPoint, startNormal) == 0 ||
        m_EndFace.get_analytic_plane_params(endPoint, endNormal) == 0)
        return false;
    // The dot product of opposite unit normals is -1, so the sum is 0 and passes. Normals pointing
    // the same way give 1 + 1 = 2 and perpendicular ones 0 + 1 = 1, and both are refused.
    if (std::fabs((startNormal % endNormal) + 1.0) > 1e-9) return false;
    std::swap(m_StartFace, m_EndFace);
    m_bFacesSwapped = 1;
    return true;
}

// The atomic feature is shared with the copy as a bare pointer, so it has to outlive both
// features.
void CExtrudeVolumeFeature::CopyExtrudeDataTo(CExtrudeVolumeFeature* copy) {
    CopyTo(copy);
    copy->m_pAtomicFeature = m_pAtomicFeature;
    copy->m_StartFace = m_StartFace;
    copy->m_EndFace = m_EndFace;
    copy->m_dDepth = m_dDepth;
    copy->m_iEndCondition = m_iEndCondition;
    copy->m_bFacesSwapped = m_bFacesSwapped;
}

CAutomaticRecogMgr* CExtrudeVolumeFeature::SketchCombinedProfiles(int reverseArcs) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return nullptr;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    std::vector<MOD_FACE> faces;
    // The shorter of the stated count and the list decides: a count of 3 with two faces stored
    // gives two. The faces go into a vector because the manager takes them as one contiguous
    // array.
    for (int i = 0; i < m_nProfileFaces && i < m_ProfileFaces.num_ents(); ++i) faces.emplace_back(m_ProfileFaces[i]);
    if (faces.empty()) return nullptr;
    const int count = static_cast<int>(faces.size());
    if (manager->CreateSketchOnFaces(count, faces.data(), reverseArcs) == 1) return manager;
    if (manager->CreateSketchOnFacesPlane(count, faces.data(), reverseArcs) != 1) return nullptr;
    // The flag lives on the document's manager, not on this feature, so it outlasts this call. The
    // callers clear it once their extrusion has used the sketch.
    manager->m_bPlaneSketch = 1;
    return manager;
}

// ---- CBossExtrudeFeature ---------------------------------------------------------------------

CBossExtrudeFeature::CBossExtrudeFeature() = default;

// The faces must be found before the draft angle is read, since that angle is measured on the
// chosen start face.
CBossExtrudeFeature::CBossExtrudeFeature(AFS* afs) : CExtrudeVolumeFeature(afs) {
    if (afs != nullptr) {
        FindStartAndEndFaces();
        m_dDepth = afs->get_depth();
        m_dDraftAngle = DraftAngleOf(m_StartFace);
    }
    MOD_FACE profile;
    MOD_FACE upTo;
    int draft = 0;
    int direction = 0;
    double angle = 0.0;
    // Only the end condition is kept from this query; the profile, draft, angle, direction and
    // limiting face go to locals that are dropped.
    GetAFSExtrudeEndCondition(afs, profile, draft, angle, direction, m_iEndCondition, upTo);
}

CBossExtrudeFeature::~CBossExtrudeFeature() = default;

int CBossExtrudeFeature::FindStartAndEndFaces() {
    return ChooseStartAndEnd(m_pAtomicFeature, true, m_StartFace, m_EndFace) ? 1 : 0;
}

// Both the state and the self-create flag, which SetState(1) sets together, are needed to take the
// modified path. That path differs only for a combined boss; otherwise it comes back to
// CreateFromStartFace.
int CBossExtrudeFeature::CreateInModeller() {
    if (m_iState == 1 && m_bSelfCreate == 1) return CreateModifiedInModeller();
    return CreateFromStartFace();
}

int CBossExtrudeFeature::CreateFromStartFace() {
    int draftFlag = 0;
    double faceAngle = 0.0;
    // A failed query is treated as no draft, so the boss is still made, with straight sides.
    if (GetFaceDraftAngle(m_StartFace, draftFlag, faceAngle) == 0) draftFlag = 0;
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    // A sketch on the picked part face has that face's outward normal as its z axis, the way
    // the boss runs; one on the plane of the boss's own end face looks into the boss and the
    // extrusion must be reversed.
    const bool onPartFace = manager->CreateSketchOnFace(m_StartFace, 1) == 1;
    if (!onPartFace && manager->CreateSketchOnFaceAlternate(m_StartFace, 0) != 1) return 0;
    const SHORT reverse = onPartFace ? 0 : 1;
    SHORT outward = 0;
    double draftAngle = 0.0;
    if (draftFlag == 1) {
        // The angle must lie between 0 and pi for the conversion below to give a draft between 0
        // and a right angle.
        if (faceAngle < 0.0 || faceAngle > kPi) return 0;
        // Which side of the right angle the face lies on gives the direction, and the distance
        // from it gives the amount. A face angle of 1.3 gives outward 1 and a draft of about
        // 0.271; 1.8 gives outward 0 and about 0.229.
        outward = faceAngle < kHalfPi ? 1 : 0;
        draftAngle = faceAngle < kHalfPi ? kHalfPi - faceAngle : faceAngle - kHalfPi;
    }
    IModelDoc* model = document->GetModelDoc();
    // The check is built before the extrusion is inserted and finished after it, so it spans the
    // change. Its Finish has the last word on the value returned.
    CFeatureCountCheck check(document);
    const bool made = model != nullptr &&
                      model->InsertBossExtrusion(1, 0, reverse, 0, 0, m_dDepth, 0.0, static_cast<SHORT>(draftFlag), 0,
                                                 outward, 0, draftAngle, 0.0, 0, 0) == S_OK;
    // Only a feature that was made takes its name from the history.
    if (made) document->SetCurrentFeatureName();
    return check.Finish(made);
}

int CBossExtrudeFeature::CreateModifiedInModeller() {
    if (m_bCombined == 1) return CreateCombinedInModeller();
    return CreateFromStartFace();
}

// The depth and draft come from the combined fields here, not from m_dDepth or the start face.
// Arcs are asked for reversed, unlike in the combined cut.
int CBossExtrudeFeature::CreateCombinedInModeller() {
    CAutomaticRecogMgr* manager = SketchCombinedProfiles(1);
    if (manager == nullptr) return 0;
    if (manager->CreateBossExtrude(m_iCombinedEndKind == 1 ? 2 : 0, m_dCombinedDepth, m_bCombinedDraft,
                                   m_dCombinedDraftAngle, 0) == 0)
        return 0;
    manager->m_bPlaneSketch = 0;
    return 1;
}

// The draft angle belongs to the start face, so it is measured again once another face has taken
// that role.
int CBossExtrudeFeature::SwapStartAndEndFaces() {
    if (!ExchangeOpposedFaces()) return 0;
    m_dDraftAngle = DraftAngleOf(m_StartFace);
    return 1;
}

// The copy starts from the default constructor, so faces exchanged and values set after
// recognition are carried over instead of being derived again from the atomic feature. The caller
// receives the new object.
int CBossExtrudeFeature::Clone(CFeature*& clone) {
    auto* copy = new CBossExtrudeFeature;
    CopyExtrudeDataTo(copy);
    copy->m_dDraftAngle = m_dDraftAngle;
    clone = copy;
    return 1;
}

int CBossExtrudeFeature::SetDraftAngle(double angle) {
    m_dDraftAngle = angle;
    return 1;
}

int CBossExtrudeFeature::GetDraftAngle(double& angle) {
    angle = m_dDraftAngle;
    return 1;
}

// ---- CCutExtrudeFeature ----------------------------------------------------------------------

CCutExtrudeFeature::CCutExtrudeFeature() = default;

CCutExtrudeFeature::CCutExtrudeFeature(AFS* afs, KVDocument* document) : CExtrudeVolumeFeature(afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    // Returning before the document is stored leaves a cut with null faces that CreateInModeller
    // refuses.
    if (feature == nullptr) return;
    m_pDocument = document;
    MOD_FACE first;
    MOD_FACE second;
    GetAFSFirstEndFace(feature, first);
    GetAFSSecondEndFace(feature, second);
    // This is a provisional choice that FindStartAndEndFaces may replace below. It matters when
    // that call chooses nothing, for instance when only one end face exists: that face becomes the
    // start and the end stays null.
    if (first.notNULL() || second.notNULL()) {
        if (second.isNULL()) {
            m_StartFace = first;
        } else if (first.isNULL()) {
            m_StartFace = second;
        } else {
            const bool firstStarts = FeaFaceKindInRange(feature->fir_end_feaface());
            m_StartFace = firstStarts ? first : second;
            m_EndFace = firstStarts ? second : first;
        }
    }
    m_bSwept = feature->get_swept_flag();
    m_dSweepAngle = feature->get_sweep_angle();
    m_dDepth = afs->get_depth();
    switch (feature->get_feature_sub_type()) {
    case FEA_DOUBLE_BLIND:
        m_iEndCondition = 2;
        break;
    case FEA_THROUGH:
        // A through cut with a break chain is recorded as 0, like a blind one, and so is later cut
        // to its depth; only one without a chain gets 1.
        m_iEndCondition = feature->get_brkchain_id() != 0 ? 0 : 1;
        break;
    default:
        m_iEndCondition = 0;
        break;
    }
    FindStartAndEndFaces();
    // This has to follow the final choice of faces, as the angle is taken from the edges of the
    // start face.
    m_dFaceAngle = UniformAngleOf(m_StartFace);
    m_bFacesSwapped = 0;
    m_iState = 0;
}

CCutExtrudeFeature::~CCutExtrudeFeature() = default;

int CCutExtrudeFeature::FindStartAndEndFaces() {
    return ChooseStartAndEnd(m_pAtomicFeature, false, m_StartFace, m_EndFace) ? 1 : 0;
}

int CCutExtrudeFeature::CreateInModeller() {
    if (m_iState == 1 && m_bSelfCreate == 1) return CreateModifiedInModeller();
    if (m_pDocument == nullptr) return 0;
    // A through cut runs up to the next face beyond its profile: from a sketch on the part's own
    // face, out of the material it cuts.
    const int hostEndCondition = m_iEndCondition == 1 ? hostapi::kEndUpToNext : hostapi::kEndBlind;
    CAutomaticRecogMgr* manager = m_pDocument->GetRefPlaneMgr();
    // End condition 2, which the constructor gives to double blind cuts, is sketched by the
    // alternate method only. Conditions 0 and 1 use the direct sketch with no second attempt.
    const int sketched = m_iEndCondition == 2 ? manager->CreateSketchOnFaceAlternate(m_StartFace, 0)
                                               : manager->CreateSketchOnFace(m_StartFace, 0);
    if (sketched != 1) return 0;
    // The host's failure is the cut's: the manager has set the document error already.
    return manager->CreateCutExtrude(hostEndCondition, m_dDepth, m_bSwept, m_dFaceAngle, nullptr, 0);
}

int CCutExtrudeFeature::CreateModifiedInModeller() {
    if (m_bCombined == 1) return CreateCombinedInModeller();
    if (m_iState != 1 && m_bSelfCreate != 1) return 0;
    // A cut without a document of its own falls back on the active one here, whereas the plain
    // path in CreateInModeller refuses it.
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : ActiveDocument();
    if (document == nullptr) return 0;
    double angle = 0.0;
    // The angle is read from the start face as it is now, and a face without a uniform edge angle
    // is cut with no draft and a zero angle.
    const int draftFlag = GetUniformEdgeAngle(m_StartFace, angle) == 1 ? 1 : 0;
    if (draftFlag == 0) angle = 0.0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    // The alternate sketch is tried only after the direct one is refused, since the && stops at
    // the first success.
    if (manager->CreateSketchOnFace(m_StartFace, 0) != 1 && manager->CreateSketchOnFaceAlternate(m_StartFace, 0) != 1)
        return 0;
    return manager->CreateCutExtrude(0, m_dDepth, draftFlag, angle, nullptr, 0);
}

int CCutExtrudeFeature::CreateCombinedInModeller() {
    if (m_iState != 1 && m_bSelfCreate != 1) return 0;
    CAutomaticRecogMgr* manager = SketchCombinedProfiles(0);
    if (manager == nullptr) return 0;
    // The result is held back so that the plane-sketch flag is cleared whether or not the cut was
    // made; left set, it would carry over to later work on the same manager.
    const int result = manager->CreateCutExtrude(m_iCombinedEndKind == 1 ? 2 : 0, m_dCombinedDepth, m_bCombinedDraft,
                                                 m_dCombinedDraftAngle, nullptr, 0);
    manager->m_bPlaneSketch = 0;
    return result;
}

int CCutExtrudeFeature::SwapStartAndEndFaces() {
    if (!ExchangeOpposedFaces()) return 0;
    // The face angle describes the start face, so the exchange makes the old value stale.
    m_dFaceAngle = UniformAngleOf(m_StartFace);
    return 1;
}

int CCutExtrudeFeature::Clone(CFeature*& clone) {
    auto* copy = new CCutExtrudeFeature;
    CopyExtrudeDataTo(copy);
    copy->m_bSwept = m_bSwept;
    copy->m_dSweepAngle = m_dSweepAngle;
    copy->m_dFaceAngle = m_dFaceAngle;
    copy->m_pDocument = m_pDocument;
    clone = copy;
    return 1;
}

int CCutExtrudeFeature::SetFaceAngle(double angle) {
    m_dFaceAngle = angle;
    return 1;
}

int CCutExtrudeFeature::GetFaceAngle(double& angle) {
    angle = m_dFaceAngle;
    return 1;
}

// CreateInModeller reads this value twice: 1 makes the cut run up to the next face, and 2 selects
// the alternate sketch. The modified and combined paths do not consult it.
int CCutExtrudeFeature::SetEndCondition(int endCondition) {
    m_iEndCondition = endCondition;
    return 1;
}

