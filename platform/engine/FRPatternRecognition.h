// The engine's pattern fits over the instances' positions, each instance compared with the
// seed (or the pattern's first instance) under the transform that would carry it there: one
// linear, rectangular or circular pattern from a seed, every such pattern among instances
// (the optimal fits), and the pairs of a mirror between two sides. A fit that finds nothing
// answers an outcome that is not ok and no pattern.
#pragma once

#include "modeler/AFRObjList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRMirrorPattern.h"
#include "platform/engine/FROutcome.h"
#include "platform/engine/FRPattern.h"
#include "platform/engine/FRPatternData.h"

/// The pattern that runs from the seed along one direction over the most candidates that are
/// the seed moved by a translation; pattern receives a new one (the caller deletes it) or null.
AFR_API FROutcome RecogniseLinearPattern(FRLinearPatternData& data, FRLinearPattern*& pattern);
/// The grid that runs from the seed along two square directions over the most candidates.
AFR_API FROutcome RecogniseRectangularPattern(FRRectPatternData& data, FRRectPattern*& pattern);
/// The pattern that runs from the seed round an axis over the most candidates that are the
/// seed turned about it.
AFR_API FROutcome RecogniseCircularPattern(FRCircPatternData& data, FRCircPattern*& pattern);
/// Every pattern of the kind among the candidates, most instances first, each instance in one
/// pattern at most; the caller deletes the patterns appended to patterns.
AFR_API FROutcome RecogniseLinearPatternOptimal(FRLinearPatternDataOptimal& data,
                                                AFRObjList<FRLinearPattern*>& patterns);
AFR_API FROutcome RecogniseRectPatternOptimal(FRRectPatternDataOptimal& data, AFRObjList<FRRectPattern*>& patterns);
AFR_API FROutcome RecogniseCircPatternOptimal(FRCircPatternDataOptimal& data, AFRObjList<FRCircPattern*>& patterns);
/// The plane that pairs the most instances of the first side with their mirror images among
/// those of the other; mirror receives it with its pairs (the caller deletes it) or null.
AFR_API FROutcome RecogniseMirrorPattern(FRMirrorPatternData& data, FRMirrorPattern*& mirror);
