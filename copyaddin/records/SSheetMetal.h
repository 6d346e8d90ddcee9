// SSheetMetal: the record of the feature that makes a part sheet metal ("SheetMetal"): its
// defaults and a point on its fixed face. Create turns the target into sheet metal from the
// face at that point, and leaves a target that is sheet metal already as it is.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

struct IFeature;

class SSheetMetal : public SFeature {
public:
    SSheetMetal() = default;
    SSheetMetal(double thickness, double bendRadius, int reliefType, double reliefRatio, int allowanceType,
                double allowance, const FRPosition& fixedFacePoint, double kFactor);
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 21; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    short autoRelief = 0;
    int reliefType = -1;
    double reliefRatio = 0.0;
    double thickness = 0.0;
    int allowanceType = -1;
    double allowance = 0.0;
    double bendRadius = 0.0;
    FRPosition fixedFacePoint;
    double kFactor = 0.0;
};
