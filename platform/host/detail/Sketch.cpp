// Sketches of a host document: their data, the ISketch side of a sketch feature, and the
// segment and point objects.
#include "platform/host/detail/Sketch.h"

#include "platform/host/HostConstants.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/SketchRegions.h"
#include "platform/kernel/TransformShape.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hoststandin::detail {

namespace {

// Goes by the curve's type, not by a SegmentKind. Curves without a centre, such as lines and
// splines, fall through to a default point that looks like a real position, so callers test
// HasCentre first.
kernel::Point CentreOf(const kernel::SketchCurve& curve) {
    if (const auto* arc = std::get_if<kernel::ArcSegment>(&curve)) return arc->centre;
    if (const auto* circle = std::get_if<kernel::CircleSegment>(&curve)) return circle->centre;
    if (const auto* ellipse = std::get_if<kernel::EllipseSegment>(&curve)) return ellipse->centre;
    if (const auto* arc = std::get_if<kernel::EllipticArcSegment>(&curve)) return arc->centre;
    return {};
}

// Works by exclusion: a kind added to SegmentKind counts as having a centre until it is listed
// here, and AddSegment would then store a centre point for it. CentreOf has to know the curve type
// of each kind that passes this test.
bool HasCentre(SegmentKind kind) {
    return kind != SegmentKind::Line && kind != SegmentKind::Spline && kind != SegmentKind::Parabola;
}

}  // namespace

// ---- SketchFrame ----------------------------------------------------------------------------------

