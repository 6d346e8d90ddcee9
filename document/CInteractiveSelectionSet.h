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
    /// The base faces (the sheet-metal fixed face first); may be empty.
    MODENT_LIST& GetBaseFaces() { return m_BaseFaces; }

    // ---- the host's selection, for the recognition API (CInteractiveSelectionSetHost.cpp) ----

    /// Fills the set from the host's current selection: faces selected with mark 6 as marked
    /// faces, the other faces as faces, third and base faces, and the edges read before the
    /// first mark-6 face, each with a point on it. 1 when read (also an empty selection), 0
    /// without an active document or selection manager.
    int ReadHostSelection();
    /// Finds the stored base faces again on the active part's body by their stored points,
    /// unless the host reports selected entities (1, nothing changes). 0 without an active
    /// part document, else 1.
    int RebindBaseFaces();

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
