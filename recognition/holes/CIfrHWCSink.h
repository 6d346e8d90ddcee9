// CIfrHWCSink: a countersunk hole-wizard hole of a standard size. Its constructors write the hole wizard's values from
// the standard's size; it is created by the base creation unchanged.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrHWCSink : public CIfrWizardHole {
public:
    CIfrHWCSink(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                const std::wstring& sizeName, int type, int fit, const double& headClearance,
                const double& sinkDiameter, const double& sinkAngle, const double& holeDiameter, const double& depth,
                double farSinkDiameter, double farSinkAngle, double drillAngle);
    ~CIfrHWCSink() override;

    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetCSinkDiameter(double& value) override;
    int GetCSinkAngle(double& value) override;

protected:
    CIfrWizardHole* NewOfSameKind() const override;
};
