// CMirrorPatternFeature: seed features mirrored about a plane given by three of its points.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "recognition/patterns/CPatternFeature.h"

class KORVAXFUNC_API CMirrorPatternFeature : public CPatternFeature {
public:
    /// Type code 31; the plane's normal is unit((point2 - point1) × (point3 - point1)).
    CMirrorPatternFeature(const CObList& seeds, const FRPosition& point1, const FRPosition& point2,
                          const FRPosition& point3);
    ~CMirrorPatternFeature() override;

    /// The mirror plane (an existing reference plane in it, else a new one through the three
    /// points) with mark 2, the seeds with mark 1 and the host's mirror; the feature takes the
    /// mirror's host name. On failure 0, with what it made in the host taken out again.
    int CreateInModeller() override;

    /// The first reference plane of the part that lies in the mirror plane (normals parallel
    /// within 1e-9 of the cosine either way, point 1 within FR_RESABS of the plane); empty when
    /// none.
    CString FindExistingPlane() const;
    FRUnitVector GetNormal() const;
    const FRPosition& GetPoint(int i) const { return m_Points[i]; }

private:
    FRPosition m_Points[3];
};
