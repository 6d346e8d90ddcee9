// CTaperedHole: a tapered hole: its diameter at the entry and at the far end, as hole recognition measured it (lengths in metres, included angles in
// radians), created in the host as a hole-wizard hole of kind 1.
#pragma once

#include "features/CHoleFeature.h"

class AFR_Lin_List;

class KORVAXFUNC_API CTaperedHole : public CHoleFeature {
public:
    CTaperedHole(AFS* afs, KVDocument* document);
    ~CTaperedHole() override;

    int SetDepth(double value) override;
    int SetDiameter(double value);
    int SetSecondDiameter(double value);
    /// Adds each atomic feature of the list (AFS*) not yet among the feature's own; 1.
    int SetAtomicFeatureList(AFR_Lin_List& list);

    double GetHoleDepth() const override;
    /// A new hole of this kind with every value, the direction and the entry point; 1.
    int Clone(CFeature*& clone) override;

protected:
    void FillHostParameters(double (&parameters)[kParameterCount]) const override;

private:
    double m_dDepth = 0.0;
    double m_dDiameter = 0.0;
    double m_dSecondDiameter = 0.0;
};
