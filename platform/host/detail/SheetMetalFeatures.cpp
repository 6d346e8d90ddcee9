// Sheet metal: base flanges through the kernel (the open profile thickened with bends at its
// corners, or a plate), the conversion of a part to sheet metal with its bends found on the
// solid, and the edge flanges (with the cut-outs of their profile), hems, miter flanges and
// sketched bends that keep their definition; their calls on the document, the part and the
// feature manager, and their data.
#include "platform/host/detail/SheetMetalFeatures.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IBaseFlangeFeatureData.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IEdgeFlangeFeatureData.h"
#include "platform/host/IHemFeatureData.h"
#include "platform/host/IMiterFlangeFeatureData.h"
#include "platform/host/IOneBendFeatureData.h"
#include "platform/host/ISheetMetalFeatureData.h"
#include "platform/host/ISketchedBendFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/host/detail/Values.h"
#include "platform/host/detail/MiterFlangeGeometry.h"
#include "platform/host/detail/SketchedBendGeometry.h"
#include "platform/host/detail/Sketch.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"

#include <algorithm>
#include <cmath>

namespace hoststandin::detail {

namespace {

// Builds and edits the sheet-metal features of a part. A document call checks its input, looks up
// the sheet-metal feature the new one depends on, and adds a definition; applying that definition
// later produces the geometry from its sketch, the resolved edges and the values. Edge flanges,
// hems, miter flanges and sketched bends share one definition class that keeps numbers under
// string names and branches on its type name. The data objects read and write those same names, so
// a name must match wherever it is used. A conversion instead measures an existing solid and
// records the bends it finds.
constexpr double kPi = 3.14159265358979323846;
/// The edge flange position whose edge is the flange's inner virtual sharp.
constexpr double kPositionInnerSharp = 2.0;


/// Cylinders whose radii differ by the thickness within this are the two sides of one bend.
constexpr double kBendTolerance = 1e-6;

kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

/// The profile's closed contours that lie inside another of its closed contours (the wall's
/// outline), each as the planar face it bounds: the cut-outs of the wall. Curves that run open
/// or branch belong to the outline, which gives the wall its reach only, and are passed over.
/// A closed contour that the kernel cannot bound, or one inside a cut-out (an island, which no
/// cut makes), refuses the profile.
kernel::Result<std::vector<kernel::Shape>> CutOutsOf(const SketchDefinition& sketch) {
    // A spatial sketch has no plane for a cut-out to lie in, so it gives an empty list rather than
    // an error.
    if (sketch.Frame().spatial) return std::vector<kernel::Shape>{};
    const std::vector<kernel::SketchCurve> curves = sketch.ProfileCurves();
    const double tolerance = sketch.JoinTolerance();
    const kernel::Plane plane{sketch.Frame().origin, sketch.Frame().normal};
    // Holds one entry per curve at the same index as in curves; the joining below relies on that.
    std::vector<kernel::CurveEnds> ends;
    for (const kernel::SketchCurve& curve : curves) {
        auto end = kernel::sketchCurveEnds(curve);
        if (!end) return end.error();
        ends.push_back(*end);
    }
    // The curves joined end to end into contours.
    std::vector<std::size_t> root(curves.size());
    // Each curve starts as a contour of its own, and root[i] == i marks the curve that stands for
    // its contour.
    for (std::size_t i = 0; i < root.size(); ++i) root[i] = i;
    // Follows the links to the curve standing for the contour and shortens the path on the way.
    // With the chain 3 to 2 to 1 to 0, asking for 3 first links 3 to 1 and then arrives at 0.
    auto find = [&](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    // Compares both ends of one curve with both ends of the other, since neighbouring curves may
    // be drawn in either direction.
    auto meet = [&](const kernel::CurveEnds& a, const kernel::CurveEnds& b) {
        for (const kernel::Point& p : {a.start, a.end})
            for (const kernel::Point& q : {b.start, b.end})
                if (kernel::distance(p, q) <= tolerance) return true;
        return false;
    };
    // Each pair is compared once. Joining links one representative to the other, so curves that
    // touch only through a third end up in the same contour whatever order they were drawn in.
    for (std::size_t i = 0; i < curves.size(); ++i)
        for (std::size_t j = i + 1; j < curves.size(); ++j)
            if (meet(ends[i], ends[j])) root[find(j)] = find(i);
    // The area and the inner point exist for the nesting test further down: a contour lies in
    // another when the other is larger and contains its point.
    struct ClosedContour {
        kernel::Shape face;
        double area = 0.0;
        kernel::Point inside;
    };
    std::vector<ClosedContour> closed;
    // Gathers the curves of the closed contours alone, so that open outline curves cannot count as
    // crossings in the test that follows.
    std::vector<kernel::SketchCurve> loopCurves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // Each contour is taken up once, at the curve that stands for it; the other curves are
        // collected by the inner loop.
        if (find(i) != i) continue;
        std::vector<kernel::SketchCurve> contour;
        for (std::size_t j = 0; j < curves.size(); ++j)
            if (find(j) == i) contour.push_back(curves[j]);
        auto joined = kernel::analyseSketchContours(contour, plane, tolerance);
        if (!joined || !joined->usable() || joined->closedLoops != 1) continue;
        auto regions = kernel::makeSketchRegions(contour, plane, tolerance);
        // One closed loop should bound exactly one region. Here the curves are already known to
        // close, so a failure is an error of the profile and not a piece of open outline to pass
        // over.
        if (!regions || regions->size() != 1) return Refused("a closed loop of the edge flange's profile bounds no face");
        auto area = kernel::faceArea(regions->front());
        auto inside = kernel::pointInsideFace(regions->front());
        if (!area || !inside) return Refused("a closed loop of the edge flange's profile cannot be measured");
        closed.push_back({regions->front(), *area, inside->point});
        loopCurves.insert(loopCurves.end(), contour.begin(), contour.end());
    }
    // The nesting test looks at a single point of each contour, which says nothing useful once two
    // contours overlap in part. Crossing loops are therefore refused before it runs; a lone loop
    // has nothing to cross.
    if (closed.size() > 1) {
        auto together = kernel::analyseSketchContours(loopCurves, plane, tolerance);
        if (!together || together->crossing) return Refused("the closed loops of the edge flange's profile cross");
    }
    std::vector<kernel::Shape> cutOuts;
    for (std::size_t j = 0; j < closed.size(); ++j) {
        // Counts the contours that enclose this one. Zero is an outer contour and gives no
        // cut-out, one is a cut-out, and two or more is a loop within a cut-out. For a square in a
        // circle in a rectangle the counts are 2, 1 and 0, and the square refuses the profile.
        int around = 0;
        for (std::size_t i = 0; i < closed.size(); ++i) {
            // Only a strictly larger contour can enclose another, which spares the point test for
            // the rest, and a contour is never compared with itself.
            if (i == j || !(closed[i].area > closed[j].area)) continue;
            auto state = kernel::classifyPointOnFace(closed[i].face, closed[j].inside, tolerance);
            if (state && *state == kernel::PointState::Inside) ++around;
        }
        if (around > 1) return Refused("a loop inside a cut-out of the edge flange's profile cannot be cut");
        if (around == 1) cutOuts.push_back(closed[j].face);
    }
    return cutOuts;
}

/// The flange's bend and wall with each cut-out of the profile cut through the wall, square to
/// the profile's plane. A cut-out must go clean through the flat wall (what it takes is its
/// area times the thickness); one that reaches into the bend or past the wall refuses the flange.
kernel::Result<kernel::Shape> CutProfileCutOuts(const kernel::Shape& flange, const SketchDefinition& profile,
                                         double thickness, double radius) {
    // Errors of the profile come back from CutOutsOf with their own message. A profile without
    // cut-outs skips the loop, and the flange is returned unchanged.
    auto cutOuts = CutOutsOf(profile);
    if (!cutOuts) return cutOuts.error();
    kernel::Shape cut = flange;
    // The wall lies within twice the radius and the thickness of the profile's plane (a flange
    // that stands off its edge): the tool reaches past it to both sides.
    const double span = 2 * (2 * radius + 3 * thickness);
    for (const kernel::Shape& cutOut : *cutOuts) {
        auto area = kernel::faceArea(cutOut);
        // The tool is swept along the sketch's normal. With radius 2 and thickness 1 the span is 2
        // * (4 + 3) = 14, far more than the wall needs, because a tool that stopped inside the
        // wall would leave a pocket.
        auto tool = kernel::extrudeSymmetric(cutOut, profile.Frame().normal, span);
        if (!area || !tool) return Refused("a cut-out of the edge flange's profile cannot be swept through its wall");
        // What the tool would take is measured before anything is cut. The measurement runs on the
        // flange as already cut; since the loops neither cross nor nest among the cut-outs, an
        // earlier opening takes nothing from a later one's volume.
        auto taken = kernel::common(cut, *tool);
        // Carrying the error of a failed common part over into the volume result lets the one test
        // below cover both failures.
        auto volume = taken ? kernel::volume(*taken) : kernel::Result<double>(taken.error());
        const double through = *area * thickness;
        // For a cut-out of 0.01 by 0.02 in a wall 0.001 thick, through is 2e-7, and the volume may
        // differ from it by a millionth of that. The negated comparison also refuses a NaN volume.
        if (!volume || !(std::fabs(*volume - through) <= 1e-6 * through))
            return Refused("a cut-out of the edge flange's profile does not lie on its wall");
        auto made = kernel::cut(cut, *tool);
        if (!made) return made.error();
        // The next cut-out works on this result, so the openings add up.
        cut = *made;
    }
    return cut;
}

// ---- data objects ----------------------------------------------------------------------------------

class SheetMetalData final : public FeatureData<ISheetMetalFeatureData, SheetMetalDefinition> {
public:
    SheetMetalData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<SheetMetalDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "ISheetMetalFeatureData") {}

    HOSTSTANDIN_KIND_REAL(Thickness, thickness)
    HOSTSTANDIN_KIND_REAL(BendRadius, bendRadius)
    HOSTSTANDIN_KIND_REAL(KFactor, kFactor)
    HRESULT GetFixedFace(IDispatch** face) override {
        // Cleared ahead of the checks so that the caller holds no stale pointer when one of the
        // later returns is taken.
        if (face != nullptr) *face = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetFixedFace");
        if (face == nullptr) return E_POINTER;
        // A sheet made by a base flange call has no fixed face, because only a conversion records
        // one; that is S_FALSE and not a failure.
        if (!m_definition->Values().fixedFace) return S_FALSE;
        std::vector<CComPtr<IDispatch>> found = Wrappers({*m_definition->Values().fixedFace});
        // The kept reference may no longer lead to a face of the part, which is reported as
        // S_FALSE as well. On success Detach hands the object's reference count to the caller.
        if (found.empty() || !found.front()) return S_FALSE;
        *face = found.front().Detach();
        return S_OK;
    }
    // The values keep the reliefs as a number from the conversion call; it is reduced here to two
    // answers, rectangular for anything but zero and none for zero.
    HRESULT GetAutoReliefType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetAutoReliefType");
        if (type == nullptr) return E_POINTER;
        *type = m_definition->Values().reliefs != 0 ? hostapi::kReliefRectangular : hostapi::kReliefNone;
        return S_OK;
    }
    HRESULT GetReliefRatio(double* ratio) override {
        HOSTSTANDIN_DATA_ENTER("GetReliefRatio");
        if (ratio == nullptr) return E_POINTER;
        *ratio = m_definition->Values().reliefRatio;
        return S_OK;
    }
    // Sheets of this host reckon their bends by K-factor, so the type is a constant and not a
    // stored value.
    HRESULT GetBendAllowanceType(LONG* type) override {
        HOSTSTANDIN_DATA_ENTER("GetBendAllowanceType");
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kBendAllowanceKFactor;
        return S_OK;
    }
    // Hands out the gap kept in the sheet's values. The K-factor has a property of its own above.
    HRESULT GetBendAllowance(double* value) override {
        HOSTSTANDIN_DATA_ENTER("GetBendAllowance");
        if (value == nullptr) return E_POINTER;
        *value = m_definition->Values().gap;
        return S_OK;
    }
};

