// CCBoredDrilledHole: its values and where they go in the host's hole call.
#include "features/CCBoredDrilledHole.h"

// Holds the five measured values of a counterbored hole with a drilled tip and lays them out for
// the host call of kind 7. Setters store values unchecked, and FillHostParameters later puts them
// in the order of the slots.
CCBoredDrilledHole::CCBoredDrilledHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 7) {}

CCBoredDrilledHole::~CCBoredDrilledHole() = default;

int CCBoredDrilledHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CCBoredDrilledHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CCBoredDrilledHole::SetCounterboreDepth(double value) {
    m_dCounterboreDepth = value;
    return 1;
}

int CCBoredDrilledHole::SetCounterboreDiameter(double value) {
    m_dCounterboreDiameter = value;
    return 1;
}

int CCBoredDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

double CCBoredDrilledHole::GetHoleDepth() const { return m_dDepth; }

// The constructor sets the kind and CopyHoleTo the shared hole data; the values here are copied
// one by one, so a new member needs its own line.
int CCBoredDrilledHole::Clone(CFeature*& clone) {
    auto* copy = new CCBoredDrilledHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dCounterboreDepth = m_dCounterboreDepth;
    copy->m_dCounterboreDiameter = m_dCounterboreDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    clone = copy;
    return 1;
}

// Slots past 4 are left as the caller had them. A 10 mm hole 30 mm deep gives 0.010 and 0.030 in
// slots 0 and 1.
void CCBoredDrilledHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dCounterboreDiameter;
    parameters[3] = m_dCounterboreDepth;
    parameters[4] = m_dDrillAngle;
}
