// CRerecognizedFeature: the node that the tree puts after a node the user recognised again as
// another feature type. It stands for the replaced node (hidden behind it, its feature marked
// superseded), holds the newly recognised feature until creation, and then puts that feature
// into the document's list in place of the old one.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "platform/classlib/CObList.h"

class CFeature;
class CIfrFeature;

class KORVAXFUNC_API CRerecognizedFeature : public CPFTreeFeat {
public:
    CRerecognizedFeature(CPFTreeMgr* manager, KVFeature* oldFeature, int newType, int treeType, CPFTreeFeat* replaced);
    /// Deletes a result still held (one that creation did not hand to the document) and the old
    /// feature that creation took out of the document's list.
    ~CRerecognizedFeature() override;

    /// Keeps the results (owned from then on); 1.
    int SetResult(CFeature* engineResult, CIfrFeature* descriptionResult);

    /// The type the node was recognised as.
    int GetType() override { return m_iNewType; }
    /// The engine result.
    int GetResultFeature(KVFeature*& feature) const override;
    /// The replaced node's faces; 0 without one.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// For a node that replaced the base node, the base node's solid; else the result's.
    int GetNodeSolid(MOD_BODY& body) const override;
    /// For a shown node the engine result takes the old feature's place in the document's list
    /// (the node keeps the old feature and deletes it with itself); any other state leaves the
    /// old feature to be created. 1.
    int PrepareFeature() override;
    int Activate() override;
    int Deactivate() override;
    int Undo() override;
    int Redo() override;
    int OnChildActivated(CPFTreeFeat* child, int& state) override;
    int OnChildDeactivated(CPFTreeFeat* child, int& state) override;

private:
    int m_iNewType = KVFeatureGeneric;
    CFeature* m_pEngineResult = nullptr;
    CIfrFeature* m_pDescriptionResult = nullptr;
    KVFeature* m_pRetiredFeature = nullptr;
    CObList m_RetiredBaseFeatures{10};
};
