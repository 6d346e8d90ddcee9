// Boss and cut extrusions: each region of the sketch swept by the end conditions of one or
// two directions through the kernel, the pieces united, then fused with or cut from the part;
// and their data object, through which the values of the extrusion call are changed.
#include "platform/host/detail/Extrusion.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IExtrudeFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"

#include <cmath>
#include <limits>

namespace hoststandin::detail {

namespace {

// In radians, the unit draft angles are kept in. RefusalOf takes it as a limit that an angle must
// stay below.
constexpr double kRightAngle = 1.5707963267948966;
/// Hits closer together than this along a ray are one crossing of the boundary (an edge).
constexpr double kRayStep = 1e-7;

// For a request the extrusion cannot honour as given, such as a missing body or selection.
// Geometry that fails once the sweep is under way is reported as OperationFailed instead.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

// Any nonzero SHORT counts as true, so a VARIANT_BOOL of -1 and a plain 1 read alike. The numbers
// are taken unchecked; RefusalOf judges them before the extrusion is built.
ExtrusionDirection ReadDirection(LONG endCondition, double depth, SHORT draft, SHORT outward, double angle) {
    return ExtrusionDirection{endCondition, depth, draft != 0, outward != 0, angle};
}

// Says why a direction cannot be swept, or gives an empty string when it can. Depth is checked for
// the two end conditions that sweep by it, so a leftover depth does not block a through-all or
// up-to extrusion. Whether a vertex, plane or face was selected is left to Sweep, which has the
// bound.
std::string RefusalOf(const ExtrusionDirection& direction, const char* which) {
    const std::string prefix = std::string("the ") + which + " direction: ";
    switch (direction.endCondition) {
        case hostapi::kEndBlind:
        case hostapi::kEndMidPlane:
            if (!std::isfinite(direction.depth) || direction.depth <= 0.0) return prefix + "the depth must be positive";
            break;
        case hostapi::kEndThroughAll:
        case hostapi::kEndUpToNext:
        case hostapi::kEndUpToVertex:
        case hostapi::kEndUpToSurface: break;
        default: return prefix + "end condition " + std::to_string(direction.endCondition) + " is not offered";
    }
    // The angle matters only while draft is on. isfinite is needed beside the range test because a
    // NaN compares false with both limits and would slip through.
    if (direction.draft && (!std::isfinite(direction.draftAngle) || direction.draftAngle < 0.0 ||
                            direction.draftAngle >= kRightAngle))
        return prefix + "a draft angle lies between 0 and a right angle";
    return {};
}

// Draft that is switched off and draft of zero angle both become the default Draft, so the kernel
// calls take one argument whether or not the walls lean.
kernel::Draft DraftOf(const ExtrusionDirection& direction) {
    if (!direction.draft || direction.draftAngle <= 0.0) return {};
    return kernel::Draft{direction.draftAngle, direction.draftOutward};
}

// True only for a point strictly inside a solid. A point on a boundary, or one the kernel fails to
// classify, counts as outside, so callers probe halfway between crossings rather than at them.
bool InsideAnySolid(const std::vector<kernel::Shape>& solids, const kernel::Point& p) {
    for (const kernel::Shape& solid : solids) {
        auto where = kernel::classifyPointInSolid(solid, p);
        if (where && *where == kernel::PointState::Inside) return true;
    }
    return false;
}

/// The face where the sweep of the region along d meets the part next: where a boss first
/// runs into material, where a cut first comes out of it.
kernel::Result<kernel::Shape> NextFace(const kernel::Shape& region, const kernel::Vector& d,
                                       const std::vector<kernel::Shape>& solids, bool cut) {
    // The ray is cast against all solids as one compound, so the next face may belong to any of
    // them.
    const kernel::Shape root = CompoundOf(solids);
    if (root.isNull()) return Refused("up to next: the part has no body to run up to");
    // One point inside the region stands for the whole profile: the face its ray meets is the face
    // the entire region is then swept up to.
    auto inside = kernel::pointInsideFace(region);
    if (!inside) return inside.error();
    auto hits = kernel::castRay(root, inside->point, d);
    if (!hits) return hits.error();
    // Whether the sweep starts in material is read halfway to the first crossing: a point
    // closer to a profile lying on the part's own face is on its boundary, not inside.
    double firstCrossing = -1.0;
    // Hits within kRayStep of the start are the face the profile itself lies on and do not count
    // as ahead. The loop stops at the first hit beyond that, so it relies on the hits coming in
    // order of distance.
    for (const kernel::RayHit& hit : *hits) {
        if (hit.distance > kRayStep) {
            firstCrossing = hit.distance;
            break;
        }
    }
    if (firstCrossing < 0.0)
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "up to next: nothing of the part lies ahead of the profile");
    // d is normalised because hit distances are lengths. With the first crossing at 5, the point
    // 2.5 ahead tells whether the sweep begins in material or in air.
    bool inMaterial = InsideAnySolid(solids, inside->point + d.normalized() * (firstCrossing / 2));
    // Each crossing switches between air and material. A boss starting in air with hits at 5 and 8
    // ends at 5; one starting inside with hits at 3 and 10 passes the exit at 3 and ends at 10. A
    // cut starting in material with a hit at 3 ends there; one starting in air with hits at 2 and
    // 6 ends at 6.
    double last = -1.0;
    for (const kernel::RayHit& hit : *hits) {
        // A ray through an edge can hit two faces at nearly one distance. Counting both would
        // switch inMaterial twice and turn the parity wrong for the rest of the ray. The start
        // value of -1 lets the first real hit through.
        if (hit.distance <= kRayStep || hit.distance - last <= kRayStep) continue;
        last = hit.distance;
        if (inMaterial == cut) return hit.face;
        inMaterial = !inMaterial;
    }
    // Reached when there were crossings but none of the wanted kind, such as a boss that starts in
    // material and only leaves it.
    return kernel::makeError(kernel::ErrorCode::OperationFailed, "up to next: nothing of the part lies ahead of the profile");
}

/// The sweep of one region in one direction.
kernel::Result<kernel::Shape> Sweep(const kernel::Shape& region, const kernel::Vector& d, const kernel::Vector& normal,
                                    const ExtrusionDirection& direction, const ExtrusionBound& bound,
                                    const std::vector<kernel::Shape>& solids, bool cut) {
    // One draft serves every end condition below; each case differs only in how the kernel is told
    // where to stop.
    const kernel::Draft draft = DraftOf(direction);
    switch (direction.endCondition) {
        case hostapi::kEndBlind: return kernel::extrudeBlind(region, d, direction.depth, draft);
        case hostapi::kEndMidPlane: return kernel::extrudeSymmetric(region, d, direction.depth, draft);
        // The kernel takes the part's shape to know how far through is, so without a body there is
        // no length to sweep.
        case hostapi::kEndThroughAll: {
            const kernel::Shape root = CompoundOf(solids);
            if (root.isNull()) return Refused("through all: the part has no body");
            return kernel::extrudeThroughAll(region, d, root, draft);
        }
        // The bound is not selected by the caller but found here from the solids as they stand, so
        // the same extrusion may end on another face after an earlier feature changes.
        case hostapi::kEndUpToNext: {
            auto face = NextFace(region, d, solids, cut);
            if (!face) return face.error();
            return kernel::extrudeUpToFace(region, d, *face, draft);
        }
        // The sweep ends on a plane through the vertex and parallel to the sketch, so only the
        // vertex's height along the normal matters, not where it lies sideways.
        case hostapi::kEndUpToVertex:
            if (bound.kind != ExtrusionBound::Kind::Vertex) return Refused("up to a vertex: no vertex was selected");
            return kernel::extrudeUpToPlane(region, d, kernel::Plane{bound.point, normal}, draft);
        // A selected plane and a selected face share this end condition; the kind of the bound
        // picks the kernel call.
        case hostapi::kEndUpToSurface:
            if (bound.kind == ExtrusionBound::Kind::Plane) return kernel::extrudeUpToPlane(region, d, bound.plane, draft);
            if (bound.kind == ExtrusionBound::Kind::Face) return kernel::extrudeUpToFace(region, d, bound.face, draft);
            return Refused("up to a surface: no plane or face was selected");
        default: return Refused("the end condition is not offered");
    }
}

/// The region carried along d onto the start surface and swept by depth from there. A surface
/// that the line of the region crosses more than once (a closed one) is started from where a
/// boss comes out of the part, or where a cut goes into it, so that the extrusion changes it.
kernel::Result<kernel::Shape> StartFromSurface(const kernel::Shape& region, const kernel::Vector& d,
                                               const ExtrusionBound& start, double depth,
                                               const std::vector<kernel::Shape>& solids, bool cut) {
    // The crossing distances are measured along the line through this inner point of the region.
    auto inside = kernel::pointInsideFace(region);
    if (!inside) return inside.error();
    // A plane is met once at most, so the travel follows directly. With d and the plane normal
    // both (0,0,1), the plane at z = 5 and the inner point at z = 2, across is 1 and reach is 3. A
    // negative reach carries the region backwards, so the plane may lie behind the sketch.
    if (start.kind == ExtrusionBound::Kind::Plane) {
        const double across = kernel::dot(d, start.plane.normal);
        // When d lies in the plane, across is nearly zero and the division below would give a huge
        // or infinite reach.
        if (std::fabs(across) < 1e-9) return Refused("from a surface: the extrusion runs along the start plane");
        const double reach = kernel::dot(start.plane.origin - inside->point, start.plane.normal) / across;
        auto carried = kernel::transformShape(region, kernel::Transform::translation(d * reach));
        if (!carried) return carried.error();
        return kernel::extrudeBlind(*carried, d, depth);
    }
    auto regionBox = kernel::boundingBox(region);
    auto faceBox = kernel::boundingBox(start.face);
    if (!regionBox) return regionBox.error();
    if (!faceBox) return faceBox.error();
    // Far enough back to lie behind both the region and the face, wherever they are, since it is
    // twice their sizes plus the distance between their centres. Crossings behind the sketch plane
    // are therefore found as well as those ahead.
    const double far = 2.0 * (regionBox->diagonal() + faceBox->diagonal() +
                              (regionBox->centre() - faceBox->centre()).length()) + depth;
    // Distances are counted from this origin, not from the sketch: the sketch plane itself is at
    // far. With far = 100, a crossing at 110 lies 10 ahead of the profile and one at 90 lies 10
    // behind it.
    const kernel::Point origin = inside->point - d * far;
    auto crossings = kernel::surfaceCrossings(start.face, origin, d, region);
    if (!crossings) return crossings.error();
    const std::vector<double>& at = *crossings;
    if (at.empty()) return Refused("from a surface: the profile does not meet the start surface");
    // A single crossing is used as it is, without asking whether there is material beyond it.
    std::size_t chosen = 0;
    if (at.size() > 1) {
        // The size of the list stands for no choice yet; the loop ends as soon as a real index
        // replaces it.
        chosen = at.size();
        // Each crossing is probed half the depth beyond it, or halfway to the next crossing if
        // that is nearer. For a solid cylinder crossed at 90 and 110 with depth 4, the probes are
        // at 92, inside, and 112, outside: a cut takes the first crossing and a boss the second.
        for (std::size_t i = 0; i < at.size() && chosen == at.size(); ++i) {
            const double ahead = i + 1 < at.size() ? at[i + 1] - at[i] : depth;
            const bool material = InsideAnySolid(solids, origin + d * (at[i] + 0.5 * std::min(depth, ahead)));
            if (material == cut) chosen = i;
        }
        if (chosen == at.size()) return Refused("from a surface: no crossing of the start surface changes the part");
    }
    // Halfway back to the crossing before, so that the curve of the surface across the profile
    // lies ahead of it.
    const double back = chosen > 0 ? 0.5 * (at[chosen] - at[chosen - 1]) : 0.5 * far;
    // Subtracting far turns the distance from origin into a distance from the sketch. With far =
    // 100, crossings at 90 and 110 and the second chosen, back is 10 and the region moves by 110 -
    // 10 - 100 = 0; with the first chosen, back is 50 and it moves by -60.
    auto carried = kernel::transformShape(region, kernel::Transform::translation(d * (at[chosen] - back - far)));
    if (!carried) return carried.error();
    return kernel::extrudeFromFace(*carried, d, start.face, depth);
}

/// The region moved by the start offset (against the extrusion when flipped), then swept.
kernel::Result<kernel::Shape> StartFromOffset(const kernel::Shape& region, const kernel::Vector& d,
                                              const kernel::Vector& normal, const ExtrusionArguments& arguments,
                                              const ExtrusionBound& bound, const std::vector<kernel::Shape>& solids,
                                              bool cut) {
    // The offset is measured along d, which already accounts for a cut and for reversal. For a cut
    // that is not reversed, an offset of 2 moves the profile 2 against the sketch normal, and
    // flipping it moves it 2 along the normal.
    const double offset = arguments.flipStartOffset ? -arguments.startOffset : arguments.startOffset;
    auto moved = kernel::transformShape(region, kernel::Transform::translation(d.normalized() * offset));
    if (!moved) return moved.error();
    // A blind depth counts from the moved region, while an end at a vertex, plane or face stays
    // where that entity is.
    return Sweep(*moved, d, normal, arguments.first, bound, solids, cut);
}

/// A rectangle on the sketch plane wider than the part and the regions on every side: what a
/// flipped cut sweeps out before the regions are taken from it.
kernel::Result<kernel::Shape> RegionAroundEverything(const SketchFrame& frame, const std::vector<kernel::Shape>& regions,
                                                     const std::vector<kernel::Shape>& solids) {
    // The regions are included as well as the solids, because a profile may reach beyond the part
    // and must still lie wholly within the rectangle.
    std::vector<kernel::Shape> all = solids;
    all.insert(all.end(), regions.begin(), regions.end());
    auto box = kernel::boundingBox(CompoundOf(all));
    if (!box) return box.error();
    if (box->empty) return Refused("a flipped cut needs a part to cut");
    // The lows start at plus infinity and the highs at minus infinity, so the first corner sets
    // all four.
    double lowU = std::numeric_limits<double>::infinity(), highU = -lowU, lowV = lowU, highV = -lowU;
    // The three low bits of corner choose the larger x, y and z, which runs through all eight
    // corners: corner 5 is max x, min y, max z. All are needed because the sketch axes may be
    // tilted against the box, so any corner can be the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const kernel::Point p{(corner & 1) ? box->max.x : box->min.x, (corner & 2) ? box->max.y : box->min.y,
                              (corner & 4) ? box->max.z : box->min.z};
        const double u = kernel::dot(p - frame.origin, frame.xAxis);
        const double v = kernel::dot(p - frame.origin, frame.yAxis);
        lowU = std::min(lowU, u);
        highU = std::max(highU, u);
        lowV = std::min(lowV, v);
        highV = std::max(highV, v);
    }
    // The margin keeps the rectangle's sides clear of the part's own faces. The constant keeps it
    // positive even for a box with no diagonal.
    const double margin = box->diagonal() * 0.5 + 1e-3;
    auto at = [&](double u, double v) { return frame.origin + frame.xAxis * u + frame.yAxis * v; };
    // The corners go round the rectangle in order, so that the four segments below join end to end
    // into a closed loop.
    const kernel::Point a = at(lowU - margin, lowV - margin);
    const kernel::Point b = at(highU + margin, lowV - margin);
    const kernel::Point c = at(highU + margin, highV + margin);
    const kernel::Point d = at(lowU - margin, highV + margin);
    return kernel::makeProfileFace(kernel::ProfileLoop{kernel::LineSegment{a, b}, kernel::LineSegment{b, c},
                                                       kernel::LineSegment{c, d}, kernel::LineSegment{d, a}});
}

