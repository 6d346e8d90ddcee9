// Full revolves on one axis merged into one revolve of one profile. In a working frame whose X
// axis is the common axis, every profile is turned into the XZ plane on one side of the axis;
// profiles that overlap along the axis are united and a gap between two that follow each other
// is closed by a four-sided bridge between their facing straight edges, so that the one profile
// also fills the space between separate revolves. The joined sheet is moved back into the model.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/RevolveCombination.h"

#include "features/CRevolveVolumeFeature.h"
#include "geometry/FRBox.h"
#include "geometry/FRTransf.h"
#include "modeler/BodyTransform.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/RevolveProfileBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// CombineRevolveFeatures runs the steps in a fixed order: validate, align, merge, move back.
// AlignRevolveProfiles applies the seed's transform to every profile, so their spacing along the
// axis is kept, and the turn of the seed's sheet sets the common plane and side.
// MergeRevolveProfiles then walks the sheets by their lowest X and grows one sheet, uniting or
// bridging each neighbouring pair. The joins go through thin solids, from which the face in the
// profile plane is taken again as a sheet. Coordinates are read directly as X and Z, so the later
// steps hold only in the aligned frame.
constexpr double kFullAngle = 6.2831853071796;
constexpr double kHalfTurn = 3.1415926535898;
// Serves for lengths, for angles and for cosines alike. On a cosine it is loose: 1 - cos t is
// about t * t / 2, so 1e-6 still lets through a tilt of about 0.0014 radians.
constexpr double kTolerance = 1e-6;
// Used on cosines when axes are compared, where 1e-9 allows a tilt of about 0.000045 radians.
constexpr double kDirectionTolerance = 1e-9;
/// The thickness of the slabs through which sheets are joined.
constexpr double kSlab = 0.01;

const FRUnitVector kX(1.0, 0.0, 0.0);
// The target for the profile normals: a sheet whose normal lies along Y is parallel to the XZ
// plane.
const FRUnitVector kY(0.0, 1.0, 0.0);

/// Axis, angle and profile sheet of a revolve of the selection: a recognised boss revolve or
/// revolved cut, or an interactive feature that is one.
struct Revolve {
    FRPosition point;
    FRUnitVector direction;
    // Starts at zero, which fails the full-turn test unless GetRevolveAngle writes a value.
    double angle = 0.0;
    KVFeature* feature = nullptr;
};

// Each class is accepted only with its matching type code, since the class alone does not make the
// feature a revolve. Null is refused here, so callers may hand over list entries untested.
bool ReadRevolve(KVFeature* feature, Revolve& revolve) {
    if (feature == nullptr) return false;
    revolve.feature = feature;
    if (auto* boss = dynamic_cast<CBossRevolveFeature*>(feature)) {
        if (boss->GetType() != KVFeatureBossRevolve) return false;
        boss->GetAxis(revolve.direction, revolve.point);
    } else if (auto* cut = dynamic_cast<CGenHolesChainFeature*>(feature)) {
        if (cut->GetType() != KVFeatureCutRevolve) return false;
        cut->GetAxis(revolve.direction, revolve.point);
    } else if (auto* interactive = dynamic_cast<CInteractiveFeature*>(feature)) {
        const int type = interactive->GetType();
        if (type != KVFeatureBossRevolve && type != KVFeatureCutRevolve) return false;
        if (interactive->GetRevolveAxis(revolve.point, revolve.direction) == 0) return false;
    } else {
        return false;
    }
    feature->GetRevolveAngle(revolve.angle);
    return true;
}

/// Moves the body so that the axis becomes the X axis: forward does that, back undoes it.
int AlignToAxis(MOD_BODY& body, const FRPosition& point, const FRUnitVector& direction, FRTransf& forward,
                FRTransf& back) {
    if (body.isNULL() || direction.len() == 0.0) return 0;
    // The helper direction must not be parallel to the axis, or it could not fix the frame. An
    // axis along X has a product of 1 and takes Y; one at (0, 0, 1) has 0 and takes X.
    const FRUnitVector across = std::fabs(direction % kX) < 0.9 ? kX : kY;
    // The frame built on the axis maps working coordinates to the model, so it is the way back,
    // and its inverse is the way in.
    back = GetCoordinateTransf(point, direction, across);
    forward = back.inverse();
    return TransformBody(body, forward);
}

// A null or non-planar face gives a default vector, which the callers recognise by its zero
// length.
FRUnitVector PlaneNormal(const MOD_FACE& face) {
    FRPosition root;
    FRUnitVector normal;
    if (face.isNULL() || face.get_analytic_plane_params(root, normal) == 0) return {};
    return normal;
}

