// Sketch entities: the lines, centre lines, arcs, ellipses, splines, points and point
// sequences of a planar sketch. Each keeps its geometry in model coordinates and draws itself
// into the host sketch that is open, converting its points with the owning sketch's
// transform and keeping what the host made for it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"

#include <initializer_list>
#include <vector>

class CSketch;
class KVDocument;
class MOD_COEDGE;
class MOD_EDGE;

class KORVAXFUNC_API CSketchEntity : public KVObject {
    DECLARE_DYNAMIC(CSketchEntity)
public:
    /// sketch may be null; the document is the sketch's.
    explicit CSketchEntity(CSketch* sketch = nullptr);
    ~CSketchEntity() override;

    /// Draws the entity into the open host sketch; 1 on success. The base clears what the
    /// host made and fails.
    virtual int Draw();
    /// 1 for a spline only.
    virtual int IsSpline();
    /// 1 when this entity absorbed other; only arcs merge.
    virtual int MergeWith(CSketchEntity* other);
    /// A copy of the entity's geometry, owned by nobody; the base has none.
    virtual CSketchEntity* Clone() const;

    void SetSketch(CSketch* sketch);
    CSketch* GetSketch() const { return m_pSketch; }
    /// What the host made (not counted); null before drawing.
    ISketchSegment* GetHostSegment() const { return m_pHostSegment; }
    ISketchPoint* GetHostPoint() const { return m_pHostPoint; }

protected:
    /// The point in the open sketch's coordinates (check: it must lie on the plane), as a new
    /// array of three that the caller frees; null after a refusal.
    double* Convert(const FRPosition& point, bool check) const;
    /// The points in the open sketch's coordinates (each must lie on the plane), three doubles
    /// each in order; false at the first refusal.
    bool ConvertOnPlane(std::initializer_list<FRPosition> points, std::vector<double>& coordinates) const;
    /// Keeps the segment when the host made it; otherwise the document error says the host
    /// refused. 1 when kept.
    int KeepSegment(bool made, const CComPtr<ISketchSegment>& segment);
    /// Sets the document error code, when there is a document.
    void SetError(int code) const;
    IModelDoc* ModelDoc() const;

    CSketch* m_pSketch = nullptr;
    KVDocument* m_pDocument = nullptr;
    CComPtr<ISketchSegment> m_pHostSegment;
    CComPtr<ISketchPoint> m_pHostPoint;
};

class KORVAXFUNC_API CSketchPoint : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchPoint)
public:
    CSketchPoint(const FRPosition& position, CSketch* sketch);
    ~CSketchPoint() override;
    int Draw() override;
    CSketchEntity* Clone() const override;
    /// x, y, z in the owning sketch's coordinates, as a new array of three that the caller
    /// frees. With check, a point whose sketch z is not below 1e-4 is refused: document
    /// error 1002 and null.
    double* ToSketchCoordinates(bool check) const;
    const FRPosition& GetPosition() const { return m_Position; }

private:
    FRPosition m_Position;
};

class KORVAXFUNC_API CSketchLine : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchLine)
public:
    CSketchLine(const FRPosition& start, const FRPosition& end, CSketch* sketch);
    ~CSketchLine() override;
    int Draw() override;
    CSketchEntity* Clone() const override;
    const FRPosition& GetStart() const { return m_Start; }
    const FRPosition& GetEnd() const { return m_End; }

private:
    FRPosition m_Start;
    FRPosition m_End;
};

class KORVAXFUNC_API CSketchCenterLine : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchCenterLine)
public:
    CSketchCenterLine(const FRPosition& start, const FRPosition& end, CSketch* sketch);
    ~CSketchCenterLine() override;
    /// A line made construction geometry.
    int Draw() override;
    CSketchEntity* Clone() const override;

private:
    FRPosition m_Start;
    FRPosition m_End;
};

