// EAFRRevParam: the revolve parameters.
#include "platform/engine/AFRRevFeature.h"

#include <algorithm>

EAFRRevParam::EAFRRevParam(const FRUnitVector& axis, const FRPosition& axisPoint, double angle,
                           const FRPosition& centre1, const FRPosition& centre2)
    : m_axis{axis.x(), axis.y(), axis.z()},
      m_axisPoint{axisPoint.x(), axisPoint.y(), axisPoint.z()},
      m_angle(angle),
      m_centre1{centre1.x(), centre1.y(), centre1.z()},
      m_centre2{centre2.x(), centre2.y(), centre2.z()} {}

EAFRRevParam& EAFRRevParam::operator=(const EAFRRevParam& other) {
    std::copy(other.m_axis, other.m_axis + 3, m_axis);
    std::copy(other.m_axisPoint, other.m_axisPoint + 3, m_axisPoint);
    m_angle = other.m_angle;
    std::copy(other.m_centre1, other.m_centre1 + 3, m_centre1);
    std::copy(other.m_centre2, other.m_centre2 + 3, m_centre2);
    return *this;
}

int EAFRRevParam::getAxis(FRUnitVector& axis) const {
    const FRUnitVector value(m_axis[0], m_axis[1], m_axis[2]);
    if (value.x() == 0.0 && value.y() == 0.0 && value.z() == 0.0) return 0;
    axis = value;
    return 1;
}

int EAFRRevParam::getAxisRefPos(FRPosition& point) const {
    FRUnitVector axis;
    if (!getAxis(axis)) return 0;
    point = FRPosition(m_axisPoint);
    return 1;
}

int EAFRRevParam::getRevAngle(double& angle) const {
    if (m_angle <= 0.0) return 0;
    angle = m_angle;
    return 1;
}

int EAFRRevParam::getCentre1(FRPosition& centre) const {
    FRUnitVector axis;
    if (!getAxis(axis)) return 0;
    centre = FRPosition(m_centre1);
    return 1;
}

int EAFRRevParam::getCentre2(FRPosition& centre) const {
    FRUnitVector axis;
    if (!getAxis(axis)) return 0;
    centre = FRPosition(m_centre2);
    return 1;
}
