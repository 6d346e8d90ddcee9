// Cosmetic threads: a feature that marks an edge of the part (and a face it starts from) as
// threaded and keeps the thread's standard, size and extent; it changes nothing of the solid.
// A tapped hole keeps one as its sub-feature, following the hole.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <optional>
#include <string>

namespace hoststandin::detail {

struct CosmeticThreadValues {
    LONG applyThread = 0;
    LONG diameterType = 0;
    LONG endCondition = 0;
    LONG threadClass = 0;
    LONG allConfigurations = 1;
    double diameter = 0.0;
    double length = 0.0;
    std::wstring standard;
    std::wstring size;
    std::wstring callout;
};

class CosmeticThreadDefinition : public MarkerDefinition {
public:
    CosmeticThreadDefinition(CosmeticThreadValues values, std::optional<EntityReference> edge)
        : MarkerDefinition(hostapi::kTypeCosmeticThread), m_values(std::move(values)), m_edge(std::move(edge)) {}

    std::unique_ptr<FeatureDefinition> Clone() const override {
        return std::make_unique<CosmeticThreadDefinition>(*this);
    }
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;

    CosmeticThreadValues& Values() { return m_values; }
    const CosmeticThreadValues& Values() const { return m_values; }
    const std::optional<EntityReference>& Edge() const { return m_edge; }
    std::optional<EntityReference>& StartFace() { return m_startFace; }
    const std::optional<EntityReference>& StartFace() const { return m_startFace; }

private:
    CosmeticThreadValues m_values;
    std::optional<EntityReference> m_edge;
    std::optional<EntityReference> m_startFace;
};

}  // namespace hoststandin::detail
