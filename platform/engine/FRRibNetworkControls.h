// The controls of rib-network recognition (with the rib controls its walls are found by),
// parameterisation and suppression.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRRibControls.h"

class AFR_API FRRibNetworkControls {
public:
    /// Whether a wall's free ends must be faces across it.
    void SetPerformEndFaceChecks(unsigned char check) { m_endFaceChecks = check; }
    unsigned char GetPerformEndFaceChecks() const { return m_endFaceChecks; }
    /// Whether walls may be drawn from curves (the engine draws them from straight lines).
    void SetAllowNonPlanarRibs(unsigned char allow) { m_nonPlanar = allow; }
    unsigned char GetAllowNonPlanarRibs() const { return m_nonPlanar; }
    void SetAllowAsymmetricSides(unsigned char allow) { m_asymmetric = allow; }
    unsigned char GetAllowAsymmetricSides() const { return m_asymmetric; }
    void SetRibControls(const FRRibControls& controls) { m_rib = controls; }
    const FRRibControls& GetRibControls() const { return m_rib; }

private:
    unsigned char m_endFaceChecks = 0;
    unsigned char m_nonPlanar = 0;
    unsigned char m_asymmetric = 0;
    FRRibControls m_rib;
};

class AFR_API FRRibNetworkParameterizationControls {
public:
    FRRibNetworkParameterizationControls() = default;
};

class AFR_API FRRibNetworkSuppressionControls {
public:
    FRRibNetworkSuppressionControls() = default;
};
