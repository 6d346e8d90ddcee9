// Faces of revolution: the axis of one face from its host surface, the sorting of a body's
// faces into revolved and planar ones, the common axis of revolved faces, the axis of spherical
// faces, the split of planar faces into end and cap faces, and the section of a body by a plane.
#include "recognition/families/RevolveGeometry.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"
#include "platform/host/HostConstants.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CUdfRecogMgr.h"

#include <cmath>
#include <memory>

namespace {

// Bounds 1 minus the cosine, so directions up to about 4.5e-5 radians apart pass as parallel.
constexpr double kParallelTolerance = 1e-9;
constexpr double kPointTolerance = 1e-6;
// Applied to the cosine itself, this is looser for caps than for ends: a cap normal may lean about
// 2.6 degrees from the axis, but an end normal just 0.06 degrees from square to it.
constexpr double kSplitTolerance = 0.001;

double AbsCos(const FRUnitVector& a, const FRUnitVector& b) { return std::fabs(a % b); }

// Kinds 2 to 5 are cylinder, cone, sphere and torus; 7 is the code GetCommonRevolveAxis expects
// from a fitted surface of revolution. Kind 6 is left out on purpose of the test, so a body
// holding such a face is refused by ClassifyRevolveBodyFaces.
bool IsRevolvedKind(int kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 7; }

// The kind of a face: from the host surface, else from the analytic classifier.
int FaceKind(const MOD_FACE& face) {
    FRUnitVector axis;
    FRPosition point;
    int kind = 0;
    if (GetFaceAxisFromHostSurface(face, axis, point, kind) == 1) return kind;
    CSimGeomSurface* raw = nullptr;
    const int code = RecognizeFaceGeometry(face, 1, raw);
    // The classifier hands over a surface that the caller must delete; only its code is needed
    // here.
    delete raw;
    return code;
}

// Two axes are one line: parallel within 1e-9 and the points on one line along them.
bool SameAxisLine(const FRUnitVector& d, const FRPosition& p, const FRUnitVector& dRef, const FRPosition& pRef) {
    // The absolute cosine makes axes that point opposite ways count as parallel.
    if (1.0 - AbsCos(d, dRef) > kParallelTolerance) return false;
    const FRVector between = pRef - p;
    // Coinciding points settle the matter here, before a vector of almost no length would be
    // normalised.
    if (between.len() <= kPointTolerance) return true;
    // With the reference along z, points (0,0,0) and (0,0,5) give a cosine of 1 and pass; (0,0,0)
    // and (1,0,5) give about 0.98 and fail. The bound is an angle, so the sideways offset it
    // allows grows with the distance between the points.
    return 1.0 - AbsCos(normalise(between), dRef) <= kParallelTolerance;
}

// The empty pointer stands for a null edge, a failed host call and a curve that is no circle
// alike.
CComPtr<ICurve> CircleOfEdge(const MOD_EDGE& edge) {
    CComPtr<ICurve> curve;
    if (edge.isNULL() || edge.data()->GetCurve(&curve) != S_OK || !curve) return {};
    SHORT circle = 0;
    if (curve->IsCircle(&circle) != S_OK || circle == 0) return {};
    return curve;
}

}  // namespace

