// Patterns of features in a host document: linear (and rectangular), circular, mirror and
// sketch-driven. Each repeats what its seed features add or take away at the places it
// defines, leaving out the instances it skips.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"
#include "platform/kernel/Transform.h"

#include <optional>
#include <string>
#include <vector>

namespace hoststandin::detail {

/// A direction of a pattern: a reference axis feature (read when the pattern is made again)
/// or the line of a straight edge as it was selected.
struct PatternReference {
    CComPtr<HostFeature> axis;
    kernel::Axis line;
    /// The straight edge selected, when it was one (its line is the direction).
    std::optional<EntityReference> edge;

    std::optional<kernel::Axis> Resolve() const;
};

/// A mirror plane: a reference plane feature (read when the pattern is made again) or the
/// plane of a planar face as it was selected.
struct MirrorReference {
    CComPtr<HostFeature> plane;
    kernel::Plane fixed;
    /// The planar face selected, when it was one (its plane is the fixed plane).
    std::optional<EntityReference> face;

    std::optional<kernel::Plane> Resolve() const;
};

struct LinearPatternValues {
    LONG count1 = 1;
    LONG count2 = 1;
    double spacing1 = 0.0;
    double spacing2 = 0.0;
    bool reverse1 = false;
    bool reverse2 = false;
    std::vector<LONG> skipped;
    bool geometryPattern = false;
    bool varySketch = false;
    /// Only the seed repeats along the second direction.
    bool seedOnly = false;
};

struct CircularPatternValues {
    LONG count = 1;
    double spacing = 0.0;
    bool reverse = false;
    std::vector<LONG> skipped;
    bool geometryPattern = false;
    /// The spacing is the whole angle, shared out between the instances.
    bool equalSpacing = false;
    bool varySketch = false;
};

struct MirrorValues {
    bool geometryPattern = false;
};

struct SketchPatternValues {
    bool useCentroid = true;
    bool geometryPattern = false;
};

/// Why the values cannot make a pattern; empty when they can.
std::string RefusalOf(const LinearPatternValues& values);
std::string RefusalOf(const CircularPatternValues& values);

/// What every pattern shares: its seeds, and the repeat of their tools by a set of placements.
class PatternDefinition : public FeatureDefinition {
public:
    explicit PatternDefinition(std::vector<CComPtr<HostFeature>> seeds) : m_seeds(std::move(seeds)) {}

    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    /// The seeds, then the references (axes, planes, sketch).
    std::vector<HostFeature*> ReferencedFeatures() const override;

    const std::vector<CComPtr<HostFeature>>& Seeds() const { return m_seeds; }

protected:
    /// Where the instances go, the seed's own place left out; an error when the references
    /// are gone. tools holds the seeds' tools, for placements that depend on them.
    virtual kernel::Result<std::vector<kernel::Transform>> Placements(const std::vector<FeatureTool>& tools) const = 0;
    /// The features the pattern refers to besides its seeds.
    virtual std::vector<HostFeature*> References() const { return {}; }

    std::vector<CComPtr<HostFeature>> m_seeds;
};

class LinearPatternDefinition : public PatternDefinition {
public:
    LinearPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, PatternReference first,
                            std::optional<PatternReference> second, LinearPatternValues values);

    std::wstring TypeName() const override { return hostapi::kTypeLinearPattern; }
    std::wstring DefaultBaseName() const override { return L"LPattern"; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    bool SameAs(const FeatureDefinition& other) const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    const LinearPatternValues& Values() const { return m_values; }
    LinearPatternValues& MutableValues() { return m_values; }
    const PatternReference& FirstDirection() const { return m_first; }
    const std::optional<PatternReference>& SecondDirection() const { return m_second; }

private:
    kernel::Result<std::vector<kernel::Transform>> Placements(const std::vector<FeatureTool>& tools) const override;
    std::vector<HostFeature*> References() const override;

    PatternReference m_first;
    std::optional<PatternReference> m_second;
    LinearPatternValues m_values;
};

class CircularPatternDefinition : public PatternDefinition {
public:
    CircularPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, PatternReference axis,
                              CircularPatternValues values);

    std::wstring TypeName() const override { return hostapi::kTypeCircularPattern; }
    std::wstring DefaultBaseName() const override { return L"CirPattern"; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    bool SameAs(const FeatureDefinition& other) const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    const CircularPatternValues& Values() const { return m_values; }
    CircularPatternValues& MutableValues() { return m_values; }
    const PatternReference& AxisReference() const { return m_axis; }

private:
    kernel::Result<std::vector<kernel::Transform>> Placements(const std::vector<FeatureTool>& tools) const override;
    std::vector<HostFeature*> References() const override;

    PatternReference m_axis;
    CircularPatternValues m_values;
};

class MirrorPatternDefinition : public PatternDefinition {
public:
    MirrorPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, MirrorReference plane, MirrorValues values);

    std::wstring TypeName() const override { return hostapi::kTypeMirrorPattern; }
    std::wstring DefaultBaseName() const override { return L"Mirror"; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    const MirrorValues& Values() const { return m_values; }
    MirrorValues& MutableValues() { return m_values; }
    const MirrorReference& PlaneReference() const { return m_plane; }

private:
    kernel::Result<std::vector<kernel::Transform>> Placements(const std::vector<FeatureTool>& tools) const override;
    std::vector<HostFeature*> References() const override;

    MirrorReference m_plane;
    MirrorValues m_values;
};

class SketchPatternDefinition : public PatternDefinition {
public:
    SketchPatternDefinition(std::vector<CComPtr<HostFeature>> seeds, CComPtr<HostFeature> sketch,
                            SketchPatternValues values);

    std::wstring TypeName() const override { return hostapi::kTypeSketchPattern; }
    std::wstring DefaultBaseName() const override { return L"SketchPattern"; }
    HostFeature* ProfileSketch() const override { return m_sketch; }
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    const SketchPatternValues& Values() const { return m_values; }
    SketchPatternValues& MutableValues() { return m_values; }
    /// The points of the sketch the instances go to.
    std::vector<kernel::Point> Points() const;

private:
    kernel::Result<std::vector<kernel::Transform>> Placements(const std::vector<FeatureTool>& tools) const override;
    std::vector<HostFeature*> References() const override;

    CComPtr<HostFeature> m_sketch;
    SketchPatternValues m_values;
};

}  // namespace hoststandin::detail
