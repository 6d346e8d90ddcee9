// CCounterBoredHole: its values and where they go in the host's hole call.
#include "features/CCounterBoredHole.h"

#include "geometry/AFR_Lin_List.h"

// Holds the four measured values of a plain counterbored hole, kind 2 in the host call, and can
// also gather several engine records for one hole. Setters store values unchecked for
// FillHostParameters.
CCounterBoredHole::CCounterBoredHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 2) {}

CCounterBoredHole::~CCounterBoredHole() = default;

int CCounterBoredHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCounterBoredHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCounterBoredHole::SetCounterboreDiameter(double value) {
    m_dCounterboreDiameter = value;
    return 1;
}

int CCounterBoredHole::SetCounterboreDepth(double value) {
    m_dCounterboreDepth = value;
    return 1;
}

int CCounterBoredHole::SetAtomicFeatureList(AFR_Lin_List& list) {
    // Adds to what earlier calls gathered instead of replacing it; the flag below is set even when
    // the list is empty.
    for (int i = 0; i < list.num_entry(); ++i) m_AtomicFeatureList.add(list[i]);
    m_bHasAtomicFeatureList = 1;
    return 1;
}

double CCounterBoredHole::GetHoleDepth() const { return m_dDepth; }

// Diameters and depths are copied here by hand, after CopyHoleTo has handled the shared hole data.
int CCounterBoredHole::Clone(CFeature*& clone) {
    auto* copy = new CCounterBoredHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDiameter = m_dDiameter;
    copy->m_dDepth = m_dDepth;
    copy->m_dCounterboreDiameter = m_dCounterboreDiameter;
    copy->m_dCounterboreDepth = m_dCounterboreDepth;
    clone = copy;
    return 1;
}

// Fills slots 0 to 3 and leaves the rest as passed in; there is no tip angle for this kind.
void CCounterBoredHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCounterboreDiameter;
    parameters[3] = m_dCounterboreDepth;
}