// Reads the axis straight from the host's surface parameters. On 0 the kind is 0 and axis and
// point are not written, which callers take as the sign to try the analytic classifier.
int GetFaceAxisFromHostSurface(const MOD_FACE& face, FRUnitVector& axis, FRPosition& point, int& kind) {
    kind = 0;
    if (face.isNULL()) return 0;
    CComPtr<ISurface> surface;
    if (face.data()->GetSurface(&surface) != S_OK || !surface) return 0;
    LONG hostKind = 0;
    if (surface->GetKind(&hostKind) != S_OK) return 0;
    double values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    switch (hostKind) {
        case hostapi::kSurfaceCylinder:
            if (surface->GetCylinderParameters(values) != S_OK) return 0;
            kind = 2;
            break;
        case hostapi::kSurfaceCone:
            if (surface->GetConeParameters(values) != S_OK) return 0;
            kind = 3;
            break;
        case hostapi::kSurfaceTorus:
            if (surface->GetTorusParameters(values) != S_OK) return 0;
            kind = 5;
            break;
        case hostapi::kSurfaceSphere: {
            if (surface->GetSphereParameters(values) != S_OK) return 0;
            point = FRPosition(values[0], values[1], values[2]);
            MODENT_LIST loops;
            face.all_loops(loops);
            // A sphere has no axis of its own, so one is borrowed from the circles that bound the
            // face. Failing that, z is used, and the caller cannot tell this default from a
            // direction that was found.
            const FRVector fromEdges = GetSphereAxisFromCircularEdges(loops, face);
            axis = fromEdges.len() > 0.0 ? normalise(fromEdges) : FRUnitVector(0.0, 0.0, 1.0);
            kind = 4;
            return 1;
        }
        default:
            // Planes, extrusions and free-form surfaces are left to the analytic classifier;
            // the host stand-in describes no general surface of revolution by an axis.
            return 0;
    }
    // Cylinder, cone and torus share this layout: a point on the axis in the first three values,
    // its direction in the next three.
    point = FRPosition(values[0], values[1], values[2]);
    axis = normalise(FRVector(values[3], values[4], values[5]));
    return 1;
}

// Expects a zone of a sphere: exactly two loops, each starting with a circular edge, with matching
// axes. Otherwise it returns the null vector, which the caller recognises by its length. Only the
// first edge of each loop is looked at.
FRVector GetSphereAxisFromCircularEdges(const MODENT_LIST& loops, const MOD_FACE&) {
    if (loops.num_ents() != 2) return {};
    FRVector axes[2];
    for (int i = 0; i < 2; ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        const MOD_COEDGE first = loop.start();
        if (first.isNULL()) return {};
        CComPtr<ICurve> circle = CircleOfEdge(first.edge());
        double values[7] = {0, 0, 0, 0, 0, 0, 0};
        if (!circle || circle->GetCircleParameters(values) != S_OK) return {};
        axes[i] = FRVector(values[3], values[4], values[5]);
    }
    // Magnitudes are compared because the two circles may run in opposite senses: (0,0,1) and
    // (0,0,-1) agree.
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(axes[0][c]) > std::fabs(axes[1][c]) - FR_RESABS &&
              std::fabs(axes[0][c]) < std::fabs(axes[1][c]) + FR_RESABS))
            return {};
    return FRVector(normalise(axes[0]));
}

// Strict sorting: one face that is neither planar nor revolved fails the whole body. The lists may
// then already hold some faces, so they count only when 1 is returned.
int ClassifyRevolveBodyFaces(const MOD_BODY& body, MODENT_LIST& revolved, MODENT_LIST& planar) {
    if (body.isNULL()) return 0;
    MODENT_LIST faces;
    if (body.all_faces(faces) == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const int kind = FaceKind(face);
        if (kind == 1) planar.add(face);
        else if (IsRevolvedKind(kind)) revolved.add(face);
        else return 0;
    }
    return 1;
}

// Sorts like ClassifyRevolveBodyFaces, but keeps a curved face only if it lies on a selected one,
// and passes over unsuitable kinds instead of failing. Planar faces are taken whether selected or
// not. A result of 1 may come with both lists empty.
int ClassifySelectedRevolveFaces(const MOD_BODY& body, MODENT_LIST& revolved, MODENT_LIST& planar, int source) {
    if (body.isNULL()) return 0;
    MODENT_LIST faces;
    if (body.all_faces(faces) == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const int kind = FaceKind(face);
        if (kind > 1) {
            // Source 1 is the selection a repetition carried over to its match.
            MODENT_LIST candidates;
            if (source == 1) {
                KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
                CUdfRecogMgr* repetition = document != nullptr ? document->GetUdfRecogMgr() : nullptr;
                if (repetition != nullptr) candidates = repetition->m_SelectionFaces;
            } else {
                CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
                if (selection != nullptr) selection->GetFaces(candidates);
            }
            // Faces are matched by position: a point of the body's face has to lie on one of the
            // candidates. With no document or selection to read there are no candidates, and the
            // curved faces are skipped.
            const FRPosition p = face.getPointOnFace();
            bool onCandidate = false;
            for (int c = 0; c < candidates.num_ents() && !onCandidate; ++c)
                onCandidate = MOD_FACE(candidates[c]).isOnFace(p, 0) != 0;
            if (!onCandidate) continue;
        }
        if (kind == 1) planar.add(face);
        else if (IsRevolvedKind(kind)) revolved.add(face);
    }
    return 1;
}

