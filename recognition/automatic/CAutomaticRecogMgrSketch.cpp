// CAutomaticRecogMgr: profile sketches on faces. Opening the sketch on a face by picking it
// or on a reference plane through it, reading the sketch transform, drawing every coedge of
// every loop (lines, arcs, ellipses, splines) with end-point snapping for open contours, the
// circle sketches, the reuse of reference planes, and the free helpers of the drawing.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"
#include "modeler/CurveClassification.h"
#include "modeler/HostSelectionHelpers.h"
#include "modeler/PlaneFrameMaths.h"
#include "modeler/SimGeomCurve.h"
#include "platform/host/ISketch.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/ProfileSketchFunctions.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr int kErrorSketchFace = 1001;
// Coordinate tolerance shared by the snapping, the point comparison and, through
// kSamePlaneDistance, the search for reference planes.
constexpr double kSamePoint = 1e-6;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
/// A point this close to a reference plane lies on it.
constexpr double kSamePlaneDistance = kSamePoint;
/// Two normals at a smaller angle (radians) are one normal: the angle tolerance of the
/// creation code.
constexpr double kSameNormalAngle = 1e-6;

/// True for unit normals of one sense that differ by less than kSameNormalAngle.
bool SameNormal(const FRUnitVector& a, const FRUnitVector& b) {
    // For unit vectors the length of the cross product is the sine of the angle, which equals the
    // angle for values this small. Opposite normals also have a vanishing cross product, so the
    // dot product must be positive to rule them out.
    const FRVector u(a);
    const FRVector v(b);
    return u % v > 0.0 && (u * v).len() < kSameNormalAngle;
}

// The end points of the segments drawn so far in one loop, for the snapping of open contours.
struct LoopSnapState {
    bool on = false;
    // Chooses which neighbour the closing segment is snapped to first; the order matters because
    // the second call measures the ends the first one may have moved.
    bool previousFirst = false;
    int index = 0;  // j: the coedge's place in its loop
    int count = 0;  // m: the loop's coedges
    FRPosition first1, first2;
    FRPosition previous1, previous2;

    void Snap(FRPosition& start, FRPosition& end) {
        // The first segment is drawn as it is, because its ends are the reference that the others
        // snap to. DrawProfileSketch stores them as both first and previous.
        if (!on || index < 1) return;
        // A middle segment meets only its predecessor, and its snapped ends become the reference
        // for the next one. In a loop of 4 coedges these are indexes 1 and 2, while index 3 closes
        // the loop and must meet both segment 2 and segment 0.
        if (index < count - 1) {
            SnapSegmentEnds(start, end, previous1, previous2);
            previous1 = start;
            previous2 = end;
            return;
        }
        if (previousFirst) {
            SnapSegmentEnds(start, end, previous1, previous2);
            SnapSegmentEnds(start, end, first1, first2);
        } else {
            SnapSegmentEnds(start, end, first1, first2);
            SnapSegmentEnds(start, end, previous1, previous2);
        }
    }
};

}  // namespace

// ---- free helpers -----------------------------------------------------------------------------

short GetArcSense(const FRPosition& start, const FRPosition& mid, const FRPosition& end, const FRUnitVector& normal) {
    // The chords start to mid and mid to end turn the same way as the arc, so the sign of their
    // cross product along the normal gives the direction. For start (1,0,0), mid (0.707,0.707,0),
    // end (0,1,0) and normal (0,0,1) the product points along +z and the sense is 1. Anything not
    // positive, zero included, gives -1, so the sense depends on which side the normal is taken
    // from.
    const FRUnitVector u = normalise(mid - start);
    const FRUnitVector v = normalise(end - mid);
    const double s = normalise(FRVector(u) * FRVector(v)) % normal;
    return s > 0.0 ? 1 : -1;
}

