// Sweeps and lofts: the profile regions of sketches moved along a path or skinned through
// in order by the kernel, fused with the part or cut from it; their calls on the document
// and the feature manager, and their definition data.
#include "platform/host/detail/SweepLoftFeatures.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ILoftFeatureData.h"
#include "platform/host/ISweepFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/GuidedLoft.h"
#include "platform/kernel/Loft.h"
#include "platform/kernel/SketchRegions.h"
#include "platform/kernel/Sweep.h"
#include <optional>

#include <cmath>

namespace hoststandin::detail {

namespace {

// Builds sweeps and lofts from sketch features and reports them back to callers. A call on the
// document reads the selection, checks it and adds a definition to the part. The definition refers
// to its sketches and holds no geometry, so PatternTool reads their curves anew on each run and
// returns a solid marked to add or remove, which ApplyEffect combines with the part's solids.
// SweepData and LoftData answer queries from a definition of their own. Refusals within a
// definition travel as kernel errors, those of the document calls as text in lastFailure with
// S_FALSE.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

/// The live sketch of a feature the sweep or loft is built on; null when it is gone.
const SketchDefinition* LiveSketchOf(const CComPtr<HostFeature>& feature) {
    // A counted reference keeps the object of a deleted feature alive, so a pointer that is not
    // null proves nothing and the deleted mark is tested as well. Callers need one null test for a
    // missing feature, a deleted one and one that has no sketch.
    if (!feature || feature->deleted) return nullptr;
    return feature->Sketch();
}

// Plain values are answered from the stored definition. The getters that hand out sketches also
// need a live part and m_access, and answer S_FALSE without access. Values such as the twist angle
// and the wall thicknesses come back as stored, although PatternTool does not use them.
class SweepData final : public FeatureData<ISweepFeatureData, SweepDefinition> {
public:
    SweepData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<SweepDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ISweepFeatureData") {}

