// The revolve records: a profile sketch turned about an axis, adding material (SBossRevolve,
// "Revolution") or taking it away (SCutRevolve, "RevCut"). The axis is kept as the kind of its
// entity and a point on it, the bodies of the scope as one point each.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFeature;
struct IRevolveFeatureData;

/// What both revolve records keep besides their sketch.
struct RevolveValues {
    int type = 0;
    int reverse = 0;
    /// The angles as the host gives them, their sign kept.
    double firstAngle = 0.0;
    double secondAngle = 0.0;
    int merge = 1;
    int scope = 1;
    int autoSelect = 0;
    std::vector<FRPosition> bodyPoints;
    /// 1 an edge, 10 a sketch segment; -1 none read.
    int axisKind = -1;
    FRPosition axisPoint;
    double axisLength = 0.0;
};

class SBossRevolve : public SFeature {
public:
    SBossRevolve();
    static SFeature* Capture(IFeature* feature);
    int ReadAxis(IRevolveFeatureData* data);
    int SelectAxis(IModelDoc* target);
    int Create() override;
    int GetType() const override { return 7; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const RevolveValues& Values() const { return m_values; }

protected:
    SSketch m_profile;
    RevolveValues m_values;
};

class SCutRevolve : public SFeature {
public:
    SCutRevolve();
    static SFeature* Capture(IFeature* feature);
    int ReadAxis(IRevolveFeatureData* data);
    int SelectAxis(IModelDoc* target);
    int Create() override;
    int GetType() const override { return 8; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const RevolveValues& Values() const { return m_values; }

protected:
    SSketch m_profile;
    RevolveValues m_values;
};
