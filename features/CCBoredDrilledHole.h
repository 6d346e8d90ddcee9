// CCBoredDrilledHole: a counterbored hole with a drilled tip, as hole recognition measured it (lengths in metres, included angles in
// radians), created in the host as a hole-wizard hole of kind 7.
#pragma once

#include "features/CHoleFeature.h"

class KORVAXFUNC_API CCBoredDrilledHole : public CHoleFeature {
public:
    CCBoredDrilledHole(AFS* afs, KVDocument* document);
    ~CCBoredDrilledHole() override;

    int SetDepth(double value) override;
    int SetDiameter(double value);
    int SetCounterboreDepth(double value);
    int SetCounterboreDiameter(double value);
    int SetDrillAngle(double value);

    double GetHoleDepth() const override;
    /// A new hole of this kind with every value, the direction and the entry point; 1.
    int Clone(CFeature*& clone) override;

protected:
    void FillHostParameters(double (&parameters)[kParameterCount]) const override;

private:
    double m_dDepth = 0.0;
    double m_dDiameter = 0.0;
    double m_dCounterboreDepth = 0.0;
    double m_dCounterboreDiameter = 0.0;
    double m_dDrillAngle = 0.0;
};
