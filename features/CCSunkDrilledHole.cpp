// CCSunkDrilledHole: its values and where they go in the host's hole call.
#include "features/CCSunkDrilledHole.h"

// Holds the five measured values of a countersunk hole with a drilled tip and lays them out for
// the host call of kind 8. Setters store values unchecked; FillHostParameters reads them when the
// slots are filled.
CCSunkDrilledHole::CCSunkDrilledHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 8) {}

CCSunkDrilledHole::~CCSunkDrilledHole() = default;

int CCSunkDrilledHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCSunkDrilledHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCSunkDrilledHole::SetCountersinkAngle(double value) {
    m_dCountersinkAngle = value;
    return 1;
}

int CCSunkDrilledHole::SetCountersinkDiameter(double value) {
    m_dCountersinkDiameter = value;
    return 1;
}

int CCSunkDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

double CCSunkDrilledHole::GetHoleDepth() const { return m_dDepth; }

// Values declared in this class are unknown to CopyHoleTo, so each is copied by hand; one
// forgotten would stay 0.0 in the clone.
int CCSunkDrilledHole::Clone(CFeature*& clone) {
    auto* copy = new CCSunkDrilledHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dCountersinkAngle = m_dCountersinkAngle;
    copy->m_dCountersinkDiameter = m_dCountersinkDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    clone = copy;
    return 1;
}

// Slots past 4 are not written. Angles are in radians: a 90 degree countersink puts about 1.571 in
// slot 3.
void CCSunkDrilledHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCountersinkDiameter;
    parameters[3] = m_dCountersinkAngle;
    parameters[4] = m_dDrillAngle;
}
