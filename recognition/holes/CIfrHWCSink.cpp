// CIfrHWCSink: the hole wizard's values of its standard size, and which of them its getters read.
#include "recognition/holes/CIfrHWCSink.h"

#include "geometry/FRConstants.h"

#include <cmath>

namespace {

// Lays out the values of a countersunk hole in the base class's m_WizardParameters array during
// construction. The getters and SetDepth then go straight to fixed slots, so the slot numbers in
// the constructor and in those methods have to change together.
constexpr double kStraightAngle = 3.1415926535898;

/// A drill point of no angle is a flat bottom.
double DrillPoint(double angle) { return angle > FR_RESABS ? angle : kStraightAngle; }

}  // namespace

CIfrHWCSink::CIfrHWCSink(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                         const std::wstring& sizeName, int type, int fit, const double& headClearance,
                         const double& sinkDiameter, const double& sinkAngle, const double& holeDiameter,
                         const double& depth, double farSinkDiameter, double farSinkAngle, double drillAngle)
    : CIfrWizardHole(position, direction, endCondition, sizeName, type) {
    m_iGenericType = 1;
    m_WizardParameters[0] = holeDiameter;
    m_WizardParameters[1] = depth;
    // From slot 2 on the layout differs from CIfrHWCBore, which keeps its bore diameter and depth
    // in slots 2 and 3. Head clearance comes first among the measured arguments but lands in slot
    // 4.
    m_WizardParameters[2] = sinkDiameter;
    m_WizardParameters[3] = sinkAngle;
    m_WizardParameters[4] = headClearance;
    m_WizardParameters[5] = static_cast<double>(fit);
    m_WizardParameters[6] = DrillPoint(drillAngle);
    m_WizardParameters[7] = farSinkDiameter;
    m_WizardParameters[8] = farSinkAngle;
    m_WizardParameters[10] = 1.0;
}

CIfrHWCSink::~CIfrHWCSink() = default;

// The new hole keeps placement, end condition, size text and fastener type. Its fit and measured
// values are zero, except that DrillPoint turns the zero drill angle in slot 6 into
// kStraightAngle.
CIfrWizardHole* CIfrHWCSink::NewOfSameKind() const {
    const double zero = 0.0;
    return new CIfrHWCSink(m_Position, m_Direction, m_iEndCondition, m_SizeText, m_iFastenerType, 0, zero, zero, zero,
                           zero, zero, zero, zero, zero);
}

int CIfrHWCSink::GetDepth(double& depth) {
    depth = m_WizardParameters[1];
    return 1;
}

int CIfrHWCSink::SetDepth(double depth) {
    m_WizardParameters[1] = depth;
    return 1;
}

int CIfrHWCSink::GetCSinkDiameter(double& value) {
    value = m_WizardParameters[2];
    return 1;
}

int CIfrHWCSink::GetCSinkAngle(double& value) {
    value = m_WizardParameters[3];
    return 1;
}
