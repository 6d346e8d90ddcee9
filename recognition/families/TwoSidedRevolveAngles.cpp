// The two angles of a revolve whose profile lies inside its sweep: the total sweep measured on
// the circular edges of the tool body's main cap, a profile cut through the axis and the body's
// extreme point, and the sweep of the piece that carries the profile.
#include "recognition/families/RevolveGeometry.h"

#include "core/KVAPP.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"

#include <cmath>

namespace {

bool IsPlanar(const MOD_FACE& face) { return face.planar_normal().len() > 0.5; }

// The arc angle of the face's first circular edge whose middle lies on the cap: its length
// over its radius.
bool ArcAngleOnCap(const MOD_FACE& face, const MOD_FACE& cap, double& angle) {
    MODENT_LIST edges;
    face.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        CComPtr<ICurve> curve;
        SHORT circle = 0;
        if (edge.isNULL() || edge.data()->GetCurve(&curve) != S_OK || !curve || curve->IsCircle(&circle) != S_OK ||
            circle == 0)
            continue;
        if (cap.isOnFace(edge.mid_pos(), 0) == 0) continue;
        double values[7] = {0, 0, 0, 0, 0, 0, 0};
        if (curve->GetCircleParameters(values) != S_OK || !(values[6] > 0.0)) continue;
        angle = edge.length() / values[6];
        return true;
    }
    return false;
}

// The last face of the list adjacent to the face; null when none is.
MOD_FACE LastAdjacent(const MODENT_LIST& faces, const MOD_FACE& to) {
    MOD_FACE found;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        int adjacent = 0;
        face.IsAdjacent(to, adjacent);
        if (adjacent != 0) found = face;
    }
    return found;
}

}  // namespace

MOD_FACE FindMainCapFace(const MOD_BODY& body, const FRUnitVector& axisDir) {
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE best;
    int most = -1;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (!IsPlanar(face) || std::fabs(face.planar_normal() % axisDir) <= 1.0 - FR_KERN_RESABS) continue;
        MODENT_LIST edges;
        face.all_edges(edges);
        // Each edge has one neighbour across it; the count of distinct neighbours decides.
        MODENT_LIST neighbours;
        for (int e = 0; e < edges.num_ents(); ++e) {
            const MOD_EDGE edge(static_cast<IUnknown*>(edges[e]));
            const MOD_COEDGE coedge = edge.coedge();
            if (coedge.isNULL()) continue;
            const MOD_FACE a = coedge.face();
            const MOD_FACE b = coedge.partner().notNULL() ? coedge.partner().face() : MOD_FACE();
            const MOD_FACE other = a == face ? b : a;
            if (other.notNULL()) neighbours.add(other);
        }
        if (neighbours.num_ents() > most) {
            most = neighbours.num_ents();
            best = face;
        }
    }
    return best;
}

