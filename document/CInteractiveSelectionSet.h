// CInteractiveSelectionSet: the application's shared set of selected faces and edges, with a
// stored point per entity for a later replay, and the chosen interactive feature type.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"

#include <vector>

class KORVAXFUNC_API CInteractiveSelectionSet {
public:
    /// The interactive type that means none.
    static constexpr int kNoFeatureType = 12;

    /// Five empty entity lists, no stored points, no type.
    CInteractiveSelectionSet();
    ~CInteractiveSelectionSet();
    CInteractiveSelectionSet(const CInteractiveSelectionSet&) = delete;
    CInteractiveSelectionSet& operator=(const CInteractiveSelectionSet&) = delete;

    /// Empties every list, frees the stored points and sets the type back to none.
    void Clear();

    void SetFeatureType(int type) { m_nFeatureType = type; }
    int GetFeatureType() const { return m_nFeatureType; }
    /// 1 when any face, edge or marked-face point is stored.
    int HasStoredPoints() const;

private:
    MODENT_LIST m_SelectedFaces;
    MODENT_LIST m_SelectedEdges;
    MODENT_LIST m_MarkedFaces;
    MODENT_LIST m_FourthList;
    MODENT_LIST m_BaseFaces;
    std::vector<FRPosition> m_FacePoints;
    std::vector<FRPosition> m_EdgePoints;
    std::vector<FRPosition> m_MarkedFacePoints;
    int m_nFeatureType = kNoFeatureType;
};
