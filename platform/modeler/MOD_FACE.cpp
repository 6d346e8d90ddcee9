// MOD_FACE: the face wrapper's navigation and queries.
#include "platform/modeler/MOD_FACE.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ILoop2.h"
#include "platform/host/ISurface.h"
#include "platform/host/IVertex.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/modeler/detail/BodyOps.h"
#include "platform/modeler/detail/FaceAnalysis.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/detail/Values.h"

#include <cmath>

using mil::detail::Distance;
using mil::detail::Dot;

namespace {

// Answers navigation and shape queries about one host face. Navigation asks the host for loops,
// edges and neighbours and returns wrappers or refills a list; the adjacency tests rest on
// find_common_coedge_list, which looks at the face across each coedge. Queries for plane, cylinder
// and other surface values go through AnalyseFace, whose kind decides what its point, direction
// and two values mean. Failures come back as null wrappers, zeros or null vectors, so callers must
// test the result before using the outputs.
std::vector<CComPtr<IVertex>> VerticesOf(IFace2* face) {
    std::vector<CComPtr<IVertex>> vertices;
    VARIANT array;
    VariantInit(&array);
    if (face == nullptr || FAILED(face->GetEdges(&array))) return vertices;
    for (const auto& edge : mil::detail::TakeArray<IEdge>(array)) {
        CComPtr<IVertex> start;
        CComPtr<IVertex> end;
        if (SUCCEEDED(edge->GetStartVertex(&start)) && start) vertices.push_back(start);
        if (SUCCEEDED(edge->GetEndVertex(&end)) && end) vertices.push_back(end);
    }
    return vertices;
}

// Takes each line as a point and a unit direction, and accepts directions that run opposite ways.
// The part of q - p along u is removed, which leaves the perpendicular offset between the lines.
// With p at the origin, u = (0,0,1) and q = (3,4,5), the part along u is 5 and the offset (3,4,0)
// has length 5, so the lines differ; q = (0,0,5) leaves no offset.
bool SameLine(const FRPosition& p, const FRUnitVector& u, const FRPosition& q, const FRUnitVector& w) {
    if (std::fabs(std::fabs(Dot(u, w)) - 1.0) > 1e-6) return false;
    const FRVector d = q - p;
    const FRVector off = d - FRVector(u.x(), u.y(), u.z()) * Dot(d, u);
    return off.len() < FR_KERN_RESABS;
}

}  // namespace

MOD_FACE::MOD_FACE(IFace* face) {
    // The member holds the IFace2 interface, so a plain IFace has to be queried for it; a face
    // that does not offer it leaves the wrapper null.
    if (face != nullptr) face->QueryInterface(&m_face);
}

MOD_FACE::MOD_FACE(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_face);
}

bool MOD_FACE::operator==(const MOD_FACE& other) const { return mil::detail::SameEntity(m_face, other.m_face); }

MOD_BODY MOD_FACE::body() const {
    CComPtr<IBody2> body;
    if (!m_face || FAILED(m_face->GetBody(&body))) return {};
    return MOD_BODY(body.p);
}

MOD_FACE MOD_FACE::next() const {
    CComPtr<IFace2> next;
    if (!m_face || FAILED(m_face->GetNextFace(&next))) return {};
    return MOD_FACE(next.p);
}

MOD_ENT MOD_FACE::entity() const { return MOD_ENT(static_cast<IUnknown*>(m_face.p)); }

int MOD_FACE::num_loops() const {
    LONG count = 0;
    if (!m_face || FAILED(m_face->GetLoopCount(&count))) return 0;
    return count;
}

int MOD_FACE::num_internal_loops() const {
    const int loops = num_loops();
    // One loop is counted as the outer one, so 3 loops give 2 internal ones. The test keeps a face
    // with no loops, or a failed count, at 0 instead of -1.
    return loops > 1 ? loops - 1 : 0;
}

MOD_LOOP MOD_FACE::loop() const {
    CComPtr<ILoop2> loop;
    if (!m_face || FAILED(m_face->GetFirstLoop(&loop))) return {};
    return MOD_LOOP(loop.p);
}

MOD_LOOP MOD_FACE::external_loop() const {
    for (MOD_LOOP candidate = loop(); candidate.notNULL(); candidate = candidate.next())
        if (candidate.is_external()) return candidate;
    // When no loop reports itself as outer, the first loop stands in for it; the result is null
    // only if the face yields no loop at all.
    return loop();
}

