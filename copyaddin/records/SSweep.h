// SSweep: the record of a sweep ("Sweep") or cut sweep ("SweepCut"): copies of its profile and
// path sketches (planar or 3-D) and the values of the sweep insertion.
#pragma once

#include "copyaddin/records/S3DSketch.h"
#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"

struct IFeature;

class SSweep : public SFeature {
public:
    SSweep() = default;
    /// Plain sweeps only: one body at most, no guide curves, a twist control other than 3, no
    /// path alignment, start and end twist types 0 or 1, profile and path sketches of segments
    /// a sweep takes. Null for any other.
    static SFeature* Capture(IFeature* feature);
    int Create() override;
    int GetType() const override { return 25; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    void ForgetCreation() override;

    S3DSketch profile3D;
    int profileIs3D = 0;
    SSketch profile;
    S3DSketch path3D;
    int pathIs3D = 0;
    SSketch path;
    SSketch guideCurves;
    int tangentPropagation = 0;
    int advancedSmoothing = 0;
    int alignEndFaces = 0;
    short twistControl = 0;
    short pathAlignment = 0;
    int mergeSmoothFaces = 0;
    double twistAngle = 0.0;
    int tangency = 0;
    short startTwist = 0;
    short endTwist = 0;
    int thin = 0;
    double thickness1 = 0.0;
    double thickness2 = 0.0;
    short thinType = 0;
    int merge = 0;
    int scope = 1;
    int autoSelect = 1;
    /// 1 sweep, 2 cut sweep, 0 neither.
    int kind = 0;

private:
    SFeature& ProfileRecord() { return profileIs3D == 1 ? static_cast<SFeature&>(profile3D) : profile; }
    SFeature& PathRecord() { return pathIs3D == 1 ? static_cast<SFeature&>(path3D) : path; }
};
