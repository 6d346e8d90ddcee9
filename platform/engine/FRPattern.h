// The arrangements the engine's pattern fits find: FRPattern, the instances in pattern order
// (an empty entry where the arrangement has no instance) with the origin it starts from, and
// its kinds: FRLinearPattern (a direction and a pitch), FRRectPattern (two directions with a
// pitch each, rows and columns) and FRCircPattern (an axis, a centre, a radius and an angular
// pitch). The instances are the caller's traits; a pattern does not own them.
#pragma once

#include "modeler/AFRObjList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRPatternInstanceTrait.h"

#include <vector>

class AFR_API FRPattern {
public:
    FRPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin);
    virtual ~FRPattern();
    FRPattern(const FRPattern&) = delete;
    FRPattern& operator=(const FRPattern&) = delete;

    /// One entry per position, in pattern order; null where there is no instance.
    AFRObjList<FRPatternInstanceTrait*> GetFRFeatureTraits() const;
    /// The number of instances (empty positions not counted).
    int GetNumFeat() const;
    /// The instance the pattern is counted from.
    FRPatternInstanceTrait* GetOrigin() const { return m_origin; }

private:
    std::vector<FRPatternInstanceTrait*> m_instances;
    FRPatternInstanceTrait* m_origin;
};

class AFR_API FRLinearPattern : public FRPattern {
public:
    FRLinearPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin,
                    const double axis[3], double pitch);
    /// The unit direction from one position to the next.
    const double* GetAxis() const { return m_axis; }
    double GetPitch() const { return m_pitch; }

private:
    double m_axis[3];
    double m_pitch;
};

class AFR_API FRRectPattern : public FRPattern {
public:
    /// Positions row by row: the columns of a row follow each other along axis 1 (pitch 0), the
    /// rows along axis 2 (pitch 1).
    FRRectPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin, int rows,
                  int columns, const double axis1[3], double pitch0, const double axis2[3], double pitch1);
    int GetNumRows() const { return m_rows; }
    int GetNumColumns() const { return m_columns; }
    /// Axis 1 or 2; the null vector for any other number.
    const double* GetAxis(int which) const;
    /// Pitch 0 (along axis 1) or 1 (along axis 2); 0 for any other number.
    double GetPitch(int which) const;

private:
    int m_rows;
    int m_columns;
    double m_axes[2][3];
    double m_pitches[2];
};

class AFR_API FRCircPattern : public FRPattern {
public:
    FRCircPattern(std::vector<FRPatternInstanceTrait*> instances, FRPatternInstanceTrait* origin,
                  const double axis[3], const double centre[3], double pitch, double radius);
    /// The unit axis; the positions follow each other by the right-hand rule about it.
    const double* GetAxis() const { return m_axis; }
    /// The centre of the circle the positions lie on.
    const double* GetCentre() const { return m_centre; }
    /// The angle (radians) from one position to the next.
    double GetPitch() const { return m_pitch; }
    double GetRadius() const { return m_radius; }

private:
    double m_axis[3];
    double m_centre[3];
    double m_pitch;
    double m_radius;
};
