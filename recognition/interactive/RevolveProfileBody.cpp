// The revolved tool body of a cylindrical face: its profile is laid out about the cylinder's
// own axis (whatever its direction in the part), made a planar sheet by the host's modeller
// from a topology description, and revolved there.
#include "recognition/interactive/RevolveProfileBody.h"

#include "core/KVAPP.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_FACE.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Kinds of the host's topology description.
constexpr LONG kVertex = 1;
constexpr LONG kEdge = 2;
constexpr LONG kFace = 3;
constexpr LONG kShell = 4;
constexpr LONG kBody = 5;
// Passed as the body type in the first argument of CreateBodyFromTopology, not placed in the kinds
// array; its value equals kEdge, but the two are never used in the same place.
constexpr LONG kSheetBody = 2;

// The result is null without an application object, without a host, or when the host hands out no
// modeller. GetModeler's return code is not looked at, so each caller tests the pointer before
// using it.
CComPtr<IModeler> HostModeler() {
    CComPtr<IModeler> modeler;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetModeler(&modeler);
    return modeler;
}

/// Any unit vector square to axis.
FRUnitVector SquareTo(const FRUnitVector& axis) {
    // The helper direction must not run nearly along axis, or the cross product would shrink
    // towards zero before it is normalised. For an axis along x, |x| is 1, so y is taken and the
    // product lies along z; for an axis along z, x is taken.
    const FRVector other = std::fabs(axis.x()) < 0.9 ? FRVector(1.0, 0.0, 0.0) : FRVector(0.0, 1.0, 0.0);
    return (FRVector(axis) * other).normalize();
}

}  // namespace

// Only the first face is read, and context is not used. The corners are appended to points without
// clearing it, so the caller passes an empty vector; on a 0 return neither points nor the two axis
// ends have been touched.
int GetFaceBoxProfile(void* context, const MODENT_LIST& faces, std::vector<FRPosition>& points, FRPosition& axisStart,
                      FRPosition& axisEnd) {
    if (faces.num_ents() == 0) return 0;
    const MOD_FACE face(faces[0]);
    CSimGeomSurface* raw = nullptr;
    const int kind = RecognizeFaceGeometry(face, 1, raw);
    // Takes ownership of the recognised surface at once, so that every return below frees it;
    // cylinder only borrows it.
    const std::unique_ptr<CSimGeomSurface> surface(raw);
    auto* cylinder = dynamic_cast<CSimGeomCylindricalSurface*>(surface.get());
    if (kind != 2 || cylinder == nullptr) return 0;
    FRPosition axisPoint;
    FRVector radiusVector;
    FRUnitVector axis;
    unsigned char outward = 0;
    if (!cylinder->GetCylinderData(axisPoint, radiusVector, axis, outward)) return 0;
    double box[6] = {};
    if (face.data() == nullptr || FAILED(face.data()->GetBox(box))) return 0;

    // The face's stretch along the axis, from the corners of its box; the profile reaches from
    // the axis out to the cylinder, so that its turn fills the face whatever way the axis runs.
    double low = std::numeric_limits<double>::max();
    double high = -std::numeric_limits<double>::max();
    // The three bits of corner choose the low or high value for x, y and z: corner 5 (binary 101)
    // takes box[3], box[1] and box[5]. Every corner is needed because the axis may slant, and then
    // any of them can be the furthest along it.
    for (int corner = 0; corner < 8; ++corner) {
        const FRPosition p(box[(corner & 1) != 0 ? 3 : 0], box[(corner & 2) != 0 ? 4 : 1], box[(corner & 4) != 0 ? 5 : 2]);
        // A scalar product with the unit axis: the signed distance of the corner from axisPoint,
        // negative when the corner lies behind it.
        const double along = (p - axisPoint) % FRVector(axis);
        low = std::fmin(low, along);
        high = std::fmax(high, along);
    }
    const double radius = radiusVector.len();
    // Written as negated comparisons so that a NaN radius or stretch is refused as well as a zero
    // one.
    if (!(radius > 0.0) || !(high > low)) return 0;
    const FRVector out = FRVector(SquareTo(axis)) * radius;
    axisStart = axisPoint + FRVector(axis) * low;
    axisEnd = axisPoint + FRVector(axis) * high;
    // The order walks round the rectangle, with the first and last corners on the axis, so the
    // closing side runs along it. With low 0, high 0.04 and radius 0.005 the corners, as (along,
    // out), are (0, 0), (0, 0.005), (0.04, 0.005) and (0.04, 0).
    points.push_back(axisStart);
    points.push_back(axisStart + out);
    points.push_back(axisEnd + out);
    points.push_back(axisEnd);
    return 1;
}

