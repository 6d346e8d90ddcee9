// CInteractiveFeature and the extrude helpers DetermineExtrudeEndCondition and
// GetExtrudeDraftFromEndFaces.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/detail/ModelerHelpers.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <cmath>

CInteractiveFeature::CInteractiveFeature(CInteractiveFeatureManager* manager) : m_pManager(manager) {}

CInteractiveFeature::~CInteractiveFeature() = default;

int CInteractiveFeature::SetWorkingBody(MOD_BODY& body) {
    m_Body = body;
    return 1;
}

int DetermineExtrudeEndCondition(CInteractiveFeature* feature, double depth, const FRUnitVector& direction,
                                 MOD_FACE startFace, MOD_FACE endFace, MOD_FACE& profileFace, double lengthFactor,
                                 int flag, MOD_BODY& body, int& reverse) {
    if (feature == nullptr || startFace.isNULL() || depth <= 0.0) return 0;
    const double reach = depth * lengthFactor;
    body = startFace.loop().sweep(FRVector(direction) * reach);
    if (body.isNULL()) return 0;
    const FRPosition start = startFace.getPointOnFace();
    MODENT_LIST faces;
    feature->GetWorkingBody().all_faces(faces);
    MOD_FACE best;
    double farthest = -1.0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        if (candidate == startFace || !featurehelpers::IsPlanarFace(candidate)) continue;
        const FRUnitVector normal = candidate.planar_normal();
        if (std::fabs(std::fabs(normal % direction) - 1.0) > 1e-6) continue;
        const double along = (candidate.getPointOnFace() - start) % FRVector(direction);
        if (along <= 0.0 || along > reach + 1e-9 || along <= farthest) continue;
        farthest = along;
        best = candidate;
    }
    if (best.isNULL()) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document != nullptr && document->IsSketchMappable(best) == 0) return 0;
    profileFace = best;
    reverse = (best.planar_normal() % direction) < 0.0 ? 1 : 0;
    return 1;
}

int GetExtrudeDraftFromEndFaces(const MOD_FACE& first, const MOD_FACE& second, int& draftFlag, double& faceAngle) {
    draftFlag = 0;
    faceAngle = 0.0;
    const MOD_FACE& face = featurehelpers::IsPlanarFace(first) ? first : second;
    int hasDraft = 0;
    double angle = 0.0;
    if (featurehelpers::GetFaceDraftAngle(face, hasDraft, angle) == 0) return 0;
    draftFlag = hasDraft;
    faceAngle = hasDraft != 0 ? angle : 0.0;
    return 1;
}
