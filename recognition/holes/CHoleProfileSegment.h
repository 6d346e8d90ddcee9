// CHoleProfileSegment: one edge of a hole's half-section boundary, taken as the straight segment
// between its two end points, with its kind once the profile is classified.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"

/// The kind of a profile segment relative to the hole axis.
enum HoleProfileSegmentKind {
    HoleSegmentRadial = 0,   ///< perpendicular to the axis
    HoleSegmentAxial = 1,    ///< parallel to the axis
    HoleSegmentOblique = 2,  ///< neither
};

class KORVAXFUNC_API CHoleProfileSegment {
public:
    CHoleProfileSegment() = default;
    CHoleProfileSegment(const FRPosition& start, const FRPosition& end);

    int GetStart(FRPosition& start) const;
    int GetEnd(FRPosition& end) const;
    int SetStart(const FRPosition& start);
    int SetEnd(const FRPosition& end);
    /// The kind; meaningful once the profile was classified.
    int GetKind(int& kind) const;
    int SetKind(int kind);
    double GetLength() const;

private:
    FRPosition m_Start;
    FRPosition m_End;
    int m_iKind = HoleSegmentRadial;
};
