// Feature creation of the host's document: reference planes, sketches with their entities,
// relations and dimensions, boss and cut extrusions (and the feature manager that makes them
// too), and the selection calls feature creation leans on: by ray, deselection, hiding,
// features counted from the end, rays against bodies.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/SweepLoftFeatures.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/RayCast.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>
#include <optional>

namespace hoststandin::detail {

namespace {

/// How far from a point a sketch entity may lie to be the entity at that point (metres).
constexpr double kSketchPickTolerance = 1e-5;
/// How far apart two sketch points may lie that a merge joins (metres).
constexpr double kMergeDistance = 1e-4;
/// How far a given arc end may lie off the circle through the start (metres).
constexpr double kArcEndTolerance = 1e-6;

// The text is taken by value, so the caller's string stays as it was. DeselectByID uses this to
// let an object's type be given in any case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

// Passes a feature out under the COM rule that the receiver owns a reference, hence the AddRef. A
// null out pointer means the caller does not want the feature and counts as success, which is how
// the document's own extrusion calls use it. A null feature with a place to put it gives S_FALSE
// and stores null there.
HRESULT Hand(HostFeature* feature, IFeature** out) {
    if (out == nullptr) return S_OK;
    *out = feature;
    if (feature == nullptr) return S_FALSE;
    feature->AddRef();
    return S_OK;
}

// Accepts null and features of any kind, so callers can pass the result of a failed cast straight
// in and test just the one pointer that comes back.
ReferencePlaneDefinition* PlaneOf(HostFeature* feature) {
    return feature != nullptr ? dynamic_cast<ReferencePlaneDefinition*>(&feature->Definition()) : nullptr;
}

/// The face or vertex behind a selected object, resolved now; null for anything else.
kernel::Shape EntityShape(IUnknown* object, EntityBase::Kind kind) {
    // The kind is compared before Resolve is called, so an entity of another kind is turned away
    // without being resolved. A failed Resolve looks the same to the caller as an object of the
    // wrong kind: both give a null shape.
    EntityBase* entity = EntityOf(object);
    if (entity == nullptr || entity->GetKind() != kind || FAILED(entity->Resolve())) return {};
    return entity->Shape();
}

/// The frame of a planar face: its surface's origin and x direction, its outward normal.
bool FrameOfFace(const kernel::Shape& face, SketchFrame& frame) {
    // The frame is written only for a plane; for a curved face, or one whose surface cannot be
    // read, it keeps its earlier content and the result is false.
    auto info = kernel::surfaceInfo(face);
    if (!info || info->kind != kernel::SurfaceKind::Plane) return false;
    frame = SketchFrame::OfPlane(info->origin, info->refDirection, info->faceNormal);
    return true;
}

double DistanceToSegment(const kernel::Point& p, const kernel::Point& a, const kernel::Point& b) {
    const kernel::Vector ab = b - a;
    // Despite its name this is the squared length of the segment. Dividing the dot product by it
    // gives the position along the segment as a fraction, and clamping keeps the nearest point
    // between the ends. For a = (0,0,0), b = (2,0,0) and p = (3,1,0) the fraction is 6 / 4 = 1.5,
    // clamped to 1, so the distance is measured to b and is the square root of 2. A segment
    // without length uses a itself.
    const double length = kernel::dot(ab, ab);
    const double t = length > 0.0 ? std::clamp(kernel::dot(p - a, ab) / length, 0.0, 1.0) : 0.0;
    return kernel::distance(p, a + ab * t);
}

/// The distance from p to the segment's curve, on a fine polyline of it.
double DistanceToCurve(const kernel::Point& p, const SketchSegmentData& segment) {
    if (const auto* line = std::get_if<kernel::LineSegment>(&segment.curve))
        return DistanceToSegment(p, line->start, line->end);
    // Lines were measured exactly above; other curves are measured against the chords between
    // their samples, so the result is an approximation that gets better with more samples. A curve
    // that cannot be sampled is infinitely far away, which keeps it from being picked by any
    // tolerance.
    auto samples = kernel::sampleSketchCurve(segment.curve, 513);
    if (!samples) return std::numeric_limits<double>::infinity();
    double best = std::numeric_limits<double>::infinity();
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap round for an empty
    // list. With fewer than two samples the loop does not run and the distance stays infinite.
    for (std::size_t i = 0; i + 1 < samples->size(); ++i)
        best = std::min(best, DistanceToSegment(p, (*samples)[i], (*samples)[i + 1]));
    return best;
}

/// The measure of a dimension on one or two sketch items; nullopt when it has none.
std::optional<double> Measure(const SketchDefinition& sketch, const std::vector<SketchItemRef>& items) {
    // The items must already be known to belong to the sketch, since the results of FindSegment
    // and FindPoint are dereferenced without a null test. AddDimension makes sure of this with
    // Holds before it calls. One item gives the length of a line or the radius of an arc or
    // circle; a lone point or another kind of curve has no measure.
    if (items.size() == 1) {
        if (items[0].point) return std::nullopt;
        const SketchSegmentData* segment = sketch.FindSegment(items[0].id);
        if (const auto* line = std::get_if<kernel::LineSegment>(&segment->curve))
            return kernel::distance(line->start, line->end);
        // An arc stores no radius of its own here, so the distance from its centre to its start
        // stands for it; a circle carries its radius and returns it directly.
        if (const auto* arc = std::get_if<kernel::ArcSegment>(&segment->curve))
            return kernel::distance(arc->centre, arc->start);
        if (const auto* circle = std::get_if<kernel::CircleSegment>(&segment->curve)) return circle->radius;
        return std::nullopt;
    }
    if (items.size() != 2) return std::nullopt;
    auto point = [&](const SketchItemRef& item) { return sketch.FindPoint(item.id)->position; };
    if (items[0].point && items[1].point) return kernel::distance(point(items[0]), point(items[1]));
    // One item is a point and the other a segment, selected in either order; they are sorted first
    // so that the same distance comes out both ways. For a line this is the distance to the
    // bounded segment, not to its endless extension.
    if (items[0].point != items[1].point) {
        const SketchItemRef& p = items[0].point ? items[0] : items[1];
        const SketchItemRef& s = items[0].point ? items[1] : items[0];
        return DistanceToCurve(point(p), *sketch.FindSegment(s.id));
    }
    const auto* first = std::get_if<kernel::LineSegment>(&sketch.FindSegment(items[0].id)->curve);
    const auto* second = std::get_if<kernel::LineSegment>(&sketch.FindSegment(items[1].id)->curve);
    if (first == nullptr || second == nullptr) return std::nullopt;
    // Two parallel lines: the distance between them; lines at an angle have none offered here.
    const kernel::Vector u = (first->end - first->start).normalized();
    // Both directions are unit vectors, so the length of their cross product is the sine of the
    // angle between them, and the limit of 1e-9 applies whatever the lengths of the lines. Lines
    // running in opposite directions also pass, as their cross product is zero too.
    const kernel::Vector v = (second->end - second->start).normalized();
    if (kernel::cross(u, v).length() > 1e-9) return std::nullopt;
    // Taking away the part of the offset that runs along the first line leaves the part square to
    // it. With the first line from (0,0,0) to (2,0,0) and the second starting at (5,3,0), the
    // offset (5,3,0) loses (5,0,0) and the distance is 3, although the lines do not lie side by
    // side.
    const kernel::Vector offset = second->start - first->start;
    return (offset - u * kernel::dot(offset, u)).length();
}

/// Whether the selected items suit the relation.
bool RelationFits(const SketchDefinition& sketch, const std::wstring& relation,
                  const std::vector<SketchItemRef>& items) {
    // The items are counted by kind first, and each relation is then judged from the counts. The
    // items must be ones the sketch holds, because FindSegment and FindPoint are dereferenced
    // untested; AddRelation checks that beforehand. A relation name that matches none of the
    // constants ends in false.
    std::size_t segments = 0;
    std::size_t lines = 0;
    std::size_t round = 0;
    for (const SketchItemRef& item : items) {
        if (item.point) continue;
        ++segments;
        const SegmentKind kind = sketch.FindSegment(item.id)->kind;
        if (kind == SegmentKind::Line) ++lines;
        if (kind == SegmentKind::Arc || kind == SegmentKind::Circle) ++round;
    }
    if (relation == hostapi::kRelationFixed) return !items.empty();
    // Tangency needs two segments of which at least one is not a line, since two straight lines
    // have no tangent contact to speak of. Points are not counted as segments, so a point and a
    // circle do not pass.
    if (relation == hostapi::kRelationTangent) return items.size() == 2 && segments == 2 && lines < 2;
    // Comparing the count of arcs and circles with the count of all items also rules out points:
    // two circles and a point give 2 against 3 and are refused.
    if (relation == hostapi::kRelationConcentric) return items.size() >= 2 && round == items.size();
    if (relation == hostapi::kRelationCoincident) return items.size() >= 2;
    if (relation == hostapi::kRelationMergePoints)
        return items.size() == 2 && items[0].point && items[1].point && !(items[0] == items[1]) &&
               kernel::distance(sketch.FindPoint(items[0].id)->position, sketch.FindPoint(items[1].id)->position) <
                   kMergeDistance;
    return false;
}

// A thin front to the document: the calls that make features clear the caller's feature pointer,
// turn the COM flags and numbers into argument structures, and leave the modelling to a Create
// method of HostDocument. It keeps no modelling state of its own, so several managers of one
// document can exist side by side. Choices that are turned down here, such as mirroring bodies,
// leave their reason in the part's lastFailure.
class HostFeatureManager final : public HostObject<IFeatureManager> {
public:
    HostFeatureManager(std::shared_ptr<HostState> state, CComPtr<HostDocument> document)
        : HostObject(std::move(state)), m_document(std::move(document)) {}

