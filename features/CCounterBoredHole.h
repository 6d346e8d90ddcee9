// CCounterBoredHole: a counterbored hole, as hole recognition measured it (lengths in metres, included angles in
// radians), created in the host as a hole-wizard hole of kind 2.
#pragma once

#include "features/CHoleFeature.h"

class AFR_Lin_List;

class KORVAXFUNC_API CCounterBoredHole : public CHoleFeature {
public:
    CCounterBoredHole(AFS* afs, KVDocument* document);
    ~CCounterBoredHole() override;

    int SetDiameter(double value);
    int SetDepth(double value) override;
    int SetCounterboreDiameter(double value);
    int SetCounterboreDepth(double value);
    /// Adds each atomic feature of the list (AFS*) not yet among the feature's own; 1.
    int SetAtomicFeatureList(AFR_Lin_List& list);

    double GetHoleDepth() const override;
    /// A new hole of this kind with every value, the direction and the entry point; 1.
    int Clone(CFeature*& clone) override;

protected:
    void FillHostParameters(double (&parameters)[kParameterCount]) const override;

private:
    double m_dDiameter = 0.0;
    double m_dDepth = 0.0;
    double m_dCounterboreDiameter = 0.0;
    double m_dCounterboreDepth = 0.0;
};
