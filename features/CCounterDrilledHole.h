// CCounterDrilledHole: a counterdrilled hole, with the cone between the counterdrill and the hole, as hole recognition measured it (lengths in metres, included angles in
// radians), created in the host as a hole-wizard hole of kind 4.
#pragma once

#include "features/CHoleFeature.h"

class KORVAXFUNC_API CCounterDrilledHole : public CHoleFeature {
public:
    CCounterDrilledHole(AFS* afs, KVDocument* document);
    ~CCounterDrilledHole() override;

    int SetDepth(double value) override;
    int SetDiameter(double value);
    int SetCounterdrillAngle(double value);
    int SetCounterdrillDepth(double value);
    int SetCounterdrillDiameter(double value);

    double GetHoleDepth() const override;
    /// A new hole of this kind with every value, the direction and the entry point; 1.
    int Clone(CFeature*& clone) override;

protected:
    void FillHostParameters(double (&parameters)[kParameterCount]) const override;

private:
    double m_dDepth = 0.0;
    double m_dDiameter = 0.0;
    double m_dCounterdrillAngle = 0.0;
    double m_dCounterdrillDepth = 0.0;
    double m_dCounterdrillDiameter = 0.0;
};
