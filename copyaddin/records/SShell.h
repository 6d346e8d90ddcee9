// SShell: the record of a shell ("Shell"): one point on each face it opens, the wall thickness
// and its direction.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;

class SShell : public SFeature {
public:
    SShell(std::vector<FRPosition> removed, double thickness, int direction, std::vector<FRPosition> ownFaces,
           std::vector<double> ownThicknesses);
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 13; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const std::vector<FRPosition>& RemovedFaces() const { return m_removed; }

private:
    std::vector<FRPosition> m_removed;
    double m_thickness;
    int m_nDirection;
    int m_nClearSelection = 1;
    std::vector<FRPosition> m_ownFaces;
    std::vector<double> m_ownThicknesses;
};
