// CIfrSimpleDrilledHole: its values, the wizard values of kind 5 and its creation.
#include "recognition/holes/CIfrSimpleDrilledHole.h"

// Keeps the diameter, depth and drill angle of a drilled hole in its own fields until
// CreateInModeller copies them into the wizard values. The setters do not touch the wizard values,
// so they have to be called before creation to count. Both constructors leave the flat-bottom flag
// to the base class.
CIfrSimpleDrilledHole::CIfrSimpleDrilledHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

CIfrSimpleDrilledHole::CIfrSimpleDrilledHole(const FRPosition& position, const FRUnitVector& direction,
                                             int endCondition, double holeDiameter, double depth, double drillAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dDrillAngle(drillAngle) {}

CIfrSimpleDrilledHole::~CIfrSimpleDrilledHole() = default;

// Position, direction and end condition are not copied here, and the host document is null. The
// caller owns the object.
CIfrWizardHole* CIfrSimpleDrilledHole::NewOfSameKind() const {
    auto* copy = new CIfrSimpleDrilledHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dDrillAngle = m_dDrillAngle;
    return copy;
}

int CIfrSimpleDrilledHole::CreateInModeller() {
    SetKind(5);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // The base's current values are read first, so that the slots after 3 are filled before the
    // array goes back through SetWizardParameters. The reported count is not used.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 5.0;
    values[3] = m_dDrillAngle;
    if (SetWizardParameters(values) == 0) return 0;
    // Turns a nonzero result of the base creation into 1, so callers get 0 or 1 from here.
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

double CIfrSimpleDrilledHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrSimpleDrilledHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrSimpleDrilledHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrSimpleDrilledHole::GetDrillAngle(double& value) {
    value = m_dDrillAngle;
    return 1;
}

int CIfrSimpleDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

int CIfrSimpleDrilledHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrSimpleDrilledHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrSimpleDrilledHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrSimpleDrilledHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
