// SSurfaceOffset: the record of an offset surface ("OffsetRefSurface"): a point inside each face
// it is made from, the distance and the flip flag.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;

class SSurfaceOffset : public SFeature {
public:
    SSurfaceOffset(std::vector<FRPosition> facePoints, int flip, double distance);
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 29; }
    CString GetSelectionType() const override { return CString(L"REFSURFACE"); }

    const std::vector<FRPosition>& FacePoints() const { return m_facePoints; }
    int Flip() const { return m_nFlip; }
    double Distance() const { return m_dDistance; }

private:
    std::vector<FRPosition> m_facePoints;
    int m_nFlip;
    double m_dDistance;
};
