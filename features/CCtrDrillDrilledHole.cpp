// CCtrDrillDrilledHole: its values and where they go in the host's hole call.
#include "features/CCtrDrillDrilledHole.h"

// Holds the six measured values of a counterdrilled hole with a drilled tip and lays them out for
// the host call of kind 9. It differs from CCounterDrilledHole by the tip angle, so two angles
// must be kept apart. Setters store values unchecked.
CCtrDrillDrilledHole::CCtrDrillDrilledHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 9) {}

CCtrDrillDrilledHole::~CCtrDrillDrilledHole() = default;

int CCtrDrillDrilledHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCtrDrillDrilledHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCtrDrillDrilledHole::SetCounterdrillAngle(double value) {
    m_dCounterdrillAngle = value;
    return 1;
}

int CCtrDrillDrilledHole::SetCounterdrillDepth(double value) {
    m_dCounterdrillDepth = value;
    return 1;
}

int CCtrDrillDrilledHole::SetCounterdrillDiameter(double value) {
    m_dCounterdrillDiameter = value;
    return 1;
}

int CCtrDrillDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

double CCtrDrillDrilledHole::GetHoleDepth() const { return m_dDepth; }

// Both angles and the four lengths are copied by hand after the shared hole data; a value left out
// would stay 0.0 in the clone.
int CCtrDrillDrilledHole::Clone(CFeature*& clone) {
    auto* copy = new CCtrDrillDrilledHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dCounterdrillAngle = m_dCounterdrillAngle;
    copy->m_dCounterdrillDepth = m_dCounterdrillDepth;
    copy->m_dCounterdrillDiameter = m_dCounterdrillDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    clone = copy;
    return 1;
}

// Uses slots 0 to 5, with the tip angle before the cone angle: a 118 degree tip and a 90 degree
// cone give about 2.059 and 1.571.
void CCtrDrillDrilledHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCounterdrillDiameter;
    parameters[3] = m_dCounterdrillDepth;
    parameters[4] = m_dDrillAngle;
    parameters[5] = m_dCounterdrillAngle;
}
