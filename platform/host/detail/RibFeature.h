// Ribs of a host document: the values of the rib calls and the feature that grows a wall
// from the open profile of its sketch and fuses it with the part.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/PartModel.h"

#include <string>

namespace hoststandin::detail {

/// The values of IModelDoc::InsertRib2.
struct RibValues {
    bool twoSided = true;
    bool reverseThicknessSide = false;
    double thickness = 0.0;
    LONG referenceEdge = 0;
    bool flipSide = false;
    bool drafted = false;
    bool draftOutward = false;
    double draftAngle = 0.0;
    bool normalToSketch = false;
};

/// Why the values cannot make a rib; empty when they can.
std::string RefusalOf(const RibValues& values);

class RibDefinition : public FeatureDefinition {
public:
    RibDefinition(CComPtr<HostFeature> sketch, RibValues values);

    std::wstring TypeName() const override { return hostapi::kTypeRib; }
    std::wstring DefaultBaseName() const override { return L"Rib"; }
    HostFeature* ProfileSketch() const override { return m_sketch; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    bool AddsMaterial() const override { return true; }

    const RibValues& Values() const { return m_values; }
    RibValues& MutableValues() { return m_values; }

private:
    CComPtr<HostFeature> m_sketch;
    RibValues m_values;
};

}  // namespace hoststandin::detail
