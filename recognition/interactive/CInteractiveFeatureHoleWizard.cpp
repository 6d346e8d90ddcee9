// CInteractiveFeature: the interactive hole-wizard hole. The selected faces are carried by the
// delete-faces marker onto a copy of the working body, the document's hole manager recognises
// the hole there and fills it in that copy, and this object keeps the hole object with its
// faces, solid, axis and radius.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "modeler/AFRList.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "ui/CPropertyPageDialog.h"

namespace {

int* const g_pOldPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

/// The faces the older recognition page holds, when a repetition runs with that page switched
/// on outside an edit; false when the page is not the source.
bool FacesOfOldPage(KVDocument& document, MODENT_LIST& faces) {
    if (*g_pOldPageSwitch != 1) return false;
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) return false;
    CInteractiveRecogMgr* interactive = document.GetInteractiveRecogMgr();
    CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
    if (page == nullptr) return false;
    faces = MODENT_LIST();
    page->GetSelectedFaces(faces);
    return true;
}

}  // namespace

int CInteractiveFeature::RecognizeHoleWizard() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    MODENT_LIST selected;
    MODENT_LIST edges;
    if (m_bUdfMode != 1 || !FacesOfOldPage(*document, selected)) {
        if (GetSelectedEntities(selected, edges) == 0) return 0;
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        if (m_bUdfMode != 1 && selection != nullptr) selection->GetExtraFaces(selected);
    }
    // The selection may name the host's faces rather than the working body's own.
    const MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    MODENT_LIST all;
    m_BodyWithoutFeature.all_faces(all);
    AFRList<IFace*> marked;
    for (int i = 0; i < all.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(all[i]))) marked.add(static_cast<IFace*>(MOD_FACE(all[i]).data()));
    ClearDelFacesMarks(m_BodyWithoutFeature);
    if (marked.num_entry() == 0) return 0;

    CHolesManager* holes = document->GetHolesManager();
    if (holes == nullptr) return 0;
    MODENT_LIST featureFaces;
    MOD_BODY featureSolid;
    double radius = 0.0;
    IBody* body = m_BodyWithoutFeature.data();
    CIfrWizardHole* hole = holes->RecognizeInteractive(body, marked, featureFaces, featureSolid, &radius);
    if (hole == nullptr) return 0;
    hole->GetDirection(m_Direction);
    m_dHoleRadius = radius;
    m_iType = KVFeatureHole;
    m_FeatureList.AddTail(hole);
    m_FeatureFaces = featureFaces;
    m_FeatureSolid = featureSolid;
    return 1;
}
