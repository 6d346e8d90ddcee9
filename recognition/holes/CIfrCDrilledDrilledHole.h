// CIfrCDrilledDrilledHole: a counterdrilled hole with a drill point, with the values it was measured by (lengths in
// model units, included angles in radians); created as a legacy hole-wizard hole of kind 9.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrCDrilledDrilledHole : public CIfrWizardHole {
public:
    /// Every value 0.0.
    explicit CIfrCDrilledDrilledHole(IModelDoc* hostDocument);
    CIfrCDrilledDrilledHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                            double holeDiameter, double depth, double boreDiameter, double boreDepth, double coneAngle,
                            double drillAngle);
    ~CIfrCDrilledDrilledHole() override;

    /// Kind 9: its values lead the wizard values, then the base creation.
    int CreateInModeller() override;
    /// Half the hole's own diameter, whether or not it was created yet.
    double GetRadius() override;
    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetDrillAngle(double& value) override;
    int SetDrillAngle(double value);
    int SetHoleDiameter(double value);
    int GetHoleDiameter(double& value) const;
    int SetBoreDepth(double value);
    int GetBoreDepth(double& value) const;
    int SetBoreDiameter(double value);
    int GetBoreDiameter(double& value) const;
    int SetConeAngle(double value);
    int GetConeAngle(double& value) const;
    int SetPlacement(const FRPosition& position);
    int GetPlacement(FRPosition& position) const;

protected:
    /// A new hole of this kind with this one's own values.
    CIfrWizardHole* NewOfSameKind() const override;

private:
    double m_dHoleDiameter = 0.0;
    double m_dHoleDepth = 0.0;
    double m_dBoreDepth = 0.0;
    double m_dBoreDiameter = 0.0;
    double m_dDrillAngle = 0.0;
    double m_dConeAngle = 0.0;
};
