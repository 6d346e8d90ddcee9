// Sweeps and lofts of a host document: a profile moved along a path sketch, and a skin
// through the profiles of several sketches, each fused with the part or cut from it.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/PartModel.h"

#include <string>
#include <vector>

namespace hoststandin::detail {

/// The values of the sweep calls that shape the sweep, and those kept as they came.
struct SweepValues {
    bool cut = false;
    SHORT twistControl = 0;
    bool merge = true;
    SHORT propagate = 0;
    SHORT alignment = 0;
    SHORT keepTangency = 0;
    SHORT advancedSmoothing = 0;
    SHORT startMatching = 0;
    SHORT endMatching = 0;
    SHORT pathAlignment = 0;
    double twistAngle = 0.0;
    double thickness1 = 0.0;
    double thickness2 = 0.0;
    SHORT thinType = 0;
    SHORT useFeatureScope = 1;
    SHORT useAutoSelect = 1;
    SHORT mergeSmoothFaces = 0;
};

/// Why the values cannot make a sweep; empty when they can.
std::string RefusalOf(const SweepValues& values);

class SweepDefinition : public FeatureDefinition {
public:
    /// guide: a sketch of a guide curve the profile keeps meeting, or null.
    SweepDefinition(CComPtr<HostFeature> profile, CComPtr<HostFeature> path, SweepValues values,
                    CComPtr<HostFeature> guide = nullptr);

    std::wstring TypeName() const override { return m_values.cut ? hostapi::kTypeSweepCut : hostapi::kTypeSweep; }
    std::wstring DefaultBaseName() const override { return m_values.cut ? L"Cut-Sweep" : L"Sweep"; }
    HostFeature* ProfileSketch() const override { return m_profile; }
    std::vector<HostFeature*> SubFeatureList() const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override { return SubFeatureList(); }
    std::vector<HostFeature*> AbsorbedFeatures() const override { return SubFeatureList(); }
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    bool AddsMaterial() const override { return !m_values.cut; }

    const SweepValues& Values() const { return m_values; }
    SweepValues& MutableValues() { return m_values; }
    HostFeature* PathSketch() const { return m_path; }
    HostFeature* GuideSketch() const { return m_guide; }

private:
    CComPtr<HostFeature> m_profile;
    CComPtr<HostFeature> m_path;
    CComPtr<HostFeature> m_guide;
    SweepValues m_values;
};

struct LoftValues {
    bool closed = false;
    bool merge = true;
    bool ruled = false;
    SHORT keepTangency = 0;
    SHORT startMatching = 0;
    SHORT endMatching = 0;
    double thickness1 = 0.0;
    double thickness2 = 0.0;
    SHORT thinType = 0;
};

class LoftDefinition : public FeatureDefinition {
public:
    /// guide: a sketch of a guide curve the loft's side follows between its profiles, or null.
    LoftDefinition(std::vector<CComPtr<HostFeature>> profiles, LoftValues values, CComPtr<HostFeature> guide = nullptr);

    std::wstring TypeName() const override { return hostapi::kTypeLoft; }
    std::wstring DefaultBaseName() const override { return L"Loft"; }
    HostFeature* ProfileSketch() const override { return m_profiles.empty() ? nullptr : m_profiles.front().p; }
    std::vector<HostFeature*> SubFeatureList() const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override { return SubFeatureList(); }
    std::vector<HostFeature*> AbsorbedFeatures() const override { return SubFeatureList(); }
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    bool AddsMaterial() const override { return true; }

    const LoftValues& Values() const { return m_values; }
    LoftValues& MutableValues() { return m_values; }
    std::size_t ProfileCount() const { return m_profiles.size(); }
    const std::vector<CComPtr<HostFeature>>& Profiles() const { return m_profiles; }
    HostFeature* GuideSketch() const { return m_guide; }

private:
    std::vector<CComPtr<HostFeature>> m_profiles;
    LoftValues m_values;
    CComPtr<HostFeature> m_guide;
};

}  // namespace hoststandin::detail
