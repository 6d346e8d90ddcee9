// CInteractiveFeature: the decisions the revolve recognisers share. Where the axis of the faces
// lies, whether they look like a cut or a boss seen from it, whether they lie on the tool body
// made from them, and whether a proposed revolve reproduces the feature: the profile face's
// loops are revolved in the host and the part's mass properties compared before and after the
// tool body is replaced by the revolved solid.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "modeler/ExtrusionRevolutionFit.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/families/RevolveGeometry.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kFullTurn = 6.2831853071796;
constexpr double kTolerance = 1e-6;

bool IsPlanar(const MOD_FACE& face) {
    FRPosition point;
    FRUnitVector normal;
    return FitPlaneToFace(face, point, normal);
}

/// The number of faces that are not planar whose normal, at a point of theirs, runs towards
/// the axis (sign 1) or away from it (sign -1) by more than the tolerance.
int CountFacesFacing(const MODENT_LIST& faces, const FRVector& axisDirection, const FRPosition& axisPoint, int sign) {
    int count = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL() || IsPlanar(face)) continue;
        const FRPosition p = face.getPointOnFace();
        const FRUnitVector n = face.normal(p);
        const FRPosition q = p.project(axisPoint, axisDirection);
        const FRUnitVector towards = normalise(q - p);
        const double s = n % towards;
        if (sign > 0 ? s > FR_RESABS : s < -FR_RESABS) ++count;
    }
    return count;
}

IModeler* HostModeler(CComPtr<IModeler>& modeler) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK) return nullptr;
    return modeler.p;
}

/// The loop revolved by the host about the axis: the solid and the first face of those where
/// the turn starts and ends (null for a full turn).
bool RevolveLoopInHost(IModeler* modeler, ILoop2* loop, const FRPosition& axisPoint, const FRVector& direction,
                       double angle, MOD_BODY& solid, MOD_FACE& firstEnd) {
    if (modeler == nullptr || loop == nullptr) return false;
    const double point[3] = {axisPoint.x(), axisPoint.y(), axisPoint.z()};
    const double along[3] = {direction.x(), direction.y(), direction.z()};
    VARIANT ends;
    VariantInit(&ends);
    CComPtr<IBody2> revolved;
    const HRESULT status = modeler->RevolveLoop(loop, point, along, angle, &ends, &revolved);
    firstEnd = MOD_FACE();
    const std::vector<CComPtr<IFace2>> endFaces = HostObjectsOf<IFace2>(ends);
    if (!endFaces.empty() && endFaces.front()) firstEnd = MOD_FACE(static_cast<IUnknown*>(endFaces.front().p));
    VariantClear(&ends);
    if (status != S_OK || !revolved) return false;
    solid = MOD_BODY(static_cast<IUnknown*>(revolved.p));
    return solid.notNULL();
}

/// The profile face's solid of revolution: the outer loop revolved less each inner loop's, or
/// the face's first loop alone when it has no inner loop.
bool RevolveProfile(IModeler* modeler, const MOD_FACE& profile, ILoop2* firstLoop, const FRPosition& axisPoint,
                    const FRVector& direction, double angle, MOD_BODY& solid, MOD_FACE& lastEnd) {
    MODENT_LIST loops;
    profile.all_loops(loops);
    std::vector<MOD_LOOP> outer;
    std::vector<MOD_LOOP> inner;
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        (loop.notNULL() && loop.is_external() == 1 ? outer : inner).push_back(loop);
    }
    if (!outer.empty() && !inner.empty()) {
        if (!RevolveLoopInHost(modeler, outer.front().data(), axisPoint, direction, angle, solid, lastEnd)) return false;
        for (const MOD_LOOP& loop : inner) {
            MOD_BODY hole;
            if (loop.isNULL() || !RevolveLoopInHost(modeler, loop.data(), axisPoint, direction, angle, hole, lastEnd))
                return false;
            if (solid.subtract(hole) == 0) return false;
        }
        return solid.notNULL();
    }
    return RevolveLoopInHost(modeler, firstLoop, axisPoint, direction, angle, solid, lastEnd);
}

bool MassProperties(const MOD_BODY& body, double values[12]) {
    for (int i = 0; i < 12; ++i) values[i] = 0.0;
    return body.notNULL() && body.data()->GetMassProperties(1.0, values) == S_OK;
}

}  // namespace

