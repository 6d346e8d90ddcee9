// CInteractiveFeature: the interactive boss and cut revolve. The selected faces are turned into
// the feature's volume by face deletion, the document's revolve manager proves the profile, axis
// and angle that revolve into that volume and takes it out of a copy of the working body, and
// the revolve description is kept.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrRevolveFeature.h"
#include "platform/engine/FROutcome.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/families/CRevolvesMgr.h"

#include <memory>

namespace {

FROutcome KeyOutcome(const char* key) {
    FROutcome outcome(1);
    outcome.SetErrorData(key);
    return outcome;
}

/// 1 when a face of the selection that is no plane has its normal turned towards the axis
/// (towards 1) or away from it (towards 0): a cut revolve shows the first, a boss the second.
bool SomeFaceFaces(const MODENT_LIST& faces, const FRPosition& axisPoint, const FRUnitVector& axis, bool towards) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL() || face.geometry().type() == MIL_PLANE) continue;
        const FRPosition p = face.getPointOnFace();
        const FRVector fromAxis = p - axisPoint;
        const FRVector radial = fromAxis - (fromAxis % FRVector(axis)) * FRVector(axis);
        const double side = radial % FRVector(face.normal(p));
        if (towards ? side < 0.0 : side > 0.0) return true;
    }
    return false;
}

}  // namespace

int CInteractiveFeature::RecognizeBossRevolve() { return RecognizeRevolveFromSelection(1); }

int CInteractiveFeature::RecognizeCutRevolve() { return RecognizeRevolveFromSelection(0); }

int CInteractiveFeature::RecognizeRevolveFromSelection(int boss) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || m_WorkingBody.isNULL()) return 0;
    CRevolvesMgr* revolves = document->GetRevolvesManager();
    if (revolves == nullptr) return 0;
    const int typeCode = boss == 1 ? KVFeatureBossRevolve : KVFeatureCutRevolve;
    MODENT_LIST faces;
    MODENT_LIST edges;
    if (GetSelectedEntities(faces, edges) == 0) return 0;
    if (KVDocument::m_IsApiCall != 0) {
        MODENT_LIST extra;
        selection->GetExtraFaces(extra);
        faces.add(extra);
    }
    if (faces.num_ents() == 0) return 0;
    if (CRevolvesMgr::ValidFacesForRevolve(faces) != 1)
        return ReportRecognitionError(typeCode, KeyOutcome("KV_BOSSCUT_REVOLVE_ALL_PLANE_FACE_ERROR"));
    // The whole body as one boss revolve is the part's base feature, made elsewhere.
    if (boss == 1 && faces.num_ents() == m_WorkingBody.num_faces()) return 0;

    MOD_BODY body = m_WorkingBody.copy();
    MOD_BODY tool;
    const IfrVolumeType_e type = boss == 1 ? IfrVolumeBoss : IfrVolumeCut;
    if (body.isNULL() || revolves->CreateRevolvedBodyFromFaces(body, faces, type, tool) != 1 || tool.isNULL() ||
        !(tool.volume() > 0.0)) {
        if (body.notNULL()) body.delete_body();
        return ReportRecognitionError(typeCode, KeyOutcome("KV_BOSSCUT_REVOLVE_FACES_DONOT_FORM_REVOLVE_ERROR"));
    }
    MODENT_LIST chainFaces = faces;
    std::unique_ptr<CIfrRevolveFeature> revolve(revolves->MakeRevolve(nullptr, body, type, tool, chainFaces));
    if (!revolve) {
        body.delete_body();
        return ReportRecognitionError(typeCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    }
    // A cut shows a revolved face turned towards its axis, a boss one turned away: faces that
    // show neither are the other kind of revolve.
    FRPosition axisPoint;
    FRUnitVector axis;
    revolve->GetAxis(axisPoint, axis);
    if (!SomeFaceFaces(faces, axisPoint, axis, boss == 0)) {
        body.delete_body();
        return ReportRecognitionError(typeCode, KeyOutcome("KV_BOSSCUT_REVOLVE_CUTBOSS_REV_DUALITY"));
    }
    m_bBoss = boss;
    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = body;
    m_FeatureSolid = tool;
    SetType(typeCode);
    m_FeatureList.AddTail(revolve.release());
    return 1;
}