/// Joins the region of the sheet's face to M through slabs along v, M becoming the face of
/// the union that lies in the profile plane.
int UniteThroughSlabs(const std::vector<MOD_BODY>& sheets, const FRUnitVector& normal, MOD_BODY& merged) {
    // All sheets are swept along the same vector, so it does not matter which way each sheet's own
    // face looks.
    const FRVector v = FRVector(normal) * kSlab;
    MOD_BODY joined;
    for (const MOD_BODY& sheet : sheets) {
        MOD_BODY slab = sheet.face().loop().sweep(v, 0.0, nullptr);
        if (slab.isNULL()) return 0;
        slab.removeRedundantTopology();
        if (joined.isNULL()) joined = slab;
        else if (joined.unite(slab) == 0) return 0;
    }
    joined.removeRedundantTopology();
    MODENT_LIST faces;
    joined.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const FRUnitVector n = PlaneNormal(face);
        // The slabs extend from the profile plane along the normal, so the union's face in that
        // plane looks outward the opposite way. The cap at the far end looks along the normal and
        // is passed over, as are the side walls.
        if (n.len() == 0.0 || std::fabs((n % -normal) - 1.0) >= kTolerance) continue;
        MOD_BODY sheet = face.make_sheet();
        if (sheet.isNULL()) return 0;
        sheet.removeRedundantTopology();
        merged = sheet;
        return 1;
    }
    return 0;
}

/// The sheets' union as one sheet; 0 (M unchanged) when they cannot be joined.
int UniteSheetBodies(const MOD_BODY& a, const MOD_BODY& b, MOD_BODY& united) {
    const FRUnitVector normal = PlaneNormal(a.face());
    if (normal.len() == 0.0) return 0;
    MOD_BODY result;
    if (UniteThroughSlabs({a, b}, normal, result) == 0) return 0;
    united = result;
    return 1;
}

double AxialLow(const MOD_BODY& sheet) { return sheet.get_box().low().x(); }
double AxialHigh(const MOD_BODY& sheet) { return sheet.get_box().high().x(); }

}  // namespace

// Every member must be a full revolve whose axis has the same sense as the seed's; an opposite
// direction gives a product of -1 and is refused. An empty member list passes if the seed itself
// is a full revolve.
int ValidateRevolveCombination(KVFeature* seed, CObList& members) {
    Revolve first;
    // Written as a negated comparison, so that an angle that is not a number is refused too.
    if (!ReadRevolve(seed, first) || !(std::fabs(first.angle - kFullAngle) < kTolerance)) return 0;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        Revolve member;
        if (!ReadRevolve(static_cast<KVFeature*>(members.GetNext(position)), member)) return 0;
        if (!(std::fabs(member.angle - first.angle) < kTolerance)) return 0;
        if (std::fabs((first.direction % member.direction) - 1.0) > kDirectionTolerance) return 0;
        // Coinciding points already share the axis, and their difference has no direction to
        // normalise.
        if (member.point.distance(first.point) <= kTolerance) continue;
        const FRUnitVector u = normalise(member.point - first.point);
        if (std::fabs((first.direction % u) - 1.0) > kDirectionTolerance) return 0;
    }
    return 1;
}

// Turns the normal onto +Y by an angle between zero and a half turn. With a normal of (0, 0, -1)
// the cross product with Y is +X, the normal is kept and the angle is a quarter turn; (0, 0, 1) is
// first reversed and gets the same angle. The axis must already be the X axis, because the side is
// read from Z.
int RotateProfileIntoAxisPlane(MOD_BODY& sheet, const FRUnitVector& xDirection, const FRPosition&, double& angle,
                               int& side) {
    side = 0;
    const FRUnitVector n = PlaneNormal(sheet.face());
    if (n.len() == 0.0) return 0;
    const FRVector w = FRVector(n) * FRVector(kY);
    // The sheet's two sides: the one whose normal a right-handed turn about X brings onto +Y.
    const bool firstSide = w.len() > 0.0 && std::fabs((normalise(w) % xDirection) - 1.0) < kTolerance;
    const FRVector m = firstSide ? FRVector(n) : -FRVector(n);
    // The length of the cross product is never negative, so the angle is not either; the sense of
    // the turn was settled by the choice of normal above.
    angle = std::atan2((m * FRVector(kY)).len(), m % FRVector(kY));
    if (std::fabs(angle) > 0.0 && TransformBody(sheet, GetRotateTransf(angle, FRVector(xDirection))) == 0) return 0;
    const FRBox box = sheet.get_box();
    const double low = box.low().z();
    const double high = box.high().z();
    // A sheet without extent in Z lies on the axis and has no side.
    if (std::fabs(low) < kTolerance && std::fabs(high) < kTolerance) return 0;
    // The bound that is off the axis decides the side: a range of 0 to 5 gives 5 and side 1, a
    // range of -5 to 0 gives -5 and side 0.
    const double away = std::fabs(low) < kTolerance ? high : low;
    side = away < 0.0 ? 0 : 1;
    return 1;
}