    // The out pointer is cleared before anything else, so a failure further on cannot leave the
    // caller with a stale pointer, and it is required, unlike in the document's own
    // InsertBossExtrusion. The four unnamed arguments are accepted and ignored. Flags arrive as
    // SHORT and any value other than 0 counts as set.
    HRESULT CreateBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                SHORT, SHORT, SHORT, SHORT, SHORT mergeResult, SHORT useFeatureScope,
                                SHORT useAutoSelect, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::CreateBossExtrusion");
        if (feature == nullptr) return E_POINTER;
        ExtrusionArguments arguments =
            ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1,
                                   depth2, draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
        Scope(useFeatureScope, useAutoSelect, arguments);
        return m_document->CreateExtrusion(ExtrusionKind::Boss, arguments, mergeResult != 0, feature);
    }
    // This form takes no notice of the argument in the place where the boss has its merge flag:
    // CreateExtrusion is passed true for it, because a cut is made from the material already
    // there.
    HRESULT CreateCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                               LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                               SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                               SHORT, SHORT, SHORT, SHORT, SHORT, SHORT useFeatureScope, SHORT useAutoSelect,
                               IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::CreateCutExtrusion");
        if (feature == nullptr) return E_POINTER;
        ExtrusionArguments arguments =
            ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1,
                                   depth2, draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
        Scope(useFeatureScope, useAutoSelect, arguments);
        return m_document->CreateExtrusion(ExtrusionKind::Cut, arguments, true, feature);
    }
    HRESULT CreateBossExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                         LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                         SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                         double draftAngle1, double draftAngle2, SHORT, SHORT, SHORT, SHORT,
                                         SHORT mergeResult, SHORT useFeatureScope, SHORT useAutoSelect,
                                         LONG startCondition, double startOffset, SHORT flipStartOffset,
                                         IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::CreateBossExtrusionFromStart");
        if (feature == nullptr) return E_POINTER;
        ExtrusionArguments arguments =
            ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1,
                                   depth2, draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
        // The start is read before the document is asked for anything. A refused start therefore
        // returns while a sketch being edited is still open, whereas a refusal inside
        // CreateExtrusion comes after the sketch has been closed. The reason written by ReadStart
        // also survives, since CreateExtrusion, which clears lastFailure, is not reached.
        if (!ReadStart(startCondition, startOffset, flipStartOffset, arguments)) return S_FALSE;
        Scope(useFeatureScope, useAutoSelect, arguments);
        return m_document->CreateExtrusion(ExtrusionKind::Boss, arguments, mergeResult != 0, feature);
    }
    HRESULT CreateCutExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                        LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                        SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                        double draftAngle1, double draftAngle2, SHORT, SHORT, SHORT, SHORT, SHORT,
                                        SHORT useFeatureScope, SHORT useAutoSelect, SHORT, SHORT, SHORT,
                                        LONG startCondition, double startOffset, SHORT flipStartOffset,
                                        IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::CreateCutExtrusionFromStart");
        if (feature == nullptr) return E_POINTER;
        ExtrusionArguments arguments =
            ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1,
                                   depth2, draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
        // Same order as for the boss: an unsuitable start ends the call before the profile sketch
        // is taken and closed. Besides the five unnamed arguments after the draft angles, the
        // three before the start condition are ignored too.
        if (!ReadStart(startCondition, startOffset, flipStartOffset, arguments)) return S_FALSE;
        Scope(useFeatureScope, useAutoSelect, arguments);
        return m_document->CreateExtrusion(ExtrusionKind::Cut, arguments, true, feature);
    }

    // Sweeps and patterns (SweepLoftFeatures.cpp, PatternFeatures.cpp).
    HRESULT InsertSweep(SHORT propagate, SHORT alignment, SHORT twistControl, SHORT keepTangency,
                        SHORT advancedSmoothing, SHORT startMatching, SHORT endMatching, SHORT thin,
                        double thickness1, double thickness2, SHORT thinType, SHORT pathAlignment, SHORT merge,
                        SHORT useFeatureScope, SHORT useAutoSelect, double twistAngle, SHORT mergeSmoothFaces,
                        IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertSweep");
        if (feature == nullptr) return E_POINTER;
        // The values are filled in two steps: SweepOf takes those that describe the sweep, and
        // KeepSweepExtras adds those that are merely kept. The thin flag belongs to neither and
        // goes to CreateSweep as an argument of its own. The first argument, false, makes this the
        // sweep that adds material.
        SweepValues values = SweepOf(false, propagate, alignment, twistControl, keepTangency, advancedSmoothing,
                                     startMatching, endMatching, pathAlignment, merge != 0, twistAngle);
        KeepSweepExtras(values, thickness1, thickness2, thinType, useFeatureScope, useAutoSelect, mergeSmoothFaces);
        return m_document->CreateSweep(values, thin, feature);
    }
    HRESULT InsertCutSweep(SHORT propagate, SHORT alignment, SHORT twistControl, SHORT keepTangency,
                           SHORT advancedSmoothing, SHORT startMatching, SHORT endMatching, SHORT thin,
                           double thickness1, double thickness2, SHORT thinType, SHORT pathAlignment,
                           SHORT useFeatureScope, SHORT useAutoSelect, double twistAngle, SHORT mergeSmoothFaces,
                           IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertCutSweep");
        if (feature == nullptr) return E_POINTER;
        // The cut differs from InsertSweep in two values: cut is true, and merge is true because
        // this call has no argument for it.
        SweepValues values = SweepOf(true, propagate, alignment, twistControl, keepTangency, advancedSmoothing,
                                     startMatching, endMatching, pathAlignment, true, twistAngle);
        KeepSweepExtras(values, thickness1, thickness2, thinType, useFeatureScope, useAutoSelect, mergeSmoothFaces);
        return m_document->CreateSweep(values, thin, feature);
    }
    HRESULT FeatureLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2, VARIANT_BOOL reverse1,
                                 VARIANT_BOOL reverse2, BSTR, BSTR, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureLinearPattern");
        if (feature == nullptr) return E_POINTER;
        // The reverse flags are compared with VARIANT_FALSE, which is 0, so a caller that passes 1
        // instead of VARIANT_TRUE, which is -1, is understood as well. The two strings of the call
        // are ignored.
        return m_document->CreateLinearPattern(count1, spacing1, count2, spacing2, reverse1 != VARIANT_FALSE,
                                               reverse2 != VARIANT_FALSE, feature);
    }
    HRESULT FeatureCircularPattern(LONG count, double spacing, VARIANT_BOOL reverse, BSTR,
                                   IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureCircularPattern");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateCircularPattern(count, spacing, reverse != VARIANT_FALSE, feature);
    }
    HRESULT InsertMirrorFeature(SHORT mirrorBodies, SHORT geometryPattern, SHORT, VARIANT_BOOL,
                                IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertMirrorFeature");
        if (feature == nullptr) return E_POINTER;
        // A request to mirror bodies is refused before the document does any work, with the reason
        // in lastFailure, instead of being quietly treated as a mirror of features.
        if (mirrorBodies != 0) {
            m_document->Part()->lastFailure = "mirroring bodies is not offered";
            return S_FALSE;
        }
        return m_document->CreateMirror(geometryPattern != 0, feature);
    }
    HRESULT InsertSketchPattern(VARIANT_BOOL useCentroid, VARIANT_BOOL geometryPattern, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertSketchPattern");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateSketchPattern(useCentroid != VARIANT_FALSE, geometryPattern != VARIANT_FALSE, feature);
    }
    HRESULT FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG, SHORT merge,
                           SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureRevolve");
        if (feature == nullptr) return E_POINTER;
        // The structure is filled by position, so this list must follow the order of its fields:
        // type, reverse, first angle, second angle, merge, feature scope, automatic selection.
        // Swapping the two angles or two of the flags would still compile. The unnamed LONG of the
        // call is not passed on.
        RevolveArguments arguments{type, reverse != 0, angle, secondAngle, merge != 0, useFeatureScope != 0,
                                   autoSelect != 0};
        return m_document->CreateRevolve(RevolveKind::Boss, arguments, feature);
    }
    HRESULT FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG, SHORT useFeatureScope,
                              SHORT autoSelect, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureRevolveCut");
        if (feature == nullptr) return E_POINTER;
        // The fifth value, merge, is fixed at true, since the cut's call has no such argument; the
        // rest stands in the same order as for the boss.
        RevolveArguments arguments{type, reverse != 0, angle, secondAngle, true, useFeatureScope != 0, autoSelect != 0};
        return m_document->CreateRevolve(RevolveKind::Cut, arguments, feature);
    }

    HRESULT InsertFeatureChamfer(LONG options, LONG type, double distance, double angle, double otherDistance,
                                 double vertexDistance1, double vertexDistance2, double vertexDistance3,
                                 IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertFeatureChamfer");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateChamfer(ReadChamferArguments(options, type, distance, angle, otherDistance,
                                                              vertexDistance1, vertexDistance2, vertexDistance3),
                                         feature);
    }

    // The fourteen numbers go into one array in the order given, so v0 is element 0 and v13 is
    // element 13; their meaning is left to the code that reads the array. This form of the call
    // has no reverse argument, so the hole is passed on as not reversed.
    HRESULT HoleWizard(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition, double v0,
                       double v1, double v2, double v3, double v4, double v5, double v6, double v7, double v8, double v9,
                       double v10, double v11, double v12, double v13, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::HoleWizard");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateHoleWizard(HoleArgumentsOf(genericType, standard, fastenerType, size, endCondition,
                                                            {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13},
                                                            false),
                                            feature);
    }
    // Adds a reverse flag to what HoleWizard takes. The string and the four SHORT arguments after
    // the flag are accepted and ignored, so a caller sees no effect from them.
    HRESULT HoleWizard2(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition, double v0,
                        double v1, double v2, double v3, double v4, double v5, double v6, double v7, double v8, double v9,
                        double v10, double v11, double v12, double v13, BSTR, SHORT reverse, SHORT, SHORT, SHORT, SHORT,
                        IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::HoleWizard2");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateHoleWizard(HoleArgumentsOf(genericType, standard, fastenerType, size, endCondition,
                                                            {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13},
                                                            reverse != 0),
                                            feature);
    }
    // Behaves as HoleWizard2 does; its one further SHORT argument is ignored as well. Both end in
    // the same CreateHoleWizard call, so a change to how arguments are read belongs in
    // HoleArgumentsOf, where all three forms pick it up.
    HRESULT HoleWizard3(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition, double v0,
                        double v1, double v2, double v3, double v4, double v5, double v6, double v7, double v8, double v9,
                        double v10, double v11, double v12, double v13, BSTR, SHORT reverse, SHORT, SHORT, SHORT, SHORT,
                        SHORT, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::HoleWizard3");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateHoleWizard(HoleArgumentsOf(genericType, standard, fastenerType, size, endCondition,
                                                            {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13},
                                                            reverse != 0),
                                            feature);
    }

    HRESULT SimpleHole(double diameter, LONG type, double depth, double draftAngle, SHORT draftOutward, SHORT reverse,
                       IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::SimpleHole");
        if (feature == nullptr) return E_POINTER;
        SimpleHoleValues values;
        // The commas join separate assignments that run from left to right. The type and the
        // numbers are copied as given, without a range check here; CreateSimpleHole receives them
        // as they came.
        values.diameter = diameter, values.type = type, values.depth = depth, values.draftAngle = draftAngle;
        values.draftOutward = draftOutward != 0, values.reverse = reverse != 0;
        return m_document->CreateSimpleHole(values, feature);
    }
    HRESULT InsertCosmeticThread(LONG endCondition, BSTR standard, BSTR size, double length, LONG threadClass,
                                 double diameter, BSTR callout, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertCosmeticThread");
        if (feature == nullptr) return E_POINTER;
        CosmeticThreadValues values;
        const auto text = [](BSTR b) { return korvath::com::BstrToWString(b); };
        values.endCondition = endCondition, values.threadClass = threadClass, values.length = length;
        values.diameter = diameter, values.standard = text(standard), values.size = text(size);
        values.callout = text(callout);
        return m_document->CreateCosmeticThread(values, feature);
    }

    HRESULT InsertDraft(double angle, SHORT reverse, SHORT partingLine, LONG propagation, SHORT stepped, SHORT,
                        IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertDraft");
        if (feature == nullptr) return E_POINTER;
        // Stepped drafts are turned down here with a reason, because DraftArguments is given no
        // field for the choice and the request would otherwise be lost without a trace. A plain
        // parting-line draft goes on, marked by the last field.
        if (stepped != 0) {
            m_document->Part()->lastFailure = "stepped parting-line drafts are not offered";
            return S_FALSE;
        }
        return m_document->CreateDraft(DraftArguments{angle, reverse != 0, propagation, partingLine != 0}, feature);
    }

    HRESULT FeatureBossThicken(double thickness, LONG side, LONG, SHORT fill, SHORT merge, SHORT useFeatureScope,
                               SHORT autoSelect, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureBossThicken");
        if (feature == nullptr) return E_POINTER;
        // The leading flag tells CreateThicken whether material is removed: false here, true in
        // FeatureCutThicken. The arguments are again given by position, in the order thickness,
        // side, fill, merge, feature scope, automatic selection.
        return m_document->CreateThicken(
            false, ThickenArguments{thickness, side, fill != 0, merge != 0, useFeatureScope != 0, autoSelect != 0},
            feature);
    }
    HRESULT FeatureCutThicken(double thickness, LONG side, LONG, SHORT fill, SHORT useFeatureScope, SHORT autoSelect,
                              IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::FeatureCutThicken");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateThicken(
            true, ThickenArguments{thickness, side, fill != 0, true, useFeatureScope != 0, autoSelect != 0}, feature);
    }

    HRESULT InsertRefPlane(LONG constraint1, double value1, LONG constraint2, double value2, LONG constraint3,
                           double value3, IFeature** plane) override {
        if (plane != nullptr) *plane = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertRefPlane");
        // The three constraints and their three values travel as two parallel lists, where the
        // value at an index belongs to the constraint at the same index. The plane pointer is
        // handed on without being required here.
        return m_document->CreatePlaneOnReferences({constraint1, constraint2, constraint3}, {value1, value2, value3},
                                                   plane);
    }

    // Moves the rollback position of the history. Whether it moved is told by done, not by the
    // result: an unknown position code, a name that is not found or a refused move all return S_OK
    // with done at 0. A closed part gives E_FAIL.
    HRESULT EditRollback(LONG position, BSTR name, SHORT* done) override {
        if (done != nullptr) *done = 0;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::EditRollback");
        const std::shared_ptr<PartModel>& part = m_document->Part();
        if (part->closed) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            bool moved = false;
            const std::wstring wanted = ToWString(name);
            HostFeature* feature = wanted.empty() ? nullptr : part->FindFeature(wanted);
            // A feature owned by another one, such as the sketch that places a hole, is replaced
            // by its owner, because a rollback position is counted in features of the history.
            if (feature != nullptr && feature->owner != nullptr) feature = feature->owner;
            const int at = part->PositionOf(feature);
            switch (position) {
                // The end is asked for as -1 and needs no name. The positions before and after a
                // feature need one that was found: for a feature at index 2, before is position 2
                // and after is position 3. The test for at >= 0 matters, since without it a
                // missing feature, with at = -1, would turn into the end for before and into
                // position 0 for after.
                case hostapi::kRollToEnd: moved = part->RollBackTo(-1); break;
                case hostapi::kRollToPrevious: moved = part->RollBackTo(part->previousRollbackPosition); break;
                case hostapi::kRollBeforeFeature:
                case hostapi::kRollBeforeNamed: moved = at >= 0 && part->RollBackTo(at); break;
                case hostapi::kRollAfterFeature: moved = at >= 0 && part->RollBackTo(at + 1); break;
                default: break;
            }
            if (done != nullptr) *done = moved ? 1 : 0;
            return S_OK;
        });
    }

    HRESULT InsertMoveFace(LONG moveType, SHORT reverse, double angle, double distance, const double* translation,
                           const double* rotation, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertMoveFace");
        return m_document->CreateMoveFace(moveType, reverse != 0, angle, distance, translation, rotation, feature);
    }

    // Sheet metal (SheetMetalFeatures.cpp).
    HRESULT CreateCustomBendAllowance(ICustomBendAllowance** allowance) override {
        if (allowance != nullptr) *allowance = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::CreateCustomBendAllowance");
        if (allowance == nullptr) return E_POINTER;
        *allowance = m_document->MakeBendAllowance().Detach();
        return S_OK;
    }
    HRESULT InsertSheetMetalSketchedBend(double angle, SHORT useDefaultRadius, double radius, SHORT direction,
                                         SHORT position, IDispatch* allowance, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertSheetMetalSketchedBend");
        if (feature == nullptr) return E_POINTER;
        return m_document->CreateSketchedBend(angle, useDefaultRadius, radius, direction, position, allowance, feature);
    }
    HRESULT InsertSheetMetalMiterFlange(SHORT useDefaultRadius, double radius, double gap, SHORT useReliefRatio,
                                        SHORT reliefType, double reliefRatio, double reliefWidth, double reliefDepth,
                                        LONG reliefKind, SHORT trimSideBends, LONG position, double startOffset,
                                        double endOffset, IDispatch* allowance, IFeature** feature) override {
        if (feature != nullptr) *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFeatureManager::InsertSheetMetalMiterFlange");
        if (feature == nullptr) return E_POINTER;
        // The thirteen numbers are passed as pairs of a name and a value, flags included, in place
        // of a structure. The allowance object stays outside the list, as it is not a number.
        return m_document->CreateMiterFlange(
            {{"useDefaultRadius", useDefaultRadius}, {"radius", radius}, {"gap", gap},
             {"useReliefRatio", useReliefRatio}, {"reliefType", reliefType}, {"reliefRatio", reliefRatio},
             {"reliefWidth", reliefWidth}, {"reliefDepth", reliefDepth}, {"reliefKind", static_cast<double>(reliefKind)},
             {"trimSideBends", trimSideBends}, {"position", static_cast<double>(position)},
             {"startOffset", startOffset}, {"endOffset", endOffset}},
            allowance, feature);
    }