/// The solid of solids a face lies on; -1 when none.
int SolidOfFace(const std::vector<kernel::Shape>& solids, const kernel::Shape& face) {
    // A feature scope remembers each body by one of its faces, and this turns the found face back
    // into a body index. Faces are compared with isSame, and the first solid with a match wins.
    for (std::size_t i = 0; i < solids.size(); ++i)
        for (const kernel::Shape& candidate : kernel::Topology(solids[i]).faces())
            if (candidate.isSame(face)) return static_cast<int>(i);
    return -1;
}

/// IExtrudeFeatureData over a copy of an extrusion's definition.
class ExtrusionData final : public FeatureData<IExtrudeFeatureData, ExtrusionDefinition> {
public:
    // Setters write to this definition and not to the feature's own. Most of them store values
    // without judging them together; RefusalOf does that when the extrusion is next built.
    ExtrusionData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ExtrusionDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IExtrudeFeatureData") {}

    // In this and the other methods that take forward, nonzero means the first direction and zero
    // the second.
    HRESULT GetEndCondition(SHORT forward, LONG* endCondition) override {
        HOSTSTANDIN_DATA_ENTER("GetEndCondition");
        if (endCondition == nullptr) return E_POINTER;
        *endCondition = Direction(forward).endCondition;
        return S_OK;
    }
    // Any number is stored here. One that is not offered is refused by RefusalOf when the
    // extrusion is built.
    HRESULT SetEndCondition(SHORT forward, LONG endCondition) override {
        HOSTSTANDIN_DATA_ENTER("SetEndCondition");
        Direction(forward).endCondition = endCondition;
        return S_OK;
    }
    HRESULT GetDepth(SHORT forward, double* depth) override {
        HOSTSTANDIN_DATA_ENTER("GetDepth");
        if (depth == nullptr) return E_POINTER;
        *depth = Direction(forward).depth;
        return S_OK;
    }
    // Only NaN and infinity are turned away here. A zero or negative depth is kept, and is refused
    // at build time if the end condition then sweeps by depth.
    HRESULT SetDepth(SHORT forward, double depth) override {
        HOSTSTANDIN_DATA_ENTER("SetDepth");
        if (!std::isfinite(depth)) return E_INVALIDARG;
        Direction(forward).depth = depth;
        return S_OK;
    }
    HRESULT GetBothDirections(SHORT* both) override {
        HOSTSTANDIN_DATA_ENTER("GetBothDirections");
        if (both == nullptr) return E_POINTER;
        *both = m_definition->Arguments().oneDirection ? 0 : 1;
        return S_OK;
    }
    // The definition stores the opposite flag, oneDirection, hence the inversion here and in the
    // getter. The second direction's values stay stored while it is switched off.
    HRESULT SetBothDirections(SHORT both) override {
        HOSTSTANDIN_DATA_ENTER("SetBothDirections");
        m_definition->MutableArguments().oneDirection = both == 0;
        return S_OK;
    }
    HRESULT GetReverseDirection(SHORT* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetReverseDirection");
        if (reverse == nullptr) return E_POINTER;
        *reverse = m_definition->Arguments().reverse ? 1 : 0;
        return S_OK;
    }
    HRESULT SetReverseDirection(SHORT reverse) override {
        HOSTSTANDIN_DATA_ENTER("SetReverseDirection");
        m_definition->MutableArguments().reverse = reverse != 0;
        return S_OK;
    }
    HRESULT GetDraftWhileExtruding(SHORT forward, SHORT* draft) override {
        HOSTSTANDIN_DATA_ENTER("GetDraftWhileExtruding");
        if (draft == nullptr) return E_POINTER;
        *draft = Direction(forward).draft ? 1 : 0;
        return S_OK;
    }
    HRESULT SetDraftWhileExtruding(SHORT forward, SHORT draft) override {
        HOSTSTANDIN_DATA_ENTER("SetDraftWhileExtruding");
        Direction(forward).draft = draft != 0;
        return S_OK;
    }
    HRESULT GetDraftAngle(SHORT forward, double* angle) override {
        HOSTSTANDIN_DATA_ENTER("GetDraftAngle");
        if (angle == nullptr) return E_POINTER;
        *angle = Direction(forward).draftAngle;
        return S_OK;
    }
    // The angle is in radians. Its range is checked later, and only if draft is on, so angle and
    // draft can be set in either order.
    HRESULT SetDraftAngle(SHORT forward, double angle) override {
        HOSTSTANDIN_DATA_ENTER("SetDraftAngle");
        if (!std::isfinite(angle)) return E_INVALIDARG;
        Direction(forward).draftAngle = angle;
        return S_OK;
    }
    HRESULT GetDraftOutward(SHORT forward, SHORT* outward) override {
        HOSTSTANDIN_DATA_ENTER("GetDraftOutward");
        if (outward == nullptr) return E_POINTER;
        *outward = Direction(forward).draftOutward ? 1 : 0;
        return S_OK;
    }
    HRESULT SetDraftOutward(SHORT forward, SHORT outward) override {
        HOSTSTANDIN_DATA_ENTER("SetDraftOutward");
        Direction(forward).draftOutward = outward != 0;
        return S_OK;
    }
    HRESULT GetMerge(SHORT* merge) override {
        HOSTSTANDIN_DATA_ENTER("GetMerge");
        if (merge == nullptr) return E_POINTER;
        *merge = m_definition->Merge() ? 1 : 0;
        return S_OK;
    }
    // Matters for bosses when the part already has bodies: Combine then either fuses with them or
    // adds the new solids beside them. A cut ignores it.
    HRESULT SetMerge(SHORT merge) override {
        HOSTSTANDIN_DATA_ENTER("SetMerge");
        m_definition->SetMerge(merge != 0);
        return S_OK;
    }