int MOD_FACE::all_loops(MODENT_LIST& loops) const {
    // Cleared before the null test, so that a failure never leaves the caller with entries from an
    // earlier call.
    loops.clear();
    if (!m_face) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_face->GetLoops(&array))) return 0;
    for (const auto& loop : mil::detail::TakeArray<ILoop2>(array)) loops.push(loop.p);
    return loops.num_ents();
}

int MOD_FACE::num_edges() const {
    LONG count = 0;
    if (!m_face || FAILED(m_face->GetEdgeCount(&count))) return 0;
    return count;
}

int MOD_FACE::all_edges(MODENT_LIST& edges) const {
    edges.clear();
    if (!m_face) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_face->GetEdges(&array))) return 0;
    for (const auto& edge : mil::detail::TakeArray<IEdge>(array)) edges.push(edge.p);
    return edges.num_ents();
}

int MOD_FACE::get_adjacent_faces(MODENT_LIST& adjacent, MODENT_LIST* vertexNeighbours,
                                 MODENT_LIST* smoothNeighbours) const {
    return GetAdjFaces(adjacent, vertexNeighbours, smoothNeighbours);
}

int MOD_FACE::find_common_coedge_list(const MOD_FACE& other, MODENT_LIST& coedges) const {
    coedges.clear();
    if (!m_face || other.isNULL()) return 0;
    MODENT_LIST loops;
    all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_COEDGE start = MOD_LOOP(loops[i]).start();
        MOD_COEDGE coedge = start;
        // The body must run before the test, because coedge equals start on entry and a plain
        // while would visit nothing. Loops are cyclic, so coming back to start ends the walk; a
        // null next coedge ends it too, which also covers a loop whose start is null.
        do {
            if (coedge.owner_face_partner() == other) coedges.push(coedge);
            coedge = coedge.next();
        } while (coedge.notNULL() && coedge != start);
    }
    return coedges.num_ents();
}

MOD_COEDGE MOD_FACE::find_common_coedge(const MOD_FACE& other) const {
    MODENT_LIST coedges;
    if (find_common_coedge_list(other, coedges) == 0) return {};
    return MOD_COEDGE(coedges[0]);
}

int MOD_FACE::IsAdjacent(const MOD_FACE& other, int& adjacent) const {
    adjacent = find_common_coedge(other).notNULL() ? 1 : 0;
    return adjacent;
}

int MOD_FACE::AreConnected(const MOD_FACE& other, int edgesOnly) const {
    // A face does not count as connected to itself. Without this test the vertex comparison below
    // would match the face's own vertices.
    if (!m_face || other.isNULL() || *this == other) return 0;
    if (find_common_coedge(other).notNULL()) return 1;
    if (edgesOnly != 0) return 0;
    const auto mine = VerticesOf(m_face);
    const auto theirs = VerticesOf(other.m_face);
    // Each edge adds both its ends, so vertices shared by consecutive edges appear twice in these
    // lists. Two four-sided faces give 8 entries each and at most 64 comparisons; the repeats cost
    // time but cannot change the verdict.
    for (const auto& a : mine)
        for (const auto& b : theirs)
            if (mil::detail::SameEntity(a, b)) return 1;
    return 0;
}

MOD_SURFACE MOD_FACE::geometry() const {
    CComPtr<ISurface> surface;
    if (!m_face || FAILED(m_face->GetSurface(&surface))) return {};
    return MOD_SURFACE(surface.p, m_face.p);
}

mil_surf_type MOD_FACE::surf_type() const {
    int analytic = 0;
    return surf_type(analytic);
}

mil_surf_type MOD_FACE::surf_type(int& analytic) const {
    const mil::detail::SurfaceShape shape = mil::detail::AnalyseFace(m_face);
    // Set only when the surface has no analytic kind of its own and the examination still found
    // one. A native plane gives 0, a flat face on a non-analytic surface gives 1, and a face left
    // unclassified gives 0.
    analytic = !shape.native && shape.kind != MIL_TO_BE_CLASSIFIED ? 1 : 0;
    return shape.kind;
}

int MOD_FACE::analytic_type() const { return surf_type(); }

