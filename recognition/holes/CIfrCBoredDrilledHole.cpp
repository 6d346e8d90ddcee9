// CIfrCBoredDrilledHole: its values, the wizard values of kind 7 and its creation.
#include "recognition/holes/CIfrCBoredDrilledHole.h"

// Keeps the five measurements of a counterbored hole with a drill point and turns them into a
// wizard hole. The constructor or the setters fill the fields; CreateInModeller then copies them
// over the leading slots of the inherited wizard values and runs the base creation. A setter
// called after that changes only this object's field until CreateInModeller runs again.
CIfrCBoredDrilledHole::CIfrCBoredDrilledHole(IModelDoc* hostDocument) : CIfrWizardHole(hostDocument) {}

// Takes bore diameter before bore depth, the reverse of the initialiser order below. All the
// measurements are plain doubles, so swapped arguments still compile.
CIfrCBoredDrilledHole::CIfrCBoredDrilledHole(const FRPosition& position, const FRUnitVector& direction,
                                             int endCondition, double holeDiameter, double depth, double boreDiameter,
                                             double boreDepth, double drillAngle)
    : CIfrWizardHole(position, direction, endCondition),
      m_dHoleDiameter(holeDiameter),
      m_dHoleDepth(depth),
      m_dBoreDepth(boreDepth),
      m_dBoreDiameter(boreDiameter),
      m_dDrillAngle(drillAngle) {}

CIfrCBoredDrilledHole::~CIfrCBoredDrilledHole() = default;

// The copy starts with a null document and receives only the measurements; position, direction and
// end condition are not carried over here. The caller gets a bare pointer from new.
CIfrWizardHole* CIfrCBoredDrilledHole::NewOfSameKind() const {
    auto* copy = new CIfrCBoredDrilledHole(nullptr);
    copy->m_dHoleDiameter = m_dHoleDiameter;
    copy->m_dHoleDepth = m_dHoleDepth;
    copy->m_dBoreDepth = m_dBoreDepth;
    copy->m_dBoreDiameter = m_dBoreDiameter;
    copy->m_dDrillAngle = m_dDrillAngle;
    return copy;
}

int CIfrCBoredDrilledHole::CreateInModeller() {
    SetKind(7);
    SetBaseDepth(m_dHoleDepth);
    double values[kWizardParameterCount];
    int count = 0;
    // Reads the array first because only slots 0 to 5 are replaced below, so later slots go back
    // as they were read. Leaving on 0 also keeps the uninitialised array from being written back.
    if (GetWizardParameters(values, count) == 0) return 0;
    values[0] = m_dHoleDiameter;
    values[1] = m_dHoleDepth;
    // Repeats the kind passed to SetKind as a double, so the two must change together.
    values[2] = 7.0;
    values[3] = m_dBoreDiameter;
    values[4] = m_dBoreDepth;
    values[5] = m_dDrillAngle;
    if (SetWizardParameters(values) == 0) return 0;
    // The class qualifier is needed: an unqualified call would re-enter this override without end.
    // Any nonzero base result becomes 1.
    return CIfrWizardHole::CreateInModeller() != 0 ? 1 : 0;
}

// Uses the drilled hole, not the bore: a 6.0 hole under a 10.0 bore gives 3.0.
double CIfrCBoredDrilledHole::GetRadius() { return m_dHoleDiameter / 2.0; }

int CIfrCBoredDrilledHole::GetDepth(double& depth) {
    depth = m_dHoleDepth;
    return 1;
}

int CIfrCBoredDrilledHole::SetDepth(double depth) {
    m_dHoleDepth = depth;
    return 1;
}

// Reads the same field as GetBoreDiameter, so the two agree.
int CIfrCBoredDrilledHole::GetCBoreDiameter(double& value) {
    value = m_dBoreDiameter;
    return 1;
}

int CIfrCBoredDrilledHole::GetCBoreDepth(double& value) {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCBoredDrilledHole::GetDrillAngle(double& value) {
    value = m_dDrillAngle;
    return 1;
}

int CIfrCBoredDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

int CIfrCBoredDrilledHole::SetHoleDiameter(double value) {
    m_dHoleDiameter = value;
    return 1;
}

int CIfrCBoredDrilledHole::GetHoleDiameter(double& value) const {
    value = m_dHoleDiameter;
    return 1;
}

int CIfrCBoredDrilledHole::SetBoreDepth(double value) {
    m_dBoreDepth = value;
    return 1;
}

int CIfrCBoredDrilledHole::GetBoreDepth(double& value) const {
    value = m_dBoreDepth;
    return 1;
}

int CIfrCBoredDrilledHole::SetBoreDiameter(double value) {
    m_dBoreDiameter = value;
    return 1;
}

int CIfrCBoredDrilledHole::GetBoreDiameter(double& value) const {
    value = m_dBoreDiameter;
    return 1;
}

// Replaces the position only; the direction given at construction stays.
int CIfrCBoredDrilledHole::SetPlacement(const FRPosition& position) {
    m_Position = position;
    return 1;
}

int CIfrCBoredDrilledHole::GetPlacement(FRPosition& position) const {
    position = m_Position;
    return 1;
}