    HRESULT GetFlipSideToCut(SHORT* flip) override {
        HOSTSTANDIN_DATA_ENTER("GetFlipSideToCut");
        if (flip == nullptr) return E_POINTER;
        *flip = m_definition->Arguments().flipSide ? 1 : 0;
        return S_OK;
    }
    HRESULT SetFlipSideToCut(SHORT flip) override {
        HOSTSTANDIN_DATA_ENTER("SetFlipSideToCut");
        m_definition->MutableArguments().flipSide = flip != 0;
        return S_OK;
    }
    HRESULT GetStartCondition(LONG* condition) override {
        HOSTSTANDIN_DATA_ENTER("GetStartCondition");
        if (condition == nullptr) return E_POINTER;
        *condition = m_definition->Arguments().startCondition;
        return S_OK;
    }
    // Starting from a surface is accepted only when the definition already holds a start entity.
    // StartFromSurface treats any start that is not a plane as a face, so it needs one to be
    // there.
    HRESULT SetStartCondition(LONG condition) override {
        HOSTSTANDIN_DATA_ENTER("SetStartCondition");
        if (condition != hostapi::kStartFromSketchPlane && condition != hostapi::kStartFromOffset &&
            !(condition == hostapi::kStartFromSurface && m_definition->Arguments().start.kind != ExtrusionBound::Kind::None))
            return E_INVALIDARG;
        m_definition->MutableArguments().startCondition = condition;
        return S_OK;
    }
    HRESULT GetStartOffset(double* offset) override {
        HOSTSTANDIN_DATA_ENTER("GetStartOffset");
        if (offset == nullptr) return E_POINTER;
        *offset = m_definition->Arguments().startOffset;
        return S_OK;
    }
    // A negative offset is allowed and combines with the reverse flag: -2 with the flag set moves
    // the profile 2 along the extrusion.
    HRESULT SetStartOffset(double offset) override {
        HOSTSTANDIN_DATA_ENTER("SetStartOffset");
        if (!std::isfinite(offset)) return E_INVALIDARG;
        m_definition->MutableArguments().startOffset = offset;
        return S_OK;
    }
    HRESULT GetStartOffsetReverse(SHORT* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetStartOffsetReverse");
        if (reverse == nullptr) return E_POINTER;
        *reverse = m_definition->Arguments().flipStartOffset ? 1 : 0;
        return S_OK;
    }
    HRESULT SetStartOffsetReverse(SHORT reverse) override {
        HOSTSTANDIN_DATA_ENTER("SetStartOffsetReverse");
        m_definition->MutableArguments().flipStartOffset = reverse != 0;
        return S_OK;
    }
    // The outputs are cleared before any check, so that a caller who ignores a failure or S_FALSE
    // still reads no entity. S_FALSE means the extrusion does not start from a surface, or that
    // its start can no longer be found.
    HRESULT GetStartEntity(LONG* type, IDispatch** entity) override {
        if (type != nullptr) *type = hostapi::kExtrudeReferenceNone;
        if (entity != nullptr) *entity = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetStartEntity");
        if (type == nullptr || entity == nullptr) return E_POINTER;
        if (m_definition->Arguments().startCondition != hostapi::kStartFromSurface) return S_FALSE;
        return Bound(m_definition->Arguments().start, type, entity);
    }
    // For an end condition without a reference the bound's kind is None and the answer is S_FALSE,
    // with the outputs already cleared.
    HRESULT GetEndReference(SHORT forward, LONG* type, IDispatch** entity) override {
        if (type != nullptr) *type = hostapi::kExtrudeReferenceNone;
        if (entity != nullptr) *entity = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetEndReference");
        if (type == nullptr || entity == nullptr) return E_POINTER;
        return Bound(forward != 0 ? m_definition->FirstBound() : m_definition->SecondBound(), type, entity);
    }
    // The answer is the same for every extrusion: null entities, and -1 for both types and the
    // count.
    HRESULT GetOffsetReferences(IDispatch** first, LONG* firstType, IDispatch** second, LONG* secondType,
                                LONG* count) override {
        if (first != nullptr) *first = nullptr;
        if (second != nullptr) *second = nullptr;
        if (firstType != nullptr) *firstType = -1;
        if (secondType != nullptr) *secondType = -1;
        if (count != nullptr) *count = -1;
        HOSTSTANDIN_DATA_ENTER("GetOffsetReferences");
        if (first == nullptr || second == nullptr || firstType == nullptr || secondType == nullptr || count == nullptr)
            return E_POINTER;
        return S_OK;
    }
    // The VARIANT is initialised before anything can fail, so the caller may clear it whatever is
    // returned. The array handed back is empty.
    HRESULT GetContours(VARIANT* contours) override {
        if (contours == nullptr) return E_POINTER;
        VariantInit(contours);
        HOSTSTANDIN_DATA_ENTER("GetContours");
        return GuardedCall([&] { return StoreDispatchArray({}, contours); });
    }
    HRESULT GetFeatureScope(SHORT* scope) override {
        HOSTSTANDIN_DATA_ENTER("GetFeatureScope");
        if (scope == nullptr) return E_POINTER;
        *scope = m_definition->Arguments().featureScope ? 1 : 0;
        return S_OK;
    }
    // The scope limits the feature to chosen bodies only while autoSelect is off; with autoSelect
    // on, ApplyTracked works on all of them.
    HRESULT SetFeatureScope(SHORT scope) override {
        HOSTSTANDIN_DATA_ENTER("SetFeatureScope");
        m_definition->MutableArguments().featureScope = scope != 0;
        return S_OK;
    }
    HRESULT GetAutoSelect(SHORT* autoSelect) override {
        HOSTSTANDIN_DATA_ENTER("GetAutoSelect");
        if (autoSelect == nullptr) return E_POINTER;
        *autoSelect = m_definition->Arguments().autoSelect ? 1 : 0;
        return S_OK;
    }
    HRESULT SetAutoSelect(SHORT autoSelect) override {
        HOSTSTANDIN_DATA_ENTER("SetAutoSelect");
        m_definition->MutableArguments().autoSelect = autoSelect != 0;
        return S_OK;
    }
    HRESULT GetFeatureScopeBodiesCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodiesCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Arguments().scopeBodies.size());
        return S_OK;
    }
    HRESULT GetFeatureScopeBodies(VARIANT* bodies) override {
        if (bodies == nullptr) return E_POINTER;
        VariantInit(bodies);
        HOSTSTANDIN_DATA_ENTER("GetFeatureScopeBodies");
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part) return E_FAIL;
        return GuardedCall([&] {
            const auto& context = part->Context();
            std::vector<CComPtr<IDispatch>> out;
            // A body that cannot be found any more leaves a null entry instead of being dropped,
            // so the array stays as long as GetFeatureScopeBodiesCount says and positions keep
            // matching the stored scope.
            for (const EntityReference& reference : m_definition->Arguments().scopeBodies) {
                auto face = reference.Resolve(context->Solids());
                const int index = face ? SolidOfFace(context->Solids(), *face) : -1;
                out.push_back(index >= 0 ? CComPtr<IDispatch>(MakeBody(context, index).p) : CComPtr<IDispatch>());
            }
            return StoreDispatchArray(out, bodies);
        });
    }

