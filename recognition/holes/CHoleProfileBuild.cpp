// The hole profile from hole faces through the engine's revolve recogniser, its segment kinds,
// its re-ordering to the axis segment, corner angles, the walk along its chain, and the
// full-turn solid of its half-section.
#include "recognition/holes/CHoleProfile.h"

#include "core/KVAPP.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"
#include "platform/host/ILoop2.h"
#include "platform/engine/AFRRevFeature.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CHoleProfileSegment.h"
#include "recognition/holes/HoleParams.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Serves as a distance when points are compared and as a deviation of the cosine when directions
// are compared.
constexpr double kPointTolerance = 1e-6;

// Runs from the end to the start; the sense does not matter, because KindOf takes the absolute
// value of the cosine.
FRUnitVector SegmentDirection(const CHoleProfileSegment* segment) {
    FRPosition s, e;
    segment->GetStart(s);
    segment->GetEnd(e);
    return normalise(s - e);
}

// Reads the cosine between segment and axis: 0 is radial, 1 is axial, and a 45 degree chamfer with
// 0.707 is oblique. The same tolerance is much tighter for radial segments, about 1e-6 radians,
// than for axial ones, about 0.0014 radians, since the cosine is flat near 1.
int KindOf(const FRUnitVector& s, const FRUnitVector& axis) {
    const double c = std::fabs(s % axis);
    if (c <= kPointTolerance) return HoleSegmentRadial;
    if (std::fabs(c - 1.0) <= kPointTolerance) return HoleSegmentAxial;
    return HoleSegmentOblique;
}

}  // namespace

int GetHoleFaceKind(const MOD_FACE& face, int& kind, FRUnitVector& axis, FRPosition& axisPoint) {
    kind = 0;
    if (face.isNULL()) return 0;
    // The host's own surface data is accepted for cylinders and cones; for other faces the
    // classifier below decides and overwrites kind.
    if (GetFaceAxisFromHostSurface(face, axis, axisPoint, kind) == 1 && (kind == 2 || kind == 3)) return 1;
    CSimGeomSurface* surface = nullptr;
    kind = RecognizeFaceGeometry(face, 1, surface);
    // Takes over the surface the classifier handed out, so it is freed on each return below.
    const std::unique_ptr<CSimGeomSurface> owned(surface);
    if (kind == 0) return 0;
    if (kind == 1) {
        // A plane has no axis of its own, so its normal is given as the axis and a point on it as
        // the axis point.
        if (auto* plane = dynamic_cast<CSimGeomPlanarSurface*>(surface)) plane->GetPlaneData(axisPoint, axis);
        return 1;
    }
    return GetSurfaceAxis(surface, kind, axis, axisPoint) ? 1 : 0;
}

// Sorts the faces into walls and planes, checks that they fit one axis, and lets the engine
// recover the half-section from the walls. The outputs are written at the very end, so a failure
// leaves profile null and sheet as it was.
int BuildHoleProfileFromFaces(const MODENT_LIST& faces, CHoleProfile*& profile, MOD_BODY& sheet) {
    profile = nullptr;
    if (faces.num_ents() == 0) return 0;
    AFRList<IFace*> revolved;
    MODENT_LIST revolvedFaces;
    std::vector<MOD_FACE> planes;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        int kind = 0;
        FRUnitVector axis;
        FRPosition point;
        // Faces that cannot be classified, and kinds other than plane, cylinder and cone, are
        // passed over without failing the build.
        if (GetHoleFaceKind(face, kind, axis, point) != 1) continue;
        if (kind == 2 || kind == 3) {
            revolved.push(static_cast<IFace*>(face.data()));
            revolvedFaces.add(face);
        } else if (kind == 1) {
            planes.push_back(face);
        }
    }
    if (revolved.num_entry() == 0) return 0;
    FRUnitVector axis;
    FRPosition axisPoint;
    if (GetCommonAxisOfFaces(revolvedFaces, axis, axisPoint) != 1) return 0;
    // The flat faces of a hole (floors, steps, entry planes) lie square to its axis.
    for (const MOD_FACE& plane : planes) {
        const double d = plane.planar_normal() % axis;
        // The normal may point either way along the axis, so both 1 and -1 pass. A plane
        // containing the axis direction gives 0, and a single such plane refuses the whole
        // profile.
        const bool along = (d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS) || (d > -1.0 - FR_RESABS && d < -1.0 + FR_RESABS);
        if (!along) return 0;
    }
    AFRRevFeature feature;
    if (feature.init(revolved) == 0 && feature.init2(revolved, nullptr, nullptr, nullptr, nullptr, 0) == 0) return 0;
    EAFRRevParam parameters;
    parameters = feature.getParam();
    FRPosition p1, p2;
    if (parameters.getCentre1(p1) == 0 || parameters.getCentre2(p2) == 0) return 0;
    const EAFRSketch* sketch = feature.getSketch();
    if (sketch == nullptr) return 0;
    const MOD_BODY made = sketch->CreateSheetBody(nullptr, FRNullVector);
    if (made.isNULL()) return 0;
    CHoleProfile* built = nullptr;
    if (BuildHoleProfileFromSheet(made, built) != 1) return 0;
    // The sheet says nothing about which edge is the axis, so the recogniser's two centres are set
    // here; classifying, rotating and revolving the profile all depend on them.
    SetHoleProfileAxis(built, p1, p2);
    profile = built;
    sheet = made;
    return 1;
}

