// SSketchedBend: the record of a sketched bend ("SketchBend", also taken under "SM3dBend") of a
// sheet-metal part: the bend's values, the fixed point in model coordinates, the bend line's
// sketch and the bend's own allowance. It is made again only in a part that is sheet metal already.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"

struct ICustomBendAllowance;
struct IFeature;

class SSketchedBend : public SFeature {
public:
    SSketchedBend() = default;
    ~SSketchedBend() override;
    /// Null without a definition, access to its selections, or when the profile sketch cannot be read.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 24; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    void ForgetCreation() override;
    /// The bend's own allowance (not an added reference); null for the default one.
    ICustomBendAllowance* GetBendAllowance() const { return m_allowance; }

    double bendAngle = 0.0;
    double bendRadius = 0.0;
    SHORT flip = 0;
    SHORT positionType = -1;
    FRPosition fixedPoint;
    int useDefaultRadius = 0;
    SSketch profile;

private:
    CComPtr<ICustomBendAllowance> m_allowance;
};