// Finds the one line that the non-spherical faces share. Spheres put no condition on it. When they
// leave no axis at all, the result is still 1, but onlySpheres is set and axis and point are not
// written, so callers must look at onlySpheres first.
int GetCommonRevolveAxis(const MODENT_LIST& faces, FRUnitVector& axis, FRPosition& point, int& onlySpheres) {
    onlySpheres = 0;
    if (faces.num_ents() == 0) return 0;
    bool haveReference = false;
    FRUnitVector dRef;
    FRPosition pRef;
    bool haveFirstDirection = false;
    FRUnitVector firstDirection;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        FRUnitVector d;
        FRPosition p;
        int kind = 0;
        const bool fromHost = GetFaceAxisFromHostSurface(face, d, p, kind) == 1;
        if (!fromHost) {
            CSimGeomSurface* raw = nullptr;
            kind = RecognizeFaceGeometry(face, 0, raw);
        }
        if (kind == 4) {
            // The flag means no more than that the direction is not null; (0,0,1) passes as well.
            // A lone sphere known to the host therefore supplies the axis itself.
            const bool tilted = std::fabs(d.x()) > FR_RESABS || std::fabs(d.y()) > FR_RESABS || std::fabs(d.z()) > FR_RESABS;
            if (faces.num_ents() == 1 && fromHost && tilted) {
                dRef = d;
                pRef = p;
                haveReference = true;
            }
            continue;
        }
        if (!fromHost) {
            CSimGeomSurface* raw = nullptr;
            // Where the host gives no axis, a surface of revolution is fitted, and a result other
            // than code 7 ends the search.
            const int fitted = RecognizeRevolvedFaceGeometry(face, 1, raw);
            std::unique_ptr<CSimGeomSurface> owned(raw);
            if (fitted != 7 || !GetSurfaceAxis(owned.get(), 7, d, p)) return 0;
        }
        // The direction is taken from the first face alone. If that face is a sphere, no direction
        // is kept and the later points are compared as they came.
        if (!haveFirstDirection && i == 0) {
            firstDirection = d;
            haveFirstDirection = true;
        }
        // A point comparable from face to face: the foot of the face's box corner on the axis.
        if (haveFirstDirection) p = face.get_box().low().project(p, firstDirection);
        if (!haveReference) {
            dRef = d;
            pRef = p;
            haveReference = true;
            continue;
        }
        if (!SameAxisLine(d, p, dRef, pRef)) return 0;
    }
    if (!haveReference) {
        onlySpheres = 1;
        return 1;
    }
    axis = dRef;
    point = pRef;
    return 1;
}

