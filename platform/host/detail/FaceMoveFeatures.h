// Move faces and offset surfaces of a host document: the faces they are made on, the values of
// the move (its type, distance, angle, direction and reference) or of the offset.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"
#include "platform/kernel/Transform.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace hoststandin::detail {

struct MoveFaceArguments {
    LONG moveType = hostapi::kMoveFaceOffset;
    bool reverse = false;
    double angle = 0.0;
    double distance = 0.0;
    /// A translation's x, y and z, or a rotation's centre and angles, when there is no reference.
    std::array<double, 6> triad{};
};

/// What gives a move its direction: nothing (the triad), an edge or face of the part, or a
/// reference plane or axis feature.
struct MoveFaceReference {
    LONG kind = hostapi::kMoveFaceNoReference;
    std::optional<EntityReference> entity;
    CComPtr<HostFeature> feature;
};

class MoveFaceDefinition : public FeatureDefinition {
public:
    MoveFaceDefinition(MoveFaceArguments arguments, std::vector<EntityReference> faces, MoveFaceReference reference);

    std::wstring TypeName() const override { return hostapi::kTypeMoveFace; }
    std::wstring DefaultBaseName() const override { return L"Move Face"; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    MoveFaceArguments& Arguments() { return m_arguments; }
    const MoveFaceArguments& Arguments() const { return m_arguments; }
    const std::vector<EntityReference>& Faces() const { return m_faces; }
    const MoveFaceReference& Reference() const { return m_reference; }

private:
    /// The unit direction of a translation's reference, found among solids now.
    kernel::Result<kernel::Vector> ReferenceDirection(const std::vector<kernel::Shape>& solids) const;
    /// The line a rotation turns about: a straight edge, the axis of a cylindrical or conical
    /// face, or a reference axis.
    kernel::Result<kernel::Axis> ReferenceAxis(const std::vector<kernel::Shape>& solids) const;
    /// A rotation's motion: by the angle about the reference's axis, or by the triad's angles.
    kernel::Result<kernel::Transform> Rotation(const std::vector<kernel::Shape>& solids) const;

    MoveFaceArguments m_arguments;
    std::vector<EntityReference> m_faces;
    MoveFaceReference m_reference;
    mutable std::vector<kernel::Shape> m_used;
};

struct OffsetSurfaceArguments {
    double distance = 0.0;
    bool flip = false;
};

/// An offset surface: a sheet at a distance from faces of the part, kept beside its solids; it
/// changes none of them.
class OffsetSurfaceDefinition : public FeatureDefinition {
public:
    OffsetSurfaceDefinition(OffsetSurfaceArguments arguments, std::vector<EntityReference> faces);

    std::wstring TypeName() const override { return hostapi::kTypeOffsetSurface; }
    std::wstring DefaultBaseName() const override { return L"Surface-Offset"; }
    LONG SelectionType() const override { return hostapi::kSelectReferenceSurface; }
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNameReferenceSurface; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }
    /// A temporary body of the surface as the last rebuild made it.
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const override;

    OffsetSurfaceArguments& Arguments() { return m_arguments; }
    const OffsetSurfaceArguments& Arguments() const { return m_arguments; }
    const std::vector<EntityReference>& Faces() const { return m_faces; }
    const kernel::Shape& Surface() const { return m_surface; }

private:
    OffsetSurfaceArguments m_arguments;
    std::vector<EntityReference> m_faces;
    mutable std::vector<kernel::Shape> m_used;
    mutable kernel::Shape m_surface;
};

}  // namespace hoststandin::detail
