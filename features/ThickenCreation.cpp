// The host creation of boss and cut thickens.
#include "features/ThickenCreation.h"

#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFS.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace thickendetail {

namespace {

// One fixed value for both boss and cut; it is not measured from the solid.
constexpr double kThickness = 0.001;

// Deletion works on the selection, so the selection is cleared first and nothing is deleted unless
// the named surface was selected.
void DeleteFeatureNamed(IModelDoc* model, const CComBSTR& name) {
    model->ClearSelection(0);
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(name, CComBSTR(L"REFSURFACE"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    VARIANT_BOOL deleted = VARIANT_FALSE;
    if (selected != VARIANT_FALSE) model->DeleteSelection(hostapi::kDeleteChildren, &deleted);
}

}  // namespace

int CreateThicken(KVDocument* document, AFS* afs, bool boss) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (document == nullptr || feature == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    IPartDoc* part = document->GetPartDoc();
    if (model == nullptr || part == nullptr) return 0;
    // The host gets a copy, so the atomic feature keeps its own solid. The copy is deleted right
    // after the insertion, before the result is tested, so both outcomes release it.
    MOD_BODY copy = feature->get_solid().copy();
    if (copy.isNULL()) return 0;

    CComPtr<IFeature> surface;
    const HRESULT inserted = part->CreateFeatureFromBody2(copy.data(), 1, &surface);
    copy.delete_body();
    if (inserted != S_OK || !surface) {
        // The feature-count check does not exist yet at this point, so the error code is set
        // directly.
        document->m_nErrorCode = 1004;
        return 0;
    }
    CComBSTR name;
    surface->GetName(&name);
    model->ClearSelection(0);
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(name, CComBSTR(L"REFSURFACE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0, &selected);

    // Constructed after the surface insertion, so that it brackets the thicken request alone. Its
    // Finish decides the return value, which can differ from made.
    CFeatureCountCheck check(document);
    const HRESULT status =
        boss ? model->FeatureBossThicken(kThickness, 0, 0, 1) : model->FeatureCutThicken(kThickness, 0, 0, 1);
    const bool made = status == S_OK;
    if (!made) {
        DeleteFeatureNamed(model, name);
        return check.Finish(false);
    }
    document->SetCurrentFeatureName();
    return check.Finish(true);
}

}  // namespace thickendetail