// Settles an axis through the centre of the first sphere, with the direction coming from other
// sphere centres or from planes. Planes are accepted only beside a single sphere, and two at most.
int GetAxisOfSphericalFaces(const MODENT_LIST& spheres, const MODENT_LIST& planes, FRUnitVector& axis,
                            FRPosition& point) {
    if (spheres.num_ents() == 0) return 0;
    auto centreOf = [](const MOD_FACE& face, FRPosition& centre) {
        CSimGeomSurface* raw = nullptr;
        RecognizeFaceGeometry(face, 1, raw);
        // Owning the surface here frees it on each way out; a null or non-spherical result fails
        // the cast and the function returns false.
        std::unique_ptr<CSimGeomSurface> owned(raw);
        auto* sphere = dynamic_cast<CSimGeomSphericalSurface*>(owned.get());
        double radius = 0.0;
        unsigned char outward = 0;
        return sphere != nullptr && sphere->GetSphereData(centre, radius, outward);
    };
    FRPosition centre;
    if (!centreOf(MOD_FACE(spheres[0]), centre)) return 0;
    if (planes.num_ents() == 0) {
        // Several spheres: one direction only when every centre is the first one's or lies on
        // one line with it.
        FRUnitVector direction(0.0, 0.0, 1.0);
        bool haveLine = false;
        for (int i = 1; i < spheres.num_ents(); ++i) {
            FRPosition other;
            if (!centreOf(MOD_FACE(spheres[i]), other)) return 0;
            // A concentric sphere adds no direction, and its zero offset could not be normalised.
            // If they are all concentric, z remains the axis.
            if ((centre - other).len() <= kPointTolerance) continue;
            const FRUnitVector along = normalise(centre - other);
            if (!haveLine) {
                direction = along;
                haveLine = true;
            } else if (1.0 - AbsCos(along, direction) > kPointTolerance) {
                // Centres (0,0,0), (0,0,5) and (0,0,9) give the same direction twice and pass;
                // moving the last to (9,0,0) gives a cosine of 0 and fails.
                return 0;
            }
        }
        axis = direction;
        point = centre;
        return 1;
    }
    if (spheres.num_ents() != 1 || planes.num_ents() > 2) return 0;
    const MOD_FACE first(planes[0]);
    // A single plane is taken as a cut square to the axis, so its normal is the direction,
    // wherever the plane lies.
    if (planes.num_ents() == 1) {
        double normal[3] = {0, 0, 0};
        if (first.data()->GetNormal(normal) != S_OK) return 0;
        axis = normalise(FRVector(normal));
        point = centre;
        return 1;
    }
    const MOD_FACE second(planes[1]);
    double nearA[3] = {0, 0, 0};
    double nearB[3] = {0, 0, 0};
    double normalA[3] = {0, 0, 0};
    double normalB[3] = {0, 0, 0};
    if (first.data()->GetClosestPoint(centre.x(), centre.y(), centre.z(), nearA) != S_OK ||
        second.data()->GetClosestPoint(centre.x(), centre.y(), centre.z(), nearB) != S_OK ||
        first.data()->GetNormal(normalA) != S_OK || second.data()->GetNormal(normalB) != S_OK)
        return 0;
    const double dA = centre.distance(FRPosition(nearA));
    const double dB = centre.distance(FRPosition(nearB));
    const FRUnitVector nA = normalise(FRVector(normalA));
    const FRUnitVector nB = normalise(FRVector(normalB));
    // Two planes through the centre meet in the axis, so the cross product of their normals gives
    // it: (1,0,0) and (0,1,0) yield (0,0,1). If just one passes through the centre, the other is
    // taken as the cap and its normal is the axis.
    if (dA < kPointTolerance && dB < kPointTolerance) axis = normalise(FRVector(nA) * FRVector(nB));
    else if (dA < kPointTolerance) axis = nB;
    else if (dB < kPointTolerance) axis = nA;
    else return 0;  // the centre lies on neither plane: nothing settles the axis
    point = centre;
    return 1;
}

// Normals along the axis make caps, normals square to it make ends. Only direction is tested, so
// an end need not contain the axis line. A face in between, say with a cosine of 0.5, fails the
// whole split, and the lists may then be partly filled.
int SplitPlanarFacesByAxis(const MODENT_LIST& planes, MODENT_LIST& ends, MODENT_LIST& caps, const FRUnitVector& axis) {
    if (planes.num_ents() == 0) return 0;
    for (int i = 0; i < planes.num_ents(); ++i) {
        const MOD_FACE face(planes[i]);
        CSimGeomSurface* raw = nullptr;
        const int kind = RecognizeFaceGeometry(face, 1, raw);
        std::unique_ptr<CSimGeomSurface> owned(raw);
        auto* plane = dynamic_cast<CSimGeomPlanarSurface*>(owned.get());
        FRPosition root;
        FRUnitVector normal;
        if (kind != 1 || plane == nullptr || !plane->GetPlaneData(root, normal)) return 0;
        const double c = AbsCos(normal, axis);
        if (std::fabs(c - 1.0) <= kSplitTolerance) caps.add(face);
        else if (c <= kSplitTolerance) ends.add(face);
        else return 0;
    }
    return 1;
}

