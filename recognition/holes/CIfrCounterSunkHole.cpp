// CIfrCounterSunkHole: its values, the wizard values of kind 3 and its creation.
#include "recognition/holes/CIfrCounterSunkHole.h"

// Keeps the diameter, depth and sink size of a countersunk hole in its own fields and hands them
// to the base class when the hole is created. Setters change those fields alone, and
// CreateInModeller copies them into the wizard values, so it has to run after the last setter for
// a change to be included. Getters and setters return 1 and do not check the value's range.
CIfrCounterSunkHole::CIfrCounterSunkHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

CIfrCounterSunkHole::CIfrCounterSunkHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                                         double holeDiameter, double depth, double sinkDiameter, double sinkAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dSinkAngle(sinkAngle),
      m_dSinkDiameter(sinkDiameter) {}

CIfrCounterSunkHole::~CIfrCounterSunkHole() = default;

// The caller owns the returned object. The four measured values are copied here, while position,
// direction and end condition are not, and the host document is null.
CIfrWizardHole* CIfrCounterSunkHole::NewOfSameKind() const {
    auto* copy = new CIfrCounterSunkHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dSinkAngle = m_dSinkAngle;
    copy->m_dSinkDiameter = m_dSinkDiameter;
    return copy;
}

int CIfrCounterSunkHole::CreateInModeller() {
    SetKind(3);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // The array starts uninitialised, so this read comes before the writes below: slots after 4
    // then keep what the base gave. A failure here returns 0 with the kind and base depth already
    // changed.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    // Slot 2 repeats the kind passed to SetKind, stored as a double.
    values[2] = 3.0;
    // The angle goes before the diameter here, the reverse of the constructor's argument order.
    values[3] = m_dSinkAngle;
    values[4] = m_dSinkDiameter;
    if (SetWizardParameters(values) == 0) return 0;
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

double CIfrCounterSunkHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCounterSunkHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrCounterSunkHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrCounterSunkHole::GetCSinkDiameter(double& value) {
    value = m_dSinkDiameter;
    return 1;
}

int CIfrCounterSunkHole::GetCSinkAngle(double& value) {
    value = m_dSinkAngle;
    return 1;
}

int CIfrCounterSunkHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCounterSunkHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCounterSunkHole::SetSinkAngle(double value) {
    m_dSinkAngle = value;
    return 1;
}

int CIfrCounterSunkHole::GetSinkAngle(double& value) const {
    value = m_dSinkAngle;
    return 1;
}

int CIfrCounterSunkHole::SetSinkDiameter(double value) {
    m_dSinkDiameter = value;
    return 1;
}

int CIfrCounterSunkHole::GetSinkDiameter(double& value) const {
    value = m_dSinkDiameter;
    return 1;
}

int CIfrCounterSunkHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCounterSunkHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
