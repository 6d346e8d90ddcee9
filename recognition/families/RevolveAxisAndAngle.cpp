// The axis, angle and profile of a revolved feature body: the checks of its cap and end faces,
// the angle between two end faces, a loop point off the axis, and the profiles of half and full
// revolves cut out of the body by sections through the axis.
#include "recognition/families/RevolveGeometry.h"

#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/ILoop2.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>

namespace {

// Bounds a distance as well as the sine or cosine of an angle, so a change here moves the on-axis
// tests and the perpendicularity tests together.
constexpr double kPointTolerance = 1e-6;
// Allowed shortfall of a dot product of unit vectors from 1; 0.001 lets the directions differ by
// about 2.6 degrees.
constexpr double kOrientationTolerance = 0.001;

// The point of the axis line nearest to p. The distance from p to it is p's radius about the axis,
// and their difference is p's radial direction, which does not exist for a point on the axis.
FRPosition Foot(const FRPosition& p, const FRVector& axisDir, const FRPosition& axisPoint) {
    return p.project(axisPoint, axisDir);
}

// Every face other than the two end faces shares a coedge with at least one of them (with
// both when eitherOne is false).
bool SideFacesLieBetween(const MOD_BODY& body, const MOD_FACE& first, const MOD_FACE& second, bool eitherOne) {
    if (body.isNULL() || (first.isNULL() && second.isNULL())) return false;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face == first || face == second) continue;
        // A null end face counts as no neighbour, so with eitherOne a single end face is enough to
        // judge by.
        const bool a = first.notNULL() && face.find_common_coedge(first).notNULL();
        const bool b = second.notNULL() && face.find_common_coedge(second).notNULL();
        if (eitherOne ? !(a || b) : !(a && b)) return false;
    }
    return true;
}

// Fails on a null face or a refused host call and then leaves normal as it was.
bool HostNormal(const MOD_FACE& face, FRUnitVector& normal) {
    double values[3] = {0, 0, 0};
    if (face.isNULL() || face.data()->GetNormal(values) != S_OK) return false;
    normal = normalise(FRVector(values));
    return true;
}

// The orientation rule: the host turns a profile counter-clockwise about the axis, so the end
// face the sweep starts from faces out against it: its normal crossed with its radial
// direction runs along the axis. The end face the sweep stops at faces the other way.
bool StartsSweep(const FRPosition& offAxis, const FRUnitVector& normal, const FRUnitVector& axisDir,
                 const FRPosition& axisPoint) {
    // offAxis must lie off the axis, or there is no radial direction to normalise. With the axis
    // along z and the point on the +x side, a normal of -y gives (-y) x (x) = +z and the result is
    // true; a normal of +y gives -z and false.
    const FRUnitVector r = normalise(offAxis - Foot(offAxis, axisDir, axisPoint));
    const FRUnitVector s = normalise(FRVector(normal) * FRVector(r));
    return std::fabs((s % axisDir) - 1.0) <= kOrientationTolerance;
}

// The end faces of one cut piece, taken by the same classify and split steps as for the whole
// body. The caps are found too but dropped, since the profile is chosen among end faces alone.
int EndFacesOfPiece(const MOD_BODY& piece, const FRUnitVector& axisDir, MODENT_LIST& ends) {
    MODENT_LIST revolved;
    MODENT_LIST planar;
    MODENT_LIST caps;
    if (ClassifyRevolveBodyFaces(piece, revolved, planar) != 1) return 0;
    return SplitPlanarFacesByAxis(planar, ends, caps, axisDir);
}

}  // namespace

