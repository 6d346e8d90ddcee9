// The shared face, coedge and point tests.
#include "modeler/FacePredicates.h"

#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "platform/modeler/MILProfile.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cmath>

namespace {

// Answers small geometric questions about faces, coedges and points, many of them by reducing the
// case to one number and comparing it strictly with a tolerance. The direction tests go through
// NormalDot and Near, the point tests through WithinPerCoordinate, and the neighbour test through
// IsPlanarFace. Nothing is kept between calls, so the functions may be called in any order.
constexpr double kDotTolerance = 1e-6;
constexpr double kCoincidence = 1e-6;
constexpr double kCloseness = 1e-4;

bool Near(double value, double target, double tolerance) { return std::fabs(value - target) < tolerance; }

double NormalDot(const MOD_FACE& a, const MOD_FACE& b) { return a.planar_normal() % b.planar_normal(); }

// The region of acceptance is a cube, not a sphere: with tolerance 1e-6, points differing by
// 0.9e-6 in each coordinate are about 1.56e-6 apart and still match.
bool WithinPerCoordinate(const FRPosition& p, const FRPosition& q, double tolerance) {
    return std::fabs(p.x() - q.x()) < tolerance && std::fabs(p.y() - q.y()) < tolerance &&
           std::fabs(p.z() - q.z()) < tolerance;
}

}  // namespace

bool IsPlanarFace(const MOD_FACE& face) {
    if (face.isNULL()) return false;
    const mil_surf_type type = face.geometry().type();
    if (type == MIL_PLANE) return true;
    // A surface still awaiting classification is judged by the face's analytic type instead.
    return type == MIL_TO_BE_CLASSIFIED && face.analytic_type() == MIL_PLANE;
}

int AreFacesParallel(const MOD_FACE& a, const MOD_FACE& b) { return Near(NormalDot(a, b), 1.0, kDotTolerance) ? 1 : 0; }

int AreFacesOpposed(const MOD_FACE& a, const MOD_FACE& b) { return Near(NormalDot(a, b), -1.0, kDotTolerance) ? 1 : 0; }

int AreFacesParallelOrOpposed(const MOD_FACE& a, const MOD_FACE& b) {
    return AreFacesParallel(a, b) == 1 ? 1 : AreFacesOpposed(a, b);
}

int IsFaceSquareToAxis(const FRUnitVector& axis, const MOD_FACE& face) {
    // The absolute value makes the sense of the axis irrelevant.
    return Near(std::fabs(axis % face.planar_normal()), 1.0, kDotTolerance) ? 1 : 0;
}

int HasOnlyPlanarNeighbours(const MOD_FACE& face) {
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = face.loop();
    // A second loop, such as a hole, rules the face out before any neighbour is examined.
    if (loop.isNULL() || loop.next().notNULL()) return 0;
    const MOD_COEDGE start = loop.start();
    // The walk is bounded by the loop's length, whatever the coedges answer.
    const int length = loop.num_coedges();
    MOD_COEDGE coedge = start;
    for (int step = 0; step < length && coedge.notNULL(); ++step) {
        if (!IsPlanarFace(coedge.partner().loop().face())) return 0;
        coedge = coedge.next();
        // Compared only after advancing, because the first coedge is the start itself and an
        // earlier test would end the walk at once.
        if (coedge == start) break;
    }
    return 1;
}

bool BothFacesHaveInnerLoops(const MODENT_LIST& faces) {
    if (faces.num_ents() != 2) return false;
    for (int i = 0; i < 2; ++i)
        if (MOD_FACE(faces[i]).num_internal_loops() < 1) return false;
    return true;
}

