/*
 * Turns a chain of edges on a planar face into a closed outline of host curves.
 * GetCoEdgesOnCommonFace picks, for each edge, the coedge on the face they share; such coedges are
 * what BuildChainCurves takes. That function has CollectChainPoints put the end points in chain
 * order, makes two opposite planes through the first point, and builds a line or arc for each
 * coedge and a closing line. Except for IsPlanarFace, where 0 also means not planar, the int
 * functions return 1 for success and 0 for failure, and outputs may be partly filled after a 0.
 */
#include "diagnostics/EdgeChainCurves.h"

#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_COEDGE.h"

#include <cmath>
#include <vector>

namespace {

FRPosition PositionOf(const double* xyz) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

void Store(const FRPosition& p, double* xyz) {
    xyz[0] = p.x();
    xyz[1] = p.y();
    xyz[2] = p.z();
}

void Store(const FRVector& v, double* xyz) {
    xyz[0] = v.x();
    xyz[1] = v.y();
    xyz[2] = v.z();
}

}  // namespace

// Asks the edge for its array of coedges and keeps the first one.
int GetEdgeFirstCoEdge(IEdge* edge, CComPtr<ICoEdge>& coedge) {
    coedge.Release();
    if (edge == nullptr) return 0;
    CComVariant coedges;
    // The element type is checked because the elements are read below as IDispatch pointers.
    if (edge->GetCoEdges(&coedges) != S_OK || coedges.vt != (VT_ARRAY | VT_DISPATCH) || coedges.parray == nullptr)
        return 0;
    // A safe array need not start at 0, so its first index is asked for.
    LONG lower = 0;
    if (SafeArrayGetLBound(coedges.parray, 1, &lower) != S_OK) return 0;
    IDispatch* first = nullptr;
    if (SafeArrayGetElement(coedges.parray, &lower, &first) != S_OK || first == nullptr) return 0;
    CComPtr<IDispatch> held;
    // SafeArrayGetElement has already added a reference to the element; Attach takes it over
    // without adding another.
    held.Attach(first);
    CComQIPtr<ICoEdge> typed(held);
    if (!typed) return 0;
    coedge = typed;
    return 1;
}

int GetPartnerCoEdge(ICoEdge* coedge, CComPtr<ICoEdge>& partner) {
    // Released first, so that a failure leaves it null and the call below writes to an empty
    // pointer. The caller must not pass the pointer that keeps coedge alive.
    partner.Release();
    return coedge != nullptr && coedge->GetPartner(&partner) == S_OK && partner ? 1 : 0;
}

int GetCoEdgeLoop(ICoEdge* coedge, CComPtr<ILoop2>& loop) {
    loop.Release();
    return coedge != nullptr && coedge->GetLoop(&loop) == S_OK && loop ? 1 : 0;
}

int GetCoEdgeFace(ICoEdge* coedge, CComPtr<IFace2>& face) {
    face.Release();
    CComPtr<ILoop2> loop;
    if (GetCoEdgeLoop(coedge, loop) == 0) return 0;
    return loop->GetFace(&face) == S_OK && face ? 1 : 0;
}

// Gives the two sides of an edge. An edge without a partner coedge, as at the border of a sheet,
// fails, but first and firstFace are then already filled.
int GetEdgeFaces(IEdge* edge, CComPtr<ICoEdge>& first, CComPtr<IFace2>& firstFace, CComPtr<ICoEdge>& second,
                 CComPtr<IFace2>& secondFace) {
    firstFace.Release();
    second.Release();
    secondFace.Release();
    if (GetEdgeFirstCoEdge(edge, first) == 0 || GetCoEdgeFace(first, firstFace) == 0) return 0;
    if (GetPartnerCoEdge(first, second) == 0 || GetCoEdgeFace(second, secondFace) == 0) return 0;
    return 1;
}

// A face whose surface cannot be had counts as not planar.
int IsPlanarFace(IFace2* face) {
    if (face == nullptr) return 0;
    CComPtr<ISurface> surface;
    SHORT planar = 0;
    if (face->GetSurface(&surface) != S_OK || !surface || surface->IsPlane(&planar) != S_OK) return 0;
    return planar != 0 ? 1 : 0;
}

int GetFaceNormal(IFace2* face, FRUnitVector& normal) {
    double values[3] = {};
    if (face == nullptr || face->GetNormal(values) != S_OK) return 0;
    normal = FRUnitVector(values);
    return 1;
}

// Evaluates the coedge at its parameters 0 and 1, so start and end follow its own direction. Null
// outputs are skipped. If the second evaluation fails, the start values have already been written.
int GetCoEdgeEndPoints(ICoEdge* coedge, FRPosition* start, FRPosition* end, FRUnitVector* startTangent,
                       FRUnitVector* endTangent) {
    if (coedge == nullptr) return 0;
    double point[3] = {};
    double tangent[3] = {};
    if (coedge->Evaluate(0.0, point, tangent) != S_OK) return 0;
    if (start != nullptr) *start = PositionOf(point);
    if (startTangent != nullptr) *startTangent = FRUnitVector(tangent);
    if (coedge->Evaluate(1.0, point, tangent) != S_OK) return 0;
    if (end != nullptr) *end = PositionOf(point);
    if (endTangent != nullptr) *endTangent = FRUnitVector(tangent);
    return 1;
}