int MOD_FACE::get_analytic_plane_params(FRPosition& point, FRUnitVector& normal) const {
    const mil::detail::SurfaceShape shape = mil::detail::AnalyseFace(m_face);
    if (shape.kind != MIL_PLANE) return 0;
    point = shape.point;
    normal = shape.direction;
    return 1;
}

int MOD_FACE::get_analytic_cyl_params(FRPosition& axisPoint, FRUnitVector& axis, double& radius) const {
    const mil::detail::SurfaceShape shape = mil::detail::AnalyseFace(m_face);
    // The cone family holds both cylinders and cones, so the kind alone does not settle it. A
    // native surface must be a cylinder to the host as well; a non-native one in this family is a
    // shape found to be a cylinder.
    const bool cylinder = shape.kind == MIL_CONE_FAMILY && (!shape.native || shape.hostKind == hostapi::kSurfaceCylinder);
    if (!cylinder) return 0;
    axisPoint = shape.point;
    axis = shape.direction;
    radius = shape.value1;
    return 1;
}

int MOD_FACE::surf_params(FRPosition& point, FRUnitVector& direction, double& value1, double& value2) const {
    const mil::detail::SurfaceShape shape = mil::detail::AnalyseFace(m_face);
    if (shape.kind == MIL_TO_BE_CLASSIFIED) return 0;
    point = shape.point;
    direction = shape.direction;
    value1 = shape.value1;
    value2 = shape.value2;
    return 1;
}

FRUnitVector MOD_FACE::planar_normal() const {
    FRPosition point;
    FRUnitVector normal;
    return get_analytic_plane_params(point, normal) ? normal : FRNullUnitVector;
}

FRUnitVector MOD_FACE::normal(const FRPosition& p) const {
    double n[3] = {};
    if (!m_face || FAILED(m_face->GetNormalAtPoint(p.x(), p.y(), p.z(), n))) return FRNullUnitVector;
    return mil::detail::Direction(n);
}

int MOD_FACE::geometry_is_same(const MOD_FACE& other) const {
    if (!m_face || other.isNULL()) return 0;
    // A shared surface settles the question for any kind without analysis. Unclassified faces
    // other than surfaces of revolution can match only here.
    if (*this == other || mil::detail::ShareSurface(m_face, other.m_face)) return 1;
    const mil::detail::SurfaceShape a = mil::detail::AnalyseFace(m_face);
    const mil::detail::SurfaceShape b = mil::detail::AnalyseFace(other.m_face);
    // The host kinds must agree too, since a cylinder and a cone share one family. The cases below
    // can therefore test a.hostKind alone.
    if (a.kind != b.kind || a.hostKind != b.hostKind) return 0;
    // Surfaces of revolution and other kinds that analysis leaves unclassified are compared by
    // where they lie, so that a face is found again on a copy of its body.
    if (a.kind == MIL_TO_BE_CLASSIFIED)
        return a.hostKind == hostapi::kSurfaceRevolution && SameLine(a.point, a.direction, b.point, b.direction) &&
                       mil::detail::SurfacesCoincide(m_face, other.m_face, FR_KERN_RESABS)
                   ? 1
                   : 0;
    // One absolute tolerance serves lengths and the cone's half-angle, which is in radians.
    const auto near = [](double x, double y) { return std::fabs(x - y) < FR_KERN_RESABS; };
    switch (a.kind) {
        case MIL_PLANE:
            // The normals may point opposite ways, as two faces can bound material on either side
            // of one plane. The second test measures how far b's point lies off a's plane: with
            // normal (0,0,1) and a.point at the origin, b.point (5,2,0) gives 0 and matches, while
            // (5,2,3) gives 3 and does not.
            return std::fabs(std::fabs(Dot(a.direction, b.direction)) - 1.0) < 1e-6 &&
                           std::fabs(Dot(b.point - a.point, a.direction)) < FR_KERN_RESABS
                       ? 1
                       : 0;
        // Cones may be given by different points on the axis, with different radii there, so the
        // apexes are compared instead: the point moved back along the axis by radius /
        // tan(half-angle). Point (0,0,1), axis (0,0,1), radius 1 and 45 degrees give the origin;
        // so do point (0,0,2), axis (0,0,-1), radius 2 and -45 degrees, because the distance
        // becomes -2 along a reversed axis.
        case MIL_CONE_FAMILY:
            // One cone is given about either sense of its axis: the half-angle changes sign
            // with the sense, the apex stays.
            if (a.hostKind == hostapi::kSurfaceCone)
                return SameLine(a.point, a.direction, b.point, b.direction) &&
                               near(a.value2, Dot(a.direction, b.direction) < 0.0 ? -b.value2 : b.value2) &&
                               Distance(a.point - FRVector(a.direction.x(), a.direction.y(), a.direction.z()) *
                                                          (a.value1 / std::tan(a.value2)),
                                        b.point - FRVector(b.direction.x(), b.direction.y(), b.direction.z()) *
                                                          (b.value1 / std::tan(b.value2))) < FR_KERN_RESABS
                           ? 1
                           : 0;
            // A cylinder's axis point can lie anywhere along the axis, so the axes are compared as
            // lines and not by the distance between their points.
            return SameLine(a.point, a.direction, b.point, b.direction) && near(a.value1, b.value1) ? 1 : 0;
        // A sphere has a single centre and no axis, so its direction is left out of the
        // comparison.
        case MIL_SPHERE: return Distance(a.point, b.point) < FR_KERN_RESABS && near(a.value1, b.value1) ? 1 : 0;
        case MIL_TORUS:
            // The centre of a torus is unique and compared directly, while its axis may run either
            // way.
            return Distance(a.point, b.point) < FR_KERN_RESABS && std::fabs(std::fabs(Dot(a.direction, b.direction)) - 1.0) < 1e-6 &&
                           near(a.value1, b.value1) && near(a.value2, b.value2)
                       ? 1
                       : 0;
        default: return 0;
    }
}