// Walks the outer loop coedge by coedge from its start until it comes back there, adding one
// segment per coedge. The first face is the one read.
int BuildHoleProfileFromSheet(const MOD_BODY& sheet, CHoleProfile*& profile) {
    profile = nullptr;
    if (sheet.isNULL()) return 0;
    MODENT_LIST faces;
    sheet.all_faces(faces);
    if (faces.num_ents() == 0) return 0;
    const MOD_FACE face(faces[0]);
    MODENT_LIST loops;
    // Exactly one loop is required, since a second one would be an opening in the section that a
    // single chain of segments cannot hold.
    if (face.all_loops(loops) != 1 || loops.num_ents() != 1) return 0;
    const MOD_LOOP loop(static_cast<IUnknown*>(loops[0]));
    const MOD_COEDGE start = loop.start();
    if (start.isNULL()) return 0;
    auto built = std::make_unique<CHoleProfile>();
    MOD_COEDGE coedge = start;
    // A loop never has more coedges than the face has; the bound keeps a broken loop finite.
    const int limit = loop.num_coedges() + 1;
    for (int n = 0; n < limit; ++n) {
        if (AddHoleProfileSegment(built->Segments(), coedge.start_pos(), coedge.end_pos()) != 1) return 0;
        coedge = coedge.next();
        if (coedge.isNULL()) return 0;
        if (coedge == start) break;
    }
    // The walk may also have ended at its bound without closing, which is refused. A plain
    // cylindrical hole just passes with four segments: axis, floor, wall and top. A cone running
    // to a point has three and fails.
    if (!(coedge == start) || built->SegmentCount() < 4) return 0;
    profile = built.release();
    return 1;
}

int ClassifyHoleProfileSegments(CHoleProfile* profile, AFR_Lin_List& axial, AFR_Lin_List& radial,
                                AFR_Lin_List& oblique) {
    if (profile == nullptr) return 0;
    // An empty profile counts as classified, with the three lists left as they were. The lists are
    // appended to and not cleared here.
    if (profile->SegmentCount() == 0) return 1;
    const FRUnitVector a = normalise(profile->m_SecondAxisPoint - profile->m_FirstAxisPoint);
    for (int i = 0; i < profile->SegmentCount(); ++i) {
        CHoleProfileSegment* segment = profile->Segment(i);
        if (segment == nullptr) return 0;
        const int kind = KindOf(SegmentDirection(segment), a);
        segment->SetKind(kind);
        (kind == HoleSegmentRadial ? radial : kind == HoleSegmentAxial ? axial : oblique).push(segment);
    }
    return 1;
}

int RotateHoleProfileToAxisSegment(CHoleProfile* profile) {
    if (profile == nullptr || profile->SegmentCount() == 0) return 0;
    const FRPosition& p1 = profile->m_FirstAxisPoint;
    const FRPosition& p2 = profile->m_SecondAxisPoint;
    const int count = profile->SegmentCount();
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i) {
        const CHoleProfileSegment* segment = profile->Segment(i);
        if (segment == nullptr) continue;
        FRPosition s, e;
        segment->GetStart(s);
        segment->GetEnd(e);
        const bool atP1 = s.distance(p1) <= kPointTolerance || e.distance(p1) <= kPointTolerance;
        const bool atP2 = s.distance(p2) <= kPointTolerance || e.distance(p2) <= kPointTolerance;
        // Either end may lie on either point, so the direction in which the loop runs does not
        // matter.
        if (atP1 && atP2) first = i;
    }
    if (first < 0) return 0;
    std::vector<void*> rotated;
    // Keeps the cyclic order: with four segments and the axis segment at index 2, the new order is
    // 2, 3, 0, 1. The separate array is needed because writing in place would overwrite pointers
    // not yet moved.
    for (int i = 0; i < count; ++i) rotated.push_back(profile->Segments()[(first + i) % count]);
    for (int i = 0; i < count; ++i) profile->Segments()[i] = rotated[i];
    const FRUnitVector a = normalise(p2 - p1);
    for (int i = 0; i < count; ++i)
        if (CHoleProfileSegment* segment = profile->Segment(i)) segment->SetKind(KindOf(SegmentDirection(segment), a));
    return 1;
}

