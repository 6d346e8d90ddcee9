// The body and face-kind tests of the extrude recogniser.
#include "recognition/automatic/BodyAndFaceKindTests.h"

#include "modeler/SurfaceClassification.h"
#include "platform/host/IFace.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cmath>
#include <vector>

namespace {

// Measured against the larger area: 100 and 98.5 differ by 1.5 percent and pass, 100 and 97 by 3
// percent and fail.
constexpr double kAreaTolerancePercent = 2.0;

// The body's faces from its first one on, as many as it has.
std::vector<MOD_FACE> WalkFaces(const MOD_BODY& body) {
    std::vector<MOD_FACE> faces;
    // The count bounds the walk, and the null test in the loop ends it early if the chain of faces
    // is shorter.
    const int count = body.num_faces();
    MOD_FACE face = body.face();
    for (int i = 0; i < count && face.notNULL(); ++i, face = face.next()) faces.push_back(face);
    return faces;
}

double HostArea(const MOD_FACE& face) {
    double area = 0.0;
    if (face.notNULL()) face.data()->GetArea(&area);
    return area;
}

// The surface kind from the face classifier's code (which numbers sphere and torus the other
// way round); -1 for a code outside the table.
int KindOfClassifierCode(int code) {
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 5: return 4;
    case 6: return 6;
    case 7: return 7;
    default: return -1;
    }
}

}  // namespace

int GetDistanceBetweenPlanarFaces(const MOD_FACE& face1, const MOD_FACE& face2, double& distance,
                                  FRUnitVector& normal) {
    if (face1.isNULL() || face2.isNULL()) return 0;
    const FRPosition p1 = face1.loop().start().start_pos();
    const FRPosition p2 = face2.loop().start().start_pos();
    const FRUnitVector n = face1.planar_normal();
    const FRVector v = p1 - p2;
    const FRUnitVector along = normalise(v);
    // Projecting the start-point difference on face 1's normal drops any offset along the plane:
    // for (3, 0, 4) and normal (0, 0, 1), length 5 times 0.8 gives 4. The absolute value keeps the
    // distance positive whichever side face 2 lies on.
    distance = v.len() * std::fabs(n % along);
    normal = n;
    return 1;
}

int IsFaceSurfaceKindInList(const MOD_FACE& face, int count, const int* kinds) {
    if (face.isNULL()) return 0;
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) return 0;
    int kind = 0;
    switch (surface.type()) {
    case MIL_PLANE: kind = 1; break;
    case MIL_CONE_FAMILY: {
        // Cone stands when neither query answers yes; a yes from IsCylinder makes it 2, and a
        // later yes from IsCone puts it back to 3.
        kind = 3;
        SHORT answer = 0;
        if (SUCCEEDED(surface.data()->IsCylinder(&answer)) && answer != 0) kind = 2;
        answer = 0;
        if (SUCCEEDED(surface.data()->IsCone(&answer)) && answer != 0) kind = 3;
        break;
    }
    case MIL_SPHERE: kind = 5; break;
    case MIL_TORUS: kind = 4; break;
    case MIL_TO_BE_CLASSIFIED: {
        CSimGeomSurface* none = nullptr;
        kind = KindOfClassifierCode(RecognizeFaceGeometry(face, 0, none));
        // A code outside the table fails even when the list holds 0, whereas a surface type
        // reaching the default case has kind 0 and can match.
        if (kind < 0) return 0;
        break;
    }
    default: kind = 0; break;
    }
    for (int i = 0; kinds != nullptr && i < count; ++i)
        if (kinds[i] == kind) return 1;
    return 0;
}

int AreAllFacesOfBasicSurfaceKinds(const MOD_BODY& body) {
    // The 0 lets unrecognised surface types through. The count 5 passed below must stay equal to
    // this array's length.
    static const int kBasic[] = {1, 2, 3, 6, 0};
    const std::vector<MOD_FACE> faces = WalkFaces(body);
    if (faces.empty()) return 0;
    for (const MOD_FACE& face : faces)
        if (IsFaceSurfaceKindInList(face, 5, kBasic) == 0) return 0;
    return 1;
}

int HasTwoOpposedEqualPlanarFaces(const MOD_BODY& body) {
    std::vector<MOD_FACE> planar;
    std::vector<MOD_FACE> others;
    for (const MOD_FACE& face : WalkFaces(body)) {
        const MOD_SURFACE surface = face.geometry();
        if (surface.isNULL()) return 0;
        (surface.type() == MIL_PLANE ? planar : others).push_back(face);
    }
    // Three planar and three other faces also pass here, but only the first two planar faces in
    // walk order are compared below.
    if (planar.size() != others.size() || planar.size() < 2) return 0;
    const MOD_FACE& a = planar[0];
    const MOD_FACE& b = planar[1];
    const double areaA = HostArea(a);
    const double areaB = HostArea(b);
    // Skipping equal areas also keeps two zero areas away from the division.
    if (areaA != areaB) {
        const double larger = areaA > areaB ? areaA : areaB;
        const double smaller = areaA > areaB ? areaB : areaA;
        if ((larger - smaller) / larger * 100.0 > kAreaTolerancePercent) return 0;
    }
    // Directly opposed unit normals have dot product -1; the comparison is exact, without an
    // angular tolerance.
    return (a.planar_normal() % b.planar_normal()) == -1.0 ? 1 : 0;
}
