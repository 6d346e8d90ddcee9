// CPFTreeFeat: the wrapped feature, state and owner of a tree node.
#include "feature_tree/CPFTreeFeat.h"

IMPLEMENT_DYNAMIC(CPFTreeFeat, CObject)

CPFTreeFeat::CPFTreeFeat(CPFTreeMgr* manager, KVFeature* feature, int treeType, CPFTreeFeat* related)
    : m_pManager(manager), m_pFeature(feature), m_iTreeType(treeType), m_pRelated(related) {}

int CPFTreeFeat::GetFeature(KVFeature*& feature) const {
    feature = m_pFeature;
    return feature != nullptr ? 1 : 0;
}

int CPFTreeFeat::GetResultFeature(KVFeature*& feature) const { return GetFeature(feature); }

int CPFTreeFeat::GetNodeName(CString& name) const {
    name = m_strNodeName;
    return 1;
}

int CPFTreeFeat::GetFeatureStatus() const { return m_pFeature != nullptr ? m_pFeature->IsSuperseded() : 0; }

int CPFTreeFeat::OnChildActivated(CPFTreeFeat*, int&) { return 1; }
int CPFTreeFeat::OnChildDeactivated(CPFTreeFeat*, int&) { return 1; }
int CPFTreeFeat::PrepareFeature() { return 1; }
int CPFTreeFeat::Redo() { return 1; }
int CPFTreeFeat::Undo() { return 1; }

int CPFTreeFeat::GetFeatureFaces(MODENT_LIST& faces) {
    if (m_pFeature == nullptr) return 0;
    return m_pFeature->GetFeatureFaces(faces);
}

int CPFTreeFeat::GetType() { return m_pFeature != nullptr ? m_pFeature->GetType() : KVFeatureGeneric; }
