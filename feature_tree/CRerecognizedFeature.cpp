// CRerecognizedFeature: the results of a re-recognition, their hand-over at creation, and the
// node's part in the document's and the tree's undo.
#include "feature_tree/CRerecognizedFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CFeature.h"
#include "features/CIfrFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"

// Stands in the tree for a feature recognised again as another type, holding the new result until
// creation. SetResult stores an engine feature or a description, and PrepareFeature passes it to
// the document, to the interactive feature or to the base feature list. Each hand-over clears the
// member, so the destructor frees only what this node still owns, including the old features it
// took back. Activate, Deactivate, Undo and Redo keep this node and the replaced one from being
// shown together, and ask the owner node for its say.
CRerecognizedFeature::CRerecognizedFeature(CPFTreeMgr* manager, KVFeature* oldFeature, int newType, int treeType,
                                           CPFTreeFeat* replaced)
    : CPFTreeFeat(manager, oldFeature, treeType, replaced), m_iNewType(newType) {}

// A result that was handed over is null by now, so deleting it does nothing. The retired features
// are no longer in any document list and are freed here.
CRerecognizedFeature::~CRerecognizedFeature() {
    delete m_pEngineResult;
    delete m_pDescriptionResult;
    delete m_pRetiredFeature;
    while (!m_RetiredBaseFeatures.IsEmpty()) delete m_RetiredBaseFeatures.RemoveTail();
}

// Takes ownership of both. An earlier result is deleted unless the same pointer is passed again,
// which would otherwise leave a dangling member.
int CRerecognizedFeature::SetResult(CFeature* engineResult, CIfrFeature* descriptionResult) {
    if (engineResult != m_pEngineResult) delete m_pEngineResult;
    if (descriptionResult != m_pDescriptionResult) delete m_pDescriptionResult;
    m_pEngineResult = engineResult;
    m_pDescriptionResult = descriptionResult;
    return 1;
}

int CRerecognizedFeature::GetResultFeature(KVFeature*& feature) const {
    // An interactive feature keeps its place and takes the new description at creation.
    if (m_pDescriptionResult != nullptr || (m_pEngineResult == nullptr && GetFeatureStatus() != 0)) return GetFeature(feature);
    // May be null although 1 is returned, when there is neither result and the status is 0.
    // Callers have to test the pointer.
    feature = m_pEngineResult;
    return 1;
}

// The new result is not asked for faces; they come from the replaced node, and without one the
// answer is 0.
int CRerecognizedFeature::GetFeatureFaces(MODENT_LIST& faces) {
    CPFTreeFeat* replaced = GetRelated();
    return replaced != nullptr ? replaced->GetFeatureFaces(faces) : 0;
}

int CRerecognizedFeature::PrepareFeature() {
    if (GetState() != PFTreeShown) return 1;
    if (GetTreeType() != 0) {
        // The base node's body recognised again: the new description is the part's base feature.
        KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
        if (document == nullptr || m_pDescriptionResult == nullptr) return 1;
        // The base node still wraps the old base features: they stay with this node until it goes.
        CObList old;
        // The pointers are copied before the replacement changes the list. If it fails, the copy
        // is simply dropped and the node keeps its description.
        for (POSITION position = document->m_BaseFeatureList.GetHeadPosition(); position != nullptr;)
            old.AddTail(document->m_BaseFeatureList.GetNext(position));
        const int replaced = document->ReplaceBaseFeature(m_pDescriptionResult, 0);
        if (replaced == 0) return 0;
        // The document holds the description now; keeping the pointer would make the destructor
        // delete it as well.
        m_pDescriptionResult = nullptr;
        while (!old.IsEmpty()) m_RetiredBaseFeatures.AddTail(old.RemoveHead());
        return 1;
    }
    KVFeature* wrapped = nullptr;
    GetFeature(wrapped);
    if (auto* interactive = dynamic_cast<CInteractiveFeature*>(wrapped); interactive != nullptr && m_pDescriptionResult != nullptr) {
        // The interactive feature is created with the new description in place of its own.
        CObList& descriptions = interactive->GetFeatureList();
        if (descriptions.IsEmpty()) return 1;
        while (!descriptions.IsEmpty()) delete descriptions.RemoveHead();
        descriptions.AddTail(m_pDescriptionResult);
        m_pDescriptionResult = nullptr;
        // The feature stays the same object at the same place in the list, so its type must follow
        // the new description. Clearing the superseded flag brings it back into use.
        interactive->SetType(m_iNewType);
        interactive->SetSuperseded(0);
        return 1;
    }
    if (m_pEngineResult == nullptr) return 1;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    KVFeature* old = nullptr;
    if (document == nullptr || GetFeature(old) == 0) return 1;
    // Only a feature still in the list can be replaced. Otherwise the node keeps its result and
    // reports 1.
    if (document->GetFeatureList().Find(old) == nullptr) return 1;
    // The new feature is created where the old one was, in the same pass.
    m_pEngineResult->m_iStageTag = old->m_iStageTag;
    m_pEngineResult->m_bInteractivePass = old->m_bInteractivePass;
    // The old feature leaves the list but stays with this node: the replaced node still
    // wraps it, and the tree may look at it again.
    if (document->ReplaceFeatureInFeatList2(old, m_pEngineResult, 0) == 0) return 1;
    // Ownership crosses over: the list has the new feature, and this node has the old one.
    m_pEngineResult = nullptr;
    m_pRetiredFeature = old;
    return 1;
}