// The caller provides room for 12 doubles in surfaces and 6 * count in curves. Nothing is written
// to either before the plane fit has succeeded.
int BuildPolygonCurvesAndPlanes(const FRPosition* points, double* surfaces, double* curves, int count) {
    if (points == nullptr || surfaces == nullptr || curves == nullptr || count <= 2) return 0;
    FRPosition root;
    FRUnitVector normal;
    if (!FitPlaneThroughPoints(points, count, root, normal)) return 0;
    const FRPosition& first = points[0];
    const double plane[6] = {first.x(), first.y(), first.z(), normal.x(), normal.y(), normal.z()};
    for (int k = 0; k < 6; ++k) {
        surfaces[k] = plane[k];
        // The second plane repeats the root point (k below 3) and negates the normal, giving the
        // back face of the sheet.
        surfaces[6 + k] = k < 3 ? plane[k] : -plane[k];
    }
    for (int i = 0; i < count; ++i) {
        const FRPosition& start = points[i];
        // The modulo closes the polygon: with four points, side 3 runs from points[3] back to
        // points[0].
        const FRPosition& next = points[(i + 1) % count];
        // Not normalised: the direction keeps the length of the side.
        const FRVector along = next - start;
        const double line[6] = {start.x(), start.y(), start.z(), along.x(), along.y(), along.z()};
        for (int k = 0; k < 6; ++k) curves[6 * i + k] = line[k];
    }
    return 1;
}

int BuildPlanarSheetFromPolygon(const FRPosition* points, int count, MOD_BODY& sheet) {
    if (points == nullptr || count <= 2) return 0;
    const int n = count;
    const int entities = 2 * n + 5;
    // The position in kinds is the number by which the relations below name an entity: 0 the body,
    // 1 and 2 the shells, 3 and 4 the faces, then n edges from 5 and n vertices from 5 + n. For a
    // rectangle that makes 13 entities, edges 5 to 8 and vertices 9 to 12. The order here and the
    // offsets below must change together.
    std::vector<LONG> kinds = {kBody, kShell, kShell, kFace, kFace};
    for (int i = 0; i < n; ++i) kinds.push_back(kEdge);
    for (int i = 0; i < n; ++i) kinds.push_back(kVertex);
    const std::vector<double> tolerances(static_cast<std::size_t>(entities), -1.0);
    std::vector<double> coordinates;
    for (int i = 0; i < n; ++i) coordinates.insert(coordinates.end(), {points[i].x(), points[i].y(), points[i].z()});
    std::vector<double> curves(static_cast<std::size_t>(6 * n));
    std::vector<double> surfaces(12);
    if (BuildPolygonCurvesAndPlanes(points, surfaces.data(), curves.data(), n) == 0) return 0;

    // The three arrays run in parallel, one entry per relation: the body holds both shells, shell
    // 1 holds face 3 and shell 2 holds face 4. A polygon of n sides ends with 4 + 4n relations, 20
    // for a rectangle.
    std::vector<LONG> parents = {0, 0, 1, 2};
    std::vector<LONG> children = {1, 2, 3, 4};
    std::vector<LONG> senses = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        parents.push_back(3);
        children.push_back(5 + i);
        senses.push_back(1);
    }
    // The back face takes the same edges in reverse order and sense, so its loop runs the other
    // way round, as its reversed plane needs. For n = 4 the edges come as 8, 7, 6, 5.
    for (int i = 0; i < n; ++i) {
        parents.push_back(4);
        children.push_back(4 + n - i);
        senses.push_back(-1);
    }
    // Each edge gets its start vertex and then its end vertex, in the direction of its curve; the
    // last edge returns to the first vertex. For n = 4, edge 8 gets vertices 12 and 9.
    for (int i = 0; i < n; ++i) {
        parents.insert(parents.end(), {5 + i, 5 + i});
        children.insert(children.end(), {5 + n + i, i + 1 < n ? 5 + n + i + 1 : 5 + n});
        senses.insert(senses.end(), {0, 0});
    }
    CComPtr<IModeler> modeler = HostModeler();
    if (!modeler) return 0;
    CComPtr<IBody2> made;
    if (modeler->CreateBodyFromTopology(kSheetBody, entities, kinds.data(), tolerances.data(), tolerances.data(),
                                        coordinates.data(), curves.data(), surfaces.data(),
                                        static_cast<LONG>(parents.size()), parents.data(), children.data(),
                                        senses.data(), &made) != S_OK ||
        !made)
        return 0;
    sheet = MOD_BODY(static_cast<IUnknown*>(made.p));
    return 1;
}

// The profile is laid out about the face's own cylinder axis, while the turn uses axisPoint and
// axisDirection as passed. The two must be the same line for the solid to fill the face; axisStart
// and axisEnd are not compared with them. The body is written only on success.
int BuildRevolvedBodyFromFaceBox(void* context, const MODENT_LIST& faces, const FRUnitVector& axisDirection,
                                 double angle, const FRPosition& axisPoint, MOD_BODY& body) {
    std::vector<FRPosition> points;
    FRPosition axisStart;
    FRPosition axisEnd;
    if (GetFaceBoxProfile(context, faces, points, axisStart, axisEnd) == 0 || points.empty()) return 0;
    MOD_BODY sheet;
    if (BuildPlanarSheetFromPolygon(points.data(), static_cast<int>(points.size()), sheet) == 0) return 0;
    CComPtr<IModeler> modeler = HostModeler();
    if (!modeler) return 0;
    const double point[3] = {axisPoint.x(), axisPoint.y(), axisPoint.z()};
    const double direction[3] = {axisDirection.x(), axisDirection.y(), axisDirection.z()};
    CComPtr<IBody2> revolved;
    if (modeler->CreateRevolvedBody(sheet.data(), point, direction, angle, &revolved) != S_OK || !revolved) return 0;
    body = MOD_BODY(static_cast<IUnknown*>(revolved.p));
    return 1;
}
