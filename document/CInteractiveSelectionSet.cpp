// The shared interactive selection set.
#include "document/CInteractiveSelectionSet.h"

CInteractiveSelectionSet::CInteractiveSelectionSet() = default;

CInteractiveSelectionSet::~CInteractiveSelectionSet() = default;

void CInteractiveSelectionSet::Clear() {
    m_SelectedFaces.clear();
    m_SelectedEdges.clear();
    m_MarkedFaces.clear();
    m_FourthList.clear();
    m_BaseFaces.clear();
    m_FacePoints.clear();
    m_EdgePoints.clear();
    m_MarkedFacePoints.clear();
    m_nFeatureType = kNoFeatureType;
}

int CInteractiveSelectionSet::HasStoredPoints() const {
    return !m_FacePoints.empty() || !m_EdgePoints.empty() || !m_MarkedFacePoints.empty() ? 1 : 0;
}
