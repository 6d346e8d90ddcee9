// What the engine's pattern fits see of the features they arrange: FRFeatureParameter, a
// description of a feature that tells whether another, moved by a transform, is the same
// feature; and FRPatternInstanceTrait, one feature as a position with its parameter, on which
// a fit notes where the feature stands in the pattern it found. Callers derive from both.
#pragma once

#include "platform/engine/AFRDefs.h"

class AFR_API FRFeatureParameter {
public:
    FRFeatureParameter() = default;
    FRFeatureParameter(const FRFeatureParameter&) = delete;
    FRFeatureParameter& operator=(const FRFeatureParameter&) = delete;

    /// 1 when other, moved by transform, is the feature this describes. transform is 16 reals,
    /// a 4 x 4 matrix row by row: rows 0 to 2 hold the 3 x 3 matrix (points are row vectors,
    /// p' = p·M) with the translation in the last column, row 3 is 0, 0, 0 and the scale.
    virtual unsigned char IsSameUnderTransform(const FRFeatureParameter* other, const double* transform) const = 0;
    /// The name of the parameter's class, for the type test of comparisons.
    virtual const char* GetClassName() const = 0;
    virtual ~FRFeatureParameter();
};

class AFR_API FRPatternInstanceTrait {
public:
    FRPatternInstanceTrait() = default;
    FRPatternInstanceTrait(const FRPatternInstanceTrait&) = delete;
    FRPatternInstanceTrait& operator=(const FRPatternInstanceTrait&) = delete;

    /// The three coordinates of the feature's position.
    virtual const double* GetPosition() const = 0;
    virtual FRFeatureParameter* GetFeatureParameter() const = 0;
    virtual ~FRPatternInstanceTrait();

    /// Where the last fit that took this instance placed it: its step along the pattern from
    /// the pattern's origin (negative before it), and for a grid its column; 0 before any fit.
    int GetPosRow() const { return m_row; }
    int GetPosCol() const { return m_column; }
    void SetPos(int row, int column) {
        m_row = row;
        m_column = column;
    }

private:
    int m_row = 0;
    int m_column = 0;
};
