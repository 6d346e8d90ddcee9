// CIfrTaperedHole: a tapered hole with a flat bottom: CD at its entry, HD at its far end, with the values it was
// measured by (lengths in model units, included angles in radians); created as a legacy hole-wizard hole of kind 1.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrTaperedHole : public CIfrWizardHole {
public:
    /// Every value 0.0, the flat-bottom flag 1.
    explicit CIfrTaperedHole(IModelDoc* hostDocument);
    CIfrTaperedHole(const FRPosition& position, const FRUnitVector& direction, int endCondition, double entryDiameter,
                    double holeDiameter, double depth);
    ~CIfrTaperedHole() override;

    /// Kind 1: its values lead the wizard values, then the base creation.
    int CreateInModeller() override;
    /// Half the hole's own diameter, whether or not it was created yet.
    double GetRadius() override;
    int IsTaperedHole() override;
    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetTaperEntryDiameter(double& value) override;
    int SetTaperHoleDiameter(double value) override;
    int GetTaperHoleDiameter(double& value) override;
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
};
