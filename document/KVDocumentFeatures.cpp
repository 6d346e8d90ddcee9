// KVDocument: the recognised features of the document (the common list and the feature being
// created), the managers the feature objects work through, and the host helpers they call:
// clearing the selection, naming a feature after the newest host feature, picking a face.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "features/KVFeature.h"
#include "features/detail/ModelerHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

namespace {
constexpr const wchar_t* kFlatPatternType = L"FlatPattern";
}

KVDocumentFeatureData::KVDocumentFeatureData() = default;

KVDocumentFeatureData::~KVDocumentFeatureData() {
    delete m_pInteractiveFeatureManager;
    m_pInteractiveFeatureManager = nullptr;
    delete m_pAutomaticRecogMgr;
    m_pAutomaticRecogMgr = nullptr;
    m_pCurrentFeature = nullptr;
    while (!m_FeatureList.IsEmpty()) delete m_FeatureList.RemoveHead();
}

CObList& KVDocument::GetFeatureList() { return m_FeatureData.m_FeatureList; }

KVFeature* KVDocument::GetCurrentFeature() const { return m_FeatureData.m_pCurrentFeature; }

void KVDocument::SetCurrentFeature(KVFeature* feature) { m_FeatureData.m_pCurrentFeature = feature; }

IPartDoc* KVDocument::GetPartDoc() {
    if (!m_FeatureData.m_pPartDoc && m_pModelDoc) m_pModelDoc.QueryInterface(&m_FeatureData.m_pPartDoc);
    return m_FeatureData.m_pPartDoc;
}

CAutomaticRecogMgr* KVDocument::GetRefPlaneMgr() {
    if (m_FeatureData.m_pAutomaticRecogMgr == nullptr) m_FeatureData.m_pAutomaticRecogMgr = new CAutomaticRecogMgr(this);
    return m_FeatureData.m_pAutomaticRecogMgr;
}

CInteractiveFeatureManager* KVDocument::GetInteractiveFeatureManager() {
    if (m_FeatureData.m_pInteractiveFeatureManager == nullptr)
        m_FeatureData.m_pInteractiveFeatureManager = new CInteractiveFeatureManager(this);
    return m_FeatureData.m_pInteractiveFeatureManager;
}

int KVDocument::ClearSelection() {
    if (m_pModelDoc) m_pModelDoc->ClearSelection(hostapi::kClearWholeSelection);
    return 1;
}

void KVDocument::ClearSelection2() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) == S_OK && active) active->ClearSelection(hostapi::kClearWholeSelection);
}

int KVDocument::SetCurrentFeatureName() {
    KVFeature* current = m_FeatureData.m_pCurrentFeature;
    if (current == nullptr) return 0;
    CString name;
    CString typeName;
    if (GetLastFeatureName(name, typeName) == 0) return 0;
    current->SetName(name);
    return 1;
}

int KVDocument::GetLastFeature(IFeature*& feature) {
    feature = nullptr;
    if (!m_pModelDoc) return 0;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> candidate;
        if (m_pModelDoc->GetFeatureFromEnd(position, &candidate) != S_OK || !candidate) return 0;
        CComBSTR typeName;
        candidate->GetTypeName(&typeName);
        if (typeName.ToWString() == kFlatPatternType) continue;
        feature = candidate.Detach();
        return 1;
    }
}

int KVDocument::GetLastFeatureName(CString& name, CString& typeName) {
    CComPtr<IFeature> last;
    IFeature* raw = nullptr;
    if (GetLastFeature(raw) == 0) return 0;
    last.Attach(raw);
    CComBSTR hostName;
    if (last->GetName(&hostName) != S_OK || hostName.Length() == 0) return 0;
    CComBSTR hostType;
    last->GetTypeName(&hostType);
    name = CString(hostName.ToWString());
    typeName = CString(hostType.ToWString());
    return 1;
}

int KVDocument::ChamFilPickFace(FRPosition& point, int first, IFace2*& face, int flag) {
    face = nullptr;
    IPartDoc* part = GetPartDoc();
    CComPtr<IBody2> hostBody;
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody) return 0;
    const MOD_BODY body(hostBody.p);
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE picked;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        LONG state = hostapi::kPointOutside;
        candidate.data()->ClassifyPoint(point.x(), point.y(), point.z(), &state);
        if (state == hostapi::kPointOutside) continue;
        picked = candidate;
        if (flag != 0) break;
    }
    if (picked.isNULL()) return 0;
    CComVariant objects;
    objects.vt = VT_ARRAY | VT_DISPATCH;
    objects.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(objects.parray, &index, static_cast<IDispatch*>(picked.data()));
    LONG count = 0;
    m_pModelDoc->MultiSelect(objects, first != 0 ? VARIANT_FALSE : VARIANT_TRUE, &count);
    if (count < 1) return 0;
    face = picked.data();
    face->AddRef();
    return 1;
}

int KVDocument::IsSketchMappable(MOD_FACE& face) { return featurehelpers::IsPlanarFace(face) ? 1 : 0; }
