// CDisplayManager: the shown body, its linked processing copy and the faces coloured after
// recognition.
#include "document/CDisplayManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVFaceColorMgr.h"
#include "document/KVPartColorMgr.h"
#include "modeler/PartLinks.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_FACE.h"
#include "ui/ui_GlobalUiData.h"

// Keeps the list of faces to colour after recognition and moves it between three bodies: the
// display body, its processing copy and the host part's body. The list starts as every face of the
// display body, and PreDisplaySetup then strikes out those the working body still links to.
// GenerateNewFaceListToDisplay exchanges the rest for host faces, and Display colours them.
// PostDisplayCleanup undoes the colouring and drops the list, after which the steps that read it
// have nothing to work on until it is filled again. Part links are what identify the same face
// across the bodies.
IMPLEMENT_DYNAMIC(CDisplayManager, CObject)

namespace {

using document_detail::IsDoingEditFeature;

/// The colour of the faces that recognition did not account for (RGB 255, 75, 75).
constexpr COLORREF kDefaultUnaccountedFaceColor = 0x4B4BFF;

/// Each face of the body whose part link is one of the listed display faces, in list order.
MODENT_LIST FacesLinkedTo(const MODENT_LIST& displayFaces, const MOD_BODY& body) {
    // A listed face without a counterpart in the body adds nothing, so the result can be shorter
    // than the input; callers detect a loss by comparing counts.
    MODENT_LIST linked;
    MODENT_LIST bodyFaces;
    body.all_faces(bodyFaces);
    for (int i = 0; i < displayFaces.num_ents(); ++i) {
        const MOD_FACE wanted(displayFaces[i]);
        for (int j = 0; j < bodyFaces.num_ents(); ++j) {
            const MOD_FACE candidate(bodyFaces[j]);
            if (GetPartLinkFace(candidate) == wanted) {
                linked.push(candidate);
                // The first body face that links to the wanted one is taken, so each listed face
                // yields at most one entry.
                break;
            }
        }
    }
    return linked;
}

}  // namespace

CDisplayManager::CDisplayManager(KVDocument* document) : m_pDocument(document) {}

CDisplayManager::~CDisplayManager() {
    // Only the face list is owned here; the document pointer is borrowed and left alone.
    delete m_pFaceList;
    m_pFaceList = nullptr;
}

void CDisplayManager::RefillFaceList() {
    if (m_pFaceList == nullptr) m_pFaceList = new MODENT_LIST;
    m_DisplayBody.all_faces(*m_pFaceList);
}

int CDisplayManager::SetBodyToDisplay(const MOD_BODY& body) {
    // Tested before anything changes, so a null body leaves the previous display body, list and
    // processing copy in place.
    if (body.isNULL()) return 0;
    m_DisplayBody = body;
    delete m_pFaceList;
    m_pFaceList = new MODENT_LIST;
    m_DisplayBody.all_faces(*m_pFaceList);
    // Made from the stored display body, so the copy's links lead to the same faces the list
    // holds. While a feature is being edited, the local kind of part link is used instead.
    m_ProcessingBody = IsDoingEditFeature() ? CopyBodyWithLocalPartLinks(m_DisplayBody) : CopyBodyWithPartLinks(m_DisplayBody);
    return 1;
}

int CDisplayManager::GetBodyForProcessing(MOD_BODY& body) {
    body = m_ProcessingBody;
    return 1;
}

int CDisplayManager::ReInitDisplayManager() {
    RefillFaceList();
    m_ProcessingBody = CopyBodyWithPartLinks(m_DisplayBody);
    return 1;
}

int CDisplayManager::PreDisplaySetup() {
    if (m_pDocument == nullptr) return 1;
    return PreDisplaySetup(m_pDocument->m_WorkingBody);
}

int CDisplayManager::PreDisplaySetup(MOD_BODY& referenceBody) {
    if (m_pFaceList == nullptr) return 1;
    MODENT_LIST faces;
    referenceBody.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE linked = GetPartLinkFace(MOD_FACE(faces[i]));
        // What stays is what the reference body lost. With display faces A, B and C and a
        // reference body whose faces link to A and C, only B remains. Faces without a link are
        // passed over.
        if (linked.notNULL()) m_pFaceList->remove(linked);
    }
    return 1;
}

int CDisplayManager::GenerateNewFaceListToDisplay() {
    if (m_pDocument == nullptr || m_pFaceList == nullptr) return 1;
    // Without recognized features on the part the list keeps its display body faces, and this
    // counts as success.
    if (m_pDocument->AreRecognizedFeaturesOnPart() == 0) return 1;
    // The listed faces belong to the display body; the processing body's faces link to them,
    // and the host part's faces (rebuilt from the processing body) link to the same ones.
    *m_pFaceList = FacesLinkedTo(*m_pFaceList, m_ProcessingBody);
    IPartDoc* part = m_pDocument->GetPartDoc();
    CComPtr<IBody2> hostBody;
    // A return here leaves the list holding processing body faces, since it was exchanged above.
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody) return 0;
    // Goes back from the processing faces to the display faces, because the host faces link to
    // those and not to the processing copy.
    MODENT_LIST displayFaces;
    for (int i = 0; i < m_pFaceList->num_ents(); ++i)
        displayFaces.push(GetPartLinkFace(MOD_FACE(m_pFaceList->operator[](i))));
    const MODENT_LIST onPart = FacesLinkedTo(displayFaces, MOD_BODY(hostBody.p));
    // Every face must be found again: three display faces with two host counterparts give 2
    // against 3, and the host faces are not taken over.
    if (onPart.num_ents() != displayFaces.num_ents()) return 0;
    *m_pFaceList = onPart;
    return 1;
}

int CDisplayManager::Display() {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    // The active document receives the face colours and the redraw; the manager's own document
    // stands in when none is active.
    if (current == nullptr) current = m_pDocument;
    const ui_GlobalUiData* colours = g_pKVApp != nullptr ? g_pKVApp->GetGlobUiData() : nullptr;
    const COLORREF colour = colours != nullptr ? colours->GetUnaccountedFaceColor() : kDefaultUnaccountedFaceColor;
    KVFaceColorMgr* faceColours = current != nullptr ? current->GetFaceColorManager() : nullptr;
    if (faceColours != nullptr && m_pFaceList != nullptr)
        for (int i = 0; i < m_pFaceList->num_ents(); ++i) faceColours->AddFace(MOD_FACE(m_pFaceList->operator[](i)), colour);
    // Saves the part's colour values before setting the display ones; PostDisplayCleanup restores
    // them, so the two calls belong together.
    if (m_pDocument != nullptr && m_pDocument->GetPartColorManager() != nullptr)
        m_pDocument->GetPartColorManager()->SaveNSetPartColorValues();
    if (current != nullptr) current->WindowRedraw();
    return 1;
}

int CDisplayManager::PostDisplayCleanup() {
    if (m_pDocument != nullptr && m_pDocument->GetPartColorManager() != nullptr)
        m_pDocument->GetPartColorManager()->RestorePartColorValues();
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (current == nullptr) current = m_pDocument;
    if (current != nullptr && current->GetFaceColorManager() != nullptr) current->GetFaceColorManager()->RemoveAllFaces();
    delete m_pFaceList;
    // Null marks the list as absent, which PreDisplaySetup, GenerateNewFaceListToDisplay and
    // Display test before using it.
    m_pFaceList = nullptr;
    return 1;
}
