// CIfrSimpleHole: a plain cylindrical hole with a flat bottom, with the values it was measured by (lengths in model
// units, included angles in radians); created as a legacy hole-wizard hole of kind 0.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrSimpleHole : public CIfrWizardHole {
public:
    /// Every value 0.0, the flat-bottom flag 1.
    explicit CIfrSimpleHole(IModelDoc* hostDocument);
    CIfrSimpleHole(const FRPosition& position, const FRUnitVector& direction, int endCondition, double holeDiameter,
                   double depth);
    ~CIfrSimpleHole() override;

    /// Kind 0: its values lead the wizard values, then the base creation.
    int CreateInModeller() override;
    /// Half the hole's own diameter, whether or not it was created yet.
    double GetRadius() override;
    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int SetHoleDiameter(double value);
    int GetHoleDiameter(double& value) const;
    int SetPlacement(const FRPosition& position);
    int GetPlacement(FRPosition& position) const;

protected:
    /// A new hole of this kind with this one's own values.
    CIfrWizardHole* NewOfSameKind() const override;

private:
    double m_dHoleDiameter = 0.0;
    double m_dHoleDepth = 0.0;
};
