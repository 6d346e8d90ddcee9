// CBossExtrudeFeature and CCutExtrudeFeature: construction from an atomic feature, the choice
// of start and end faces, creation in the host (plain, modified and combined), the exchange
// of the two faces, and cloning.
#include "features/CExtrudeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/detail/ModelerHelpers.h"
#include "platform/engine/AFS.h"
#include "platform/host/HostConstants.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <vector>

namespace {

// The reduced constants a draft is converted with.
constexpr double kPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;

bool InSet(int value, std::initializer_list<int> set) {
    for (int member : set)
        if (member == value) return true;
    return false;
}

// The start and end faces of an extrude of the atomic feature; false when its faces cannot
// be read (the faces are then left).
bool ChooseStartAndEnd(AFS* afs, bool boss, MOD_FACE& start, MOD_FACE& end) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return false;
    MOD_FACE first;
    MOD_FACE second;
    if (!featurehelpers::GetAFSFirstEndFace(feature, first) || !featurehelpers::GetAFSSecondEndFace(feature, second))
        return false;
    const int type = feature->get_feature_type();
    const int sub = feature->get_feature_sub_type();
    const int volume = feature->get_volume_type();
    if (volume != (boss ? VOLUME_PROTRUSION : VOLUME_DEPRESSION)) return true;
    const bool kindFirst = featurehelpers::FeaFaceKindInRange(feature->fir_end_feaface());
    const bool kindSecond = featurehelpers::FeaFaceKindInRange(feature->sec_end_feaface());
    auto choose = [&](bool firstStarts) {
        start = firstStarts ? first : second;
        end = firstStarts ? second : first;
    };
    const bool throughType = boss ? InSet(type, {1, 2, 3, 6, 7}) : InSet(type, {1, 2, 3, 5, 6, 7});
    if (sub == FEA_THROUGH && throughType) {
        if (feature->get_brkchain_id() != 0) {
            if (boss) {
                choose(!kindSecond);
            } else {
                MOD_FACE other;
                featurehelpers::GetAFSFirstEndFace2(feature, other);
                choose(featurehelpers::IsPlanarFace(other) && kindFirst);
            }
        } else {
            choose(boss ? kindFirst : featurehelpers::IsPlanarFace(first));
        }
    } else if ((sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) && InSet(type, {1, 2, 3, 5, 6, 7, 8})) {
        if (kindFirst) choose(featurehelpers::IsPlanarFace(first));
        else if (kindSecond) choose(!featurehelpers::IsPlanarFace(second));
    }
    return true;
}

bool OpposedPlanes(const MOD_FACE& a, const MOD_FACE& b) {
    FRPosition pa;
    FRPosition pb;
    FRUnitVector na;
    FRUnitVector nb;
    if (a.get_analytic_plane_params(pa, na) == 0 || b.get_analytic_plane_params(pb, nb) == 0) return false;
    return std::fabs((na % nb) + 1.0) <= 1e-9;
}

double DraftAngleOf(const MOD_FACE& face) {
    int hasDraft = 0;
    double angle = 0.0;
    if (featurehelpers::GetFaceDraftAngle(face, hasDraft, angle) == 1 && hasDraft == 1) return angle;
    return 0.0;
}

double UniformAngleOf(const MOD_FACE& face) {
    double angle = 0.0;
    return featurehelpers::GetUniformEdgeAngle(face, angle) == 1 ? angle : 0.0;
}

KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

int SolidOfAtomicFeature(AFS* afs, MOD_BODY& solid) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    solid = feature->get_solid();
    return 1;
}

std::vector<MOD_FACE> ProfileFaces(const MODENT_LIST& faces, int count) {
    std::vector<MOD_FACE> out;
    for (int i = 0; i < count && i < faces.num_ents(); ++i) out.emplace_back(faces[i]);
    return out;
}

// Sketch of several profile faces: on the faces, else on their plane (which the manager then
// marks as a plane sketch).
bool SketchProfiles(CAutomaticRecogMgr* manager, std::vector<MOD_FACE>& faces, int reverseArcs) {
    if (faces.empty()) return false;
    const int count = static_cast<int>(faces.size());
    if (manager->CreateSketchOnFaces(count, faces.data(), reverseArcs) == 1) return true;
    if (manager->CreateSketchOnFacesPlane(count, faces.data(), reverseArcs) != 1) return false;
    manager->m_bPlaneSketch = 1;
    return true;
}

}  // namespace

