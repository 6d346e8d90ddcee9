// CIfrCDrilledDrilledHole: its values, the wizard values of kind 9 and its creation.
#include "recognition/holes/CIfrCDrilledDrilledHole.h"

// Describes a hole whose wider upper bore narrows through a cone and which ends in a drill point,
// and creates it as a wizard hole of kind 9. Its six measurements live in this object and are
// independent of the wizard values until CreateInModeller merges them in. That method depends on
// the base class twice, first for the array it edits and then for the creation itself.
CIfrCDrilledDrilledHole::CIfrCDrilledDrilledHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

// The cone angle comes before the drill angle here, while the initialisers and the wizard slots
// put the drill angle first. Both are doubles in radians, so a mix-up would compile unnoticed.
CIfrCDrilledDrilledHole::CIfrCDrilledDrilledHole(const FRPosition& position, const FRUnitVector& direction,
                                                 int endCondition, double holeDiameter, double depth,
                                                 double boreDiameter, double boreDepth, double coneAngle,
                                                 double drillAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dBoreDepth(boreDepth),
      m_dBoreDiameter(boreDiameter),
      m_dDrillAngle(drillAngle),
      m_dConeAngle(coneAngle) {}

CIfrCDrilledDrilledHole::~CIfrCDrilledDrilledHole() = default;

// Each measurement must be copied by hand, so a field added to the class needs a line here too, or
// the new hole keeps its 0.0 default. The placement is left for the caller to set.
CIfrWizardHole* CIfrCDrilledDrilledHole::NewOfSameKind() const {
    auto* copy = new CIfrCDrilledDrilledHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dBoreDepth = m_dBoreDepth;
    copy->m_dBoreDiameter = m_dBoreDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    copy->m_dConeAngle = m_dConeAngle;
    return copy;
}

// Kind and base depth are set before the first step that can fail, so they stay changed even when
// this returns 0.
int CIfrCDrilledDrilledHole::CreateInModeller() {
    SetKind(9);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // A failed read ends the creation before any slot is touched. After a good read, slots from 7
    // on keep the values they came with.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 9.0;
    values[3] = m_dBoreDiameter;
    values[4] = m_dBoreDepth;
    values[5] = m_dDrillAngle;
    // This kind fills one slot more than a hole without a cone. With drill angle 2.0 and cone
    // angle 1.5, slot 5 holds 2.0 and slot 6 holds 1.5.
    values[6] = m_dConeAngle;
    if (SetWizardParameters(values) == 0) return 0;
    // Reached only once the edited array was accepted; the base result is reduced to 1 or 0.
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

double CIfrCDrilledDrilledHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCDrilledDrilledHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

// Leaves the base depth alone; CreateInModeller passes the new value on through SetBaseDepth.
int CIfrCDrilledDrilledHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrCDrilledDrilledHole::GetDrillAngle(double& value) {
    value = m_dDrillAngle;
    return 1;
}

int CIfrCDrilledDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

int CIfrCDrilledDrilledHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCDrilledDrilledHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCDrilledDrilledHole::SetBoreDepth(double value) {
    m_dBoreDepth = value;
    return 1;
}

int CIfrCDrilledDrilledHole::GetBoreDepth(double& value) const {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCDrilledDrilledHole::SetBoreDiameter(double value) {
    m_dBoreDiameter = value;
    return 1;
}

int CIfrCDrilledDrilledHole::GetBoreDiameter(double& value) const {
    value = m_dBoreDiameter;
    return 1;
}

// Stored as given, with no range check or conversion, so the value must already be an included
// angle in radians.
int CIfrCDrilledDrilledHole::SetConeAngle(double value) {
    m_dConeAngle = value;
    return 1;
}

int CIfrCDrilledDrilledHole::GetConeAngle(double& value) const {
    value = m_dConeAngle;
    return 1;
}

int CIfrCDrilledDrilledHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCDrilledDrilledHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
