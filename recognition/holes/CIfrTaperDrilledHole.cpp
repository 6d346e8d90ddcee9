// CIfrTaperDrilledHole: its values, the wizard values of kind 6 and its creation.
#include "recognition/holes/CIfrTaperDrilledHole.h"

// Keeps the entry diameter, hole diameter, depth and drill angle of a tapered hole in its own
// fields and copies them into the wizard values on creation. The depth field is the taper depth,
// and it serves as the hole depth for GetDepth and for the base depth. Setters after creation
// change the fields but not the wizard values already handed over.
CIfrTaperDrilledHole::CIfrTaperDrilledHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

CIfrTaperDrilledHole::CIfrTaperDrilledHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                                           double entryDiameter, double holeDiameter, double depth, double drillAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dEntryDiameter(entryDiameter),
      m_dTaperDepth(depth),
      m_dHoleDiameter(holeDiameter),
      m_dDrillAngle(drillAngle) {}

CIfrTaperDrilledHole::~CIfrTaperDrilledHole() = default;

// Hands over a new object that the caller must delete. Placement, end condition and host document
// are not taken from this hole.
CIfrWizardHole* CIfrTaperDrilledHole::NewOfSameKind() const {
    auto* copy = new CIfrTaperDrilledHole(nullptr);
    copy->m_dEntryDiameter = m_dEntryDiameter;
    copy->m_dTaperDepth = m_dTaperDepth;
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    return copy;
}

int CIfrTaperDrilledHole::CreateInModeller() {
    SetKind(6);
    SetBaseDepth(m_dTaperDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // Slots after 4 keep what this read gives. On failure the method stops before any wizard value
    // is replaced, though kind and base depth are already set.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dTaperDepth;
    values[2] = 6.0;
    // The entry diameter takes slot 3, so the drill angle moves to slot 4; in
    // CIfrSimpleDrilledHole it is slot 3.
    values[3] = m_dEntryDiameter;
    values[4] = m_dDrillAngle;
    if (SetWizardParameters(values) == 0) return 0;
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

// The entry diameter plays no part: with entry 12.0 and hole 10.0 the result is 5.0.
double CIfrTaperDrilledHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrTaperDrilledHole::GetDepth(double& depth) {
    depth = m_dTaperDepth;
    return 1;
}

int CIfrTaperDrilledHole::SetDepth(double depth) {
    m_dTaperDepth = depth;
    return 1;
}

int CIfrTaperDrilledHole::GetTaperEntryDiameter(double& value) {
    value = m_dEntryDiameter;
    return 1;
}

int CIfrTaperDrilledHole::SetTaperHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrTaperDrilledHole::GetTaperHoleDiameter(double& value) {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrTaperDrilledHole::GetDrillAngle(double& value) {
    value = m_dDrillAngle;
    return 1;
}

int CIfrTaperDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

int CIfrTaperDrilledHole::SetEntryDiameter(double value) {
    m_dEntryDiameter = value;
    return 1;
}

int CIfrTaperDrilledHole::GetEntryDiameter(double& value) const {
    value = m_dEntryDiameter;
    return 1;
}

int CIfrTaperDrilledHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrTaperDrilledHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