SketchFrame SketchFrame::OfPlane(const kernel::Point& origin, const kernel::Vector& xDirection,
                                 const kernel::Vector& normal) {
    // Builds a right-handed frame of unit axes. The part of xDirection along the normal is taken
    // away first, so a slanted direction still gives an x axis in the plane: normal (0,0,1) with
    // xDirection (1,0,1) leaves x (1,0,0), and y = normal cross x = (0,1,0).
    SketchFrame frame;
    frame.origin = origin;
    frame.normal = normal.normalized();
    kernel::Vector x = xDirection - frame.normal * kernel::dot(xDirection, frame.normal);
    // An xDirection along the normal, or of no length, leaves nothing in the plane, and
    // normalising the rest would give a meaningless axis. A model axis takes its place.
    if (x.length() < 1e-9) {
        // The 0.9 limit keeps the seed well away from the normal. With |normal.x| just under 0.9
        // the model x axis still leaves about 0.44 of its length in the plane; at 0.9 or more the
        // normal lies near x, and the y axis leaves at least 0.9.
        const kernel::Vector seed = std::abs(frame.normal.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
        x = seed - frame.normal * kernel::dot(seed, frame.normal);
    }
    frame.xAxis = x.normalized();
    frame.yAxis = kernel::cross(frame.normal, frame.xAxis).normalized();
    return frame;
}

// The axes and origin stay at the frame's defaults. The flag makes ToModel use the third
// coordinate, and makes Contours and Regions refuse the sketch.
SketchFrame SketchFrame::Spatial() {
    SketchFrame frame;
    frame.spatial = true;
    return frame;
}

// Reads p[2] only for a spatial sketch. In a planar one the third coordinate is dropped, so a
// point handed in off the plane lands on it and p may hold just two values.
kernel::Point SketchFrame::ToModel(const double* p) const {
    const kernel::Point inPlane = origin + xAxis * p[0] + yAxis * p[1];
    return spatial ? inPlane + normal * p[2] : inPlane;
}

// The inverse of ToModel for points in the plane. The third value is the signed distance from the
// plane along the normal; it is returned for planar sketches too, where it is about 0 for points
// on the plane.
std::array<double, 3> SketchFrame::ToSketch(const kernel::Point& point) const {
    const kernel::Vector v = point - origin;
    return {kernel::dot(v, xAxis), kernel::dot(v, yAxis), kernel::dot(v, normal)};
}

std::array<double, 13> SketchFrame::Transform() const {
    // The matrix's columns are the sketch axes, so that a row point times it gives sketch coordinates.
    const kernel::Vector o{origin.x, origin.y, origin.z};
    // Nine rotation values row by row, then the translation, then the scale 1. The translation is
    // minus the origin measured along each axis: with origin (10,0,0) and the model's own axes it
    // is (-10,0,0), which takes model point (12,3,0) to sketch point (2,3,0).
    return {xAxis.x,
            yAxis.x,
            normal.x,
            xAxis.y,
            yAxis.y,
            normal.y,
            xAxis.z,
            yAxis.z,
            normal.z,
            -kernel::dot(o, xAxis),
            -kernel::dot(o, yAxis),
            -kernel::dot(o, normal),
            1.0};
}

// ---- SketchDefinition -------------------------------------------------------------------------------

SketchDefinition::SketchDefinition(SketchFrame frame, CComPtr<HostFeature> plane, kernel::Shape face)
    : m_frame(frame), m_plane(std::move(plane)), m_face(std::move(face)) {}

// A sketch refers to a plane feature or to a face. The plane is reported here, the face through
// ReferencedEntities, and each list is empty when the sketch has no such reference.
std::vector<HostFeature*> SketchDefinition::ReferencedFeatures() const {
    if (!m_plane) return {};
    return {m_plane.p};
}

std::vector<kernel::Shape> SketchDefinition::ReferencedEntities() const {
    if (m_face.isNull()) return {};
    return {m_face};
}

// Gives the id of the first point within the tolerance, or adds a new point. This is how segments
// come to share their corners: two lines that meet end up naming three points, not four. The
// stored point keeps its own position, so a segment's curve may end up to the tolerance away from
// it.
int SketchDefinition::PointAt(const kernel::Point& position) {
    for (const SketchPointData& point : m_points)
        if (kernel::distance(point.position, position) <= kSketchPointTolerance) return point.id;
    m_points.push_back(SketchPointData{m_nextId++, position});
    return m_points.back().id;
}

// Adds a curve together with the points it names. Points take their ids before the segment does,
// from the same counter, so a lone open line uses three successive ids: start, end, segment.
kernel::Result<int> SketchDefinition::AddSegment(SegmentKind kind, kernel::SketchCurve curve, SHORT direction,
                                                 std::vector<kernel::Point> splinePoints) {
    // Asked for before any point is added, so that a curve that cannot be made leaves the sketch
    // unchanged.
    auto ends = kernel::sketchCurveEnds(curve);
    if (!ends) return ends.error();
    SketchSegmentData segment;
    segment.kind = kind;
    segment.curve = std::move(curve);
    segment.direction = direction;
    // A closed curve such as a full circle has no end points worth naming and keeps the default
    // ids. A closed spline does get one, used as both its start and its end.
    if (!ends->closed || kind == SegmentKind::Spline) {
        segment.start = PointAt(ends->start);
        segment.end = ends->closed ? segment.start : PointAt(ends->end);
    }
    if (HasCentre(kind)) segment.centre = PointAt(CentreOf(segment.curve));
    // Has to run before the move in the next statement, which empties splinePoints.
    for (const kernel::Point& p : splinePoints) segment.throughPoints.push_back(PointAt(p));
    segment.splinePoints = std::move(splinePoints);
    segment.id = m_nextId++;
    m_segments.push_back(std::move(segment));
    return m_segments.back().id;
}

// Puts back stored sketch data with its ids kept. Everything is checked before the first member is
// assigned, so a refusal leaves the sketch as it was. Relations and dimensions are not touched
// here.
kernel::Status SketchDefinition::Restore(std::vector<SketchPointData> points, std::vector<SketchSegmentData> segments,
                                         int nextId, double joinTolerance) {
    const auto refuse = [](const std::string& why) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, why); };
    std::set<int> ids;
    std::set<int> pointIds;
    // Points and segments share one set of ids, each from 1 to nextId - 1. With nextId 4 the ids
    // 1, 2 and 3 are allowed, each once; this keeps the ids that PointAt and AddSegment hand out
    // later from meeting an old one.
    const auto take = [&](int id) { return id > 0 && id < nextId && ids.insert(id).second; };
    for (const SketchPointData& point : points) {
        if (!take(point.id)) return refuse("sketch point id " + std::to_string(point.id) + " is used twice or out of range");
        pointIds.insert(point.id);
    }
    // An id of -1 stands for no point and is accepted for start, end and centre. A through point
    // has to exist. Only point ids count, so a segment's id is refused here.
    const auto known = [&](int id, bool optional) { return (optional && id == -1) || pointIds.count(id) != 0; };
    for (const SketchSegmentData& segment : segments) {
        if (!take(segment.id))
            return refuse("sketch segment id " + std::to_string(segment.id) + " is used twice or out of range");
        if (!known(segment.start, true) || !known(segment.end, true) || !known(segment.centre, true))
            return refuse("sketch segment " + std::to_string(segment.id) + " names a point the sketch does not hold");
        for (int through : segment.throughPoints)
            if (!known(through, false))
                return refuse("sketch segment " + std::to_string(segment.id) + " runs through a point the sketch does not hold");
        if (auto ends = kernel::sketchCurveEnds(segment.curve); !ends)
            return refuse("the curve of sketch segment " + std::to_string(segment.id) + " cannot be made: " +
                          ends.error().message);
    }
    // Written as a negated comparison so that a NaN, for which each comparison is false, is
    // refused along with zero and negative values.
    if (!(joinTolerance > 0.0) || !std::isfinite(joinTolerance)) return refuse("the sketch's join tolerance is not positive");
    m_points = std::move(points);
    m_segments = std::move(segments);
    m_nextId = nextId;
    m_joinTolerance = joinTolerance;
    return {};
}

// The pointer leads into the segment vector, so it must not be kept across a call that adds or
// restores segments.
SketchSegmentData* SketchDefinition::FindSegment(int id) {
    for (SketchSegmentData& segment : m_segments)
        if (segment.id == id) return &segment;
    return nullptr;
}

const SketchSegmentData* SketchDefinition::FindSegment(int id) const {
    // The other overload only searches, so casting const away changes nothing here and both share
    // one loop.
    return const_cast<SketchDefinition*>(this)->FindSegment(id);
}

const SketchPointData* SketchDefinition::FindPoint(int id) const {
    for (const SketchPointData& point : m_points)
        if (point.id == id) return &point;
    return nullptr;
}

// Points and segments are looked up in separate lists, chosen by the reference's point flag. The
// id alone does not say which of the two it names.
bool SketchDefinition::Holds(const SketchItemRef& item) const {
    return item.point ? FindPoint(item.id) != nullptr : FindSegment(item.id) != nullptr;
}

