// CSketchPatternFeature: seed features repeated at the points of a sketch.
#pragma once

#include "features/CSketch.h"
#include "geometry/FRPosition.h"
#include "recognition/patterns/CPatternFeature.h"

class KORVAXFUNC_API CSketchPatternFeature : public CPatternFeature {
public:
    /// An empty sketch; type code 20.
    CSketchPatternFeature(const CObList& seeds, const FRPosition& seedPosition);
    ~CSketchPatternFeature() override;

    /// Appends a sketch point at the position.
    int AddInstancePoint(const FRPosition& position);
    int GetPointCount() const { return m_nPointCount; }
    CSketch& GetSketch() { return m_Sketch; }

    /// The sketch on the plane through the first two points and the seed, the seeds with mark
    /// 4, and the host's sketch-driven pattern. 0 when the points and the seed give no plane
    /// (fewer than two points, or all on one line), or on a host failure, with what it made
    /// in the host taken out again.
    int CreateInModeller() override;

private:
    bool PlaceSketch();

    CSketch m_Sketch;
    FRPosition m_SeedPosition;
    int m_nPointCount = 0;
    CObList m_Points{10};
};