// Finds the axis from the revolved faces, then lets the number of planar end faces choose the
// case: two give an angle measured between them, one a half revolve, none a full revolve. The last
// two have no ready profile face, so one is made by sectioning the body. On failure angle and
// profileBody may already have been written, while axisPoint and axisDir are set only on success.
int ComputeRevolveAxisAndAngle(const MOD_BODY& featureBody, MOD_FACE& profileFace, MOD_BODY& profileBody,
                               double& angle, FRPosition& axisPoint, FRUnitVector& axisDir) {
    if (featureBody.isNULL()) return 0;
    MODENT_LIST revolved;
    MODENT_LIST planar;
    if (ClassifyRevolveBodyFaces(featureBody, revolved, planar) != 1 || revolved.num_ents() == 0) return 0;
    FRUnitVector d;
    FRPosition p;
    int onlySpheres = 0;
    if (GetCommonRevolveAxis(revolved, d, p, onlySpheres) != 1) {
        ReportRevolveFacesNotCoaxial();
        return 0;
    }
    // A sphere is symmetric about every line through its centre, so spherical faces alone fix no
    // direction; the planar faces are brought in to settle it. This must come before the split
    // below, which needs the final direction.
    if (onlySpheres == 1 && GetAxisOfSphericalFaces(revolved, planar, d, p) != 1) return 0;
    MODENT_LIST ends;
    MODENT_LIST caps;
    // Without planar faces both lists stay empty and the body goes on as a full revolve.
    if (planar.num_ents() != 0 && SplitPlanarFacesByAxis(planar, ends, caps, d) != 1) return 0;
    const int endCount = ends.num_ents();
    if (endCount > 2) return 0;
    if (endCount == 2) {
        if (!SideFacesLieBetween(featureBody, MOD_FACE(ends[0]), MOD_FACE(ends[1]), true)) return 0;
        // The body already ends in a usable profile face, so it is handed back whole and nothing
        // is cut.
        profileBody = featureBody;
    } else if (endCount == 0) {
        angle = kFullRevolveAngle;
    } else {
        // At 180 degrees the start and stop planes coincide, so the body shows one end face across
        // the axis instead of two. Each cap must then touch that face.
        angle = kHalfRevolveAngle;
        const MOD_FACE end(ends[0]);
        for (int i = 0; i < caps.num_ents(); ++i)
            if (end.AreConnected(MOD_FACE(caps[i]), 0) == 0) return 0;
    }
    if (caps.num_ents() != 0 && AreCapFacesCoaxial(caps) != 1) return 0;
    // An empty list passes, so a full revolve is not held up here.
    if (AreEndFacesThroughAxis(ends, d, p) != 1) return 0;
    const MOD_FACE firstRevolved(revolved[0]);
    if (endCount == 2) {
        if (ComputeAngleBetweenEndFaces(MOD_FACE(ends[0]), MOD_FACE(ends[1]), firstRevolved, d, p, angle,
                                        profileFace) != 1)
            return 0;
    } else if (endCount == 1) {
        if (BuildHalfRevolveProfile(featureBody, MOD_FACE(ends[0]), d, p, profileBody, profileFace) != 1) return 0;
        angle = kHalfRevolveAngle;
    } else {
        if (BuildFullRevolveProfile(featureBody, d, p, firstRevolved, profileBody, profileFace) != 1) return 0;
        angle = kFullRevolveAngle;
    }
    axisPoint = p;
    axisDir = d;
    return 1;
}