// The values shown are those BendsOf measured on the solid during a conversion: the inner radius,
// the angle, the side the bend turns to, and its place in the order counted from 1.
class OneBendData final : public FeatureData<IOneBendFeatureData, OneBendDefinition> {
public:
    OneBendData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<OneBendDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "IOneBendFeatureData") {}

    HOSTSTANDIN_KIND_REAL(BendRadius, radius)
    HOSTSTANDIN_KIND_REAL(BendAngle, angle)
    HOSTSTANDIN_KIND_VALUE(BendDirection, SHORT, direction)
    HOSTSTANDIN_KIND_VALUE(BendOrder, LONG, order)
};

// Depth stands for depth1, the depth an open profile is extruded by. ReverseThickness picks the
// side for both forms of flange: the side of the sketch plane for a plate, the side of the line
// for an open run. Set values are judged by RefusalOf when the flange is next built.
class BaseFlangeData final : public FeatureData<IBaseFlangeFeatureData, BaseFlangeDefinition> {
public:
    BaseFlangeData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<BaseFlangeDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "IBaseFlangeFeatureData") {}

    HOSTSTANDIN_KIND_REAL(Thickness, thickness)
    HOSTSTANDIN_KIND_REAL(BendRadius, radius)
    HOSTSTANDIN_KIND_REAL(Depth, depth1)
    HOSTSTANDIN_KIND_FLAG(ReverseThickness, reverse)
};

/// A Get/Set pair over a recorded value of that name.
#define HOSTSTANDIN_RECORDED(Name, Type, key)                                           \
    HRESULT Get##Name(Type* out) override {                                             \
        HOSTSTANDIN_DATA_ENTER("Get" #Name);                                            \
        if (out == nullptr) return E_POINTER;                                           \
        *out = static_cast<Type>(m_definition->Values().Get(key));                      \
        return S_OK;                                                                    \
    }                                                                                   \
    HRESULT Set##Name(Type value) override {                                            \
        HOSTSTANDIN_DATA_ENTER("Set" #Name);                                            \
        if (!std::isfinite(static_cast<double>(value))) return E_INVALIDARG;            \
        m_definition->MutableValues().Set(key, static_cast<double>(value));             \
        return S_OK;                                                                    \
    }

// Carries a K-factor between the caller and a feature. Features copy the factor out when they are
// made, and their data hands out a new object holding a copy, so changing an allowance afterwards
// does not reach a feature it was used for.
class CustomBendAllowance final : public HostObject<ICustomBendAllowance> {
public:
    explicit CustomBendAllowance(std::shared_ptr<HostState> state) : HostObject(std::move(state)) {}

    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_ENTER(*m_state, "ICustomBendAllowance::GetType");
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kBendAllowanceKFactor;
        return S_OK;
    }
    // Accepts the single type GetType reports and stores nothing, so setting that type is harmless
    // and any other is refused.
    HRESULT SetType(LONG type) override {
        HOSTSTANDIN_ENTER(*m_state, "ICustomBendAllowance::SetType");
        return type == hostapi::kBendAllowanceKFactor ? S_OK : E_INVALIDARG;
    }
    HRESULT GetKFactor(double* factor) override {
        HOSTSTANDIN_ENTER(*m_state, "ICustomBendAllowance::GetKFactor");
        if (factor == nullptr) return E_POINTER;
        *factor = kFactor;
        return S_OK;
    }
    HRESULT SetKFactor(double factor) override {
        HOSTSTANDIN_ENTER(*m_state, "ICustomBendAllowance::SetKFactor");
        // Asking for the valid range and negating it refuses NaN along with values outside 0 to 1;
        // both limits are allowed.
        if (!(factor >= 0.0 && factor <= 1.0)) return E_INVALIDARG;
        kFactor = factor;
        return S_OK;
    }

    // Open to the code of this file, which reads the factor when a feature is given the allowance
    // and fills it when one is handed out.
    double kFactor = 0.5;
};


/// The bend allowance a feature was given: keeps its factor in the values; false for an
/// allowance this host did not make.
bool KeepAllowance(IDispatch* allowance, RecordedValues& values) {
    // No allowance is a valid choice. Nothing is recorded then, and the missing customAllowance
    // later reads as 0.0, which stands for the default.
    if (allowance == nullptr) return true;
    // The object is recognised by its C++ class. One of another class gives null here, and the
    // callers turn that into a refusal with a message.
    auto* own = dynamic_cast<CustomBendAllowance*>(static_cast<IUnknown*>(allowance));
    if (own == nullptr) return false;
    // The flag and the factor go together: readers look at customAllowance first and use kFactor
    // only when it is set.
    values.Set("customAllowance", 1.0);
    values.Set("kFactor", own->kFactor);
    return true;
}

// The allowance a recorded feature keeps: the default, or its own factor.
#define HOSTSTANDIN_OWN_ALLOWANCE                                                        \
    HRESULT GetUseDefaultBendAllowance(SHORT* value) override {                         \
        HOSTSTANDIN_DATA_ENTER("GetUseDefaultBendAllowance");                           \
        if (value == nullptr) return E_POINTER;                                         \
        *value = m_definition->Values().Get("customAllowance") != 0.0 ? 0 : 1;          \
        return S_OK;                                                                    \
    }                                                                                   \
    HRESULT GetCustomBendAllowance(ICustomBendAllowance** allowance) override {         \
        if (allowance == nullptr) return E_POINTER;                                     \
        *allowance = nullptr;                                                           \
        HOSTSTANDIN_DATA_ENTER("GetCustomBendAllowance");                               \
        if (m_definition->Values().Get("customAllowance") == 0.0) return S_FALSE;       \
        return GuardedCall([&]() -> HRESULT {                                           \
            CComPtr<CustomBendAllowance> own(new CustomBendAllowance(this->m_state));    \
            own->kFactor = m_definition->Values().Get("kFactor");                       \
            *allowance = own.Detach();                                                  \
            return S_OK;                                                                \
        });                                                                             \
    }

// Reads the names that InsertSheetMetalEdgeFlange stores. A misspelt name would not fail but read
// as 0.0, so the two places have to be changed together. The yes-or-no answers come from single
// bits of the recorded options.
class EdgeFlangeData final : public FeatureData<IEdgeFlangeFeatureData, RecordedSheetMetalDefinition> {
public:
    EdgeFlangeData(std::shared_ptr<HostState> state, HostFeature& feature,
                   std::unique_ptr<RecordedSheetMetalDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "IEdgeFlangeFeatureData") {}

    HOSTSTANDIN_RECORDED(BendAngle, double, "angle")
    HOSTSTANDIN_RECORDED(BendRadius, double, "radius")
    HOSTSTANDIN_RECORDED(PositionType, LONG, "position")
    HOSTSTANDIN_RECORDED(Offset, double, "offset")
    HRESULT GetUseDefaultBendRadius(VARIANT_BOOL* value) override { return Option("GetUseDefaultBendRadius", 0x01, value); }
    HRESULT GetLengthReverseDirection(VARIANT_BOOL* value) override {
        return Option("GetLengthReverseDirection", 0x08, value);
    }
    // Option answers with a VARIANT_BOOL, whose true is -1, while this property promises 1 or 0.
    // The caller's value is written only when that inner read succeeded.
    HRESULT GetReliefTearType(LONG* value) override {
        if (value == nullptr) return E_POINTER;
        VARIANT_BOOL tear = VARIANT_FALSE;
        const HRESULT status = Option("GetReliefTearType", 0x10, &tear);
        if (status == S_OK) *value = tear != VARIANT_FALSE ? 1 : 0;
        return status;
    }
    HRESULT GetTrimSideBends(VARIANT_BOOL* value) override { return Option("GetTrimSideBends", 0x20, value); }
    HRESULT GetUseReliefRatio(VARIANT_BOOL* value) override { return Option("GetUseReliefRatio", 0x40, value); }
    HRESULT GetUseDefaultBendRelief(VARIANT_BOOL* value) override { return Option("GetUseDefaultBendRelief", 0x80, value); }
    // The wall's length is not a value of its own but follows from the profile sketch when
    // WallAlong measures it, so the length properties here answer with constants.
    HRESULT GetLengthEndType(LONG* value) override { return Fixed("GetLengthEndType", value, LONG{1}); }
    HRESULT GetLengthDistance(double* value) override { return Fixed("GetLengthDistance", value, 0.0); }
    HRESULT GetLengthDimensionType(LONG* value) override { return Fixed("GetLengthDimensionType", value, LONG{0}); }
    HRESULT GetUsePositionOffset(VARIANT_BOOL* value) override {
        return Fixed("GetUsePositionOffset", value, VARIANT_BOOL{VARIANT_FALSE});
    }
    // Recorded values are doubles. The relief type came in as a LONG, which a double holds
    // exactly, so casting it back loses nothing.
    HRESULT GetAutoReliefType(LONG* value) override {
        return Fixed("GetAutoReliefType", value, static_cast<LONG>(m_definition->Values().Get("reliefType")));
    }
    HRESULT GetReliefRatio(double* value) override {
        return Fixed("GetReliefRatio", value, m_definition->Values().Get("reliefRatio"));
    }
    HRESULT GetReliefWidth(double* value) override {
        return Fixed("GetReliefWidth", value, m_definition->Values().Get("reliefWidth"));
    }
    HRESULT GetReliefDepth(double* value) override {
        return Fixed("GetReliefDepth", value, m_definition->Values().Get("reliefDepth"));
    }
    HOSTSTANDIN_OWN_ALLOWANCE
    HRESULT GetEdge(IDispatch** edge) override {
        if (edge != nullptr) *edge = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetEdge");
        if (edge == nullptr) return E_POINTER;
        // An edge flange is made with a single edge, so the first entry is the edge it stands on.
        // The list can come back empty or with a null entry, and both mean S_FALSE.
        std::vector<CComPtr<IDispatch>> found = Wrappers(m_definition->Entities());
        if (found.empty() || !found.front()) return S_FALSE;
        *edge = found.front().Detach();
        return S_OK;
    }

private:
    // Shared by the read-only properties: the entry check, the null check and the write sit in one
    // place, and name tells the entry check which call is running.
    template <class T>
    HRESULT Fixed(const char* name, T* out, T value) {
        HOSTSTANDIN_DATA_ENTER(name);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    // Picks one bit out of the recorded options. With options 0x09, which is 0x01 plus 0x08, the
    // default bend radius and the reversed length read as true and the tear, trim and relief bits
    // as false.
    HRESULT Option(const char* name, LONG bit, VARIANT_BOOL* out) {
        const LONG options = static_cast<LONG>(m_definition->Values().Get("options"));
        return Fixed(name, out, (options & bit) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
};

// Presents the numbers InsertSheetMetalHem recorded. Two of them, first and second, change their
// meaning with the kind of hem, so Radius and Angle choose the name to use at each call.
class HemData final : public FeatureData<IHemFeatureData, RecordedSheetMetalDefinition> {
public:
    HemData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<RecordedSheetMetalDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "IHemFeatureData") {}

    HOSTSTANDIN_RECORDED(Type, LONG, "kind")
    HOSTSTANDIN_RECORDED(Length, double, "length")
    HOSTSTANDIN_RECORDED(Gap, double, "gap")
    // The call gives the radius first for kind 0 and second for the others.
    HOSTSTANDIN_RECORDED(Radius, double, OpenHem() ? "first" : "second")
    HOSTSTANDIN_RECORDED(Angle, double, OpenHem() ? "second" : "first")
    HRESULT GetReverse(VARIANT_BOOL* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetReverse");
        if (reverse == nullptr) return E_POINTER;
        *reverse = m_definition->Values().Get("reverse") != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // Stored as 1.0 or 0.0 rather than as the VARIANT_BOOL itself, the same form the hem call
    // records, so the flag looks alike from either source.
    HRESULT SetReverse(VARIANT_BOOL reverse) override {
        HOSTSTANDIN_DATA_ENTER("SetReverse");
        m_definition->MutableValues().Set("reverse", reverse != VARIANT_FALSE ? 1.0 : 0.0);
        return S_OK;
    }
    // Counts the recorded edge references without resolving them, so the number stays the same
    // even if an edge can no longer be found on the part.
    HRESULT GetHemEdgeCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetHemEdgeCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Entities().size());
        return S_OK;
    }
    HRESULT GetHemEdges(VARIANT* edges) override {
        if (edges == nullptr) return E_POINTER;
        // Puts the caller's VARIANT into a defined empty state before the entry check, so that
        // clearing it is valid after an early return too. What it held before is overwritten and
        // not released.
        VariantInit(edges);
        HOSTSTANDIN_DATA_ENTER("GetHemEdges");
        return StoreDispatchArray(Wrappers(m_definition->Entities()), edges);
    }
    HRESULT GetPosition(LONG* value) override {
        HOSTSTANDIN_DATA_ENTER("GetPosition");
        if (value == nullptr) return E_POINTER;
        *value = static_cast<LONG>(m_definition->Values().Get("position"));
        return S_OK;
    }
    HRESULT GetMiterGap(double* value) override {
        HOSTSTANDIN_DATA_ENTER("GetMiterGap");
        if (value == nullptr) return E_POINTER;
        *value = m_definition->Values().Get("miterGap");
        return S_OK;
    }
    HOSTSTANDIN_OWN_ALLOWANCE

private:
    // Evaluated at each read and write. A hem of kind 0 with first 0.002 reports a radius of
    // 0.002; after SetType(1) Radius reads second instead, so the type should be set before the
    // radius and the angle.
    bool OpenHem() const { return m_definition->Values().Get("kind") == 0.0; }
};


// Shows the values under the names CreateMiterFlange was handed in its list. That call stores
// whatever names it is given, so a value left out of the list reads as 0 or false here.
class MiterFlangeData final : public FeatureData<IMiterFlangeFeatureData, RecordedSheetMetalDefinition> {
public:
    MiterFlangeData(std::shared_ptr<HostState> state, HostFeature& feature,
                    std::unique_ptr<RecordedSheetMetalDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "IMiterFlangeFeatureData") {}

