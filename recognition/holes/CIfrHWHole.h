// CIfrHWHole: a plain hole-wizard hole of a standard size, with a near-side and a far-side sink when it has them. Its
// constructors write the hole wizard's values from the standard's size; it is created by the base creation unchanged.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrHWHole : public CIfrWizardHole {
public:
    CIfrHWHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
               const std::wstring& sizeName, int type, int fit, const double& holeDiameter, const double& depth,
               const double& drillAngle);
    CIfrHWHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
               const std::wstring& sizeName, int type, int fit, const double& nearSinkDiameter,
               const double& nearSinkAngle, const double& holeDiameter, const double& depth, const double& drillAngle,
               const double& farSinkDiameter, const double& farSinkAngle);
    ~CIfrHWHole() override;

    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetCSinkDiameter(double& value) override;
    int GetCSinkAngle(double& value) override;
    int GetCBoreDiameter(double& value) override;
    int GetCBoreDepth(double& value) override;
    int GetDrillAngle(double& value) override;

protected:
    CIfrWizardHole* NewOfSameKind() const override;
};
