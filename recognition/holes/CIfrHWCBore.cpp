// CIfrHWCBore: the hole wizard's values of its standard size, and which of them its getters read.
#include "recognition/holes/CIfrHWCBore.h"

#include "geometry/FRConstants.h"

#include <cmath>

namespace {

// Lays out the values of a counterbored hole in the base class's m_WizardParameters array, where
// the slot number alone tells what a value means. Both constructors use the same slots for the
// values they share, so the getters and SetDepth work on the array without knowing which
// constructor ran. A slot changed in a constructor must be changed in its getter as well.
constexpr double kStraightAngle = 3.1415926535898;

/// A drill point of no angle is a flat bottom.
double DrillPoint(double angle) { return angle > FR_RESABS ? angle : kStraightAngle; }

}  // namespace

CIfrHWCBore::CIfrHWCBore(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                         const std::wstring& sizeName, int type, int fit, const double& boreDiameter,
                         const double& boreDepth, const double& holeDiameter, const double& depth,
                         const double& drillAngle)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    // This number differs from class to class: 1 for CIfrHWCSink, 2 for CIfrHWHole and 3 for
    // CIfrHWPipeTap.
    m_iGenericType = 0;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    m_WizardParameters[2] = boreDiameter;
    m_WizardParameters[3] = boreDepth;
    // The array holds doubles, so the integer fit is converted: 2 is stored as 2.0. Slot 4 is not
    // written by either constructor.
    m_WizardParameters[5] = static_cast<double>(fit);
    // An angle at or below FR_RESABS, negative ones included, is stored as kStraightAngle, so 0.0
    // becomes 3.1415926535898 while 2.0 stays 2.0.
    m_WizardParameters[6] = DrillPoint(drillAngle);
}

CIfrHWCBore::CIfrHWCBore(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                         const std::wstring& sizeName, int type, int fit, const double& nearSinkDiameter,
                         const double& nearSinkAngle, const double& boreDiameter, const double& boreDepth,
                         const double& underSinkDiameter, const double& underSinkAngle, const double& holeDiameter,
                         const double& depth, const double& farSinkDiameter, const double& farSinkAngle,
                         const double& drillAngle)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    m_iGenericType = 0;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    m_WizardParameters[2] = boreDiameter;
    m_WizardParameters[3] = boreDepth;
    m_WizardParameters[5] = static_cast<double>(fit);
    m_WizardParameters[6] = DrillPoint(drillAngle);
    // Slots 7 to 12 hold three diameter and angle pairs in the order near, under, far; the shorter
    // constructor leaves them as the base constructor set them.
    m_WizardParameters[7] = nearSinkDiameter;
    m_WizardParameters[8] = nearSinkAngle;
    m_WizardParameters[9] = underSinkDiameter;
    m_WizardParameters[10] = underSinkAngle;
    m_WizardParameters[11] = farSinkDiameter;
    m_WizardParameters[12] = farSinkAngle;
}

CIfrHWCBore::~CIfrHWCBore() = default;

// Passes on placement, end condition, size text and fastener type, but zero for fit and the
// measured values. Slot 6 of the new hole is therefore kStraightAngle, not 0.0. The caller owns
// the object.
CIfrWizardHole* CIfrHWCBore::NewOfSameKind() const {
    const double zero = 0.0;
    return new CIfrHWCBore(m_Position, m_Direction, m_iEndCondition, m_SizeText, m_iFastenerType, 0, zero, zero, zero,
                           zero, zero);
}

int CIfrHWCBore::GetDepth(double& depth) {
    depth = m_WizardParameters[1];
    return 1;
}

int CIfrHWCBore::SetDepth(double depth) {
    m_WizardParameters[1] = depth;
    return 1;
}

int CIfrHWCBore::GetCBoreDiameter(double& value) {
    value = m_WizardParameters[2];
    return 1;
}

int CIfrHWCBore::GetCBoreDepth(double& value) {
    value = m_WizardParameters[3];
    return 1;
}

int CIfrHWCBore::GetDrillAngle(double& value) {
    value = m_WizardParameters[6];
    return 1;
}
