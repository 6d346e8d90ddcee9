// Hole-wizard features of a host document: the values of the hole-wizard calls (see
// IFeatureManager::HoleWizard for what each value means by generic type), and the feature that
// cuts the revolved section of its hole at every point of its placement sketch.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <array>
#include <string>

namespace hoststandin::detail {

struct HoleArguments {
    LONG genericType = hostapi::kHoleLegacy;
    LONG standard = -1;
    LONG fastenerType = -1;
    std::wstring size;
    LONG endCondition = hostapi::kHoleEndBlind;
    std::array<double, 14> values{};
    bool reverse = false;
};

/// Why the values cannot make a hole; empty when they can.
std::string RefusalOf(const HoleArguments& arguments);

/// The hole type of the values: the legacy kind, else the fastener type (or a family default).
LONG HoleTypeOf(const HoleArguments& arguments);

class HoleWizardDefinition : public FeatureDefinition {
public:
    /// direction: into the material from the placement, the reverse flag not yet applied.
    HoleWizardDefinition(HoleArguments arguments, CComPtr<HostFeature> sketch, kernel::Vector direction,
                         std::optional<EntityReference> face);

    std::wstring TypeName() const override { return hostapi::kTypeHoleWizard; }
    std::wstring DefaultBaseName() const override { return L"Hole"; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    /// The holes at every position, to be removed again where a pattern repeats them.
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<HostFeature*> AbsorbedFeatures() const override { return {}; }
    std::vector<kernel::Shape> ReferencedEntities() const override;
    /// A 3-D position sketch stays in the history and is listed as the hole's sub-feature.
    HostFeature* ProfileSketch() const override;

    HoleArguments& Arguments() { return m_arguments; }
    const HoleArguments& Arguments() const { return m_arguments; }
    HostFeature* Sketch() const { return m_sketch; }
    /// The direction into the material as the hole was placed, the reverse flag not applied.
    const kernel::Vector& PlacementDirection() const { return m_direction; }
    /// The face the hole was placed on; none for a reference plane.
    const std::optional<EntityReference>& PlacementFace() const { return m_face; }
    /// The hole positions: the single points of the placement sketch, model coordinates.
    virtual std::vector<kernel::Point> Positions() const;
    /// The direction the holes run, the reverse flag applied.
    kernel::Vector Direction() const { return m_arguments.reverse ? -m_direction : m_direction; }
    /// Whether the position sketch is a 3-D sketch: each hole then runs against the normal of
    /// the part's face under its point.
    bool OnSpatialSketch() const;

private:
    /// The hole solids at the placement points, cut through the given solids as far as the
    /// end condition takes them.
    kernel::Result<kernel::Shape> HoleTools(const std::vector<kernel::Shape>& solids) const;

    CComPtr<HostFeature> m_sketch;
    kernel::Vector m_direction;
    std::optional<EntityReference> m_face;
    HoleArguments m_arguments;
    mutable kernel::Shape m_usedFace;
};

/// What a simple hole is made from: the diameter at the placement, the depth, the draft and
/// the end condition (0 blind, 1 through all).
struct SimpleHoleValues {
    double diameter = 0.0;
    double depth = 0.0;
    double draftAngle = 0.0;
    bool draftOutward = false;
    bool reverse = false;
    LONG type = 0;
};

/// Why the values cannot make a simple hole; empty when they can.
std::string RefusalOf(const SimpleHoleValues& values);

/// The hole arguments that cut a simple hole: a legacy plain hole, or a tapered one for a draft.
HoleArguments SimpleHoleArguments(const SimpleHoleValues& values);

/// A simple hole ("SketchHole"): cut as a legacy hole at the centre of each circle of its
/// placement sketch.
class SimpleHoleDefinition : public HoleWizardDefinition {
public:
    SimpleHoleDefinition(SimpleHoleValues values, CComPtr<HostFeature> sketch, kernel::Vector direction,
                         std::optional<EntityReference> face)
        : HoleWizardDefinition(SimpleHoleArguments(values), std::move(sketch), direction, std::move(face)),
          m_values(values) {}

    std::wstring TypeName() const override { return hostapi::kTypeSimpleHole; }
    std::unique_ptr<FeatureDefinition> Clone() const override { return std::make_unique<SimpleHoleDefinition>(*this); }
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Point> Positions() const override;
    const SimpleHoleValues& Values() const { return m_values; }

private:
    SimpleHoleValues m_values;
};

/// Gives a tap or pipe tap its cosmetic thread, owned after whatever the hole owns already: the
/// thread's values come from the hole's, its edge is the circle where the hole enters at its
/// first position. A new name of the part when name is empty; null for other holes.
HostFeature* AddHoleThread(const std::shared_ptr<HostState>& state, const std::shared_ptr<PartModel>& part,
                           HostFeature& hole, const std::wstring& name = {});

}  // namespace hoststandin::detail