bool ClassifyPlaneOrConeFace(MOD_FACE face, int& kind) {
    // Set first, so that every false return leaves 3 behind.
    kind = 3;
    const int type = face.analytic_type();
    if (type == MIL_PLANE) {
        kind = 2;
        return true;
    }
    if (type != MIL_CONE_FAMILY) return false;

    const FRPosition p = face.GetPointOnFace().GetPosition();
    const FRUnitVector n = face.normal(p);
    FRPosition c;
    FRUnitVector u;
    // Without the axis there is nothing to tell outward from inward by.
    if (!face.GetSimplifiedConeParams(c, u)) return false;
    // The foot is p dropped onto the axis, so p - foot points radially outward. For a cylinder
    // about z with p = (2,0,5), the foot is (0,0,5) and radial is (1,0,0); a normal of (1,0,0)
    // gives d = 1 and kind 1, while (-1,0,0) gives d = -1 and kind 0.
    const FRPosition foot = p.project(c, u);
    const FRUnitVector radial(normalise(p - foot));
    const double d = normalise(n) % radial;
    if (Near(d, 1.0, FR_RESABS)) {
        kind = 1;
        return true;
    }
    if (Near(d, -1.0, FR_RESABS)) {
        kind = 0;
        return true;
    }
    return false;
}

int CollectAdjacentFaces(const MODENT_LIST& faces, MODENT_LIST& adjacent) {
    for (int i = 0; i < faces.num_ents(); ++i) MOD_FACE(faces[i]).get_adjacent_faces(adjacent, nullptr, nullptr);
    return 1;
}

void CheckCoedgeChainConnected(const MODENT_LIST& coedges, bool& connected) {
    // An empty list or a failed arrangement leaves this answer standing.
    connected = false;
    if (coedges.num_ents() == 0) return;
    MODENT_LIST edges;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        if (coedge.notNULL()) edges.add(coedge.edge());
    }
    const MODENT_LIST copy = edges;
    MODENT_LIST ordered;
    // Connectivity is tested on the arranged list, so the coedges may arrive in any order.
    if (ArrangeEdgesForProfile(copy, ordered)) CheckConnectivity(ordered, connected);
}

bool GetFaceExtentAlongLine(const MOD_FACE& face, const FRPosition& origin, const FRVector& direction,
                            FRPosition& first, FRPosition& last) {
    if (face.isNULL() || direction == FRNullVector) return false;
    const FRBox box = face.get_box();
    if (box.empty()) return false;
    const FRPosition a = box.low().project(origin, direction);
    const FRPosition b = box.high().project(origin, direction);
    const FRUnitVector d = normalise(b - a);
    if (d == FRNullVector) return false;
    // Since d is parallel to the line, m is plus or minus the length of direction. For direction
    // (0,0,-1) and a box from z = 0 to 10, d is (0,0,1) and m is -1, so first is the end at z =
    // 10. A length of 2 gives 2 or -2 and matches no case.
    const double m = direction % d;
    if (Near(m, 0.0, FR_RESABS)) return false;
    if (Near(m, 1.0, FR_RESABS)) {
        first = a;
        last = b;
        return true;
    }
    if (Near(m, -1.0, FR_RESABS)) {
        first = b;
        last = a;
        return true;
    }
    // A direction that is not of unit length: no ends were found.
    return false;
}

bool GetShortSegmentAlong(const FRPosition& start, const FRVector& direction, FRPosition& a, FRPosition& b) {
    if (direction == FRNullVector) return false;
    a = start;
    // The direction is not normalised: (0,0,2) gives a segment 0.1 long.
    b = start + 0.05 * direction;
    return true;
}

int ArePointsCoincident(const FRPosition& p, const FRPosition& q) { return WithinPerCoordinate(p, q, kCoincidence) ? 1 : 0; }

int ArePointsClose(const FRPosition& p, const FRPosition& q) { return WithinPerCoordinate(p, q, kCloseness) ? 1 : 0; }

int PointLiesOnHostFace(const FRPosition& p, IFace*& face) {
    if (face == nullptr) return 0;
    double closest[3] = {0.0, 0.0, 0.0};
    if (FAILED(face->GetClosestPoint(p.x(), p.y(), p.z(), closest))) return 0;
    // A point on the face is its own closest point, so comparing the two settles the question.
    return ArePointsCoincident(p, FRPosition(closest));
}
