// Revolves and revolved cuts: each region of the sketch turned about the axis through the
// kernel (the profile first turned back for a mid-plane or two-direction revolve, so that one
// revolution makes the whole solid), the pieces united, then fused with or cut from the part;
// their data object; and the document's revolve calls.
#include "platform/host/detail/RevolveFeature.h"
#include "platform/host/detail/FeatureScope.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IRevolveFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// Angles here are in radians. RefusalOf measures its limits against this value, and Tool snaps a
// nearly full total to exactly this number before it calls the kernel.
constexpr double kFullTurn = 6.283185307179586;
/// Angles this close to a full turn are one.
constexpr double kTurnTolerance = 1e-9;

// Refusals worded in this file carry InvalidArgument, while errors that come back from kernel
// calls are passed on as they are.
kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

/// The sketch line of an axis, in model coordinates; null when the sketch or the line is gone.
const kernel::LineSegment* SketchLine(const HostFeature* sketch, int segment) {
    // The feature pointer can outlive its use: it may be marked deleted, or hold no sketch at all,
    // so both are checked before the segment is looked up.
    if (sketch == nullptr || sketch->deleted || sketch->Sketch() == nullptr) return nullptr;
    const SketchSegmentData* found = sketch->Sketch()->FindSegment(segment);
    // get_if yields null for a segment that is not a straight line, so callers treat an arc like a
    // missing line. The pointer refers to the sketch's own data, so use it at once and store the
    // segment id instead.
    return found != nullptr ? std::get_if<kernel::LineSegment>(&found->curve) : nullptr;
}

