// The keyed list instances of pattern recognition. A pattern instance's parameter keeps its
// values in lists of reals, integers, vectors and host bodies; the pattern manager hands the
// engine lists of instance traits and receives lists of the linear, circular, rectangular and
// mirror patterns it found. The lists of reals and vectors keep no index: every look-up scans
// and compares exact values. None of the engine-object lists owns its elements: the one who
// reads a result list destroys its patterns before clearing it. Each instance is compiled
// once, in the main library.
#pragma once

#include "modeler/AFRList.h"
#include "modeler/AFRObjList.h"

struct IBody;

class FRPatternInstanceTrait;
class FRLinearPattern;
class FRCircPattern;
class FRRectPattern;
class FRMirrorFeature;

/// Three reals, copied whole.
struct PVect {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    /// The three reals compare exactly.
    bool operator==(const PVect&) const = default;
};

/// The mass properties and further reals of a pattern instance.
using PatternRealList = AFRObjList<double, 0, doublekey>;
using PatternIntegerList = AFRObjList<int, 1, voidkey<int>>;
using PatternVectorList = AFRObjList<PVect, 0, constkey<PVect>>;
/// The instance's solid; one reference held per element.
using PatternBodyList = AFRList<IBody*, 1, 1, voidkey<IBody*>>;

/// The candidate instances given to the engine, and the instances of a recognised pattern.
using PatternTraitList = AFRObjList<FRPatternInstanceTrait*, 1, voidkey<FRPatternInstanceTrait*>>;
/// Result lists of the engine's optimal pattern searches, made empty with the counted
/// constructor's zero arguments.
using LinearPatternList = AFRObjList<FRLinearPattern*, 1, voidkey<FRLinearPattern*>>;
using CircPatternList = AFRObjList<FRCircPattern*, 1, voidkey<FRCircPattern*>>;
using RectPatternList = AFRObjList<FRRectPattern*, 1, voidkey<FRRectPattern*>>;
/// A copy of a mirror pattern's mirror features.
using MirrorFeatureList = AFRObjList<FRMirrorFeature*, 1, voidkey<FRMirrorFeature*>>;

extern template class AFRObjList<double, 0, doublekey>;
extern template class AFRObjList<int, 1, voidkey<int>>;
extern template class AFRObjList<PVect, 0, constkey<PVect>>;
extern template class AFRList<IBody*, 1, 1, voidkey<IBody*>>;
extern template class AFRObjList<FRPatternInstanceTrait*, 1, voidkey<FRPatternInstanceTrait*>>;
extern template class AFRObjList<FRLinearPattern*, 1, voidkey<FRLinearPattern*>>;
extern template class AFRObjList<FRCircPattern*, 1, voidkey<FRCircPattern*>>;
extern template class AFRObjList<FRRectPattern*, 1, voidkey<FRRectPattern*>>;
extern template class AFRObjList<FRMirrorFeature*, 1, voidkey<FRMirrorFeature*>>;