int ComputeTwoSidedRevolveAngles(const MOD_BODY& toolBody, MOD_FACE& profileFace, MOD_BODY& profileBody,
                                 double& angle1, double& angle2, FRPosition& axisPoint, FRUnitVector& axisDir,
                                 int faceSource) {
    if (toolBody.isNULL()) return 0;
    MODENT_LIST revolved;
    MODENT_LIST planar;
    if (ClassifySelectedRevolveFaces(toolBody, revolved, planar, faceSource) != 1 || revolved.num_ents() == 0) return 0;
    FRUnitVector d;
    FRPosition p;
    int onlySpheres = 0;
    if (GetCommonRevolveAxis(revolved, d, p, onlySpheres) != 1) {
        ReportRevolveFacesNotCoaxial();
        return 0;
    }
    if (onlySpheres == 1 && GetAxisOfSphericalFaces(revolved, planar, d, p) != 1) return 0;
    MODENT_LIST ends;
    MODENT_LIST caps;
    // A plane at another angle ends the split but not the operation.
    if (planar.num_ents() != 0) SplitPlanarFacesByAxis(planar, ends, caps, d);
    if (caps.num_ents() != 0 && AreCapFacesCoaxial(caps) != 1) return 0;
    const MOD_FACE cap = FindMainCapFace(toolBody, d);
    if (cap.isNULL()) return 0;
    const MOD_FACE rim = LastAdjacent(revolved, cap);
    double total = 0.0;
    if (rim.isNULL() || !ArcAngleOnCap(rim, cap, total)) return 0;
    const bool full = std::fabs(total - kFullRevolveAngle) < FR_RESABS;
    if (BuildProfileThroughExtremePoint(toolBody, d, p, profileBody, profileFace) != 1) return 0;
    if (full) {
        angle1 = kFullRevolveAngle;
        angle2 = 0.0;
    } else {
        MODENT_LIST pieceFaces;
        profileBody.all_faces(pieceFaces);
        MOD_FACE pieceCap;
        for (int i = 0; i < pieceFaces.num_ents() && pieceCap.isNULL(); ++i) {
            const MOD_FACE face(pieceFaces[i]);
            if (IsPlanar(face) && cap.isOnFace(face.getPointOnFace(), 0) != 0 &&
                (face.planar_normal() % cap.planar_normal()) > 1.0 - FR_KERN_RESABS)
                pieceCap = face;
        }
        if (pieceCap.isNULL()) return 0;
        MODENT_LIST pieceRevolved;
        MODENT_LIST piecePlanar;
        ClassifySelectedRevolveFaces(profileBody, pieceRevolved, piecePlanar, faceSource);
        const MOD_FACE pieceRim = LastAdjacent(pieceRevolved, pieceCap);
        double pieceAngle = 0.0;
        if (pieceRim.isNULL() || !ArcAngleOnCap(pieceRim, cap, pieceAngle)) return 0;
        angle1 = total - pieceAngle;
        angle2 = total - angle1;
    }
    axisPoint = p;
    axisDir = d;
    return 1;
}

int BuildProfileThroughExtremePoint(const MOD_BODY& body, const FRUnitVector& axisDir, const FRPosition& axisPoint,
                                    MOD_BODY& profileBody, MOD_FACE& profileFace) {
    if (body.isNULL()) return 0;
    const MOD_FACE cap = FindMainCapFace(body, axisDir);
    if (cap.isNULL()) return 0;
    const FRPosition q = cap.getPointOnFace();
    const FRUnitVector n = cap.planar_normal();
    const FRPosition foot = axisPoint.project_on_plane(q, n);
    double forward[3] = {0, 0, 0};
    double backward[3] = {0, 0, 0};
    if (body.data()->GetExtremePoint(axisDir.x(), axisDir.y(), axisDir.z(), forward) != S_OK ||
        body.data()->GetExtremePoint(-axisDir.x(), -axisDir.y(), -axisDir.z(), backward) != S_OK)
        return 0;
    const FRPosition f(forward);
    const FRPosition g(backward);
    const FRPosition v = f.project_on_plane(q, n);
    const FRPosition w = g.project_on_plane(q, n);
    const bool takeForward = (v - foot).len() > (w - foot).len() + FR_KERN_RESABS;
    const FRPosition x = takeForward ? f : g;
    const FRPosition y = takeForward ? v : w;
    if ((foot - y).len() <= FR_RESABS) return 0;
    const FRUnitVector sectionNormal = normalise(FRVector(normalise(foot - y)) * FRVector(n));
    MOD_BODY above;
    MOD_BODY below;
    // An extreme point on an end of the sweep puts the whole body on one side of the plane,
    // whose end face there is then the profile.
    if (SectionBodyByPlane(body, axisPoint, sectionNormal, above, below) != 1) above = body.copy();
    if (above.isNULL()) return 0;
    MODENT_LIST faces;
    above.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (!IsPlanar(face) || face.isOnFace(x, 0) == 0) continue;
        if (std::fabs(face.planar_normal() % sectionNormal) <= 1.0 - FR_KERN_RESABS) continue;
        profileBody = above;
        profileFace = face;
        return 1;
    }
    return 0;
}