// Moves the closest of the four pairings of a segment end with a reference point together. With
// first (0,0,0), second (10,0,0), start (10.01,0,0) and end (20,0,0) the distances are 10.01, 20,
// 0.01 and 10, so start becomes (10,0,0) and end stays. There is no upper limit on the gap that is
// closed.
int SnapSegmentEnds(FRPosition& start, FRPosition& end, const FRPosition& first, const FRPosition& second) {
    const double a = first.distance(start);
    // Start already meets the first reference point, so neither end is moved.
    if (a < kSamePoint) return 1;
    const double b = first.distance(end);
    const double c = second.distance(start);
    const double d = second.distance(end);
    const double e = std::min({a, b, c, d});
    // The distances were all measured before any point moves, so these tests do not affect one
    // another. Pairings that tie with the smallest within the tolerance are all applied, in this
    // order.
    if (std::fabs(e - a) < kSamePoint) start = first;
    if (std::fabs(e - b) < kSamePoint) end = first;
    if (std::fabs(e - c) < kSamePoint) start = second;
    if (std::fabs(e - d) < kSamePoint) end = second;
    return 1;
}

int IsSamePoint(const FRPosition& p, const FRPosition& q) {
    // The tolerance holds for each axis and not for the distance: points 0.9e-6 apart on all three
    // axes count as the same although they are about 1.56e-6 apart.
    return std::fabs(p.x() - q.x()) < kSamePoint && std::fabs(p.y() - q.y()) < kSamePoint &&
                   std::fabs(p.z() - q.z()) < kSamePoint
               ? 1
               : 0;
}

void GetFacePlaneFrame(const FRPosition& point, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                       FRPosition& yPoint) {
    // The plane maths works on plain Point3 values, so the modeler types are converted on the way
    // in and back on the way out. The order of the three results matters to
    // OpenSketchPlaneThroughPoints, which takes its normal from their cross product.
    const Point3 p{point.x(), point.y(), point.z()};
    const Point3 n{normal.x(), normal.y(), normal.z()};
    Point3 o{};
    Point3 x{};
    Point3 y{};
    GetPlaneFramePoints(p, n, o, x, y);
    origin = FRPosition(o.x, o.y, o.z);
    xPoint = FRPosition(x.x, x.y, x.z);
    yPoint = FRPosition(y.x, y.y, y.z);
}

// ---- opening the sketch -----------------------------------------------------------------------

int CAutomaticRecogMgr::SelectSketchSurface(const MOD_FACE& face, int viaPlane, int facingAway) {
    if (m_pDocument == nullptr) return 0;
    // The code is cleared first, so after the call it tells about this attempt only: 0 when the
    // sketch opened, kErrorSketchFace when it did not. facingAway reaches only the face pick; the
    // plane route takes its side from the face normal.
    m_pDocument->m_nErrorCode = 0;
    const int opened = viaPlane == 1 ? OpenSketchOnFacePlane(face) : OpenSketchByFacePick(face, facingAway);
    if (opened != 1) m_pDocument->m_nErrorCode = kErrorSketchFace;
    return opened;
}

int CAutomaticRecogMgr::OpenSketchOnFacePlane(const MOD_FACE& face) {
    if (face.isNULL()) return 0;
    FRPosition point;
    FRUnitVector normal;
    // A planar surface is read directly, and a surface of another type is accepted when its
    // analytic form is a plane. Everything else is refused, since no plane can be laid through it.
    if (face.geometry().type() == MIL_PLANE) {
        FRUnitVector surfaceNormal;
        face.geometry().get_plane_params(point, surfaceNormal);
        // Only the point is taken from the surface. The normal comes from the face, because a face
        // can be oriented against its underlying surface.
        normal = face.planar_normal();
    } else if (face.analytic_type() == MIL_PLANE) {
        if (face.get_analytic_plane_params(point, normal) == 0) return 0;
    } else {
        return 0;
    }
    FRPosition origin;
    FRPosition xPoint;
    FRPosition yPoint;
    GetFacePlaneFrame(point, normal, origin, xPoint, yPoint);
    OpenSketchPlaneThroughPoints(origin, xPoint, yPoint);
    return 1;
}

