// Revolves and revolved cuts of a host document: the values of the revolve calls, the axis
// the sketch turns about, and the feature that turns the regions of its sketch and unites
// them with the part or cuts them from it.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/ThinWall.h"

#include <string>
#include <vector>

namespace hoststandin::detail {

enum class RevolveKind { Boss, Cut };

/// The values of a revolve call (see IRevolveFeatureData for their meaning).
struct RevolveArguments {
    LONG type = hostapi::kRevolveOneDirection;
    bool reverse = false;
    double firstAngle = 0.0;
    double secondAngle = 0.0;
    bool merge = true;
    bool featureScope = true;
    bool autoSelect = true;
    /// With a scope of chosen bodies (featureScope, not autoSelect): the bodies it acts on, each
    /// by a face of it.
    std::vector<EntityReference> scopeBodies = {};
    /// The wall of a thin revolve.
    ThinWall thinWall = {};
};

/// Why the values cannot make a revolve; empty when they can.
std::string RefusalOf(const RevolveArguments& arguments);

/// What the sketch turns about: a sketch line (of the profile's sketch or another) or a linear
/// edge of the part.
struct RevolveAxis {
    LONG type = 0;  ///< hostapi::kSelectSketchSegment or kSelectEdge
    CComPtr<HostFeature> sketch;
    int segment = 0;
    EntityReference edge;
};

class RevolveDefinition : public FeatureDefinition {
public:
    RevolveDefinition(RevolveKind kind, CComPtr<HostFeature> sketch, RevolveAxis axis, RevolveArguments arguments);

    std::wstring TypeName() const override;
    std::wstring DefaultBaseName() const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    HostFeature* ProfileSketch() const override { return m_sketch; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;
    bool AddsMaterial() const override { return m_kind == RevolveKind::Boss; }
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;

    RevolveKind Kind() const { return m_kind; }
    const RevolveArguments& Arguments() const { return m_arguments; }
    RevolveArguments& MutableArguments() { return m_arguments; }
    const RevolveAxis& Axis() const { return m_axis; }
    void SetAxis(RevolveAxis axis) { m_axis = std::move(axis); }

private:
    /// The axis line in model coordinates, along the direction of its line or edge.
    kernel::Result<kernel::Axis> AxisLine(const std::vector<kernel::Shape>& solids) const;
    /// The solid the regions turn out.
    kernel::Result<kernel::Shape> Tool(const std::vector<kernel::Shape>& solids) const;

    RevolveKind m_kind;
    CComPtr<HostFeature> m_sketch;
    RevolveAxis m_axis;
    RevolveArguments m_arguments;
    /// The edge the axis was found on at the last Apply.
    mutable kernel::Shape m_usedEdge;
};

}  // namespace hoststandin::detail
