// Sheet metal in a host document: the sheet-metal definition of a part, the base flange (a real
// solid: a thickened open profile or a plate), the features a conversion to sheet metal makes
// ("FlattenBends" with its bend-line sketch and "OneBend" sub-features, "ProcessBends"), and the
// edge flanges, hems and miter flanges, which give the solid their bends and walls, and the
// sketched bends, which bend the flat sheet along their line (SketchedBendGeometry.h).
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"
#include "platform/kernel/SketchRegions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hoststandin::detail {

struct SheetMetalValues {
    double thickness = 0.0;
    double bendRadius = 0.0;
    double kFactor = 0.5;
    double gap = -1.0;
    SHORT reliefs = 0;
    double reliefRatio = 0.0;
    SHORT keepBody = 0;
    std::optional<EntityReference> fixedFace;
};

/// "SheetMetal": the sheet's values; it changes no solid.
class SheetMetalDefinition : public FeatureDefinition {
public:
    SheetMetalDefinition(SheetMetalValues values, std::weak_ptr<PartModel> part,
                         std::vector<HostFeature*> companions = {});

    std::wstring TypeName() const override { return hostapi::kTypeSheetMetal; }
    std::wstring DefaultBaseName() const override { return L"Sheet-Metal"; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> CompanionFeatures() const override;
    void SetCompanions(std::vector<HostFeature*> companions) { m_companions = std::move(companions); }

    const SheetMetalValues& Values() const { return m_values; }
    SheetMetalValues& MutableValues() { return m_values; }

private:
    SheetMetalValues m_values;
    std::weak_ptr<PartModel> m_part;
    /// Not held: the part tells whether they are still there.
    std::vector<HostFeature*> m_companions;
};

/// A feature that follows a "SheetMetal" of the part and refers to it.
class SheetMetalChildDefinition : public FeatureDefinition {
public:
    explicit SheetMetalChildDefinition(CComPtr<HostFeature> sheetMetal) : m_sheetMetal(std::move(sheetMetal)) {}
    std::vector<HostFeature*> ReferencedFeatures() const override;
    const CComPtr<HostFeature>& SheetMetal() const { return m_sheetMetal; }

protected:
    /// An error when the "SheetMetal" the feature follows is gone.
    kernel::Status RequireSheetMetal() const;

    CComPtr<HostFeature> m_sheetMetal;
};

/// "FlattenBends" and "ProcessBends" of a conversion; their sub-features are the bend-line
/// sketch and the bends.
class ConversionStepDefinition : public SheetMetalChildDefinition {
public:
    ConversionStepDefinition(std::wstring typeName, CComPtr<HostFeature> sheetMetal)
        : SheetMetalChildDefinition(std::move(sheetMetal)), m_typeName(std::move(typeName)) {}
    std::wstring TypeName() const override { return m_typeName; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;

private:
    std::wstring m_typeName;
};

struct OneBendValues {
    double radius = 0.0;
    double angle = 0.0;
    SHORT direction = 1;
    LONG order = 1;
};

class OneBendDefinition : public FeatureDefinition {
public:
    explicit OneBendDefinition(OneBendValues values, std::vector<EntityReference> sides = {})
        : m_values(values), m_sides(std::move(sides)) {}
    /// The bend's inner and outer cylinders as the part has them now (those still found).
    std::vector<kernel::Shape> DescribedFaces(const std::vector<kernel::Shape>& solids) const override;
    std::wstring TypeName() const override { return hostapi::kTypeOneBend; }
    std::wstring DefaultBaseName() const override { return L"Bend"; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    const OneBendValues& Values() const { return m_values; }
    OneBendValues& MutableValues() { return m_values; }
    /// The bend's inner and outer cylinders as it was found.
    const std::vector<EntityReference>& Sides() const { return m_sides; }

private:
    OneBendValues m_values;
    std::vector<EntityReference> m_sides;
};

/// The values of IModelDoc::InsertSheetMetalBaseFlange.
struct BaseFlangeValues {
    double thickness = 0.0;
    bool reverse = false;
    double radius = 0.0;
    double depth1 = 0.0;
    double depth2 = 0.0;
    bool flipExtrude = false;
    LONG endCondition1 = 0;
    LONG endCondition2 = 0;
    LONG direction = 1;
};

/// Why the values cannot make a base flange; empty when they can.
std::string RefusalOf(const BaseFlangeValues& values);

/// The points of an open run of lines in order, from the end of the first line as drawn that
/// the run leaves from; an error for curves that are not lines or do not make one open run.
kernel::Result<std::vector<kernel::Point>> RunOfLines(const std::vector<kernel::SketchCurve>& curves);
/// The open run (in a plane of the normal) thickened by thickness to its right (right) or
/// left, each corner bent round the inner radius, as a planar face; its ends square to it.
kernel::Result<kernel::Shape> ThickenedRun(const std::vector<kernel::Point>& run, const kernel::Vector& normal,
                                           double thickness, double radius, bool right);

class BaseFlangeDefinition : public SheetMetalChildDefinition {
public:
    BaseFlangeDefinition(CComPtr<HostFeature> sketch, CComPtr<HostFeature> sheetMetal, BaseFlangeValues values);