    HOSTSTANDIN_RECORDED(BendRadius, double, "radius")
    HOSTSTANDIN_RECORDED(Gap, double, "gap")
    HOSTSTANDIN_RECORDED(PositionType, LONG, "position")
    HOSTSTANDIN_RECORDED(StartOffset, double, "startOffset")
    HOSTSTANDIN_RECORDED(EndOffset, double, "endOffset")
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetEdgeCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Entities().size());
        return S_OK;
    }
    HRESULT GetEdges(VARIANT* edges) override {
        if (edges == nullptr) return E_POINTER;
        VariantInit(edges);
        HOSTSTANDIN_DATA_ENTER("GetEdges");
        return StoreDispatchArray(Wrappers(m_definition->Entities()), edges);
    }
    HRESULT GetUseDefaultBendRadius(VARIANT_BOOL* value) override { return Flag("GetUseDefaultBendRadius", "useDefaultRadius", value); }
    HRESULT GetTrimSideBends(VARIANT_BOOL* value) override { return Flag("GetTrimSideBends", "trimSideBends", value); }
    // The result type follows from the pointer passed in, so the same helper serves SHORT, LONG
    // and double properties.
    HRESULT GetUseReliefRatio(SHORT* value) override { return Kept("GetUseReliefRatio", "useReliefRatio", value); }
    HRESULT GetReliefType(SHORT* value) override { return Kept("GetReliefType", "reliefType", value); }
    HRESULT GetReliefRatio(double* value) override { return Kept("GetReliefRatio", "reliefRatio", value); }
    HRESULT GetReliefWidth(double* value) override { return Kept("GetReliefWidth", "reliefWidth", value); }
    HRESULT GetReliefDepth(double* value) override { return Kept("GetReliefDepth", "reliefDepth", value); }
    HRESULT GetReliefKind(LONG* value) override { return Kept("GetReliefKind", "reliefKind", value); }

    HOSTSTANDIN_OWN_ALLOWANCE

private:
    // Casts the recorded double to the type of the property. A whole number stored from a LONG or
    // SHORT comes back exact, while a fraction would be cut off.
    template <class T>
    HRESULT Kept(const char* name, const char* key, T* out) {
        HOSTSTANDIN_DATA_ENTER(name);
        if (out == nullptr) return E_POINTER;
        *out = static_cast<T>(m_definition->Values().Get(key));
        return S_OK;
    }
    // Whatever is not zero becomes VARIANT_TRUE, so a flag recorded as 1 is returned as -1. Kept,
    // by contrast, returns the number as it was stored.
    HRESULT Flag(const char* name, const char* key, VARIANT_BOOL* out) {
        HOSTSTANDIN_DATA_ENTER(name);
        if (out == nullptr) return E_POINTER;
        *out = m_definition->Values().Get(key) != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

// Besides the bend's values this gives the point and the face that stay put. Both come from the
// first recorded reference, which CreateSketchedBend made from the selected face.
class SketchedBendData final : public FeatureData<ISketchedBendFeatureData, RecordedSheetMetalDefinition> {
public:
    SketchedBendData(std::shared_ptr<HostState> state, HostFeature& feature,
                     std::unique_ptr<RecordedSheetMetalDefinition> d)
        : FeatureData(std::move(state), feature, std::move(d), "ISketchedBendFeatureData") {}

    HOSTSTANDIN_RECORDED(BendAngle, double, "angle")
    HOSTSTANDIN_RECORDED(BendRadius, double, "radius")
    HOSTSTANDIN_RECORDED(BendDirection, SHORT, "direction")
    HOSTSTANDIN_RECORDED(Position, SHORT, "position")

    HRESULT GetFixedPoint(double* x, double* y, double* z, IDispatch** face) override {
        // The four results belong together, so a single null pointer refuses the call before any
        // of them is written.
        if (x == nullptr || y == nullptr || z == nullptr || face == nullptr) return E_POINTER;
        *x = *y = *z = 0.0;
        *face = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetFixedPoint");
        if (!LivePart()) return E_FAIL;
        const std::vector<EntityReference>& fixed = m_definition->Entities();
        // A bend recorded without a fixed face answers S_FALSE with the zeros and the null written
        // above.
        if (fixed.empty()) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            // The recorded point is in model coordinates, but the caller gets it in those of the
            // bend's sketch. Without a usable sketch the model coordinates are returned instead.
            kernel::Point point = fixed.front().point;
            const HostFeature* sketch = m_definition->ProfileSketch();
            std::array<double, 3> local{point.x, point.y, point.z};
            if (sketch != nullptr && sketch->Sketch() != nullptr) local = sketch->Sketch()->Frame().ToSketch(point);
            *x = local[0];
            *y = local[1];
            *z = local[2];
            // The face is an extra: without access it stays null, and the call still succeeds with
            // the point.
            if (m_access) {
                auto wrappers = Wrappers({fixed.front()});
                if (!wrappers.empty() && wrappers.front()) *face = wrappers.front().Detach();
            }
            return S_OK;
        });
    }
    // The flag is a plain SHORT here, and true is returned as -1, the value VARIANT_TRUE has.
    HRESULT GetUseDefaultBendRadius(SHORT* value) override {
        HOSTSTANDIN_DATA_ENTER("GetUseDefaultBendRadius");
        if (value == nullptr) return E_POINTER;
        *value = m_definition->Values().Get("useDefaultRadius") != 0.0 ? -1 : 0;
        return S_OK;
    }
    HOSTSTANDIN_OWN_ALLOWANCE
};


}  // namespace

// ---- base flange geometry ------------------------------------------------------------------------

/// The points of an open run of lines in order, from the end of the first line as drawn that
/// the run leaves from; an error for curves that are not lines or do not make one open run.
kernel::Result<std::vector<kernel::Point>> RunOfLines(const std::vector<kernel::SketchCurve>& curves) {
    // The curves are first narrowed to lines, so that the search for neighbours below can work
    // with start and end points alone. The first arc or spline refuses the profile.
    std::vector<kernel::LineSegment> lines;
    for (const kernel::SketchCurve& curve : curves) {
        const auto* line = std::get_if<kernel::LineSegment>(&curve);
        if (line == nullptr) return Refused("an open base flange profile is a run of lines");
        lines.push_back(*line);
    }
    if (lines.empty()) return Refused("the base flange's sketch has no profile");
    // Line ends this close count as the same corner. The run then keeps the point of the line that
    // was reached first.
    constexpr double tolerance = 1e-7;
    std::vector<bool> used(lines.size(), false);
    // The first line sets the direction of the whole run, and with it which side is left and which
    // is right. Drawing that line the other way round therefore moves the thickness to the other
    // side.
    std::vector<kernel::Point> run{lines[0].start, lines[0].end};
    used[0] = true;
    auto extend = [&](bool forward) {
        for (bool grew = true; grew;) {
            grew = false;
            const kernel::Point at = forward ? run.back() : run.front();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (used[i]) continue;
                kernel::Point other;
                // A line fits by either end, and its far end becomes the next point, so lines
                // drawn against the run are turned round without a special case.
                if (kernel::distance(lines[i].start, at) <= tolerance) other = lines[i].end;
                else if (kernel::distance(lines[i].end, at) <= tolerance) other = lines[i].start;
                else continue;
                used[i] = true;
                if (forward) run.push_back(other);
                else run.insert(run.begin(), other);
                grew = true;
                // The end of the run has moved, so the search must start over with the new point
                // rather than go on with the old one.
                break;
            }
        }
    };
    // Both directions are needed because the first line drawn may lie in the middle of the run.
    extend(true);
    extend(false);
    // An unused line touches neither end of the finished run. It is a separate piece, or the third
    // arm where three lines meet in a Y.
    if (std::find(used.begin(), used.end(), false) != used.end())
        return Refused("the base flange's lines do not make one run");
    // The outline built from the run needs two free ends to cap with the thickness, and a closed
    // run has none.
    if (kernel::distance(run.front(), run.back()) <= tolerance) return Refused("the base flange's run of lines closes");
    return run;
}