// Getters and setters work on the definition held by this object; no setter here rebuilds the
// solid. Setters check little, because a valid combination of type and angles may only exist after
// several calls. RefusalOf judges the combination when the definition is applied.
class RevolveData final : public FeatureData<IRevolveFeatureData, RevolveDefinition> {
public:
    RevolveData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<RevolveDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IRevolveFeatureData") {}

    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetType");
        if (type == nullptr) return E_POINTER;
        *type = Arguments().type;
        return S_OK;
    }
    HRESULT SetType(LONG type) override {
        HOSTSTANDIN_DATA_ENTER("SetType");
        // Any number is accepted here; a type that is not offered is refused by RefusalOf when the
        // feature is applied.
        Arguments().type = type;
        return S_OK;
    }
    HRESULT GetReverseDirection(SHORT* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetReverseDirection");
        if (reverse == nullptr) return E_POINTER;
        *reverse = Arguments().reverse ? 1 : 0;
        return S_OK;
    }
    HRESULT SetReverseDirection(SHORT reverse) override {
        HOSTSTANDIN_DATA_ENTER("SetReverseDirection");
        Arguments().reverse = reverse != 0;
        return S_OK;
    }
    HRESULT GetAngle(SHORT forward, double* angle) override {
        HOSTSTANDIN_DATA_ENTER("GetAngle");
        if (angle == nullptr) return E_POINTER;
        *angle = forward != 0 ? Arguments().firstAngle : Arguments().secondAngle;
        return S_OK;
    }
    HRESULT SetAngle(SHORT forward, double angle) override {
        HOSTSTANDIN_DATA_ENTER("SetAngle");
        // Only infinities and NaN are turned away here. The permitted range depends on the type
        // and, for two directions, on the other angle, which the caller may still be about to
        // change.
        if (!std::isfinite(angle)) return E_INVALIDARG;
        (forward != 0 ? Arguments().firstAngle : Arguments().secondAngle) = angle;
        return S_OK;
    }
    HRESULT GetMerge(SHORT* merge) override {
        HOSTSTANDIN_DATA_ENTER("GetMerge");
        if (merge == nullptr) return E_POINTER;
        *merge = Arguments().merge ? 1 : 0;
        return S_OK;
    }
    HRESULT SetMerge(SHORT merge) override {
        HOSTSTANDIN_DATA_ENTER("SetMerge");
        Arguments().merge = merge != 0;
        return S_OK;
    }
    HRESULT GetFeatureScope(SHORT* scope) override {
        HOSTSTANDIN_DATA_ENTER("GetFeatureScope");
        if (scope == nullptr) return E_POINTER;
        *scope = Arguments().featureScope ? 1 : 0;
        return S_OK;
    }
    HRESULT SetFeatureScope(SHORT scope) override {
        HOSTSTANDIN_DATA_ENTER("SetFeatureScope");
        Arguments().featureScope = scope != 0;
        return S_OK;
    }
    HRESULT GetAutoSelect(SHORT* automatic) override {
        HOSTSTANDIN_DATA_ENTER("GetAutoSelect");
        if (automatic == nullptr) return E_POINTER;
        *automatic = Arguments().autoSelect ? 1 : 0;
        return S_OK;
    }
    HRESULT SetAutoSelect(SHORT automatic) override {
        HOSTSTANDIN_DATA_ENTER("SetAutoSelect");
        Arguments().autoSelect = automatic != 0;
        return S_OK;
    }
    HRESULT GetFeatureScopeBodyCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodyCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Arguments().scopeBodies.size());
        return S_OK;
    }
    HRESULT GetFeatureScopeBodies(VARIANT* bodies) override {
        if (bodies == nullptr) return E_POINTER;
        // The VARIANT is initialised before the checks that follow, so the caller can clear it
        // even when the call fails.
        VariantInit(bodies);
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodies");
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part) return E_FAIL;
        return GuardedCall([&] {
            const auto& context = part->Context();
            std::vector<CComPtr<IDispatch>> out;
            // A negative index marks a scope body that has no counterpart among the present
            // solids. It becomes a null entry instead of being skipped, so the other bodies keep
            // their positions.
            for (int index : ScopeBodyIndices(m_definition->Arguments().scopeBodies, context->Solids()))
                out.push_back(index >= 0 ? CComPtr<IDispatch>(MakeBody(context, index).p) : CComPtr<IDispatch>());
            return StoreDispatchArray(out, bodies);
        });
    }
    HRESULT GetContours(VARIANT* contours) override {
        if (contours == nullptr) return E_POINTER;
        VariantInit(contours);
        HOSTSTANDIN_DATA_ENTER("GetContours");
        // Tool revolves every region of the sketch and no contours are chosen one by one, so the
        // answer is an empty array with success.
        return GuardedCall([&] { return StoreDispatchArray({}, contours); });
    }
    HRESULT GetAxisType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetAxisType");
        if (type == nullptr) return E_POINTER;
        *type = m_definition->Axis().type;
        return S_OK;
    }
    HRESULT GetAxis(IDispatch** axis) override {
        if (axis == nullptr) return E_POINTER;
        *axis = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetAxis");
        if (!LivePart()) return E_FAIL;
        // S_FALSE still passes SUCCEEDED, so a caller has to test the returned pointer, which was
        // set to null above. SetAxis answers the same condition with E_FAIL.
        if (!m_access) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            const RevolveAxis& current = m_definition->Axis();
            if (current.type == hostapi::kSelectSketchSegment) {
                // The line may have vanished since the axis was stored, so it is looked up again
                // before an object is made for it.
                if (SketchLine(current.sketch, current.segment) == nullptr) return S_FALSE;
                *axis = static_cast<IDispatch*>(MakeSketchSegment(current.sketch, current.segment).Detach());
                return S_OK;
            }
            // The stored edge reference is turned into an object of the present part. An empty
            // list or a null first entry means that the edge can't be found, and Detach hands the
            // one reference held to the caller.
            std::vector<CComPtr<IDispatch>> edge = Wrappers({current.edge});
            if (edge.empty() || !edge.front()) return S_FALSE;
            *axis = edge.front().Detach();
            return S_OK;
        });
    }
    HRESULT SetAxis(IDispatch* axis) override {
        HOSTSTANDIN_DATA_ENTER("SetAxis");
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part) return E_FAIL;
        if (!m_access) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            // The new axis is put together apart and only installed at the end, so a refused
            // object leaves the former axis in place.
            RevolveAxis next;
            if (const SketchItem* item = SketchItem::From(axis)) {
                HostFeature* sketch = item->SketchFeature();
                // A sketch point, a sketch of another part and a segment that is not a straight
                // line are all refused; the axis has to be resolvable within this feature's own
                // part.
                if (item->Ref().point || sketch == nullptr || sketch->LivePart() != part ||
                    SketchLine(sketch, item->Ref().id) == nullptr)
                    return E_INVALIDARG;
                next.type = hostapi::kSelectSketchSegment;
                next.sketch = sketch;
                next.segment = item->Ref().id;
            } else {
                const kernel::Shape edge = SelectedEntityShape(axis, EntityBase::kEdge);
                // The null test must come first: EntityOf(axis) is dereferenced only once the
                // object is known to be an edge. Comparing contexts keeps out edges of other
                // parts.
                if (edge.isNull() || EntityOf(axis)->Context() != part->Context()) return E_INVALIDARG;
                auto line = kernel::curveInfo(edge);
                if (!line || line->kind != kernel::CurveKind::Line) return E_INVALIDARG;
                // A reference is stored instead of the shape itself, because AxisLine has to find
                // the edge again in whichever solids it is given at each rebuild.
                auto reference = EntityReference::Of(edge);
                if (!reference) return E_INVALIDARG;
                next.type = hostapi::kSelectEdge;
                next.edge = *reference;
            }
            m_definition->SetAxis(std::move(next));
            return S_OK;
        });
    }

