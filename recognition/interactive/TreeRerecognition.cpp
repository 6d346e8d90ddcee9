// Re-recognition of a feature's faces as a revolve or a hole: the revolve is proven on a copy of
// the working body by the document's revolves manager, with the feature's solid as the volume
// the revolve must reproduce; the hole comes from the document's holes manager.
#include "recognition/interactive/TreeRerecognition.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "features/KVFeature.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/holes/CHolesManager.h"

namespace {

/// The faces the revolve's axis is sought on: a single face together with its neighbours.
MODENT_LIST AxisFaces(const MODENT_LIST& faces) {
    if (faces.num_ents() != 1) return faces;
    const MOD_FACE face(faces[0]);
    MODENT_LIST around;
    if (face.notNULL()) face.get_adjacent_faces(around, nullptr, nullptr);
    around.add(face);
    return around;
}

}  // namespace

int RerecognizeAsRevolveOrHole(const MODENT_LIST& faces, const MOD_BODY& workingBody, int kind, const MOD_BODY& solid,
                               CObject*& result) {
    result = nullptr;
    if (kind != KVFeatureBossRevolve && kind != KVFeatureCutRevolve && kind != KVFeatureHole) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || workingBody.isNULL() || faces.num_ents() == 0) return 0;
    // Some face must turn about an axis, and none may be of a kind that cannot.
    if (CRevolvesMgr::ValidFacesForRevolve(AxisFaces(faces)) != 1) return 0;

    if (kind == KVFeatureHole) {
        CHolesManager* holes = document->GetHolesManager();
        if (holes == nullptr) return 0;
        // The faces are the body's own: the manager finds them again on its copy of it.
        CIfrFeature* hole = holes->RerecognizeAsHole(workingBody, faces);
        if (hole == nullptr) return 0;
        result = hole;
        return 1;
    }

    CRevolvesMgr* revolves = document->GetRevolvesManager();
    if (revolves == nullptr || solid.isNULL()) return 0;
    MOD_BODY body = workingBody.copy();
    MOD_BODY featureBody = solid.copy();
    MODENT_LIST chainFaces = faces;
    const IfrVolumeType_e type = kind == KVFeatureBossRevolve ? IfrVolumeBoss : IfrVolumeCut;
    CIfrRevolveFeature* revolve = revolves->MakeRevolve(nullptr, body, type, featureBody, chainFaces);
    if (body.notNULL()) body.delete_body();
    if (revolve == nullptr) {
        if (featureBody.notNULL()) featureBody.delete_body();
        return 0;
    }
    // The other kind of revolve is not what was asked for.
    const bool boss = dynamic_cast<CIfrBossRevolveFeature*>(revolve) != nullptr;
    if (boss != (kind == KVFeatureBossRevolve)) {
        delete revolve;
        return 0;
    }
    result = revolve;
    return 1;
}

int ReRecognizeFacesAsType(const MODENT_LIST& faces, const MOD_BODY& body, int target, const MOD_BODY& solid,
                           CIfrFeature*& result) {
    result = nullptr;
    CObject* made = nullptr;
    if (RerecognizeAsRevolveOrHole(faces, body, target, solid, made) == 0) return 0;
    result = dynamic_cast<CIfrFeature*>(made);
    if (result == nullptr) {
        delete made;
        return 0;
    }
    return 1;
}