/// The open run thickened to one side and bent at its corners, as a planar face.
kernel::Result<kernel::Shape> ThickenedRun(const std::vector<kernel::Point>& run, const kernel::Vector& normal,
                                           double thickness, double radius, bool right) {
    // RunOfLines returns at least two points, so there is at least one segment. Segment k runs
    // from point k to point k + 1.
    const std::size_t segments = run.size() - 1;
    std::vector<kernel::Vector> along;
    for (std::size_t k = 0; k < segments; ++k) {
        const kernel::Vector d = run[k + 1] - run[k];
        // A direction cannot be taken from a line without length, and the corner angles would be
        // meaningless.
        if (d.length() <= kernel::kLinearTolerance) return Refused("a line of the base flange has no length");
        along.push_back(d.normalized());
    }
    // The direction across a line towards the thickness. For a line along x and a normal along z,
    // right gives -y and left gives +y.
    auto sideOf = [&](const kernel::Vector& t) { return right ? kernel::cross(t, normal) : kernel::cross(normal, t); };
    // The trim of each corner, its arc's centre and radius on the profile's side, and its turn.
    std::vector<double> trim(run.size(), 0.0);
    std::vector<kernel::Point> centre(run.size());
    std::vector<double> arcRadius(run.size(), 0.0);
    std::vector<bool> left(run.size(), false);
    std::vector<bool> bent(run.size(), false);
    // Corners are the inner points of the run. The first and last points keep a trim of 0 and no
    // bend, so the free ends of the profile are not shortened.
    for (std::size_t i = 1; i < segments; ++i) {
        const kernel::Vector& before = along[i - 1];
        const kernel::Vector& after = along[i];
        // Both directions have unit length, so this is the sine of the turn with its sign:
        // positive when the run turns left as seen against the normal.
        const double turn = kernel::dot(kernel::cross(before, after), normal);
        // Gives the size of the turn between 0 and a half-turn, and stays accurate near both
        // limits. Going from x to y the sine is 1 and the cosine 0, which gives a quarter-turn.
        const double angle = std::atan2(std::abs(turn), kernel::dot(before, after));
        // Lines that go straight on need no arc. The corner keeps a trim of 0, and the two pieces
        // simply meet there.
        if (angle < 1e-9) continue;
        // Towards a half-turn the tangent of half the angle grows without limit, and no trim could
        // make room for the arc.
        if (angle > 3.14159265358979 - 1e-6) return Refused("the base flange's profile turns back on itself");
        bent[i] = true;
        left[i] = turn > 0;
        // The thickness lies inside the bend when it lies on the side the profile turns to.
        const bool inside = (left[i] != right);
        // The bend radius is that of the inner side. With radius 2 and thickness 1, a drawn line
        // on the outer side gets an arc of 3 and its offset side 2; a drawn line on the inner side
        // gets 2 and the offset side 3.
        arcRadius[i] = inside ? radius + thickness : radius;
        // How far the arc's tangent points lie from the corner. An arc of 3 at a quarter-turn
        // takes 3 * tan(45 degrees) = 3 off both lines.
        trim[i] = arcRadius[i] * std::tan(angle / 2);
        // The difference of the two directions points along the bisector into the corner, where
        // the centre lies at the radius divided by the cosine of half the angle. For a radius of 3
        // at a quarter-turn that is about 4.24 from the corner, and 3 from either line.
        const kernel::Vector towards = (after - before).normalized();
        centre[i] = run[i] + towards * (arcRadius[i] / std::cos(angle / 2));
    }
    // The bends at both ends of a line share its length. A line of 5 with trims of 3 and 3 would
    // need 6 and is refused; a line used up exactly passes, and its straight piece is left out
    // below.
    for (std::size_t k = 0; k < segments; ++k)
        if (trim[k] + trim[k + 1] > kernel::distance(run[k], run[k + 1]) + kernel::kLinearTolerance)
            return Refused("a line of the base flange is too short for its bends");
    std::vector<kernel::Point> starts, ends;
    for (std::size_t k = 0; k < segments; ++k) {
        // What is left of the line between its bends, on the drawn side. The offset side uses the
        // same points shifted across, because the tangent points of both arcs lie on one radius.
        starts.push_back(run[k] + along[k] * trim[k]);
        ends.push_back(run[k + 1] - along[k] * trim[k + 1]);
    }
    kernel::ProfileLoop loop;
    // A left turn runs counter-clockwise on the way out and clockwise on the way back, and a right
    // turn the other way round. The arc's direction is given by the sign of its axis, so the same
    // centre serves both sides.
    auto arc = [&](std::size_t corner, const kernel::Point& from, const kernel::Point& to, bool forward) {
        const bool ccw = left[corner] == forward;
        loop.push_back(kernel::ArcSegment{centre[corner], from, to, ccw ? normal : -normal});
    };
    // Goes along the drawn side from the first point to the last. The arc of a corner comes before
    // the line that leaves it, so each piece starts where the one before it ended.
    for (std::size_t k = 0; k < segments; ++k) {
        if (k > 0 && bent[k]) arc(k, ends[k - 1], starts[k], true);
        if (kernel::distance(starts[k], ends[k]) > kernel::kLinearTolerance)
            loop.push_back(kernel::LineSegment{starts[k], ends[k]});
    }
    auto offset = [&](std::size_t k) { return sideOf(along[k]) * thickness; };
    const kernel::Point lastEnd = ends.back() + offset(segments - 1);
    // The cap at the far end: it crosses the thickness from the drawn side to the offset side.
    loop.push_back(kernel::LineSegment{ends.back(), lastEnd});
    // Walks the offset side back to the start, so the lines are added from end to start. The index
    // is unsigned, which is why the test steps it down before use; k >= 0 would always hold.
    for (std::size_t k = segments; k-- > 0;) {
        const kernel::Point s = starts[k] + offset(k);
        const kernel::Point e = ends[k] + offset(k);
        if (kernel::distance(s, e) > kernel::kLinearTolerance) loop.push_back(kernel::LineSegment{e, s});
        // Joins two offset lines around the same centre as on the way out, with the radius larger
        // or smaller by the thickness.
        if (k > 0 && bent[k]) arc(k, s, ends[k - 1] + offset(k - 1), false);
    }
    // The cap at the near end closes the loop at the point where it began, and makeProfileFace
    // then bounds the face with it.
    loop.push_back(kernel::LineSegment{starts.front() + offset(0), starts.front()});
    return kernel::makeProfileFace(loop);
}

// ---- recorded values --------------------------------------------------------------------------------

double RecordedValues::Get(const std::string& name) const {
    // A name that was never set reads as 0.0. Callers count on that: a missing flag means no, and
    // a feature without its own allowance needs no entry for it.
    for (const auto& [key, value] : values)
        if (key == name) return value;
    return 0.0;
}

// Replaces the number of a known name in place and otherwise appends it, so a name has one entry
// at most and a later value wins.
void RecordedValues::Set(const std::string& name, double value) {
    for (auto& [key, stored] : values) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    values.emplace_back(name, value);
}

// ---- definitions --------------------------------------------------------------------------------------

SheetMetalDefinition::SheetMetalDefinition(SheetMetalValues values, std::weak_ptr<PartModel> part,
                                           std::vector<HostFeature*> companions)
    : m_values(std::move(values)), m_part(std::move(part)), m_companions(std::move(companions)) {}

std::unique_ptr<FeatureDefinition> SheetMetalDefinition::Clone() const {
    return std::make_unique<SheetMetalDefinition>(*this);
}

CComPtr<IDispatch> SheetMetalDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<SheetMetalData>(feature, *this);
}

std::vector<HostFeature*> SheetMetalDefinition::CompanionFeatures() const {
    // The part is held weakly and may be gone, in which case no companions are reported.
    std::shared_ptr<PartModel> part = m_part.lock();
    std::vector<HostFeature*> present;
    if (!part) return present;
    // Only pointers are compared: a companion deleted on its own is no longer in the history.
    for (HostFeature* companion : m_companions)
        if (part->PositionOf(companion) >= 0) present.push_back(companion);
    return present;
}

// A deleted sheet-metal feature is not named. That the dependence is broken shows up when the
// definition is applied, through RequireSheetMetal.
std::vector<HostFeature*> SheetMetalChildDefinition::ReferencedFeatures() const {
    if (!m_sheetMetal || m_sheetMetal->deleted) return {};
    return {m_sheetMetal.p};
}

// The pointer keeps the feature object alive after its deletion from the part, so the deleted flag
// has to be read in addition to the null test.
kernel::Status SheetMetalChildDefinition::RequireSheetMetal() const {
    if (!m_sheetMetal || m_sheetMetal->deleted) return Refused("the sheet-metal feature it follows is gone");
    return {};
}

// The steps of a conversion change no geometry. They fail when the sheet-metal feature they follow
// has been removed, and otherwise pass the solids on.
kernel::Status ConversionStepDefinition::Apply(std::vector<kernel::Shape>&) const { return RequireSheetMetal(); }

std::unique_ptr<FeatureDefinition> ConversionStepDefinition::Clone() const {
    return std::make_unique<ConversionStepDefinition>(*this);
}

std::unique_ptr<FeatureDefinition> OneBendDefinition::Clone() const { return std::make_unique<OneBendDefinition>(*this); }

// Finds the bend's two cylinders again on the solids given. A side that no longer resolves is left
// out, so the result may hold fewer than two faces.
std::vector<kernel::Shape> OneBendDefinition::DescribedFaces(const std::vector<kernel::Shape>& solids) const {
    std::vector<kernel::Shape> faces;
    for (const EntityReference& side : m_sides)
        if (auto face = side.Resolve(solids)) faces.push_back(*face);
    return faces;
}

CComPtr<IDispatch> OneBendDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<OneBendData>(feature, *this);
}

// A radius of 0 passes but a thickness of 0 does not. The depths are tested for being numbers
// only: a plate does not use them, and PatternTool asks an open profile for a positive depth1
// itself.
std::string RefusalOf(const BaseFlangeValues& values) {
    if (!std::isfinite(values.thickness) || values.thickness <= 0.0) return "a base flange's thickness must be positive";
    if (!std::isfinite(values.radius) || values.radius < 0.0) return "a base flange's bend radius cannot be negative";
    if (!std::isfinite(values.depth1) || !std::isfinite(values.depth2)) return "a base flange's depths must be numbers";
    if (values.endCondition1 != hostapi::kEndBlind) return "a base flange runs blind only";
    return {};
}

BaseFlangeDefinition::BaseFlangeDefinition(CComPtr<HostFeature> sketch, CComPtr<HostFeature> sheetMetal,
                                           BaseFlangeValues values)
    : SheetMetalChildDefinition(std::move(sheetMetal)), m_sketch(std::move(sketch)), m_values(values) {}

// Names the features the flange is built on, the sketch first; a sheet-metal feature that was
// deleted is left out.
std::vector<HostFeature*> BaseFlangeDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> named;
    if (m_sketch) named.push_back(m_sketch.p);
    if (m_sheetMetal && !m_sheetMetal->deleted) named.push_back(m_sheetMetal.p);
    return named;
}

// The flange follows from its sketch and values alone, so the solids are not looked at. The values
// are judged again because they can be set through the definition data after the call accepted
// them.
kernel::Result<FeatureTool> BaseFlangeDefinition::PatternTool(const std::vector<kernel::Shape>&) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return Refused("the base flange's sketch is gone");
    const SketchDefinition& sketch = *m_sketch->Sketch();
    if (sketch.Frame().spatial) return Refused("a base flange is drawn in a planar sketch");
    const kernel::Vector normal = sketch.Frame().normal;
    std::vector<kernel::Shape> pieces;
    // The sketch decides the form. When it yields no regions, that error is dropped and the
    // profile is read as an open run, so a profile that fits neither form is reported with the
    // messages of RunOfLines.
    if (auto regions = sketch.Regions()) {
        // A closed profile: a plate of the thickness.
        for (const kernel::Shape& region : *regions) {
            // The plate grows by the thickness to one side of the sketch plane, and reverse picks
            // the other side. The depths and the bend radius play no part.
            auto plate = kernel::extrudeBlind(region, m_values.reverse ? -normal : normal, m_values.thickness);
            if (!plate) return plate.error();
            pieces.push_back(*plate);
        }
    } else {
        // Written as a negated comparison so that zero and negative depths are both refused.
        if (!(m_values.depth1 > 0.0)) return Refused("an open base flange's depth must be positive");
        auto run = RunOfLines(sketch.ProfileCurves());
        if (!run) return run.error();
        // Here reverse chooses the side of the line the thickness goes to, while flipExtrude below
        // chooses the direction the thickened profile is swept in. The two are independent.
        auto face = ThickenedRun(*run, normal, m_values.thickness, m_values.radius, m_values.reverse);
        if (!face) return face.error();
        auto flange = kernel::extrudeBlind(*face, m_values.flipExtrude ? -normal : normal, m_values.depth1);
        if (!flange) return flange.error();
        pieces.push_back(*flange);
    }
    // A sketch with several closed regions gives as many plates, which are fused into the one
    // solid a tool consists of. A single piece needs no boolean operation.
    auto solid = pieces.size() == 1 ? kernel::Result<kernel::Shape>(pieces.front()) : kernel::fuseAll(pieces);
    if (!solid) return solid.error();
    return FeatureTool{*solid, FeatureTool::Effect::Add};
}

