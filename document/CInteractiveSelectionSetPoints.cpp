// CInteractiveSelectionSet: the stored points of faces handed over by an automatic stage.
#include "document/CInteractiveSelectionSet.h"

#include "platform/modeler/MOD_FACE.h"

namespace {

// Replaces the set's stored face points and marked face points with points computed from two face
// lists, and updates both counts to match. The face lists themselves stay untouched.
bool PointsOf(const MODENT_LIST& faces, std::vector<FRPosition>& points) {
    points.clear();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) return false;
        points.push_back(face.getPointOnFace());
    }
    return true;
}

}  // namespace

int CInteractiveSelectionSet::StoreFacePoints(const MODENT_LIST& faces, const MODENT_LIST& markedFaces) {
    std::vector<FRPosition> facePoints;
    std::vector<FRPosition> markedPoints;
    // Both lists are converted into local vectors first, so a null face in either returns 0 with
    // the old points and counts intact.
    if (!PointsOf(faces, facePoints) || !PointsOf(markedFaces, markedPoints)) return 0;
    m_FacePoints = std::move(facePoints);
    m_MarkedFacePoints = std::move(markedPoints);
    m_nFaceCount = static_cast<int>(m_FacePoints.size());
    m_nMarkedCount = static_cast<int>(m_MarkedFacePoints.size());
    return 1;
}
