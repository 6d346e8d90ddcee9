// CInteractiveSelectionSet: the application's one record of what the user selected for an
// interactive recognition: five lists of host faces and edges, the chosen interactive feature
// type and, for the recognition API, one stored point per selected entity from which the
// getters find the entities again on the current document's working body.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"

#include <vector>

class KORVAXFUNC_API CInteractiveSelectionSet {
public:
    /// The interactive type that means none.
    static constexpr int kNoFeatureType = 12;
    /// The selection mark that sets a host face apart as a marked face.
    static constexpr long kMarkedFaceMark = 6;

    /// Five empty entity lists, no stored points, no type, every count 0.
    CInteractiveSelectionSet();
    ~CInteractiveSelectionSet();
    /// Copies the lists, the type, the counts and the stored points.
    CInteractiveSelectionSet(const CInteractiveSelectionSet& other);
    CInteractiveSelectionSet& operator=(const CInteractiveSelectionSet& other);

    /// Empties every list, sets every count to 0 and the type to none, frees the stored points; 1.
    int Clear();

    // ---- filling ------------------------------------------------------------------------------

    /// Fills the set from the host's current selection: faces selected with mark 6 as marked
    /// faces, the other faces as faces, third and base faces, and the edges selected before the
    /// first mark-6 face, each with a point on it. 1 when read (also an empty selection), 0
    /// without an active document or selection manager.
    int ReadHostSelection();
    /// Fills the lists and the type from the older recognition page's boxes; 0 without a
    /// current document, 1 otherwise (an empty set outside page mode). Stored points stay.
    int FillFromPage();
    /// Replace one list with the entities of the given list and store its count as that list's
    /// count; the count.
    int SetFaces(const MODENT_LIST& faces);
    int SetEdges(const MODENT_LIST& edges);
    int SetMarkedFaces(const MODENT_LIST& faces);
    int SetThirdFaces(const MODENT_LIST& faces);
    int SetBaseFaces(const MODENT_LIST& faces);
    /// The face list becomes the given faces, in order; no count changes. 1.
    int CopyFaces(const MODENT_LIST& faces);
    /// Appends to, or empties, the marked face list; no count changes.
    void AddMarkedFaces(const MODENT_LIST& faces);
    void ClearMarkedFaces();
    /// 1.
    int SetFeatureType(int type);
    int GetFeatureType() const { return m_nFeatureType; }
    /// Replaces the extra-face points with a point on each face, in order: 1, or 0 at a null
    /// face (the points stored before it stay and are counted).
    int SetExtraFacePoints(MODENT_LIST faces);

    // ---- reading ------------------------------------------------------------------------------
    // Outside API mode each list is copied into the output (replacing it) and its count
    // answered. In API mode the entities are found again on the current document's working
    // body from the stored points and appended; the number of matches is answered.

    int GetFaces(MODENT_LIST& faces) const;
    int GetEdges(MODENT_LIST& edges) const;
    int GetMarkedFaces(MODENT_LIST& faces) const;
    int GetThirdFaces(MODENT_LIST& faces) const;
    int GetBaseFaces(MODENT_LIST& faces) const;
    /// The faces of the extra-face points on the working body, appended, in every mode; 0 (the
    /// output untouched) without extra points.
    int GetExtraFaces(MODENT_LIST& faces) const;
    /// 1 when the face, edge or marked count is not 0.
    int HasStoredPoints() const;

    /// Unless the host's active document has a selection already (true, nothing changes),
    /// selects for each base face the face of the part's body at a point on it with the same
    /// geometry. False without an active part document or its selection manager.
    bool SelectBaseFacesInHost();

    /// Stores a point on each of the faces and of the marked faces, replacing their stored
    /// points and counts, so that a recognition through the programming interface finds the
    /// same faces again; 0 at a null face (nothing is stored then), else 1.
    int StoreFacePoints(const MODENT_LIST& faces, const MODENT_LIST& markedFaces);

private:
    /// The entities of the body (faces, or edges) on which each of the first count points lies;
    /// never more points than are stored.
    int FindAgain(const std::vector<FRPosition>& points, int count, bool edges, MODENT_LIST& out) const;
    void ResetListsAndCounts();
    void CopyFrom(const CInteractiveSelectionSet& other);

    MODENT_LIST m_Faces;
    MODENT_LIST m_Edges;
    MODENT_LIST m_MarkedFaces;
    MODENT_LIST m_ThirdFaces;
    MODENT_LIST m_BaseFaces;
    int m_nFeatureType = kNoFeatureType;
    std::vector<FRPosition> m_FacePoints;
    std::vector<FRPosition> m_EdgePoints;
    std::vector<FRPosition> m_MarkedFacePoints;
    std::vector<FRPosition> m_ExtraFacePoints;
    std::vector<FRPosition> m_ThirdFacePoints;
    std::vector<FRPosition> m_BaseFacePoints;
    int m_nFaceCount = 0;
    int m_nEdgeCount = 0;
    int m_nMarkedCount = 0;
    int m_nExtraCount = 0;
    int m_nThirdCount = 0;
    int m_nBaseCount = 0;
};
