// CIfrTaperedHole: its values, the wizard values of kind 1 and its creation.
#include "recognition/holes/CIfrTaperedHole.h"

// Keeps the entry diameter, hole diameter and depth of a flat-bottomed tapered hole in its own
// fields, and copies them into the wizard values on creation. Setters act on the fields alone, so
// CreateInModeller must follow them. Both constructors set the flat-bottom flag themselves.
CIfrTaperedHole::CIfrTaperedHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) { m_bFlatBottom = 1; }

CIfrTaperedHole::CIfrTaperedHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                                 double entryDiameter, double holeDiameter, double depth)
    : CIfrWizardHole(position, direction, endCondition),
      m_dEntryDiameter(entryDiameter),
      m_dTaperDepth(depth),
      m_dHoleDiameter(holeDiameter) {
    m_bFlatBottom = 1;
}

CIfrTaperedHole::~CIfrTaperedHole() = default;

// The flat-bottom flag comes from the constructor, so three fields are enough here. Placement and
// end condition stay behind, and the caller owns the object.
CIfrWizardHole* CIfrTaperedHole::NewOfSameKind() const {
    auto* copy = new CIfrTaperedHole(nullptr);
    copy->m_dEntryDiameter = m_dEntryDiameter;
    copy->m_dTaperDepth = m_dTaperDepth;
    copy->m_dHoleDiameter = m_dHoleDiameter;
    return copy;
}

int CIfrTaperedHole::CreateInModeller() {
    SetKind(1);
    SetBaseDepth(m_dTaperDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // Must precede the writes: it fills the uninitialised array, and run later it could replace
    // the hole's own values. Slot 4, the drill angle in CIfrTaperDrilledHole, is left as read.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dTaperDepth;
    values[2] = 1.0;
    values[3] = m_dEntryDiameter;
    if (SetWizardParameters(values) == 0) return 0;
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

// Taken from the hole diameter, not the entry diameter, so SetEntryDiameter does not change the
// radius but SetTaperHoleDiameter does.
double CIfrTaperedHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrTaperedHole::IsTaperedHole() { return 1; }

int CIfrTaperedHole::GetDepth(double& depth) {
    depth = m_dTaperDepth;
    return 1;
}

int CIfrTaperedHole::SetDepth(double depth) {
    m_dTaperDepth = depth;
    return 1;
}

int CIfrTaperedHole::GetTaperEntryDiameter(double& value) {
    value = m_dEntryDiameter;
    return 1;
}

int CIfrTaperedHole::SetTaperHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrTaperedHole::GetTaperHoleDiameter(double& value) {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrTaperedHole::SetEntryDiameter(double value) {
    m_dEntryDiameter = value;
    return 1;
}

int CIfrTaperedHole::GetEntryDiameter(double& value) const {
    value = m_dEntryDiameter;
    return 1;
}

// Moves the position field alone; the direction stays as it was.
int CIfrTaperedHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrTaperedHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
