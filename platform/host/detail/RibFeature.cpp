// Ribs: the wall grown from the open profile of a sketch through the kernel, fused with the
// part; the rib calls of the document and the rib's definition data.
#include "platform/host/detail/RibFeature.h"

#include "platform/host/IRibFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/Sketch.h"
#include "platform/kernel/Rib.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// Each rib call packs its arguments into RibValues, and CreateRib checks them, takes the sketch to
// build on and adds a RibDefinition to the part. When the definition is applied, it grows the wall
// afresh from the sketch and the solids it is handed, then has CombineWithPart unite the two.
// PatternTool gives the same wall without touching the solids. RibData, the definition data, owns
// a definition of its own whose values can be set, which is why the values are checked again when
// the wall is built.
class RibData final : public FeatureData<IRibFeatureData, RibDefinition> {
public:
    RibData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<RibDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IRibFeatureData") {}

    HOSTSTANDIN_KIND_REAL(Thickness, thickness)
    HOSTSTANDIN_KIND_FLAG(IsTwoSided, twoSided)
    HOSTSTANDIN_KIND_FLAG(FlipSide, flipSide)
    HOSTSTANDIN_KIND_FLAG(NormalToSketch, normalToSketch)
    HOSTSTANDIN_KIND_FLAG(Drafted, drafted)
    HOSTSTANDIN_KIND_REAL(DraftAngle, draftAngle)
    HOSTSTANDIN_KIND_FLAG(ReverseThicknessDirection, reverseThicknessSide)
    HOSTSTANDIN_KIND_VALUE(ReferenceEdgeIndex, LONG, referenceEdge)
    HOSTSTANDIN_KIND_FLAG(DraftOutward, draftOutward)
};

// The values and the state of the sketch or part are refused under this one error code; errors of
// the kernel itself are passed on unchanged.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

}  // namespace

// The finite test comes first because a NaN thickness would pass the comparison with zero. The
// default thickness of 0.0 is refused too, so a caller has to give one.
std::string RefusalOf(const RibValues& values) {
    if (!std::isfinite(values.thickness) || values.thickness <= 0.0) return "a rib's thickness must be positive";
    // The drafted flag alone does no harm: with an angle of 0.0 the wall is the undrafted one. An
    // angle of 0.05 with the flag set is refused.
    if (values.drafted && values.draftAngle != 0.0) return "a drafted rib is not offered";
    return {};
}

RibDefinition::RibDefinition(CComPtr<HostFeature> sketch, RibValues values)
    : m_sketch(std::move(sketch)), m_values(values) {}

// Leaves the solids as they are and returns the wall as a tool that adds material. The checks run
// from the values to the sketch to the part, so the first thing amiss gives the message.
kernel::Result<FeatureTool> RibDefinition::PatternTool(const std::vector<kernel::Shape>& solids) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    // The definition keeps its sketch alive by reference, so the sketch can be marked deleted
    // while the pointer still holds.
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return Refused("the rib's sketch is gone");
    const SketchDefinition& sketch = *m_sketch->Sketch();
    if (sketch.Frame().spatial) return Refused("a rib is drawn in a planar sketch");
    if (solids.empty()) return Refused("a rib needs a body to stand on");
    const std::vector<kernel::SketchCurve> profile = sketch.ProfileCurves();
    if (profile.empty()) return Refused("the rib's sketch has no profile");
    kernel::RibForm form;
    form.growth = m_values.normalToSketch ? kernel::RibGrowth::AlongNormal : kernel::RibGrowth::InSketchPlane;
    form.thickness = m_values.thickness;
    // twoSided wins: reverseThicknessSide is looked at only for a wall thickened to one side.
    form.side = m_values.twoSided ? kernel::RibThicknessSide::Both
                                  : (m_values.reverseThicknessSide ? kernel::RibThicknessSide::Second
                                                                   : kernel::RibThicknessSide::First);
    form.flipped = m_values.flipSide;
    auto wall = kernel::ribWall(CompoundOf(solids), profile, kernel::Plane{sketch.Frame().origin, sketch.Frame().normal},
                                form);
    if (!wall) return wall.error();
    return FeatureTool{*wall, FeatureTool::Effect::Add};
}

kernel::Status RibDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// An error from PatternTool returns before CombineWithPart is reached, so the solids and the
// history stay untouched by a refused rib.
kernel::Status RibDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    auto tool = PatternTool(solids);
    if (!tool) return tool.error();
    return CombineWithPart(tool->solid, false, true, solids, history);
}

std::unique_ptr<FeatureDefinition> RibDefinition::Clone() const { return std::make_unique<RibDefinition>(*this); }

CComPtr<IDispatch> RibDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<RibData>(feature, *this);
}

// ---- the document's rib calls ------------------------------------------------------------------------

namespace {

// The calls pass their flags as SHORT, and whatever is not zero counts as true, so both 1 and -1
// switch a flag on.
RibValues RibValuesOf(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge, SHORT flipSide,
                      SHORT drafted, SHORT draftOutward, double draftAngle, SHORT normalToSketch) {
    RibValues values;
    values.twoSided = twoSided != 0;
    values.reverseThicknessSide = reverseThicknessSide != 0;
    values.thickness = thickness;
    values.referenceEdge = referenceEdge;
    values.flipSide = flipSide != 0;
    values.drafted = drafted != 0;
    values.draftOutward = draftOutward != 0;
    values.draftAngle = draftAngle;
    values.normalToSketch = normalToSketch != 0;
    return values;
}

}  // namespace

// This call has no argument for the growth direction; the final 0 makes the rib grow in the
// sketch's plane.
HRESULT HostDocument::InsertRib(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                                SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertRib");
    return CreateRib(RibValuesOf(twoSided, reverseThicknessSide, thickness, referenceEdge, flipSide, drafted,
                                 draftOutward, draftAngle, 0));
}

HRESULT HostDocument::InsertRib2(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                                 SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle,
                                 SHORT normalToSketch) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertRib2");
    return CreateRib(RibValuesOf(twoSided, reverseThicknessSide, thickness, referenceEdge, flipSide, drafted,
                                 draftOutward, draftAngle, normalToSketch));
}

// Without a live part the call fails with E_FAIL; a missing sketch or refused values give S_FALSE
// and leave the reason in lastFailure. That text is cleared first so that it speaks of this call.
HRESULT HostDocument::CreateRib(const RibValues& values) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        CComPtr<HostFeature> sketch = SketchToBuildOn();
        if (!sketch) {
            m_part->lastFailure = "there is no sketch to make a rib from: none is edited or selected";
            return S_FALSE;
        }
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<RibDefinition>(sketch, values));
        if (made == nullptr) return S_FALSE;
        // The selection is dropped after success only, so a refused call leaves it in place for
        // another try.
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