private:
    // Copies the two scope choices into the arguments. Only the combination of a feature scope
    // without automatic selection makes CreateExtrusion look for chosen bodies, so both flags have
    // to be set before it is called.
    static void Scope(SHORT useFeatureScope, SHORT useAutoSelect, ExtrusionArguments& arguments) {
        arguments.featureScope = useFeatureScope != 0;
        arguments.autoSelect = useAutoSelect != 0;
    }
    // The one place where the arguments of the three hole calls become a HoleArguments structure,
    // so that they differ only in the reverse flag they pass in.
    static HoleArguments HoleArgumentsOf(LONG genericType, LONG standard, LONG fastenerType, BSTR size,
                                         SHORT endCondition, const std::array<double, 14>& values, bool reverse) {
        HoleArguments arguments;
        arguments.genericType = genericType;
        arguments.standard = standard;
        arguments.fastenerType = fastenerType;
        arguments.size = ToWString(size);
        arguments.endCondition = endCondition;
        arguments.values = values;
        arguments.reverse = reverse;
        return arguments;
    }
    static SweepValues SweepOf(bool cut, SHORT propagate, SHORT alignment, SHORT twistControl, SHORT keepTangency,
                               SHORT advancedSmoothing, SHORT startMatching, SHORT endMatching, SHORT pathAlignment,
                               bool merge, double twistAngle) {
        SweepValues values;
        values.cut = cut;
        values.propagate = propagate;
        values.alignment = alignment;
        values.twistControl = twistControl;
        values.keepTangency = keepTangency;
        values.advancedSmoothing = advancedSmoothing;
        values.startMatching = startMatching;
        values.endMatching = endMatching;
        values.pathAlignment = pathAlignment;
        values.merge = merge;
        values.twistAngle = twistAngle;
        return values;
    }
    /// The values a sweep keeps as given and reads back without using them.
    static void KeepSweepExtras(SweepValues& values, double thickness1, double thickness2, SHORT thinType,
                                SHORT useFeatureScope, SHORT useAutoSelect, SHORT mergeSmoothFaces) {
        // Thicknesses that are infinite or not a number are stored as 0, so that what is read back
        // later is an ordinary number. Finite values are kept as they are, negative ones included.
        values.thickness1 = std::isfinite(thickness1) ? thickness1 : 0.0;
        values.thickness2 = std::isfinite(thickness2) ? thickness2 : 0.0;
        values.thinType = thinType;
        values.useFeatureScope = useFeatureScope;
        values.useAutoSelect = useAutoSelect;
        values.mergeSmoothFaces = mergeSmoothFaces;
    }

    // Decides whether the requested start can be built and writes it into the arguments only if it
    // can. A start from the sketch plane or a surface must come with an offset of exactly 0, so
    // that an offset that would have no effect is refused and not dropped. A start at an offset
    // needs a finite value above 0: 0.005 passes, while 0 and -0.005 are refused, because the side
    // is chosen by the flip flag and not by the sign.
    bool ReadStart(LONG startCondition, double startOffset, SHORT flipStartOffset, ExtrusionArguments& arguments) {
        const bool offered =
            (startCondition == hostapi::kStartFromSketchPlane && startOffset == 0.0) ||
            (startCondition == hostapi::kStartFromSurface && startOffset == 0.0) ||
            (startCondition == hostapi::kStartFromOffset && std::isfinite(startOffset) && startOffset > 0.0);
        if (!offered) {
            m_document->Part()->lastFailure = "start condition " + std::to_string(startCondition) + " with the offset " +
                                              std::to_string(startOffset) + " is not offered";
            return false;
        }
        arguments.startCondition = startCondition;
        // Offset and flip are kept only for a start at an offset. For the other starts a flip flag
        // is harmlessly cleared, so later code does not have to check the start condition before
        // reading it.
        arguments.startOffset = startCondition == hostapi::kStartFromOffset ? startOffset : 0.0;
        arguments.flipStartOffset = startCondition == hostapi::kStartFromOffset && flipStartOffset != 0;
        return true;
    }

    // A counted reference, so the document stays alive while a client still holds the manager,
    // even after the client has released the document itself.
    CComPtr<HostDocument> m_document;
};

}  // namespace

