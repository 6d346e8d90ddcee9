// What a document keeps for its recognised features: the common feature list in creation
// order, the feature being created, the part-level host interface, and the managers the
// feature objects work through. It owns the features of the list and the managers.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IPartDoc.h"

class CAutomaticRecogMgr;
class CInteractiveFeatureManager;
class KVFeature;

class KORVAXFUNC_API KVDocumentFeatureData {
public:
    KVDocumentFeatureData();
    /// Deletes the managers and every feature of the list.
    ~KVDocumentFeatureData();
    KVDocumentFeatureData(const KVDocumentFeatureData&) = delete;
    KVDocumentFeatureData& operator=(const KVDocumentFeatureData&) = delete;

    /// KVFeature pointers in creation order; owned.
    CObList m_FeatureList;
    /// The feature object being created; not owned.
    KVFeature* m_pCurrentFeature = nullptr;
    CComPtr<IPartDoc> m_pPartDoc;
    CAutomaticRecogMgr* m_pAutomaticRecogMgr = nullptr;
    CInteractiveFeatureManager* m_pInteractiveFeatureManager = nullptr;
};