int RotateProfilesToOneSide(MODENT_LIST& sheets, const FRUnitVector& xDirection, const FRPosition& point,
                            double& angle) {
    angle = 0.0;
    if (sheets.num_ents() == 0) return 0;
    // Turning makes new bodies: the list is filled again with them.
    std::vector<MOD_BODY> turned;
    for (int i = 0; i < sheets.num_ents(); ++i) turned.emplace_back(static_cast<IUnknown*>(sheets[i]));
    int reference = 0;
    // The first sheet sets the side for the rest, and its turn alone is handed out, since undoing
    // it brings the common plane back to the first profile's plane.
    if (RotateProfileIntoAxisPlane(turned[0], xDirection, point, angle, reference) == 0) return 0;
    for (std::size_t i = 1; i < turned.size(); ++i) {
        double own = 0.0;
        int side = 0;
        if (RotateProfileIntoAxisPlane(turned[i], xDirection, point, own, side) == 0) return 0;
        // A half turn about the axis keeps the sheet in the XZ plane and only changes its side.
        // For a full revolve the swept body stays the same.
        if (side != reference && TransformBody(turned[i], GetRotateTransf(kHalfTurn, FRVector(xDirection))) == 0) return 0;
    }
    sheets.clear();
    for (const MOD_BODY& sheet : turned) sheets.add(sheet);
    return 1;
}

int AlignRevolveProfiles(KVFeature* seed, CObList& members, MODENT_LIST& sheets, FRTransf& forward, FRTransf& back,
                         double& angle) {
    Revolve first;
    MOD_BODY seedSheet;
    if (!ReadRevolve(seed, first) || seed->GetRevolveProfileSheet(seedSheet) == 0 || seedSheet.isNULL()) return 0;
    // The work is done on a copy of the seed's sheet.
    MOD_BODY aligned = seedSheet.copy();
    if (AlignToAxis(aligned, first.point, first.direction, forward, back) == 0) return 0;
    // The seed's sheet has to go in first, because RotateProfilesToOneSide takes the first entry
    // as its reference. The list is expected to be empty on entry.
    sheets.add(aligned);
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<KVFeature*>(members.GetNext(position));
        Revolve revolve;
        MOD_BODY sheet;
        if (!ReadRevolve(member, revolve) || member->GetRevolveProfileSheet(sheet) == 0 || sheet.isNULL()) return 0;
        // The seed's transform is used and not one from the member's own axis point, which would
        // lose the member's offset along the axis.
        if (TransformBody(sheet, forward) == 0) return 0;
        sheets.add(sheet);
    }
    return RotateProfilesToOneSide(sheets, kX, FRPosition(1.0, 0.0, 0.0), angle);
}

// Takes the first straight edge square to the axis whose axial place matches. For a rectangle from
// X 2 to 5 and position 5, the edges along the axis are skipped and the one at 5 is found. A
// profile that ends in a point or an arc there has no such edge and gives 0.
int FindProfileEndEdge(const MOD_BODY& sheet, const FRUnitVector& xDirection, const FRPosition& point, double position,
                       MOD_COEDGE& edge) {
    MODENT_LIST coedges;
    const MOD_LOOP loop = sheet.face().loop();
    if (loop.isNULL()) return 0;
    loop.all_coedges(coedges);
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
        if (coedge.curve_type() != MIL_LINE) continue;
        const FRVector run = coedge.end_pos() - coedge.start_pos();
        if (run.len() == 0.0 || std::fabs(normalise(run) % xDirection) >= kTolerance) continue;
        const FRPosition onAxis = point + FRVector(xDirection) * ((coedge.start_pos() - point) % FRVector(xDirection));
        if (std::fabs(onAxis.x() - position) < kTolerance) {
            edge = coedge;
            return 1;
        }
    }
    return 0;
}

