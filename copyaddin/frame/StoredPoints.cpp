// The point helpers of capture: points on edges, curves, faces and bodies.
#include "copyaddin/frame/StoredPoints.h"

#include "copyaddin/frame/HostArrays.h"
#include "geometry/FRConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISurface.h"

#include <cmath>

namespace {

FRPosition PointOf(const double* values) { return FRPosition(values[0], values[1], values[2]); }

// Gives an empty list for a null face or a failed call. AcceptedOnFace then has no edges to reject
// a candidate by and only asks whether it is on the face.
std::vector<CComPtr<IEdge>> EdgesOf(IFace* face) {
    CComVariant edges;
    if (face == nullptr || face->GetEdges(&edges) != S_OK) return {};
    return traxel::DispatchArray<IEdge>(edges);
}

/// A candidate lies on the face and on none of its edges.
bool AcceptedOnFace(IFace2* face, const std::vector<CComPtr<IEdge>>& edges, const FRPosition& candidate) {
    if (IsPointOnFace(candidate, face) == 0) return false;
    for (const CComPtr<IEdge>& edge : edges) {
        if (!edge) continue;
        double closest[3] = {};
        double parameter = 0.0;
        // An edge that cannot give its closest point does not count against the candidate.
        if (edge->GetClosestPoint(candidate.x(), candidate.y(), candidate.z(), closest, &parameter) != S_OK) continue;
        if (candidate.distance(PointOf(closest)) < FR_RESABS) return false;
    }
    return true;
}

std::vector<CComPtr<IFace2>> FacesOf(IBody2* body) {
    CComVariant faces;
    if (body == nullptr || body->GetFaces(&faces) != S_OK) return {};
    return traxel::DispatchArray<IFace2>(faces);
}

}  // namespace

// Failure is reported only as a default-constructed position; there is no error flag as in
// GetPointOnFace.
FRPosition GetEdgeMidPoint(IEdge* edge) {
    if (edge == nullptr) return FRPosition();
    double start = 0.0;
    double end = 0.0;
    if (edge->GetParameterRange(&start, &end) != S_OK) return FRPosition();
    double point[3] = {};
    double tangent[3] = {};
    // The middle is taken in the parameter: a range of 2 to 6 is evaluated at 4. On a curve whose
    // parameter does not run evenly, this is not the point at half the length.
    if (edge->Evaluate(0.5 * (start + end), point, tangent) != S_OK) return FRPosition();
    return PointOf(point);
}

// Returns 0 on failure and then leaves point as it was; it is written only after the evaluation
// has succeeded.
int GetCurveMidPoint(ICurve* curve, FRPosition& point) {
    if (curve == nullptr) return 0;
    double start = 0.0;
    double end = 0.0;
    SHORT closed = 0;
    SHORT periodic = 0;
    SHORT reversed = 0;
    if (curve->GetEndParams(&start, &end, &closed, &periodic, &reversed) != S_OK) return 0;
    double values[3] = {};
    double tangent[3] = {};
    if (curve->Evaluate((start + end) / 2.0, values, tangent) != S_OK) return 0;
    point = PointOf(values);
    return 1;
}

int IsPointOnFace(const FRPosition& point, IFace2* face) {
    if (face == nullptr) return 0;
    double closest[5] = {};
    face->GetClosestPoint(point.x(), point.y(), point.z(), closest);
    return point == PointOf(closest) ? 1 : 0;
}

int IsPointOnFaceEdge(IFace* face, const FRPosition& point) {
    for (const CComPtr<IEdge>& edge : EdgesOf(face)) {
        if (!edge) continue;
        double closest[3] = {};
        double parameter = 0.0;
        edge->GetClosestPoint(point.x(), point.y(), point.z(), closest, &parameter);
        const double d = point.distance(PointOf(closest));
        // The distance is measured in space, and the limit itself does not count as on the edge.
        if (-FR_RESABS < d && d < FR_RESABS) return 1;
    }
    return 0;
}

