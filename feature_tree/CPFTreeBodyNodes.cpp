// The base-body and imported-body nodes of the parallel feature tree.
#include "feature_tree/CPFTreeBodyNodes.h"

#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"

#include "features/CIfrFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrLoftFeat.h"
#include "features/CIfrRevolveFeature.h"
#include "features/CIfrSweepFeat.h"
#include "feature_tree/CPFTreeMgr.h"

namespace {

// Answers the first list element that is a KVFeature and passes over the others; null for an empty
// list or one without such an element. GetNext moves the position on before the cast is tested, so
// the loop ends after the last element.
KVFeature* FirstFeatureOf(const CObList& objects) {
    for (POSITION position = objects.GetHeadPosition(); position != nullptr;) {
        if (auto* feature = dynamic_cast<KVFeature*>(objects.GetNext(position))) return feature;
    }
    return nullptr;
}

// A null body is never asked to copy itself; it gives a null MOD_BODY, which later makes
// GetNodeSolid answer 0.
MOD_BODY CopyOf(const MOD_BODY& body) { return body.isNULL() ? MOD_BODY() : body.copy(); }

}  // namespace

CBasePFTreeFeat::CBasePFTreeFeat(CPFTreeMgr* manager, const MOD_BODY& body, const CObList& baseFeatures)
    : CPFTreeFeat(manager, FirstFeatureOf(baseFeatures), 1, nullptr), m_Body(CopyOf(body)) {
    // The faces are mapped from the node's own copy, not from the argument, so they belong to the
    // body that GetNodeSolid copies.
    if (m_Body.notNULL() && manager != nullptr) manager->MapBodyFacesToOriginal(m_Body, m_MappedFaces);
    for (POSITION position = baseFeatures.GetHeadPosition(); position != nullptr;)
        m_BaseFeatures.AddTail(baseFeatures.GetNext(position));
}

int CBasePFTreeFeat::GetFeatureFaces(MODENT_LIST& faces) {
    faces.add(m_MappedFaces);
    return 1;
}

int CBasePFTreeFeat::GetType() {
    // Only the head of the list decides the type, while the constructor wraps the first KVFeature,
    // which can stand further back. With an empty list the pointer is null, each cast fails and
    // the type is KVFeatureGeneric.
    CObject* first = m_BaseFeatures.IsEmpty() ? nullptr : m_BaseFeatures.GetHead();
    // A base flange is also a boss-extrude description: it is asked first.
    if (dynamic_cast<CSheetMetalBaseFlange*>(first) != nullptr) return KVFeatureBaseFlange;
    if (dynamic_cast<CIfrSweepFeat*>(first) != nullptr) return KVFeatureSweep;
    if (dynamic_cast<CIfrLoftFeat*>(first) != nullptr) return KVFeatureLoft;
    if (dynamic_cast<CIfrBossExtrudeFeature*>(first) != nullptr) return KVFeatureBaseExtrude;
    if (dynamic_cast<CIfrBossRevolveFeature*>(first) != nullptr) return KVFeatureBaseRevolve;
    return KVFeatureGeneric;
}

int CBasePFTreeFeat::GetFeatureStatus() const {
    auto* description = m_BaseFeatures.IsEmpty() ? nullptr : dynamic_cast<CIfrFeature*>(m_BaseFeatures.GetHead());
    if (description == nullptr) return 0;
    // Starts at 0, so the status stays 0 if GetBaseFlag leaves the flag alone.
    int baseFlag = 0;
    description->GetBaseFlag(baseFlag);
    return baseFlag == 1 ? 1 : 0;
}

int CBasePFTreeFeat::GetNodeSolid(MOD_BODY& body) const {
    if (m_Body.isNULL()) return 0;
    // The caller gets a copy, so changing it leaves the node's body as it is. On 0 the argument is
    // untouched.
    body = m_Body.copy();
    return 1;
}

CImportedFeature::CImportedFeature(CPFTreeMgr* manager, const MOD_BODY& body)
    : CPFTreeFeat(manager, nullptr, 0, nullptr), m_Body(CopyOf(body)) {
    // Same steps as the base node, but through the manager's mapping for imported bodies.
    if (m_Body.notNULL() && manager != nullptr) manager->MapImportedBodyFaces(m_Body, m_MappedFaces);
}

int CImportedFeature::GetFeatureFaces(MODENT_LIST& faces) {
    faces.add(m_MappedFaces);
    return 1;
}

int CImportedFeature::GetNodeSolid(MOD_BODY& body) const {
    if (m_Body.isNULL()) return 0;
    body = m_Body.copy();
    return 1;
}