// Gives a place on the item in model coordinates, which SelectItem passes on as the pick position.
// An item that is gone yields a default point rather than an error, so callers check Holds or
// LiveSketch first.
kernel::Point SketchDefinition::PositionOf(const SketchItemRef& item) const {
    if (item.point) {
        const SketchPointData* point = FindPoint(item.id);
        return point != nullptr ? point->position : kernel::Point{};
    }
    const SketchSegmentData* segment = FindSegment(item.id);
    if (segment == nullptr) return {};
    // Of three samples the one at index 1 lies between the ends, so the position falls on the
    // segment itself and not on a corner it shares with a neighbour.
    auto samples = kernel::sampleSketchCurve(segment->curve, 3);
    return samples ? (*samples)[1] : kernel::Point{};
}

// Construction geometry is left out, so it neither closes a contour nor bounds a region in the two
// methods below. The curves are copies, in the order the segments were added.
std::vector<kernel::SketchCurve> SketchDefinition::ProfileCurves() const {
    std::vector<kernel::SketchCurve> curves;
    for (const SketchSegmentData& segment : m_segments)
        if (!segment.construction) curves.push_back(segment.curve);
    return curves;
}

kernel::Result<kernel::SketchContours> SketchDefinition::Contours() const {
    if (m_frame.spatial)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a 3-D sketch has no contours in a plane");
    // The join tolerance decides how wide a gap between curve ends still counts as joined.
    // MergePoints may raise it, so the same curves can give open ends before a merge and a closed
    // loop after it.
    return kernel::analyseSketchContours(ProfileCurves(), kernel::Plane{m_frame.origin, m_frame.normal},
                                         m_joinTolerance);
}

kernel::Result<std::vector<kernel::Shape>> SketchDefinition::Regions() const {
    if (m_frame.spatial)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a 3-D sketch bounds no region");
    return kernel::makeSketchRegions(ProfileCurves(), kernel::Plane{m_frame.origin, m_frame.normal}, m_joinTolerance);
}

// A point is fixed when a fixing relation names it directly, or names a segment that uses it as
// start, end, centre or through point. A relation on a line thus fixes both of its ends, though
// neither is listed as an item.
bool SketchDefinition::IsFixed(int pointId) const {
    for (const SketchRelationData& relation : relations) {
        if (relation.name != hostapi::kRelationFixed) continue;
        for (const SketchItemRef& item : relation.items) {
            if (item.point) {
                if (item.id == pointId) return true;
                continue;
            }
            const SketchSegmentData* segment = FindSegment(item.id);
            if (segment == nullptr) continue;
            if (segment->start == pointId || segment->end == pointId || segment->centre == pointId ||
                std::find(segment->throughPoints.begin(), segment->throughPoints.end(), pointId) !=
                    segment->throughPoints.end())
                return true;
        }
    }
    return false;
}

// Gives one name for each relation that lists the item itself, so a name repeats when two
// relations of one kind list it. Unlike IsFixed, it does not look from a point to the segments
// that use it.
std::vector<std::wstring> SketchDefinition::RelationsOf(const SketchItemRef& item) const {
    std::vector<std::wstring> names;
    for (const SketchRelationData& relation : relations)
        if (std::find(relation.items.begin(), relation.items.end(), item) != relation.items.end())
            names.push_back(relation.name);
    return names;
}

// Merges points strictly closer than distance into the earlier one, which keeps its id and
// position. Distances are measured from that kept point, so merging does not run on along a chain:
// for points at 0, 0.8 and 1.6 on a line and distance 1, the second joins the first and the third
// stays, giving 1.
int SketchDefinition::MergePoints(double distance) {
    int merged = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        for (std::size_t j = i + 1; j < m_points.size();) {
            if (kernel::distance(m_points[i].position, m_points[j].position) >= distance) {
                ++j;
                continue;
            }
            // References are moved over while both points are still in the list. After the erase,
            // index j holds the next point or lies past the end. For the same reason j is not
            // advanced here: the next point has slid into its place.
            ReplacePoint(m_points[j].id, m_points[i].id);
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(j));
            ++merged;
        }
    }
    // Merging changes point ids and leaves the curves where they were, so the gaps between their
    // ends remain. With automatic repair on, the tolerance grows to the merge distance, and
    // contour analysis can then bridge them. It is never lowered here.
    if (automaticRepair) m_joinTolerance = std::max(m_joinTolerance, distance);
    return merged;
}

// Redirects each use of a point in segments, relations and dimensions. It does not remove the
// point itself; MergePoints and JoinPoints erase it afterwards. Items that name segments are
// skipped through their point flag.
void SketchDefinition::ReplacePoint(int gone, int keep) {
    auto replace = [&](int& id) {
        if (id == gone) id = keep;
    };
    for (SketchSegmentData& segment : m_segments) {
        replace(segment.start);
        replace(segment.end);
        replace(segment.centre);
        for (int& id : segment.throughPoints) replace(id);
    }
    for (SketchRelationData& relation : relations)
        for (SketchItemRef& item : relation.items)
            if (item.point) replace(item.id);
    for (SketchDimensionData& dimension : dimensions)
        for (SketchItemRef& item : dimension.items)
            if (item.point) replace(item.id);
}

// Makes two named points one, however far apart they are. The kept point's position stands, and
// the curves and the join tolerance are unchanged. Returns false, with nothing changed, when the
// ids are equal or either point is not there.
bool SketchDefinition::JoinPoints(int keep, int gone) {
    if (keep == gone) return false;
    const auto found = std::find_if(m_points.begin(), m_points.end(), [&](const SketchPointData& p) { return p.id == gone; });
    if (found == m_points.end() || FindPoint(keep) == nullptr) return false;
    ReplacePoint(gone, keep);
    // The iterator is still good here, because ReplacePoint alters segments, relations and
    // dimensions but not the list of points.
    m_points.erase(found);
    return true;
}