int GetCoEdgeStartPoint(ICoEdge* coedge, FRPosition& point) {
    // After a failure the point is the origin, so only the return value tells that from a real
    // point there.
    point = FRPosition(0, 0, 0);
    return GetCoEdgeEndPoints(coedge, &point, nullptr);
}

int GetCoEdgeEndPoint(ICoEdge* coedge, FRPosition& point) {
    point = FRPosition(0, 0, 0);
    return GetCoEdgeEndPoints(coedge, nullptr, &point);
}

// The coedges array needs room for n entries; entry k belongs to edges[k].
int GetCoEdgesOnCommonFace(int n, IEdge* const* edges, CComPtr<ICoEdge>* coedges, CComPtr<IFace2>& face) {
    face.Release();
    if (n < 1 || edges == nullptr || coedges == nullptr) return 0;
    CComPtr<ICoEdge> c1, c2;
    CComPtr<IFace2> f1, f2;
    if (GetEdgeFaces(edges[0], c1, f1, c2, f2) == 0) return 0;
    const int p1 = IsPlanarFace(f1);
    const int p2 = IsPlanarFace(f2);
    if (n == 1) {
        // A single edge names its face only if exactly one side is planar. With p1 = 1 and p2 = 0
        // the result is f1 and c1; two planar sides are ambiguous and two curved ones useless.
        if (p1 == p2) return 0;
        face = p1 != 0 ? f1 : f2;
        coedges[0] = p1 != 0 ? c1 : c2;
        return 1;
    }
    CComPtr<ICoEdge> d1, d2;
    CComPtr<IFace2> g1, g2;
    if (GetEdgeFaces(edges[1], d1, g1, d2, g2) == 0) return 0;
    // The first two edges settle the face: the four pairings of their sides are tried in turn, and
    // the first shared planar face wins. Two edges sharing both faces thus get f1 if it is planar.
    if (f1 == g1 && p1 != 0) {
        face = f1, coedges[0] = c1, coedges[1] = d1;
    } else if (f1 == g2 && p1 != 0) {
        face = f1, coedges[0] = c1, coedges[1] = d2;
    } else if (f2 == g1 && p2 != 0) {
        face = f2, coedges[0] = c2, coedges[1] = d1;
    } else if (f2 == g2 && p2 != 0) {
        face = f2, coedges[0] = c2, coedges[1] = d2;
    } else {
        return 0;
    }
    // Further edges can only confirm the face already chosen; one that does not border it fails
    // the whole chain.
    for (int k = 2; k < n; ++k) {
        CComPtr<ICoEdge> e1, e2;
        CComPtr<IFace2> h1, h2;
        if (GetEdgeFaces(edges[k], e1, h1, e2, h2) == 0) return 0;
        if (h1 == face)
            coedges[k] = e1;
        else if (h2 == face)
            coedges[k] = e2;
        else
            return 0;
    }
    return 1;
}

// Finds the common end of two coedges whatever their directions. With c1 from A to B and c2 from C
// to B, the ends match: A is farEnd1, B is shared and C is farEnd2. If they meet at both ends, the
// start of c1 counts as shared.
int OrderCoEdgePair(ICoEdge* c1, ICoEdge* c2, FRPosition& farEnd1, FRPosition& shared, FRPosition& farEnd2) {
    FRPosition s1, e1, s2, e2;
    if (GetCoEdgeEndPoints(c1, &s1, &e1) == 0 || GetCoEdgeEndPoints(c2, &s2, &e2) == 0) return 0;
    if (s1 == s2 || s1 == e2) {
        farEnd1 = e1;
        shared = s1;
        farEnd2 = s1 == s2 ? e2 : s2;
        return 1;
    }
    if (e1 == s2 || e1 == e2) {
        farEnd1 = s1;
        shared = e1;
        farEnd2 = e1 == s2 ? e2 : s2;
        return 1;
    }
    return 0;
}

// Fills n + 1 points, so the array must be that long. The coedges have to be given in chain order
// and lie in one loop.
int CollectChainPoints(int n, ICoEdge* const* coedges, FRPosition* points) {
    if (n < 1 || coedges == nullptr || points == nullptr) return 0;
    if (n == 1) return GetCoEdgeEndPoints(coedges[0], &points[0], &points[1]);
    CComPtr<ILoop2> loop;
    if (GetCoEdgeLoop(coedges[0], loop) == 0) return 0;
    for (int i = 1; i < n; ++i) {
        CComPtr<ILoop2> own;
        if (GetCoEdgeLoop(coedges[i], own) == 0 || !(own == loop)) return 0;
    }
    // Neighbouring pairs overlap and write the same points again: with n = 3 the first pair fills
    // points 0 to 2, the second 1 to 3.
    for (int i = 0; i + 1 < n; ++i)
        if (OrderCoEdgePair(coedges[i], coedges[i + 1], points[i], points[i + 1], points[i + 2]) == 0) return 0;
    return 1;
}

