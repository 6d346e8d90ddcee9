// CIfrTaperDrilledHole: a tapered hole with a drill point, with the values it was measured by (lengths in model units,
// included angles in radians); created as a legacy hole-wizard hole of kind 6.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrTaperDrilledHole : public CIfrWizardHole {
public:
    /// Every value 0.0.
    explicit CIfrTaperDrilledHole(IModelDoc* hostDocument);
    CIfrTaperDrilledHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                         double entryDiameter, double holeDiameter, double depth, double drillAngle);
    ~CIfrTaperDrilledHole() override;

    /// Kind 6: its values lead the wizard values, then the base creation.
    int CreateInModeller() override;
    /// Half the hole's own diameter, whether or not it was created yet.
    double GetRadius() override;
    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetTaperEntryDiameter(double& value) override;
    int SetTaperHoleDiameter(double value) override;
    int GetTaperHoleDiameter(double& value) override;
    int GetDrillAngle(double& value) override;
    int SetDrillAngle(double value);
    int SetEntryDiameter(double value);
    int GetEntryDiameter(double& value) const;
    int SetPlacement(const FRPosition& position);
    int GetPlacement(FRPosition& position) const;

protected:
    /// A new hole of this kind with this one's own values.
    CIfrWizardHole* NewOfSameKind() const override;

private:
    double m_dEntryDiameter = 0.0;
    double m_dTaperDepth = 0.0;
    double m_dHoleDiameter = 0.0;
    double m_dDrillAngle = 0.0;
};