// Opens a sketch by picking the face in the host at a probe point just beside the middle of one of
// its edges, trying edge after edge until a pick is accepted. A facingAway of 1 asks for a picked
// face whose normal opposes the given one, 0 for one that does not, and a negative value accepts
// either.
int CAutomaticRecogMgr::OpenSketchByFacePick(const MOD_FACE& face, int facingAway) {
    if (face.isNULL() || m_pDocument == nullptr) return 0;
    if (face.geometry().type() != MIL_PLANE && face.analytic_type() != MIL_PLANE) return 0;
    const int edges = face.num_edges();
    // The step off the edge scales with the face, so the probe stays close to the edge on small
    // faces. An area of 4 gives 2e-4; an area of 2.5e-5 would give 5e-7, which is under the floor
    // and is replaced by 5e-6.
    double offset = 1e-4 * std::sqrt(face.area(1e-4));
    if (offset <= 1e-6) offset = 5e-6;
    const FRVector planeNormal = face.planar_normal();
    MOD_COEDGE coedge = face.loop().start();
    bool picked = false;
    CComPtr<IFace> selected;
    // The walk wraps round the loop when it has fewer coedges than the face has edges.
    for (int i = 0; i < edges && coedge.notNULL() && !picked; ++i, coedge = coedge.next()) {
        FRPosition p;
        FRUnitVector tangent;
        if (coedge.extract_info(coedge.mid_param(), p, tangent) == 0) continue;
        const FRUnitVector n = face.normal(p);
        // Normal cross tangent lies in the face plane at right angles to the edge. With normal
        // (0,0,1) and tangent (1,0,0) the probe moves along (0,1,0), to the left of the coedge's
        // direction.
        FRPosition probe = p + normalise(FRVector(n) * FRVector(tangent)) * offset;
        picked = m_pDocument->PickFace(probe, planeNormal) == 1;
        if (!picked) continue;
        // Attach takes over the reference without adding one, so the smart pointer releases it.
        selected.Attach(GetSelectedFace(m_pDocument->GetModelDoc2()));
        // The sketch takes the picked face's outward normal as its own, which the arcs are drawn
        // for and which a cut runs against: a face of the profile's plane that faces the other
        // way from the one asked for (a wall whose plane a feature's end face lies in, touching
        // the profile along an edge) would turn both. Another probe may find the right one.
        const bool away = selected && (MOD_FACE(static_cast<IUnknown*>(selected.p)).planar_normal() % planeNormal) < 0.0;
        // A rejected face must be dropped and deselected, otherwise the next probe or InsertSketch
        // would work with the wrong selection. Clearing picked lets the walk go on.
        if (facingAway >= 0 && away != (facingAway == 1)) {
            selected.Release();
            m_pDocument->ClearSelection();
            picked = false;
        }
    }
    if (!picked) return 0;
    // The sketch normal follows the face that was really picked, which may differ from the face
    // passed in. If the host gave no face back, the earlier m_SketchNormal stays.
    if (selected) m_SketchNormal = MOD_FACE(static_cast<IUnknown*>(selected.p)).planar_normal();
    InsertSketch();
    return ReadSketchTransform() == 1 ? 1 : 0;
}

int CAutomaticRecogMgr::InsertSketch() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    return document->InsertSketch() == S_OK ? 1 : 0;
}

// Needs an active sketch, so it runs after InsertSketch. Each failed step returns 0 and leaves the
// document's stored transform unchanged.
int CAutomaticRecogMgr::ReadSketchTransform() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    double t[13] = {};
    if (sketch->GetTransform(t) != S_OK) return 0;
    // The first nine values fill the three vectors of the matrix, the next three are the
    // translation and the last is the scale.
    const FRMatrix matrix(FRVector(t[0], t[1], t[2]), FRVector(t[3], t[4], t[5]), FRVector(t[6], t[7], t[8]));
    m_pDocument->m_SketchTransform = FRTransf(matrix, FRVector(t[9], t[10], t[11]), t[12], 1, 0, 0);
    return 1;
}