// The caller provides room for 2 plane handles, n + 1 curves and 3 * (n + 1) coordinates. For n =
// 2 that is 3 curves and 9 numbers.
int BuildChainCurves(int n, ICoEdge* const* coedges, IPartDoc* part, LONGLONG* planeHandles, CComPtr<ICurve>* curves,
                     double* coordinates) {
    if (n < 1 || coedges == nullptr || part == nullptr || planeHandles == nullptr || curves == nullptr ||
        coordinates == nullptr)
        return 0;
    std::vector<FRPosition> points(static_cast<std::size_t>(n) + 1);
    if (CollectChainPoints(n, coedges, points.data()) == 0) return 0;
    CComPtr<IFace2> face;
    FRUnitVector normal;
    if (GetCoEdgeFace(coedges[0], face) == 0 || GetFaceNormal(face, normal) == 0) return 0;
    CComPtr<IModeler> geometry;
    CComPtr<IModeler> reversedGeometry;
    if (part->GetModeler(&geometry) != S_OK || !geometry || part->GetModeler(&reversedGeometry) != S_OK ||
        !reversedGeometry)
        return 0;
    double origin[3] = {};
    double along[3] = {};
    double against[3] = {};
    // Both planes pass through the first chain point; handle 0 belongs to the one along the face
    // normal, handle 1 to the one against it.
    Store(points[0], origin);
    Store(normal, along);
    Store(-normal, against);
    CComPtr<ISurface> plane;
    CComPtr<ISurface> reversed;
    if (geometry->CreatePlanarSurface(origin, along, &plane) != S_OK || !plane ||
        reversedGeometry->CreatePlanarSurface(origin, against, &reversed) != S_OK || !reversed ||
        plane->GetHandle(&planeHandles[0]) != S_OK || reversed->GetHandle(&planeHandles[1]) != S_OK)
        return 0;
    // Runs n + 1 times. The last pass leads from points[n] back to points[0]; for n = 2 that is
    // from point 2 to point 0.
    for (int i = 0; i <= n; ++i) {
        const FRPosition& from = points[static_cast<std::size_t>(i)];
        const FRPosition& to = points[i < n ? static_cast<std::size_t>(i) + 1 : 0];
        double start[3] = {};
        double end[3] = {};
        Store(from, start);
        Store(to, end);
        // The kind of curve of the coedge (with its centre); the closing segment is a line.
        int kind = 0;
        FRPosition centre;
        // The closing pass has no coedge, and reading coedges[n] would run past the array.
        if (i < n) kind = MOD_COEDGE(coedges[i]).curve_type(&centre);
        CComPtr<ICurve> curve;
        if (kind == 0) {
            double direction[3] = {};
            Store(to - from, direction);
            if (geometry->CreateLine(start, direction, &curve) != S_OK) return 0;
        } else if (kind == 1) {
            if (coedges[i] == nullptr) return 0;
            CComPtr<IEdge> edge;
            CComPtr<ICurve> own;
            // Only the last of the seven values is used; the centre comes from curve_type and the
            // axis is worked out below.
            double circle[7] = {};
            if (coedges[i]->GetEdge(&edge) != S_OK || !edge || edge->GetCurve(&own) != S_OK || !own ||
                own->GetCircleParameters(circle) != S_OK)
                return 0;
            const FRPosition middle = MOD_COEDGE(coedges[i]).mid_pos();
            // The cross product gives an axis about which the arc runs from its start towards its
            // middle, even where the chain runs against the coedge. With the centre at the origin,
            // start (1,0,0) and middle (0,1,0) give (0,0,1); middle (0,-1,0) gives (0,0,-1).
            const FRVector arcNormal = (from - centre) * (middle - centre);
            // Start, centre and middle in one line give no axis, as on a full circle, where the
            // middle lies opposite the start.
            if (arcNormal.len() < 1e-12) return 0;
            double centreValues[3] = {};
            double normalValues[3] = {};
            Store(centre, centreValues);
            Store(FRUnitVector(arcNormal.x(), arcNormal.y(), arcNormal.z()), normalValues);
            if (geometry->CreateArc(centreValues, normalValues, circle[6], start, end, &curve) != S_OK) return 0;
        } else {
            // Curves of any other kind fail the whole chain.
            return 0;
        }
        if (!curve) return 0;
        curves[i] = curve;
    }
    // Written only once every curve exists, so a failure leaves the coordinates untouched. Point 2
    // goes to entries 6 to 8.
    for (int i = 0; i <= n; ++i) Store(points[static_cast<std::size_t>(i)], coordinates + 3 * i);
    return 1;
}