private:
    /// A bound as the entity it runs to or starts from, found in the part now.
    HRESULT Bound(const ExtrusionBound& bound, LONG* type, IDispatch** entity) {
        // Entities are looked up in the solids of the live part, so without a part there is
        // nothing to search.
        const std::shared_ptr<PartModel> part = LivePart();
        if (!part) return E_FAIL;
        return GuardedCall([&]() -> HRESULT {
            const auto& context = part->Context();
            switch (bound.kind) {
                case ExtrusionBound::Kind::None: return S_FALSE;
                case ExtrusionBound::Kind::Plane:
                    // A reference plane is a feature, not part of the solids, so it is checked
                    // through its deleted flag and its position in the part. The AddRef below
                    // gives the caller a reference of its own.
                    if (!bound.feature || bound.feature->deleted || part->PositionOf(bound.feature) < 0) return S_FALSE;
                    *type = hostapi::kExtrudeReferencePlane;
                    *entity = static_cast<IFeature*>(bound.feature.p);
                    (*entity)->AddRef();
                    return S_OK;
                // The stored face may belong to solids that a rebuild has since replaced, so it is
                // described as a reference and sought again in the current ones. Detach hands the
                // wrapper's reference to the caller.
                case ExtrusionBound::Kind::Face: {
                    auto reference = EntityReference::Of(bound.face);
                    if (!reference) return S_FALSE;
                    auto face = reference->Resolve(context->Solids());
                    if (!face) return S_FALSE;
                    *type = hostapi::kExtrudeReferenceFace;
                    *entity = MakeFace(context, *face).Detach();
                    return S_OK;
                }
                // A vertex bound is kept as a point only, so the entity is whichever vertex the
                // current solids have there. If the part has moved away from that point, the
                // answer is S_FALSE.
                case ExtrusionBound::Kind::Vertex: {
                    auto vertex = EntityReference::At(kernel::ShapeType::Vertex, bound.point, context->Solids());
                    if (!vertex) return S_FALSE;
                    *type = hostapi::kExtrudeReferenceVertex;
                    *entity = MakeVertex(context, vertex->shape).Detach();
                    return S_OK;
                }
            }
            return S_FALSE;
        });
    }
    // Gives a reference into the data object's definition, which is how the setters write through
    // it.
    ExtrusionDirection& Direction(SHORT forward) {
        return forward != 0 ? m_definition->MutableArguments().first : m_definition->MutableArguments().second;
    }
};

}  // namespace

