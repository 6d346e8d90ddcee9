// CIfrCounterSunkDrillHole: its values, the wizard values of kind 8 and its creation.
#include "recognition/holes/CIfrCounterSunkDrillHole.h"

// Holds a countersunk hole with a drill point as five measurements and creates it as wizard kind
// 8. The sink is given by a diameter and an angle, with no depth of its own. Values pass from the
// constructor or setters into the fields, and from there into the wizard array when
// CreateInModeller runs, which then leaves the actual creation to the base class.
CIfrCounterSunkDrillHole::CIfrCounterSunkDrillHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

// Two angles close the parameter list, sink before drill, and the compiler cannot tell them apart.
CIfrCounterSunkDrillHole::CIfrCounterSunkDrillHole(const FRPosition& position, const FRUnitVector& direction,
                                                   int endCondition, double holeDiameter, double depth,
                                                   double sinkDiameter, double sinkAngle, double drillAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dSinkAngle(sinkAngle),
      m_dSinkDiameter(sinkDiameter),
      m_dDrillAngle(drillAngle) {}

CIfrCounterSunkDrillHole::~CIfrCounterSunkDrillHole() = default;

// Allocates a separate object, so later changes to either hole do not affect the other's
// measurements. Placement and end condition are not transferred here.
CIfrWizardHole* CIfrCounterSunkDrillHole::NewOfSameKind() const {
    auto* copy = new CIfrCounterSunkDrillHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dSinkAngle = m_dSinkAngle;
    copy->m_dSinkDiameter = m_dSinkDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    return copy;
}

// The depth goes to the modeller side twice, through SetBaseDepth and in slot 1, both from the
// same field so that they agree.
int CIfrCounterSunkDrillHole::CreateInModeller() {
    SetKind(8);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // Fetching the existing values lets slots 6 and up survive the write-back, since this kind
    // assigns only slots 0 to 5.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 8.0;
    values[3] = m_dSinkDiameter;
    // Slot 4 is an angle here, while the bored and counterdrilled kinds store a bore depth in it.
    values[4] = m_dSinkAngle;
    values[5] = m_dDrillAngle;
    if (SetWizardParameters(values) == 0) return 0;
    // Runs last because the base creation should find the kind, depth and wizard values already in
    // place.
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

// Ignores the sink: a 5.0 hole with a 9.0 sink gives 2.5.
double CIfrCounterSunkDrillHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCounterSunkDrillHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrCounterSunkDrillHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrCounterSunkDrillHole::GetDrillAngle(double& value) {
    value = m_dDrillAngle;
    return 1;
}

int CIfrCounterSunkDrillHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

int CIfrCounterSunkDrillHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCounterSunkDrillHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCounterSunkDrillHole::SetSinkAngle(double value) {
    m_dSinkAngle = value;
    return 1;
}

int CIfrCounterSunkDrillHole::GetSinkAngle(double& value) const {
    value = m_dSinkAngle;
    return 1;
}

// Nothing checks this against the hole diameter, so keeping the sink wider than the hole is up to
// the caller.
int CIfrCounterSunkDrillHole::SetSinkDiameter(double value) {
    m_dSinkDiameter = value;
    return 1;
}

int CIfrCounterSunkDrillHole::GetSinkDiameter(double& value) const {
    value = m_dSinkDiameter;
    return 1;
}

// Sets the position alone; the measurements and direction remain as they were.
int CIfrCounterSunkDrillHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCounterSunkDrillHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
