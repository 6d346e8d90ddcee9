// FRRibParam: the parameters of a rib the engine found: its thickness, its draft angle and the
// plane midway between its two side walls.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/engine/AFRDefs.h"

class AFR_API FRRibParam {
public:
    FRRibParam() = default;
    FRRibParam(double thickness, double smallest, double largest, double draftAngle, const FRPosition& midPoint,
               const FRUnitVector& midNormal);

    /// The thickness the rib is known by; smallest and largest, when given, receive the least
    /// and the greatest width between its walls (equal for a rib without draft).
    double GetRibThickness(double* smallest = nullptr, double* largest = nullptr) const;
    void SetRibThickness(double thickness) { m_thickness = thickness; }
    /// The angle (radians) of the walls to the direction the rib stands out of its support.
    double GetRibDraftAngle() const { return m_draftAngle; }
    /// The plane midway between the walls: a point of it and its unit normal.
    void GetRibMidPlane(FRPosition& point, FRUnitVector& normal) const;

private:
    double m_thickness = 0.0;
    double m_smallest = 0.0;
    double m_largest = 0.0;
    double m_draftAngle = 0.0;
    FRPosition m_midPoint;
    FRUnitVector m_midNormal;
};
