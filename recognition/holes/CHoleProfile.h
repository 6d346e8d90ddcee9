// CHoleProfile: the closed boundary of a hole's planar half-section as a chain of segments,
// with the two points on the hole axis where the profile's axis edge begins and ends.
// Revolved a full turn about that axis, the half-section is the hole volume.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"

class CHoleProfileSegment;

class KORVAXFUNC_API CHoleProfile {
public:
    CHoleProfile() = default;
    /// A deep copy: the segments are the profile's own.
    CHoleProfile(const CHoleProfile& other);
    CHoleProfile& operator=(const CHoleProfile&) = delete;
    /// Deletes every segment, then the list.
    ~CHoleProfile();

    /// CHoleProfileSegment pointers in loop order; owned.
    AFR_Lin_List& Segments() { return m_Segments; }
    const AFR_Lin_List& Segments() const { return m_Segments; }
    int SegmentCount() const { return m_Segments.num_entry(); }
    CHoleProfileSegment* Segment(int index) const;

    FRPosition m_FirstAxisPoint;
    FRPosition m_SecondAxisPoint;

private:
    AFR_Lin_List m_Segments;
};

/// The two axis points; 1.
KORVAXFUNC_API int GetHoleProfileAxis(const CHoleProfile* profile, FRPosition& p1, FRPosition& p2);
/// Replaces the two axis points; 1 (0 for a null profile).
KORVAXFUNC_API int SetHoleProfileAxis(CHoleProfile* profile, const FRPosition& p1, const FRPosition& p2);
/// The profile's segment list; null for a null profile.
KORVAXFUNC_API AFR_Lin_List* GetHoleProfileSegments(CHoleProfile* profile);
/// Appends a new segment from start to end to the list; 1.
KORVAXFUNC_API int AddHoleProfileSegment(AFR_Lin_List& segments, const FRPosition& start, const FRPosition& end);

class MOD_BODY;
class MOD_FACE;
class MODENT_LIST;
class FRUnitVector;

/// The hole profile of hole faces (cylinders and cones about one axis; the planes among them
/// must lie square to it) through the engine's revolve recogniser, with the planar sheet of
/// its half-section. profile is null unless it answers 1; the caller owns both.
KORVAXFUNC_API int BuildHoleProfileFromFaces(const MODENT_LIST& faces, CHoleProfile*& profile, MOD_BODY& sheet);
/// The segments of the boundary of the sheet's one face, one per coedge; the axis points stay
/// at the origin. Fails below four segments.
KORVAXFUNC_API int BuildHoleProfileFromSheet(const MOD_BODY& sheet, CHoleProfile*& profile);
/// Writes every segment's kind and sorts the segment pointers (not owned) into the three lists.
KORVAXFUNC_API int ClassifyHoleProfileSegments(CHoleProfile* profile, AFR_Lin_List& axial, AFR_Lin_List& radial,
                                               AFR_Lin_List& oblique);
/// Makes the segment joining the two axis points the first, keeping the cyclic order, and
/// writes the kinds; 0 (profile unchanged) when no segment joins them.
KORVAXFUNC_API int RotateHoleProfileToAxisSegment(CHoleProfile* profile);
/// The angle (radians, 0 to pi) at the corner where segments a and b touch.
KORVAXFUNC_API int GetHoleProfileSegmentAngle(const AFR_Lin_List& segments, int a, int b, double& angle);
/// The order in which a walk along the closed chain meets the segments; the caller frees the
/// array with delete[]. Null when the segments do not form one closed chain.
KORVAXFUNC_API int GetHoleProfileSegmentOrder(const AFR_Lin_List& segments, int*& order);
/// The full-turn solid of the half-section about the axis through the two axis points.
KORVAXFUNC_API int RevolveHoleProfile(CHoleProfile*& profile, const MOD_BODY& sheet, MOD_BODY& solid);
/// The face's kind as the hole code reads it (2 cylinder, 3 cone, else the face classifier's
/// code, 1 for a plane) with its axis where it has one; 0 for a face that cannot be classified.
KORVAXFUNC_API int GetHoleFaceKind(const MOD_FACE& face, int& kind, FRUnitVector& axis, FRPosition& axisPoint);
