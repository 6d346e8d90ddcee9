// CIfrHWPipeTap: a pipe-tapped hole-wizard hole of a standard size. Its constructors write the hole wizard's values
// from the standard's size; it is created by the base creation unchanged.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrHWPipeTap : public CIfrWizardHole {
public:
    CIfrHWPipeTap(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                  const std::wstring& sizeName, int type, const double& nearSinkDiameter, const double& nearSinkAngle,
                  const double& threadDepth, const double& holeDiameter, const double& depth, double farSinkDiameter,
                  double farSinkAngle, double drillAngle, int threadType);
    ~CIfrHWPipeTap() override;

    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetCBoreDiameter(double& value) override;
    int GetCBoreDepth(double& value) override;

protected:
    CIfrWizardHole* NewOfSameKind() const override;
};