// Tries three sources in turn: points between pairs of edges, a grid over the parameter box, and
// the host's interior point. The first candidate that AcceptedOnFace passes is returned with error
// 0. When all fail, error is 1 and the position is a default one, so callers must look at error
// before using it.
FRPosition GetPointOnFace(IFace2* face, int& error) {
    error = 0;
    if (face == nullptr) {
        error = 1;
        return FRPosition();
    }
    CComPtr<ISurface> surface;
    if (face->GetSurface(&surface) != S_OK || !surface) {
        error = 1;
        return FRPosition();
    }
    const std::vector<CComPtr<IEdge>> edges = EdgesOf(face);
    // Between two edges: a quarter of the way from the middle of the first towards the middle
    // of the second, in the surface's parameters.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) continue;
        const FRPosition first = GetEdgeMidPoint(edges[i]);
        double firstUV[2] = {};
        if (surface->ReverseEvaluate(first.x(), first.y(), first.z(), firstUV) != S_OK) continue;
        // Each pair is tried once, as j starts after i. A face with fewer than two edges yields no
        // pair and goes on to the rings.
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            if (!edges[j]) continue;
            const FRPosition between = (first + GetEdgeMidPoint(edges[j])) / 2.0;
            double betweenUV[2] = {};
            if (surface->ReverseEvaluate(between.x(), between.y(), between.z(), betweenUV) != S_OK) continue;
            double point[3] = {};
            double normal[3] = {};
            // On a plane with edge middles at u = 0 and u = 4, between lies at u = 2 and the
            // sample at u = 1. Staying off the halfway point helps where a hole sits in the middle
            // of the face.
            if (surface->Evaluate(0.5 * (firstUV[0] + betweenUV[0]), 0.5 * (firstUV[1] + betweenUV[1]), point,
                                  normal) != S_OK)
                continue;
            if (AcceptedOnFace(face, edges, PointOf(point))) return PointOf(point);
        }
    }
    // Rings of the parameter box round its centre, then the host's own inner point.
    double box[4] = {};
    if (face->GetUVBounds(box) == S_OK) {
        // A tenth of the width, so that ring 5 reaches the border of the box. For u from 0 to 10,
        // du is 1 and the centre is 5; ring 2 runs from 3 to 7 and ring 5 from 0 to 10.
        const double du = (box[1] - box[0]) / 10.0;
        const double dv = (box[3] - box[2]) / 10.0;
        const double uc = (box[0] + box[1]) / 2.0;
        const double vc = (box[2] + box[3]) / 2.0;
        for (int ring = 0; ring <= 5; ++ring) {
            const double ulo = uc - ring * du;
            const double uhi = uc + ring * du;
            const double vlo = vc - ring * dv;
            const double vhi = vc + ring * dv;
            for (int i = 0; i <= 2 * ring; ++i) {
                for (int j = 0; j <= 2 * ring; ++j) {
                    // Keeps only the outline of the square, since its inside was covered by the
                    // smaller rings. Ring 0 is the centre alone; ring 2 tests 16 of its 25
                    // positions.
                    if (i != 0 && i != 2 * ring && j != 0 && j != 2 * ring) continue;
                    const double u = ulo + i * du;
                    const double v = vlo + j * dv;
                    (void)uhi;
                    (void)vhi;
                    double point[3] = {};
                    double normal[3] = {};
                    if (face->Evaluate(u, v, point, normal) != S_OK) continue;
                    if (AcceptedOnFace(face, edges, PointOf(point))) return PointOf(point);
                }
            }
        }
    }
    double inner[3] = {};
    // The host's point must pass the same test, so a point on an edge is refused from this source
    // too.
    if (face->GetInteriorPoint(inner) == S_OK && AcceptedOnFace(face, edges, PointOf(inner))) return PointOf(inner);
    error = 1;
    return FRPosition();
}