class KORVAXFUNC_API CSketchCircle : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchCircle)
public:
    /// mid is a point of the arc between start and end.
    CSketchCircle(const FRPosition& centre, const FRPosition& start, const FRPosition& end, const FRPosition& mid,
                  CSketch* sketch);
    ~CSketchCircle() override;
    int Draw() override;
    CSketchEntity* Clone() const override;
    /// Joins another arc of the same centre that shares an end with this one.
    int MergeWith(CSketchEntity* other) override;
    /// 1 when unit(end - start) × unit(mid - start) runs along the sketch normal, else -1.
    short GetArcDirection() const;
    void GetPoints(FRPosition& centre, FRPosition& start, FRPosition& end) const;

private:
    FRPosition m_Start;
    FRPosition m_End;
    FRPosition m_Centre;
    FRPosition m_Mid;
};

class KORVAXFUNC_API CSketchEllipse : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchEllipse)
public:
    /// The axis points are the ends of the two semi-axes; closed when start equals end.
    CSketchEllipse(const FRPosition& centre, const FRPosition& firstAxisPoint, const FRPosition& secondAxisPoint,
                   const FRPosition& start, const FRPosition& end, const FRPosition& mid, CSketch* sketch);
    ~CSketchEllipse() override;
    int Draw() override;
    CSketchEntity* Clone() const override;
    /// The arc rule of CSketchCircle on start, end and mid.
    short GetArcDirection() const;
    int DrawFullEllipse();
    /// Exchanges start and end in the entity first when the arc runs clockwise.
    int DrawEllipticArc();
    const FRPosition& GetStart() const { return m_Start; }
    const FRPosition& GetEnd() const { return m_End; }

private:
    FRPosition m_Centre;
    FRPosition m_FirstAxisPoint;
    FRPosition m_SecondAxisPoint;
    FRPosition m_Start;
    FRPosition m_End;
    FRPosition m_Mid;
    unsigned char m_bClosed = 0;
};

class KORVAXFUNC_API CSketchSpline : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchSpline)
public:
    /// Copies the header (values per point, order, control point count n, a fourth value),
    /// n + order knots, n × values-per-point coefficients and n fit points.
    CSketchSpline(const int* header, const double* knots, const double* coefficients, const FRPosition* fitPoints);
    /// The coedge's curve; n fit points evenly in parameter from its start to its end. A
    /// coedge whose two end parameters are equal leaves the spline without data.
    explicit CSketchSpline(const MOD_COEDGE& coedge);
    ~CSketchSpline() override;
    /// Through its fit points, in the host's active document; 0 without data.
    int Draw() override;
    CSketchEntity* Clone() const override;
    int IsSpline() override;
    /// Copies the caller frees with delete[]; 1, or 0 without data.
    int GetBCurveData(int*& header, double*& knots, double*& coefficients) const;
    int GetFitPointCount() const { return m_pHeader != nullptr ? m_pHeader[2] : 0; }
    const FRPosition* GetFitPoints() const { return m_pFitPoints; }

private:
    void Free();

    int* m_pHeader = nullptr;
    double* m_pKnots = nullptr;
    double* m_pCoefficients = nullptr;
    FRPosition* m_pFitPoints = nullptr;
};

class KORVAXFUNC_API CSketchUnknown : public CSketchEntity {
    DECLARE_DYNAMIC(CSketchUnknown)
public:
    CSketchUnknown(int count, const FRPosition* points);
    /// count points of three doubles each.
    CSketchUnknown(int count, const double* coordinates);
    /// count points sampled evenly in parameter along the host edge.
    CSketchUnknown(const MOD_EDGE& edge, int count);
    ~CSketchUnknown() override;
    /// A spline through its points.
    int Draw() override;
    CSketchEntity* Clone() const override;
    /// A copy the caller frees with delete[]; the point count.
    int GetCoordinates(double*& coordinates) const;

private:
    double* m_pCoordinates = nullptr;
    int m_nPoints = 0;
};
