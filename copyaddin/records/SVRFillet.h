// SVRFillet: the record of a variable-radius fillet ("VarFillet"): the mid-points of its edges,
// the radius and position of every vertex of them, the control-point radii and its options.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;

class SVRFillet : public SFeature {
public:
    SVRFillet() = default;
    static SFeature* Capture(IFeature* feature);
    /// Selects the edges again; 1 only when every one was found.
    int SelectEdges();
    /// The index of the first of the points that is the point, or -1.
    static int FindVertexIndex(const std::vector<FRPosition>& points, const FRPosition& point);
    int Create() override;
    int GetType() const override { return 15; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    std::vector<FRPosition> edgePoints;
    std::vector<double> vertexRadii;
    std::vector<FRPosition> vertexPoints;
    int overflowType = 0;
    int propagate = 0;
    int transitionType = 0;
    std::vector<double> controlRadii;
};
