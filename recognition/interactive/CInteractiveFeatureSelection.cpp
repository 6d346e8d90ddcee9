// CInteractiveFeature: the source of a request's selection. A repetition of a recognised
// feature runs the same recognisers at another place of the part; the user's selection,
// carried over to that place, then lies in the document's CUdfRecogMgr instead of the shared
// interactive selection set, which still holds what the user picked at the first place.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "ui/CPropertyPageDialog.h"

namespace {

int* g_pOldPropertyPageSource = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

}  // namespace

int CInteractiveFeature::GetSelectedEntities(MODENT_LIST& faces, MODENT_LIST& edges) const {
    faces = MODENT_LIST();
    edges = MODENT_LIST();
    if (g_pKVApp == nullptr) return 0;
    if (m_bUdfMode == 1) {
        KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
        CUdfRecogMgr* repetition = document != nullptr ? document->GetUdfRecogMgr() : nullptr;
        if (repetition == nullptr) return 0;
        faces = repetition->m_SelectionFaces;
        edges = repetition->m_SelectionEdges;
        return 1;
    }
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (selection == nullptr) return 0;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    return 1;
}

int CInteractiveFeature::GetPageSelection(MODENT_LIST& faces, MODENT_LIST& edges, MODENT_LIST& endFaces,
                                          int& type) const {
    faces = MODENT_LIST();
    edges = MODENT_LIST();
    endFaces = MODENT_LIST();
    if (g_pKVApp == nullptr) return 0;
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    // While a feature is edited the page is closed and the dialog holds what the user picks.
    if (g_pKVApp->GetPageMode() != 1) {
        CIAFeat* dialog = interactive != nullptr ? interactive->GetIAFeatDlg() : nullptr;
        if (dialog == nullptr) return 0;
        dialog->GetSelectedFaces(faces);
        dialog->GetSelectedEdges(edges);
        dialog->GetSecondSelectionFaces(endFaces);
        type = dialog->GetFeatureType();
        return 1;
    }
    if (*g_pOldPropertyPageSource == 1) {
        CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
        if (page == nullptr) return 0;
        page->GetSelectedFaces(faces);
        page->GetSelectedEdges(edges);
        page->GetSecondSelectionFaces(endFaces);
        type = page->GetFeatureType();
        return 1;
    }
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (selection == nullptr) return 0;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    selection->GetMarkedFaces(endFaces);
    type = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetFeatureType();
    return 1;
}

namespace {

CPropertyPageDialog* OldPage() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    return interactive != nullptr ? interactive->GetOldPage() : nullptr;
}

}  // namespace

int CInteractiveFeature::GetGatedSelection(MODENT_LIST& faces, MODENT_LIST& edges, int& type) const {
    faces = MODENT_LIST();
    edges = MODENT_LIST();
    if (g_pKVApp == nullptr) return 0;
    // Nothing is read while a created feature is edited.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) return 0;
    // Otherwise the dialog's lists reach the recognisers through the shared selection set.
    if (g_pKVApp->GetPageMode() == 1 && *g_pOldPropertyPageSource == 1) {
        CPropertyPageDialog* page = OldPage();
        if (page == nullptr) return 0;
        page->GetSelectedFaces(faces);
        page->GetSelectedEdges(edges);
        type = page->GetFeatureType();
        return 1;
    }
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (selection == nullptr) return 0;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    type = selection->GetFeatureType();
    return 1;
}

int CInteractiveFeature::GetUserInterfaceType(int& type) const {
    if (g_pKVApp == nullptr) return 0;
    if (g_pKVApp->GetPageMode() == 1) {
        if (*g_pOldPropertyPageSource == 1) {
            CPropertyPageDialog* page = OldPage();
            if (page == nullptr) return 0;
            type = page->GetFeatureType();
            return 1;
        }
        type = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetFeatureType();
        return 1;
    }
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    CIAFeat* dialog = interactive != nullptr ? interactive->GetIAFeatDlg() : nullptr;
    if (dialog == nullptr) return 0;
    type = dialog->GetFeatureType();
    return 1;
}