    std::wstring TypeName() const override { return hostapi::kTypeBaseFlange; }
    std::wstring DefaultBaseName() const override { return L"Base-Flange"; }
    HostFeature* ProfileSketch() const override { return m_sketch; }
    std::vector<HostFeature*> ReferencedFeatures() const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    bool AddsMaterial() const override { return true; }

    const BaseFlangeValues& Values() const { return m_values; }
    BaseFlangeValues& MutableValues() { return m_values; }

private:
    CComPtr<HostFeature> m_sketch;
    BaseFlangeValues m_values;
};

/// What an edge flange, hem, miter flange or sketched bend keeps: the values as the call gave
/// them, by name, with the entities and the sketch it was made on. An edge flange or hem adds
/// its bend and wall along its edges, a miter flange its profile along its chain of edges
/// (MiterFlangeGeometry.h); a sketched bend bends the sheet along its line. An edge flange cuts
/// the closed loops inside its profile's outline through its wall. Rebuilding fails when what
/// it was made on is gone, the wall cannot be formed or a loop cannot be cut through it.
struct RecordedValues {
    std::vector<std::pair<std::string, double>> values;

    double Get(const std::string& name) const;
    void Set(const std::string& name, double value);
};

class RecordedSheetMetalDefinition : public SheetMetalChildDefinition {
public:
    RecordedSheetMetalDefinition(std::wstring typeName, std::wstring baseName, CComPtr<HostFeature> sheetMetal,
                                 CComPtr<HostFeature> sketch, std::vector<EntityReference> entities,
                                 RecordedValues values);

    std::wstring TypeName() const override { return m_typeName; }
    std::wstring DefaultBaseName() const override { return m_baseName; }
    HostFeature* ProfileSketch() const override { return m_sketch; }
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    bool AddsMaterial() const override { return FormsWall(); }

    const RecordedValues& Values() const { return m_values; }
    RecordedValues& MutableValues() { return m_values; }
    const std::vector<EntityReference>& Entities() const { return m_entities; }

private:
    /// Edge flanges and hems give the part their bend and wall.
    bool FormsWall() const;
    /// A sketched bend bends the sheet along its sketch's line (SketchedBendGeometry.h).
    kernel::Status BendAlongSketch(std::vector<kernel::Shape>& solids) const;
    /// The bend and wall along the edge: the sheet's end at the edge turned about a line the
    /// inner radius away on the side of the sheet's face, then swept on by the wall's length.
    /// The bend and wall of the flange along the edge. An edge flange of position 2 stands with
    /// its inner face on the edge (the edge is the flange's inner virtual sharp): the sheet is
    /// cut back to where the bend starts, and trim receives what is cut off. An edge flange's
    /// wall has its profile's cut-outs cut through it.
    kernel::Result<kernel::Shape> WallAlong(const std::vector<kernel::Shape>& solids, const kernel::Shape& edge,
                                            kernel::Shape* trim = nullptr) const;

    std::wstring m_typeName;
    std::wstring m_baseName;
    CComPtr<HostFeature> m_sketch;
    std::vector<EntityReference> m_entities;
    RecordedValues m_values;
    mutable std::vector<kernel::Shape> m_used;
};

/// The "SheetMetal" of the part that comes before position (the last one), or null.
HostFeature* SheetMetalBefore(const PartModel& part, int position);

}  // namespace hoststandin::detail