// ---- CBossExtrudeFeature ---------------------------------------------------------------------

CBossExtrudeFeature::CBossExtrudeFeature() = default;

CBossExtrudeFeature::CBossExtrudeFeature(AFS* afs) : m_pAtomicFeature(afs) {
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
    featurehelpers::GetAFSExtrudeEndCondition(afs, profile, draft, angle, direction, m_iEndCondition, upTo);
}

CBossExtrudeFeature::~CBossExtrudeFeature() = default;

int CBossExtrudeFeature::FindStartAndEndFaces() {
    return ChooseStartAndEnd(m_pAtomicFeature, true, m_StartFace, m_EndFace) ? 1 : 0;
}

int CBossExtrudeFeature::IsGenericHoleChain() { return 0; }

int CBossExtrudeFeature::ReservedQuery() { return 0; }

int CBossExtrudeFeature::CreateInModeller() {
    if (m_iState == 1 && m_bSelfCreate == 1) return CreateModifiedInModeller();
    return CreateFromStartFace();
}

int CBossExtrudeFeature::CreateFromStartFace() {
    int draftFlag = 0;
    double faceAngle = 0.0;
    if (featurehelpers::GetFaceDraftAngle(m_StartFace, draftFlag, faceAngle) == 0) draftFlag = 0;
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    if (manager->CreateSketchOnFace(m_StartFace, 1) != 1 && manager->CreateSketchOnFaceAlternate(m_StartFace, 0) != 1)
        return 0;
    SHORT outward = 0;
    double draftAngle = 0.0;
    if (draftFlag == 1) {
        if (faceAngle < 0.0 || faceAngle > kPi) return 0;
        outward = faceAngle < kHalfPi ? 1 : 0;
        draftAngle = faceAngle < kHalfPi ? kHalfPi - faceAngle : faceAngle - kHalfPi;
    }
    IModelDoc* model = document->GetModelDoc();
    CFeatureCountCheck check(document);
    const bool made = model != nullptr &&
                      model->InsertBossExtrusion(1, 0, 1, 0, 0, m_dDepth, 0.0, static_cast<SHORT>(draftFlag), 0,
                                                 outward, 0, draftAngle, 0.0, 0, 0) == S_OK;
    // Only a feature that was made takes its name from the history.
    if (made) document->SetCurrentFeatureName();
    return check.Finish(made);
}

int CBossExtrudeFeature::CreateModifiedInModeller() {
    if (m_bCombined == 1) return CreateCombinedInModeller();
    return CreateFromStartFace();
}

int CBossExtrudeFeature::CreateCombinedInModeller() {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    std::vector<MOD_FACE> faces = ProfileFaces(m_ProfileFaces, m_nProfileFaces);
    if (!SketchProfiles(manager, faces, 1)) return 0;
    if (manager->CreateBossExtrude(m_iCombinedEndKind == 1 ? 2 : 0, m_dCombinedDepth, m_bCombinedDraft,
                                   m_dCombinedDraftAngle, 0) == 0)
        return 0;
    manager->m_bPlaneSketch = 0;
    return 1;
}

int CBossExtrudeFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (m_bFeatureSolidSet == 1) {
        solid = m_FeatureSolid;
        return 1;
    }
    return SolidOfAtomicFeature(m_pAtomicFeature, solid);
}

int CBossExtrudeFeature::GetFeatureSolids(MODENT_LIST& solids) {
    if (m_bCombined == 0) {
        MOD_BODY own;
        if (GetFeatureSolid(own) == 0 || own.isNULL()) return 0;
        solids.push(own);
    }
    for (int i = 0; i < m_CombinedBodies.num_ents(); ++i) solids.push(m_CombinedBodies[i]);
    return 1;
}

int CBossExtrudeFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CBossExtrudeFeature::GetSketchPlane(FRPosition& point, FRUnitVector& normal) {
    m_StartFace.get_analytic_plane_params(point, normal);
    return 1;
}

int CBossExtrudeFeature::GetStartFace(MOD_FACE& face) {
    face = m_StartFace;
    return 1;
}

int CBossExtrudeFeature::GetEndFace(MOD_FACE& face) {
    face = m_EndFace;
    return 1;
}

