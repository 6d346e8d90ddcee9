// SPlane: the clipboard record of a reference plane ("RefPlane"), held by a root point and a
// unit normal. It is re-created as the plane through the three points of its frame, or matched
// to a plane the target already holds through the same point with the same normal.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <array>
#include <optional>

struct IDispatch;
struct IFace2;
struct IFeature;
struct IModelDoc;

/// One entity a plane (or axis) was built on, as a stored point of its kind (the host's entity
/// type code: 1 edge, 2 face, 3 vertex, 4 reference plane, 5 reference axis, 10 sketch line,
/// 11 sketch point; -1 for none), with the host's constraint on it.
struct PlaneReference {
    int kind = -1;
    FRPosition point;
    /// The second point of an axis.
    std::optional<FRPosition> second;
    /// The normal of a plane.
    std::optional<FRUnitVector> vector;
    int option = -1;
    double value = 0.0;
};

class SPlane : public SFeature {
public:
    /// Point and normal at the origin and null: the plane of a sketch record until it is set.
    SPlane();
    SPlane(const FRPosition& root, const FRUnitVector& normal, int visibility, int pointAndNormal);
    /// The plane of a planar face: a point on it and its normal.
    explicit SPlane(IFace2* face);
    /// The XML form: elements "m_rootPoint" and "m_normal".
    explicit SPlane(const CString& record);
    /// The form by references: the entities the host's plane was built on.
    SPlane(const std::array<PlaneReference, 3>& references, int visibility);
    SPlane(const SPlane&) = delete;
    /// Copies the plane (not the name or the created flag); nothing for the record itself.
    SPlane& operator=(const SPlane& source);
    ~SPlane() override;

    /// Stores both and recomputes the frame points; 1.
    int SetPointAndNormal(const FRPosition& root, const FRUnitVector& normal);
    /// A point on the face and its normal; 0 when the face gives neither a point nor a surface.
    int SetFromFace(IFace2* face);
    /// 0 for points on one line; else the plane through them (the first is its root).
    int SetFromThreePoints(const FRPosition& p1, const FRPosition& p2, const FRPosition& p3);
    FRPosition GetRootPoint() const { return m_root; }
    FRUnitVector GetNormal() const { return m_normal; }
    FRPosition GetFrameOrigin() const { return m_frameOrigin; }
    FRPosition GetFrameXPoint() const { return m_frameX; }
    FRPosition GetFrameYPoint() const { return m_frameY; }
    /// 1 for a plane by point and normal, 0 for one by references.
    int IsPointAndNormal() const { return m_nPointAndNormal; }
    const std::array<PlaneReference, 3>& GetReferences() const { return m_references; }

    /// The record of the host's plane feature, or null for another feature or one whose plane
    /// cannot be read.
    static SPlane* Capture(IFeature* feature);

    int ShowInfo() override;
    /// 1 when the plane stands in the target afterwards, made or found; a reuse takes the name
    /// of the plane found.
    int Create() override;
    int GetType() const override { return 2; }
    CString GetSelectionType() const override { return CString(L"PLANE"); }

private:
    /// Every stored reference selected in the target, reference i with mark i; 0 when one is
    /// not found.
    int SelectReferences();

    FRPosition m_root;
    FRUnitVector m_normal;
    FRPosition m_frameOrigin;
    FRPosition m_frameX;
    FRPosition m_frameY;
    int m_nVisibility = 3;
    int m_nPointAndNormal = 1;
    std::array<PlaneReference, 3> m_references;
};

/// The stored point of an entity of the host's type code; 0 for an entity that gives none (a
/// sketch arc, say) or a type that is not taken.
int StoreReferenceEntity(IDispatch* entity, long type, PlaneReference& reference);
/// Selects the reference in the target at its stored point (planes and axes by the name of the
/// target's own that matches), adding to the selection with the mark; 1 when selected.
int SelectPlaneReference(const PlaneReference& reference, int mark);

/// The frame points of a root point and a normal (by ComputePlaneFrame); 1.
int UpdatePlaneFrame(const FRPosition& root, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                     FRPosition& yPoint);
/// 1 when the three points lie on one line (a point given twice counts as not).
int ArePointsCollinear(const FRPosition& p, const FRPosition& q, const FRPosition& r);
/// The name of the first plane of the document that has the normal (exactly) and holds the
/// point (within FR_RESABS); empty when none does or the first that does is rolled back.
CString FindReferencePlaneName(IModelDoc* document, const FRPosition& point, const FRUnitVector& normal);
