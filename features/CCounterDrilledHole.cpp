// CCounterDrilledHole: its values and where they go in the host's hole call.
#include "features/CCounterDrilledHole.h"

// Holds the five measured values of a counterdrilled hole, including the angle of its cone, and
// lays them out for the host call of kind 4. Setters store values unchecked until
// FillHostParameters reads them.
CCounterDrilledHole::CCounterDrilledHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 4) {}

CCounterDrilledHole::~CCounterDrilledHole() = default;

int CCounterDrilledHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCounterDrilledHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCounterDrilledHole::SetCounterdrillAngle(double value) {
    m_dCounterdrillAngle = value;
    return 1;
}

int CCounterDrilledHole::SetCounterdrillDepth(double value) {
    m_dCounterdrillDepth = value;
    return 1;
}

int CCounterDrilledHole::SetCounterdrillDiameter(double value) {
    m_dCounterdrillDiameter = value;
    return 1;
}

double CCounterDrilledHole::GetHoleDepth() const { return m_dDepth; }

// The clone refers to the same engine record and document; its five values are its own and can be
// changed separately.
int CCounterDrilledHole::Clone(CFeature*& clone) {
    auto* copy = new CCounterDrilledHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dCounterdrillAngle = m_dCounterdrillAngle;
    copy->m_dCounterdrillDepth = m_dCounterdrillDepth;
    copy->m_dCounterdrillDiameter = m_dCounterdrillDiameter;
    clone = copy;
    return 1;
}

// Slot 4 takes the cone angle here, while CCtrDrillDrilledHole puts its drill angle there and the
// cone angle in slot 5. A 90 degree cone gives about 1.571.
void CCounterDrilledHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCounterdrillDiameter;
    parameters[3] = m_dCounterdrillDepth;
    parameters[4] = m_dCounterdrillAngle;
}
