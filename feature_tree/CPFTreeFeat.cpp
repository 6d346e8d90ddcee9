// CPFTreeFeat: the wrapped feature, state and owner of a tree node.
#include "feature_tree/CPFTreeFeat.h"

#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

// Wraps one feature pointer and answers queries about it, with fallback values when the pointer is
// null. Activate and Deactivate move the node between its states. Each passes a proposed state by
// reference to the owner, which may overwrite it, and then stores whatever comes back. Nodes also
// link through a related node, which CollectRelated follows recursively.
IMPLEMENT_DYNAMIC(CPFTreeFeat, CObject)

CPFTreeFeat::CPFTreeFeat(CPFTreeMgr* manager, KVFeature* feature, int treeType, CPFTreeFeat* related)
    : m_pManager(manager), m_pFeature(feature), m_iTreeType(treeType), m_pRelated(related) {}

// The output is overwritten even on failure, so after a 0 the caller holds null rather than its
// earlier pointer.
int CPFTreeFeat::GetFeature(KVFeature*& feature) const {
    feature = m_pFeature;
    return feature != nullptr ? 1 : 0;
}

int CPFTreeFeat::GetResultFeature(KVFeature*& feature) const { return GetFeature(feature); }

int CPFTreeFeat::GetNodeName(CString& name) const {
    name = m_strNodeName;
    return 1;
}

int CPFTreeFeat::GetFeatureStatus() const { return m_pFeature != nullptr ? m_pFeature->m_bInteractivePass : -999; }

int CPFTreeFeat::OnChildActivated(CPFTreeFeat*, int&) { return 1; }
int CPFTreeFeat::OnChildDeactivated(CPFTreeFeat*, int&) { return 1; }
// A hole-wizard hole keeps extra placements only while a combined hole stands for it: a hole
// created on its own is placed once.
int CPFTreeFeat::PrepareFeature() {
    if (m_iState != PFTreeShown) return 1;
    auto* interactive = dynamic_cast<CInteractiveFeature*>(m_pFeature);
    // Either cast yields null for another kind of feature, so such nodes pass through unchanged
    // and still answer 1.
    auto* hole = interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr;
    if (hole != nullptr && hole->m_bCombined == 0) hole->SetPositions({});
    return 1;
}

int CPFTreeFeat::Activate() {
    int proposal = PFTreeActivated;
    switch (m_iState) {
        case PFTreeShown:
            if (m_pOwner != nullptr) m_pOwner->OnChildActivated(this, proposal);
            m_iState = proposal;
            return 1;
        // Repeating the call succeeds without telling the owner again, whereas Deactivate answers
        // 0 for a node already shown.
        case PFTreeActivated: return 1;
        case PFTreeHidden:
            if (m_pOwner == nullptr) return 0;
            // A hidden node stays hidden unless its owner changes the proposal.
            proposal = PFTreeHidden;
            m_pOwner->OnChildActivated(this, proposal);
            m_iState = proposal;
            return 1;
        default: return 0;
    }
}

int CPFTreeFeat::Deactivate() {
    int proposal = PFTreeShown;
    switch (m_iState) {
        case PFTreeActivated:
            if (m_pOwner != nullptr) m_pOwner->OnChildDeactivated(this, proposal);
            m_iState = proposal;
            return 1;
        case PFTreeHidden:
            if (m_pOwner == nullptr) return 0;
            proposal = PFTreeHidden;
            m_pOwner->OnChildDeactivated(this, proposal);
            m_iState = proposal;
            return 1;
        default: return 0;
    }
}

int CPFTreeFeat::ReleaseFromOwner() {
    // This leaves m_pOwner as it is; clearing it is the job of DetachOwner.
    if (m_pOwner != nullptr) m_pOwner->RemoveMember(this);
    return 1;
}

int CPFTreeFeat::RemoveMember(CPFTreeFeat*) { return 1; }

int CPFTreeFeat::DetachOwner(CPFTreeFeat* node) {
    if (node == nullptr) return 0;
    // A node without an owner passes this test, so detaching twice still answers 1.
    if (m_pOwner != nullptr && m_pOwner != node) return 0;
    m_pOwner = nullptr;
    return 1;
}
int CPFTreeFeat::CollectRelated(CObList& nodes) {
    if (m_pRelated == nullptr) return 1;
    // Recursing first puts the deepest node in front: if C relates to B and B to A, calling this
    // on C appends A, then B, but not C.
    m_pRelated->CollectRelated(nodes);
    if (nodes.Find(m_pRelated) == nullptr) nodes.AddTail(m_pRelated);
    return 1;
}

int CPFTreeFeat::Redo() { return 1; }
int CPFTreeFeat::Undo() { return 1; }

int CPFTreeFeat::GetFeatureFaces(MODENT_LIST& faces) {
    if (m_pFeature == nullptr) return 0;
    return m_pFeature->GetFeatureFaces(faces);
}

int CPFTreeFeat::GetType() { return m_pFeature != nullptr ? m_pFeature->GetType() : KVFeatureGeneric; }