// ---- history and selection ---------------------------------------------------------------------------

HRESULT HostDocument::GetFeatureFromEnd(LONG position, IFeature** feature) {
    if (feature == nullptr) return E_POINTER;
    *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFeatureFromEnd");
    if (FAILED(Live())) return E_FAIL;
    const LONG count = static_cast<LONG>(m_part->features.size());
    // Position 0 is the newest feature. With five features, position 1 gives index 5 - 1 - 1 = 3.
    // A position outside the list returns S_FALSE with a null feature, which lets a caller walk
    // backwards until the result is no longer S_OK. An empty history takes the same path, as any
    // position is then >= 0 = count or negative.
    if (position < 0 || position >= count) return S_FALSE;
    return Hand(m_part->features[static_cast<std::size_t>(count - 1 - position)], feature);
}

// Selects the face that a ray meets. The number after the direction is ignored. A ray that misses,
// a part without geometry and a type other than a face all return S_OK with selected at
// VARIANT_FALSE, so the flag is what tells success.
HRESULT HostDocument::SelectByRay(double x, double y, double z, double directionX, double directionY,
                                  double directionZ, double, LONG type, VARIANT_BOOL append, LONG mark,
                                  VARIANT_BOOL* selected) {
    if (selected != nullptr) *selected = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SelectByRay");
    if (FAILED(Live())) return E_FAIL;
    const kernel::Vector direction{directionX, directionY, directionZ};
    // Written as not greater than 0, so that a direction containing a value that is not a number
    // is refused along with a zero one; a plain comparison with <= 0 would let it through.
    if (!(direction.length() > 0.0)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        const auto& context = m_part->Context();
        if (type != hostapi::kSelectFace || context->Root().isNull()) return S_OK;
        auto hits = kernel::castRay(context->Root(), kernel::Point{x, y, z}, direction);
        if (!hits || hits->empty()) return S_OK;
        // The first hit in the list that castRay returns is the one used, both for the face and
        // for the point stored with the selection. The append flag decides whether earlier
        // selections remain.
        CComPtr<IFace2> face = MakeFace(context, hits->front().face);
        const bool done = face && m_part->Select(CComPtr<IDispatch>(static_cast<IDispatch*>(face.p)),
                                                 hostapi::kSelectFace, mark, hits->front().point,
                                                 append != VARIANT_FALSE);
        if (selected != nullptr) *selected = done ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT HostDocument::DeselectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL* deselected) {
    if (deselected != nullptr) *deselected = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::DeselectByID");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // The object is searched for by name, type and point, and the selection is then compared
        // with what was found. An object that exists but was not selected removes nothing, and
        // deselected stays at VARIANT_FALSE.
        LONG selectionType = 0;
        kernel::Point where;
        CComPtr<IDispatch> found = Find(ToWString(name), Upper(ToWString(type)), kernel::Point{x, y, z},
                                        selectionType, where);
        if (!found) return S_OK;
        // The size is noted first because comparing it afterwards is how the method learns whether
        // anything went. The comparison uses SameEntity and not the pointers, and each matching
        // entry is removed, so an object selected more than once disappears completely.
        const std::size_t before = m_part->selection.size();
        std::erase_if(m_part->selection, [&](const SelectedObject& s) { return SameEntity(s.object, found); });
        if (deselected != nullptr && m_part->selection.size() < before) *deselected = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT HostDocument::HideSelection() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::HideSelection");
    if (FAILED(Live())) return E_FAIL;
    // Selected objects that are not features are passed over in silence, and the call succeeds
    // even if nothing was hidden. The selection itself is left as it is.
    for (const SelectedObject& selected : m_part->selection)
        if (auto* feature = dynamic_cast<HostFeature*>(selected.object.p)) feature->hidden = true;
    return S_OK;
}

// Casts each ray against each body and keeps the hits in m_rayRecords for
// GetRayIntersectionsPoints to copy out. The caller learns the number of hits from hitCount, which
// it needs to size its buffer for that second call. The LONG and the two numbers after the ray
// count are ignored.
HRESULT HostDocument::IntersectRays(VARIANT bodies, LONG bodyCount, const double* origins, const double* directions,
                                    LONG rayCount, LONG, double, double, LONG* hitCount) {
    if (hitCount != nullptr) *hitCount = 0;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::IntersectRays");
    // The ray arrays may be null when there are no rays; the hit count is always required, as it
    // is the only way to learn how much the second call will write.
    if (hitCount == nullptr || (rayCount > 0 && (origins == nullptr || directions == nullptr))) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    std::vector<CComPtr<IUnknown>> objects;
    // The body count may be smaller than the array, in which case just the first ones are used,
    // but not larger. Both counts are checked for negative values before bodyCount is cast to an
    // unsigned size, where -1 would become a huge number.
    if (!ReadDispatchArray(bodies, objects) || bodyCount < 0 || rayCount < 0 ||
        static_cast<std::size_t>(bodyCount) > objects.size())
        return E_INVALIDARG;
    std::vector<kernel::Shape> shapes;
    for (LONG i = 0; i < bodyCount; ++i) {
        kernel::Shape shape = ShapeOfBody(objects[static_cast<std::size_t>(i)]);
        if (shape.isNull()) return E_INVALIDARG;
        shapes.push_back(shape);
    }
    return GuardedCall([&]() -> HRESULT {
        std::vector<kernel::Ray> rays;
        for (LONG ray = 0; ray < rayCount; ++ray) {
            // Origins and directions are packed three numbers to a ray, so ray 2 reads elements 6
            // to 8 of both arrays. One direction without length ends the whole call with
            // E_INVALIDARG.
            const double* o = origins + 3 * ray;
            const double* d = directions + 3 * ray;
            const kernel::Vector direction{d[0], d[1], d[2]};
            if (!(direction.length() > 0.0)) return E_INVALIDARG;
            rays.push_back({kernel::Point{o[0], o[1], o[2]}, direction});
        }
        LONG hits = 0;
        std::vector<double> records;
        for (std::size_t body = 0; body < shapes.size(); ++body) {
            auto found = kernel::castRays(shapes[body], rays);
            if (!found) return E_FAIL;
            for (std::size_t ray = 0; ray < found->size(); ++ray) {
                for (const kernel::RayHit& hit : (*found)[ray]) {
                    // The face's outward normal there tells whether the ray goes in or comes out.
                    auto at = kernel::evaluateFace(hit.face, hit.u, hit.v);
                    const kernel::Vector normal = at ? at->normal : kernel::Vector{};
                    // A normal pointing against the ray means that it goes into the body. A ray
                    // along (0,0,-1) meets a top face with the normal (0,0,1): the product is -1
                    // and it enters. At the bottom face, with the normal (0,0,-1), the product is
                    // 1 and it leaves. A product of exactly 0, as for a ray that grazes the face,
                    // counts as leaving.
                    const bool enters = kernel::dot(normal, rays[ray].direction) < 0;
                    // Each hit takes nine numbers: the body's index, the ray's index, the entering
                    // or leaving code, the point and the normal. Records are grouped by body and
                    // then by ray, both counted from 0. GetRayIntersectionsPoints copies them in
                    // this layout, so a change here changes what its callers read.
                    records.insert(records.end(),
                                   {static_cast<double>(body), static_cast<double>(ray),
                                    static_cast<double>(enters ? hostapi::kRayEnters : hostapi::kRayLeaves),
                                    hit.point.x, hit.point.y, hit.point.z, normal.x, normal.y, normal.z});
                }
                hits += static_cast<LONG>((*found)[ray].size());
            }
        }
        // The stored records are replaced only after all bodies have been cast, so a call that
        // fails half way leaves those of the previous call in place.
        m_rayRecords = std::move(records);
        *hitCount = hits;
        return S_OK;
    });
}

HRESULT HostDocument::GetRayIntersectionsPoints(double* records) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetRayIntersectionsPoints");
    if (records == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    // Copies all records of the last successful IntersectRays. The method is not told the size of
    // the buffer, so the caller must provide nine numbers for each hit: 2 hits need room for 18.
    // Without an earlier call nothing is written. The records stay stored and can be fetched
    // again.
    std::copy(m_rayRecords.begin(), m_rayRecords.end(), records);
    return S_OK;
}

HRESULT HostDocument::GetPartBox(double* values) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetPartBox");
    if (values == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    const kernel::Shape& root = m_part->Context()->Root();
    // A part without geometry has no box, and the call fails instead of returning zeros that would
    // look like a box at the origin.
    if (root.isNull()) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        auto box = kernel::boundingBox(root);
        if (!box || box->empty) return E_FAIL;
        StoreBox(*box, values);
        return S_OK;
    });
}