kernel::Status BaseFlangeDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Passes the solids on to be changed only once the flange has been built, so a refused profile
// leaves the part as it was.
kernel::Status BaseFlangeDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    auto tool = PatternTool(solids);
    if (!tool) return tool.error();
    return CombineWithPart(tool->solid, false, true, solids, history);
}

std::unique_ptr<FeatureDefinition> BaseFlangeDefinition::Clone() const {
    return std::make_unique<BaseFlangeDefinition>(*this);
}

CComPtr<IDispatch> BaseFlangeDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<BaseFlangeData>(feature, *this);
}

// The type name is more than a label: ApplyTracked, FormsWall and DefinitionObject branch on it.
// The entities are the edges of a flange or hem, but the fixed face of a sketched bend; the sketch
// is null for a hem, which takes its length from its values.
RecordedSheetMetalDefinition::RecordedSheetMetalDefinition(std::wstring typeName, std::wstring baseName,
                                                           CComPtr<HostFeature> sheetMetal, CComPtr<HostFeature> sketch,
                                                           std::vector<EntityReference> entities, RecordedValues values)
    : SheetMetalChildDefinition(std::move(sheetMetal)),
      m_typeName(std::move(typeName)),
      m_baseName(std::move(baseName)),
      m_sketch(std::move(sketch)),
      m_entities(std::move(entities)),
      m_values(std::move(values)) {}

// Hems have no sketch to name. Whoever changes the order should note that the sketch comes before
// the sheet-metal feature.
std::vector<HostFeature*> RecordedSheetMetalDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> named;
    if (m_sketch) named.push_back(m_sketch.p);
    if (m_sheetMetal && !m_sheetMetal->deleted) named.push_back(m_sheetMetal.p);
    return named;
}

kernel::Status RecordedSheetMetalDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Checks what the feature rests on before any geometry is made: the sheet, the sketch if there is
// one, then the recorded edges or faces. After that the type name selects the way the solids are
// changed.
kernel::Status RecordedSheetMetalDefinition::ApplyTracked(std::vector<kernel::Shape>& solids,
                                                          kernel::ShapeHistory& history) const {
    if (kernel::Status sheet = RequireSheetMetal(); !sheet) return sheet;
    // A null sketch is accepted because a hem has none; a sketch that was given has to be there
    // still.
    if (m_sketch && (m_sketch->deleted || m_sketch->Sketch() == nullptr)) return Refused("the feature's sketch is gone");
    auto used = ResolveAll(m_entities, solids);
    if (!used) return used.error();
    // Remembers the shapes the references resolved to this time. The member can be written in a
    // const method because it is mutable.
    m_used = *used;
    // This test has to come before FormsWall, which names miter flanges too; they would otherwise
    // be built by WallAlong one edge at a time instead of as a set of pieces.
    if (m_typeName == hostapi::kTypeMiterFlange) {
        // The reference is to a feature of any kind as far as its type goes, so the cast makes
        // sure it holds sheet-metal values before they are read.
        const auto* sheet = dynamic_cast<const SheetMetalDefinition*>(&m_sheetMetal->Definition());
        if (!m_sketch || sheet == nullptr) return Refused("a miter flange needs its profile sketch and sheet");
        auto pieces = MiterFlangePieces(solids, m_used, *m_sketch->Sketch(), sheet->Values(), m_values);
        if (!pieces) return pieces.error();
        return AddMiterFlangePieces(*pieces, solids, history);
    }
    if (m_typeName == hostapi::kTypeSketchBend) return BendAlongSketch(solids);
    if (!FormsWall()) return {};
    // One wall is made and united per edge, so a hem along three edges goes through this loop
    // three times.
    for (const kernel::Shape& edge : m_used) {
        kernel::Shape trim;
        auto wall = WallAlong(solids, edge, &trim);
        if (!wall) return wall.error();
        // The strip behind the edge must be removed before the wall is united. The bend starts
        // inside that strip, and cutting afterwards would take the foot of the bend away with it.
        if (!trim.isNull())
            if (kernel::Status cut = CombineWithPart(trim, true, true, solids, history); !cut) return cut;
        if (kernel::Status united = CombineWithPart(*wall, false, true, solids, history); !united) return united;
    }
    return {};
}

namespace {

/// The kinds of hems: folded open (0) or closed (1) by a half-turn, teardrop (2), rolled (3)
/// and double (4).
constexpr double kHemTeardrop = 2.0;
constexpr double kHemRolled = 3.0;
constexpr double kHemDouble = 4.0;

}  // namespace

// Gathers the bend's numbers from two sources: its own recorded values and, where these ask for
// the default, those of the sheet. The thickness always comes from the sheet.
kernel::Status RecordedSheetMetalDefinition::BendAlongSketch(std::vector<kernel::Shape>& solids) const {
    const auto* sheet = dynamic_cast<const SheetMetalDefinition*>(&m_sheetMetal->Definition());
    if (!m_sketch || sheet == nullptr) return Refused("a sketched bend needs its sketch and sheet");
    if (m_entities.empty()) return Refused("a sketched bend keeps a face of the sheet fixed, and it has none");
    SketchedBendValues bend;
    bend.thickness = sheet->Values().thickness;
    // The recorded radius is kept but passed over while the default is asked for, so switching the
    // flag brings it back without entering it again.
    bend.radius = m_values.Get("useDefaultRadius") != 0.0 ? sheet->Values().bendRadius : m_values.Get("radius");
    bend.angle = m_values.Get("angle");
    bend.direction = m_values.Get("direction");
    bend.position = m_values.Get("position");
    // The allowance's factor counts only when one was given. CreateSketchedBend records a kFactor
    // in either case, so the flag and not the number has to decide.
    bend.kFactor = m_values.Get("customAllowance") != 0.0 ? m_values.Get("kFactor") : sheet->Values().kFactor;
    // The point recorded with the fixed face tells which side of the bend line stays in place.
    return BendSheetAlongLine(solids, *m_sketch->Sketch(), m_entities.front().point, bend);
}

// Names the types that raise new material from an edge. A sketched bend is not among them, since
// it reshapes the sheet that is there.
bool RecordedSheetMetalDefinition::FormsWall() const {
    return m_typeName == hostapi::kTypeEdgeFlange || m_typeName == hostapi::kTypeHem ||
           m_typeName == hostapi::kTypeMiterFlange;
}

kernel::Result<kernel::Shape> RecordedSheetMetalDefinition::WallAlong(const std::vector<kernel::Shape>& solids,
                                                                      const kernel::Shape& edge,
                                                                      kernel::Shape* trim) const {
    // The sheet's end at the edge: the edge's larger planar face is the sheet, the other one
    // its end, square to it.
    std::vector<kernel::Shape> faces;
    // The edge belongs to one of the solids, and the first that knows faces at it is used. If none
    // does, the faces stay empty and the test further down refuses the flange.
    for (const kernel::Shape& solid : solids) {
        faces = kernel::Topology(solid).facesOfEdge(edge);
        if (!faces.empty()) break;
    }
    kernel::Shape sheet, end;
    double largest = -1.0;
    for (const kernel::Shape& face : faces) {
        auto area = kernel::faceArea(face);
        auto info = kernel::surfaceInfo(face);
        if (!area || !info || info->kind != kernel::SurfaceKind::Plane) continue;
        // Works in either order of the faces. With areas of 4 and then 200, the first is taken for
        // the sheet and moves to the end when the larger one arrives; with 200 first, the smaller
        // goes straight to the end.
        if (*area > largest) {
            if (!sheet.isNull()) end = sheet;
            sheet = face;
            largest = *area;
        } else {
            end = face;
        }
    }
    auto line = kernel::curveInfo(edge);
    auto range = kernel::edgeParameterRange(edge);
    // Both faces must be planar and the edge straight, because the wall is made by turning the end
    // face about a line parallel to the edge.
    if (sheet.isNull() || end.isNull() || !line || line->kind != kernel::CurveKind::Line || !range)
        return Refused("a flange stands on a straight edge between the sheet and its end");
    auto sheetPlane = kernel::surfaceInfo(sheet);
    auto endPlane = kernel::surfaceInfo(end);
    auto middle = kernel::evaluateEdge(edge, range->middle());
    if (!sheetPlane || !endPlane || !middle) return Refused("the sheet at the flange's edge cannot be read");
    // The outward normals give the frame for everything below: up leaves the sheet's face, out
    // leaves the sheet across the edge.
    const kernel::Vector up = sheetPlane->faceNormal;
    const kernel::Vector out = endPlane->faceNormal;
    // The end face is used as the cross-section of the wall. At a slant it would not give a wall
    // of the sheet's thickness.
    if (std::fabs(kernel::dot(up, out)) > 1e-6) return Refused("the sheet's end at a flange's edge is not square to it");

    // A hem folds back by a half-turn; an edge flange turns by its angle. The inner radius and
    // the wall's length come from the values, the edge flange's length from its profile sketch:
    // the profile reaches along the wall as far as its end, and the bend itself takes the
    // radius times the sine of the turn of that reach.
    const bool hem = m_typeName == hostapi::kTypeHem;
    // The sheet's thickness at the edge: how far its end reaches across it.
    double low = 0.0, high = 0.0;
    // The corners of the end face are measured along up from the edge, and both limits start at 0,
    // the height of the edge itself. For a sheet of 0.002 the corners lie at 0 and -0.002, which
    // gives a thickness of 0.002.
    for (const kernel::Shape& vertex : kernel::Topology(end).vertices())
        if (auto p = kernel::vertexPoint(vertex)) {
            const double across = kernel::dot(*p - middle->point, up);
            low = std::min(low, across);
            high = std::max(high, across);
        }
    const double thickness = high - low;
    double radius = 0.0, turn = 0.0, length = 0.0;
    // The -1 stands for no hem at all, so an edge flange matches none of the kinds tested below.
    const double hemKind = hem ? m_values.Get("kind") : -1.0;
    if (hemKind == kHemTeardrop || hemKind == kHemDouble)
        return Refused("a teardrop or double hem cannot be formed: hems fold by a half-turn or roll");
    if (hemKind == kHemRolled) {
        // A rolled hem: the sheet's end turned about the line its radius above the edge, by
        // its angle, with no wall; it must not roll back into the sheet.
        if (m_values.Get("reverse") != 0.0) return Refused("a hem folds over the sheet's face at its edge");
        radius = m_values.Get("second");
        turn = m_values.Get("first");
        // The outer side of the roll has the radius plus the thickness and meets the sheet's face
        // again before a full turn. With radius and thickness both 1 the arc cosine of 1/2 is 60
        // degrees, so the roll has to stop short of 300 degrees.
        const double largest = 2 * kPi - std::acos(radius / (radius + thickness));
        // The comparisons are negated so that a NaN from the values or from the arc cosine refuses
        // the hem instead of slipping through.
        if (!(radius > kernel::kLinearTolerance) || !(turn > 1e-9) || !(turn < largest - 1e-9))
            return Refused("a rolled hem needs a radius and an angle short of rolling back into the sheet");
        // The axis is parallel to the edge, and its direction makes a positive turn carry out
        // towards up. With out along x and up along y it points along z, about which a
        // quarter-turn takes x to y.
        const kernel::Axis axis{middle->point + up * radius, kernel::cross(out, up).normalized()};
        return kernel::revolve(end, axis, turn);
    }
    if (hem) {
        // Follows the same rule as HemData: kind 0 gives the radius first, the others second. The
        // angle beside it is not read, as the fold is a half-turn.
        radius = m_values.Get(m_values.Get("kind") == 0.0 ? "first" : "second");
        turn = kPi;
        // A hem's length runs from the outside of its fold, the outer radius beyond the edge,
        // to its free end.
        length = m_values.Get("length") - radius - thickness;
        if (m_values.Get("reverse") != 0.0) return Refused("a hem folds over the sheet's face at its edge");
    } else {
        radius = m_values.Get("radius");
        turn = m_values.Get("angle");
    }
    // A radius of 0 is accepted here. The small allowance above a half-turn lets a hem's own turn
    // pass whatever the rounding.
    if (!(radius >= 0.0) || !(turn > 1e-9) || !(turn <= kPi + 1e-9))
        return Refused("a flange's bend needs a radius and a turn up to a half-turn");
    // The way the wall runs after the bend. A quarter-turn gives up, and a half-turn gives the
    // reverse of out, back over the sheet.
    const kernel::Vector wallDirection = out * std::cos(turn) + up * std::sin(turn);
    // Standing on its inner virtual sharp, the flange's bend starts radius * tan(turn / 2)
    // behind the edge.
    double setBack = 0.0;
    // The exact comparison is sound because the position was a whole number when it was recorded,
    // and a double holds that without rounding.
    if (!hem && m_values.Get("position") == kPositionInnerSharp) {
        // The tangent in the next step grows without limit towards a half-turn, so no finite
        // set-back would exist.
        if (!(turn < kPi - 1e-6)) return Refused("a flange on its inner sharp turns by less than a half-turn");
        // For a quarter-turn with radius 3 the bend starts 3 * tan(45 degrees) = 3 behind the
        // edge, and the inner face of the wall then stands on the edge itself.
        setBack = radius * std::tan(turn / 2);
    }
    const kernel::Point start = middle->point - out * setBack;
    if (!hem) {
        // Takes the farthest point of the profile sketch along the wall, measured from the start
        // of the bend. Starting at -1 leaves a sketch without points with a length that is refused
        // below.
        double reach = -1.0;
        for (const SketchPointData& point : m_sketch->Sketch()->Points())
            reach = std::max(reach, kernel::dot(point.position - start, wallDirection));
        // The bend itself covers part of the reach. At a quarter-turn with radius 0.003 a profile
        // reaching 0.030 leaves a flat wall of 0.027.
        length = reach - radius * std::sin(turn);
    }
    // Catches hems shorter than their fold too: with radius 0.001 and thickness 0.002, a length of
    // 0.010 leaves a wall of 0.007, but one of 0.003 leaves none.
    if (!(length > kernel::kLinearTolerance)) return Refused("a flange's wall has no length");
    kernel::Shape from = end;
    // The strip between the edge and the start of the bend is handed back for the caller to cut
    // away, and the end face is moved behind it to become the section that is bent. Without a
    // set-back the trim stays null, which ApplyTracked takes as nothing to cut.
    if (setBack > kernel::kLinearTolerance) {
        auto cutBack = kernel::extrudeBlind(end, -out, setBack);
        auto moved = kernel::transformShape(end, kernel::Transform::translation(-out * setBack));
        if (!cutBack || !moved) return Refused("the sheet cannot be cut back to the flange's bend");
        if (trim != nullptr) *trim = *cutBack;
        from = *moved;
    }

    // The end turned about the line radius above the edge, then swept on along the wall.
    const kernel::Axis axis{start + up * radius, kernel::cross(out, up).normalized()};
    auto bend = kernel::revolve(from, axis, turn);
    if (!bend) return bend.error();
    kernel::Shape last;
    for (const kernel::Shape& face : kernel::Topology(*bend).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (info && info->kind == kernel::SurfaceKind::Plane && kernel::dot(info->faceNormal, wallDirection) > 1 - 1e-9)
            last = face;
    }
    if (last.isNull()) return Refused("the bend of a flange has no end to sweep its wall from");
    auto wall = kernel::extrudeBlind(last, wallDirection, length);
    if (!wall) return wall.error();
    auto flange = kernel::fuse(*bend, *wall);
    // A hem has no profile and is finished here; a failed fusion is returned as it is.
    if (hem || !flange) return flange;
    // Cut-outs are made after bend and wall are one solid, so that one lying across the bend takes
    // a volume other than its area times the thickness and is refused.
    return CutProfileCutOuts(*flange, *m_sketch->Sketch(), thickness, radius);
}