// Compares each cap with the first one whose first edge is a circle: the line joining the two
// centres must run along both face normals. Caps without such an edge are skipped, not refused,
// and fewer than two caps pass at once.
int AreCapFacesCoaxial(const MODENT_LIST& caps) {
    if (caps.num_ents() < 2) return 1;
    bool haveReference = false;
    FRPosition c1;
    FRUnitVector w1;
    for (int i = 0; i < caps.num_ents(); ++i) {
        const MOD_FACE face(caps[i]);
        if (face.isNULL()) continue;
        MODENT_LIST edges;
        if (face.all_edges(edges) == 0) continue;
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[0]));
        CComPtr<ICurve> curve;
        SHORT circle = 0;
        if (edge.isNULL() || edge.data()->GetCurve(&curve) != S_OK || !curve || curve->IsCircle(&circle) != S_OK ||
            circle == 0)
            continue;
        double values[7] = {0, 0, 0, 0, 0, 0, 0};
        if (curve->GetCircleParameters(values) != S_OK) continue;
        const FRPosition c2(values[0], values[1], values[2]);
        const FRUnitVector w2 = face.normal(face.getPointOnFace());
        if (!haveReference) {
            c1 = c2;
            w1 = w2;
            haveReference = true;
            continue;
        }
        // Coinciding centres give no joining direction to test.
        if (c1 == c2) continue;
        const FRVector u = normalise(c1 - c2);
        // The absolute value lets the caps face opposite ways. Centres (0,0,0) and (0,0,5) with
        // normals along z give 1 and pass; moving the second to (1,0,5) gives about 0.98 and
        // fails.
        const double a = std::fabs(u % FRVector(w1));
        const double b = std::fabs(u % FRVector(w2));
        if (std::fabs(a - 1.0) > FR_RESABS || std::fabs(b - 1.0) > FR_RESABS) return 0;
    }
    return 1;
}

int AreEndFacesThroughAxis(const MODENT_LIST& ends, const FRVector& axisDir, const FRPosition& axisPoint) {
    for (int i = 0; i < ends.num_ents(); ++i) {
        const MOD_FACE face(ends[i]);
        if (face.isNULL()) return 0;
        const MOD_LOOP loop = face.external_loop();
        if (loop.isNULL()) return 0;
        const MOD_COEDGE first = loop.start();
        if (first.isNULL()) return 0;
        const FRPosition s = first.start_pos();
        const FRPosition q = Foot(s, axisDir, axisPoint);
        // For a plane through the axis the radial direction lies in the plane, so its product with
        // the normal is 0. With the axis along z through the origin and the plane y = 0.1, the
        // start (3,0.1,0) gives about 0.03 and is refused. A start on the axis has no radial
        // direction and is left to the next test.
        if (s.distance(q) > kPointTolerance && std::fabs(normalise(s - q) % face.planar_normal()) > kPointTolerance)
            return 0;
        // The start of the loop can lie on the axis line of an offset plane: its other points
        // must lie in a plane through the axis as well.
        if (std::fabs(normalise(axisPoint - s) % face.planar_normal()) > kPointTolerance &&
            (axisPoint - s).len() > kPointTolerance)
            return 0;
    }
    return 1;
}

// Walks the face's first loop and gives the first edge start, end or middle that is off the axis,
// for callers that need a radial direction. Returns 0 with point untouched when there is none, or
// when the face has no loop.
int GetLoopPointOffAxis(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint, FRPosition& point) {
    if (face.isNULL()) return 0;
    CComPtr<ILoop2> loop;
    if (face.data()->GetFirstLoop(&loop) != S_OK || !loop) return 0;
    CComPtr<ICoEdge> first;
    if (loop->GetFirstCoEdge(&first) != S_OK || !first) return 0;
    MOD_COEDGE coedge(first.p);
    const MOD_COEDGE start = coedge;
    do {
        const MOD_EDGE edge = coedge.edge();
        if (edge.isNULL()) return 0;
        // The middle is needed when both ends lie on the axis: a half circle of radius 5 from
        // (0,0,5) to (0,0,-5) is off the axis only in between.
        const FRPosition candidates[3] = {edge.start_pos(), edge.end_pos(), edge.mid_pos()};
        for (const FRPosition& candidate : candidates) {
            if (candidate.distance(Foot(candidate, axisDir, axisPoint)) > kPointTolerance) {
                point = candidate;
                return 1;
            }
        }
        coedge = coedge.next();
    } while (coedge.notNULL() && coedge != start);
    return 0;
}