// Fills in only what the call carries. Start condition, thin wall and feature scope keep their
// defaults until set elsewhere, and nothing is refused here.
ExtrusionArguments ReadExtrusionArguments(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                          LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                          SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                          double draftAngle1, double draftAngle2) {
    ExtrusionArguments arguments;
    arguments.oneDirection = oneDirection != 0;
    arguments.flipSide = flipSide != 0;
    arguments.reverse = reverseDirection != 0;
    arguments.first = ReadDirection(endCondition1, depth1, draft1, draftOutward1, draftAngle1);
    arguments.second = ReadDirection(endCondition2, depth2, draft2, draftOutward2, draftAngle2);
    return arguments;
}

// Gives the first reason the arguments cannot be built, or an empty string when they can.
// PatternTool and ApplyTracked ask it before sweeping, so the sweep code can rely on these
// combinations being absent.
std::string RefusalOf(const ExtrusionArguments& arguments) {
    // A flipped cut sweeps a large rectangle with the same arguments as the profile. Up to next
    // would look ahead from a point of that rectangle instead of the profile, and could end the
    // two sweeps on different faces. The second end counts only when there is a second direction.
    if (arguments.flipSide && (arguments.first.endCondition == hostapi::kEndUpToNext ||
                               (!arguments.oneDirection && arguments.second.endCondition == hostapi::kEndUpToNext) ||
                               arguments.startCondition == hostapi::kStartFromSurface))
        return "a cut flipped to its other side runs by a depth, through all or up to a vertex or surface, from the "
               "sketch plane or an offset";
    // Checked once the start surface is known: without one the extrusion starts from its sketch.
    if (arguments.startCondition == hostapi::kStartFromSurface && arguments.start.kind != ExtrusionBound::Kind::None) {
        // StartFromSurface is given a depth and nothing else, so draft, another end condition or a
        // second direction would be silently lost.
        if (!arguments.oneDirection || arguments.first.endCondition != hostapi::kEndBlind || arguments.first.draft)
            return "from a surface only one direction by a depth, without draft, is offered";
    }
    if (std::string wall = RefusalOf(arguments.thinWall); !wall.empty()) return wall;
    if (arguments.thinWall.thin && arguments.thinWall.capEnds &&
        (!arguments.oneDirection || arguments.first.endCondition != hostapi::kEndBlind || arguments.first.draft ||
         arguments.startCondition != hostapi::kStartFromSketchPlane || arguments.flipSide))
        return "a thin extrusion's ends are capped only when it runs one way by a depth from its sketch, undrafted";
    std::string refusal = RefusalOf(arguments.first, "first");
    // A mid-plane first direction already covers both sides, so the second is neither swept nor
    // checked, and unusable values left in it do no harm.
    if (refusal.empty() && !arguments.oneDirection && arguments.first.endCondition != hostapi::kEndMidPlane) {
        if (arguments.second.endCondition == hostapi::kEndMidPlane)
            return "the second direction cannot be split to both sides";
        refusal = RefusalOf(arguments.second, "second");
    }
    return refusal;
}

