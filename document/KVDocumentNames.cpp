// KVDocument: host features and edges found again by name: the product attribute name of an
// edge, the edge of a name, the feature of a name, and the default feature names of the
// imported part carried onto the fresh part document.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "document/KVJournalBlock.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IAttribute.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MOD_EDGE.h"

namespace {

/// The features renamed after the imported part's, at most.
constexpr int kTransferredFeatureCount = 5;

bool CopyName(IFeature* from, IFeature* to) {
    CComBSTR name;
    if (from->GetName(&name) != S_OK) return false;
    VARIANT_BOOL renamed = VARIANT_FALSE;
    return SUCCEEDED(to->SetName(name, &renamed));
}

}  // namespace

int KVDocument::GetEdgeName(CString& name, IEdge* edge) {
    name.Empty();
    CComQIPtr<IEntity> entity(edge);
    if (entity && g_pKVApp != nullptr) name = g_pKVApp->GetZRVAttributeName(entity);
    return 1;
}

int KVDocument::GetFeatureByName(CString& name, IFeature*& feature) {
    feature = nullptr;
    IModelDoc* model = m_pModelDoc;
    if (model == nullptr) return 0;
    const CComBSTR bstrName(static_cast<LPCTSTR>(name));
    CComPtr<IFeature> found;
    if (model->GetFeatureByName(bstrName, &found) != S_OK || !found) return 0;
    feature = found.Detach();
    return 1;
}

int KVDocument::GetEdgeByName(CString& name, MOD_EDGE& edge) {
    edge = MOD_EDGE();
    CComPtr<IFeature> feature;
    IFeature* raw = nullptr;
    if (GetFeatureByName(name, raw) == 0) return 0;
    feature.Attach(raw);
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return 0;
    CComQIPtr<IAttribute> attribute(object.p);
    if (!attribute) return 0;
    // The attribute outlives an edge that a rebuild lost or a suppression holds back: only an
    // edge in none of those states is the edge of the name.
    for (const LONG which : {1L, 0L, 2L}) {
        SHORT state = 0;
        if (FAILED(attribute->GetEntityState(which, &state)) || state != 0) return 0;
    }
    CComPtr<IEntity> owner;
    if (attribute->GetOwner(&owner) != S_OK || !owner) return 0;
    CComQIPtr<IEdge> hostEdge(owner.p);
    if (!hostEdge) return 0;
    edge = MOD_EDGE(hostEdge.p);
    return 1;
}

int KVDocument::TransferInitialFeatureNames() {
    if (m_pOriginalModelDoc && m_pModelDoc && m_pOriginalModelDoc.p != m_pModelDoc.p) {
        CComPtr<IFeature> original;
        CComPtr<IFeature> working;
        if (m_pOriginalModelDoc->GetFirstFeature(&original) != S_OK) original.Release();
        if (m_pModelDoc->GetFirstFeature(&working) != S_OK) working.Release();
        for (int pair = 0; pair < kTransferredFeatureCount && original && working; ++pair) {
            if (!CopyName(original, working)) break;
            CComPtr<IFeature> originalSub;
            CComPtr<IFeature> workingSub;
            if (original->GetFirstSubFeature(&originalSub) == S_OK && working->GetFirstSubFeature(&workingSub) == S_OK) {
                while (originalSub && workingSub) {
                    if (!CopyName(originalSub, workingSub)) break;
                    CComPtr<IFeature> nextOriginal;
                    CComPtr<IFeature> nextWorking;
                    if (originalSub->GetNextSubFeature(&nextOriginal) != S_OK) nextOriginal.Release();
                    if (workingSub->GetNextSubFeature(&nextWorking) != S_OK) nextWorking.Release();
                    originalSub = nextOriginal;
                    workingSub = nextWorking;
                }
            }
            CComPtr<IFeature> nextOriginal;
            CComPtr<IFeature> nextWorking;
            if (original->GetNextFeature(&nextOriginal) != S_OK || working->GetNextFeature(&nextWorking) != S_OK) break;
            original = nextOriginal;
            working = nextWorking;
        }
    }
    KVJournalBlock block(L"EditRebuild");
    if (IModelDoc2* model = GetModelDoc2()) {
        VARIANT_BOOL succeeded = VARIANT_FALSE;
        model->EditRebuild(&succeeded);
    }
    return 1;
}
