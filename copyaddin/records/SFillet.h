// SFillet: the record of a constant-radius fillet ("Fillet"), one radius for every item or one
// per item, its edges and faces kept as stored points.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;
struct IFilletFeatureData;

struct FilletInfo {
    int propagate = 0;
    int uniform = 1;
    int filletType = 0;
    int overflowType = 0;
    int itemCount = 0;
    int helpPointFlag = 0;
    int holdLineFlag = 0;
    int roundCorners = 0;
    int keepFeatures = 0;
    int curvatureContinuous = 0;
    int constantWidth = 0;
    std::vector<FRPosition> holdLinePoints;
    bool hasHelpPoint = false;
    FRPosition helpPoint;
};

class SFillet : public SFeature {
public:
    SFillet() = default;
    static SFeature* Capture(IFeature* feature);
    /// Selects the faces and edges again; 1 only when every one was found.
    int SelectItems();
    int Create() override;
    int GetType() const override { return 10; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    double uniformRadius = 0.0;
    std::vector<double> edgeRadii;
    std::vector<FRPosition> edgePoints;
    std::vector<double> faceRadii;
    std::vector<FRPosition> facePoints;
    std::vector<FRPosition> faceSet1;
    std::vector<FRPosition> faceSet2;
    std::vector<FRPosition> fullRoundCentres;
    FilletInfo info;
};