FRPosition GetInteriorPointOnFace(IFace* face) {
    if (face == nullptr) return FRPosition();
    double box[4] = {};
    face->GetUVBounds(box);
    // Walks the diagonal of the parameter box in twentieths: for u from 0 to 2, step 10 is at u =
    // 1. The last step is 19, so the far corner is not sampled.
    for (int i = 0; i < 20; ++i) {
        const double u = box[0] + i * (box[1] - box[0]) / 20.0;
        const double v = box[2] + i * (box[3] - box[2]) / 20.0;
        double point[3] = {};
        double normal[3] = {};
        face->Evaluate(u, v, point, normal);
        double closest[5] = {};
        // The parameter box can reach beyond the trimmed face, so each sample is moved to the
        // closest point of the face first. Samples that land on an edge are passed over.
        face->GetClosestPoint(point[0], point[1], point[2], closest);
        if (IsPointOnFaceEdge(face, PointOf(closest)) == 0) return PointOf(closest);
    }
    CComQIPtr<IFace2> face2(face);
    double closest[5] = {};
    if (!face2) {
        face->GetClosestPoint(0.0, 0.0, 0.0, closest);
        return PointOf(closest);
    }
    int error = 0;
    // When the whole diagonal has failed, the wider search of GetPointOnFace is used, and its
    // point is again brought onto the face.
    const FRPosition point = GetPointOnFace(face2, error);
    face->GetClosestPoint(point.x(), point.y(), point.z(), closest);
    return PointOf(closest);
}

int GetPointOnBody(IBody2* body, FRPosition& point) {
    const std::vector<CComPtr<IFace2>> faces = FacesOf(body);
    if (faces.empty()) return 0;
    // The face in the middle of the host's list: index 2 of 5 faces, 1 of 2, 0 of 1.
    const std::size_t index = faces.size() >= 2 ? faces.size() / 2 : 0;
    int error = 0;
    point = GetPointOnFace(faces[index], error);
    return error == 0 ? 1 : 0;
}

int GetBodyPointTriple(IBody2* body, FRPosition points[3]) {
    for (int i = 0; i < 3; ++i) points[i] = FRPosition();
    const std::vector<CComPtr<IFace2>> faces = FacesOf(body);
    if (faces.empty()) return 0;
    const std::size_t n = faces.size();
    // The order is middle, first, last, the order in which SelectBodiesAtPointTriples tries them.
    // Six faces give 3, 0, 5; a single face gives 0 three times.
    const std::size_t indexes[3] = {n >= 2 ? n / 2 : 0, 0, n - 1};
    bool failed = false;
    for (int i = 0; i < 3; ++i) {
        if (!faces[indexes[i]]) continue;
        int error = 0;
        points[i] = GetPointOnFace(faces[indexes[i]], error);
        // One failed face makes the result 0, but the other points are still computed and left in
        // the array.
        failed = failed || error != 0;
    }
    return failed ? 0 : 1;
}

int GetFeatureBody(IFeature* feature, IBody2** body) {
    if (feature == nullptr || body == nullptr) return 0;
    CComVariant faces;
    if (feature->GetFaces(&faces) != S_OK) return 0;
    const auto featureFaces = traxel::DispatchArray<IFace2>(faces);
    // The first face speaks for the whole feature; a feature without faces has no body to report.
    if (featureFaces.empty() || !featureFaces.front()) return 0;
    return featureFaces.front()->GetBody(body) == S_OK ? 1 : 0;
}

int GetBaseBodyPointTriples(IFeature* feature, std::vector<FRPosition>& points) {
    points.clear();
    if (feature == nullptr) return 0;
    CComVariant parents;
    if (feature->GetParents(&parents) != S_OK) return 0;
    for (const CComPtr<IFeature>& parent : traxel::DispatchArray<IFeature>(parents)) {
        SHORT bodyStart = 0;
        // A parent that made a body of its own is a base of the feature.
        if (!parent || parent->IsBodyStart(&bodyStart) != S_OK || bodyStart != 1) continue;
        CComPtr<IBody2> body;
        if (GetFeatureBody(parent, &body) == 0 || !body) continue;
        FRPosition triple[3];
        // Only triples reported as successful are added, and always whole, so the size of the list
        // stays a multiple of three, as the selecting side expects. A parent that fails is left
        // out and the others still count.
        if (GetBodyPointTriple(body, triple) == 1) points.insert(points.end(), triple, triple + 3);
    }
    return points.empty() ? 0 : 1;
}

// Compares each axis on its own and strictly, so a tolerance of 0 never matches, not even for
// equal points. With a tolerance of 1, an offset of 0.9 on all three axes passes although the
// distance is about 1.56.
int PointsWithinTolerance(const FRPosition& p, const FRPosition& q, double tolerance) {
    return tolerance > std::fabs(p.x() - q.x()) && tolerance > std::fabs(p.y() - q.y()) &&
                   tolerance > std::fabs(p.z() - q.z())
               ? 1
               : 0;
}