    HOSTSTANDIN_KIND_VALUE(TwistControlType, SHORT, twistControl)
    HOSTSTANDIN_KIND_FLAG(MergeResult, merge)
    HRESULT GetTangentJointCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetTangentJointCount");
        if (count == nullptr) return E_POINTER;
        *count = 0;
        // Joints are counted from the tangent relations of the path sketch, not by measuring its
        // curves: two such relations give 2, and curves that merely meet smoothly add nothing. A
        // path that is gone gives 0 with S_OK.
        HostFeature* path = m_definition->PathSketch();
        if (path == nullptr || path->deleted || path->Sketch() == nullptr) return S_OK;
        for (const SketchRelationData& relation : path->Sketch()->relations)
            if (relation.name == hostapi::kRelationTangent) ++*count;
        return S_OK;
    }
    HRESULT GetProfile(IDispatch** profile) override {
        HOSTSTANDIN_DATA_ENTER("GetProfile");
        return HandOut(m_definition->ProfileSketch(), profile);
    }
    HRESULT GetPath(IDispatch** path) override {
        HOSTSTANDIN_DATA_ENTER("GetPath");
        return HandOut(m_definition->PathSketch(), path);
    }
    // Give deduces T from the pointer and from the value, so both must agree exactly. A bare 0 is
    // an int and would not compile against a LONG pointer, which is why the getters here spell out
    // or cast their types.
    HRESULT GetFeatureScopeBodiesCount(LONG* count) override { return Give("GetFeatureScopeBodiesCount", count, LONG{0}); }
    HRESULT GetGuideCurvesCount(SHORT* count) override {
        // The definition holds one guide at most, so the answer is 0 or 1. Only the pointer is
        // tested, so a deleted guide sketch still counts.
        return Give("GetGuideCurvesCount", count, SHORT{m_definition->GuideSketch() != nullptr ? SHORT{1} : SHORT{0}});
    }
    HRESULT GetStartTwistType(SHORT* type) override { return Give("GetStartTwistType", type, Values().startMatching); }
    HRESULT GetEndTwistType(SHORT* type) override { return Give("GetEndTwistType", type, Values().endMatching); }
    HRESULT GetPathAlignment(LONG* alignment) override {
        return Give("GetPathAlignment", alignment, static_cast<LONG>(Values().pathAlignment));
    }
    HRESULT GetTangentPropagation(VARIANT_BOOL* out) override { return Flag("GetTangentPropagation", out, Values().propagate); }
    HRESULT GetAlignEndFaces(VARIANT_BOOL* out) override { return Flag("GetAlignEndFaces", out, Values().alignment); }
    HRESULT GetMaintainTangency(VARIANT_BOOL* out) override { return Flag("GetMaintainTangency", out, Values().keepTangency); }
    HRESULT GetAdvancedSmoothing(VARIANT_BOOL* out) override {
        return Flag("GetAdvancedSmoothing", out, Values().advancedSmoothing);
    }
    HRESULT GetFeatureScope(VARIANT_BOOL* out) override { return Flag("GetFeatureScope", out, Values().useFeatureScope); }
    HRESULT GetAutoSelect(VARIANT_BOOL* out) override { return Flag("GetAutoSelect", out, Values().useAutoSelect); }
    HRESULT GetMergeSmoothFaces(VARIANT_BOOL* out) override {
        return Flag("GetMergeSmoothFaces", out, Values().mergeSmoothFaces);
    }
    // Always false, because CreateSweep refuses a thin sweep. The wall type and thicknesses below
    // are kept values without a wall behind them.
    HRESULT GetThinFeature(VARIANT_BOOL* out) override { return Flag("GetThinFeature", out, 0); }
    HRESULT GetThinWallType(SHORT* type) override { return Give("GetThinWallType", type, Values().thinType); }
    HRESULT GetWallThickness(VARIANT_BOOL forward, double* thickness) override {
        return Give("GetWallThickness", thickness, forward != VARIANT_FALSE ? Values().thickness1 : Values().thickness2);
    }
    HRESULT GetTwistAngle(double* angle) override { return Give("GetTwistAngle", angle, Values().twistAngle); }

private:
    const SweepValues& Values() const { return m_definition->Values(); }
    // Shared body of the value getters. The caller works out the value before the entry macro
    // runs, so an argument must not depend on anything that macro checks.
    template <class T>
    HRESULT Give(const char* name, T* out, T value) {
        HOSTSTANDIN_DATA_ENTER(name);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    HRESULT Flag(const char* name, VARIANT_BOOL* out, SHORT value) {
        // VARIANT_TRUE is -1, so a stored 1 cannot go out as it is; any value but 0 counts as set.
        return Give(name, out, value != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // The result is nulled before the other checks, so every later failure leaves the caller with
    // null. E_FAIL tells of a part that is gone, S_FALSE of missing access or a missing sketch.
    HRESULT HandOut(HostFeature* sketch, IDispatch** out) {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!LivePart()) return E_FAIL;
        if (!m_access || sketch == nullptr || sketch->deleted) return S_FALSE;
        // The caller receives a reference of its own and has to release it.
        IFeature* feature = sketch;
        feature->AddRef();
        *out = feature;
        return S_OK;
    }
};

// Works as SweepData does, on a loft's definition. Several getters give fixed answers because
// LoftValues has no field for them: tangent lengths of 1, no reversed tangents, no sections and no
// thin wall.
class LoftData final : public FeatureData<ILoftFeatureData, LoftDefinition> {
public:
    LoftData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<LoftDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ILoftFeatureData") {}

    HOSTSTANDIN_KIND_FLAG(MergeResult, merge)
    HOSTSTANDIN_KIND_FLAG(Ruled, ruled)
    HRESULT GetProfileCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetProfileCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->ProfileCount());
        return S_OK;
    }
    HRESULT GetProfiles(VARIANT* profiles) override {
        if (profiles == nullptr) return E_POINTER;
        // VariantInit marks the variant empty without freeing what it held, so the caller must
        // pass one that owns nothing. Done this early, it leaves an empty variant on every later
        // failure.
        VariantInit(profiles);
        HOSTSTANDIN_DATA_ENTER("GetProfiles");
        if (!LivePart()) return E_FAIL;
        if (!m_access) return S_FALSE;
        std::vector<CComPtr<IDispatch>> list;
        for (const CComPtr<HostFeature>& profile : m_definition->Profiles()) {
            // One missing profile withholds the whole list. The position in the array is the
            // position in the loft, and a shortened array would shift the profiles after the gap.
            if (!profile || profile->deleted) return S_FALSE;
            IFeature* feature = profile.p;
            list.emplace_back(feature);
        }
        return StoreDispatchArray(list, profiles);
    }
    HRESULT GetCenterLine(IDispatch** centreLine) override {
        if (centreLine == nullptr) return E_POINTER;
        *centreLine = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetCenterLine");
        // The definition stores no centre line, so the answer is null with S_FALSE.
        return S_FALSE;
    }
    HRESULT GetFeatureScopeBodiesCount(LONG* count) override { return Give("GetFeatureScopeBodiesCount", count, LONG{0}); }
    HRESULT GetGuideCurvesCount(SHORT* count) override {
        return Give("GetGuideCurvesCount", count, SHORT{m_definition->GuideSketch() != nullptr ? SHORT{1} : SHORT{0}});
    }
    // Constant because LoftDefinition::PatternTool returns the Add effect on both of its
    // successful paths.
    HRESULT GetIsBossFeature(VARIANT_BOOL* boss) override { return Give("GetIsBossFeature", boss, VARIANT_TRUE); }
    HRESULT GetStartTangencyType(SHORT* type) override {
        return Give("GetStartTangencyType", type, m_definition->Values().startMatching);
    }
    HRESULT GetEndTangencyType(SHORT* type) override {
        return Give("GetEndTangencyType", type, m_definition->Values().endMatching);
    }
    HRESULT GetMaintainTangency(VARIANT_BOOL* keep) override {
        return Give("GetMaintainTangency", keep, m_definition->Values().keepTangency != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    HRESULT GetClose(VARIANT_BOOL* closed) override {
        return Give("GetClose", closed, m_definition->Values().closed ? VARIANT_TRUE : VARIANT_FALSE);
    }
    HRESULT GetStartTangentLength(double* length) override { return Give("GetStartTangentLength", length, 1.0); }
    HRESULT GetEndTangentLength(double* length) override { return Give("GetEndTangentLength", length, 1.0); }
    HRESULT GetStartTangentReversed(VARIANT_BOOL* out) override { return Give("GetStartTangentReversed", out, VARIANT_FALSE); }
    HRESULT GetEndTangentReversed(VARIANT_BOOL* out) override { return Give("GetEndTangentReversed", out, VARIANT_FALSE); }
    HRESULT GetAdvancedSmoothing(VARIANT_BOOL* out) override { return Give("GetAdvancedSmoothing", out, VARIANT_FALSE); }
    HRESULT GetNumberOfSections(double* sections) override { return Give("GetNumberOfSections", sections, 0.0); }
    HRESULT GetThinFeature(VARIANT_BOOL* thin) override { return Give("GetThinFeature", thin, VARIANT_FALSE); }
    HRESULT GetThinWallType(SHORT* type) override { return Give("GetThinWallType", type, m_definition->Values().thinType); }
    HRESULT GetWallThickness(VARIANT_BOOL forward, double* thickness) override {
        return Give("GetWallThickness", thickness,
                    forward != VARIANT_FALSE ? m_definition->Values().thickness1 : m_definition->Values().thickness2);
    }

private:
    template <class T>
    HRESULT Give(const char* name, T* out, T value) {
        HOSTSTANDIN_DATA_ENTER(name);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
};

// Last step shared by sweeps and lofts. A tool that failed returns its error before solids or
// history are touched, so a refused feature leaves the part's solids as they were.
kernel::Status ApplyEffect(const kernel::Result<FeatureTool>& tool, bool merge, std::vector<kernel::Shape>& solids,
                           kernel::ShapeHistory& history) {
    if (!tool) return tool.error();
    return CombineWithPart(tool->solid, tool->effect == FeatureTool::Effect::Remove, merge, solids, history);
}

}  // namespace

// ---- sweeps ---------------------------------------------------------------------------------------------

std::string RefusalOf(const SweepValues& values) {
    // Asked when the sweep is created and again in PatternTool, because MutableValues lets the
    // values change in between.
    if (values.twistControl != hostapi::kSweepFollowPath && values.twistControl != hostapi::kSweepKeepNormalConstant)
        return "twist control " + std::to_string(values.twistControl) + " is not offered";
    return {};
}

SweepDefinition::SweepDefinition(CComPtr<HostFeature> profile, CComPtr<HostFeature> path, SweepValues values,
                                 CComPtr<HostFeature> guide)
    : m_profile(std::move(profile)), m_path(std::move(path)), m_guide(std::move(guide)), m_values(values) {}

// The order is profile, path, guide. ReferencedFeatures and AbsorbedFeatures return this same
// list, so a sketch added here changes those answers too. The pointers are borrowed; the
// definition's members hold the references.
std::vector<HostFeature*> SweepDefinition::SubFeatureList() const {
    if (m_guide) return {m_profile.p, m_path.p, m_guide.p};
    return {m_profile.p, m_path.p};
}

// The part's solids are left unnamed because the tool depends on the sketches and values alone.
// Each sketch is looked up again here, since it may have been deleted after the sweep was made.
kernel::Result<FeatureTool> SweepDefinition::PatternTool(const std::vector<kernel::Shape>&) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    const SketchDefinition* profile = LiveSketchOf(m_profile);
    const SketchDefinition* path = LiveSketchOf(m_path);
    if (profile == nullptr) return Refused("the sweep's profile sketch is gone");
    if (path == nullptr) return Refused("the sweep's path sketch is gone");
    // The sketches are read in two ways: the profile gives bounded regions to be swept, while path
    // and guide each give one path shape to follow.
    auto regions = profile->Regions();
    if (!regions) return Refused("the sweep's profile: " + regions.error().message);
    auto spine = kernel::makeSketchPath(path->ProfileCurves());
    if (!spine) return Refused("the sweep's path: " + spine.error().message);
    // Everything but the constant normal falls to FollowPath, which is right only because
    // RefusalOf has already turned the other controls away. A new twist control has to be added in
    // both places.
    const kernel::SweepOrientation orientation = m_values.twistControl == hostapi::kSweepKeepNormalConstant
                                                     ? kernel::SweepOrientation::KeepNormal
                                                     : kernel::SweepOrientation::FollowPath;
    std::optional<kernel::Shape> rail;
    if (m_guide) {
        const SketchDefinition* guide = LiveSketchOf(m_guide);
        // A guide that was given but is gone refuses the sweep; going on without it would quietly
        // change the shape.
        if (guide == nullptr) return Refused("the sweep's guide curve sketch is gone");
        auto curve = kernel::makeSketchPath(guide->ProfileCurves());
        if (!curve) return Refused("the sweep's guide curve: " + curve.error().message);
        rail = *curve;
    }
    std::vector<kernel::Shape> pieces;
    // Regions are swept one at a time along the same spine, and the first that fails ends the
    // whole sweep, so no partial tool is returned.
    for (const kernel::Shape& region : *regions) {
        auto swept = rail ? kernel::sweepAlongPathWithGuide(region, *spine, *rail, orientation)
                          : kernel::sweepAlongPath(region, *spine, orientation);
        if (!swept) return swept.error();
        pieces.push_back(*swept);
    }
    // A single region is the tool already and skips the fuse. With two regions there are two
    // pieces, which fuseAll joins so that the part is combined with one solid.
    auto solid = pieces.size() == 1 ? kernel::Result<kernel::Shape>(pieces.front()) : kernel::fuseAll(pieces);
    if (!solid) return solid.error();
    return FeatureTool{*solid, m_values.cut ? FeatureTool::Effect::Remove : FeatureTool::Effect::Add};
}

kernel::Status SweepDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    // The history is dropped on return. Going through ApplyTracked keeps the tracked and untracked
    // results the same.
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Status SweepDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    return ApplyEffect(PatternTool(solids), m_values.merge, solids, history);
}

// The copy has its own values but shares the sketch features, since copying a CComPtr only adds a
// reference.
std::unique_ptr<FeatureDefinition> SweepDefinition::Clone() const { return std::make_unique<SweepDefinition>(*this); }

CComPtr<IDispatch> SweepDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<SweepData>(feature, *this);
}