// ---- the ISketch side of a sketch feature -------------------------------------------------------------

SketchDefinition* HostFeature::LiveSketch() const { return LivePart() ? Sketch() : nullptr; }

namespace {

/// The lines of a sketch, construction lines too when asked.
std::vector<const SketchSegmentData*> LinesOf(const SketchDefinition& sketch, bool includeConstruction) {
    // The pointers lead into the sketch's own segments and hold only as long as that list is not
    // changed, so the callers use them within one call.
    std::vector<const SketchSegmentData*> lines;
    for (const SketchSegmentData& segment : sketch.Segments())
        if (segment.kind == SegmentKind::Line && (includeConstruction || !segment.construction))
            lines.push_back(&segment);
    return lines;
}

}  // namespace

// Counts through the same LinesOf filter as GetLines, so for the same flag the count equals the
// number of 12-value records that GetLines stores.
HRESULT HostFeature::GetLineCount(SHORT includeConstruction, LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetLineCount");
    if (count == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    *count = static_cast<LONG>(LinesOf(*sketch, includeConstruction != 0).size());
    return S_OK;
}

HRESULT HostFeature::GetLines(SHORT includeConstruction, VARIANT* lines) {
    if (lines == nullptr) return E_POINTER;
    // Initialised ahead of the checks so that a caller sees an empty VARIANT on the failing
    // returns below. VariantInit frees nothing, so a VARIANT passed in must not still own a value.
    VariantInit(lines);
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetLines");
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&] {
        std::vector<double> values;
        for (const SketchSegmentData* line : LinesOf(*sketch, includeConstruction != 0)) {
            // Relies on kind Line going with a LineSegment curve: std::get throws for any other
            // type.
            const auto& curve = std::get<kernel::LineSegment>(line->curve);
            const auto start = sketch->Frame().ToSketch(curve.start);
            const auto end = sketch->Frame().ToSketch(curve.end);
            const kernel::Vector d{end[0] - start[0], end[1] - start[1], end[2] - start[2]};
            const kernel::Vector unit = d.normalized();
            // Twelve values for each line, in sketch coordinates: construction flag, unit
            // direction, length, a constant 0, start and end. A line from (1,2,0) to (4,6,0) gives
            // 0, 0.6, 0.8, 0, 5, 0, 1, 2, 0, 4, 6, 0.
            values.insert(values.end(), {line->construction ? 1.0 : 0.0, unit.x, unit.y, unit.z, d.length(), 0.0,
                                         start[0], start[1], start[2], end[0], end[1], end[2]});
        }
        return StoreDoubleArray(values, lines);
    });
}

HRESULT HostFeature::Is3D(SHORT* spatial) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::Is3D");
    if (spatial == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    *spatial = sketch->Frame().spatial ? 1 : 0;
    return S_OK;
}

// Writes 13 doubles in the layout of SketchFrame::Transform. The length of the array cannot be
// checked here, so the caller must provide room for all of them.
HRESULT HostFeature::GetTransform(double* values) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetTransform");
    if (values == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    const auto transform = sketch->Frame().Transform();
    std::copy(transform.begin(), transform.end(), values);
    return S_OK;
}

// Hands out new wrapper objects in the order the segments are stored. Each holds the sketch
// feature and a segment id rather than the data, so it shows later changes to the segment.
HRESULT HostFeature::GetSegments(VARIANT* segments) {
    if (segments == nullptr) return E_POINTER;
    VariantInit(segments);
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetSegments");
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&] {
        std::vector<CComPtr<IDispatch>> out;
        for (const SketchSegmentData& segment : sketch->Segments())
            out.emplace_back(MakeSketchSegment(this, segment.id).p);
        return StoreDispatchArray(out, segments);
    });
}

HRESULT HostFeature::GetSegmentCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetSegmentCount");
    if (count == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    *count = static_cast<LONG>(sketch->Segments().size());
    return S_OK;
}

// Lists the sketch's stored points: segment ends, centres and spline through points alike. A point
// shared by several segments appears once.
HRESULT HostFeature::GetPoints(VARIANT* points) {
    if (points == nullptr) return E_POINTER;
    VariantInit(points);
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetPoints");
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&] {
        std::vector<CComPtr<IDispatch>> out;
        for (const SketchPointData& point : sketch->Points()) out.emplace_back(MakeSketchPoint(this, point.id).p);
        return StoreDispatchArray(out, points);
    });
}

HRESULT HostFeature::GetPointCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetPointCount");
    if (count == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    *count = static_cast<LONG>(sketch->Points().size());
    return S_OK;
}