ExtrusionDefinition::ExtrusionDefinition(ExtrusionKind kind, CComPtr<HostFeature> sketch,
                                         ExtrusionArguments arguments, ExtrusionBound firstBound,
                                         ExtrusionBound secondBound, bool merge)
    : m_kind(kind),
      m_sketch(std::move(sketch)),
      m_arguments(arguments),
      m_firstBound(std::move(firstBound)),
      m_secondBound(std::move(secondBound)),
      m_merge(merge) {}

// The copy points to the same sketch feature, with a COM reference of its own, while arguments and
// bounds are copied, so changing them in one leaves the other as it was.
std::unique_ptr<FeatureDefinition> ExtrusionDefinition::Clone() const {
    return std::make_unique<ExtrusionDefinition>(*this);
}

CComPtr<IDispatch> ExtrusionDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<ExtrusionData>(feature, *this);
}

// Only ends that run to a face refer to an entity of the solids: a vertex bound is kept as a point
// and a plane bound as a plane.
std::vector<kernel::Shape> ExtrusionDefinition::ReferencedEntities() const {
    std::vector<kernel::Shape> entities;
    for (const ExtrusionBound* bound : {&m_firstBound, &m_secondBound})
        if (bound->kind == ExtrusionBound::Kind::Face && !bound->face.isNull()) entities.push_back(bound->face);
    return entities;
}

