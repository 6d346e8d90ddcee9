// FRHoleParam: the dimensions of one hole feature, seen from the entry of the chain it lies in
// (before chaining, from the lower end of the feature along its axis).
#pragma once

#include "platform/engine/AFRDefs.h"

class AFR_API FRHoleParam {
public:
    FRHoleParam() = default;
    FRHoleParam(double nearRadius, double farRadius, double halfAngle, double length)
        : m_near(nearRadius), m_far(farRadius), m_halfAngle(halfAngle), m_length(length) {}

    /// The radius of a cylinder; the wider end's radius of a cone.
    double GetRadius() const { return m_near > m_far ? m_near : m_far; }
    /// The radius at the end towards the entry, and at the end away from it.
    double GetNearRadius() const { return m_near; }
    double GetFarRadius() const { return m_far; }
    /// Radians; 0 for a cylinder.
    double GetHalfAngle() const { return m_halfAngle; }
    /// Along the axis.
    double GetLength() const { return m_length; }

private:
    double m_near = 0.0;
    double m_far = 0.0;
    double m_halfAngle = 0.0;
    double m_length = 0.0;
};