int CBossExtrudeFeature::SwapStartAndEndFaces() {
    if (!OpposedPlanes(m_StartFace, m_EndFace)) return 0;
    std::swap(m_StartFace, m_EndFace);
    m_bFacesSwapped = 1;
    m_dDraftAngle = DraftAngleOf(m_StartFace);
    return 1;
}

int CBossExtrudeFeature::SetDepth(double depth) {
    m_dDepth = depth;
    return 1;
}

int CBossExtrudeFeature::Clone(CFeature*& clone) {
    auto* copy = new CBossExtrudeFeature;
    CopyTo(copy);
    copy->m_pAtomicFeature = m_pAtomicFeature;
    copy->m_EndFace = m_EndFace;
    copy->m_StartFace = m_StartFace;
    copy->m_bFacesSwapped = m_bFacesSwapped;
    copy->m_dDepth = m_dDepth;
    copy->m_dDraftAngle = m_dDraftAngle;
    copy->m_iEndCondition = m_iEndCondition;
    clone = copy;
    return 1;
}

int CBossExtrudeFeature::SetStartFace(const MOD_FACE& face) {
    m_StartFace = face;
    return 1;
}

int CBossExtrudeFeature::SetEndFace(const MOD_FACE& face) {
    m_EndFace = face;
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

int CBossExtrudeFeature::GetEndCondition(int& endCondition) {
    endCondition = m_iEndCondition;
    return 1;
}

int CBossExtrudeFeature::GetDepth(double& depth) {
    depth = m_dDepth;
    return 1;
}

// ---- CCutExtrudeFeature ----------------------------------------------------------------------

CCutExtrudeFeature::CCutExtrudeFeature() = default;

CCutExtrudeFeature::CCutExtrudeFeature(AFS* afs, KVDocument* document) : m_pAtomicFeature(afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return;
    m_pDocument = document;
    MOD_FACE first;
    MOD_FACE second;
    featurehelpers::GetAFSFirstEndFace(feature, first);
    featurehelpers::GetAFSSecondEndFace(feature, second);
    if (first.notNULL() || second.notNULL()) {
        if (second.isNULL()) {
            m_StartFace = first;
        } else if (first.isNULL()) {
            m_StartFace = second;
        } else {
            const bool firstStarts = featurehelpers::FeaFaceKindInRange(feature->fir_end_feaface());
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
        m_iEndCondition = feature->get_brkchain_id() != 0 ? 0 : 1;
        break;
    default:
        m_iEndCondition = 0;
        break;
    }
    FindStartAndEndFaces();
    m_dFaceAngle = UniformAngleOf(m_StartFace);
    m_bFacesSwapped = 0;
    m_iState = 0;
}

CCutExtrudeFeature::~CCutExtrudeFeature() = default;

int CCutExtrudeFeature::FindStartAndEndFaces() {
    return ChooseStartAndEnd(m_pAtomicFeature, false, m_StartFace, m_EndFace) ? 1 : 0;
}

int CCutExtrudeFeature::IsGenericHoleChain() { return 0; }

int CCutExtrudeFeature::ReservedQuery() { return 0; }

int CCutExtrudeFeature::CreateInModeller() {
    if (m_iState == 1 && m_bSelfCreate == 1) return CreateModifiedInModeller();
    if (m_pDocument == nullptr) return 0;
    // A through cut runs through all of the part: the host's up-to-next stops short of that
    // when the profile lies on the part's own face.
    const int hostEndCondition = m_iEndCondition == 1 ? hostapi::kEndThroughAll : hostapi::kEndBlind;
    CAutomaticRecogMgr* manager = m_pDocument->GetRefPlaneMgr();
    const int sketched = m_iEndCondition == 2 ? manager->CreateSketchOnFaceAlternate(m_StartFace, 0)
                                               : manager->CreateSketchOnFace(m_StartFace, 0);
    if (sketched != 1) return 0;
    // The host's failure is the cut's: the manager has set the document error already.
    return manager->CreateCutExtrude(hostEndCondition, m_dDepth, m_bSwept, m_dFaceAngle, nullptr, 0);
}

int CCutExtrudeFeature::CreateModifiedInModeller() {
    if (m_bCombined == 1) return CreateCombinedInModeller();
    if (m_iState != 1 && m_bSelfCreate != 1) return 0;
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : ActiveDocument();
    if (document == nullptr) return 0;
    double angle = 0.0;
    const int draftFlag = featurehelpers::GetUniformEdgeAngle(m_StartFace, angle) == 1 ? 1 : 0;
    if (draftFlag == 0) angle = 0.0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    if (manager->CreateSketchOnFace(m_StartFace, 0) != 1 && manager->CreateSketchOnFaceAlternate(m_StartFace, 0) != 1)
        return 0;
    return manager->CreateCutExtrude(0, m_dDepth, draftFlag, angle, nullptr, 0);
}

int CCutExtrudeFeature::CreateCombinedInModeller() {
    if (m_iState != 1 && m_bSelfCreate != 1) return 0;
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    std::vector<MOD_FACE> faces = ProfileFaces(m_ProfileFaces, m_nProfileFaces);
    if (!SketchProfiles(manager, faces, 0)) return 0;
    const int result = manager->CreateCutExtrude(m_iCombinedEndKind == 1 ? 2 : 0, m_dCombinedDepth, m_bCombinedDraft,
                                                 m_dCombinedDraftAngle, nullptr, 0);
    manager->m_bPlaneSketch = 0;
    return result;
}

int CCutExtrudeFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (m_bFeatureSolidSet == 1) {
        solid = m_FeatureSolid;
        return 1;
    }
    return SolidOfAtomicFeature(m_pAtomicFeature, solid);
}

int CCutExtrudeFeature::GetFeatureSolids(MODENT_LIST& solids) {
    if (m_bCombined == 0) {
        MOD_BODY own;
        if (GetFeatureSolid(own) == 0 || own.isNULL()) return 0;
        solids.push(own);
    }
    for (int i = 0; i < m_CombinedBodies.num_ents(); ++i) solids.push(m_CombinedBodies[i]);
    return 1;
}

int CCutExtrudeFeature::GetAtomicFeature(AFS*& afs) {
    afs = m_pAtomicFeature;
    return 1;
}

int CCutExtrudeFeature::GetSketchPlane(FRPosition& point, FRUnitVector& normal) {
    m_StartFace.get_analytic_plane_params(point, normal);
    return 1;
}

int CCutExtrudeFeature::GetStartFace(MOD_FACE& face) {
    face = m_StartFace;
    return 1;
}

int CCutExtrudeFeature::GetEndFace(MOD_FACE& face) {
    face = m_EndFace;
    return 1;
}

int CCutExtrudeFeature::SwapStartAndEndFaces() {
    if (!OpposedPlanes(m_StartFace, m_EndFace)) return 0;
    std::swap(m_StartFace, m_EndFace);
    m_bFacesSwapped = 1;
    m_dFaceAngle = UniformAngleOf(m_StartFace);
    return 1;
}

int CCutExtrudeFeature::SetDepth(double depth) {
    m_dDepth = depth;
    return 1;
}

int CCutExtrudeFeature::Clone(CFeature*& clone) {
    auto* copy = new CCutExtrudeFeature;
    CopyTo(copy);
    copy->m_pAtomicFeature = m_pAtomicFeature;
    copy->m_bSwept = m_bSwept;
    copy->m_dSweepAngle = m_dSweepAngle;
    copy->m_dFaceAngle = m_dFaceAngle;
    copy->m_dDepth = m_dDepth;
    copy->m_StartFace = m_StartFace;
    copy->m_EndFace = m_EndFace;
    copy->m_iEndCondition = m_iEndCondition;
    copy->m_pDocument = m_pDocument;
    copy->m_bFacesSwapped = m_bFacesSwapped;
    clone = copy;
    return 1;
}

int CCutExtrudeFeature::SetStartFace(const MOD_FACE& face) {
    m_StartFace = face;
    return 1;
}

int CCutExtrudeFeature::SetEndFace(const MOD_FACE& face) {
    m_EndFace = face;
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

int CCutExtrudeFeature::SetEndCondition(int endCondition) {
    m_iEndCondition = endCondition;
    return 1;
}

int CCutExtrudeFeature::GetEndCondition(int& endCondition) {
    endCondition = m_iEndCondition;
    return 1;
}

int CCutExtrudeFeature::GetDepth(double& depth) {
    depth = m_dDepth;
    return 1;
}
