// CPatternInstanceTrait: one recognised feature as a pattern instance for the engine's fits:
// the centroid of its solid and a comparable parameter of it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/engine/FRPatternInstanceTrait.h"

class KVFeature;

class KORVAXFUNC_API CPatternInstanceTrait : public FRPatternInstanceTrait {
public:
    /// feature must not be null; the int is not used. A hole-wizard hole of an interactive
    /// feature gets a hole parameter when the page's pattern kind is mirror, else a parameter of
    /// its radius and direction; any other feature a parameter of its invariant mass values and
    /// a simplified copy of its solid.
    CPatternInstanceTrait(KVFeature* feature, int unused);
    ~CPatternInstanceTrait() override;

    const double* GetPosition() const override { return m_Position; }
    FRFeatureParameter* GetFeatureParameter() const override { return m_pParameter; }
    KVFeature* GetFeature() const { return m_pFeature; }

private:
    KVFeature* m_pFeature = nullptr;
    FRFeatureParameter* m_pParameter = nullptr;
    double m_Position[3] = {0.0, 0.0, 0.0};
};