// The two radial directions alone cannot tell an angle from its complement to 360 degrees. The
// revolved face decides: a point at its own radius and height is probed on the bisector and on the
// opposite side, and the side that lies on the face is the side the body fills.
int ComputeAngleBetweenEndFaces(const MOD_FACE& first, const MOD_FACE& second, const MOD_FACE& revolvedFace,
                                const FRUnitVector& axisDir, const FRPosition& axisPoint, double& angle,
                                MOD_FACE& profile) {
    FRUnitVector w0;
    FRUnitVector w1;
    if (!HostNormal(first, w0) || !HostNormal(second, w1)) return 0;
    FRPosition p0;
    FRPosition p1;
    FRPosition pr;
    if (GetLoopPointOffAxis(first, axisDir, axisPoint, p0) != 1 ||
        GetLoopPointOffAxis(second, axisDir, axisPoint, p1) != 1 ||
        GetLoopPointOffAxis(revolvedFace, axisDir, axisPoint, pr) != 1)
        return 0;
    const FRUnitVector r0 = normalise(p0 - Foot(p0, axisDir, axisPoint));
    const FRUnitVector r1 = normalise(p1 - Foot(p1, axisDir, axisPoint));
    const FRPosition c = Foot(pr, axisDir, axisPoint);
    const double rho = (c - pr).len();
    FRVector sum = FRVector(r0) + FRVector(r1);
    // Opposite radial directions, a 180 degree sweep, cancel and leave no bisector; the normal of
    // the first end face, perpendicular to both, stands in for it.
    FRUnitVector b = sum.len() <= kPointTolerance ? w0 : normalise(sum);
    auto distanceToFace = [&](const FRPosition& probe, double& distance) {
        double nearest[3] = {0, 0, 0};
        if (revolvedFace.data()->GetClosestPoint(probe.x(), probe.y(), probe.z(), nearest) != S_OK) return false;
        distance = probe.distance(FRPosition(nearest));
        return true;
    };
    double plus = 0.0;
    double minus = 0.0;
    if (!distanceToFace(c + FRVector(b) * rho, plus) || !distanceToFace(c - FRVector(b) * rho, minus)) return 0;
    // With radial directions x and y the bisector lies at 45 degrees. If the opposite side is
    // filled, each direction is 135 degrees from it and the angle is 270; if the bisector side is
    // filled, the angle is 45 + 45 = 90.
    if (minus <= kPointTolerance) {
        angle = std::acos(r0 % -b) + std::acos(r1 % -b);
    } else if (plus <= kPointTolerance) {
        angle = std::acos(r0 % b) + std::acos(r1 % b);
    } else {
        // Neither probe lies on the revolved face: no angle is known.
        return 0;
    }
    // The sweep starts from the end face that faces out against it.
    profile = StartsSweep(p0, w0, axisDir, axisPoint) ? first : second;
    return 1;
}

// Cuts the half revolve through the axis at right angles to its single end face. That face falls
// into two halves, one where the sweep starts and one where it stops, each on its own piece. The
// resulting profileBody is therefore one quarter-turn piece, and the caller supplies the 180
// degree angle itself.
int BuildHalfRevolveProfile(const MOD_BODY& body, const MOD_FACE& endFace, const FRUnitVector& axisDir,
                            const FRPosition& axisPoint, MOD_BODY& profileBody, MOD_FACE& profileFace) {
    if (body.isNULL() || endFace.isNULL()) return 0;
    MODENT_LIST loops;
    if (endFace.all_loops(loops) == 0) return 0;
    const MOD_LOOP loop(static_cast<IUnknown*>(loops[0]));
    if (loop.isNULL() || loop.start().isNULL()) return 0;
    const FRPosition q = Foot(loop.start().start_pos(), axisDir, axisPoint);
    // Perpendicular to both the end face normal and the axis, so the plane contains the axis: an
    // end face normal of -y and an axis along z give -x, the plane x = 0.
    const FRUnitVector normal = normalise(FRVector(endFace.planar_normal()) * FRVector(axisDir));
    MOD_BODY pieceA;
    MOD_BODY pieceB;
    if (SectionBodyByPlane(body, q, normal, pieceA, pieceB) != 1) return 0;
    MODENT_LIST endsA;
    MODENT_LIST endsB;
    if (EndFacesOfPiece(pieceB, axisDir, endsB) != 1 || EndFacesOfPiece(pieceA, axisDir, endsA) != 1) return 0;
    return PickProfileFromSectionPieces(endsA, endsB, pieceA, pieceB, axisDir, axisPoint, profileBody, profileFace);
}