private:
    RevolveArguments& Arguments() { return m_definition->MutableArguments(); }
};

}  // namespace

// An empty string means the arguments are accepted. CreateRevolve calls this before making a
// feature, and ApplyTracked and PatternTool call it again because a data object may have changed
// the values since. For example, -1.5 passes for one direction, where its size counts, but is
// refused for a mid-plane revolve.
std::string RefusalOf(const RevolveArguments& arguments) {
    // A one-direction revolve by a negative angle turns the other way.
    const double first =
        arguments.type == hostapi::kRevolveOneDirection ? std::fabs(arguments.firstAngle) : arguments.firstAngle;
    const double second = arguments.secondAngle;
    // isfinite is tested separately because comparisons with NaN are false, so a NaN would
    // otherwise slip past both range checks.
    if (!std::isfinite(first) || first <= 0.0 || first > kFullTurn + kTurnTolerance)
        return "the angle lies above 0 and up to a full turn";
    switch (arguments.type) {
        case hostapi::kRevolveOneDirection:
        case hostapi::kRevolveMidPlane: return {};
        case hostapi::kRevolveTwoDirections:
            // The second angle may be zero, unlike the first. With 4.0 and 2.5 the sum 6.5 exceeds
            // 6.283 and is refused, though each angle alone would fit. For the other types the
            // second angle is neither checked here nor used by Tool.
            if (!std::isfinite(second) || second < 0.0 || first + second > kFullTurn + kTurnTolerance)
                return "the two angles together lie up to a full turn";
            return {};
        default: return "revolve type " + std::to_string(arguments.type) + " is not offered";
    }
}

RevolveDefinition::RevolveDefinition(RevolveKind kind, CComPtr<HostFeature> sketch, RevolveAxis axis,
                                     RevolveArguments arguments)
    : m_kind(kind), m_sketch(std::move(sketch)), m_axis(std::move(axis)), m_arguments(arguments) {}

std::wstring RevolveDefinition::TypeName() const {
    return m_kind == RevolveKind::Cut ? hostapi::kTypeRevolvedCut : hostapi::kTypeRevolution;
}

std::wstring RevolveDefinition::DefaultBaseName() const {
    return m_kind == RevolveKind::Cut ? L"Cut-Revolve" : L"Revolve";
}

std::unique_ptr<FeatureDefinition> RevolveDefinition::Clone() const { return std::make_unique<RevolveDefinition>(*this); }

CComPtr<IDispatch> RevolveDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<RevolveData>(feature, *this);
}

std::vector<HostFeature*> RevolveDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> features;
    if (m_sketch) features.push_back(m_sketch);
    // When the axis is a line of the profile sketch itself, that sketch is already in the list and
    // must not appear twice.
    if (m_axis.type == hostapi::kSelectSketchSegment && m_axis.sketch && m_axis.sketch != m_sketch)
        features.push_back(m_axis.sketch);
    return features;
}

// The edge is the one AxisLine last resolved, so the answer is empty until the tool has been built
// with an edge axis, and again after a sketch line was used or the lookup failed.
std::vector<kernel::Shape> RevolveDefinition::ReferencedEntities() const {
    if (m_usedEdge.isNull()) return {};
    return {m_usedEdge};
}

