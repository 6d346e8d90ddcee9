// SLoft: the record of a loft ("Blend") that starts a part: copies of its two profile sketches
// (and of a centre-line sketch) and the values of the loft insertion.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"

#include <memory>
#include <vector>

struct IFeature;

class SLoft : public SFeature {
public:
    SLoft() = default;
    /// The part's base loft adding material through exactly two profiles, one body at most,
    /// start and end tangency types 0 or 1, no guide curves. Null for any other.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 27; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    void ForgetCreation() override;

    std::vector<std::unique_ptr<SSketch>> profiles;
    short startTangency = 0;
    double startLength = 0.0;
    int startReversed = 0;
    short endTangency = 0;
    double endLength = 0.0;
    int endReversed = 0;
    SSketch guideCurves;
    int maintainTangency = 0;
    int advancedSmoothing = 0;
    int closed = 0;
    int merge = 0;
    SSketch centreLine;
    double sections = 0.0;
    int thin = 0;
    short thinType = 0;
    double thickness1 = 0.0;
    double thickness2 = 0.0;
    int scope = 1;
    int autoSelect = 1;
};
