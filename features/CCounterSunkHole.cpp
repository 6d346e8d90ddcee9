// CCounterSunkHole: its values and where they go in the host's hole call.
#include "features/CCounterSunkHole.h"

// Holds the four measured values of a plain countersunk hole and supplies them to the host call of
// kind 3. Setters store values unchecked, and the depth also answers GetHoleDepth.
CCounterSunkHole::CCounterSunkHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 3) {}

CCounterSunkHole::~CCounterSunkHole() = default;

int CCounterSunkHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCounterSunkHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCounterSunkHole::SetCountersinkAngle(double value) {
    m_dCountersinkAngle = value;
    return 1;
}

int CCounterSunkHole::SetCountersinkDiameter(double value) {
    m_dCountersinkDiameter = value;
    return 1;
}

double CCounterSunkHole::GetHoleDepth() const { return m_dDepth; }

// CopyHoleTo covers the shared hole data; the four values of this class follow by hand, and a new
// one must be added here.
int CCounterSunkHole::Clone(CFeature*& clone) {
    auto* copy = new CCounterSunkHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dCountersinkAngle = m_dCountersinkAngle;
    copy->m_dCountersinkDiameter = m_dCountersinkDiameter;
    clone = copy;
    return 1;
}

// Slots from 4 on keep what the caller put there, since this kind has no drilled tip.
void CCounterSunkHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCountersinkAngle;
    parameters[3] = m_dCountersinkDiameter;
}
