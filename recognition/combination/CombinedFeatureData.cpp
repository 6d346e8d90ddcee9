// The coplanar-extrude combination record and the coplanarity test of two planar faces.
#include "recognition/combination/CombinedFeatureData.h"

#include "geometry/FRConstants.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>

namespace {

// Fills the record of merged coplanar extrudes and tests whether two planar faces share a plane.
// The record keeps its solids, start faces and end faces index by index, one per profile, while
// the feature faces are copied whole. The plane test compares the normals and then the line
// between one point of each face, which GetFaceFirstPoint supplies.
void CopyFirst(const MODENT_LIST& from, int count, MODENT_LIST& to) {
    // The second bound keeps a short source list from being read past its end.
    for (int i = 0; i < count && i < from.num_ents(); ++i) to.push(from[i]);
}

// A zero normal is how the code below recognises a face that is not planar.
bool IsNullDirection(const FRUnitVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

}  // namespace

CCombinedCoplanarExtrFeatData::CCombinedCoplanarExtrFeatData(const MODENT_LIST& profileSolids,
                                                             const MODENT_LIST& startFaces,
                                                             const MODENT_LIST& endFaces, double depth, int draftFlag,
                                                             double sideFaceAngle, int profileCount,
                                                             MODENT_LIST featureFaces, int noEndFace)
    : m_bDraft(draftFlag), m_dSideFaceAngle(sideFaceAngle), m_dDepth(depth), m_nProfileCount(profileCount),
      m_bNoEndFace(noEndFace), m_FeatureFaces(featureFaces) {
    CopyFirst(profileSolids, profileCount, m_ProfileSolids);
    CopyFirst(startFaces, profileCount, m_StartFaces);
    if (noEndFace == 0) CopyFirst(endFaces, profileCount, m_EndFaces);
}

CCombinedCoplanarExtrFeatData::~CCombinedCoplanarExtrFeatData() = default;

int GetFaceFirstPoint(MOD_FACE face, FRPosition& point) {
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return 0;
    const MOD_COEDGE coedge = loop.start();
    if (coedge.isNULL()) return 0;
    const MOD_EDGE edge = coedge.edge();
    if (edge.isNULL()) return 0;
    point = edge.start_pos();
    return 1;
}

int AreFacesCoplanar(MOD_FACE first, MOD_FACE second) {
    if (first.isNULL() || second.isNULL()) return 0;
    // The same number is used on a cosine and on a sine. For the normals 1e-6 allows a tilt of
    // about 0.0014 radians, as 1 - cos t is close to t * t / 2; for the connecting line it allows
    // about 1e-6 radians.
    const double t = 1e-6 + FR_RESABS;
    const FRUnitVector na = first.planar_normal();
    FRPosition pa;
    if (IsNullDirection(na) || GetFaceFirstPoint(first, pa) == 0) return 0;
    const FRUnitVector nb = second.planar_normal();
    FRPosition pb;
    if (IsNullDirection(nb) || GetFaceFirstPoint(second, pb) == 0) return 0;
    const double c = na % nb;
    // Both signs are accepted, so faces of one plane that look in opposite directions still count
    // as coplanar.
    if (std::fabs(c - 1.0) > t && std::fabs(c + 1.0) > t) return 0;
    const FRVector d = pa - pb;
    // Equal points have no direction to normalise, and with parallel normals they already prove
    // one plane.
    if (d.x() != 0.0 || d.y() != 0.0 || d.z() != 0.0) {
        const FRUnitVector u = normalise(d);
        // The allowed offset grows with the distance of the points: 100 apart, an offset of about
        // 1e-4 passes; 1 apart, only about 1e-6.
        if (std::fabs(na % u) > t) return 0;
    }
    return 1;
}
