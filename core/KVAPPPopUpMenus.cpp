// The edit-feature items of the host's pop-up menus of parts: merge back into the solid, and
// the "Extract ..." sub-menu with one item per feature kind.
#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "environment/CQBEnvApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IMenuManager.h"

namespace {

// Adds or removes a fixed set of pop-up menu items for parts. Both public methods end in
// ChangeEditFeaturePopUpMenus, which builds the item texts and callback strings the same way for
// either direction, so that a removal names exactly what an addition registered. Removal first
// asks the options object and does nothing when it reports 0; adding makes no such test.
struct ExtractItem {
    const wchar_t* kind;
    const wchar_t* callback;
};

const ExtractItem kExtractItems[] = {
    {L"Hole", L"@OnExtractHole@OnExtractEditMenuUpdate"},
    {L"Fillet", L"@OnExtractFillet@OnExtractEditMenuUpdate"},
    {L"Chamfer", L"@OnExtractChamfer@OnExtractEditMenuUpdate"},
    {L"Edge Flange", L"@OnExtractEdgeFlange@OnExtractEditMenuUpdate"},
    {L"Hem Flange", L"@OnExtractHem@OnExtractEditMenuUpdate"},
    {L"Revolve", L"@OnExtractRevolve@OnExtractEditMenuUpdate"},
};

} // namespace

void KVAPP::AddEditFeaturePopUpMenus() { ChangeEditFeaturePopUpMenus(true); }

void KVAPP::RemoveEditFeaturePopUpMenus() {
    if (CKVFeatureControls::GetInstance()->GetEditFeaturePopUpMenus() == 0) return;
    ChangeEditFeaturePopUpMenus(false);
}

void KVAPP::ChangeEditFeaturePopUpMenus(bool add) {
    if (!m_pZanthec) return;
    const CQBEnvApp* environment = AppEnv();
    const CString module = environment != nullptr ? environment->GetQBModuleDllName() : CString();
    CString title;
    {
        // The braces limit the resource switch to the loading of the title.
        CResourceSwitch productResources;
        title.LoadString(33023);
    }
    // The texts are paths split by "@": with a title T, the first extract item becomes "T@Extract
    // ...@Hole".
    title += L"@";

    CComPtr<IMenuManager> menus;
    // Only adding goes through the menu manager; removal calls m_pZanthec directly. If no manager
    // comes back, the additions are skipped silently.
    if (add) m_pZanthec->GetMenuManager(&menus);
    auto change = [&](LONG selectionType, const CString& item, const CString& callback) {
        CComBSTR itemText(static_cast<LPCTSTR>(item));
        CComBSTR callbackText(static_cast<LPCTSTR>(callback));
        VARIANT_BOOL done = VARIANT_FALSE;
        if (add) {
            if (menus) menus->AddPopupMenuItem(hostapi::kDocumentPart, selectionType, itemText, callbackText, nullptr, 0,
                                               &done);
        } else {
            m_pZanthec->RemovePopupMenuItem(hostapi::kDocumentPart, selectionType, itemText, callbackText, nullptr, 0,
                                            &done);
        }
    };

    const CString mergeItem = title + L"Merge Back into Solid";
    const CString mergeCallback = module + L"@OnMergeBackIntoSolid@OnMergeBackIntoSolid_Update";
    // Merging back is offered on faces and on body features, the extract items below on faces
    // only.
    change(hostapi::kSelectFace, mergeItem, mergeCallback);
    change(hostapi::kSelectBodyFeature, mergeItem, mergeCallback);
    for (const ExtractItem& extract : kExtractItems)
        change(hostapi::kSelectFace, title + L"Extract ...@" + extract.kind, module + extract.callback);
}
