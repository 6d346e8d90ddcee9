// The inputs of the engine's pattern fits: the instances to arrange and, for the fits that
// find one pattern, the seed it starts from; the optimal fits, which find every pattern among
// the instances, take their limits; the mirror fit takes the instances of its two sides.
#pragma once

#include "modeler/AFRObjList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRPatternInstanceTrait.h"

class AFR_API FRPatternData {
public:
    FRPatternData() = default;
    virtual ~FRPatternData() = default;

    /// The candidates (copied; the traits stay the caller's). Null entries are passed over.
    void SetFeatureTraits(const AFRObjList<FRPatternInstanceTrait*>& traits) { m_traits = traits; }
    const AFRObjList<FRPatternInstanceTrait*>& GetFeatureTraits() const { return m_traits; }
    /// The instance a pattern starts from; it need not be among the candidates.
    void SetSeed(FRPatternInstanceTrait* seed) { m_seed = seed; }
    FRPatternInstanceTrait* GetSeed() const { return m_seed; }

private:
    AFRObjList<FRPatternInstanceTrait*> m_traits;
    FRPatternInstanceTrait* m_seed = nullptr;
};

class AFR_API FRLinearPatternData : public FRPatternData {};
class AFR_API FRRectPatternData : public FRPatternData {};
class AFR_API FRCircPatternData : public FRPatternData {};

/// The limits of the fits that find every pattern: the fewest instances a pattern has (2 at
/// least), and the kind of choice (1: the patterns with the most instances first).
class AFR_API FRPatternDataOptimal : public FRPatternData {
public:
    void SetMinLength(int length) { m_minLength = length; }
    int GetMinLength() const { return m_minLength < 2 ? 2 : m_minLength; }
    void SetOptimalType(int type) { m_optimalType = type; }
    int GetOptimalType() const { return m_optimalType; }

private:
    int m_minLength = 3;
    int m_optimalType = 1;
};

class AFR_API FRLinearPatternDataOptimal : public FRPatternDataOptimal {
public:
    /// 1: a pattern that holds the seed is counted from it, the positions before it negative.
    void SetSeedAsStart(int seedAsStart) { m_seedAsStart = seedAsStart; }
    int GetSeedAsStart() const { return m_seedAsStart; }

private:
    int m_seedAsStart = 0;
};

class AFR_API FRCircPatternDataOptimal : public FRPatternDataOptimal {};

class AFR_API FRRectPatternDataOptimal : public FRPatternDataOptimal {
public:
    void SetMinRows(int rows) { m_minRows = rows; }
    int GetMinRows() const { return m_minRows < 1 ? 1 : m_minRows; }
    void SetMinCols(int columns) { m_minColumns = columns; }
    int GetMinCols() const { return m_minColumns < 1 ? 1 : m_minColumns; }
    /// 1: the two directions may meet at any angle; 0: they must be square.
    void SetParallelogram(int parallelogram) { m_parallelogram = parallelogram; }
    int GetParallelogram() const { return m_parallelogram; }

private:
    int m_minRows = 2;
    int m_minColumns = 2;
    int m_parallelogram = 0;
};

class AFR_API FRMirrorPatternData {
public:
    /// The instances of the one side and of the other (copied; the traits stay the caller's).
    void SetFeaturelist(const AFRObjList<FRPatternInstanceTrait*>& traits) { m_side = traits; }
    void SetOtherFeaturelist(const AFRObjList<FRPatternInstanceTrait*>& traits) { m_other = traits; }
    const AFRObjList<FRPatternInstanceTrait*>& GetFeaturelist() const { return m_side; }
    const AFRObjList<FRPatternInstanceTrait*>& GetOtherFeaturelist() const { return m_other; }

private:
    AFRObjList<FRPatternInstanceTrait*> m_side;
    AFRObjList<FRPatternInstanceTrait*> m_other;
};