// Unlike GetCommonRevolveAxis, this lets a sphere take part with the axis the host call gave it,
// including the z default, and refuses a sphere known only to the classifier. The outputs are
// written once all faces agree with the first.
int GetCommonAxisOfFaces(const MODENT_LIST& faces, FRUnitVector& axis, FRPosition& point) {
    if (faces.num_ents() == 0) return 0;
    FRUnitVector dRef;
    FRPosition pRef;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        FRUnitVector d;
        FRPosition p;
        int kind = 0;
        if (GetFaceAxisFromHostSurface(face, d, p, kind) != 1) {
            CSimGeomSurface* raw = nullptr;
            const int code = RecognizeFaceGeometry(face, 1, raw);
            std::unique_ptr<CSimGeomSurface> owned(raw);
            if (!GetSurfaceAxis(owned.get(), code, d, p) || code == 4) return 0;
        }
        if (i == 0) {
            dRef = d;
            pRef = p;
        } else if (!SameAxisLine(d, p, dRef, pRef)) {
            return 0;
        }
    }
    axis = dRef;
    point = pRef;
    return 1;
}

// Null faces are ruled out before the axis search, and the caller's values change only on success.
int CheckFacesCoaxialRevolved(const MODENT_LIST& faces, FRUnitVector& axisDir, FRPosition& axisPoint) {
    if (faces.num_ents() == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).isNULL()) return 0;
    FRUnitVector d;
    FRPosition p;
    if (GetCommonAxisOfFaces(faces, d, p) != 1) return 0;
    axisDir = d;
    axisPoint = p;
    return 1;
}

int SectionBodyByPlane(const MOD_BODY& body, const FRPosition& point, const FRUnitVector& normal, MOD_BODY& above,
                       MOD_BODY& below) {
    // A unit normal has length 1, so the length test turns away a null direction.
    if (body.isNULL() || normal.len() < 0.5) return 0;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler) return 0;
    const FRBox box = body.get_box();
    if (box.empty()) return 0;
    // Each side of the plane as a cylinder standing on it, wider and taller than the body is
    // far from the point.
    const double reach = 2.0 * (box.low().distance(box.high()) + box.low().distance(point) + box.high().distance(point));
    auto piece = [&](const FRUnitVector& side, MOD_BODY& out) {
        CComPtr<IBody2> half;
        if (modeler->CreateCylinder(point.x(), point.y(), point.z(), side.x(), side.y(), side.z(), reach, reach,
                                    &half) != S_OK ||
            !half)
            return false;
        // The intersection changes the body it is called on, so each side works on its own copy
        // and the given body stays whole.
        MOD_BODY copy = body.copy();
        if (copy.isNULL() || copy.intersect(MOD_BODY(static_cast<IBody*>(half.p))) == 0) return false;
        out = copy;
        return true;
    };
    MOD_BODY first;
    MOD_BODY second;
    // Both sides must succeed before either output is written; above is the side the normal points
    // to.
    if (!piece(normal, first) || !piece(-normal, second)) return 0;
    above = first;
    below = second;
    return 1;
}

// Passes the error key to the interactive feature's reporting, and does nothing when no document
// is active.
void ReportRevolveFacesNotCoaxial() {
    constexpr int kBossRevolveCode = 5;
    KVAPP* app = g_pKVApp;
    KVDocument* document = app != nullptr ? app->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return;
    CInteractiveFeature reporter(document->GetInteractiveFeatureManager());
    FROutcome outcome(0);
    outcome.SetErrorData("KV_BOSSCUT_REVOLVE_FACES_COAXIAL_ERROR");
    reporter.ReportRecognitionError(kBossRevolveCode, outcome);
}