// ---- lofts ----------------------------------------------------------------------------------------------

LoftDefinition::LoftDefinition(std::vector<CComPtr<HostFeature>> profiles, LoftValues values,
                               CComPtr<HostFeature> guide)
    : m_profiles(std::move(profiles)), m_values(values), m_guide(std::move(guide)) {}

// Profiles come in loft order, which ProfileSketch relies on when it returns the first, and the
// guide comes last. As with the sweep, this list also serves as the referenced and absorbed
// features.
std::vector<HostFeature*> LoftDefinition::SubFeatureList() const {
    std::vector<HostFeature*> list;
    for (const auto& profile : m_profiles) list.push_back(profile.p);
    if (m_guide) list.push_back(m_guide.p);
    return list;
}

kernel::Result<FeatureTool> LoftDefinition::PatternTool(const std::vector<kernel::Shape>&) const {
    if (m_profiles.size() < 2) return Refused("a loft runs through two profiles at least");
    std::vector<kernel::Shape> sections;
    // Sections are gathered in the order of m_profiles, and that order is the one the skin runs
    // through. Messages count from 1, so index 0 is reported as profile 1.
    for (std::size_t i = 0; i < m_profiles.size(); ++i) {
        const std::string which = "the loft's profile " + std::to_string(i + 1);
        const SketchDefinition* sketch = LiveSketchOf(m_profiles[i]);
        if (sketch == nullptr) return Refused(which + " is gone");
        auto regions = sketch->Regions();
        if (!regions) return Refused(which + ": " + regions.error().message);
        // Each profile has to supply exactly one section; with several regions there would be no
        // telling which one joins which on the next profile.
        if (regions->size() != 1) return Refused(which + " bounds more than one region");
        sections.push_back(regions->front());
    }
    if (m_guide) {
        const SketchDefinition* guide = LiveSketchOf(m_guide);
        if (guide == nullptr) return Refused("the loft's guide curve sketch is gone");
        // loftWithGuide takes neither a closed nor a ruled flag, so these options are refused here
        // instead of being dropped silently.
        if (m_values.closed || m_values.ruled) return Refused("a loft along a guide curve is open and smooth");
        auto curve = kernel::makeSketchPath(guide->ProfileCurves());
        if (!curve) return Refused("the loft's guide curve: " + curve.error().message);
        auto solid = kernel::loftWithGuide(sections, *curve);
        if (!solid) return solid.error();
        return FeatureTool{*solid, FeatureTool::Effect::Add};
    }
    if (m_values.closed) {
        // The count is tested before the first section is repeated, or two profiles would pass as
        // three. Profiles A, B, C become the sections A, B, C, A, which brings the skin back to
        // its start.
        if (sections.size() < 3) return Refused("a closed loft runs through three profiles at least");
        sections.push_back(sections.front());
    }
    auto solid = kernel::loft(sections, m_values.ruled);
    if (!solid) return solid.error();
    return FeatureTool{*solid, FeatureTool::Effect::Add};
}

