// The default recognition page's singleton cell and mouse reactions.
#include "ui/CKVNewPropertyPage.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "platform/modeler/MOD_FACE.h"

namespace {

/// The faces of the body at a point of each face with the same geometry.
MODENT_LIST FacesOnBody(const MODENT_LIST& faces, const MOD_BODY& body) {
    MODENT_LIST bodyFaces;
    body.all_faces(bodyFaces);
    MODENT_LIST result;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        const FRPosition point = face.get_point_on_face();
        for (int j = 0; j < bodyFaces.num_ents(); ++j) {
            const MOD_FACE candidate(bodyFaces[j]);
            if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                result.push(candidate);
                break;
            }
        }
    }
    return result;
}

} // namespace

CKVNewPropertyPage* CKVNewPropertyPage::s_pInstance = nullptr;

CKVNewPropertyPage* CKVNewPropertyPage::GetInstance(int create) {
    if (s_pInstance == nullptr && create == 1) s_pInstance = new CKVNewPropertyPage();
    return s_pInstance;
}

void CKVNewPropertyPage::DestroyInstance() { delete s_pInstance; }

int CKVNewPropertyPage::ShowPage(int show, int) {
    m_bShown = show != 0 ? 1 : 0;
    return 1;
}

int CKVNewPropertyPage::RecordSelectionOnBody(const MOD_BODY& body) {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    m_RecordedFaces.clear();
    m_RecordedMarkedFaces.clear();
    m_bRecorded = 0;
    if (selection == nullptr || body.isNULL()) return 1;
    MODENT_LIST faces;
    MODENT_LIST marked;
    selection->GetFaces(faces);
    selection->GetMarkedFaces(marked);
    m_RecordedFaces = FacesOnBody(faces, body);
    m_RecordedMarkedFaces = FacesOnBody(marked, body);
    m_bRecorded = 1;
    return 1;
}

int CKVNewPropertyPage::RestoreSelection() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr || m_bRecorded == 0) return 0;
    selection->CopyFaces(m_RecordedFaces);
    selection->ClearMarkedFaces();
    selection->AddMarkedFaces(m_RecordedMarkedFaces);
    return 1;
}

CKVNewPropertyPage::CKVNewPropertyPage() = default;

CKVNewPropertyPage::~CKVNewPropertyPage() {
    if (s_pInstance == this) s_pInstance = nullptr;
}

void CKVNewPropertyPage::OnViewMouseSelect(int) {}

void CKVNewPropertyPage::OnViewMouseRelease() {}

void CKVNewPropertyPage::SetInstance(CKVNewPropertyPage* page) { s_pInstance = page; }
