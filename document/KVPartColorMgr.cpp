// KVPartColorMgr: the part's material values saved, replaced by the display colour, restored.
#include "document/KVPartColorMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "document/KVFaceColorMgr.h"
#include "platform/host/IPartDoc.h"
#include "ui/ui_GlobalUiData.h"

#include <algorithm>

namespace {

/// The part colour while recoloured faces are shown (RGB 255, 255, 185).
constexpr COLORREF kDefaultPartColorWhileShown = 0xB9FFFF;

// The pointer stays null without a document, without a model, or when the model does not offer
// IPartDoc, so the callers need only one test.
CComPtr<IPartDoc> PartOf(KVDocument* document) {
    CComPtr<IPartDoc> part;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model != nullptr) model->QueryInterface(IID_PPV_ARGS(&part));
    return part;
}

COLORREF PartColorWhileShown() {
    const ui_GlobalUiData* colours = g_pKVApp != nullptr ? g_pKVApp->GetGlobUiData() : nullptr;
    return colours != nullptr ? colours->GetPartColorWhileShown() : kDefaultPartColorWhileShown;
}

}  // namespace

KVPartColorMgr::KVPartColorMgr(KVDocument* document) : m_pDocument(document) {}

KVPartColorMgr::~KVPartColorMgr() = default;

int KVPartColorMgr::SaveNSetPartColorValues() {
    const CComPtr<IPartDoc> part = PartOf(m_pDocument);
    if (!part) return 0;
    part->GetMaterialPropertyValues(m_SavedValues);
    double shown[9];
    // ColorRefToMaterial writes elements 0 to 2 only, so the copy supplies the other six from the
    // part. With the default colour the first three become 1.0, 1.0 and 185 / 255, about 0.725.
    std::copy(m_SavedValues, m_SavedValues + 9, shown);
    ColorRefToMaterial(PartColorWhileShown(), shown);
    part->SetMaterialPropertyValues(shown);
    return 1;
}

// Relies on an earlier SaveNSetPartColorValues: before one, the saved values are nine zeros, and
// those would be set on the part.
int KVPartColorMgr::RestorePartColorValues() {
    const CComPtr<IPartDoc> part = PartOf(m_pDocument);
    if (!part) return 0;
    part->SetMaterialPropertyValues(m_SavedValues);
    return 1;
}
