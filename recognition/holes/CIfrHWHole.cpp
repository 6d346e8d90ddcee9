// CIfrHWHole: the hole wizard's values of its standard size, and which of them its getters read.
#include "recognition/holes/CIfrHWHole.h"

#include "geometry/FRConstants.h"

#include <cmath>

namespace {

// Lays out the values of a plain hole in the base class's m_WizardParameters array. Both
// constructors fill slots 0 to 3 alike, and the longer one adds the sinks in slots 4 to 7. Depth
// is read and changed in slot 1 directly, with no separate copy to keep in step.
constexpr double kStraightAngle = 3.1415926535898;

/// A drill point of no angle is a flat bottom.
double DrillPoint(double angle) { return angle > FR_RESABS ? angle : kStraightAngle; }

}  // namespace

CIfrHWHole::CIfrHWHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                       const std::wstring& sizeName, int type, int fit, const double& holeDiameter, const double& depth,
                       const double& drillAngle)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    m_iGenericType = 2;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    // Fit sits in slot 2 and the drill angle in slot 3 here, whereas CIfrHWCBore and CIfrHWCSink
    // keep them in slots 5 and 6.
    m_WizardParameters[2] = static_cast<double>(fit);
    m_WizardParameters[3] = DrillPoint(drillAngle);
    // Tests the stored slot, not the argument, so a drill angle of 0.0 counts as flat too:
    // DrillPoint makes it kStraightAngle, the difference is 0 and the flag is 1. An angle of 2.0
    // differs by about 1.14 and gives 0.
    m_bFlatBottom = std::fabs(m_WizardParameters[3] - kStraightAngle) < FR_RESABS ? 1 : 0;
}

CIfrHWHole::CIfrHWHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                       const std::wstring& sizeName, int type, int fit, const double& nearSinkDiameter,
                       const double& nearSinkAngle, const double& holeDiameter, const double& depth,
                       const double& drillAngle, const double& farSinkDiameter, const double& farSinkAngle)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    m_iGenericType = 2;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    m_WizardParameters[2] = static_cast<double>(fit);
    m_WizardParameters[3] = DrillPoint(drillAngle);
    m_WizardParameters[4] = nearSinkDiameter;
    m_WizardParameters[5] = nearSinkAngle;
    m_WizardParameters[6] = farSinkDiameter;
    m_WizardParameters[7] = farSinkAngle;
}

CIfrHWHole::~CIfrHWHole() = default;

// Uses the shorter constructor with a zero drill angle, so the new hole has kStraightAngle in slot
// 3 and m_bFlatBottom set to 1, whatever this hole holds. Sink values are not passed on.
CIfrWizardHole* CIfrHWHole::NewOfSameKind() const {
    const double zero = 0.0;
    return new CIfrHWHole(m_Position, m_Direction, m_iEndCondition, m_SizeText, m_iFastenerType, 0, zero, zero, zero);
}

int CIfrHWHole::GetDepth(double& depth) {
    depth = m_WizardParameters[1];
    return 1;
}

int CIfrHWHole::SetDepth(double depth) {
    m_WizardParameters[1] = depth;
    return 1;
}

// Slot 4 is written by the constructor that takes sinks; after the other one it holds what the
// base constructor left there.
int CIfrHWHole::GetCSinkDiameter(double& value) {
    value = m_WizardParameters[4];
    return 1;
}

int CIfrHWHole::GetCSinkAngle(double& value) {
    value = m_WizardParameters[5];
    return 1;
}

int CIfrHWHole::GetCBoreDiameter(double& value) {
    value = m_WizardParameters[2];
    return 1;
}

int CIfrHWHole::GetCBoreDepth(double& value) {
    value = m_WizardParameters[3];
    return 1;
}

int CIfrHWHole::GetDrillAngle(double& value) {
    value = m_WizardParameters[3];
    return 1;
}