std::unique_ptr<FeatureDefinition> RecordedSheetMetalDefinition::Clone() const {
    return std::make_unique<RecordedSheetMetalDefinition>(*this);
}

// Each type has its own data class over the same recorded values. The last line takes whatever the
// tests above did not, which is the sketched bend.
CComPtr<IDispatch> RecordedSheetMetalDefinition::DefinitionObject(HostFeature& feature) const {
    if (m_typeName == hostapi::kTypeEdgeFlange) return MakeFeatureData<EdgeFlangeData>(feature, *this);
    if (m_typeName == hostapi::kTypeHem) return MakeFeatureData<HemData>(feature, *this);
    if (m_typeName == hostapi::kTypeMiterFlange) return MakeFeatureData<MiterFlangeData>(feature, *this);
    return MakeFeatureData<SketchedBendData>(feature, *this);
}

// Returns the last sheet-metal feature ahead of the position, or null. A position of 3 looks at
// entries 0 to 2; a negative one looks at the whole history, as the calls below do, and one past
// the end is held to the size of the list.
HostFeature* SheetMetalBefore(const PartModel& part, int position) {
    HostFeature* found = nullptr;
    const int end = position < 0 ? static_cast<int>(part.features.size()) : position;
    for (int i = 0; i < end && i < static_cast<int>(part.features.size()); ++i)
        if (part.features[static_cast<std::size_t>(i)]->Definition().TypeName() == hostapi::kTypeSheetMetal)
            found = part.features[static_cast<std::size_t>(i)];
    return found;
}

// ---- the calls --------------------------------------------------------------------------------------------

namespace {

/// The straight edges of the part among the selected objects, in the order selected.
std::vector<kernel::Shape> SelectedStraightEdges(const std::vector<SelectedObject>& selection) {
    std::vector<kernel::Shape> edges;
    for (const SelectedObject& selected : selection) {
        // An object that is not an edge yields a null shape and is passed over, so sketches or
        // faces may be selected along with the edges.
        const kernel::Shape edge = SelectedEntityShape(selected.object, EntityBase::kEdge);
        if (edge.isNull()) continue;
        auto info = kernel::curveInfo(edge);
        // Curved edges are dropped without a message. A call complains only if no straight edge is
        // left.
        if (info && info->kind == kernel::CurveKind::Line) edges.push_back(edge);
    }
    return edges;
}

// Shapes for which no reference can be made are left out, so the result can be shorter than the
// list given.
std::vector<EntityReference> ReferencesOf(const std::vector<kernel::Shape>& shapes) {
    std::vector<EntityReference> references;
    for (const kernel::Shape& shape : shapes)
        if (auto reference = EntityReference::Of(shape)) references.push_back(*reference);
    return references;
}

/// One bend a conversion found: its two sides and what the "OneBend" records of it.
struct FoundBend {
    // Its order is filled in last, once the bends have been sorted.
    OneBendValues values;
    // Both ends lie on the plane of the fixed face, ready to be drawn in the sketch of bend lines.
    kernel::Point lineStart;
    kernel::Point lineEnd;
    double distance = 0.0;  ///< of its axis from the fixed face's point, for the order
    std::vector<kernel::Shape> sides;  ///< its two cylinders
};

/// The bends of a sheet of thickness: pairs of coaxial cylinders whose radii differ by it.
std::vector<FoundBend> BendsOf(const kernel::Shape& root, double thickness, const kernel::Point& facePoint,
                               const kernel::Vector& faceNormal) {
    // Keeps what the pairing needs of a cylindrical face, so that surface and range are asked for
    // once per face and not once per pair.
    struct Cylinder {
        kernel::SurfaceInfo info;
        kernel::ParameterRange range;
        kernel::Shape face;
    };
    std::vector<Cylinder> cylinders;
    for (const kernel::Shape& face : kernel::Topology(root).faces()) {
        auto info = kernel::surfaceInfo(face);
        // Flat faces and other surfaces cannot be the side of a bend; a cylinder whose range
        // cannot be read is passed over too.
        if (!info || info->kind != kernel::SurfaceKind::Cylinder) continue;
        auto range = kernel::faceParameterRange(face);
        if (!range) continue;
        cylinders.push_back({*info, *range, face});
    }
    std::vector<FoundBend> bends;
    // A cylinder belongs to one bend at most. Once paired it is skipped, both as the first and as
    // the second of a pair.
    std::vector<bool> paired(cylinders.size(), false);
    for (std::size_t i = 0; i < cylinders.size(); ++i) {
        if (paired[i]) continue;
        for (std::size_t j = i + 1; j < cylinders.size(); ++j) {
            if (paired[j]) continue;
            const kernel::SurfaceInfo& a = cylinders[i].info;
            const kernel::SurfaceInfo& b = cylinders[j].info;
            const kernel::Vector axis = a.axis.normalized();
            // The length of the cross product is the sine of the angle between the axes. It
            // ignores their sense, so cylinders reported with opposite axes still match.
            if (kernel::cross(axis, b.axis.normalized()).length() > 1e-9) continue;
            const kernel::Vector offset = b.origin - a.origin;
            // Parallel axes may still lie side by side. Taking the part along the axis out of the
            // offset leaves the distance between them, which must be nothing within the tolerance.
            if ((offset - axis * kernel::dot(offset, axis)).length() > kBendTolerance) continue;
            // For a sheet of 0.002, cylinders of radius 0.003 and 0.005 are one bend, while 0.003
            // and 0.006 are not.
            if (std::abs(std::abs(a.radius - b.radius) - thickness) > kBendTolerance) continue;
            paired[i] = paired[j] = true;
            // The values of a bend are those of its inner side, whichever of the two faces was
            // found first.
            const Cylinder& inner = a.radius < b.radius ? cylinders[i] : cylinders[j];
            FoundBend bend;
            bend.sides = {cylinders[i].face, cylinders[j].face};
            bend.values.radius = inner.info.radius;
            // The first parameter of a cylindrical face runs round the axis, so the length of its
            // range is the angle the bend turns through.
            bend.values.angle = inner.range.u.length();
            const kernel::Point centre = inner.info.origin;
            // The axis lies on the side a sheet bends towards: 1 is the side the fixed face looks
            // to, 0 the other.
            bend.values.direction = kernel::dot(centre - facePoint, faceNormal) > 0 ? 1 : 0;
            // The bend's line: its axis over the cylinder's length, laid onto the fixed face's plane.
            auto onPlane = [&](const kernel::Point& p) {
                return p - faceNormal * kernel::dot(p - facePoint, faceNormal);
            };
            // The cylinder's ends from the face itself: its v parameter need not run along the
            // axis as the surface reports it, nor start at the axis point.
            auto axisPointAt = [&](double v) -> kernel::Result<kernel::Point> {
                // The point comes from the middle of the face at the given end. Keeping only its
                // part along the axis moves it from the surface onto the axis.
                auto at = kernel::evaluateFace(inner.face, inner.range.u.middle(), v);
                if (!at) return at.error();
                return centre + axis * kernel::dot(at->point - centre, axis);
            };
            auto first = axisPointAt(inner.range.v.first);
            auto last = axisPointAt(inner.range.v.last);
            if (!first || !last) continue;
            bend.lineStart = onPlane(*first);
            bend.lineEnd = onPlane(*last);
            const kernel::Vector away = centre - facePoint;
            // The distance is measured square to the axis, so it does not depend on where along
            // the bend the cylinder's origin happens to lie.
            bend.distance = (away - axis * kernel::dot(away, axis)).length();
            bends.push_back(bend);
            break;
        }
    }
    // Nearer bends come first. The sort is stable, so two bends at the same distance, one on
    // either side of the face point, keep the order in which their faces were found.
    std::stable_sort(bends.begin(), bends.end(), [](const FoundBend& x, const FoundBend& y) { return x.distance < y.distance; });
    // Numbers the sorted bends from 1: distances of 0.04 and 0.02 give the orders 2 and 1.
    for (std::size_t k = 0; k < bends.size(); ++k) bends[k].values.order = static_cast<LONG>(k + 1);
    return bends;
}

}  // namespace