// ---- reference planes ----------------------------------------------------------------------------------

bool HostDocument::SelectedPlane(SketchFrame& frame, CComPtr<HostFeature>& planeFeature, kernel::Shape& face) const {
    // The first reference plane or planar face in selection order decides; whatever else is
    // selected is skipped. The two outputs tell the caller which it was: planeFeature is set for a
    // plane, face for a face, and the other one stays as it was passed in. Both are therefore
    // expected to come in empty.
    for (const SelectedObject& selected : m_part->selection) {
        auto* feature = dynamic_cast<HostFeature*>(selected.object.p);
        if (const ReferencePlaneDefinition* plane = PlaneOf(feature)) {
            frame = SketchFrame::OfPlane(plane->Origin(), plane->XDirection(), plane->Normal());
            planeFeature = feature;
            return true;
        }
        const kernel::Shape shape = EntityShape(selected.object, EntityBase::kFace);
        if (!shape.isNull() && FrameOfFace(shape, frame)) {
            // A point of the face itself makes a nicer origin than wherever its surface starts.
            if (auto inside = kernel::pointInsideFace(shape)) frame.origin = inside->point;
            face = shape;
            return true;
        }
    }
    return false;
}

// The common end of the plane calls in this group. The plane is added to the part and then
// selected with append off, so it replaces the earlier selection, including the plane or face it
// was made from. A second plane made straight afterwards is thus based on this one.
HRESULT HostDocument::AddPlane(const kernel::Point& origin, const kernel::Vector& xDirection,
                               const kernel::Vector& normal, IFeature** plane) {
    HostFeature* made =
        m_part->AddFeature(std::make_unique<ReferencePlaneDefinition>(origin, xDirection, normal, false));
    // The new plane is what the sketch opened next goes on.
    m_part->Select(static_cast<IFeature*>(made), hostapi::kSelectReferencePlane, 0, origin, false);
    return Hand(made, plane);
}

HRESULT HostDocument::CreatePlaneAtOffset(double distance, SHORT flip, IFeature** plane) {
    if (plane != nullptr) *plane = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreatePlaneAtOffset");
    if (FAILED(Live())) return E_FAIL;
    if (!std::isfinite(distance)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        SketchFrame base;
        CComPtr<HostFeature> planeFeature;
        kernel::Shape face;
        if (!SelectedPlane(base, planeFeature, face)) return S_FALSE;
        // Flip changes the side on which the plane lies, not the way it faces: from a base at z =
        // 0 with the normal (0,0,1), a distance of 0.01 with flip gives z = -0.01 and the same
        // normal. A negative distance is allowed and has the same effect as flip, so the two
        // together cancel out.
        const kernel::Point origin = base.origin + base.normal * (flip != 0 ? -distance : distance);
        return AddPlane(origin, base.xAxis, base.normal, plane);
    });
}

HRESULT HostDocument::CreatePlaneThroughPoints(const double* first, const double* second, const double* third, SHORT,
                                               IFeature** plane) {
    if (plane != nullptr) *plane = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreatePlaneThroughPoints");
    if (first == nullptr || second == nullptr || third == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    const kernel::Point a{first[0], first[1], first[2]};
    const kernel::Point b{second[0], second[1], second[2]};
    const kernel::Point c{third[0], third[1], third[2]};
    const kernel::Vector normal = kernel::cross(b - a, c - a);
    // The length of the cross product is the product of the two edge lengths and the sine of the
    // angle between them. Comparing it with that product makes the limit apply to the angle, so
    // tiny and huge triangles are judged alike. Points on one line give a sine near 0 and are
    // refused; the second test refuses a first point that coincides with one of the others.
    const double scale = (b - a).length() * (c - a).length();
    if (!(normal.length() > 1e-12 * scale) || !(scale > 0.0)) return S_FALSE;
    // The first point becomes the origin and the direction to the second one the x direction. The
    // order of the points also sets the side the plane faces: (0,0,0), (1,0,0), (0,1,0) gives a
    // normal along +z, and swapping the last two turns it round.
    return GuardedCall([&] { return AddPlane(a, b - a, normal, plane); });
}

HRESULT HostDocument::CreatePlaneParallelAtPoint(double x, double y, double z, IFeature** plane) {
    if (plane != nullptr) *plane = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreatePlaneParallelAtPoint");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        SketchFrame base;
        CComPtr<HostFeature> planeFeature;
        kernel::Shape face;
        if (!SelectedPlane(base, planeFeature, face)) return S_FALSE;
        // Only the origin changes; both directions are taken from the selected plane or face, so
        // the new plane is parallel to it and turned the same way. The point may lie on the base
        // itself.
        return AddPlane(kernel::Point{x, y, z}, base.xAxis, base.normal, plane);
    });
}

// ---- sketches --------------------------------------------------------------------------------------------------

SketchDefinition* HostDocument::EditedSketch() const {
    // Null means that no sketch is being edited. The calls that create entities turn that into
    // S_FALSE, while AddRelation and AddDimension return S_OK with their flag unset.
    return m_part->openSketch != nullptr ? m_part->openSketch->Sketch() : nullptr;
}

// Ends the editing and brings the part up to date if something depends on the sketch. The open
// sketch is cleared before the rebuild, so the rebuild runs with no sketch in editing. One
// dependent feature is enough to start it, and the search stops there, because the rebuild is
// asked for by sketch and not by feature. A sketch that no feature refers to, such as a new one,
// causes no rebuild.
void HostDocument::CloseSketch() {
    HostFeature* sketch = m_part->openSketch;
    if (sketch == nullptr) return;
    m_part->openSketch = nullptr;
    for (HostFeature* feature : m_part->AllFeatures()) {
        const auto named = feature->Definition().ReferencedFeatures();
        if (std::find(named.begin(), named.end(), sketch) != named.end()) {
            (void)m_part->RebuildAfterSketchEdit(sketch);
            return;
        }
    }
}

HRESULT HostDocument::InsertSketch() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertSketch");
    return ToggleSketch();
}

// The flag of this form is ignored, so it acts just as InsertSketch does.
HRESULT HostDocument::InsertSketch2(VARIANT_BOOL) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertSketch2");
    return ToggleSketch();
}

// Closes the open sketch if there is one, and otherwise opens a new one on the selected plane or
// planar face. Calling it twice therefore opens and closes. Without a suitable selection nothing
// is added and S_FALSE comes back.
HRESULT HostDocument::ToggleSketch() {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        if (HostFeature* open = m_part->openSketch) {
            // A reference is held across CloseSketch, which may rebuild the part, because the
            // sketch is still needed for the selection below.
            CComPtr<HostFeature> keep(open);
            CloseSketch();
            // The closed sketch becomes the whole selection. This is what lets a feature call made
            // right after it find its profile, since TakeProfileSketch looks through the selection
            // when no sketch is open.
            m_part->Select(static_cast<IFeature*>(open), hostapi::kSelectSketch, 0, {}, false);
            return S_OK;
        }
        SketchFrame frame;
        CComPtr<HostFeature> plane;
        kernel::Shape face;
        if (!SelectedPlane(frame, plane, face)) return S_FALSE;
        HostFeature* sketch = m_part->AddFeature(std::make_unique<SketchDefinition>(frame, plane, face));
        m_part->openSketch = sketch;
        // The plane or face has served its purpose. Left selected, it could be taken for an item
        // of the sketch, and AddRelation and AddDimension give up when the selection holds
        // anything that is not one.
        m_part->selection.clear();
        return S_OK;
    });
}

