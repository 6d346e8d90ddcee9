// SMiterFlange: the record of a miter flange ("SMMiteredFlange") of a sheet-metal part: the
// points of its edges, its profile sketch and the values of the flange insertion, the relief
// values by their place in that call. It is made again only in a part that is sheet metal
// already.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "platform/com/CComPtr.h"
#include "geometry/FRPosition.h"

#include <vector>

struct ICustomBendAllowance;
struct IFeature;

class SMiterFlange : public SFeature {
public:
    SMiterFlange() = default;
    /// Null for a flange without edges, with an edge that is gone, or whose sketch cannot be read.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 26; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    void ForgetCreation() override;

    std::vector<FRPosition> edgePoints;
    int useDefaultRadius = 0;
    double bendRadius = 0.0;
    int positionType = -1;
    int trimSideBends = 0;
    double gap = 0.0;
    double startOffset = 0.0;
    double endOffset = 0.0;
    short useReliefRatio = 0;
    short reliefStyle = 0;
    double reliefRatio = 0.0;
    double reliefWidth = 0.0;
    double reliefDepth = 0.0;
    int reliefType = 1;
    SSketch profile;
    /// The flange's own bend allowance; null for the default one.
    CComPtr<ICustomBendAllowance> allowance;
};
