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
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/holes/HoleCandidateKinds.h"
#include "recognition/holes/HoleObjectsFromFaces.h"
#include "recognition/interactive/CInteractiveFeature.h"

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

/// The faces of the body that stand where the given faces stand: the given face itself when it
/// is the body's, else the body's face that holds a point of it with the same surface. The
/// feature's faces may belong to the body copy its recognition worked on.
MODENT_LIST FacesOnBody(const MOD_BODY& body, const MODENT_LIST& faces) {
    MODENT_LIST own;
    body.all_faces(own);
    MODENT_LIST result;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        if (own.find(face) != 0) {
            result.add(face);
            continue;
        }
        const FRPosition point = face.get_point_on_face();
        for (int j = 0; j < own.num_ents(); ++j) {
            const MOD_FACE candidate(own[j]);
            if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                result.add(candidate);
                break;
            }
        }
    }
    return result;
}

/// The hole the faces make of the first kind the feature's solid allows that builds one.
int BuildHoleOfCandidateKinds(const MODENT_LIST& faces, const MOD_BODY& workingBody, const MOD_BODY& solid,
                              CObject*& result) {
    result = nullptr;
    if (solid.isNULL()) return 0;
    MOD_BODY profileSolid = solid;
    int* kinds = nullptr;
    int count = 0;
    if (GetCandidateHoleKinds(profileSolid, FRUnitVector(), kinds, count) == 0 || kinds == nullptr || count <= 0) {
        delete[] kinds;
        return 0;
    }
    CIfrWizardHole* hole = nullptr;
    for (int i = 0; i < count && hole == nullptr; ++i) {
        MOD_BODY body = workingBody;
        MODENT_LIST holeFaces = faces;
        CIfrWizardHole* made = nullptr;
        if (BuildWizardHoleFromFaces(body, holeFaces, made, kinds[i]) == 1 && made != nullptr) hole = made;
        else delete made;
    }
    delete[] kinds;
    result = hole;
    return hole != nullptr ? 1 : 0;
}

}  // namespace

int RerecognizeAsCutRevolve(const MODENT_LIST& faces, const MOD_BODY& workingBody, CInteractiveFeature& target,
                            int kind) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || workingBody.isNULL() || faces.num_ents() == 0) return 0;
    CInteractiveFeature temporary(document->GetInteractiveFeatureManager());
    const int hole = kind == KVFeatureHole ? 1 : 0;
    MODENT_LIST axisFaces = faces;
    FRUnitVector axisDirection;
    FRPosition axisPoint;
    if (FindRevolveAxisFromFaces(nullptr, axisFaces, axisDirection, axisPoint, hole) != 1) return 0;
    MOD_BODY body = workingBody;
    MODENT_LIST toolFaces = faces;
    MOD_BODY tool;
    if (temporary.BuildRevolvedToolBody(body, toolFaces, 0, tool) != 1) return 0;
    MOD_FACE profile;
    MOD_BODY sheet;
    double angle = 0.0;
    FRVector direction;
    FRPosition centre1;
    FRPosition centre2;
    int fullRevolve = 0;
    double fullAngle = 0.0;
    if (RecognizeRevolveParamsFromFaces(workingBody, faces, profile, sheet, angle, axisPoint, direction, centre1,
                                        centre2, fullRevolve, fullAngle) != 1)
        return 0;
    MOD_BODY check = workingBody.copy();
    FRPosition checkPoint = centre1;
    if (temporary.CheckRevolvedBodyInHost(check, profile, direction, angle, checkPoint, tool, 0, 1) != 1) return 0;
    auto* revolve =
        new CIfrCutRevolveFeature(workingBody, profile, sheet, direction.normalize(), angle, axisPoint, 0.0, 0);
    // The target owns the descriptions it gives up: dropping them unfreed would lose them.
    CObList& list = target.GetFeatureList();
    while (!list.IsEmpty()) delete static_cast<KVFeature*>(list.RemoveHead());
    list.AddTail(revolve);
    return 1;
}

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
        // The manager finds the faces again on its copy of the body: they must be the body's own.
        const MODENT_LIST bodyFaces = FacesOnBody(workingBody, faces);
        if (bodyFaces.num_ents() != faces.num_ents()) return 0;
        CIfrFeature* hole = holes->RerecognizeAsHole(workingBody, bodyFaces);
        if (hole != nullptr) {
            result = hole;
            return 1;
        }
        return BuildHoleOfCandidateKinds(bodyFaces, workingBody, solid, result);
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