// Adds up to three features: the sheet's definition if the part has none, the flange, and a flat
// pattern. Refused values or a missing sketch give S_FALSE before anything is added.
HRESULT HostDocument::InsertSheetMetalBaseFlange(double thickness, SHORT reverse, double radius, double depth1,
                                                 double depth2, SHORT flipExtrude, LONG endCondition1,
                                                 LONG endCondition2, LONG direction) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertSheetMetalBaseFlange");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // The values are listed in the order of the struct's fields, so a change there has to be
        // matched here.
        BaseFlangeValues values{thickness,   reverse != 0,  radius,        depth1,   depth2,
                                flipExtrude != 0, endCondition1, endCondition2, direction};
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        CComPtr<HostFeature> sketch = SketchToBuildOn();
        if (!sketch) {
            m_part->lastFailure = "there is no sketch to make a base flange from: none is edited or selected";
            return S_FALSE;
        }
        // The sheet's definition comes first, unless the part has one already.
        CComPtr<HostFeature> sheetMetal(SheetMetalBefore(*m_part, -1));
        // Stays null when the part already has a sheet, which tells the clean-up below that there
        // is nothing of this call's to take back.
        HostFeature* madeSheetMetal = nullptr;
        if (!sheetMetal) {
            // The first flange gives the sheet its thickness and bend radius. A later flange joins
            // the existing sheet and leaves those values alone.
            SheetMetalValues sheet;
            sheet.thickness = thickness;
            sheet.bendRadius = radius;
            madeSheetMetal = m_part->AddFeature(std::make_unique<SheetMetalDefinition>(sheet, m_part));
            sheetMetal = madeSheetMetal;
        }
        HostFeature* flange =
            m_part->AddGeometryFeature(std::make_unique<BaseFlangeDefinition>(sketch, sheetMetal, values));
        // A sheet definition made for a flange that failed would leave the part marked as sheet
        // metal without a body, so it is deleted again. The reason is saved first and put back, so
        // that the caller reads why the flange failed whatever the deletion writes there.
        if (flange == nullptr) {
            if (madeSheetMetal != nullptr) {
                const std::string why = m_part->lastFailure;
                m_part->DeleteFeatures({madeSheetMetal});
                m_part->lastFailure = why;
            }
            return S_FALSE;
        }
        // The flat pattern is a marker without geometry of its own here, and it is added after the
        // flange in a suppressed state.
        HostFeature* flat = m_part->AddFeature(std::make_unique<MarkerDefinition>(hostapi::kTypeFlatPattern));
        flat->suppressed = true;
        m_part->selection.clear();
        return S_OK;
    });
}

// Makes an empty sketch in the plane of the wall to come, with its origin at the middle of the
// edge. The caller draws the profile in it and passes it to InsertSheetMetalEdgeFlange.
HRESULT HostDocument::CreateEdgeFlangeSketch(double angle, SHORT reverse, ISketch** sketch) {
    if (sketch == nullptr) return E_POINTER;
    *sketch = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateEdgeFlangeSketch");
    if (FAILED(Live())) return E_FAIL;
    if (!std::isfinite(angle)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // A sketch still being edited is closed first, before the new one is added.
        if (m_part->openSketch != nullptr) CloseSketch();
        const std::vector<kernel::Shape> edges = SelectedStraightEdges(m_part->selection);
        if (edges.empty()) {
            m_part->lastFailure = "an edge flange's sketch stands on a selected straight edge";
            return S_FALSE;
        }
        // Only the first straight edge selected is used, since the sketch has one plane.
        const kernel::Shape& edge = edges.front();
        const kernel::Topology* topology = m_part->Context()->TopologyOf(edge);
        if (topology == nullptr) return S_FALSE;
        // The larger of the edge's faces is the sheet the flange stands up from.
        kernel::Shape base;
        double largest = -1.0;
        for (const kernel::Shape& face : topology->facesOfEdge(edge)) {
            auto area = kernel::faceArea(face);
            auto info = kernel::surfaceInfo(face);
            // Faces that are not planar or cannot be measured are ignored, and if none is left the
            // base stays null and the edge is refused below.
            if (area && info && info->kind == kernel::SurfaceKind::Plane && *area > largest) {
                largest = *area;
                base = face;
            }
        }
        auto line = kernel::curveInfo(edge);
        // An error stands in for the missing face, so the single test after it covers both a
        // missing face and one that cannot be read.
        auto plane = base.isNull() ? kernel::Result<kernel::SurfaceInfo>(Refused("no planar face"))
                                   : kernel::surfaceInfo(base);
        auto range = kernel::edgeParameterRange(edge);
        if (!line || !plane || !range) {
            m_part->lastFailure = "the edge of an edge flange lies on a planar face";
            return S_FALSE;
        }
        const kernel::Vector along = line->direction.normalized();
        const kernel::Vector up = plane->faceNormal;
        // Out of the face, across the edge.
        auto middle = kernel::evaluateEdge(edge, range->middle());
        auto inside = kernel::pointInsideFace(base);
        if (!middle || !inside) return S_FALSE;
        // Square to the edge and in the face's plane, but on either side of the edge, depending on
        // which way the edge runs.
        kernel::Vector out = kernel::cross(along, up);
        // The way from a point inside the face to the edge leads outwards and settles the sign.
        // With the edge along x and up along z the product is -y; if the face lies below the edge
        // in y, the way out is +y, and the vector is turned round.
        if (kernel::dot(out, middle->point - inside->point) < 0) out = -out;
        // Reversing mirrors the turn, so the wall plane leans to the other side of the sheet.
        const double turn = reverse != 0 ? -angle : angle;
        // The same formula as the wall direction in WallAlong, which measures the sketch's points
        // along it. Changing one without the other would give walls of the wrong length.
        const kernel::Vector wall = out * std::cos(turn) + up * std::sin(turn);
        // Square to both the edge and the wall, so the sketch plane holds the two: its x runs
        // along the edge, and the direction across it runs up the wall.
        const kernel::Vector normal = kernel::cross(along, wall).normalized();
        HostFeature* made = m_part->AddFeature(std::make_unique<SketchDefinition>(
            SketchFrame::OfPlane(middle->point, along, normal), nullptr, kernel::Shape{}));
        // The new sketch becomes the selection in place of the edge, so a caller that needs the
        // edge later has to hold on to it.
        m_part->Select(static_cast<IFeature*>(made), hostapi::kSelectSketch, 0, {}, false);
        *sketch = static_cast<ISketch*>(made);
        // The caller receives a counted reference of its own and has to release it.
        made->AddRef();
        return S_OK;
    });
}

// The form without an allowance: the null passed on makes the flange use the default.
HRESULT HostDocument::InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle,
                                                 double radius, LONG position, double offset, LONG reliefType,
                                                 double reliefRatio, double reliefWidth, double reliefDepth,
                                                 IFeature** feature) {
    return InsertSheetMetalEdgeFlange(edge, sketch, options, angle, radius, position, offset, reliefType, reliefRatio,
                                      reliefWidth, reliefDepth, nullptr, feature);
}

// Checks the edge, the sketch and the sheet, records the numbers under their names and adds the
// feature. The edge comes as an argument and not from the selection, which is cleared on success.
HRESULT HostDocument::InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle,
                                                 double radius, LONG position, double offset, LONG reliefType,
                                                 double reliefRatio, double reliefWidth, double reliefDepth,
                                                 IDispatch* allowance, IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertSheetMetalEdgeFlange");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        RecordedValues values;
        if (!KeepAllowance(allowance, values)) {
            m_part->lastFailure = "the bend allowance is not one this host made";
            return S_FALSE;
        }
        const kernel::Shape edgeShape = SelectedEntityShape(edge, EntityBase::kEdge);
        // The cast recognises sketches of this host, and the position test in the condition below
        // makes sure the sketch is still in this part's history and not in another's.
        auto* sketchFeature = dynamic_cast<HostFeature*>(static_cast<IUnknown*>(sketch));
        if (edgeShape.isNull() || sketchFeature == nullptr || sketchFeature->Sketch() == nullptr ||
            m_part->PositionOf(sketchFeature) < 0) {
            m_part->lastFailure = "an edge flange takes an edge of the part and its profile sketch";
            return S_FALSE;
        }
        HostFeature* sheetMetal = SheetMetalBefore(*m_part, -1);
        if (sheetMetal == nullptr) {
            m_part->lastFailure = "an edge flange needs a sheet-metal part";
            return S_FALSE;
        }
        // The profile is finished by closing the sketch if it is the one being edited. A different
        // open sketch is left alone.
        if (m_part->openSketch == sketchFeature) CloseSketch();
        // These names are the ones EdgeFlangeData and WallAlong read. Whole numbers are widened to
        // double because the values keep nothing else.
        for (const auto& [key, value] :
             std::initializer_list<std::pair<const char*, double>>{{"options", static_cast<double>(options)},
                                                                   {"angle", angle},
                                                                   {"radius", radius},
                                                                   {"position", static_cast<double>(position)},
                                                                   {"offset", offset},
                                                                   {"reliefType", static_cast<double>(reliefType)},
                                                                   {"reliefRatio", reliefRatio},
                                                                   {"reliefWidth", reliefWidth},
                                                                   {"reliefDepth", reliefDepth}})
            values.Set(key, value);
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<RecordedSheetMetalDefinition>(
            hostapi::kTypeEdgeFlange, L"Edge-Flange", sheetMetal, sketchFeature, ReferencesOf({edgeShape}), values));
        // No feature was added. The selection is kept, and the caller's pointer stays null as set
        // at the start.
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            // The reference handed out is the caller's own, apart from the one the part holds. A
            // caller that passes no pointer gets none to release.
            made->AddRef();
        }
        return S_OK;
    });
}

// The short form passes no allowance and asks for no feature back.
HRESULT HostDocument::InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap,
                                          double first, double second, double miterGap) {
    return InsertSheetMetalHem(kind, position, reverse, length, gap, first, second, miterGap, nullptr, nullptr);
}

// Edges come from the selection here, and one hem feature carries them together with one set of
// values.
HRESULT HostDocument::InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap,
                                          double first, double second, double miterGap, IDispatch* allowance,
                                          IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertSheetMetalHem");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        RecordedValues values;
        if (!KeepAllowance(allowance, values)) {
            m_part->lastFailure = "the bend allowance is not one this host made";
            return S_FALSE;
        }
        const std::vector<kernel::Shape> edges = SelectedStraightEdges(m_part->selection);
        if (edges.empty()) {
            m_part->lastFailure = "a hem runs along selected straight edges";
            return S_FALSE;
        }
        HostFeature* sheetMetal = SheetMetalBefore(*m_part, -1);
        if (sheetMetal == nullptr) {
            m_part->lastFailure = "a hem needs a sheet-metal part";
            return S_FALSE;
        }
        values.Set("kind", static_cast<double>(kind));
        values.Set("position", static_cast<double>(position));
        values.Set("reverse", reverse != 0 ? 1.0 : 0.0);
        values.Set("length", length);
        values.Set("gap", gap);
        // Recorded as given, without deciding which is the radius and which the angle. HemData and
        // WallAlong settle that by the kind when they read them.
        values.Set("first", first);
        values.Set("second", second);
        values.Set("miterGap", miterGap);
        // No sketch is passed, since a hem's wall gets its length from the recorded length.
        // ApplyTracked then folds one wall per edge.
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<RecordedSheetMetalDefinition>(
            hostapi::kTypeHem, L"Hem", sheetMetal, nullptr, ReferencesOf(edges), values));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// Records which face stays fixed and where it was picked, along with the sketch whose lines the
