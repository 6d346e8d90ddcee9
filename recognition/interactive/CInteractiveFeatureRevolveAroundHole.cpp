// CInteractiveFeature: a hole-wizard hole recognised as a revolve about its own axis. The hole
// is built from the selected faces and the chosen hole kind; it is kept when its profile,
// turned a full turn about the axis, puts back exactly what the faces bound.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/holes/HoleObjectsFromFaces.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/patterns/CUdfRecogMgr.h"

namespace {

constexpr double kFullTurn = 6.2831853071796;

/// The hole kind the user chose: the dialog's while a created feature is edited. The older
/// recognition page keeps none, so while it is up there is no kind (false).
bool ChosenHoleKind(KVDocument& document, int& kind) {
    if (g_pKVApp == nullptr || g_pKVApp->GetPageMode() == 1) return false;
    CInteractiveRecogMgr* interactive = document.GetInteractiveRecogMgr();
    CIAFeat* dialog = interactive != nullptr ? interactive->GetIAFeatDlg() : nullptr;
    if (dialog == nullptr) return false;
    kind = dialog->GetHoleKind();
    return true;
}

}  // namespace

int CInteractiveFeature::RecognizeRevolveAroundHole() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST faces;
    int kind = -1;
    if (m_bUdfMode == 1) {
        CUdfRecogMgr* repetition = document->GetUdfRecogMgr();
        if (repetition == nullptr) return 0;
        faces = repetition->m_SelectionFaces;
    } else if (g_pKVApp->GetPageMode() != 1) {
        CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
        CIAFeat* dialog = interactive != nullptr ? interactive->GetIAFeatDlg() : nullptr;
        if (dialog == nullptr) return 0;
        dialog->GetSelectedFaces(faces);
    }
    if (!ChosenHoleKind(*document, kind)) return 0;
    if (faces.num_ents() == 0 || kind == -1) return 0;

    CIfrWizardHole* hole = nullptr;
    if (BuildWizardHoleFromFaces(m_WorkingBody, faces, hole, kind) != 1 || hole == nullptr) {
        delete hole;
        return 0;
    }
    MOD_BODY tool;
    if (BuildRevolvedToolBody(m_WorkingBody, faces, 0, tool) == 0) {
        delete hole;
        return 0;
    }
    m_BodyWithoutFeature = m_WorkingBody.copy();
    if (ApplyToolBody(tool, m_BodyWithoutFeature, 0) == 0) {
        delete hole;
        return 0;
    }
    MOD_BODY check = m_WorkingBody.copy();
    MOD_BODY holeBody;
    hole->GetHoleBody(holeBody);
    MOD_FACE profileFace = holeBody.notNULL() ? holeBody.face() : MOD_FACE();
    CHoleProfile* profile = nullptr;
    if (hole->GetHoleProfile(profile) == 0 || profile == nullptr || profileFace.isNULL()) {
        delete hole;
        return 0;
    }
    FRPosition start;
    FRPosition end;
    GetHoleProfileAxis(profile, start, end);
    FRVector axis = FRVector(normalise(end - start));
    if (CheckRevolvedBodyInHost(check, profileFace, axis, kFullTurn, end, tool, 0, 0) == 0) {
        delete hole;
        return 0;
    }
    m_bBoss = 0;
    m_OriginalBody = m_WorkingBody.copy();
    m_iType = KVFeatureHole;
    m_FeatureSolid = tool;
    m_FeatureList.AddTail(hole);
    return 1;
}
