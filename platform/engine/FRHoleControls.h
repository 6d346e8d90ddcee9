// The controls of the engine's hole calls: what the recogniser looks for, how far interactive
// recognition reaches from the selected faces, which features the chainer takes, and what the
// suppressor fills or takes off. Each record starts with the engine's defaults.
#pragma once

#include "platform/engine/AFRDefs.h"

/// How far interactive hole recognition reaches from the selected faces.
enum ZpkLocalPropagation {
    ZPK_NO_PROPAGATION = 0,      ///< the hole features of the selected faces only
    ZPK_PROPAGATE_TO_CHAINS = 1, ///< and every feature they chain with
};

class AFR_API FRHoleRecognizerControls {
public:
    /// 1: partial holes (walls that do not go all round) are found whatever cut them open;
    /// 0 (the default): only partial holes whose wall goes more than half round.
    void SetRecognizePartialHolesWithInteractionsFlag(unsigned char flag) { m_partialWithInteractions = flag; }
    /// Spherical walls; kept for the callers, the recogniser finds cylinders and cones.
    void SetRecognizeSphericalHolesFlag(unsigned char flag) { m_spherical = flag; }
    /// 1 (the default): coaxial pieces of one hole that material does not separate (a hole
    /// crossing a slot, say) are chained as one hole.
    void SetCombineDisconnectedHolesFlag(unsigned char flag) { m_combineDisconnected = flag; }
    /// Walls wider than this diameter (model units) are passed over; 0 (the default): no limit.
    void SetUpperLimitDiameter(double diameter) { m_upperLimitDiameter = diameter; }
    /// 1: a failed local recognition tells in its outcome why no face was taken.
    void SetGenerateFaceDiagMessMapFlag(unsigned char flag) { m_faceDiagnosis = flag; }
    /// 1: convex walls (bosses, shafts) are found as well; 0 (the default): holes only.
    void SetRecognizeBossFlag(unsigned char flag) { m_boss = flag; }

    unsigned char GetRecognizePartialHolesWithInteractionsFlag() const { return m_partialWithInteractions; }
    unsigned char GetRecognizeSphericalHolesFlag() const { return m_spherical; }
    unsigned char GetCombineDisconnectedHolesFlag() const { return m_combineDisconnected; }
    double GetUpperLimitDiameter() const { return m_upperLimitDiameter; }
    unsigned char GetGenerateFaceDiagMessMapFlag() const { return m_faceDiagnosis; }
    unsigned char GetRecognizeBossFlag() const { return m_boss; }

private:
    unsigned char m_partialWithInteractions = 0;
    unsigned char m_spherical = 1;
    unsigned char m_combineDisconnected = 1;
    double m_upperLimitDiameter = 0.0;
    unsigned char m_faceDiagnosis = 0;
    unsigned char m_boss = 0;
};

class AFR_API FRHoleInteractiveControls {
public:
    void SetLocalPropagation(ZpkLocalPropagation propagation) { m_propagation = propagation; }
    /// 1: the hole features that touch a selected face count as selected too.
    void SetIncludeNeighbourhoodFlag(unsigned char flag) { m_neighbourhood = flag; }

    ZpkLocalPropagation GetLocalPropagation() const { return m_propagation; }
    unsigned char GetIncludeNeighbourhoodFlag() const { return m_neighbourhood; }

private:
    ZpkLocalPropagation m_propagation = ZPK_PROPAGATE_TO_CHAINS;
    unsigned char m_neighbourhood = 0;
};

class AFR_API FRHoleChainerControls {
public:
    /// 1 (the default): partial features are chained when their wall goes round at least the
    /// angle of wrap; 0: only features whose wall goes all round.
    void SetPartialHoleFlag(unsigned char flag) { m_partial = flag; }
    /// Degrees.
    void SetAngleOfWrap(double degrees) { m_angleOfWrap = degrees; }

    unsigned char GetPartialHoleFlag() const { return m_partial; }
    double GetAngleOfWrap() const { return m_angleOfWrap; }

private:
    unsigned char m_partial = 1;
    double m_angleOfWrap = 89.0;
};

class AFR_API FRHoleSuppressorControls {
public:
    /// 1 (the default): hole chains are filled.
    void SetSuppressHoleFlag(unsigned char flag) { m_holes = flag; }
    /// 1: boss chains are taken off; 0 (the default): they stay.
    void SetSuppressBossFlag(unsigned char flag) { m_bosses = flag; }

    unsigned char GetSuppressHoleFlag() const { return m_holes; }
    unsigned char GetSuppressBossFlag() const { return m_bosses; }

private:
    unsigned char m_holes = 1;
    unsigned char m_bosses = 0;
};
