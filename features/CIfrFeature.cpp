// CIfrFeature and the thicken descriptions.
#include "features/CIfrFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/AFS.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {

// Makes boss and cut thickens in the host from a solid held by the description, and gives
// CIfrFeature its default behaviour. Both thicken classes copy their solid when built, delete that
// copy when destroyed and hand it to CreateThicken, which inserts a further copy as a surface,
// selects it and then requests the thicken. That order matters because the host call receives no
// surface: it acts on the current selection. The outcome goes out through the return value and, on
// a refused or uncounted thicken, the document's m_nErrorCode.
constexpr double kThickness = 0.001;
constexpr int kErrorFeatureCount = 1004;

// Copies because the thicken destructors delete the body they hold, which must not be the atomic
// feature's own solid. A null afs, or one without a feature, gives a default MOD_BODY.
MOD_BODY SolidCopyOf(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    return feature != nullptr ? feature->get_solid().copy() : MOD_BODY();
}

/// The host's thicken of the selected surface feature, filling the volume it encloses.
HRESULT RequestHostThicken(IModelDoc* document, bool boss, double thickness) {
    if (document == nullptr) return E_POINTER;
    return boss ? document->FeatureBossThicken(thickness, 0, 0, 1) : document->FeatureCutThicken(thickness, 0, 0, 1);
}

int CreateThicken(const MOD_BODY& body, bool boss) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    IPartDoc* part = document->GetPartDoc();
    MOD_BODY copy = body.copy();
    if (model == nullptr || part == nullptr || copy.isNULL()) return 0;
    CComPtr<IFeature> inserted;
    // Inserted as a surface feature: the thicken takes a surface, and a solid inserted as a
    // body would already be the material the thicken is to add.
    if (part->CreateFeatureFromBody2(copy.data(), 1, &inserted) != S_OK || !inserted) return 0;
    IFeature* last = nullptr;
    // Selection goes by name, so the inserted surface is fetched again as the document's last
    // feature; the reference is released once the name is read.
    if (document->GetLastFeature(last) == 1 && last != nullptr) {
        CComBSTR name;
        last->GetName(&name);
        last->Release();
        VARIANT_BOOL selected = VARIANT_FALSE;
        model->SelectByID(name, CComBSTR(L"REFSURFACE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0, &selected);
    }
    const bool counting = KVDocument::m_bPerformFeatCountCheck == 1;
    // Counted after the surface went in, so that only the thicken is measured: 7 here requires 8
    // afterwards, and 7 again takes the failure path.
    const int before = counting ? document->GetRefPlaneMgr()->CountHostFeatures() : 0;
    const HRESULT thickened = RequestHostThicken(model, boss, kThickness);
    document->SetCurrentFeatureName();
    // A refused thicken leaves the part without the feature: that is no success, whether or
    // not the features are counted.
    if (thickened != S_OK) {
        // When failed creations are allowed, a result of 1 does not prove that a thicken exists.
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
            return 1;
        }
        document->m_nErrorCode = kErrorFeatureCount;
        return 0;
    }
    if (counting && document->GetRefPlaneMgr()->CountHostFeatures() != before + 1) {
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
            return 1;
        }
        document->m_nErrorCode = kErrorFeatureCount;
        return 0;
    }
    return 1;
}

}  // namespace

CIfrFeature::CIfrFeature() = default;

CIfrFeature::~CIfrFeature() = default;

int CIfrFeature::CreateInModeller() { return 1; }

int CIfrFeature::Clone(CIfrFeature*& clone) {
    // The base flag is not carried over: a source set to 0 still yields a clone with 1.
    clone = new CIfrFeature;
    return 1;
}

int CIfrFeature::SetBaseFlag(int baseFlag) {
    m_bBaseFlag = baseFlag;
    return 1;
}

int CIfrFeature::GetBaseFlag(int& baseFlag) {
    baseFlag = m_bBaseFlag;
    return 1;
}

CIfrFeatureBossThicken::CIfrFeatureBossThicken(MOD_BODY body) : m_ThickenBody(body.copy()) {}

CIfrFeatureBossThicken::CIfrFeatureBossThicken(AFS* afs) : m_ThickenBody(SolidCopyOf(afs)) {}

CIfrFeatureBossThicken::~CIfrFeatureBossThicken() { m_ThickenBody.delete_body(); }

int CIfrFeatureBossThicken::CreateInModeller() { return CreateThicken(m_ThickenBody, true); }

CIfrFeatureCutThicken::CIfrFeatureCutThicken(MOD_BODY body) : m_ThickenBody(body.copy()) {}

CIfrFeatureCutThicken::CIfrFeatureCutThicken(AFS* afs) : m_ThickenBody(SolidCopyOf(afs)) {}

CIfrFeatureCutThicken::~CIfrFeatureCutThicken() { m_ThickenBody.delete_body(); }

// False picks FeatureCutThicken; every other step is shared with the boss.
int CIfrFeatureCutThicken::CreateInModeller() { return CreateThicken(m_ThickenBody, false); }
