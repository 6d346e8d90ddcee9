// CIfrHWCBore: a counterbored hole-wizard hole of a standard size, with its sinks when it has them. Its constructors
// write the hole wizard's values from the standard's size; it is created by the base creation unchanged.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrHWCBore : public CIfrWizardHole {
public:
    CIfrHWCBore(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                const std::wstring& sizeName, int type, int fit, const double& boreDiameter, const double& boreDepth,
                const double& holeDiameter, const double& depth, const double& drillAngle);
    CIfrHWCBore(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                const std::wstring& sizeName, int type, int fit, const double& nearSinkDiameter,
                const double& nearSinkAngle, const double& boreDiameter, const double& boreDepth,
                const double& underSinkDiameter, const double& underSinkAngle, const double& holeDiameter,
                const double& depth, const double& farSinkDiameter, const double& farSinkAngle,
                const double& drillAngle);
    ~CIfrHWCBore() override;

    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetCBoreDiameter(double& value) override;
    int GetCBoreDepth(double& value) override;
    int GetDrillAngle(double& value) override;

protected:
    CIfrWizardHole* NewOfSameKind() const override;
};
