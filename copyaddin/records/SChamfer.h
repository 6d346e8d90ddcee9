// SChamfer: the record of a chamfer ("Chamfer"): by distance and angle or two distances on its
// edges and faces, or by three distances at one vertex.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;

class SChamfer : public SFeature {
public:
    SChamfer() = default;
    static SFeature* Capture(IFeature* feature);
    /// Selects the edges, faces or vertex again; 1 only when every one was found.
    int SelectItems();
    int Create() override;
    int GetType() const override { return 11; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    int chamferType = 1;
    std::vector<FRPosition> edgePoints;
    std::vector<FRPosition> facePoints;
    double angle = 0.0;
    double distance = 0.0;
    double otherDistance = 0.0;
    int flip = 0;
    double vertexDistances[3] = {0.0, 0.0, 0.0};
    int keep = 0;
    int propagate = 0;
    int equalDistance = 0;
    FRPosition vertexPoint;
    int vertexFlag = 0;
    int conical = 0;
    double faceArea = 0.0;
};