int GetHoleProfileSegmentAngle(const AFR_Lin_List& segments, int a, int b, double& angle) {
    if (a < 0 || b < 0 || a >= segments.num_entry() || b >= segments.num_entry()) return 0;
    const auto* sa = static_cast<const CHoleProfileSegment*>(segments[a]);
    const auto* sb = static_cast<const CHoleProfileSegment*>(segments[b]);
    if (sa == nullptr || sb == nullptr) return 0;
    FRPosition as, ae, bs, be;
    sa->GetStart(as);
    sa->GetEnd(ae);
    sb->GetStart(bs);
    sb->GetEnd(be);
    // The corner must join the end of one segment to the start of the other, in either order. Two
    // segments that touch start to start are refused, because the angle below relies on both
    // running the same way round.
    if (as.distance(be) > kPointTolerance && bs.distance(ae) > kPointTolerance) return 0;
    const FRUnitVector u = normalise(ae - as);
    const FRUnitVector v = normalise(be - bs);
    // Both directions follow the loop, so the sign is turned to get the angle between the two
    // sides at the corner. Segments in a straight line give -1 and an angle of pi; a square corner
    // gives 0 and pi/2.
    double c = -(u % v);
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    angle = std::acos(c);
    return 1;
}

// Starts at segment 0 and steps to an unvisited neighbour, trying the one at the segment's end
// first. If the list holds the sides of a square with the middle two swapped, the order is 0, 2,
// 1, 3.
int GetHoleProfileSegmentOrder(const AFR_Lin_List& segments, int*& order) {
    order = nullptr;
    const int count = segments.num_entry();
    if (count == 0) return 0;
    std::vector<int> walk(count, -1);
    std::vector<char> visited(count, 0);
    int current = 0;
    for (int i = 0; i < count; ++i) {
        visited[current] = 1;
        int atEnd = -1, atStart = -1;
        if (FindSegmentNeighbours(segments, current, atEnd, atStart) != 1) return 0;
        if (i == count - 1) {
            // The last segment has to touch segment 0 again, otherwise the chain is open.
            if (atEnd != 0 && atStart != 0) return 0;
            walk[i] = current;
            break;
        }
        const bool endOpen = atEnd >= 0 && visited[atEnd] == 0;
        const bool startOpen = atStart >= 0 && visited[atStart] == 0;
        // A dead end before every segment was met means an open chain or several separate ones.
        if (!endOpen && !startOpen) return 0;
        walk[i] = current;
        current = endOpen ? atEnd : atStart;
    }
    // Allocated after the walk has succeeded, so the failure returns above leave order null with
    // nothing to free.
    order = new int[count];
    for (int i = 0; i < count; ++i) order[i] = walk[i];
    return 1;
}

int RevolveHoleProfile(CHoleProfile*& profile, const MOD_BODY& sheet, MOD_BODY& solid) {
    if (profile == nullptr || sheet.isNULL()) return 0;
    const MOD_FACE face = sheet.face();
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return 0;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler) return 0;
    const FRPosition& p2 = profile->m_SecondAxisPoint;
    // The axis runs from the second point to the first, with the second as its base point. The
    // sense is free, because the turn is a full one.
    const FRUnitVector axis = normalise(profile->m_FirstAxisPoint - p2);
    const double point[3] = {p2.x(), p2.y(), p2.z()};
    const double direction[3] = {axis.x(), axis.y(), axis.z()};
    VARIANT ends;
    VariantInit(&ends);
    CComPtr<IBody2> revolved;
    // The angle is two pi in radians.
    const HRESULT status = modeler->RevolveLoop(loop.data(), point, direction, 6.2831853071796, &ends, &revolved);
    // Cleared before the status is tested, so the variant is released on failure as well.
    VariantClear(&ends);
    if (status != S_OK || !revolved) return 0;
    MOD_BODY made(static_cast<IBody*>(revolved.p));
    if (made.isNULL()) return 0;
    // Redundant topology is removed before the body is handed out; solid stays unchanged on each
    // failure above.
    made.removeRedundantTopology();
    solid = made;
    return 1;
}