// sheet bends at. The bending itself happens when the definition is applied.
HRESULT HostDocument::CreateSketchedBend(double angle, SHORT useDefaultRadius, double radius, SHORT direction,
                                         SHORT position, IDispatch* allowance, IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // Recorded even without an allowance, in which case customAllowance is 0 and the sheet's
        // own factor is used instead.
        double kFactor = 0.5;
        if (allowance != nullptr) {
            auto* own = dynamic_cast<CustomBendAllowance*>(static_cast<IUnknown*>(allowance));
            if (own == nullptr) {
                m_part->lastFailure = "the bend allowance is not one this host made";
                return S_FALSE;
            }
            kFactor = own->kFactor;
        }
        // The face that stays fixed is the one selected; the sketch is taken after it.
        kernel::Shape fixed;
        // Stays empty when no face is selected. The call does not stop there; BendAlongSketch
        // refuses such a bend with its own message when it is applied.
        std::vector<EntityReference> fixedReference;
        for (const SelectedObject& selected : m_part->selection) {
            fixed = SelectedEntityShape(selected.object, EntityBase::kFace);
            if (fixed.isNull()) continue;
            // The point it was picked at tells the side that stays, also where the line
            // crosses the face.
            auto picked = kernel::classifyPointOnFace(fixed, selected.point, 1e-6);
            // A picked point on the face or its boundary is kept as it is. One that lies off the
            // face, or cannot be judged, is replaced by the reference the face gives of itself.
            auto reference = picked && *picked != kernel::PointState::Outside
                                 ? kernel::Result<EntityReference>(EntityReference{fixed, selected.point})
                                 : EntityReference::Of(fixed);
            if (reference) fixedReference.push_back(*reference);
            // The first face selected is the fixed one, even if no reference could be made of it;
            // further faces are not looked at.
            break;
        }
        CComPtr<HostFeature> sketch = SketchToBuildOn();
        // Construction lines do not count. A sketch holding nothing but arcs or construction lines
        // is refused like a missing one.
        bool hasLine = false;
        if (sketch && sketch->Sketch() != nullptr)
            for (const SketchSegmentData& segment : sketch->Sketch()->Segments())
                hasLine = hasLine || (segment.kind == SegmentKind::Line && !segment.construction);
        if (!hasLine) {
            m_part->lastFailure = "a sketched bend bends along the lines of a sketch, and there is none";
            return S_FALSE;
        }
        HostFeature* sheetMetal = SheetMetalBefore(*m_part, -1);
        if (sheetMetal == nullptr) {
            m_part->lastFailure = "a sketched bend needs a sheet-metal part";
            return S_FALSE;
        }
        RecordedValues values;
        values.Set("angle", angle);
        // A SHORT stored as a double: the readers test it against zero, so 1 and -1 mean the same.
        values.Set("useDefaultRadius", useDefaultRadius);
        values.Set("radius", radius);
        values.Set("direction", direction);
        values.Set("position", position);
        values.Set("kFactor", kFactor);
        values.Set("customAllowance", allowance != nullptr ? 1.0 : 0.0);
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<RecordedSheetMetalDefinition>(
            hostapi::kTypeSketchBend, L"Sketched Bend", sheetMetal, sketch,
            fixedReference, values));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// The values come as pairs of name and number and are stored without checking the names;
// MiterFlangeData finds them again under the same names.
HRESULT HostDocument::CreateMiterFlange(const std::vector<std::pair<std::string, double>>& given, IDispatch* allowance,
                                        IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // An allowance of another make is refused before anything else, so the factor can be read
        // further down without testing the cast again.
        if (allowance != nullptr && dynamic_cast<CustomBendAllowance*>(static_cast<IUnknown*>(allowance)) == nullptr) {
            m_part->lastFailure = "the bend allowance is not one this host made";
            return S_FALSE;
        }
        const std::vector<kernel::Shape> edges = SelectedStraightEdges(m_part->selection);
        CComPtr<HostFeature> sketch;
        for (const SelectedObject& selected : m_part->selection) {
            // The sketch is the first selected feature that holds one and belongs to this part.
            // Edges and sketch are picked out separately, so they can be selected in any order.
            auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
            if (candidate != nullptr && candidate->Sketch() != nullptr && m_part->PositionOf(candidate) >= 0) {
                sketch = candidate;
                break;
            }
        }
        if (!sketch || edges.empty()) {
            m_part->lastFailure = "a miter flange takes a selected profile sketch and the edges it runs along";
            return S_FALSE;
        }
        HostFeature* sheetMetal = SheetMetalBefore(*m_part, -1);
        if (sheetMetal == nullptr) {
            m_part->lastFailure = "a miter flange needs a sheet-metal part";
            return S_FALSE;
        }
        RecordedValues values;
        // A name that appears twice in the list keeps its last number.
        for (const auto& [key, value] : given) values.Set(key, value);
        if (allowance != nullptr) {
            // Stored after the list, so the allowance's factor replaces a kFactor that came with
            // it.
            values.Set("customAllowance", 1.0);
            values.Set("kFactor", dynamic_cast<CustomBendAllowance*>(static_cast<IUnknown*>(allowance))->kFactor);
        }
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<RecordedSheetMetalDefinition>(
            hostapi::kTypeMiterFlange, L"Miter Flange", sheetMetal, sketch, ReferencesOf(edges), values));
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            made->AddRef();
        }
        return S_OK;
    });
}

// Callers have to get their allowance here, because the feature calls accept no other class of
// object. It starts with a factor of 0.5.
CComPtr<ICustomBendAllowance> HostDocument::MakeBendAllowance() const {
    return CComPtr<ICustomBendAllowance>(new CustomBendAllowance(m_state));
}

// Reads the sheet's thickness and bends off the solid and records them as features without
// changing its shape. Most refusals return S_OK with converted left at 0 and a reason in
// lastFailure, so a caller must look at converted and not at the status alone.
HRESULT HostDocument::InsertConvertToSheetMetal(double radius, IDispatch* fixedFace, double kFactor, double gap,
                                                SHORT reliefs, double reliefRatio, SHORT keepBody, SHORT* converted) {
    if (converted != nullptr) *converted = 0;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::InsertConvertToSheetMetal");
    if (FAILED(Live())) return E_FAIL;
    // A radius of 0 is allowed and means that the radius is to be taken from the bends found.
    if (!std::isfinite(radius) || radius < 0.0 || !std::isfinite(kFactor)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        // One part carries one sheet definition, so a second conversion adds nothing.
        if (SheetMetalBefore(*m_part, -1) != nullptr) {
            m_part->lastFailure = "the part is sheet metal already";
            return S_OK;
        }
        // A face passed in goes before the selection, which is searched only when the argument is
        // null. An object that is not a face gives a null shape and is refused below.
        kernel::Shape face = fixedFace != nullptr ? SelectedEntityShape(fixedFace, EntityBase::kFace) : kernel::Shape{};
        if (fixedFace == nullptr) {
            // The fixed face is the first planar face selected: a bend selected with it stays free.
            for (const SelectedObject& selected : m_part->selection) {
                face = SelectedEntityShape(selected.object, EntityBase::kFace);
                if (face.isNull()) continue;
                auto info = kernel::surfaceInfo(face);
                if (info && info->kind == kernel::SurfaceKind::Plane) break;
                // Forgets a face that is not planar, so that the loop does not end with a bend in
                // hand when no planar face follows.
                face = kernel::Shape{};
            }
        }
        auto plane = face.isNull() ? kernel::Result<kernel::SurfaceInfo>(Refused("no face")) : kernel::surfaceInfo(face);
        if (!plane || plane->kind != kernel::SurfaceKind::Plane) {
            m_part->lastFailure = "a conversion to sheet metal keeps a planar face fixed, and none is given or selected";
            return S_OK;
        }
        // The sheet's thickness: from the fixed face through the material to the face opposite it.
        auto inside = kernel::pointInsideFace(face);
        if (!inside) return E_FAIL;
        const kernel::Vector normal = plane->faceNormal;
        // The ray starts within the face, clear of its edges, and runs against the outward normal,
        // which is into the material.
        auto hits = kernel::castRay(m_part->Context()->Root(), inside->point, -normal);
        double thickness = 0.0;
        if (hits) {
            for (const kernel::RayHit& hit : *hits) {
                // Passes over the hit on the fixed face itself, where the ray starts.
                if (hit.distance <= 1e-7) continue;
                auto opposite = kernel::surfaceInfo(hit.face);
                // The first face beyond the start decides. It has to be planar and look the
                // opposite way: in a sheet of 0.002 the ray meets the far side at 0.002 with a
                // product of the normals of -1. If the first face met is anything else, the
                // thickness stays 0 and the part is refused.
                if (opposite && opposite->kind == kernel::SurfaceKind::Plane &&
                    kernel::dot(opposite->faceNormal, normal) < -1 + 1e-9)
                    thickness = hit.distance;
                break;
            }
        }
        if (!(thickness > 0.0)) {
            m_part->lastFailure = "no face lies opposite the fixed face across the sheet";
            return S_OK;
        }
        const std::vector<FoundBend> bends = BendsOf(m_part->Context()->Root(), thickness, inside->point, normal);
        SheetMetalValues sheet;
        sheet.thickness = thickness;
        // A radius given by the caller wins. Otherwise the bend nearest the fixed face gives its
        // inner radius, and a flat sheet without bends gets 0.
        sheet.bendRadius = radius > 0.0 ? radius : (bends.empty() ? 0.0 : bends.front().values.radius);
        sheet.kFactor = kFactor;
        sheet.gap = gap;
        sheet.reliefs = reliefs;
        sheet.reliefRatio = reliefRatio;
        sheet.keepBody = keepBody;
        // The conversion goes on without a reference to the face, and the fixed face then reads as
        // none.
        if (auto reference = EntityReference::Of(face)) sheet.fixedFace = *reference;
        HostFeature* sheetMetal = m_part->AddFeature(std::make_unique<SheetMetalDefinition>(sheet, m_part));
        // A counted pointer that the two steps below take copies of, so each keeps the sheet-metal
        // feature alive.
        CComPtr<HostFeature> held(sheetMetal);
        HostFeature* flatten = m_part->AddFeature(
            std::make_unique<ConversionStepDefinition>(hostapi::kTypeFlattenBends, held));
        HostFeature* process = m_part->AddFeature(
            std::make_unique<ConversionStepDefinition>(hostapi::kTypeProcessBends, held));
        // The steps need the sheet-metal feature to exist before they do, so they can be named as
        // its companions only afterwards.
        static_cast<SheetMetalDefinition&>(sheetMetal->Definition()).SetCompanions({flatten, process});

        // The bend lines, in a sketch on the fixed face's plane, then one "OneBend" per bend.
        auto lines = std::make_unique<SketchDefinition>(
            SketchFrame::OfPlane(inside->point, plane->refDirection, normal), nullptr, face);
        // A line without length could not be drawn and is left out. The bend itself is still
        // recorded below, so the sketch may hold fewer lines than there are bends.
        for (const FoundBend& bend : bends)
            if (kernel::distance(bend.lineStart, bend.lineEnd) > kernel::kLinearTolerance)
                (void)lines->AddSegment(SegmentKind::Line, kernel::LineSegment{bend.lineStart, bend.lineEnd});
        // Places a feature under the flatten step instead of in the part's own list. The owner is
        // set before the feature is added, and its name is made unique within the part.
        auto addSub = [&](std::unique_ptr<FeatureDefinition> definition, const std::wstring& base) {
            CComPtr<HostFeature> sub(new HostFeature(m_state, m_part, std::move(definition), m_part->UniqueName(base)));
            sub->owner = flatten;
            flatten->subFeatures.push_back(sub);
        };
        addSub(std::move(lines), L"Bend-Lines");
        // Follows the order BendsOf gave, so the sub-features are listed by their distance from
        // the fixed face. Each keeps references to its two cylinders for DescribedFaces to find.
        for (const FoundBend& bend : bends)
            addSub(std::make_unique<OneBendDefinition>(bend.values, ReferencesOf(bend.sides)), L"Bend");
        (void)m_part->Rebuild();
        m_part->selection.clear();
        // Set at the very end, so the 1 tells that the whole set of features has been added.
        if (converted != nullptr) *converted = 1;
        return S_OK;
    });
}

}  // namespace hoststandin::detail
