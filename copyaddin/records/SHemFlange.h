// SHemFlange: the record of a hem ("Hem") of a sheet-metal part: the points of its edges and
// the values of the hem insertion. It is made again only in a part that is sheet metal already.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICustomBendAllowance.h"

#include <vector>

struct IFeature;

class SHemFlange : public SFeature {
public:
    SHemFlange() = default;
    /// Null for a hem without edges or with an edge that is gone.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 23; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    std::vector<FRPosition> edgePoints;
    int reverse = 0;
    int position = -1;
    int kind = -1;
    double length = 0.0;
    double gap = 0.0;
    double angle = 0.0;
    double radius = 0.0;
    double miterGap = 0.0;
    /// The feature's own bend allowance; null for the sheet's default.
    CComPtr<ICustomBendAllowance> allowance;
};