// As for sweeps, the history is made only to be dropped.
kernel::Status LoftDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Status LoftDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    return ApplyEffect(PatternTool(solids), m_values.merge, solids, history);
}

// The clone's values can be edited alone, while its profiles and guide remain the same shared
// features.
std::unique_ptr<FeatureDefinition> LoftDefinition::Clone() const { return std::make_unique<LoftDefinition>(*this); }

CComPtr<IDispatch> LoftDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<LoftData>(feature, *this);
}

// ---- the calls ------------------------------------------------------------------------------------------

HRESULT HostDocument::CreateSweep(const SweepValues& values, SHORT thin, IFeature** feature) {
    // A document that is not live gives E_FAIL. Later refusals give S_FALSE and leave their reason
    // in lastFailure, which is cleared first so that no reason from an earlier call remains.
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        if (m_part->openSketch != nullptr) CloseSketch();
        // Finds the first selected object with the mark that is a sketch still placed in the part.
        // Other objects under the same mark are passed over, so a selected edge does not hide a
        // sketch behind it.
        auto sketchOf = [&](LONG mark) -> CComPtr<HostFeature> {
            for (const SelectedObject& selected : SelectedWithMark(mark)) {
                auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
                if (candidate != nullptr && candidate->Sketch() != nullptr && m_part->PositionOf(candidate) >= 0)
                    return CComPtr<HostFeature>(candidate);
            }
            return nullptr;
        };
        CComPtr<HostFeature> profile = sketchOf(1);
        CComPtr<HostFeature> path = sketchOf(4);
        if (!profile || !path) {
            m_part->lastFailure = "a sweep takes its profile sketch selected with mark 1 and its path sketch with mark 4";
            return S_FALSE;
        }
        if (profile.p == path.p) {
            m_part->lastFailure = "a sweep's profile and path are different sketches";
            return S_FALSE;
        }
        // A guide curve, selected with mark 2.
        CComPtr<HostFeature> guide = sketchOf(2);
        // The guide is optional: with nothing suitable under mark 2 it stays null and the sweep
        // runs without one. The pointers are compared because one sketch may be selected under two
        // marks.
        if (guide && (guide.p == profile.p || guide.p == path.p)) {
            m_part->lastFailure = "a sweep's guide curve is a sketch of its own";
            return S_FALSE;
        }
        if (thin != 0) {
            m_part->lastFailure = "a thin sweep is not offered";
            return S_FALSE;
        }
        // Refusing here gives the caller the reason before any feature is added to the part.
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<SweepDefinition>(profile, path, values, guide));
        if (made == nullptr) return S_FALSE;
        // The selection is cleared only once the feature exists, so after a refusal the caller can
        // correct the arguments and call again.
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            // This reference belongs to the caller, apart from those held by the part.
            made->AddRef();
        }
        return S_OK;
    });
}

