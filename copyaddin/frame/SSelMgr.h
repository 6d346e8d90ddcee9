// SSelMgr: the selection helper of the copy add-in. When a record is re-created it selects in
// the paste target the entities its host creation works on, from their stored points and with
// the selection marks the creation expects: it checks that the entity picked holds the point,
// turns the view when a pick misses, falls back to searching the faces and edges of the part's
// bodies, and reads back what the host selected. It keeps no state.
#pragma once

#include "geometry/FRPosition.h"
#include "platform/classlib/CObject.h"
#include "platform/com/CComPtr.h"

#include <vector>

struct IBody2;
struct IEdge;
struct IEntity;
struct IFace2;
struct IFeature;
struct IModelDoc;
struct IModelDoc2;
struct ISketch;
struct IVertex;

class SSelMgr : public CObject {
public:
    SSelMgr() = default;
    SSelMgr(const SSelMgr&) : CObject() {}
    SSelMgr& operator=(const SSelMgr&) { return *this; }

    // ---- selecting at stored points (clearFirst 1: clear, then a new selection; 0: add) -----------
    int SelectFaceAtPointWithMark(IModelDoc* document, const FRPosition& point, int clearFirst, int mark) const;
    /// A planar face (with clearFirst 1) that holds the point, the view turned in 15-degree
    /// steps (24 about Y for each of 24 about X) until a pick finds it; the view is put back.
    int SelectPlanarFaceAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst) const;
    /// A face holding the point: the pick, else a search of the part's bodies.
    int SelectFaceAtPointChecked(IModelDoc2* document, const FRPosition& point, int clearFirst, int mark) const;
    /// An edge holding the point: the pick, else a search of the part's bodies. The loose switch
    /// (1e-4 in place of 1e-6) is used up by the first check that reads it.
    int SelectEdgeAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst, int& loose) const;
    int SelectEdgeAtPointWithMark(IModelDoc* document, const FRPosition& point, int clearFirst, int mark,
                                  int& loose) const;
    /// The first edge of the part's bodies within FR_RESABS of the point.
    int SelectBodyEdgeNearPoint(const FRPosition& point, IModelDoc* document, int append) const;
    /// The vertex picked at the point, the view turned as for planar faces until one is picked.
    int SelectVertexAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst, int mark) const;
    /// One body per point; 1 also for an empty list.
    int SelectBodiesAtPoints(IModelDoc2* document, const std::vector<FRPosition>& points, int append,
                             int mark) const;
    /// Three points per body (middle, first, last face), each tried in turn; the outcome of the
    /// last body.
    int SelectBodiesAtPointTriples(IModelDoc2* document, const std::vector<FRPosition>& points, int append,
                                   int mark) const;
    /// The line of the sketch whose mid-point is the point (and, with the check, whose length
    /// is the length).
    int SelectSketchLineAtMidPoint(ISketch* sketch, const FRPosition& point, int mark, int append, int lengthCheck,
                                   double length) const;

    // ---- helpers -------------------------------------------------------------------------------------
    int SelectBodyAtPoint(IModelDoc2* document, const FRPosition& point, int append, int mark) const;
    int SelectEntity(IModelDoc* document, IEntity* entity, int append, int ensureVisible) const;
    int SelectEntityWithMark(IModelDoc* document, IEntity* entity, int append, int mark, int ensureVisible) const;
    int SelectFaceOnPartBodies(IModelDoc2* document, const FRPosition& point, int mark) const;
    int SelectBodyFaceAtPoint(IModelDoc2* document, IBody2* body, const FRPosition& point, int mark) const;
    int SelectEdgeOnPartBodies(IModelDoc* document, const FRPosition& point, int mark) const;
    int SelectBodyEdgeAtPoint(IBody2* body, IModelDoc* document, const FRPosition& point, int mark) const;
    static int FaceHoldsPoint(const FRPosition& point, IFace2* face);
    static int EdgeHoldsPoint(const FRPosition& point, IEdge* edge, int& loose);
    static int PointsCoincide(const FRPosition& a, const FRPosition& b);
    static int PointsCoincideLoosely(const FRPosition& a, const FRPosition& b);

    // ---- reading the selection -----------------------------------------------------------------------
    /// The last selected object when it is a face (edge, vertex); null otherwise.
    CComPtr<IFace2> GetSelectedFace(IModelDoc* document) const;
    CComPtr<IEdge> GetSelectedEdge(IModelDoc* document) const;
    CComPtr<IVertex> GetSelectedVertex(IModelDoc* document) const;
    /// The first selected edge carrying the mark.
    CComPtr<IEdge> GetSelectedEdgeWithMark(IModelDoc* document, int mark) const;
    int IsSelectedFacePlanar(IModelDoc* document) const;
    /// 1 when the host's active document has something selected.
    int HasSelection() const;

    // ---- features --------------------------------------------------------------------------------------
    /// The selected features in selection order, up to the first selected object that is no
    /// feature; -1 without a document or selection.
    int GetSelectedFeatures(IModelDoc* document, std::vector<CComPtr<IFeature>>& features) const;
    /// Every feature of the tree (from the first tree feature) that is not selected; -1 without
    /// a document.
    int GetUnselectedFeatures(IModelDoc* document, std::vector<CComPtr<IFeature>>& features) const;
};

/// The solid bodies of the part; 0 when it has none.
int GetPartBodies(IModelDoc* document, std::vector<CComPtr<IBody2>>& bodies);
/// The faces of the body; 0 when it has none.
int GetBodyFaces(IBody2* body, std::vector<CComPtr<IFace2>>& faces);