kernel::Result<kernel::Axis> RevolveDefinition::AxisLine(const std::vector<kernel::Shape>& solids) const {
    // Cleared before anything can fail, so that ReferencedEntities never reports an edge from an
    // earlier build. Although the method is const, it changes this remembered edge.
    m_usedEdge = kernel::Shape();
    if (m_axis.type == hostapi::kSelectSketchSegment) {
        const kernel::LineSegment* line = SketchLine(m_axis.sketch, m_axis.segment);
        if (line == nullptr) return Refused("the revolve's axis line is gone");
        const kernel::Vector direction = line->end - line->start;
        // Written as a negated comparison so that a NaN length is refused too. The direction
        // passed on keeps the length of the line: from (0,0,0) to (0,0,5) it is (0,0,5).
        if (!(direction.length() > kernel::kLinearTolerance)) return Refused("the revolve's axis line has no length");
        return kernel::Axis{line->start, direction};
    }
    if (m_axis.type != hostapi::kSelectEdge) return Refused("the revolve has no axis");
    auto edge = m_axis.edge.Resolve(solids);
    if (!edge) return Refused("the revolve's axis edge is gone");
    auto line = kernel::curveInfo(*edge);
    if (!line) return line.error();
    if (line->kind != kernel::CurveKind::Line) return Refused("the revolve's axis edge is not straight");
    m_usedEdge = *edge;
    // The curve's direction is flipped for a reversed edge so that the axis follows the edge as it
    // runs. This decides which way a positive angle turns, so dropping it would mirror some
    // revolves.
    return kernel::Axis{line->origin, line->edgeReversed ? -line->direction : line->direction};
}

kernel::Result<kernel::Shape> RevolveDefinition::Tool(const std::vector<kernel::Shape>& solids) const {
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return Refused("the revolve's sketch is gone");
    auto regions = m_sketch->Sketch()->Regions();
    if (!regions) return regions.error();
    if (regions->empty()) return Refused("the revolve's sketch has no closed contour");
    auto line = AxisLine(solids);
    if (!line) return line.error();
    // Direction 1 turns counter-clockwise about the axis; the reverse flag turns it round.
    const bool backwards = m_arguments.type == hostapi::kRevolveOneDirection && m_arguments.firstAngle < 0.0;
    // The two conditions cancel out: an angle of -1.5 with the reverse flag set turns by 1.5 about
    // the axis as it stands.
    const kernel::Axis axis{line->origin, m_arguments.reverse != backwards ? -line->direction : line->direction};
    double total = std::fabs(m_arguments.firstAngle);
    double back = 0.0;  // how far the profile turns back before the revolution
    if (m_arguments.type == hostapi::kRevolveMidPlane) back = total / 2;
    if (m_arguments.type == hostapi::kRevolveTwoDirections) {
        total += m_arguments.secondAngle;
        back = m_arguments.secondAngle;
    }
    // RefusalOf lets a sum run slightly past a full turn, and rounding can leave it slightly
    // short; both become exactly one turn. Angles of 4.0 and 2.283185307 miss it by about 1.8e-10
    // and are snapped. The turn back is dropped because a full revolution covers the same space
    // wherever it starts.
    if (total >= kFullTurn - kTurnTolerance) {
        total = kFullTurn;
        back = 0.0;
    }
    std::vector<kernel::Shape> pieces;
    for (const kernel::Shape& region : *regions) {
        kernel::Shape profile = region;
        if (back > 0.0) {
            // The rotation uses the axis after any reversal, so turning back is opposite to
            // direction 1 whichever way that runs.
            auto turn = kernel::Transform::rotation(axis, -back);
            if (!turn) return turn.error();
            auto turned = kernel::transformShape(region, *turn);
            if (!turned) return turned.error();
            profile = *turned;
        }
        auto piece = kernel::revolve(profile, axis, total);
        if (!piece) return piece.error();
        // The thin wall is made from each region's piece before the pieces are united, so the
        // walls of separate regions are fused with one another afterwards.
        if (m_arguments.thinWall.thin) {
            piece = RevolvedThinWallOf(*piece, axis, m_arguments.thinWall);
            if (!piece) return piece.error();
        }
        pieces.push_back(*piece);
    }
    if (pieces.size() == 1) return pieces.front();
    return kernel::fuseAll(pieces);
}

// For callers that don't need to follow faces and edges through the operation; the history is
// collected and thrown away.
kernel::Status RevolveDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

kernel::Status RevolveDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    // The tool is made before the solids are combined, since an edge axis has to be found in the
    // part as it stands ahead of this feature. A failure here leaves the solids unchanged.
    auto tool = Tool(solids);
    if (!tool) return tool.error();
    return CombineWithScope(*tool, m_kind == RevolveKind::Cut, m_arguments.merge, m_arguments.scopeBodies, solids,
                            history);
}

// Gives the same tool as ApplyTracked but leaves combining it to the caller, with the effect
// telling whether it adds or removes material. The merge flag and the scope bodies are not part of
// the result.
kernel::Result<FeatureTool> RevolveDefinition::PatternTool(const std::vector<kernel::Shape>& solids) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    auto tool = Tool(solids);
    if (!tool) return tool.error();
    return FeatureTool{*tool, m_kind == RevolveKind::Cut ? FeatureTool::Effect::Remove : FeatureTool::Effect::Add};
}

