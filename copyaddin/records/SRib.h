// SRib: the record of a rib ("Rib"): its profile sketch and the values of the rib insertion.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"

struct IFeature;

class SRib : public SFeature {
public:
    SRib() = default;
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 12; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    SSketch profile;
    int twoSided = 0;
    int reverse = 0;
    double thickness = 0.0;
    int index = -1;
    int flipSide = 0;
    int drafted = 0;
    int draftOutward = 0;
    double draftAngle = 0.0;
    /// 1 when the wall runs along the sketch's normal, 0 across the sketch plane.
    int direction = -1;
};