// With an owner, the owner decides the new state through the reference; without one the node
// becomes activated. A removed node ignores the call.
int CRerecognizedFeature::Activate() {
    if (GetState() == PFTreeRemoved) return 1;
    int state = GetState();
    if (GetOwner() != nullptr) {
        GetOwner()->OnChildActivated(this, state);
        SetState(state);
    } else {
        SetState(PFTreeActivated);
    }
    // The replaced node reappears only if this node really became activated, not if the owner kept
    // it hidden.
    if (GetState() == PFTreeActivated && GetRelated() != nullptr && GetRelated()->GetState() == PFTreeHidden)
        GetRelated()->SetState(PFTreeShown);
    return 1;
}

int CRerecognizedFeature::Deactivate() {
    if (GetState() == PFTreeRemoved) return 1;
    // This default counts only without an owner; otherwise the current state goes in and the
    // owner's answer comes back.
    int state = PFTreeShown;
    if (GetOwner() != nullptr) {
        state = GetState();
        GetOwner()->OnChildDeactivated(this, state);
    }
    SetState(state);
    if (GetState() == PFTreeShown && GetRelated() != nullptr && GetRelated()->GetState() == PFTreeShown)
        GetRelated()->SetState(PFTreeHidden);
    return 1;
}

int CRerecognizedFeature::Undo() {
    if (GetState() != PFTreeShown) return 1;
    KVFeature* old = nullptr;
    if (GetRelated() != nullptr) GetRelated()->SetState(PFTreeShown);
    // The old feature was superseded by the new result, so taking the result back must clear the
    // flag. Redo sets it again.
    if (GetFeature(old) == 1) old->SetSuperseded(0);
    SetState(PFTreeRemoved);
    if (GetOwner() != nullptr) {
        int state = PFTreeRemoved;
        GetOwner()->OnChildActivated(this, state);
    }
    // Set a second time after the callback, so the node ends up removed whatever the owner did.
    // The returned state is not used.
    SetState(PFTreeRemoved);
    return 1;
}

int CRerecognizedFeature::Redo() {
    if (GetState() != PFTreeRemoved) return 1;
    KVFeature* old = nullptr;
    if (GetRelated() != nullptr) GetRelated()->SetState(PFTreeHidden);
    if (GetFeature(old) == 1) old->SetSuperseded(1);
    SetState(PFTreeShown);
    if (GetOwner() != nullptr) {
        int state = PFTreeShown;
        GetOwner()->OnChildDeactivated(this, state);
    }
    SetState(PFTreeShown);
    return 1;
}

// A hidden node passes the change up its owner chain. With child C under hidden B under shown A,
// all of this class, A becomes activated and so does B, while C receives hidden. In other states
// the child's state stays as passed in.
int CRerecognizedFeature::OnChildActivated(CPFTreeFeat* child, int& state) {
    if (child == nullptr) return 0;
    if (GetState() == PFTreeShown) {
        SetState(PFTreeActivated);
        state = PFTreeActivated;
    } else if (GetState() == PFTreeHidden) {
        state = PFTreeHidden;
        if (GetOwner() != nullptr) {
            int own = PFTreeHidden;
            GetOwner()->OnChildActivated(this, own);
            SetState(own);
        }
    }
    return 1;
}

// The reverse path: an activated node becomes shown again and hides the child. A hidden one hides
// the child as well and takes its own new state from its owner.
int CRerecognizedFeature::OnChildDeactivated(CPFTreeFeat* child, int& state) {
    if (child == nullptr) return 0;
    if (GetState() == PFTreeActivated) {
        SetState(PFTreeShown);
        state = PFTreeHidden;
    } else if (GetState() == PFTreeHidden) {
        state = PFTreeHidden;
        if (GetOwner() != nullptr) {
            int own = PFTreeHidden;
            GetOwner()->OnChildDeactivated(this, own);
            SetState(own);
        }
    }
    return 1;
}

int CRerecognizedFeature::GetNodeSolid(MOD_BODY& body) const {
    // Only tree type 1 takes the solid from the replaced node, giving 0 without one; the others
    // use the base class.
    if (GetTreeType() != 1) return CPFTreeFeat::GetNodeSolid(body);
    return GetRelated() != nullptr ? GetRelated()->GetNodeSolid(body) : 0;
}