HRESULT HostDocument::EditSketch() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::EditSketch");
    if (FAILED(Live())) return E_FAIL;
    // Only one sketch can be in editing, so an open one has to be closed first; it is neither
    // closed nor replaced here.
    if (m_part->openSketch != nullptr) return S_FALSE;
    for (const SelectedObject& selected : m_part->selection) {
        auto* feature = dynamic_cast<HostFeature*>(selected.object.p);
        // A sketch of the history, or one a feature of the history owns (a hole's placement).
        const HostFeature* inHistory = feature != nullptr && feature->owner != nullptr ? feature->owner : feature;
        // The position is asked for the owner if there is one, as an owned sketch has no place of
        // its own in the history. Deleted features are excluded separately: a client can hold on
        // to one, and the selection keeps its objects alive too. The first selected sketch that
        // passes is opened.
        if (feature != nullptr && feature->Sketch() != nullptr && !feature->deleted &&
            m_part->PositionOf(inHistory) >= 0) {
            m_part->openSketch = feature;
            m_part->selection.clear();
            return S_OK;
        }
    }
    return S_FALSE;
}

// The shared last step of the calls that draw segments. The curve must already be in model
// coordinates. If the sketch refuses it, the sketch's message goes into lastFailure and the caller
// gets S_FALSE. The direction is 1 except for a clockwise arc, which passes -1. A null segment
// pointer is allowed, which the centre line relies on.
HRESULT HostDocument::AddSegment(SegmentKind kind, kernel::SketchCurve curve, SHORT direction,
                                 std::vector<kernel::Point> splinePoints, bool construction,
                                 ISketchSegment** segment) {
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    auto id = sketch->AddSegment(kind, std::move(curve), direction, std::move(splinePoints));
    if (!id) {
        m_part->lastFailure = id.error().message;
        return S_FALSE;
    }
    // The construction mark is set on the stored segment afterwards, as the sketch's own
    // AddSegment does not take it. The id was returned just now, so the lookup finds a segment.
    sketch->FindSegment(*id)->construction = construction;
    if (segment != nullptr) *segment = MakeSketchSegment(m_part->openSketch, *id).Detach();
    return S_OK;
}

HRESULT HostDocument::CreateSketchPoint(double x, double y, double z, ISketchPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchPoint");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    // Coordinates of the sketch calls are local to the sketch and are turned into model space by
    // its frame. On a sketch lying at z = 0.05 and parallel to the ground, a local z of 0 ends up
    // at that height and not at 0.
    const double local[3] = {x, y, z};
    *point = MakeSketchPoint(m_part->openSketch, sketch->PointAt(sketch->Frame().ToModel(local))).Detach();
    return S_OK;
}

HRESULT HostDocument::CreateSketchLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                       ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchLine");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double a[3] = {x1, y1, z1};
    const double b[3] = {x2, y2, z2};
    return GuardedCall([&] {
        return AddSegment(SegmentKind::Line,
                          kernel::LineSegment{sketch->Frame().ToModel(a), sketch->Frame().ToModel(b)}, 1, {}, false,
                          segment);
    });
}

// Draws an ordinary line with the construction mark set. The call has no out argument, so the
// caller gets the line only by looking it up, for instance with GetSketchEntityAt.
HRESULT HostDocument::CreateSketchCentreLine(double x1, double y1, double z1, double x2, double y2, double z2) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchCentreLine");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double a[3] = {x1, y1, z1};
    const double b[3] = {x2, y2, z2};
    return GuardedCall([&] {
        return AddSegment(SegmentKind::Line,
                          kernel::LineSegment{sketch->Frame().ToModel(a), sketch->Frame().ToModel(b)}, 1, {}, true,
                          nullptr);
    });
}

HRESULT HostDocument::CreateSketchArc(double centreX, double centreY, double centreZ, double startX, double startY,
                                      double startZ, double endX, double endY, double endZ, SHORT direction,
                                      ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchArc");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double c[3] = {centreX, centreY, centreZ};
    const double s[3] = {startX, startY, startZ};
    const double e[3] = {endX, endY, endZ};
    return GuardedCall([&]() -> HRESULT {
        const SketchFrame& frame = sketch->Frame();
        const kernel::Point centre = frame.ToModel(c);
        const kernel::Point start = frame.ToModel(s);
        kernel::Point end = frame.ToModel(e);
        const double radius = kernel::distance(centre, start);
        // An arc that ends where it starts is taken as a full circle, since an arc of that kind
        // would have no extent. The direction is dropped here, as a whole circle is the same both
        // ways round.
        if (kernel::distance(start, end) <= kSketchPointTolerance)
            return AddSegment(SegmentKind::Circle, kernel::CircleSegment{centre, frame.normal, radius}, 1, {}, false,
                              segment);
        const double reach = kernel::distance(centre, end);
        // The radius comes from the start, and the end may miss that circle by no more than the
        // tolerance. The test for a reach of 0 protects the division below when the radius itself
        // is tiny enough to pass the first test.
        if (std::abs(reach - radius) > kArcEndTolerance || reach <= 0.0) {
            m_part->lastFailure = "the arc's end is not on the circle through its start";
            return S_FALSE;
        }
        // The end is moved along its ray from the centre onto the circle, so that the stored arc
        // is exact. With the centre at 0, the start at (0.01, 0) and the end at (0, 0.0100005),
        // the end is off by 5e-7, which is accepted, and is moved to (0, 0.01).
        end = centre + (end - centre) * (radius / reach);
        const bool clockwise = direction < 0;
        // A clockwise arc is stored with the frame's normal turned round, which makes it run
        // counter-clockwise about its own normal; the -1 keeps the direction as the caller gave
        // it. The two must change together. A direction of 0 counts as counter-clockwise.
        return AddSegment(SegmentKind::Arc,
                          kernel::ArcSegment{centre, start, end, clockwise ? -frame.normal : frame.normal},
                          clockwise ? -1 : 1, {}, false, segment);
    });
}

HRESULT HostDocument::CreateSketchCircle(double centreX, double centreY, double centreZ, double x, double y, double z,
                                         ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchCircle");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double c[3] = {centreX, centreY, centreZ};
    const double p[3] = {x, y, z};
    return GuardedCall([&] {
        const SketchFrame& frame = sketch->Frame();
        const kernel::Point centre = frame.ToModel(c);
        // The given point only sets the radius, as its distance from the centre; it is not kept as
        // a point of the circle by this call.
        return AddSegment(SegmentKind::Circle,
                          kernel::CircleSegment{centre, frame.normal, kernel::distance(centre, frame.ToModel(p))}, 1,
                          {}, false, segment);
    });
}

namespace {

/// The ellipse round centre with major the end of one axis and minor a point at the other
/// radius; the longer axis is the major one.
kernel::EllipseSegment EllipseOf(const SketchFrame& frame, const kernel::Point& centre, const kernel::Point& major,
                                 const kernel::Point& minor) {
    kernel::Vector axis = major - centre;
    const kernel::Vector unit = axis.normalized();
    // The part of the second vector that runs along the first axis is removed, so the minor point
    // does not have to lie square to the major one; only its distance from that axis counts.
    const kernel::Vector across = (minor - centre) - unit * kernel::dot(minor - centre, unit);
    double majorRadius = axis.length();
    double minorRadius = across.length();
    // The names of the arguments do not bind: with the centre at 0, major at (3,0) and minor at
    // (1,5), the part across is (0,5), and as 5 exceeds 3 the axis becomes (0,5) with the radii 5
    // and 3. Axis and radii must be swapped together, or the ellipse would be turned by 90
    // degrees.
    if (minorRadius > majorRadius) {
        axis = across;
        std::swap(majorRadius, minorRadius);
    }
    return kernel::EllipseSegment{centre, frame.normal, axis, majorRadius, minorRadius};
}

}  // namespace

HRESULT HostDocument::CreateSketchEllipse(double centreX, double centreY, double centreZ, double majorX,
                                          double majorY, double majorZ, double minorX, double minorY, double minorZ,
                                          ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchEllipse");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double c[3] = {centreX, centreY, centreZ};
    const double a[3] = {majorX, majorY, majorZ};
    const double b[3] = {minorX, minorY, minorZ};
    return GuardedCall([&] {
        const SketchFrame& frame = sketch->Frame();
        // All three points are brought into model space before EllipseOf works on them, so its
        // lengths and directions are those of the model.
        return AddSegment(SegmentKind::Ellipse, EllipseOf(frame, frame.ToModel(c), frame.ToModel(a), frame.ToModel(b)),
                          1, {}, false, segment);
    });
}

HRESULT HostDocument::CreateSketchEllipticArc(double centreX, double centreY, double centreZ, double majorX,
                                              double majorY, double majorZ, double minorX, double minorY,
                                              double minorZ, double startX, double startY, double startZ, double endX,
                                              double endY, double endZ, ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchEllipticArc");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double c[3] = {centreX, centreY, centreZ};
    const double a[3] = {majorX, majorY, majorZ};
    const double b[3] = {minorX, minorY, minorZ};
    const double s[3] = {startX, startY, startZ};
    const double e[3] = {endX, endY, endZ};
    return GuardedCall([&] {
        const SketchFrame& frame = sketch->Frame();
        // The underlying ellipse is worked out exactly as for a full one, swap of the axes
        // included, and the arc is then cut from it by its two end points. Those are passed on as
        // given, not moved onto the ellipse here as the end of a circular arc is. The direction is
        // fixed at 1.
        const kernel::EllipseSegment ellipse =
            EllipseOf(frame, frame.ToModel(c), frame.ToModel(a), frame.ToModel(b));
        return AddSegment(SegmentKind::EllipticArc,
                          kernel::EllipticArcSegment{ellipse.centre, ellipse.normal, ellipse.majorDirection,
                                                     ellipse.majorRadius, ellipse.minorRadius, frame.ToModel(s),
                                                     frame.ToModel(e)},
                          1, {}, false, segment);
    });
}

