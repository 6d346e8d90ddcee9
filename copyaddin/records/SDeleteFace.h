// SDeleteFace: the record of a delete-face feature ("DelFace"): one point on each face it takes
// off and its delete option.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IDeleteFaceFeatureData;
struct IFeature;

class SDeleteFace : public SFeature {
public:
    SDeleteFace(std::vector<FRPosition> points, int option);
    static SFeature* Capture(IFeature* feature);
    static SDeleteFace* ReadDefinition(IDeleteFaceFeatureData* data);
    /// 1 when every face was found again.
    int SelectFaces();
    int DeleteFaces();
    int Create() override;
    int GetType() const override { return 30; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    const std::vector<FRPosition>& Points() const { return m_points; }
    int Option() const { return m_nOption; }

private:
    std::vector<FRPosition> m_points;
    int m_nOption;
};
