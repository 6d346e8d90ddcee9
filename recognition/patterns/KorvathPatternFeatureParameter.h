// The comparable descriptions of pattern instances that the engine's pattern fits ask whether
// another instance, once moved, is the same feature: KorvathPatternFeatureParameter (values
// that do not change under a rigid motion or a mirror, directions, and the feature's solid) and
// KorvathHolePatternFeatureParameter (hole-wizard holes in mirror patterns).
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/PatternLists.h"
#include "platform/engine/FRPatternInstanceTrait.h"

#include <memory>
#include <vector>

class BodyDescription;

class KVFeature;
class MOD_BODY;

class KORVAXFUNC_API KorvathPatternFeatureParameter : public FRFeatureParameter {
public:
    /// Copies each list that is given.
    explicit KorvathPatternFeatureParameter(const PatternRealList* values = nullptr,
                                            const PatternVectorList* vectors = nullptr,
                                            const PatternBodyList* bodies = nullptr);
    ~KorvathPatternFeatureParameter() override;

    /// 1 when other is a parameter of this class whose values equal these, whose directions
    /// moved by the transform equal these, and whose bodies moved by the transform match these
    /// face for face.
    unsigned char IsSameUnderTransform(const FRFeatureParameter* other, const double* transform) const override;
    /// "KorvathPatternFeatureParameter".
    const char* GetClassName() const override;

    const PatternRealList& GetValues() const { return m_Values; }
    const PatternVectorList& GetVectors() const { return m_Vectors; }
    const PatternBodyList& GetBodies() const { return m_Bodies; }

private:
    /// The comparison's description of body index, made on first use; null when the body
    /// cannot be read.
    const BodyDescription* Description(int index) const;

    PatternRealList m_Values;
    PatternVectorList m_Vectors;
    PatternBodyList m_Bodies;
    mutable std::vector<std::shared_ptr<const BodyDescription>> m_Descriptions;
};

/// What the comparison of two holes reads of a hole-wizard hole.
struct PatternHoleData {
    double direction[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
    int endCondition = 0;
};

class KORVAXFUNC_API KorvathHolePatternFeatureParameter : public KorvathPatternFeatureParameter {
public:
    /// The hole of the feature (the first object of an interactive feature's result list, when
    /// it is a hole-wizard hole) and the invariant mass values of its solid.
    explicit KorvathHolePatternFeatureParameter(KVFeature* feature);
    /// A parameter of the given hole data and mass values (null hole: no hole).
    KorvathHolePatternFeatureParameter(const PatternHoleData* hole, const double (&massValues)[6]);
    ~KorvathHolePatternFeatureParameter() override;

    /// 0 unless other is a hole parameter, both have a hole, their end conditions are both
    /// zero or both not, the other's direction moved by the transform is this direction (or,
    /// with an end condition, its reverse), and radii and mass values agree.
    unsigned char IsSameUnderTransform(const FRFeatureParameter* other, const double* transform) const override;

    bool HasHole() const { return m_bHasHole; }

private:
    bool m_bHasHole = false;
    PatternHoleData m_Hole;
    double m_MassValues[6] = {};
};

/// The mass values of a body that a rigid motion or a mirror leaves as they are: volume, area,
/// mass and the three principal moments about the centroid (ascending), with the centroid.
/// 0 (values untouched) when the host gives no mass properties.
KORVAXFUNC_API int GetInvariantMassValues(const MOD_BODY& body, double (&values)[6], double (&centroid)[3]);

/// Two reals that agree within FR_RESABS (strictly) and within a millionth of their size, so that
/// values of small parts in metres are still told apart.
KORVAXFUNC_API bool PatternValuesAgree(double a, double b);
