// The thicken records: a surface (kept as a copy of its body) grown into a solid, adding
// material (SBossThicken, "Thicken") or taking it away (SCutThicken, "ThickenCut"). The record
// makes the surface a feature of the target before it thickens it. The body-difference records
// of features that cannot be copied as definitions are thickens too: the body the feature added
// or took away, filled.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"

#include <vector>

struct IBody2;
struct IFeature;

class SThicken : public SFeature {
public:
    SThicken(IBody2* body, double thickness, int side, int fill, int scope, int autoSelect, int merge,
             std::vector<FRPosition> points = {});
    /// A boss or cut thicken record of the feature; null when it cannot be copied.
    static SFeature* Capture(IFeature* feature);
    /// Makes the body a surface feature of the target and selects it; 1 when selected.
    int Create() override;
    int GetType() const override { return 0; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    bool HasBody() const { return m_body != nullptr; }

protected:
    /// The surface step, the scope bodies, then the host's thicken of the kind.
    int CreateThicken(bool cut);

    CComPtr<IBody2> m_body;
    double m_thickness;
    int m_nSide;
    int m_nFill;
    int m_nScope;
    int m_nAutoSelect;
    int m_nMerge;
    std::vector<FRPosition> m_bodyPoints;
};

class SBossThicken : public SThicken {
public:
    using SThicken::SThicken;
    int Create() override { return CreateThicken(false); }
    int GetType() const override { return 19; }
};

class SCutThicken : public SThicken {
public:
    using SThicken::SThicken;
    int Create() override { return CreateThicken(true); }
    int GetType() const override { return 20; }
};

/// The record of what the feature changed in the active part's body: the material it added (a
/// boss thicken) or took away (a cut thicken), found by rolling the part back to before and to
/// after the feature. Null when the rollback or the body operation fails; operationFailed is 1
/// when a record was made of a body operation that reported an error.
SFeature* ExtractBodyDifferenceRecord(IFeature* feature, int& operationFailed);
