// CIfrHWTap: a tapped hole-wizard hole of a standard size, with its sinks when it has them. Its constructors write the
// hole wizard's values from the standard's size; it is created by the base creation unchanged.
#pragma once

#include "recognition/holes/CIfrWizardHole.h"

class KORVAXFUNC_API CIfrHWTap : public CIfrWizardHole {
public:
    CIfrHWTap(const FRPosition& position, const FRUnitVector& direction, int endCondition, const std::wstring& sizeName,
              int type, const double& threadDiameter, const double& threadDepth, const double& holeDiameter,
              const double& depth, double drillAngle, int threadType, int threadEnd, int coilType);
    CIfrHWTap(const FRPosition& position, const FRUnitVector& direction, int endCondition, const std::wstring& sizeName,
              int type, const double& threadDiameter, const double& nearSinkDiameter, const double& nearSinkAngle,
              const double& threadDepth, const double& holeDiameter, const double& depth, double farSinkDiameter,
              double farSinkAngle, double drillAngle, int threadType, int threadEnd, int coilType);
    ~CIfrHWTap() override;

    int GetDepth(double& depth) override;
    int SetDepth(double depth) override;
    int GetCBoreDepth(double& value) override;
    /// The thread's diameter, or the near-side sink's angle place when there is none.
    int GetCBoreDiameter(double& value) override;

protected:
    CIfrWizardHole* NewOfSameKind() const override;
};
