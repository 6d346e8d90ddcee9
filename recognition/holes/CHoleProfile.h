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
