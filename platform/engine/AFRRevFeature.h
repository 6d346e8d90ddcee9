// EAFRRevParam, the parameters of a revolve the engine found (axis, a point on it, the angle
// and the centres of the two end faces), and AFRRevFeature, the engine's revolve record.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/modeler/MOD_BODY.h"

class AFR_API EAFRRevParam {
public:
    EAFRRevParam() = default;
    EAFRRevParam(const FRUnitVector& axis, const FRPosition& axisPoint, double angle, const FRPosition& centre1,
                 const FRPosition& centre2);
    EAFRRevParam(const EAFRRevParam& other) { *this = other; }
    /// Copies all 13 values.
    EAFRRevParam& operator=(const EAFRRevParam& other);

    /// Each 1 with the value, 0 while the parameters are not set.
    int getAxis(FRUnitVector& axis) const;
    int getAxisRefPos(FRPosition& point) const;
    int getRevAngle(double& angle) const;
    int getCentre1(FRPosition& centre) const;
    int getCentre2(FRPosition& centre) const;

private:
    double m_axis[3] = {0.0, 0.0, 0.0};
    double m_axisPoint[3] = {0.0, 0.0, 0.0};
    double m_angle = 0.0;
    double m_centre1[3] = {0.0, 0.0, 0.0};
    double m_centre2[3] = {0.0, 0.0, 0.0};
};

class AFR_API AFRRevFeature {
public:
    /// An empty revolve feature.
    AFRRevFeature() = default;
    AFRRevFeature(const EAFRRevParam& parameters, const MOD_BODY& sheet) : m_parameters(parameters), m_sheet(sheet) {}

    EAFRRevParam getParam() const { return m_parameters; }
    /// A copy of the feature's profile sheet body; null while there is none.
    MOD_BODY getSheetBody() const { return m_sheet.copy(); }

private:
    EAFRRevParam m_parameters;
    MOD_BODY m_sheet;
};
