// CHoleProfileSegment: the end points and kind of one segment of a hole profile.
#include "recognition/holes/CHoleProfileSegment.h"

// Holds two end points and a kind that are set independently of each other: moving an end point
// leaves the stored kind unchanged, so code that edits the points must also set the kind again.
CHoleProfileSegment::CHoleProfileSegment(const FRPosition& start, const FRPosition& end) : m_Start(start), m_End(end) {}

int CHoleProfileSegment::GetStart(FRPosition& start) const {
    start = m_Start;
    return 1;
}

int CHoleProfileSegment::GetEnd(FRPosition& end) const {
    end = m_End;
    return 1;
}

int CHoleProfileSegment::SetStart(const FRPosition& start) {
    m_Start = start;
    return 1;
}

int CHoleProfileSegment::SetEnd(const FRPosition& end) {
    m_End = end;
    return 1;
}

int CHoleProfileSegment::GetKind(int& kind) const {
    kind = m_iKind;
    return 1;
}

int CHoleProfileSegment::SetKind(int kind) {
    m_iKind = kind;
    return 1;
}

// Measured from the current end points at each call, so it follows SetStart and SetEnd with no
// cached value to refresh.
double CHoleProfileSegment::GetLength() const { return m_Start.distance(m_End); }