// The accuracy argument has no effect; the host's own figure is returned.
double MOD_FACE::area(double) const {
    double value = 0.0;
    if (!m_face || FAILED(m_face->GetArea(&value))) return 0.0;
    return value;
}

FRBox MOD_FACE::get_box() const {
    double values[6] = {};
    if (!m_face || FAILED(m_face->GetBox(values))) return FRBox();
    return FRBox(mil::detail::Position(values), mil::detail::Position(values + 3));
}

FRPosition MOD_FACE::getPointOnFace() const {
    const MILReturn point = GetPointOnFace();
    return point ? point.GetPosition() : FRPosition();
}

FRPosition MOD_FACE::get_point_on_face() const {
    FRPosition middle;
    FRUnitVector normal;
    // The middle of the parameter range need not lie on the face: on a flat ring it falls in the
    // hole. The strict test also turns down a point on an edge, and either way the search for an
    // inner point takes over.
    if (EvalparametricMidPos(middle, normal) && isOnFace(middle, 1)) return middle;
    return getPointOnFace();
}

int MOD_FACE::isOnFace(const FRPosition& p, int strict) const { return IsOnFace(p, strict).GetVerdict(); }

FRPosition MOD_FACE::get_closest_point(const FRPosition& p) const {
    const MILReturn point = GetClosestPointOn(p);
    return point ? point.GetPosition() : FRPosition();
}

int MOD_FACE::GetUVBounds(double& umin, double& umax, double& vmin, double& vmax) const {
    double bounds[4] = {};
    if (!m_face || FAILED(m_face->GetUVBounds(bounds))) return 0;
    umin = bounds[0];
    umax = bounds[1];
    vmin = bounds[2];
    vmax = bounds[3];
    return 1;
}

int MOD_FACE::EvalparametricMidPos(FRPosition& position, FRUnitVector& normal) const {
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    // This also returns 0 for a null face, so m_face can be used below without a test of its own.
    if (!GetUVBounds(umin, umax, vmin, vmax)) return 0;
    double point[3] = {};
    double n[3] = {};
    // The bounds are halved in each direction: u from 0 to 2 and v from 0 to 6 are evaluated at
    // (1, 3). The point lies on the surface but is not checked against the face's boundary, which
    // get_point_on_face does for itself.
    if (FAILED(m_face->Evaluate(0.5 * (umin + umax), 0.5 * (vmin + vmax), point, n))) return 0;
    position = mil::detail::Position(point);
    normal = mil::detail::Direction(n);
    return 1;
}

MOD_BODY MOD_FACE::make_sheet(int) const {
    if (!m_face) return {};
    return MOD_BODY(mil::detail::SheetOfFace(m_face).p);
}
