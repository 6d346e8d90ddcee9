// CIfrCounterDrilledHole: its values, the wizard values of kind 4 and its creation.
#include "recognition/holes/CIfrCounterDrilledHole.h"

// Models a hole with a wider drilled section above it and a cone between the two, created as
// wizard kind 4. Five measurements are stored, and the setters may change them in any order
// because no field depends on another. CreateInModeller takes a snapshot of them into the wizard
// values, so it has to come after the last change that should show in the model.
CIfrCounterDrilledHole::CIfrCounterDrilledHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

// The end condition goes straight to the base class with position and direction; this class keeps
// only the measurements.
CIfrCounterDrilledHole::CIfrCounterDrilledHole(const FRPosition& position, const FRUnitVector& direction,
                                               int endCondition, double holeDiameter, double depth, double boreDiameter,
                                               double boreDepth, double coneAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dBoreDepth(boreDepth),
      m_dBoreDiameter(boreDiameter),
      m_dConeAngle(coneAngle) {}

CIfrCounterDrilledHole::~CIfrCounterDrilledHole() = default;

// Copies sizes and cone angle onto a hole with no document. Position and direction are not copied
// here, which leaves the new hole to be placed separately.
CIfrWizardHole* CIfrCounterDrilledHole::NewOfSameKind() const {
    auto* copy = new CIfrCounterDrilledHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dBoreDepth = m_dBoreDepth;
    copy->m_dBoreDiameter = m_dBoreDiameter;
    copy->m_dConeAngle = m_dConeAngle;
    return copy;
}

// Returns 1 only if the read, the write and the base creation all report nonzero. An early 0 does
// not undo SetKind or SetBaseDepth.
int CIfrCounterDrilledHole::CreateInModeller() {
    SetKind(4);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // The local array holds indeterminate values until this call fills it, so going on after a
    // failure would send garbage in the slots not assigned below.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 4.0;
    values[3] = m_dBoreDiameter;
    values[4] = m_dBoreDepth;
    // Slot 5 carries the cone angle for this kind, whereas kinds 7, 8 and 9 put the drill angle
    // there. Slot meanings therefore cannot be shared between kinds.
    values[5] = m_dConeAngle;
    if (SetWizardParameters(values) == 0) return 0;
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

// Half the narrow hole's diameter; the wider section has no effect, so 8.0 gives 4.0 whatever the
// bore is.
double CIfrCounterDrilledHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCounterDrilledHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

// Updates this object's depth only, so GetDepth returns the new value at once while the base depth
// waits for CreateInModeller.
int CIfrCounterDrilledHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrCounterDrilledHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCounterDrilledHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCounterDrilledHole::SetBoreDepth(double value) {
    m_dBoreDepth = value;
    return 1;
}

int CIfrCounterDrilledHole::GetBoreDepth(double& value) const {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCounterDrilledHole::SetBoreDiameter(double value) {
    m_dBoreDiameter = value;
    return 1;
}

int CIfrCounterDrilledHole::GetBoreDiameter(double& value) const {
    value = m_dBoreDiameter;
    return 1;
}

int CIfrCounterDrilledHole::SetConeAngle(double value) {
    m_dConeAngle = value;
    return 1;
}

int CIfrCounterDrilledHole::GetConeAngle(double& value) const {
    value = m_dConeAngle;
    return 1;
}

// Overwrites the inherited position, the same member GetPlacement reads.
int CIfrCounterDrilledHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCounterDrilledHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
