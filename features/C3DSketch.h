// C3DSketch: a sketch in model space, not bound to a plane (the path of a sweep whose path
// does not lie in one plane), with its lines and splines. Creating it opens a host 3-D sketch,
// draws the entities in model coordinates and joins consecutive segments with tangent
// relations where the owner's per-joint flags ask for them.
#pragma once

#include "features/KVFeature.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CObList.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"

#include <vector>

class C3DSketch;
class KVDocument;

class KORVAXFUNC_API C3DSketchEntity : public KVObject {
    DECLARE_DYNAMIC(C3DSketchEntity)
public:
    explicit C3DSketchEntity(C3DSketch* sketch = nullptr);
    ~C3DSketchEntity() override;

    /// Draws the entity into the open host 3-D sketch; the base draws nothing and fails.
    virtual int Draw();
    /// A copy of the entity, owned by nobody; the base has none.
    virtual C3DSketchEntity* Clone() const;

    void SetSketch(C3DSketch* sketch) { m_pSketch = sketch; }
    C3DSketch* GetSketch() const { return m_pSketch; }
    /// What the host made (not counted); null before drawing.
    ISketchSegment* GetHostSegment() const { return m_pHostSegment; }
    ISketchPoint* GetHostPoint() const { return m_pHostPoint; }

protected:
    /// The host's active document, where 3-D sketch entities are drawn.
    CComPtr<IModelDoc> ActiveDocument() const;
    /// A sketch point at position, kept as the host point; 0 when the host refuses it.
    int Draw3DSketchPoint(const FRPosition& position);

    C3DSketch* m_pSketch = nullptr;
    KVDocument* m_pDocument = nullptr;
    CComPtr<ISketchSegment> m_pHostSegment;
    CComPtr<ISketchPoint> m_pHostPoint;
};

class KORVAXFUNC_API C3DSketchline : public C3DSketchEntity {
    DECLARE_DYNAMIC(C3DSketchline)
public:
    C3DSketchline(const FRPosition& start, const FRPosition& end);
    ~C3DSketchline() override;
    /// The host status is not tested: 1 with whatever segment came back.
    int Draw() override;
    C3DSketchEntity* Clone() const override;
    const FRPosition& GetStart() const { return m_Start; }
    const FRPosition& GetEnd() const { return m_End; }

private:
    FRPosition m_Start;
    FRPosition m_End;
};

class KORVAXFUNC_API C3DSketchSpline : public C3DSketchEntity {
    DECLARE_DYNAMIC(C3DSketchSpline)
public:
    /// Copies the header (values per control point, order, control point count n, a fourth
    /// value), n + order knots, n × values-per-point coefficients and n fit points.
    C3DSketchSpline(const int* header, const double* knots, const double* coefficients, const FRPosition* fitPoints);
    ~C3DSketchSpline() override;
    /// From the B-curve data; when the host refuses it, through the fit points. 0 when both fail.
    int Draw() override;
    C3DSketchEntity* Clone() const override;
    int GetPointCount() const { return m_nPoints; }
    const FRPosition* GetFitPoints() const { return m_pFitPoints; }

private:
    int* m_pHeader = nullptr;
    double* m_pKnots = nullptr;
    double* m_pCoefficients = nullptr;
    int m_nPoints = 0;
    FRPosition* m_pFitPoints = nullptr;
};

class KORVAXFUNC_API C3DSketch : public KVFeature {
public:
    /// Empty, of the current document, type 22.
    C3DSketch();
    /// Deletes every entity.
    ~C3DSketch() override;
    C3DSketch(const C3DSketch&) = delete;
    C3DSketch& operator=(const C3DSketch&) = delete;

    /// 1 when every entity was drawn and every asked tangent relation added; otherwise the
    /// host leaves 3-D sketch editing and the result is 0.
    int CreateInModeller() override;

    /// Appends the entity, which the sketch owns from then on; true.
    bool AddEntity(C3DSketchEntity* entity);
    /// The feature whose joint flags (one per joint between drawn segments, 1 tangent) the
    /// creation reads; a joint past the end of the flags is not tangent.
    void SetOwnerFeature(KVFeature* owner, const std::vector<int>* jointFlags = nullptr);
    KVFeature* GetOwnerFeature() const { return m_pOwnerFeature; }
    const CObList& GetEntities() const { return m_Entities; }
    /// Replaces the entities by copies of other's.
    void CopyEntitiesFrom(const C3DSketch& other);
    KVDocument* GetDocument() const { return m_pDocument; }

    /// The fixed relations on the active sketch, when KVDocument::m_bAddConstraintsToSketch is 1.
    int AddFixedConstraints();
    int AddFixedSegmentConstraints();
    /// The host's full constraint, when KVDocument::m_bAutoConstrainAll is 1.
    int FullyConstrain();

private:
    void DeleteEntities();

    unsigned char m_bCreated = 0;
    CComPtr<IModelDoc> m_pModelDoc;
    KVDocument* m_pDocument = nullptr;
    CObList m_Entities{10};
    KVFeature* m_pOwnerFeature = nullptr;
    const std::vector<int>* m_pJointFlags = nullptr;
};
