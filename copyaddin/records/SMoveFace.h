// SMoveFace: the record of a move-face feature ("MoveFace"): a point inside each moved face, the
// move's type, distance, angle and reverse flag, and its reference as stored geometry (a point on
// an edge or face, a reference plane's point and normal, a reference axis's two points) or, with
// no reference, the triad values.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <array>
#include <vector>

struct IDispatch;
struct IFeature;
struct IMoveFaceFeatureData;

class SMoveFace : public SFeature {
public:
    SMoveFace(std::vector<FRPosition> facePoints, int moveType, double distance, double angle, int reverse,
              int referenceKind, const FRPosition& firstReference, const FRPosition& secondReference,
              const FRUnitVector& referenceNormal, const double* triad);
    static SFeature* Capture(IFeature* feature);
    /// The record of a definition whose selections are accessible; null when a moved face has no point.
    static SMoveFace* ReadDefinition(IMoveFaceFeatureData* data);
    int Create() override;
    int GetType() const override { return 31; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    const std::vector<FRPosition>& FacePoints() const { return m_facePoints; }
    int MoveType() const { return m_nMoveType; }
    int ReferenceKind() const { return m_nReferenceKind; }
    double Distance() const { return m_dDistance; }
    const std::array<double, 6>& Triad() const { return m_triad; }
    const FRPosition& FirstReference() const { return m_firstReference; }
    const FRPosition& SecondReference() const { return m_secondReference; }
    const FRUnitVector& ReferenceNormal() const { return m_referenceNormal; }

    /// Fills the reference fields for an entity of that kind; 1 when it stored something.
    static int ReadReference(int kind, IDispatch* entity, FRPosition& first, FRPosition& second, FRUnitVector& normal);

private:
    /// The moved faces (mark 1) and the reference (mark 2 or 4) selected in the target; 0 when
    /// a face or the reference is not there.
    int SelectEntities();
    int CreateMoveFace();
    /// The name of the target's reference plane with the normal through the point; 0 when none.
    int FindPlane(const FRPosition& point, const FRUnitVector& normal, CString& name) const;
    /// The names of the target's reference axes through the two points, in that order.
    int FindAxes(const FRPosition& first, const FRPosition& second, std::vector<CString>& names) const;
    /// A new reference plane through the point with the normal; its name.
    int CreatePlane(const FRPosition& point, const FRUnitVector& normal, CString& name) const;
    /// A new reference axis through the two points; its name.
    int CreateAxis(const FRPosition& first, const FRPosition& second, CString& name) const;

    std::vector<FRPosition> m_facePoints;
    int m_nMoveType;
    double m_dDistance;
    double m_dAngle;
    int m_nReverse;
    FRPosition m_firstReference;
    FRPosition m_secondReference;
    FRUnitVector m_referenceNormal;
    int m_nReferenceKind;
    std::array<double, 6> m_triad{};
};
