/*
 * Deletes one feature from a model by its name, through the model's selection, and returns
 * silently when the name or the selection cannot be had.
 */
#include "features/BrokenFeature.h"

#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"

void DeleteBrokenFeature(IModelDoc* model, IFeature* feature) {
    if (model == nullptr || feature == nullptr) return;
    CComBSTR name;
    if (feature->GetName(&name) != S_OK) return;
    // Anything still selected would be deleted too, as DeleteSelection takes no feature of its
    // own.
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComBSTR type(L"BODYFEATURE");
    if (model->SelectByID(name, type, 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected) != S_OK || selected == VARIANT_FALSE)
        return;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    model->DeleteSelection(hostapi::kDeleteAbsorbed | hostapi::kDeleteChildren, &deleted);
    model->ClearSelection(hostapi::kClearWholeSelection);
}
