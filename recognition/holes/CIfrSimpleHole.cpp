// CIfrSimpleHole: its values, the wizard values of kind 0 and its creation.
#include "recognition/holes/CIfrSimpleHole.h"

// Keeps the diameter and depth of a flat-bottomed hole in its own fields and copies them into the
// wizard values on creation. Both constructors set the flat-bottom flag in the body, after the
// base constructor, so this value is the one that stays.
CIfrSimpleHole::CIfrSimpleHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) { m_bFlatBottom = 1; }

CIfrSimpleHole::CIfrSimpleHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                               double holeDiameter, double depth)
    : CIfrWizardHole(position, direction, endCondition), m_dHoleDiameter(holeDiameter), m_dHoleDepth(depth) {
    m_bFlatBottom = 1;
}

CIfrSimpleHole::~CIfrSimpleHole() = default;

// The flag needs no copying, since the constructor sets it. Placement and end condition are not
// carried over.
CIfrWizardHole* CIfrSimpleHole::NewOfSameKind() const {
    auto* copy = new CIfrSimpleHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    return copy;
}

int CIfrSimpleHole::CreateInModeller() {
    SetKind(0);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // Reading before writing matters: the array is uninitialised, and the three writes below cover
    // slots 0 to 2, leaving the rest as the base gave them.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    values[2] = 0.0;
    if (SetWizardParameters(values) == 0) return 0;
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

double CIfrSimpleHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrSimpleHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrSimpleHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

int CIfrSimpleHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrSimpleHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrSimpleHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrSimpleHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