// ---- the document's revolve calls ------------------------------------------------------------------

HRESULT HostDocument::CreateRevolve(RevolveKind kind, const RevolveArguments& arguments, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Refusals below return S_FALSE with the reason in lastFailure, so an old reason is
        // removed first. As S_FALSE passes SUCCEEDED, callers should compare with S_OK.
        m_part->lastFailure.clear();
        // A selected sketch line or linear edge is the axis; a selected sketch the profile.
        RevolveAxis axis;
        // The first usable line or edge in selection order wins, and it takes precedence over a
        // centre line of the sketch. Selected objects that can't serve as an axis are passed over
        // without an error, since the profile sketch or scope bodies may be selected too.
        for (const SelectedObject& selected : m_part->selection) {
            if (const SketchItem* item = SketchItem::From(selected.object)) {
                if (!item->Ref().point && SketchLine(item->SketchFeature(), item->Ref().id) != nullptr) {
                    axis.type = hostapi::kSelectSketchSegment;
                    axis.sketch = item->SketchFeature();
                    axis.segment = item->Ref().id;
                    break;
                }
            }
            const kernel::Shape edge = SelectedEntityShape(selected.object, EntityBase::kEdge);
            if (edge.isNull()) continue;
            auto line = kernel::curveInfo(edge);
            auto reference = EntityReference::Of(edge);
            if (line && line->kind == kernel::CurveKind::Line && reference) {
                axis.type = hostapi::kSelectEdge;
                axis.edge = *reference;
                break;
            }
        }
        CComPtr<HostFeature> sketch = TakeProfileSketch();
        if (!sketch) {
            m_part->lastFailure = "there is no sketch to revolve: none is edited or selected";
            return S_FALSE;
        }
        // Type 0 means that the selection gave no axis. The first construction line in the
        // sketch's segment order is then used, so with several centre lines the order decides.
        if (axis.type == 0) {
            for (const SketchSegmentData& segment : sketch->Sketch()->Segments()) {
                if (segment.construction && segment.kind == SegmentKind::Line) {
                    axis.type = hostapi::kSelectSketchSegment;
                    axis.sketch = sketch;
                    axis.segment = segment.id;
                    break;
                }
            }
        }
        if (axis.type == 0) {
            m_part->lastFailure = "a revolve needs an axis: a centre line of its sketch, or a selected line or edge";
            return S_FALSE;
        }
        // Checked before the feature is added, so that a bad angle or type is reported with its
        // reason and leaves the part unchanged.
        if (const std::string refusal = RefusalOf(arguments); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        // A scope of chosen bodies: the solid bodies selected with the call.
        RevolveArguments scoped = arguments;
        // Scope bodies come from the selection alone: those passed in are discarded, and the list
        // stays empty unless a scope is asked for with automatic selection off.
        scoped.scopeBodies.clear();
        if (scoped.featureScope && !scoped.autoSelect) {
            scoped.scopeBodies = SelectedScopeBodies(m_part->selection, m_part->Context());
            if (scoped.scopeBodies.empty()) {
                m_part->lastFailure = "a feature scope of chosen bodies: no body is selected";
                return S_FALSE;
            }
        }
        HostFeature* made =
            m_part->AddGeometryFeature(std::make_unique<RevolveDefinition>(kind, sketch, std::move(axis), scoped));
        if (made == nullptr) return S_FALSE;
        // Cleared only on success, so after a refusal by the axis, angle or scope checks this code
        // has not emptied the selection. The scope bodies and axis have been copied into the
        // definition by now.
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            // `made` is a plain pointer, so the reference the caller will release has to be added
            // here.
            made->AddRef();
        }
        return S_OK;
    });
}

HRESULT HostDocument::FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::FeatureRevolve");
    // The arguments are filled by position, and their order differs from this call's parameters:
    // type, reverse, first angle, second angle. Members not listed keep their defaults. No feature
    // is handed back, hence the null pointer.
    return CreateRevolve(RevolveKind::Boss, RevolveArguments{type, reverse != 0, angle, secondAngle}, nullptr);
}

HRESULT HostDocument::FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::FeatureRevolveCut");
    return CreateRevolve(RevolveKind::Cut, RevolveArguments{type, reverse != 0, angle, secondAngle}, nullptr);
}

}  // namespace hoststandin::detail
