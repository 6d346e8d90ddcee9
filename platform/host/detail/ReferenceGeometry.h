// Reference geometry of a host document: reference axes and the features they are built on,
// the entities planes and axes are made on (their references) and the plane that constraints
// on up to three references fix.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/PartModel.h"

#include <vector>

namespace hoststandin::detail {

/// A reference axis ("RefAxis"): the line from its first point to its second.
class ReferenceAxisDefinition : public FeatureDefinition {
public:
    /// parents: the sketches whose points the axis runs through (none for an edge or a face);
    /// references: what it was made on, in the order it was selected.
    ReferenceAxisDefinition(kernel::Point first, kernel::Point second, std::vector<CComPtr<HostFeature>> parents,
                            std::vector<GeometryReference> references = {});

    std::wstring TypeName() const override { return hostapi::kTypeReferenceAxis; }
    std::wstring DefaultBaseName() const override { return L"Axis"; }
    LONG SelectionType() const override { return hostapi::kSelectReferenceAxis; }
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNameAxis; }
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;

    const std::vector<GeometryReference>& References() const { return m_references; }
    const kernel::Point& First() const { return m_first; }
    const kernel::Point& Second() const { return m_second; }
    const std::vector<CComPtr<HostFeature>>& Parents() const { return m_parents; }
    /// The axis, its direction of unit length from the first point to the second.
    kernel::Axis Axis() const;

private:
    kernel::Point m_first;
    kernel::Point m_second;
    std::vector<CComPtr<HostFeature>> m_parents;
    std::vector<GeometryReference> m_references;
};

/// The reference a selected object makes: a face, edge or vertex of part, a reference plane
/// or axis, a sketch point or segment; nullopt for anything else.
std::optional<GeometryReference> ReferenceOfSelected(IUnknown* object, const PartModel& part);

/// The object a reference stands for in part now (a face, an edge, a vertex, the feature, the
/// sketch item); null when it is gone.
CComPtr<IDispatch> ReferenceWrapper(const GeometryReference& reference, const PartModel& part);

/// The plane constraints on references fix (hostapi::kPlane...), as its origin, x direction and
/// normal; an error saying why when they fix none.
struct PlaneFrame {
    kernel::Point origin;
    kernel::Vector xDirection;
    kernel::Vector normal;
};
kernel::Result<PlaneFrame> PlaneOfConstraints(const std::vector<PlaneReference>& references, const PartModel& part);

/// The axis behind a selected reference axis feature or straight edge (its direction that of
/// the edge as it runs); nullopt for anything else.
std::optional<kernel::Axis> AxisOfSelected(IUnknown* object);

}  // namespace hoststandin::detail
