// CSketch: one planar sketch as a recognised-feature kind (type 22): its plane, its entities
// in drawing order and, once created, its host name. Creating it finds or creates the
// reference plane, opens a host sketch there, lets every entity draw itself, adds fixed (and
// tangent) relations, closes the sketch and records its name, by which the owning feature
// selects it afterwards.
#pragma once

#include "features/KVFeature.h"
#include "geometry/FRTransf.h"
#include "platform/classlib/CObList.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"

#include <vector>

class CSimGeomCurve;
class CSketchEntity;
class KVDocument;
class MOD_COEDGE;
class MOD_CURVE;
class MOD_EDGE;
class MOD_FACE;

/// The three points of the plane through rootPoint with normal, from its plane frame; the
/// second and third are exchanged so that (p1 - p0) × (p2 - p0) runs against normal.
KORVAXFUNC_API void ComputeSketchPlanePoints(const FRPosition& rootPoint, const FRUnitVector& normal, FRPosition& p0,
                                             FRPosition& p1, FRPosition& p2);

class KORVAXFUNC_API CSketch : public KVFeature {
public:
    /// An empty sketch of the current document (one is required).
    CSketch();
    /// The loops of face, on the face's plane.
    explicit CSketch(MOD_FACE& face);
    /// Deletes every entity.
    ~CSketch() override;

    /// Begin, draw, end; the result of the first step that fails, else of the end.
    int CreateInModeller() override;
    /// The sketch's root point, normal and name in a message box; 1.
    virtual int ShowInfo();

    // ---- plane ----
    void SetPlane(const FRPosition& rootPoint, const FRUnitVector& normal);
    void SetPlaneFromFace(const MOD_FACE& face);
    /// Normal unit((p2 - p0) × (p1 - p0)).
    void SetPlaneFromPoints(const FRPosition& p0, const FRPosition& p1, const FRPosition& p2);

    // ---- entities ----
    /// Appends the entity, which the sketch owns from then on; true.
    bool AddEntity(CSketchEntity* entity);
    /// Joins arcs that continue each other; the number of entities left.
    int RemoveMergedEntities();
    const CObList& GetEntities() const { return m_Entities; }
    /// One entity per coedge of every loop of the face; with takePlane 1 the plane too. 1.
    int BuildFromFaceLoops(MOD_FACE& face, int takePlane);
    /// A line, arc, ellipse or spline for the coedge; 1 when one was added.
    int AddCoedge(const MOD_COEDGE& coedge);

    // ---- creation in the host ----
    /// As CreateInModeller, joining consecutive segments with tangent relations where the
    /// owner's joint flags ask for them.
    int CreateInModellerWithTangency();
    void SetTangencyFlag(int tangency) { m_bTangency = tangency; }
    /// The owner feature and its joint flags (one per joint between drawn segments).
    void SetOwnerFeature(KVFeature* owner, const std::vector<int>* jointFlags = nullptr);
    /// 0 when nothing is coincident; otherwise selects or creates the plane, opens a host
    /// sketch on it and takes its transform.
    int BeginSketch();
    /// Always 1; host statuses are not tested.
    int SelectOrCreateSketchPlane();
    /// The host's transform of the open sketch; 0 when none is open.
    int SetSketchTransform();
    /// Every entity in order; the first failure ends the walk with 0, the sketch left open.
    int DrawEntities();
    int DrawEntitiesWithTangency();
    /// Relations, the host's sketch check, closing, and the name of the new sketch.
    int EndSketch();
    /// For a sketch the host opened for another feature: relations and name, without
    /// closing.
    int FinishOpenSketch();
    int AddFixedConstraints();
    int AddFixedSegmentConstraints();
    int AddFixedSweepSegmentConstraints();
    int FullyConstrain();

    FRTransf GetSketchTransform() const { return m_SketchTransform; }
    FRUnitVector GetNormal() const { return m_Normal; }
    FRPosition GetRootPoint() const { return m_RootPoint; }
    int GetSideFlag() const { return m_bSideFlag; }
    KVDocument* GetDocument() const { return m_pDocument; }
    int IsCreated() const { return m_bCreated; }
    const CString& GetSketchName() const { return m_strSketchName; }
    void GetPlanePoints(FRPosition& p0, FRPosition& p1, FRPosition& p2) const;

    // ---- selection by the recorded name: 1 when the host reports it selected ----
    int Select();
    int SelectWithMark(int mark);
    int SelectAtPoint(int mark, const FRPosition& point, int append);

    /// Stores the host name; true.
    bool SetName(const CString& name);
    /// Picks the face at the root point; a planar one clears the side flag: 1, else 0.
    int TestRootPointFace();

    // ---- building from edges and curves ----
    /// The edge's coedge through AddCoedge.
    int AddEdge(const MOD_EDGE& edge);
    /// The piece of a line, circle or ellipse between two of its parameters (start, end and
    /// the middle parameter's point); 0 for another kind of curve.
    int AddCurveSegment(const MOD_CURVE& curve, double t0, double t1);
    /// A line, arc, ellipse, spline or point sequence for the curve piece; the coedge (may be
    /// null) gives the edge for the non-analytic kinds. 1 when an entity was added.
    int AddCurveEntity(const MOD_CURVE& curve, const FRPosition& start, const FRPosition& end, const FRPosition& mid,
                       const MOD_COEDGE& coedge);
    /// The entity of a fitted line, circle or ellipse; 0 for a null curve or another kind.
    int AddSimGeomEntity(const CSimGeomCurve* fitted);
    /// A new sketch of the current document with this one's plane and copies of its entities,
    /// not created in the host.
    CSketch* Clone() const;

private:
    int FinishNaming();
    int AddFixedSegments(bool skipLines);
    int SelectByName(int mark, const FRPosition& point, bool append);

    unsigned char m_bCreated = 0;
    CString m_strSketchName;
    CComPtr<IModelDoc> m_pModelDoc;
    KVDocument* m_pDocument = nullptr;
    CObList m_Entities{10};
    FRPosition m_PlanePoints[3];
    FRPosition m_RootPoint;
    FRUnitVector m_Normal;
    FRTransf m_SketchTransform;
    int m_bSideFlag = 1;
    KVFeature* m_pOwnerFeature = nullptr;
    const std::vector<int>* m_pJointFlags = nullptr;
    int m_bTangency = 0;
};

/// 1 when the coedge's start and end positions are equal; 0 otherwise and for a null coedge.
KORVAXFUNC_API int IsCoedgeClosed(const CSketch& sketch, const MOD_COEDGE& coedge);
/// The analytic fit of the coedge (owned by the caller), or null.
KORVAXFUNC_API CSimGeomCurve* ClassifyCoedgeCurve(const CSketch& sketch, const MOD_COEDGE& coedge);
/// A point sequence of the curve (not yet added), or null for a null curve: the curve's own
/// points when they are more than nine, else nine samples along the coedge's edge.
KORVAXFUNC_API CSketchEntity* CreateUnknownFromCurve(const CSketch& sketch, const MOD_CURVE& curve,
                                                     const MOD_COEDGE& coedge);
/// Moves the segment end (a or b) nearest to p or q onto it, unless a already lies on p. 1.
KORVAXFUNC_API int SnapLineEndsToNearestPoint(FRPosition& a, FRPosition& b, const FRPosition& p, const FRPosition& q);
