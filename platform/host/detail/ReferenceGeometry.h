// Reference geometry of a host document beyond planes: reference axes and the features they
// are built on.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/PartModel.h"

#include <vector>

namespace hoststandin::detail {

/// A reference axis ("RefAxis"): the line from its first point to its second.
class ReferenceAxisDefinition : public FeatureDefinition {
public:
    /// parents: the sketches whose points the axis runs through (none for an edge or a face).
    ReferenceAxisDefinition(kernel::Point first, kernel::Point second, std::vector<CComPtr<HostFeature>> parents);

    std::wstring TypeName() const override { return hostapi::kTypeReferenceAxis; }
    std::wstring DefaultBaseName() const override { return L"Axis"; }
    LONG SelectionType() const override { return hostapi::kSelectReferenceAxis; }
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNameAxis; }
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;

    const kernel::Point& First() const { return m_first; }
    const kernel::Point& Second() const { return m_second; }
    const std::vector<CComPtr<HostFeature>>& Parents() const { return m_parents; }
    /// The axis, its direction of unit length from the first point to the second.
    kernel::Axis Axis() const;

private:
    kernel::Point m_first;
    kernel::Point m_second;
    std::vector<CComPtr<HostFeature>> m_parents;
};

/// The axis behind a selected reference axis feature or straight edge (its direction that of
/// the edge as it runs); nullopt for anything else.
std::optional<kernel::Axis> AxisOfSelected(IUnknown* object);

}  // namespace hoststandin::detail
