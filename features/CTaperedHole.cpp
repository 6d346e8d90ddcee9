// CTaperedHole: its values and where they go in the host's hole call.
#include "features/CTaperedHole.h"

#include "geometry/AFR_Lin_List.h"

// Stores a hole's depth and two diameters for the host call, and gathers atomic features into a
// list kept by the feature. The setters store values unchecked; Clone and FillHostParameters read
// whatever is held when they run.
CTaperedHole::CTaperedHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 1) {}

CTaperedHole::~CTaperedHole() = default;

int CTaperedHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CTaperedHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CTaperedHole::SetSecondDiameter(double value) {
    m_dSecondDiameter = value;
    return 1;
}

int CTaperedHole::SetAtomicFeatureList(AFR_Lin_List& list) {
    for (int i = 0; i < list.num_entry(); ++i) m_AtomicFeatureList.add(list[i]);
    // Set even when the incoming list is empty, so the flag records that a list was given, not
    // that it had entries.
    m_bHasAtomicFeatureList = 1;
    return 1;
}

double CTaperedHole::GetHoleDepth() const { return m_dDepth; }

int CTaperedHole::Clone(CFeature*& clone) {
    auto* copy = new CTaperedHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dSecondDiameter = m_dSecondDiameter;
    clone = copy;
    return 1;
}

// The order is positional, with the second diameter first: depth 0.02, diameter 0.01 and second
// diameter 0.008 give 0.008, 0.02, 0.01. Later slots keep what the caller put there.
void CTaperedHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dSecondDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dDiameter;
}