int CAutomaticRecogMgr::OpenSketchPlaneThroughPoints(const FRPosition& a, const FRPosition& b, const FRPosition& c) {
    // The order of the points fixes the side the sketch faces: (0,0,0), (1,0,0), (0,1,0) give
    // (0,0,1), and exchanging b and c reverses it. The three points must not lie on one line.
    const FRUnitVector n = normalise((b - a) * (c - a));
    m_SketchNormal = n;
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 1;
    CReferencePlaneFeature* known = nullptr;
    CReferencePlaneFeature* parallel = nullptr;
    // Tries the cheapest way first: select a known plane that already holds the point, else offset
    // a new plane from a parallel one, else build one through the three points. New planes are
    // entered in m_ReferencePlanes so that later sketches can reuse them.
    if (FindReferencePlane(a, n, known) == 1 && known != nullptr) {
        known->SelectInHost();
    } else if (FindReferencePlaneByNormal(n, parallel) == 1 && parallel != nullptr) {
        FRPosition root;
        FRUnitVector m;
        parallel->GetRootPoint(root);
        parallel->GetNormal(m);
        const FRUnitVector u = normalise(a - root);
        // The angle between the known plane's normal and the direction to the new point, from 0 to
        // pi because the length is never negative. Above a right angle the point lies behind the
        // plane and the offset is flipped. For a plane through the origin with normal (0,0,1), the
        // point (0,0,-5) gives pi, flip 1 and distance 5, while (3,0,5) gives about 0.54, flip 0
        // and again distance 5.
        const double t = std::atan2((FRVector(m) * FRVector(u)).len(), FRVector(m) % FRVector(u));
        const SHORT flip = t > kHalfPi && t < kThreeHalfPi ? 1 : 0;
        const double distance = a.distance(a.project_on_plane(root, m));
        auto* created = new CReferencePlaneFeature(a, n, m_pDocument);
        m_ReferencePlanes.AddTail(created);
        // The offset has no base plane among its arguments, so the parallel plane is selected just
        // before the call.
        parallel->SelectInHost();
        CComPtr<IFeature> plane;
        document->CreatePlaneAtOffset(distance, flip, &plane);
        created->ReadNameFromLastFeature();
    } else {
        auto* created = new CReferencePlaneFeature(a, n, m_pDocument);
        m_ReferencePlanes.AddTail(created);
        const double first[3] = {a.x(), a.y(), a.z()};
        const double second[3] = {b.x(), b.y(), b.z()};
        const double third[3] = {c.x(), c.y(), c.z()};
        CComPtr<IFeature> plane;
        document->CreatePlaneThroughPoints(first, second, third, 0, &plane);
        created->ReadNameFromLastFeature();
    }
    // In every branch the sketch starts on the plane selected or created just above. The result is
    // not passed on; the return value stays 1.
    StartSketchOnSelection();
    return 1;
}

int CAutomaticRecogMgr::StartSketchOnSelection() {
    InsertSketch();
    return ReadSketchTransform() == 1 ? 1 : 0;
}

// ---- reference-plane look-ups -----------------------------------------------------------------

int CAutomaticRecogMgr::FindReferencePlane(const FRPosition& point, const FRUnitVector& normal,
                                           CReferencePlaneFeature*& plane) {
    // Cleared first, so a miss leaves the caller with null. The first match in list order wins.
    plane = nullptr;
    for (POSITION at = m_ReferencePlanes.GetHeadPosition(); at != nullptr;) {
        auto* candidate = static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.GetNext(at));
        FRUnitVector n;
        FRPosition root;
        candidate->GetNormal(n);
        candidate->GetRootPoint(root);
        // A plane reached by another construction carries its normal and root point to within
        // rounding only: the point lies on it and the normals agree within the tolerances of
        // the sketch code.
        const bool onPlane = IsSamePoint(point, root) == 1 || std::fabs((point - root) % FRVector(n)) < kSamePlaneDistance;
        // The side counts as well: a plane in the same place with the opposite normal is not
        // reused, because a sketch on it would face the other way.
        if (onPlane && SameNormal(n, normal)) {
            plane = candidate;
            return 1;
        }
    }
    return 0;
}

int CAutomaticRecogMgr::FindReferencePlaneByNormal(const FRUnitVector& normal, CReferencePlaneFeature*& plane) {
    plane = nullptr;
    for (POSITION at = m_ReferencePlanes.GetHeadPosition(); at != nullptr;) {
        auto* candidate = static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.GetNext(at));
        FRUnitVector n;
        candidate->GetNormal(n);
        // Only the direction is compared, so the plane found may lie at any distance; the caller
        // works out the offset from its root point.
        if (SameNormal(n, normal)) {
            plane = candidate;
            return 1;
        }
    }
    return 0;
}

int CAutomaticRecogMgr::FindParallelReferencePlane(const FRUnitVector& normal, CReferencePlaneFeature*& plane) {
    return FindReferencePlaneByNormal(normal, plane);
}

// ---- drawing faces ----------------------------------------------------------------------------

int CAutomaticRecogMgr::CreateSketchOnFace(const MOD_FACE& face, int reverseArcs) {
    // End points are snapped only when the document is set to open contours; for closed ones they
    // are drawn as the coedges give them.
    const bool snapping = m_pDocument != nullptr && m_pDocument->GetOpenContourFlag() != 0;
    return DrawProfileSketch(1, &face, reverseArcs, m_bSketchViaPlane, snapping, false);
}