int PickProfileFromSectionPieces(const MODENT_LIST& endsA, const MODENT_LIST& endsB, const MOD_BODY& pieceA,
                                 const MOD_BODY& pieceB, const FRUnitVector& axisDir, const FRPosition& axisPoint,
                                 MOD_BODY& profileBody, MOD_FACE& profileFace) {
    // Each piece should show its half of the old end face and the new cut face; only the first two
    // entries are read below.
    if (endsA.num_ents() < 2 || endsB.num_ents() < 2) return 0;
    for (int i = 0; i < 2; ++i) {
        const MOD_FACE a(endsA[i]);
        for (int j = 0; j < 2; ++j) {
            const MOD_FACE b(endsB[j]);
            // The two halves of the old end face keep the same normal, while the cut faces look at
            // each other with opposite normals, so equal normals pick out the old face on both
            // pieces.
            if (std::fabs((a.planar_normal() % b.planar_normal()) - 1.0) > kOrientationTolerance) continue;
            FRPosition offAxis;
            if (GetLoopPointOffAxis(a, axisDir, axisPoint, offAxis) != 1) return 0;
            // The matching halves lie on opposite sides of the axis, so exactly one of them starts
            // the sweep; if it is not the one on piece A, it is the one on piece B.
            if (StartsSweep(offAxis, a.planar_normal(), axisDir, axisPoint)) {
                profileBody = pieceA;
                profileFace = a;
            } else {
                profileBody = pieceB;
                profileFace = b;
            }
            return 1;
        }
    }
    return 0;
}

// Works in two cuts: the first makes a half revolve with a planar face through the axis, the
// second hands that half to the half-revolve routine. The profile thus comes from a quarter of the
// body, and the caller sets the full angle.
int BuildFullRevolveProfile(const MOD_BODY& body, const FRUnitVector& axisDir, const FRPosition& axisPoint,
                            const MOD_FACE& revolvedFace, MOD_BODY& profileBody, MOD_FACE& profileFace) {
    if (body.isNULL() || revolvedFace.isNULL()) return 0;
    FRUnitVector x(1.0, 0.0, 0.0);
    // An axis along x would make the cross product below vanish, so y takes its place.
    if (std::fabs(std::fabs(x % axisDir) - 1.0) < 0.001) x = FRUnitVector(0.0, 1.0, 0.0);
    const FRUnitVector normal = normalise(FRVector(x) * FRVector(axisDir));
    double nearest[3] = {0, 0, 0};
    if (revolvedFace.data()->GetClosestPoint(0.0, 0.0, 0.0, nearest) != S_OK) return 0;
    // Any point of the axis gives the same section plane; this one comes from the revolved face.
    const FRPosition q = Foot(FRPosition(nearest), axisDir, axisPoint);
    MOD_BODY pieceA;
    MOD_BODY pieceB;
    if (SectionBodyByPlane(body, q, normal, pieceA, pieceB) != 1) return 0;
    MODENT_LIST revolved;
    MODENT_LIST planar;
    MODENT_LIST ends;
    MODENT_LIST caps;
    if (ClassifyRevolveBodyFaces(pieceA, revolved, planar) != 1) return 0;
    SplitPlanarFacesByAxis(planar, ends, caps, axisDir);
    // The second cut needs a planar end face to be set square to, so a piece without one ends the
    // attempt.
    if (ends.num_ents() == 0) return 0;
    return BuildHalfRevolveProfile(pieceA, MOD_FACE(ends[0]), axisDir, axisPoint, profileBody, profileFace);
}