std::wstring ExtrusionDefinition::TypeName() const {
    switch (m_kind) {
        case ExtrusionKind::Base: return hostapi::kTypeExtrusion;
        case ExtrusionKind::Boss: return hostapi::kTypeBoss;
        case ExtrusionKind::Cut: return hostapi::kTypeCut;
    }
    // Needed for a kind outside the enumerators, which C++ allows an enum to hold.
    return hostapi::kTypeBoss;
}

std::wstring ExtrusionDefinition::DefaultBaseName() const {
    return m_kind == ExtrusionKind::Cut ? L"Cut-Extrude" : L"Extrude";
}

// Builds the tool without touching the part; solids serve only to find where the sweep starts and
// ends. The sketch is checked at each build because it can be deleted while the extrusion still
// holds it.
kernel::Result<kernel::Shape> ExtrusionDefinition::SweptSolid(const std::vector<kernel::Shape>& solids) const {
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the extrusion's sketch is gone");
    const SketchDefinition& sketch = *m_sketch->Sketch();
    auto regions = sketch.Regions();
    if (!regions) return regions.error();
    if (!m_arguments.flipSide) return SweepRegions(*regions, solids);
    if (m_kind != ExtrusionKind::Cut) return Refused("only a cut is flipped to the other side of its profile");
    // What a flipped cut removes is the sweep of the rectangle less the sweep of the profile, so
    // that the part keeps only what lies within the profile. Both sweeps use the same arguments
    // and therefore have the same extent.
    auto around = RegionAroundEverything(sketch.Frame(), *regions, solids);
    if (!around) return around.error();
    auto extent = SweepRegions({*around}, solids);
    if (!extent) return extent.error();
    auto inside = SweepRegions(*regions, solids);
    if (!inside) return inside.error();
    return kernel::cut(*extent, *inside);
}

// Sweeps the regions one by one and unites the results into one shape. It takes the regions as an
// argument so that SweptSolid can pass the rectangle of a flipped cut through the same steps. The
// sketch must have been checked before, as SweptSolid does.
kernel::Result<kernel::Shape> ExtrusionDefinition::SweepRegions(const std::vector<kernel::Shape>& regions,
                                                                const std::vector<kernel::Shape>& solids) const {
    const SketchDefinition& sketch = *m_sketch->Sketch();
    const std::vector<kernel::Shape>* const regionsToSweep = &regions;
    const bool cut = m_kind == ExtrusionKind::Cut;
    const kernel::Vector normal = sketch.Frame().normal;
    // A boss runs along the sketch's z axis, a cut into the material against it.
    kernel::Vector d = cut ? -normal : normal;
    // Applied after the kind has set the direction, so a reversed cut runs along the sketch normal
    // and a reversed boss against it.
    if (m_arguments.reverse) d = -d;
    std::vector<kernel::Shape> pieces;
    for (const kernel::Shape& region : *regionsToSweep) {
        // Marks where this region's pieces begin, so that thinning replaces these and leaves the
        // pieces of earlier regions alone.
        const std::size_t before = pieces.size();
        // A thin extrusion grows walls out of the region's boundary, swept as the region is.
        const auto thinned = [&]() -> kernel::Status {
            if (!m_arguments.thinWall.thin) return {};
            // If the first region left one piece and the second adds two, before is 1: the two are
            // fused, the list is cut back to one, and the wall is added, giving two pieces. The
            // region's two directions are joined first so that one wall is made along the whole
            // sweep.
            std::vector<kernel::Shape> own(pieces.begin() + static_cast<std::ptrdiff_t>(before), pieces.end());
            auto swept = own.size() == 1 ? kernel::Result<kernel::Shape>(own.front()) : kernel::fuseAll(own);
            if (!swept) return swept.error();
            auto wall = ThinWallOf(*swept, region, d, m_arguments.first.depth, m_arguments.thinWall);
            if (!wall) return wall.error();
            pieces.resize(before);
            pieces.push_back(*wall);
            return {};
        };
        // This start has one direction by depth only, as RefusalOf ensures, so the region is
        // finished here, thinning included, and the steps below are skipped.
        if (m_arguments.startCondition == hostapi::kStartFromSurface) {
            auto band = StartFromSurface(region, d, m_arguments.start, m_arguments.first.depth, solids, cut);
            if (!band) return band.error();
            pieces.push_back(*band);
            if (auto made = thinned(); !made) return made.error();
            continue;
        }
        auto first = m_arguments.startCondition == hostapi::kStartFromOffset
                         ? StartFromOffset(region, d, normal, m_arguments, m_firstBound, solids, cut)
                         : Sweep(region, d, normal, m_arguments.first, m_firstBound, solids, cut);
        if (!first) return first.error();
        pieces.push_back(*first);
        // A mid-plane extrusion has already gone to both sides of the sketch, so a second sweep
        // would overlap it.
        if (!m_arguments.oneDirection && m_arguments.first.endCondition != hostapi::kEndMidPlane) {
            auto second = Sweep(region, -d, normal, m_arguments.second, m_secondBound, solids, cut);
            if (!second) return second.error();
            pieces.push_back(*second);
        }
        // Must come after the second direction is added, or that piece would stay solid beside the
        // thinned one.
        if (auto made = thinned(); !made) return made.error();
    }
    if (pieces.size() == 1) return pieces.front();
    return kernel::fuseAll(pieces);
}