// The two unnamed arguments are ignored. Tangency and matching values are stored for LoftData to
// give back, and PatternTool does not pass them to the kernel.
HRESULT HostDocument::InsertLoft(SHORT closed, SHORT keepTangency, SHORT, double, SHORT startMatching,
                                 SHORT endMatching, SHORT thin, double thickness1, double thickness2, SHORT thinType) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertLoft");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        if (m_part->openSketch != nullptr) CloseSketch();
        if (thin != 0) {
            m_part->lastFailure = "a thin loft is not offered";
            return S_FALSE;
        }
        std::vector<CComPtr<HostFeature>> profiles;
        CComPtr<HostFeature> guide;
        // The order of selection becomes the order of the loft. Mark 2 means the guide, and a
        // sketch with any other mark is a profile; objects that are not sketches of the part are
        // skipped.
        for (const SelectedObject& selected : m_part->selection) {
            auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
            if (candidate == nullptr || candidate->Sketch() == nullptr || m_part->PositionOf(candidate) < 0) continue;
            if (selected.mark == 2) {
                // A guide curve.
                if (guide) {
                    m_part->lastFailure = "a loft follows one guide curve";
                    return S_FALSE;
                }
                guide = candidate;
                continue;
            }
            profiles.emplace_back(candidate);
        }
        // Compared after the whole selection is read, because the guide may be selected before or
        // after the profile it repeats.
        for (const CComPtr<HostFeature>& profile : profiles) {
            if (guide && profile.p == guide.p) {
                m_part->lastFailure = "a loft's guide curve is a sketch of its own";
                return S_FALSE;
            }
        }
        // The guide does not count towards the two. The higher minimum of three for a closed loft
        // is left to PatternTool.
        if (profiles.size() < 2) {
            m_part->lastFailure = "a loft runs through two selected profile sketches at least";
            return S_FALSE;
        }
        // No argument sets merge or ruled, so a loft made here keeps their defaults: merged with
        // the part and smooth.
        LoftValues values;
        values.closed = closed != 0;
        values.keepTangency = keepTangency;
        values.startMatching = startMatching;
        values.endMatching = endMatching;
        // NaN and infinity are stored as 0; other numbers, negative ones included, are kept as
        // they came.
        values.thickness1 = std::isfinite(thickness1) ? thickness1 : 0.0;
        values.thickness2 = std::isfinite(thickness2) ? thickness2 : 0.0;
        values.thinType = thinType;
        HostFeature* made =
            m_part->AddGeometryFeature(std::make_unique<LoftDefinition>(std::move(profiles), values, guide));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
