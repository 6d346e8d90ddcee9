// CLoftManager: the engine call of base lofts, the refusal of lofts along guide curves or
// with end tangency conditions, and the building of the loft description from the profiles.
#include "recognition/families/CLoftManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "features/CIfrLoftFeat.h"
#include "platform/engine/QLMLoft.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <memory>

namespace {
/// The share of the body's volume a loft may miss and still be the whole body.
constexpr double kWholeBodyShare = 1e-6;
}  // namespace

CLoftManager::CLoftManager(KVDocument* document) : m_pDocument(document) {}

CLoftManager::~CLoftManager() { ReleaseLoft(); }

// The lists are emptied before the loft they were filled from is deleted. Resetting the pointer
// lets this run again without deleting twice.
void CLoftManager::ReleaseLoft() {
    m_ProfileList.clear();
    m_CurveLists.RemoveAll();
    delete m_pLoft;
    m_pLoft = nullptr;
}

// Accepts exactly one selected face, one marked face and no edges. When wholeBody is given, the
// loft must also match its volume, otherwise the loft is released and the request refused.
int CLoftManager::RecognizeInteractive(CObject*& feature, const MOD_BODY* wholeBody) {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr) return 0;
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    const int faceCount = selection->GetFaces(faces);
    const int edgeCount = selection->GetEdges(edges);
    const int markedCount = selection->GetMarkedFaces(marked);
    if (faceCount != 1 || edgeCount != 0 || markedCount != 1) return 0;
    MODENT_LIST ends;
    ends.add(faces);
    ends.add(marked);
    if (RecognizeFromEndFaces(ends) == 0) return 0;
    if (wholeBody != nullptr &&
        (m_pLoft == nullptr || !IsVolumeWithin(wholeBody->volume(), m_pLoft->GetFeatureSolid().volume(), kWholeBodyShare))) {
        ReleaseLoft();
        return 0;
    }
    return CreateLoftFeature(feature, ends);
}

// Drops any earlier loft first, so a refusal leaves none held. One null face, or one whose
// analytic_type is not 0, refuses the whole request.
int CLoftManager::RecognizeFromEndFaces(const MODENT_LIST& faces) {
    ReleaseLoft();
    QLMLoftControls controls;
    controls.setBodyCompareFlag(0);
    AFRList<IFace*> engineFaces;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
        if (face.isNULL() || face.analytic_type() != 0) return 0;
        engineFaces.add(static_cast<IFace*>(face.data()));
    }
    AFRList<QLMLoftFeature*> lofts;
    const FROutcome outcome = FRRecognizeBaseLoftsFromEndFaces(engineFaces, lofts, controls);
    // Only the first loft is used; the others go at once.
    for (int i = 1; i < lofts.num_entry(); ++i) delete lofts[i];
    if (!outcome.ok() || lofts.num_entry() == 0) {
        // The engine can report failure and still return lofts, so the first one is deleted here
        // as well.
        if (lofts.num_entry() > 0) delete lofts[0];
        return 0;
    }
    // From here the manager owns the loft, and ReleaseLoft deletes it. The entry may be null and
    // the result still 1, which is why the callers test m_pLoft again.
    m_pLoft = lofts[0];
    if (m_pLoft != nullptr) {
        const QLMLoftParameter* parameters = m_pLoft->GetLoftParamters();
        if (parameters != nullptr && (parameters->GetGuideCurveCount() != 0 || parameters->GetTangencyConditions() != 0)) {
            ReleaseLoft();
            return 0;
        }
    }
    return 1;
}

// Uses up the held loft: it is released whether or not the sketches succeed, so another call needs
// a new recognition. feature is assigned only on success.
int CLoftManager::CreateLoftFeature(CObject*& feature, const MODENT_LIST& faces) {
    if (m_pLoft == nullptr) return 0;
    auto loft = std::make_unique<CIfrLoftFeat>();
    m_CurveLists.RemoveAll();
    m_ProfileList = m_pLoft->GetProfileList();
    m_nProfiles = m_ProfileList.num_entry();
    for (int i = 0; i < m_nProfiles; ++i) {
        QLMLoftProfileData* profile = m_ProfileList[i];
        // A null profile gets an empty list, so list i still belongs to profile i: with three
        // profiles and the second null, list 1 is empty and list 2 keeps its place.
        m_CurveLists.Add(profile != nullptr ? AFRList<IEntity*>(profile->GetCurveList()) : AFRList<IEntity*>());
    }
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // The setting lives in shared controls, so it is switched on just for the sketches and set
    // back to 0 whatever they return.
    controls->SetAnalyticCurveFit(1);
    const int built = loft->BuildProfileSketches(m_CurveLists, faces);
    controls->SetAnalyticCurveFit(0);
    // The profile points are read from m_pLoft, so this has to come before ReleaseLoft.
    if (built == 1) loft->SetProfilePoints(m_pLoft->GetProfilePoints(), m_nProfiles);
    ReleaseLoft();
    if (built != 1) return 0;
    feature = loft.release();
    return 1;
}
