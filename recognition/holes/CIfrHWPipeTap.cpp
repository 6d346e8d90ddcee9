// CIfrHWPipeTap: the hole wizard's values of its standard size, and which of them its getters read.
#include "recognition/holes/CIfrHWPipeTap.h"

#include "geometry/FRConstants.h"

#include <cmath>

namespace {

// Lays out the values of a pipe-tapped hole in the base class's m_WizardParameters array and then
// adjusts the base's standard index. Depth lives in slot 1 of that array, where GetDepth and
// SetDepth reach it directly, so a new depth replaces the constructed one at once.
constexpr double kStraightAngle = 3.1415926535898;

/// A drill point of no angle is a flat bottom.
double DrillPoint(double angle) { return angle > FR_RESABS ? angle : kStraightAngle; }

}  // namespace

CIfrHWPipeTap::CIfrHWPipeTap(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                             const std::wstring& sizeName, int type, const double& nearSinkDiameter,
                             const double& nearSinkAngle, const double& threadDepth, const double& holeDiameter,
                             const double& depth, double farSinkDiameter, double farSinkAngle, double drillAngle,
                             int threadType)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    // The base constructor has already run, so the last step of this body works on the m_iStandard
    // it left: 0 stays 0, and another value such as 3 becomes 8.
    m_iGenericType = 3;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    m_WizardParameters[2] = threadDepth;
    // The near sink takes slots 3 and 4 and the far sink 5 and 6, which moves the drill angle to
    // slot 7.
    m_WizardParameters[3] = nearSinkDiameter;
    m_WizardParameters[4] = nearSinkAngle;
    m_WizardParameters[5] = farSinkDiameter;
    m_WizardParameters[6] = farSinkAngle;
    m_WizardParameters[7] = DrillPoint(drillAngle);
    m_WizardParameters[8] = static_cast<double>(threadType);
    // A pipe thread has its own standard index.
    m_iStandard = m_iStandard == 0 ? 0 : 8;
}

CIfrHWPipeTap::~CIfrHWPipeTap() = default;

// Fit has no place in this argument list, so the 0 at the end is the thread type. The standard
// index is adjusted again by the constructor.
CIfrWizardHole* CIfrHWPipeTap::NewOfSameKind() const {
    const double zero = 0.0;
    return new CIfrHWPipeTap(m_Position, m_Direction, m_iEndCondition, m_SizeText, m_iFastenerType, zero, zero, zero,
                             zero, zero, zero, zero, zero, 0);
}

int CIfrHWPipeTap::GetDepth(double& depth) {
    depth = m_WizardParameters[1];
    return 1;
}

int CIfrHWPipeTap::SetDepth(double depth) {
    m_WizardParameters[1] = depth;
    return 1;
}

int CIfrHWPipeTap::GetCBoreDiameter(double& value) {
    value = m_WizardParameters[2];
    return 1;
}

int CIfrHWPipeTap::GetCBoreDepth(double& value) {
    value = m_WizardParameters[3];
    return 1;
}