// Finds what the sketch lies on: its plane feature if it has one, otherwise its face. S_FALSE,
// with type 0 and a null entity, means that there is no such reference any more or that it could
// not be found. An entity handed out carries a reference that the caller must release.
HRESULT HostFeature::GetReferenceEntity(LONG* type, IDispatch** entity) {
    if (type == nullptr || entity == nullptr) return E_POINTER;
    *type = 0;
    *entity = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetReferenceEntity");
    const std::shared_ptr<PartModel> part = LivePart();
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        if (const CComPtr<HostFeature>& plane = sketch->ReferencePlane()) {
            if (plane->deleted) return S_FALSE;
            *type = hostapi::kSelectReferencePlane;
            *entity = static_cast<IFeature*>(plane.p);
            (*entity)->AddRef();
            return S_OK;
        }
        const kernel::Shape& face = sketch->ReferenceFace();
        const auto& context = part->Context();
        if (face.isNull() || context->Root().isNull()) return S_FALSE;
        // The stored face dates from when the sketch was made, and rebuilding may have replaced
        // it. If it is no longer part of the present solids, the face that corresponds to it in
        // the present body is looked up and handed out instead.
        kernel::Shape current = face;
        if (context->SolidIndexOf(face) < 0) {
            auto found = kernel::findCorrespondingEntity(face, context->Root());
            if (!found) return S_FALSE;
            current = *found;
        }
        CComPtr<IFace2> wrapper = MakeFace(context, current);
        if (!wrapper) return S_FALSE;
        *type = hostapi::kSelectFace;
        *entity = static_cast<IDispatch*>(wrapper.Detach());
        return S_OK;
    });
}

// Reports how the sketch's contours suit a kind of feature. The tests go from general to
// particular: the "any" kind passes whatever the contours are, then come curves that cannot be
// analysed (a 3-D sketch among them), no closed loop, and contours that are not usable. Both
// counts are 0 when the analysis fails.
HRESULT HostFeature::CheckForFeature(LONG featureKind, LONG* closedContours, LONG* openEnds, LONG* status) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::CheckForFeature");
    if (closedContours == nullptr || openEnds == nullptr || status == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        auto contours = sketch->Contours();
        *closedContours = contours ? contours->closedLoops : 0;
        *openEnds = contours ? contours->openEnds : 0;
        if (featureKind == hostapi::kSketchCheckAny) {
            *status = hostapi::kSketchUsable;
        } else if (!contours) {
            *status = hostapi::kSketchFaulty;
        } else if (contours->closedLoops == 0) {
            *status = hostapi::kSketchNoContour;
        } else if (!contours->usable()) {
            *status = hostapi::kSketchFaulty;
        } else {
            // A revolve also needs an axis, which is taken to be present as soon as the sketch has
            // one construction line. How that line lies to the profile is not tested.
            const bool hasAxis = std::any_of(sketch->Segments().begin(), sketch->Segments().end(), [](const auto& s) {
                return s.construction && s.kind == SegmentKind::Line;
            });
            *status = featureKind == hostapi::kSketchCheckRevolve && !hasAxis ? hostapi::kSketchFaulty
                                                                             : hostapi::kSketchUsable;
        }
        return S_OK;
    });
}

// Merges nothing by itself. The flag takes effect in MergePoints, where it decides whether the
// merge distance also raises the join tolerance, so it has to be set before MergeNearbyPoints is
// called.
HRESULT HostFeature::SetAutomaticRepair(VARIANT_BOOL on) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::SetAutomaticRepair");
    SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    sketch->automaticRepair = on != VARIANT_FALSE;
    return S_OK;
}

HRESULT HostFeature::MergeNearbyPoints(double distance, LONG* merged) {
    if (merged != nullptr) *merged = 0;
    HOSTSTANDIN_ENTER(*m_state, "ISketch::MergeNearbyPoints");
    SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    // The negated comparison turns away NaN as well as negative values. Zero is accepted and
    // merges nothing, since MergePoints takes only points closer than the distance.
    if (!(distance >= 0.0) || !std::isfinite(distance)) return E_INVALIDARG;
    const int count = sketch->MergePoints(distance);
    if (merged != nullptr) *merged = count;
    return S_OK;
}

// Fixes the points that are not fixed yet, all in one relation. With four points of which one is
// already fixed, the relation gets three items and the result is 3. A second call finds nothing
// left, stores no empty relation and reports 0.
HRESULT HostFeature::ConstrainAll(LONG* fixed) {
    if (fixed != nullptr) *fixed = 0;
    HOSTSTANDIN_ENTER(*m_state, "ISketch::ConstrainAll");
    SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    SketchRelationData relation{hostapi::kRelationFixed, {}};
    for (const SketchPointData& point : sketch->Points())
        if (!sketch->IsFixed(point.id)) relation.items.push_back(SketchItemRef{true, point.id});
    // Read before the relation is moved into the list, after which its items can no longer be
    // counted.
    if (fixed != nullptr) *fixed = static_cast<LONG>(relation.items.size());
    if (!relation.items.empty()) sketch->relations.push_back(std::move(relation));
    return S_OK;
}

HRESULT HostFeature::GetConstraintStatus(LONG* status) {
    HOSTSTANDIN_ENTER(*m_state, "ISketch::GetConstraintStatus");
    if (status == nullptr) return E_POINTER;
    const SketchDefinition* sketch = LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        *status = SketchConstraintStatus(*sketch);
        return S_OK;
    });
}

// ---- SketchItem -------------------------------------------------------------------------------------------

const SketchItem* SketchItem::From(IUnknown* object) {
    // A cross cast from the COM interface to the C++ base class SketchItem: it gives null for an
    // object of another class, so callers can try it on whatever they are handed.
    return object == nullptr ? nullptr : dynamic_cast<const SketchItem*>(object);
}

// Compares the sketch feature and the item reference, not the addresses of the wrappers.
// MakeSketchSegment and MakeSketchPoint create a new object on each call, so two different objects
// can stand for one item.
bool SketchItem::SameItemAs(const SketchItem& other) const {
    return m_sketch.p == other.m_sketch.p && m_ref == other.m_ref;
}

