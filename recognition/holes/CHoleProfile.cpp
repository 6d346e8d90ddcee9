// CHoleProfile: the segments and axis points of a hole profile, and the plain accessors of it.
#include "recognition/holes/CHoleProfile.h"

#include "recognition/holes/CHoleProfileSegment.h"

// Copies each segment into a new object. Sharing the pointers would make both destructors delete
// the same segments.
CHoleProfile::CHoleProfile(const CHoleProfile& other)
    : m_FirstAxisPoint(other.m_FirstAxisPoint), m_SecondAxisPoint(other.m_SecondAxisPoint) {
    for (int i = 0; i < other.SegmentCount(); ++i) m_Segments.push(new CHoleProfileSegment(*other.Segment(i)));
}

CHoleProfile::~CHoleProfile() {
    for (int i = 0; i < m_Segments.num_entry(); ++i) delete static_cast<CHoleProfileSegment*>(m_Segments[i]);
    m_Segments.clear();
}

CHoleProfileSegment* CHoleProfile::Segment(int index) const {
    // An index out of range answers null instead of reading past the list.
    if (index < 0 || index >= m_Segments.num_entry()) return nullptr;
    return static_cast<CHoleProfileSegment*>(m_Segments[index]);
}

int GetHoleProfileAxis(const CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
    if (profile == nullptr) return 0;
    p1 = profile->m_FirstAxisPoint;
    p2 = profile->m_SecondAxisPoint;
    return 1;
}

int SetHoleProfileAxis(CHoleProfile* profile, const FRPosition& p1, const FRPosition& p2) {
    if (profile == nullptr) return 0;
    profile->m_FirstAxisPoint = p1;
    profile->m_SecondAxisPoint = p2;
    return 1;
}

// The pointer leads into the profile itself, so it is valid while the profile lives, and changes
// through it change the profile.
AFR_Lin_List* GetHoleProfileSegments(CHoleProfile* profile) {
    return profile != nullptr ? &profile->Segments() : nullptr;
}

int AddHoleProfileSegment(AFR_Lin_List& segments, const FRPosition& start, const FRPosition& end) {
    // The new segment belongs to the list's owner; a CHoleProfile deletes it in its destructor.
    segments.push(new CHoleProfileSegment(start, end));
    return 1;
}
