// CIfrCounterBoredHole: its values, the wizard values of kind 2 and its creation.
#include "recognition/holes/CIfrCounterBoredHole.h"

// Represents a plain counterbored hole by four measurements, a diameter and a depth each for the
// hole and its bore, and creates it as wizard kind 2. Accessors work on those fields alone, and
// CreateInModeller is the one place where they meet the wizard values. It edits the array read
// from the base class, hands it back, and only then asks the base to create the hole.
CIfrCounterBoredHole::CIfrCounterBoredHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

// Hole values come first and bore values second, each as diameter then depth.
CIfrCounterBoredHole::CIfrCounterBoredHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                                           double holeDiameter, double depth, double boreDiameter, double boreDepth)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dBoreDepth(boreDepth),
      m_dBoreDiameter(boreDiameter) {}

CIfrCounterBoredHole::~CIfrCounterBoredHole() = default;

// Built through the document constructor with null, so the new hole has this one's sizes but needs
// its own placement and document before use in a model.
CIfrWizardHole* CIfrCounterBoredHole::NewOfSameKind() const {
    auto* copy = new CIfrCounterBoredHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dBoreDepth = m_dBoreDepth;
    copy->m_dBoreDiameter = m_dBoreDiameter;
    return copy;
}

// For a 6.0 hole 20.0 deep with a 10.0 bore 4.0 deep, slots 0 to 4 become 6.0, 20.0, 2.0, 10.0 and
// 4.0. Returns 0 as soon as one step reports 0.
int CIfrCounterBoredHole::CreateInModeller() {
    SetKind(2);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // The read has to precede the assignments, since it would otherwise overwrite them. Slots from
    // 5 on pass through unchanged, as this kind has no angle to store.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 2.0;
    values[3] = m_dBoreDiameter;
    values[4] = m_dBoreDepth;
    if (SetWizardParameters(values) == 0) return 0;
    // Names the base explicitly so that the virtual call does not come back to this method.
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

double CIfrCounterBoredHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCounterBoredHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrCounterBoredHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

// Shares its field with GetBoreDiameter, so a SetBoreDiameter call shows through both getters.
int CIfrCounterBoredHole::GetCBoreDiameter(double& value) {
    value = m_dBoreDiameter;
    return 1;
}

int CIfrCounterBoredHole::GetCBoreDepth(double& value) {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCounterBoredHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCounterBoredHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCounterBoredHole::SetBoreDepth(double value) {
    m_dBoreDepth = value;
    return 1;
}

int CIfrCounterBoredHole::GetBoreDepth(double& value) const {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCounterBoredHole::SetBoreDiameter(double value) {
    m_dBoreDiameter = value;
    return 1;
}

int CIfrCounterBoredHole::GetBoreDiameter(double& value) const {
    value = m_dBoreDiameter;
    return 1;
}

// Changes where the hole sits but not its direction or sizes.
int CIfrCounterBoredHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCounterBoredHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
