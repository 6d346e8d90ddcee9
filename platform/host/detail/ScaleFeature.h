// Scales of a host document: the values of the scale call and the feature that scales every
// solid of the part about the origin or about their centroid.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/PartModel.h"

#include <string>

namespace hoststandin::detail {

/// The values of IModelDoc2::InsertScale.
struct ScaleValues {
    double factorX = 1.0;
    double factorY = 1.0;
    double factorZ = 1.0;
    bool uniform = true;
    bool aboutCentroid = false;
};

/// Why the values cannot make a scale; empty when they can.
std::string RefusalOf(const ScaleValues& values);

class ScaleDefinition : public FeatureDefinition {
public:
    explicit ScaleDefinition(ScaleValues values) : m_values(values) {}

    std::wstring TypeName() const override { return hostapi::kTypeScale; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;

    const ScaleValues& Values() const { return m_values; }
    ScaleValues& MutableValues() { return m_values; }

private:
    ScaleValues m_values;
};

}  // namespace hoststandin::detail