int CAutomaticRecogMgr::CreateSketchOnFaces(int count, MOD_FACE* faces, int reverseArcs) {
    const bool snapping = m_pDocument != nullptr && m_pDocument->GetOpenContourFlag() != 0;
    return DrawProfileSketch(count, faces, reverseArcs, m_bSketchViaPlane, snapping, false);
}

int CAutomaticRecogMgr::CreateSketchOnFacesPlane(int count, MOD_FACE* faces, int reverseArcs) {
    const bool snapping = m_pDocument != nullptr && m_pDocument->GetOpenContourFlag() != 0;
    // Always goes through a reference plane, whatever m_bSketchViaPlane says, and snaps the
    // closing segment to its predecessor before the first segment.
    return DrawProfileSketch(count, faces, reverseArcs, 1, snapping, true);
}

int CAutomaticRecogMgr::CreateSketchOnFaceAlternate(const MOD_FACE& face, int reverseArcs) {
    // Here the snapping follows the setting for failed feature creation and not the document's
    // open contour flag.
    const int drawn = DrawProfileSketch(1, &face, reverseArcs, 1, KVDocument::m_bAllowFailedFeatureCreation == 1, true);
    if (drawn != 1) return drawn;
    // A result of 1 implies that m_pDocument is not null, because DrawProfileSketch returns 0
    // without a document.
    if (KVDocument::m_bAddConstraintsToSketch == 0) CheckActiveSketch(m_pDocument->GetModelDoc(), 3);
    return 1;
}

