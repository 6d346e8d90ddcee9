// The checks of the compound-hole templates: whether a candidate chain of coaxial members
// (from the hole's entry) has the radii, angles and lengths of a template's hole form. Each
// engine check reads the members and the run-time flags and hands them to the rule of its
// template; the rules themselves are plain functions of the member values.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <vector>

/// The four values of one member of a chain, as seen from the hole's entry.
struct HoleMemberValues {
    double farRadius = 0.0;   ///< radius at the end away from the entry
    double nearRadius = 0.0;  ///< radius at the end towards the entry
    double halfAngle = 0.0;   ///< 0 for a cylinder
    double length = 0.0;      ///< along the axis
};

/// The checks, one per hole form; several templates share one.
enum class CompoundHoleCheck {
    SimpleHole,
    SimpleDrilledHole,
    TaperHole,
    TaperDrilledHole,
    CounterSunkHole,
    CounterSunkDrilledHole,
    CounterBoreHole,
    CounterBoreDrilledHole,
    CounterDrilledHole,
    CounterDrilledDrilledHole,
    FarSinkHole,
    NearFarSinkHole,
    UnderSinkCboreHole,
    UnderSinkCbdrilledHole,
    NearSinkCboreHole,
    NearSinkCbdrilledHole,
    NearUnderSinkCboreHole,
    NearUnderSinkCbdrilledHole,
    FarSinkCboreHole,
    NearFarSinkCboreHole,
    UnderFarSinkCboreHole,
    NearUnderFarSinkCboreHole,
    CboreHeadFarSinkCSinkHole,
    PipeTapHole,
    PipeTapDrilledHole,
    NearSinkPipeTapHole,
    NearSinkPipeTapDrilledHole,
    FarSinkPipeTapHole,
    NearSinkFarSinkPipeTapHole,
};

/// 1 when the strict regime of the checks holds: the hole-standards database was found and
/// either hole-wizard recognition is allowed or a feature is being edited.
KORVAXFUNC_API int IsStrictTemplateRegime();

/// 1 when the members (from the entry) fit the hole form of the check, in the strict or the
/// loose regime, for a chain whose type (FRHoleChain::GetChainType of member 0's chain) is
/// chainType. Members missing from the vector count as all zero.
KORVAXFUNC_API int EvaluateCompoundHoleCheck(CompoundHoleCheck check, const std::vector<HoleMemberValues>& members,
                                             int chainType, int strict);

// ---- the checks the engine calls with a candidate chain; 1 accepts it ----

unsigned char CheckSimpleHoleChain(void* chain);
unsigned char CheckSimpleDrilledHoleChain(void* chain);
unsigned char CheckTaperHoleChain(void* chain);
unsigned char CheckTaperDrilledHoleChain(void* chain);
unsigned char CheckCounterSunkHoleChain(void* chain);
unsigned char CheckCounterSunkDrilledHoleChain(void* chain);
unsigned char CheckCounterBoreHoleChain(void* chain);
unsigned char CheckCounterBoreDrilledHoleChain(void* chain);
unsigned char CheckCounterDrilledHoleChain(void* chain);
unsigned char CheckCounterDrilledDrilledHoleChain(void* chain);
unsigned char CheckFarSinkHoleChain(void* chain);
unsigned char CheckNearFarSinkHoleChain(void* chain);
unsigned char CheckUnderSinkCboreHoleChain(void* chain);
unsigned char CheckUnderSinkCbdrilledHoleChain(void* chain);
unsigned char CheckNearSinkCboreHoleChain(void* chain);
unsigned char CheckNearSinkCbdrilledHoleChain(void* chain);
unsigned char CheckNearUnderSinkCboreHoleChain(void* chain);
unsigned char CheckNearUnderSinkCbdrilledHoleChain(void* chain);
unsigned char CheckFarSinkCboreHoleChain(void* chain);
unsigned char CheckNearFarSinkCboreHoleChain(void* chain);
unsigned char CheckUnderFarSinkCboreHoleChain(void* chain);
unsigned char CheckNearUnderFarSinkCboreHoleChain(void* chain);
unsigned char CheckCboreHeadFarSinkCSinkHoleChain(void* chain);
unsigned char CheckPipeTapHoleChain(void* chain);
unsigned char CheckPipeTapDrilledHoleChain(void* chain);
unsigned char CheckNearSinkPipeTapHoleChain(void* chain);
unsigned char CheckNearSinkPipeTapDrilledHoleChain(void* chain);
unsigned char CheckFarSinkPipeTapHoleChain(void* chain);
unsigned char CheckNearSinkFarSinkPipeTapHoleChain(void* chain);
