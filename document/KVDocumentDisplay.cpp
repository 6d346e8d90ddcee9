// KVDocument: product attributes on the selected edges of chamfer and fillet work and their
// attribute features, the display of the recognised features on the body (the imported
// feature takes the processing body, the faces no longer in the working body are coloured)
// and its clean-up, and the removal of the part links at the document's end.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CDisplayManager.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVJournalBlock.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/HostConstants.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <string>

namespace {

using document_detail::IsDoingEditFeature;

constexpr UINT kEdgeAttributeFormatId = 25030;
// Text looked for inside the names of attribute features when those of chamfers and fillets are
// deleted.
constexpr UINT kChamFilAttributeTextId = 25031;

/// The first "Imported" or "BaseBody" feature of the document; null when it has none.
CComPtr<IFeature> ImportedFeatureOf(IModelDoc* model) {
    CComPtr<IFeature> feature;
    if (model == nullptr || model->GetFirstFeature(&feature) != S_OK) return {};
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        const std::wstring name = type.ToWString();
        if (name == L"Imported" || name == L"BaseBody") return feature;
        CComPtr<IFeature> next;
        // The end of the chain, or a failed step along it, counts as no imported feature.
        if (feature->GetNextFeature(&next) != S_OK) return {};
        feature = next;
    }
    return {};
}

}  // namespace

// Gives an attribute to each selected edge that has no name yet and returns the string from the
// last attachment. It stays empty when the selection holds no such edge.
CString KVDocument::AttachFilletAttribOnGetSelectedEdge() {
    CString attached;
    CComPtr<ISelectionMgr> selection;
    if (!m_pModelDoc || m_pModelDoc->GetSelectionManager(&selection) != S_OK || !selection) return attached;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // The host counts selected objects from 1, so the last index is count itself.
    for (LONG i = 1; i <= count; ++i) {
        LONG type = 0;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != hostapi::kSelectEdge) continue;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) continue;
        CComQIPtr<IEdge> edge(object.p);
        if (!edge) continue;
        CString name;
        GetEdgeName(name, edge);
        // A name marks an edge as already served, so a repeated call does not attach a second
        // attribute. With three edges selected and the second one named, the first and third are
        // served and the third's string is returned.
        if (!name.IsEmpty()) continue;
        CComQIPtr<IEntity> entity(object.p);
        if (entity && g_pKVApp != nullptr) attached = g_pKVApp->AttachZRVAttribute(entity, kEdgeAttributeFormatId);
    }
    return attached;
}

// Collects the matching attribute features into one selection and deletes them together after the
// walk, so the feature chain does not change while it is being followed. The selection is cleared
// first because whatever is still selected at the end would be deleted too.
int KVDocument::DeleteChamFilFeatureAttributes() {
    ClearSelection();
    CString text;
    {
        // The switch lasts only for this block, long enough to load the string.
        CResourceSwitch resources;
        text.LoadString(kChamFilAttributeTextId);
    }
    if (m_pModelDoc) {
        bool first = true;
        CComPtr<IFeature> feature;
        if (m_pModelDoc->GetFirstFeature(&feature) != S_OK) feature.Release();
        while (feature) {
            CComBSTR type;
            CComBSTR name;
            feature->GetTypeName(&type);
            feature->GetName(&name);
            const std::wstring featureName = name.ToWString();
            // The check for an empty text matters: an empty string is found in every name, so
            // without it all attribute features would be selected.
            if (type.ToWString() == L"Attribute" && !text.IsEmpty() &&
                featureName.find(static_cast<LPCTSTR>(text)) != std::wstring::npos) {
                VARIANT_BOOL selected = VARIANT_FALSE;
                // The first match starts a new selection and the later ones are appended to it.
                m_pModelDoc->SelectByID(name, CComBSTR(L"ATTRIBUTE"), 0.0, 0.0, 0.0, first ? VARIANT_FALSE : VARIANT_TRUE,
                                        0, &selected);
                first = false;
            }
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) next.Release();
            feature = next;
        }
    }
    DeleteSelection(0);
    WindowRedraw();
    return 1;
}

// Decides whether the display must work on the part's own body. A pass above 1, a fresh part
// already created or local recognition is enough. At pass 1 it also needs no fresh part requested
// and an undo state count other than 1: a count of 2 gives 1, a count of 1 gives 0. Without a
// manager the pass counts as 0.
int KVDocument::AreRecognizedFeaturesOnPart() {
    const CAutomaticRecogMgr* manager = m_pAutomaticRecogMgr;
    const int pass = manager != nullptr ? manager->m_nPassNumber : 0;
    if (pass > 1 || m_bFreshPartCreated == 1 || m_bLocalRecognition == 1) return 1;
    return m_bCreateFreshPartDocument == 0 && pass == 1 && GetUndoStateCount() != 1 ? 1 : 0;
}

namespace {

/// What both forms of the display share; reference is null for the working body.
int DisplayOnBody(KVDocument& document, MOD_BODY* reference) {
    // The order matters: the setup runs before the processing body is asked for, and the imported
    // feature has that body before the face list is generated and displayed. A return of 0 means
    // the display is switched off or the part gave no body; in the second case the setup has
    // already run.
    if (KVDocument::m_bShowRecognizedFeatures != 1) return 0;
    CDisplayManager* display = document.GetDisplayManager();
    if (reference != nullptr) {
        display->PreDisplaySetup(*reference);
    } else {
        display->PreDisplaySetup();
    }
    const bool onPart = document.AreRecognizedFeaturesOnPart() == 1;
    if (onPart) {
        IPartDoc* part = document.GetPartDoc();
        CComPtr<IBody2> body;
        if (part == nullptr || part->GetBody(&body) != S_OK || !body) return 0;
        // A part without an imported feature skips only the body replacement; naming, colouring
        // and display still follow.
        if (const CComPtr<IFeature> imported = ImportedFeatureOf(document.GetModelDoc())) {
            MOD_BODY processing;
            display->GetBodyForProcessing(processing);
            SHORT replaced = 0;
            if (processing.notNULL()) imported->SetBody(processing.data(), &replaced);
        }
        document.SetImportedFeatureName();
        KVJournalBlock::RecordEmpty(L"ForceRebuild");
    }
    // Only the working-body form switches the view to shaded; with a reference body the view mode
    // is left as it is.
    if (reference == nullptr && document.GetModelDoc() != nullptr) document.GetModelDoc()->ViewShaded();
    document.InitFaceColorManager();
    if (onPart) display->GenerateNewFaceListToDisplay();
    display->Display();
    return 1;
}

}  // namespace

int KVDocument::DisplayFeaturesOnBody() { return DisplayOnBody(*this, nullptr); }

int KVDocument::DisplayFeaturesOnBody(MOD_BODY& referenceBody) { return DisplayOnBody(*this, &referenceBody); }

// Counterpart of the PreDisplaySetup call that starts both display forms.
int KVDocument::CleanupDisplayFeaturesOnBody() {
    GetDisplayManager()->PostDisplayCleanup();
    return 1;
}

// A null initial body leaves nothing to remove and still counts as success. While a feature is
// being edited only the local part links go; otherwise RemovePartLinks is used.
int KVDocument::RemoveAttributesOnBody() {
    if (m_InitialWorkingBody.isNULL()) return 1;
    if (IsDoingEditFeature()) {
        RemoveLocalPartLinks(m_InitialWorkingBody);
    } else {
        RemovePartLinks(m_InitialWorkingBody);
    }
    return 1;
}
