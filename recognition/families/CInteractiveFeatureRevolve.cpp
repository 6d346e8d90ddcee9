// CInteractiveFeature: the interactive boss and cut revolve. The selected faces are turned into
// the feature's volume by face deletion, the document's revolve manager proves the profile, axis
// and angle that revolve into that volume and takes it out of a copy of the working body, and
// the revolve description is kept.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrRevolveFeature.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "platform/engine/FROutcome.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/families/RevolveGeometry.h"

#include <memory>
#include <utility>

namespace {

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
    // The whole body as one boss revolve is the part's base feature.
    if (boss == 1 && faces.num_ents() == m_WorkingBody.num_faces()) {
        MOD_BODY whole = m_WorkingBody.copy();
        const int result = RecognizeBossRevolveFromAxis(whole);
        if (result != 1) whole.delete_body();
        m_bBoss = 1;
        m_OriginalBody = m_WorkingBody.copy();
        m_BodyWithoutFeature = m_WorkingBody.copy();
        return result;
    }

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

int CInteractiveFeature::RecognizeBossRevolveFromAxis(MOD_BODY& body) {
    MOD_FACE profile;
    MOD_BODY sheet;
    double angle = 0.0;
    FRPosition axisPoint;
    FRUnitVector axis;
    if (body.isNULL() || ComputeRevolveAxisAndAngle(body, profile, sheet, angle, axisPoint, axis) != 1) return 0;
    auto revolve = std::make_unique<CIfrBossRevolveFeature>(body, profile, sheet, axis, angle, axisPoint);
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    if (interactive != nullptr) interactive->m_bBaseFeature = 1;
    // One base feature per part: a second whole-body revolve is refused.
    if (document->m_BaseFeatureList.GetCount() != 0) {
        if (interactive != nullptr) interactive->m_bBaseFeature = 0;
        return 0;
    }
    document->m_BaseFeatureList.AddTail(revolve.release());
    document->m_bPropertyPageMode = 0;
    return 1;
}

int CInteractiveFeature::RecognizeCutRevolveFromLoop() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CRevolvesMgr* revolves = document != nullptr ? document->GetRevolvesManager() : nullptr;
    if (revolves == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST faces;
    MODENT_LIST edges;
    if (GetSelectedEntities(faces, edges) == 0) return 0;
    if (m_bUdfMode == 0 && KVDocument::m_IsApiCall != 0) {
        if (CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet()) {
            MODENT_LIST extra;
            selection->GetExtraFaces(extra);
            faces.add(extra);
        }
    }
    if (faces.num_ents() == 0) return 0;

    MODENT_LIST revolvedFaces;
    MODENT_LIST planarFaces;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        if (face.geometry().type() == MIL_PLANE) planarFaces.add(face);
        else revolvedFaces.add(face);
    }
    FRUnitVector axis;
    FRPosition axisPoint;
    int onlySpheres = 0;
    if (revolvedFaces.num_ents() == 0 || CRevolvesMgr::ValidFacesForRevolve(faces) != 1 ||
        GetCommonRevolveAxis(revolvedFaces, axis, axisPoint, onlySpheres) != 1)
        return 0;
    if (onlySpheres == 1 && GetAxisOfSphericalFaces(revolvedFaces, planarFaces, axis, axisPoint) != 1) return 0;
    // Only the selections the cut recogniser turns away as looking like a boss come here.
    if (SomeFaceFaces(faces, axisPoint, axis, true)) return 0;

    const int typeCode = KVFeatureCutRevolve;
    MOD_BODY tool;
    {
        MOD_BODY body = m_WorkingBody.copy();
        const int built = body.notNULL() ? revolves->CreateRevolvedBodyFromFaces(body, faces, IfrVolumeCut, tool) : 0;
        if (body.notNULL()) body.delete_body();
        if (built != 1 || tool.isNULL() || !(tool.volume() > 0.0))
            return ReportRecognitionError(typeCode, KeyOutcome("KV_BOSSCUT_REVOLVE_FACES_DONOT_FORM_REVOLVE_ERROR"));
    }
    MOD_FACE profile;
    MOD_BODY sheet;
    double firstAngle = 0.0;
    double secondAngle = 0.0;
    if (ComputeTwoSidedRevolveAngles(tool, profile, sheet, firstAngle, secondAngle, axisPoint, axis, m_bUdfMode) != 1)
        return ReportRecognitionError(typeCode, KeyOutcome("KV_UNKNOWN_ERROR"));

    m_bBoss = 0;
    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = m_WorkingBody.copy();
    m_FeatureSolid = tool;
    const double before = m_BodyWithoutFeature.volume();
    if (ApplyToolBody(tool, m_BodyWithoutFeature, 0) != 1)
        return ReportRecognitionError(typeCode, KeyOutcome("KV_SUPPRESSION_ERROR"));

    // The profile's loop turned by the first angle against the axis and by the second along it
    // must take out of the filled body exactly what the tool body filled in.
    MOD_BODY check = m_BodyWithoutFeature.copy();
    const MOD_LOOP loop = profile.external_loop();
    const std::pair<FRUnitVector, double> turns[] = {{-axis, firstAngle}, {axis, secondAngle}};
    for (const auto& [direction, angle] : turns) {
        MOD_BODY turned;
        if (!(angle > 0.0) || RevolvePlanarLoop(loop, axisPoint, direction, angle, turned) != 1) continue;
        if (check.subtract(turned) != 1) {
            check.delete_body();
            return ReportRecognitionError(typeCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        }
    }
    const double after = check.volume();
    check.delete_body();
    if (RevolveVolumeErrorExceeds(before, after) == 1)
        return ReportRecognitionError(typeCode, KeyOutcome("KV_UNKNOWN_ERROR"));

    // The host turns a revolve's first angle counter-clockwise about its axis and the second
    // the other way: the first angle, taken against the axis, is described about the reversed
    // axis. A profile at an end of the sweep leaves one turn, the second, about the axis itself.
    const bool oneTurn = !(firstAngle > 0.0);
    const FRUnitVector describedAxis = oneTurn ? axis : -axis;
    auto revolve = std::make_unique<CIfrCutRevolveFeature>(m_FeatureSolid, profile, sheet, describedAxis,
                                                           oneTurn ? secondAngle : firstAngle, axisPoint,
                                                           oneTurn ? 0.0 : secondAngle, 1);
    SetType(typeCode);
    m_FeatureList.AddTail(revolve.release());
    return 1;
}