int FindRevolveAxisFromFaces(void*, MODENT_LIST& faces, FRUnitVector& axisDirection, FRPosition& axisPoint,
                             int rejectSpheres) {
    if (faces.num_ents() == 0) return 0;
    int planar = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (IsPlanar(face)) {
            ++planar;
            continue;
        }
        int kind = 0;
        FRUnitVector analyticAxis;
        FRPosition analyticPoint;
        if (GetFaceAxisFromHostSurface(face, analyticAxis, analyticPoint, kind) != 1) {
            CSimGeomSurface* none = nullptr;
            kind = RecognizeFaceGeometry(face, 0, none);
        }
        if (kind == 4 && rejectSpheres == 1) return -10;
        if (kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 7) return -2;
        if (!FindRevolutionAxis(face, 10, 10, axisDirection, axisPoint)) return 0;
    }
    if (planar == faces.num_ents()) return -1;
    return 1;
}

bool CheckCutRevolveDuality(void*, MODENT_LIST& faces, FRVector& axisDirection, FRPosition& axisPoint) {
    if (faces.num_ents() == 0) return false;
    return CountFacesFacing(faces, axisDirection, axisPoint, 1) == 0;
}

bool CheckBossRevolveDuality(void*, MODENT_LIST& faces, FRVector& axisDirection, FRPosition& axisPoint) {
    if (faces.num_ents() == 0) return false;
    return CountFacesFacing(faces, axisDirection, axisPoint, -1) == 0;
}

int AreFacesOnToolBody(CInteractiveFeature*, MOD_BODY& tool, MODENT_LIST& faces) {
    MODENT_LIST tested = faces;
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) {
        KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
        tested = document != nullptr ? document->m_EditFaces : MODENT_LIST();
    }
    if (tool.isNULL()) return 0;
    MODENT_LIST toolFaces;
    tool.all_faces(toolFaces);
    int result = 0;
    for (int i = 0; i < tested.num_ents(); ++i) {
        const MOD_FACE face(tested[i]);
        if (face.isNULL()) continue;
        const FRPosition point = face.getPointOnFace();
        bool found = false;
        for (int j = 0; j < toolFaces.num_ents() && !found; ++j) {
            const MOD_FACE candidate(toolFaces[j]);
            found = candidate.notNULL() && candidate.isOnFace(point, 0) == 1 && face.geometry_is_same(candidate) == 1;
        }
        if (!found) return 0;
        result = 1;
    }
    return result;
}

int CInteractiveFeature::CheckRevolvedBodyInHost(MOD_BODY& body, MOD_FACE& profileFace, FRVector& axisDirection,
                                                 double angle, FRPosition& axisPoint, MOD_BODY& tool, int boss,
                                                 int directionCheck) {
    if (body.isNULL() || profileFace.isNULL() || tool.isNULL()) return 0;
    CComPtr<ILoop2> firstLoop;
    if (profileFace.data()->GetFirstLoop(&firstLoop) != S_OK || !firstLoop) return 0;
    CComPtr<IModeler> modelerHolder;
    IModeler* modeler = HostModeler(modelerHolder);
    if (modeler == nullptr) return 0;

    MOD_BODY solid;
    MOD_FACE startFace;
    if (!RevolveProfile(modeler, profileFace, firstLoop.p, axisPoint, axisDirection, angle, solid, startFace)) return 0;
    if (std::fabs(angle - kFullTurn) > kTolerance && directionCheck == 1) {
        // The sweep must start on the profile face; else it went the wrong way round.
        const double along = startFace.notNULL() ? startFace.planar_normal() % profileFace.planar_normal() : 0.0;
        if (std::fabs(along - 1.0) > kTolerance) {
            solid = MOD_BODY();
            const FRVector reversed = -axisDirection;
            if (!RevolveProfile(modeler, profileFace, firstLoop.p, axisPoint, reversed, angle, solid, startFace))
                return 0;
        }
    }

    MOD_BODY toolCopy = tool.copy();
    double before[12];
    if (!MassProperties(body, before)) return 0;
    if (boss == 1) {
        // A boss whose tool body cannot be taken away proves nothing: that is no success.
        if (body.subtract(toolCopy) == 0) return 0;
        double left[12];
        if (!MassProperties(body, left)) return 0;
        for (int i = 3; i <= 5; ++i)
            if (left[i] < kTolerance) return 0;
        if (body.unite(solid) == 0) return 0;
    } else {
        if (body.unite(toolCopy) == 0) return 0;
        double filled[12];
        if (!MassProperties(body, filled)) return 0;
        if (body.subtract(solid) == 0) return 0;
    }
    double after[12];
    if (!MassProperties(body, after)) return 0;
    for (int i = 3; i <= 5; ++i) {
        if (after[i] == 0.0) return 0;
        const double ratio = std::fabs(before[i] / after[i]);
        if (ratio + FR_RESABS < 1.0 || ratio - FR_RESABS > 1.0) return 0;
    }
    return 1;
}