int BuildBridgeSheet(const MOD_BODY& a, const MOD_COEDGE& aEnd, const MOD_BODY&, const MOD_COEDGE& bStart,
                     MOD_BODY& bridge, const FRUnitVector& xDirection, const FRPosition& point) {
    const auto innerOuter = [&](const MOD_COEDGE& coedge, FRPosition& inner, FRPosition& outer) {
        const FRPosition start = coedge.start_pos();
        const FRPosition end = coedge.end_pos();
        // The edge is square to the axis, so the foot of its start point serves for its end point
        // as well.
        const FRPosition onAxis = point + FRVector(xDirection) * ((start - point) % FRVector(xDirection));
        const bool endInner = end.distance(onAxis) <= start.distance(onAxis);
        inner = endInner ? end : start;
        outer = endInner ? start : end;
    };
    FRPosition aInner, aOuter, bInner, bOuter;
    innerOuter(aEnd, aInner, aOuter);
    innerOuter(bStart, bInner, bOuter);
    // The corners run round the outline, inner to outer on a and outer to inner on b, so that the
    // sides do not cross. Edges at X 5 with Z 0 to 3 and at X 8 with Z 1 to 4 give (5, 0), (5, 3),
    // (8, 4), (8, 1).
    const FRPosition corners[4] = {aInner, aOuter, bOuter, bInner};
    // The bridge lies in a's plane; which way its face looks does not matter to the join, which
    // sweeps every sheet along the merged profile's normal.
    if (PlaneNormal(a.face()).len() == 0.0) return 0;
    MOD_BODY made;
    if (BuildPlanarSheetFromPolygon(corners, 4, made) == 0 || made.isNULL()) return 0;
    bridge = made;
    return 1;
}

int JoinProfileSheets(const MOD_BODY& bridge, const MOD_BODY& b, MOD_BODY& merged) {
    const FRUnitVector normal = PlaneNormal(merged.face());
    if (normal.len() == 0.0 || bridge.isNULL()) return 0;
    // The bridge comes before b because it is what connects b to the merged sheet. The merged
    // sheet is both input and result, and it is replaced only when the whole join succeeds.
    return UniteThroughSlabs({bridge, merged, b}, normal, merged);
}

int MergeRevolveProfiles(KVFeature*, MODENT_LIST& sheets, MOD_BODY& merged) {
    if (sheets.num_ents() < 2) return 0;
    std::vector<MOD_BODY> ordered;
    for (int i = 0; i < sheets.num_ents(); ++i) ordered.emplace_back(static_cast<IUnknown*>(sheets[i]));
    // Sorting by the low end makes neighbours in the list neighbours along the axis. Sheets at 0
    // to 4, 3 to 6 and 9 to 12 are handled as one union and then one bridge from 6 to 9.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const MOD_BODY& p, const MOD_BODY& q) { return AxialLow(p) < AxialLow(q); });
    MOD_BODY m;
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        const MOD_BODY& a = ordered[i];
        const MOD_BODY& b = ordered[i + 1];
        if ((a.copy().get_box() && b.copy().get_box()) != 0) {
            MOD_BODY united;
            if (UniteSheetBodies(b.copy(), m.notNULL() ? m : a.copy(), united) == 1) m = united;
            continue;
        }
        MOD_COEDGE aEnd;
        MOD_COEDGE bStart;
        if (FindProfileEndEdge(a, kX, FRPosition(1.0, 0.0, 0.0), AxialHigh(a), aEnd) == 0) return 0;
        if (FindProfileEndEdge(b, kX, FRPosition(1.0, 0.0, 0.0), AxialLow(b), bStart) == 0) return 0;
        MOD_BODY bridge;
        if (BuildBridgeSheet(a, aEnd, b, bStart, bridge, kX, FRPosition(1.0, 0.0, 0.0)) == 0) return 0;
        // When the first pair is already separated by a gap, nothing has been merged yet and the
        // first sheet starts the result.
        if (m.isNULL()) m = a.copy();
        if (JoinProfileSheets(bridge, b, m) == 0) return 0;
    }
    if (m.isNULL()) return 0;
    merged = m;
    return 1;
}

int CombineRevolveFeatures(KVFeature* seed, CObList& members, MOD_FACE& profileFace, MOD_BODY& profileSheet) {
    if (seed == nullptr || members.IsEmpty()) return 0;
    if (ValidateRevolveCombination(seed, members) == 0) return 0;
    MODENT_LIST sheets;
    FRTransf forward;
    FRTransf back;
    double angle = 0.0;
    if (AlignRevolveProfiles(seed, members, sheets, forward, back, angle) == 0) return 0;
    MOD_BODY merged;
    if (MergeRevolveProfiles(seed, sheets, merged) == 0 || merged.isNULL()) return 0;
    // The moves are undone in reverse order: the turn about X was made last, in the working frame,
    // so it goes first, and only then does the sheet return to the model.
    if (TransformBody(merged, GetRotateTransf(-angle, FRVector(kX))) == 0 || TransformBody(merged, back) == 0) return 0;
    profileSheet = merged;
    profileFace = merged.face();
    return profileFace.notNULL() ? 1 : 0;
}