// Draws the loops of all given faces into one sketch. The sketch is opened on faces[0] alone, so
// the other faces are expected to share its plane. Each coedge becomes a line, arc, ellipse or
// spline according to its curve type, and the segments are fixed before the sketch is finished.
int CAutomaticRecogMgr::DrawProfileSketch(int count, const MOD_FACE* faces, int reverseArcs, int viaPlane,
                                          bool snapping, bool previousFirst) {
    if (m_pDocument == nullptr || count < 1 || faces == nullptr) return 0;
    // Arcs turned are drawn for a sketch that faces away from the profile faces.
    if (SelectSketchSurface(faces[0], viaPlane, reverseArcs == 1 ? 1 : 0) != 1) return 0;
    IModelDoc* document = m_pDocument->GetModelDoc();
    for (int f = 0; f < count; ++f) {
        const MOD_FACE& face = faces[f];
        const FRUnitVector faceNormal = face.planar_normal();
        MODENT_LIST loops;
        face.all_loops(loops);
        for (int l = 0; l < loops.num_ents(); ++l) {
            const MOD_LOOP loop(static_cast<IUnknown*>(loops[l]));
            if (loop.isNULL()) return 0;
            LoopSnapState snap;
            // The snap state is made anew for each loop, so a hole never snaps to the outer
            // contour.
            snap.on = snapping;
            snap.previousFirst = previousFirst;
            snap.count = loop.num_coedges();
            const MOD_COEDGE start = loop.start();
            MOD_COEDGE coedge = start;
            for (snap.index = 0; coedge.notNULL(); ++snap.index) {
                FRPosition s = coedge.start_pos();
                FRPosition e = coedge.end_pos();
                // The first coedge seeds both references from its own ends, whatever kind of curve
                // it is.
                if (snap.index == 0 && snapping) {
                    snap.first1 = snap.previous1 = s;
                    snap.first2 = snap.previous2 = e;
                }
                // The ends are taken by value, so snapping moves only the copies. The sense is
                // worked out after the snap, from the points that are really drawn, and is turned
                // round when the sketch faces away from the profile.
                auto drawArc = [&](const FRPosition& centre, FRPosition arcStart, FRPosition arcEnd,
                                   const FRPosition& mid) {
                    snap.Snap(arcStart, arcEnd);
                    short sense = GetArcSense(arcStart, mid, arcEnd, faceNormal);
                    if (reverseArcs == 1) sense = static_cast<short>(-sense);
                    CreateSketchArc(centre, arcStart, arcEnd, sense);
                };
                FRPosition centre;
                const int kind = coedge.curve_type(&centre);
                if (kind == MIL_LINE) {
                    snap.Snap(s, e);
                    CreateSketchLine(s, e);
                } else if (kind == MIL_CIRCLE) {
                    drawArc(centre, s, e, coedge.mid_pos());
                } else if (kind >= 2 && kind <= 5) {
                    CSimGeomCurve* raw = nullptr;
                    const int classified = RecognizeCurveGeometry(coedge, 1, raw);
                    // Takes ownership at once, so the fitted curve is freed on every way out of
                    // this branch.
                    std::unique_ptr<CSimGeomCurve> fitted(raw);
                    if (classified == 1) {
                        snap.Snap(s, e);
                        CreateSketchLine(s, e);
                    } else if (classified == 2) {
                        auto* circle = dynamic_cast<CSimGeomCircularCurve*>(fitted.get());
                        FRPosition c;
                        FRVector radius;
                        FRUnitVector normal;
                        FRPosition m;
                        if (circle != nullptr && circle->GetCircleData(c, radius, normal, s, e, m)) drawArc(c, s, e, m);
                    } else if (classified == 3) {
                        auto* ellipse = dynamic_cast<CSimGeomEllipticalCurve*>(fitted.get());
                        FRPosition o;
                        FRVector axis;
                        FRUnitVector normal;
                        double ratio = 0.0;
                        FRPosition m;
                        if (ellipse != nullptr && ellipse->GetEllipseData(o, axis, normal, ratio, s, e, m)) {
                            snap.Snap(s, e);
                            // The ellipse is passed on as its centre and one end point on each
                            // axis. With an axis of length 4 and a ratio of 0.5, u lies 4 from the
                            // centre and v lies 2 from it, at right angles to the axis within the
                            // ellipse's plane.
                            FRPosition u = o + axis;
                            FRPosition v = o + normalise(FRVector(normalise(axis)) * FRVector(normal)) * (axis.len() * ratio);
                            if ((normalise(m_SketchNormal) % normalise(normal)) == -1.0) std::swap(s, e);
                            // The arc's middle point mirrored through the centre: centre (0,0,0)
                            // and m (3,0,0) give (-3,0,0).
                            FRPosition w = o - (m - o);
                            // Coinciding ends mean a closed curve, which is drawn as a whole
                            // ellipse; otherwise an arc is drawn between them.
                            if (s == e)
                                m_pDocument->CreateEllipseCenN2Pts(o, u, v);
                            else
                                m_pDocument->CreateEllipticArcByCenter(o, u, v, s, e, m, w);
                        }
                    } else if (classified == 0) {
                        // A spline is drawn from its curve without moving its ends. They are only
                        // recorded, so that the next segment snaps to the spline.
                        if (snapping) {
                            snap.previous1 = s;
                            snap.previous2 = e;
                        }
                        int* header = nullptr;
                        double* knots = nullptr;
                        double* controls = nullptr;
                        CreateSketchSplineFromCurve(document, coedge.edge().curve(), header, knots, controls);
                    }
                }
                coedge = coedge.next();
                // The coedges form a ring, so the walk ends on coming back to the start; a loop
                // that is not closed ends on a null coedge.
                if (coedge == start) break;
            }
        }
    }
    FixAllSketchSegments();
    FinishSketch();
    return 1;
}

// ---- circle sketches --------------------------------------------------------------------------

int CAutomaticRecogMgr::CreateCircleSketchOnFace(const MOD_FACE& face, const FRPosition& centre, double) {
    // The size passed as the third argument is not used; DrawCircleSketch takes it from the face's
    // boundary.
    return DrawCircleSketch(face, centre, m_bSketchViaPlane);
}

int CAutomaticRecogMgr::CreateCircleSketchOnFacePlane(const MOD_FACE& face, const FRPosition& centre, double) {
    return DrawCircleSketch(face, centre, 1);
}

int CAutomaticRecogMgr::DrawCircleSketch(const MOD_FACE& face, const FRPosition& centre, int viaPlane) {
    if (SelectSketchSurface(face, viaPlane) != 1) return 0;
    // The start of the loop's first coedge serves as the point on the circle, so that loop must be
    // a circle about the given centre. With centre (0,0,0) and start (3,0,0) the radius is 3.
    const FRPosition onCircle = face.loop().start().start_pos();
    const int drawn = CreateSketchCircle(centre, onCircle);
    // The sketch is fixed and finished even when the circle could not be drawn, and the caller
    // learns of that from the returned result.
    FixAllSketchSegments();
    FinishSketch();
    return drawn;
}