// Resolves the item afresh for each call and gives null when the part or the item is gone, for
// example a point that MergePoints has removed. A result that is not null guarantees that the
// item's id can be found in the sketch.
SketchDefinition* SketchItem::LiveSketch() const {
    if (!m_sketch || !m_sketch->LivePart()) return nullptr;
    SketchDefinition* sketch = m_sketch->Sketch();
    return sketch != nullptr && sketch->Holds(m_ref) ? sketch : nullptr;
}

namespace {

// Shared by segments and points. The part is there to be used because LiveSketch has just
// succeeded. A selection the part turns down still returns S_OK; the caller learns of it from the
// selected flag alone.
HRESULT SelectItem(const SketchItem& item, IDispatch* self, LONG type, VARIANT_BOOL append, LONG mark,
                   VARIANT_BOOL* selected) {
    if (selected != nullptr) *selected = VARIANT_FALSE;
    const SketchDefinition* sketch = item.LiveSketch();
    if (sketch == nullptr) return E_FAIL;
    const std::shared_ptr<PartModel> part = item.SketchFeature()->LivePart();
    const bool done = part->Select(self, type, mark, sketch->PositionOf(item.Ref()), append != VARIANT_FALSE);
    if (selected != nullptr) *selected = done ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// The sketch feature itself implements ISketch, so no new object is made. The added reference
// belongs to the caller.
HRESULT HandSketch(HostFeature* feature, ISketch** sketch) {
    if (sketch == nullptr) return E_POINTER;
    *sketch = static_cast<ISketch*>(feature);
    feature->AddRef();
    return S_OK;
}

// The COM object of one segment. It keeps the segment's id, not a pointer, because the segment
// list may move in memory when it grows. Each method looks the segment up again and returns E_FAIL
// once it is gone.
class HostSketchSegment final : public HostObject<ISketchSegment>, public SketchItem {
public:
    HostSketchSegment(HostFeature* sketch, int id)
        : HostObject(sketch->State()), SketchItem(CComPtr<HostFeature>(sketch), SketchItemRef{false, id}) {}

    HRESULT GetType(LONG* type) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetType");
        if (type == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        // Seven kinds map to five type codes: a circle is reported as an arc, and an elliptic arc
        // as an ellipse. Callers have to tell full curves from partial ones by other means, such
        // as their end points.
        switch (segment->kind) {
            case SegmentKind::Line: *type = hostapi::kSegmentLine; break;
            case SegmentKind::Arc:
            case SegmentKind::Circle: *type = hostapi::kSegmentArc; break;
            case SegmentKind::Ellipse:
            case SegmentKind::EllipticArc: *type = hostapi::kSegmentEllipse; break;
            case SegmentKind::Spline: *type = hostapi::kSegmentSpline; break;
            case SegmentKind::Parabola: *type = hostapi::kSegmentParabola; break;
        }
        return S_OK;
    }
    HRESULT GetSketch(ISketch** sketch) override {
        if (sketch != nullptr) *sketch = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetSketch");
        if (Live() == nullptr) return E_FAIL;
        return HandSketch(m_sketch, sketch);
    }
    HRESULT IsConstruction(SHORT* construction) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::IsConstruction");
        if (construction == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        *construction = segment->construction ? 1 : 0;
        return S_OK;
    }
    HRESULT SetConstruction(SHORT construction, VARIANT_BOOL* done) override {
        if (done != nullptr) *done = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::SetConstruction");
        SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        // Only the sketch that is open for editing may be changed. Otherwise the call still
        // returns S_OK, with done left false and the segment as it was.
        if (m_sketch->LivePart()->openSketch != m_sketch.p) return S_OK;
        segment->construction = construction != 0;
        if (done != nullptr) *done = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT GetStartPoint(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetStartPoint");
        return End(point, true);
    }
    HRESULT GetEndPoint(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetEndPoint");
        return End(point, false);
    }
    HRESULT GetCentre(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetCentre");
        if (point == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        // Without this test a line or spline would report the default point that CentreOf gives
        // for curves without a centre.
        if (segment == nullptr || !HasCentre(segment->kind)) return E_FAIL;
        StoreSketch(CentreOf(segment->curve), point);
        return S_OK;
    }
    HRESULT GetRadius(double* radius) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetRadius");
        if (radius == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        // An arc's radius is worked out as the distance from its centre to its start; a circle
        // stores its own. Other curves, ellipses included, have no single radius and give E_FAIL.
        if (const auto* arc = std::get_if<kernel::ArcSegment>(&segment->curve)) {
            *radius = kernel::distance(arc->centre, arc->start);
        } else if (const auto* circle = std::get_if<kernel::CircleSegment>(&segment->curve)) {
            *radius = circle->radius;
        } else {
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT GetEllipseAxes(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetEllipseAxes");
        if (values == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        // Writes nine doubles: the centre, the end of the major axis and the end of the minor
        // axis, as points in sketch coordinates. The minor direction is normal cross major. For a
        // centre at the origin, normal z, major direction x and radii 5 and 3, they are (0,0,0),
        // (5,0,0) and (0,3,0).
        auto store = [&](const auto& ellipse) {
            const kernel::Vector major = ellipse.majorDirection.normalized();
            const kernel::Vector minor = kernel::cross(ellipse.normal.normalized(), major);
            StoreSketch(ellipse.centre, values);
            StoreSketch(ellipse.centre + major * ellipse.majorRadius, values + 3);
            StoreSketch(ellipse.centre + minor * ellipse.minorRadius, values + 6);
            return S_OK;
        };
        if (const auto* ellipse = std::get_if<kernel::EllipseSegment>(&segment->curve)) return store(*ellipse);
        if (const auto* arc = std::get_if<kernel::EllipticArcSegment>(&segment->curve)) return store(*arc);
        return E_FAIL;
    }
    HRESULT GetCurve(ICurve** curve) override {
        if (curve == nullptr) return E_POINTER;
        *curve = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetCurve");
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            auto wire = kernel::makeSketchPath({segment->curve});
            if (!wire) return E_FAIL;
            const std::vector<kernel::Shape> edges = kernel::Topology(*wire).edges();
            // An ICurve stands for a single edge, so a segment that comes out as several edges, or
            // none, is refused rather than cut down to its first.
            if (edges.size() != 1) return E_FAIL;
            // Model to sketch coordinates: the frame's axes as the matrix rows.
            const SketchFrame& frame = Sketch()->Frame();
            // Each row holds an axis and minus the origin's component along it, the same mapping
            // as SketchFrame::ToSketch. With origin (10,0,0) and the model's axes, the first row
            // is 1, 0, 0, -10 and takes x = 12 to 2. SketchFrame::Transform stores the axes as
            // columns instead, so its values cannot be passed here.
            const kernel::Vector o = frame.origin - kernel::Point{};
            const kernel::Vector& x = frame.xAxis;
            const kernel::Vector& y = frame.yAxis;
            const kernel::Vector& n = frame.normal;
            auto toSketch = kernel::Transform::fromValues({x.x, x.y, x.z, -kernel::dot(x, o), y.x, y.y, y.z,
                                                           -kernel::dot(y, o), n.x, n.y, n.z, -kernel::dot(n, o)});
            if (!toSketch) return E_FAIL;
            auto local = kernel::transformShape(edges.front(), *toSketch);
            if (!local) return E_FAIL;
            *curve = MakeFreeCurve(m_state, *local).Detach();
            return S_OK;
        });
    }
    // Returns the direction stored with the segment by AddSegment or Restore. It is not worked out
    // from the curve, and the kind is not tested, so a line gives its stored value too.
    HRESULT GetArcDirection(SHORT* direction) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetArcDirection");
        if (direction == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        *direction = segment->direction;
        return S_OK;
    }
    HRESULT GetSplinePoints(VARIANT* points) override {
        if (points == nullptr) return E_POINTER;
        VariantInit(points);
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetSplinePoints");
        const SketchSegmentData* segment = Live();
        if (segment == nullptr || segment->kind != SegmentKind::Spline) return E_FAIL;
        std::vector<double> values;
        std::vector<kernel::Point> through = segment->splinePoints;
        if (through.empty()) {
            // A spline given by its poles passes through its ends at least.
            auto ends = kernel::sketchCurveEnds(segment->curve);
            if (!ends) return E_FAIL;
            through = {ends->start, ends->end};
        }
        for (const kernel::Point& p : through) {
            const auto local = Sketch()->Frame().ToSketch(p);
            values.insert(values.end(), local.begin(), local.end());
        }
        return StoreDoubleArray(values, points);
    }
    HRESULT GetSplineParameters(VARIANT* header, VARIANT* knots, VARIANT* controls) override {
        if (header == nullptr || knots == nullptr || controls == nullptr) return E_POINTER;
        VariantInit(header);
        VariantInit(knots);
        VariantInit(controls);
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetSplineParameters");
        const SketchSegmentData* segment = Live();
        if (segment == nullptr || segment->kind != SegmentKind::Spline) return E_FAIL;
        const auto* spline = std::get_if<kernel::SplineSegment>(&segment->curve);
        // A spline segment whose curve is held in another form has no poles or knots to give. That
        // is S_FALSE with the three VARIANTs left empty, as opposed to E_FAIL for data that does
        // not agree with itself.
        if (spline == nullptr) return S_FALSE;
        const bool rational = !spline->weights.empty();
        if (spline->poles.empty() || (rational && spline->weights.size() != spline->poles.size()) ||
            spline->knots.size() != spline->multiplicities.size())
            return E_FAIL;
        const LONG order = spline->degree + 1;
        const LONG count = static_cast<LONG>(spline->poles.size());
        std::vector<double> flat;
        // Writes each knot out as often as its multiplicity says. A cubic with 4 poles, knots 0
        // and 1 and multiplicities 4 and 4 gives 0,0,0,0,1,1,1,1: eight values, which is 4 poles
        // plus order 4. A negative multiplicity counts as 0, since cast to size_t it would become
        // a huge count.
        for (std::size_t i = 0; i < spline->knots.size(); ++i)
            flat.insert(flat.end(), static_cast<std::size_t>(std::max(0, spline->multiplicities[i])), spline->knots[i]);
        // Only a block of n + order knots draws the same spline again.
        if (flat.size() != static_cast<std::size_t>(count + order)) return E_FAIL;
        std::vector<double> values;
        // Three coordinates for each pole, followed by its weight when the spline is rational. The
        // coordinates are not multiplied by the weight.
        for (std::size_t i = 0; i < spline->poles.size(); ++i) {
            const auto local = Sketch()->Frame().ToSketch(spline->poles[i]);
            values.insert(values.end(), local.begin(), local.end());
            if (rational) values.push_back(spline->weights[i]);
        }
        // The first value tells the reader how many numbers each pole takes in controls: 4 with
        // weights, 3 without. Then come the order (degree + 1), the number of poles and the
        // periodic flag.
        const std::vector<LONG> head{rational ? 4 : 3, order, count, spline->periodic ? 1 : 0};
        HRESULT status = StoreLongArray(head, header);
        if (SUCCEEDED(status)) status = StoreDoubleArray(flat, knots);
        if (SUCCEEDED(status)) status = StoreDoubleArray(values, controls);
        // The three arrays are of use only together, so when one cannot be stored those already
        // made are freed and the caller gets three empty VARIANTs.
        if (FAILED(status)) {
            VariantClear(header);
            VariantClear(knots);
            VariantClear(controls);
        }
        return status;
    }
    HRESULT GetRelationCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetRelationCount");
        if (count == nullptr) return E_POINTER;
        // Counts the relations that list the segment itself; those on its end points or centre
        // belong to the points.
        if (Live() == nullptr) return E_FAIL;
        *count = static_cast<LONG>(Sketch()->RelationsOf(m_ref).size());
        return S_OK;
    }
    HRESULT GetRelationNames(VARIANT* names) override {
        if (names == nullptr) return E_POINTER;
        VariantInit(names);
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::GetRelationNames");
        if (Live() == nullptr) return E_FAIL;
        return GuardedCall([&] { return StoreStringArray(Sketch()->RelationsOf(m_ref), names); });
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchSegment::Select");
        return SelectItem(*this, static_cast<ISketchSegment*>(this), hostapi::kSelectSketchSegment, append, mark,
                          selected);
    }

private:
    // Makes no check of its own, so it may be used only after Live has returned a segment in the
    // same call.
    SketchDefinition* Sketch() const { return m_sketch->Sketch(); }
    // The pointer is meant for the current call only; adding segments to the sketch may make it
    // invalid.
    SketchSegmentData* Live() const {
        SketchDefinition* sketch = LiveSketch();
        return sketch != nullptr ? sketch->FindSegment(m_ref.id) : nullptr;
    }
    void StoreSketch(const kernel::Point& p, double* out) const {
        const auto local = Sketch()->Frame().ToSketch(p);
        std::copy(local.begin(), local.end(), out);
    }
    // Takes the ends from the curve, not from the stored points the segment names. After
    // MergePoints or JoinPoints the two can differ, since those methods leave the curve where it
    // was.
    HRESULT End(double* point, bool start) {
        if (point == nullptr) return E_POINTER;
        const SketchSegmentData* segment = Live();
        if (segment == nullptr) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            auto ends = kernel::sketchCurveEnds(segment->curve);
            if (!ends) return E_FAIL;
            StoreSketch(start ? ends->start : ends->end, point);
            return S_OK;
        });
    }
};

// The COM object of one sketch point, built like the segment's: it holds the sketch and an id. It
// begins to return E_FAIL when its point is merged into another, even though the surviving point
// may lie in the same place.
class HostSketchPoint final : public HostObject<ISketchPoint>, public SketchItem {
public:
    HostSketchPoint(HostFeature* sketch, int id)
        : HostObject(sketch->State()), SketchItem(CComPtr<HostFeature>(sketch), SketchItemRef{true, id}) {}

    HRESULT GetCoordinates(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchPoint::GetCoordinates");
        if (point == nullptr) return E_POINTER;
        const SketchDefinition* sketch = LiveSketch();
        if (sketch == nullptr) return E_FAIL;
        // FindPoint cannot give null here, because LiveSketch returns a sketch only if it still
        // holds this point.
        const auto local = sketch->Frame().ToSketch(sketch->FindPoint(m_ref.id)->position);
        std::copy(local.begin(), local.end(), point);
        return S_OK;
    }
    HRESULT GetSketch(ISketch** sketch) override {
        if (sketch != nullptr) *sketch = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISketchPoint::GetSketch");
        if (LiveSketch() == nullptr) return E_FAIL;
        return HandSketch(m_sketch, sketch);
    }
    // Also true when the point is fixed through a segment that uses it, by the rule in
    // SketchDefinition::IsFixed.
    HRESULT IsFixed(SHORT* fixed) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchPoint::IsFixed");
        if (fixed == nullptr) return E_POINTER;
        const SketchDefinition* sketch = LiveSketch();
        if (sketch == nullptr) return E_FAIL;
        *fixed = sketch->IsFixed(m_ref.id) ? 1 : 0;
        return S_OK;
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "ISketchPoint::Select");
        return SelectItem(*this, static_cast<ISketchPoint*>(this), hostapi::kSelectSketchPoint, append, mark,
                          selected);
    }
};

}  // namespace

// Makes a new object on each call and does not check the id. One that the sketch does not hold
// shows up later, as E_FAIL from the object's methods.
CComPtr<ISketchSegment> MakeSketchSegment(HostFeature* sketch, int id) {
    if (sketch == nullptr) return nullptr;
    return CComPtr<ISketchSegment>(new HostSketchSegment(sketch, id));
}

CComPtr<ISketchPoint> MakeSketchPoint(HostFeature* sketch, int id) {
    if (sketch == nullptr) return nullptr;
    return CComPtr<ISketchPoint>(new HostSketchPoint(sketch, id));
}

}  // namespace hoststandin::detail