HRESULT HostDocument::CreateSketchSpline(LONG count, const double* points, ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchSpline");
    if (count > 0 && points == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    // One point makes no curve. The count is tested after the null test, so a count of 0 with a
    // null pointer gives S_FALSE and not E_POINTER, and a negative one ends here too.
    if (count < 2) return S_FALSE;
    return GuardedCall([&] {
        std::vector<kernel::Point> model;
        for (LONG i = 0; i < count; ++i) model.push_back(sketch->Frame().ToModel(points + 3 * i));
        kernel::InterpolatedSplineSegment spline{model};
        // The points go in twice: inside the curve, which runs through them, and on their own as
        // the spline's points that the sketch keeps beside it. Both are the same model
        // coordinates.
        return AddSegment(SegmentKind::Spline, spline, 1, model, false, segment);
    });
}

namespace {

/// A B-spline block as a spline in model coordinates; nullopt (and why) when it does not hold together.
std::optional<kernel::SplineSegment> SplineOf(const SketchFrame& frame, const std::vector<double>& header,
                                              const std::vector<double>& knots, const std::vector<double>& controls,
                                              std::string& why) {
    if (header.size() < 3) {
        why = "a spline block has a header of four values";
        return std::nullopt;
    }
    // The header arrives as floating-point numbers, so its entries are rounded to the nearest
    // whole number: a count stored as 3.9999999 is read as 4, where a cast would cut it to 3.
    const long dimension = std::lround(header[0]);
    const long order = std::lround(header[1]);
    const long count = std::lround(header[2]);
    // A spline needs at least as many poles as its order, a knot for each pole plus one for each
    // order, and three or four numbers for each pole. A cubic with 4 poles in three dimensions has
    // order 4 and needs 8 knots and 12 control values. Longer arrays are accepted and their
    // surplus is ignored, which is why the loops below run on the header's count.
    if ((dimension != 3 && dimension != 4) || order < 2 || count < order ||
        knots.size() < static_cast<std::size_t>(count + order) ||
        controls.size() < static_cast<std::size_t>(count * dimension)) {
        why = "the spline block's header does not fit its knots and control values";
        return std::nullopt;
    }
    kernel::SplineSegment spline;
    spline.degree = static_cast<int>(order - 1);
    for (long i = 0; i < count; ++i) {
        // The stride is the dimension, so with four values to a pole, pole 2 starts at element 8.
        // The first three are its position in the sketch and the fourth its weight. In three
        // dimensions the list of weights stays empty.
        const double* value = controls.data() + i * dimension;
        spline.poles.push_back(frame.ToModel(value));
        if (dimension == 4) spline.weights.push_back(value[3]);
    }
    for (long i = 0; i < count + order; ++i) {
        const double knot = knots[static_cast<std::size_t>(i)];
        // Repeated knots are folded into one value with a multiplicity: 0,0,0,0,1,1,1,1 becomes
        // the knots 0 and 1 with the multiplicities 4 and 4. A knot within 1e-12 of the last one
        // counts as a repeat even if it is slightly lower; only a real step down is refused. This
        // test has to come before the one for a falling knot.
        if (!spline.knots.empty() && std::abs(knot - spline.knots.back()) <= 1e-12) {
            ++spline.multiplicities.back();
        } else if (!spline.knots.empty() && knot < spline.knots.back()) {
            why = "the spline block's knots go down";
            return std::nullopt;
        } else {
            spline.knots.push_back(knot);
            spline.multiplicities.push_back(1);
        }
    }
    return spline;
}

}  // namespace

HRESULT HostDocument::CreateSketchSplineFromParameters(const LONG* header, const double* knots,
                                                       const double* controls, ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchSplineFromParameters");
    if (header == nullptr || knots == nullptr || controls == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const long dimension = header[0];
    const long order = header[1];
    const long count = header[2];
    // The arrays come as bare pointers, so the header is the only source for their lengths. It
    // must therefore be checked before the copies below are made, and the upper limit on the count
    // keeps those copies to a reasonable size. A refusal here gives S_FALSE without writing a
    // reason to lastFailure.
    if (dimension < 3 || dimension > 4 || order < 2 || count < order || count > 100000) return S_FALSE;
    const std::vector<double> head{static_cast<double>(dimension), static_cast<double>(order),
                                   static_cast<double>(count), static_cast<double>(header[3])};
    // With order 4 and 6 poles in three dimensions, 10 knots and 18 control values are read, so
    // the caller's arrays must be at least that long. The header must have four entries, since the
    // fourth is read above.
    const std::vector<double> knotValues(knots, knots + count + order);
    const std::vector<double> controlValues(controls, controls + count * dimension);
    return GuardedCall([&]() -> HRESULT {
        std::string why;
        auto spline = SplineOf(sketch->Frame(), head, knotValues, controlValues, why);
        if (!spline) {
            m_part->lastFailure = why;
            return S_FALSE;
        }
        return AddSegment(SegmentKind::Spline, *spline, 1, {}, false, segment);
    });
}

HRESULT HostDocument::CreateSketchSplineFromParameterArrays(VARIANT header, VARIANT knots, VARIANT controls,
                                                            ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchSplineFromParameterArrays");
    if (FAILED(Live())) return E_FAIL;
    std::vector<double> head, knotValues, controlValues;
    // Here the arrays know their own lengths, so no check of the header is needed before reading
    // them; SplineOf compares the header with the sizes it finds. An argument that cannot be read
    // as numbers is E_INVALIDARG, whereas a block that does not fit together is S_FALSE with a
    // reason.
    if (!ReadDoubleArray(header, head) || !ReadDoubleArray(knots, knotValues) ||
        !ReadDoubleArray(controls, controlValues))
        return E_INVALIDARG;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    return GuardedCall([&]() -> HRESULT {
        std::string why;
        auto spline = SplineOf(sketch->Frame(), head, knotValues, controlValues, why);
        if (!spline) {
            m_part->lastFailure = why;
            return S_FALSE;
        }
        return AddSegment(SegmentKind::Spline, *spline, 1, {}, false, segment);
    });
}

HRESULT HostDocument::GetSketchEntityAt(double x, double y, double z, IDispatch** entity) {
    if (entity == nullptr) return E_POINTER;
    *entity = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetSketchEntityAt");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double local[3] = {x, y, z};
    return GuardedCall([&]() -> HRESULT {
        const kernel::Point at = sketch->Frame().ToModel(local);
        // Points are tried before segments, because the end of a line also lies on the line:
        // searched the other way round, the segment would hide its own end points. In both loops
        // the first entity within the tolerance wins, in the sketch's order, even if a later one
        // is nearer.
        for (const SketchPointData& point : sketch->Points()) {
            if (kernel::distance(point.position, at) <= kSketchPickTolerance) {
                *entity = MakeSketchPoint(m_part->openSketch, point.id).Detach();
                return S_OK;
            }
        }
        for (const SketchSegmentData& segment : sketch->Segments()) {
            if (DistanceToCurve(at, segment) <= kSketchPickTolerance) {
                *entity = MakeSketchSegment(m_part->openSketch, segment.id).Detach();
                return S_OK;
            }
        }
        return S_FALSE;
    });
}

HRESULT HostDocument::SketchTrim(LONG mode, LONG /*reserved*/, double x, double y, VARIANT_BOOL* trimmed) {
    if (trimmed != nullptr) *trimmed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::SketchTrim");
    if (FAILED(Live())) return E_FAIL;
    // Any other mode is an error of the call and is reported even when no sketch is open, since
    // this test comes first.
    if (mode != hostapi::kSketchTrimClosest) return E_INVALIDARG;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    // The pick position has two coordinates in the sketch, so the local z is 0, which is the
    // sketch plane itself.
    const double local[3] = {x, y, 0.0};
    return GuardedCall([&]() -> HRESULT {
        if (!sketch->TrimAt(sketch->Frame().ToModel(local))) return S_FALSE;
        if (trimmed != nullptr) *trimmed = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT HostDocument::AddRelation(BSTR relation, VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::AddRelation");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_OK;
    const std::wstring name = ToWString(relation);
    std::vector<SketchItemRef> items;
    for (const SelectedObject& selected : m_part->selection) {
        const SketchItem* item = SketchItem::From(selected.object);
        // One unsuitable object ends the call, so a relation is never made from just part of the
        // selection. An item must belong to the sketch being edited and still exist in it; the
        // later lookups by id depend on that. All refusals of this method return S_OK with added
        // at VARIANT_FALSE.
        if (item == nullptr || item->SketchFeature() != m_part->openSketch || !sketch->Holds(item->Ref())) return S_OK;
        items.push_back(item->Ref());
    }
    if (!RelationFits(*sketch, name, items)) return S_OK;
    if (name == hostapi::kRelationMergePoints) {
        // The second point becomes the first; the relation stays on the point that is left.
        if (!sketch->JoinPoints(items[0].id, items[1].id)) return S_OK;
        // After the join the second id must not be used any more, so it is taken out before the
        // relation is stored. The relation then holds one item instead of the two that
        // RelationFits asked for.
        items.pop_back();
    }
    sketch->relations.push_back(SketchRelationData{name, std::move(items)});
    if (added != nullptr) *added = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::AddDimension(double x, double y, double z, VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::AddDimension");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_OK;
    std::vector<SketchItemRef> items;
    for (const SelectedObject& selected : m_part->selection) {
        const SketchItem* item = SketchItem::From(selected.object);
        if (item == nullptr || item->SketchFeature() != m_part->openSketch || !sketch->Holds(item->Ref())) return S_OK;
        items.push_back(item->Ref());
    }
    // The value is measured once, at this moment, and stored with the dimension. Items that have
    // no measure, such as two lines at an angle, add nothing and leave the flag unset. The order
    // of the selection does not matter for a point and a segment, as Measure sorts them.
    return GuardedCall([&]() -> HRESULT {
        const std::optional<double> value = Measure(*sketch, items);
        if (!value) return S_OK;
        sketch->dimensions.push_back(SketchDimensionData{std::move(items), kernel::Point{x, y, z}, *value});
        if (added != nullptr) *added = VARIANT_TRUE;
        return S_OK;
    });
}

// ---- extrusions ------------------------------------------------------------------------------------------------

CComPtr<HostFeature> HostDocument::TakeProfileSketch() {
    // The sketch being edited is closed whatever becomes of the feature, so that the next
    // sketch opens anew.
    CComPtr<HostFeature> sketch(m_part->openSketch);
    // An open sketch takes precedence over any selected one, and it is closed here, before the
    // caller has checked its arguments. The counted pointer keeps it alive through the rebuild
    // that closing may start.
    if (sketch) {
        CloseSketch();
        return sketch;
    }
    for (const SelectedObject& selected : m_part->selection) {
        auto* candidate = dynamic_cast<HostFeature*>(selected.object.p);
        // The first selected sketch that stands in the history itself is used. Unlike EditSketch,
        // this does not look at the owner, so a sketch with no position of its own is passed over.
        // Null tells the caller that there is no profile.
        if (candidate != nullptr && candidate->Sketch() != nullptr && m_part->PositionOf(candidate) >= 0)
            return CComPtr<HostFeature>(candidate);
    }
    return nullptr;
}

// All extrusion calls end here. In order, it takes the profile sketch, checks the arguments,
// collects the chosen bodies, sorts the selection into surfaces and vertices, and hands these out
// to the start and the two directions before the feature is added. The order matters: the bounds
// come from the selection, which is cleared only at the end and only after success.
HRESULT HostDocument::CreateExtrusion(ExtrusionKind kind, const ExtrusionArguments& arguments, bool merge,
                                      IFeature** feature) {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // Cleared first, so that a reason found after this call belongs to this call.
        m_part->lastFailure.clear();
        CComPtr<HostFeature> sketch = TakeProfileSketch();
        if (!sketch) {
            m_part->lastFailure = "there is no sketch to extrude: none is edited or selected";
            return S_FALSE;
        }
        // The arguments are judged twice. This first look needs nothing from the selection and
        // spares the work below; the second, after the scope bodies and the start have been filled
        // in, judges the completed arguments.
        if (const std::string refusal = RefusalOf(arguments); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        // The bounds, in the order they were selected: surfaces (planes and faces) for up to a
        // surface, vertices for up to a vertex; the first for the first direction.
        std::vector<ExtrusionBound> surfaces;
        std::vector<ExtrusionBound> vertices;
        ExtrusionArguments started = arguments;
        // Flipping means that a cut removes what lies outside its profile. A boss has no such
        // meaning, so the flag is refused and not ignored, which would build a different solid
        // from the one asked for.
        if (started.flipSide && kind != ExtrusionKind::Cut) {
            m_part->lastFailure = "only a cut is flipped to the other side of its profile";
            return S_FALSE;
        }
        // The bodies of a feature scope: those selected with their mark, each by a face of it.
        started.scopeBodies.clear();
        // With automatic selection, or without a feature scope, the list stays empty and marked
        // bodies are not looked at.
        if (started.featureScope && !started.autoSelect) {
            for (const SelectedObject& selected : SelectedWithMark(hostapi::kMarkScopeBodies)) {
                EntityBase* body = EntityOf(selected.object);
                // A body has to belong to the part's present geometry context, so one taken from
                // another part or an older state is left out. Objects that do not qualify are
                // skipped; only if none remains is the call refused.
                if (body == nullptr || body->GetKind() != EntityBase::kBody || body->Context() != m_part->Context() ||
                    FAILED(body->Resolve()))
                    continue;
                const std::vector<kernel::Shape> faces = kernel::Topology(body->Shape()).faces();
                if (faces.empty()) continue;
                auto reference = EntityReference::Of(faces.front());
                if (reference) started.scopeBodies.push_back(*reference);
            }
            if (started.scopeBodies.empty()) {
                m_part->lastFailure = "a feature scope of chosen bodies: no body is selected with its mark";
                return S_FALSE;
            }
        }
        for (const SelectedObject& selected : m_part->selection) {
            // Scope bodies have been dealt with above and are kept out of the bounds. Other marks
            // are not looked at: what an object is used for follows from its kind and its place in
            // the selection. A selected profile sketch is no plane, face or vertex and so falls
            // through.
            if (selected.mark == hostapi::kMarkScopeBodies) continue;
            auto* selectedFeature = dynamic_cast<HostFeature*>(selected.object.p);
            if (const ReferencePlaneDefinition* plane = PlaneOf(selectedFeature)) {
                ExtrusionBound bound;
                bound.kind = ExtrusionBound::Kind::Plane;
                bound.plane = kernel::Plane{plane->Origin(), plane->Normal()};
                bound.description = selectedFeature->Name();
                bound.feature = selectedFeature;
                surfaces.push_back(bound);
            } else if (kernel::Shape face = EntityShape(selected.object, EntityBase::kFace); !face.isNull()) {
                ExtrusionBound bound;
                bound.kind = ExtrusionBound::Kind::Face;
                bound.face = face;
                bound.description = L"face";
                surfaces.push_back(bound);
            } else if (kernel::Shape vertex = EntityShape(selected.object, EntityBase::kVertex); !vertex.isNull()) {
                auto point = kernel::vertexPoint(vertex);
                if (!point) continue;
                ExtrusionBound bound;
                bound.kind = ExtrusionBound::Kind::Vertex;
                bound.point = *point;
                bound.description = L"vertex";
                vertices.push_back(bound);
            }
        }
        // These two counters are shared by the start and both directions, so each selected bound
        // is used once. With the planes A, B and C selected, a start from a surface and both
        // directions up to a surface, the start takes A, the first direction B and the second C.
        // Without such a start the first direction takes A.
        std::size_t nextSurface = 0;
        std::size_t nextVertex = 0;
        // A start from a surface takes the first surface selected; without one there is nothing
        // to start from, and starting from the sketch plane instead would build another solid.
        if (started.startCondition == hostapi::kStartFromSurface) {
            if (surfaces.empty()) {
                m_part->lastFailure = "from a surface: no face or plane is selected to start from";
                return S_FALSE;
            }
            started.start = surfaces[nextSurface++];
        }
        if (const std::string refusal = RefusalOf(started); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        auto boundFor = [&](const ExtrusionDirection& direction) {
            if (direction.endCondition == hostapi::kEndUpToSurface && nextSurface < surfaces.size())
                return surfaces[nextSurface++];
            if (direction.endCondition == hostapi::kEndUpToVertex && nextVertex < vertices.size())
                return vertices[nextVertex++];
            // A direction that needs no bound, or for which none is left, gets an empty one.
            // Nothing is refused at this point; the definition is built with the empty bound.
            return ExtrusionBound{};
        };
        // The first direction must ask before the second, because each call moves the counters on.
        // In a one-direction extrusion the second does not ask at all, so its end condition has no
        // effect on the bounds.
        ExtrusionBound firstBound = boundFor(arguments.first);
        ExtrusionBound secondBound = arguments.oneDirection ? ExtrusionBound{} : boundFor(arguments.second);
        HostFeature* made = m_part->AddGeometryFeature(std::make_unique<ExtrusionDefinition>(
            kind, sketch, started, std::move(firstBound), std::move(secondBound), merge));
        // If the feature could not be made, the selection is left in place, so the caller can
        // change the arguments and try again. A profile that was being edited is closed by then
        // and is in general not part of the selection.
        if (made == nullptr) return S_FALSE;
        m_part->selection.clear();
        return Hand(made, feature);
    });
}

// The older form of the call on the document itself. It returns no feature, so the null pointer
// makes Hand report success without a reference being passed out; merging is fixed at true and no
// feature scope is set here. The two unnamed arguments are ignored.
HRESULT HostDocument::InsertBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                          LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                          SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                          double draftAngle1, double draftAngle2, SHORT, SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertBossExtrusion");
    return CreateExtrusion(ExtrusionKind::Boss,
                           ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1,
                                                  endCondition2, depth1, depth2, draft1, draft2, draftOutward1,
                                                  draftOutward2, draftAngle1, draftAngle2),
                           true, nullptr);
}

// Differs from the boss in the kind alone, and this kind is the one for which CreateExtrusion
// accepts flipSide. Its three unnamed arguments are ignored.
HRESULT HostDocument::InsertCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                         LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                         SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                         double draftAngle1, double draftAngle2, SHORT, SHORT, LONG) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertCutExtrusion");
    return CreateExtrusion(ExtrusionKind::Cut,
                           ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1,
                                                  endCondition2, depth1, depth2, draft1, draft2, draftOutward1,
                                                  draftOutward2, draftAngle1, draftAngle2),
                           true, nullptr);
}

// Passes its own kind, Base, through the same path. As CreateExtrusion compares the kind with Cut,
// flipSide is refused here just as it is for a boss.
HRESULT HostDocument::CreateBaseExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                          LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                          SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                          double draftAngle1, double draftAngle2, SHORT, SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::CreateBaseExtrusion");
    return CreateExtrusion(ExtrusionKind::Base,
                           ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1,
                                                  endCondition2, depth1, depth2, draft1, draft2, draftOutward1,
                                                  draftOutward2, draftAngle1, draftAngle2),
                           true, nullptr);
}

// Makes a new manager for each call, so two calls give two objects and clients should not compare
// them to tell documents apart. Each holds a reference to this document, and the AddRef below
// gives the caller the reference it has to release.
HRESULT HostDocument::GetFeatureManager(IFeatureManager** manager) {
    if (manager == nullptr) return E_POINTER;
    *manager = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::GetFeatureManager");
    if (FAILED(Live())) return E_FAIL;
    *manager = new HostFeatureManager(m_state, CComPtr<HostDocument>(this));
    (*manager)->AddRef();
    return S_OK;
}

}  // namespace hoststandin::detail
