// CTaperedDrillHole: its values and where they go in the host's hole call.
#include "features/CTaperedDrillHole.h"

// Stores a hole's depth, two diameters and drill angle, and hands them to the host call as a
// positional array. The setters keep whatever they are given and return 1, in any order, but they
// must run before Clone or FillHostParameters reads the fields.
CTaperedDrillHole::CTaperedDrillHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 6) {}

CTaperedDrillHole::~CTaperedDrillHole() = default;

int CTaperedDrillHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CTaperedDrillHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CTaperedDrillHole::SetSecondDiameter(double value) {
    m_dSecondDiameter = value;
    return 1;
}

int CTaperedDrillHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

double CTaperedDrillHole::GetHoleDepth() const { return m_dDepth; }

int CTaperedDrillHole::Clone(CFeature*& clone) {
    auto* copy = new CTaperedDrillHole(m_pAtomicFeature, m_pDocument);
    // The base part is copied here and this class's own values below; a new field needs its own
    // line, or copies keep its default.
    CopyHoleTo(copy);
    copy->m_dDepth = m_dDepth;
    copy->m_dDiameter = m_dDiameter;
    copy->m_dSecondDiameter = m_dSecondDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    clone = copy;
    return 1;
}

void CTaperedDrillHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dSecondDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dDiameter;
    parameters[3] = m_dDrillAngle;
}