// Gives the swept solid and whether it adds or removes material, without combining it with the
// part, so that the caller can place it itself.
kernel::Result<FeatureTool> ExtrusionDefinition::PatternTool(const std::vector<kernel::Shape>& solids) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    auto solid = SweptSolid(solids);
    if (!solid) return solid.error();
    return FeatureTool{*solid, m_kind == ExtrusionKind::Cut ? FeatureTool::Effect::Remove : FeatureTool::Effect::Add};
}

// The same work as ApplyTracked for callers that do not need to know what became of faces and
// edges; the history is dropped.
kernel::Status ExtrusionDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// Works on a copy and writes to all only at the very end, so a refused or failed extrusion leaves
// the caller's solids as they were.
kernel::Status ExtrusionDefinition::ApplyTracked(std::vector<kernel::Shape>& all,
                                                 kernel::ShapeHistory& history) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    // The sweep sees every body, including those outside the feature's scope, so through all and
    // up to next measure against the whole part. The scope only decides which bodies are then
    // changed.
    auto tool = SweptSolid(all);
    if (!tool) return tool.error();
    // A feature scope of chosen bodies: the others stand aside, untouched.
    std::vector<kernel::Shape> aside;
    std::vector<kernel::Shape> solids = all;
    if (m_arguments.featureScope && !m_arguments.autoSelect) {
        std::vector<bool> inScope(all.size(), false);
        // One missing body fails the whole feature instead of being skipped, since the rest alone
        // would give another result than was asked for. A body named twice is marked once.
        for (const EntityReference& body : m_arguments.scopeBodies) {
            auto face = body.Resolve(all);
            const int index = face ? SolidOfFace(all, *face) : -1;
            if (index < 0) return kernel::makeError(kernel::ErrorCode::NotFound, "a body of the feature's scope is gone");
            inScope[static_cast<std::size_t>(index)] = true;
        }
        solids.clear();
        // Splitting by flags keeps the part's own order within each group, whatever order the
        // scope lists its bodies in.
        for (std::size_t i = 0; i < all.size(); ++i) (inScope[i] ? solids : aside).push_back(all[i]);
    }
    kernel::Status combined = Combine(*tool, solids, history);
    if (!combined) return combined;
    // The untouched bodies come first and the changed ones after them: with A, B and C and only B
    // in scope, the part becomes A, C, then what B turned into. Body indices can therefore shift.
    if (!aside.empty()) {
        aside.insert(aside.end(), solids.begin(), solids.end());
        solids = std::move(aside);
    }
    all = std::move(solids);
    return {};
}

// Changes solids only on success. history is filled by the kernel when it fuses or cuts; when the
// tool's solids are merely added, no existing entity changes and it stays as it was.
kernel::Status ExtrusionDefinition::Combine(const kernel::Shape& toolSolid, std::vector<kernel::Shape>& solids,
                                            kernel::ShapeHistory& history) const {
    const kernel::Shape* tool = &toolSolid;
    if (m_kind != ExtrusionKind::Cut) {
        // With nothing to merge with, or with merging off, each solid of the tool becomes a body
        // of its own.
        if (solids.empty() || !m_merge) {
            for (const kernel::Shape& solid : kernel::solidsOf(*tool)) solids.push_back(solid);
            return {};
        }
        // All bodies in scope are fused in one go, so a boss that bridges two of them can leave a
        // single solid. The list is read anew from the result for that reason.
        auto united = kernel::fuse(CompoundOf(solids), *tool, &history);
        if (!united) return united.error();
        solids = kernel::solidsOf(*united);
        return {};
    }
    if (solids.empty()) return Refused("a cut needs a body to cut");
    const kernel::Shape root = CompoundOf(solids);
    // The volume is measured before and after because a cut that misses the part is no error to
    // the kernel, and would otherwise pass as a feature that does nothing.
    auto before = kernel::volume(root);
    if (!before) return before.error();
    auto rest = kernel::cut(root, *tool, &history);
    if (!rest) return rest.error();
    auto after = kernel::volume(*rest);
    if (!after) return after.error();
    // The tolerance is relative, to absorb rounding in the two volumes: a part of volume 1000 must
    // drop below 999.999999 for the cut to count.
    if (*after >= *before * (1.0 - 1e-9))
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the cut does not meet the part");
    // A cut can split a body, so one solid may come back as several.
    solids = kernel::solidsOf(*rest);
    return {};
}

}  // namespace hoststandin::detail
