// SEdgeFlange: the record of an edge flange ("EdgeFlange") of a sheet-metal part: the point of
// its edge, its closed profile and the values of the flange insertion. It is made again only in
// a part that is sheet metal already.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICustomBendAllowance.h"

struct IFeature;

class SEdgeFlange : public SFeature {
public:
    SEdgeFlange() = default;
    /// Null for a flange whose length is not of the blind kind, that uses a position offset,
    /// that has no edge, or whose profile sketch is not closed.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 22; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    void ForgetCreation() override;
    /// The option bits of the flange insertion.
    long OptionBits() const;

    int useDefaultRadius = 0;
    double bendRadius = 0.0;
    double angle = 0.0;
    int lengthEndType = -1;
    int lengthReverse = 0;
    double lengthDistance = 0.0;
    int lengthDimensionType = -1;
    int positionType = -1;
    int trimSideBends = 0;
    int useDefaultRelief = 0;
    int reliefType = -1;
    int useReliefRatio = 0;
    double reliefRatio = 0.0;
    double reliefWidth = 0.0;
    double reliefDepth = 0.0;
    int tearType = -1;
    FRPosition edgePoint;
    SSketch profile;
    /// The feature's own bend allowance; null for the sheet's default.
    CComPtr<ICustomBendAllowance> allowance;
};
