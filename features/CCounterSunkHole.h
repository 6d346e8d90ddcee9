// CCounterSunkHole: a countersunk hole, as hole recognition measured it (lengths in metres, included angles in
// radians), created in the host as a hole-wizard hole of kind 3.
#pragma once

#include "features/CHoleFeature.h"

class KORVAXFUNC_API CCounterSunkHole : public CHoleFeature {
public:
    CCounterSunkHole(AFS* afs, KVDocument* document);
    ~CCounterSunkHole() override;

    int SetDepth(double value) override;
    int SetDiameter(double value);
    int SetCountersinkAngle(double value);
    int SetCountersinkDiameter(double value);

    double GetHoleDepth() const override;
    /// A new hole of this kind with every value, the direction and the entry point; 1.
    int Clone(CFeature*& clone) override;

protected:
    void FillHostParameters(double (&parameters)[kParameterCount]) const override;

private:
    double m_dDepth = 0.0;
    double m_dDiameter = 0.0;
    double m_dCountersinkAngle = 0.0;
    double m_dCountersinkDiameter = 0.0;
};
