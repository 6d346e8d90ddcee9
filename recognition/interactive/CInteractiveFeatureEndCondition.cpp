// DetermineExtrudeEndCondition: the planar sketch face beyond an extrude's end face, built on
// temporary bodies (the swept profile, its halves at the centre of mass and, for a curved end
// face, a second sweep whose far cap clears the end face), and the sense the host extrude
// runs from it.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/FacePredicates.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/host/HostConstants.h"
#include "geometry/FRConstants.h"
#include "verification/FaceInteriorPoint.h"

#include <cmath>
#include <vector>

namespace {

// The clearance beyond a curved end face, as a multiple of its radius or half-width.
constexpr double kMargin = 1.25;

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

MOD_BODY CurrentWorkingBody() {
    KVDocument* document = CurrentDocument();
    return document != nullptr ? document->m_WorkingBody : MOD_BODY();
}

FRPosition InteriorPoint(const MOD_FACE& face) { return GetInteriorPointOfFace(static_cast<IFace*>(face.data())); }

bool IsSquareTo(const FRUnitVector& normal, const FRUnitVector& direction, double tolerance) {
    const double d = normal % direction;
    return (1.0 - tolerance <= d && d <= 1.0 + tolerance) || (-1.0 - tolerance <= d && d <= -1.0 + tolerance);
}

/// The first face of the list with the face's geometry that holds point; null when none.
MOD_FACE FaceHolding(const MODENT_LIST& faces, const MOD_FACE& like, const FRPosition& point) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL() && face.isOnFace(point, 0) == 1 && face.geometry_is_same(like) == 1) return face;
    }
    return MOD_FACE();
}

/// The first face of the body with the face's geometry; null when none.
MOD_FACE FaceLike(const MOD_BODY& body, const MOD_FACE& like) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL() && face.geometry_is_same(like) == 1) return face;
    }
    return MOD_FACE();
}

/// The coedges of the outer loop of the first face across face's outer boundary.
int SideCoedges(const MOD_FACE& face, MODENT_LIST& coedges) {
    MODENT_LIST across;
    if (face.GetAdjFaces(across) == 0 || across.num_ents() == 0) return 0;
    const MOD_FACE side(across[0]);
    const MOD_LOOP outer = side.external_loop();
    if (outer.isNULL()) return 0;
    return outer.all_coedges(coedges);
}

int Touch(const MOD_FACE& a, const MOD_FACE& b) {
    if (a.isNULL() || b.isNULL()) return 0;
    return a.AreConnected(b, 1);
}

/// 1 when the cut at the centre of mass leaves each cap on one half only: the cut face of the
/// first half does not meet the far cap there, nor that of the second half the start cap.
int IsCleanToolBodySplit(const MOD_BODY& tool, const MOD_BODY& first, const MOD_BODY& second, const MOD_FACE& cut,
                         const MOD_FACE& profile) {
    MODENT_LIST toolFaces;
    tool.all_faces(toolFaces);
    const MOD_FACE start = FaceHolding(toolFaces, profile, InteriorPoint(profile));
    if (start.isNULL()) return 0;
    MODENT_LIST coedges;
    SideCoedges(start, coedges);
    MOD_FACE far;
    for (int i = 0; i < coedges.num_ents() && far.isNULL(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        if (start.isOnFace(coedge.start_pos(), 0) == 1 || start.isOnFace(coedge.end_pos(), 0) == 1) continue;
        const MOD_FACE a = coedge.face();
        const MOD_FACE b = coedge.partner().face();
        if (Touch(start, a) == 1)
            far = b;
        else if (Touch(start, b) == 1)
            far = a;
    }
    if (far.isNULL()) return 0;
    MODENT_LIST firstFaces;
    MODENT_LIST secondFaces;
    first.all_faces(firstFaces);
    second.all_faces(secondFaces);
    const MOD_FACE farOnFirst = FaceHolding(firstFaces, far, InteriorPoint(far));
    const MOD_FACE startOnSecond = FaceHolding(secondFaces, start, InteriorPoint(start));
    const FRPosition onCut = cut.getPointOnFace();
    const MOD_FACE cutOnFirst = FaceHolding(firstFaces, cut, onCut);
    const MOD_FACE cutOnSecond = FaceHolding(secondFaces, cut, onCut);
    if (cutOnFirst.isNULL() || cutOnSecond.isNULL()) return 0;
    return Touch(cutOnFirst, farOnFirst) == 0 && Touch(cutOnSecond, startOnSecond) == 0 ? 1 : 0;
}

/// The cap opposite the single face of the list in an extruded body. 1 and the cap, else 0.
int GetOppositeCapFace(const MODENT_LIST& faces, MOD_FACE& cap) {
    if (faces.num_ents() != 1) return 0;
    const MOD_FACE face(faces[0]);
    MODENT_LIST coedges;
    if (SideCoedges(face, coedges) == 0) return 0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        if (face.isOnFace(coedge.start_pos(), 0) == 1 || face.isOnFace(coedge.end_pos(), 0) == 1) continue;
        cap = coedge.owner_face_partner();
        return cap.notNULL() ? 1 : 0;
    }
    return 0;
}

/// The hits on face of one ray from origin along direction at body: the entry (17) and exit
/// (33) points, a pair that coincides within FR_RESABS counted once.
void CountFaceHits(const MOD_BODY& body, const MOD_FACE& face, const FRPosition& origin, const FRVector& direction,
                   int& entries, int& exits, FRPosition& entry, FRPosition& exit) {
    entries = 0;
    exits = 0;
    std::vector<RayHit> hits;
    if (FireRaysAtBody(body, {origin}, {direction}, hits) == 0) return;
    for (const RayHit& hit : hits) {
        if (face.isOnFace(hit.point, 0) != 1) continue;
        if (hit.code == hostapi::kRayLeaves) {
            if (exits == 0 && entries == 1 && entry.distance(hit.point) < FR_RESABS) continue;
            exit = hit.point;
            ++exits;
        } else if (hit.code == hostapi::kRayEnters) {
            if (exits == 1 && entries == 0 && exit.distance(hit.point) < FR_RESABS) continue;
            entry = hit.point;
            ++entries;
        }
    }
}

/// How far the second sweep runs from the cut face of an end face whose one external loop
/// leaves no half-width to measure: by the hits of a ray at the working body. 1 when the
/// count of hits decides.
int GetEndFaceExtrusionLength(const MOD_FACE& end, const FRUnitVector& direction, double halfWidth, double distance,
                              double& length, int& reverse, int& against) {
    const MOD_BODY working = CurrentWorkingBody();
    if (working.isNULL()) return 0;
    const MOD_FACE face = FaceLike(working, end);
    if (face.isNULL()) return 0;
    FRPosition mid;
    FRUnitVector normal;
    end.EvalparametricMidPos(mid, normal);
    int entries = 0;
    int exits = 0;
    FRPosition entry;
    FRPosition exit;
    CountFaceHits(working, face, face.get_closest_point(mid), -FRVector(direction), entries, exits, entry, exit);
    if (entries == 1 && exits == 1) {
        length = distance + halfWidth;
        reverse = 0;
        return 1;
    }
    if (entries + exits == 1) {
        if (halfWidth > distance) {
            length = halfWidth - distance;
            against = 0;
            reverse = 1;
        } else {
            length = distance - halfWidth;
            reverse = 0;
        }
        return 1;
    }
    return 0;
}

/// Half the axial extent of an end face on an axis through p along a, measured by rays along
/// both senses of the direction; w receives the sense of the larger extent.
double GetEndFaceAxialHalfWidth(const MOD_FACE& end, const FRPosition& m, const FRPosition& p, const FRUnitVector& a,
                                const FRUnitVector& direction, FRUnitVector& w) {
    double angle = 0.0;
    FRVector(direction).angle(FRVector(a), angle);
    angle = angle * 180.0 / FR_PI;
    if (-FR_KERN_RESABS < angle && angle < FR_KERN_RESABS) {
        const FRPosition q = m.project_on_plane(p, a);
        w = normalise(q - m);
        return (q - m).len();
    }
    const MOD_BODY working = CurrentWorkingBody();
    if (working.isNULL()) return 0.0;
    const MOD_FACE face = FaceLike(working, end);
    if (face.isNULL()) return 0.0;
    const FRPosition s = face.get_closest_point(m);
    double widest[2] = {0.0, 0.0};
    FRUnitVector senses[2] = {FRUnitVector(0.0, 0.0, 0.0), FRUnitVector(0.0, 0.0, 0.0)};
    for (int k = 0; k < 2; ++k) {
        const FRVector along = k == 0 ? FRVector(direction) : -FRVector(direction);
        std::vector<RayHit> hits;
        if (FireRaysAtBody(working, {s}, {along}, hits) <= 1) continue;
        bool entered = false;
        FRPosition entry;
        FRPosition exit;
        for (const RayHit& hit : hits) {
            if (!entered && hit.code == hostapi::kRayEnters && face.isOnFace(hit.point, 0) == 1) {
                entry = hit.point;
                entered = true;
            } else if (entered && hit.code == hostapi::kRayLeaves) {
                exit = hit.point;
                const double d = s.distance(hit.point);
                if (d - FR_KERN_RESABS > widest[k]) widest[k] = d;
            }
        }
        if (entered) senses[k] = normalise(exit - entry);
    }
    double result = 0.0;
    if (widest[0] > widest[1] + FR_KERN_RESABS) {
        result = widest[0] / 2.0;
        w = senses[0];
    } else {
        result = widest[1] / 2.0;
        w = senses[1];
    }
    if (face.num_loops() - face.num_internal_loops() == 1) result *= 6.0;
    return result;
}

/// 1 when the end face runs as a ring around the axis: the working body cut across the axis
/// at point has one cap there, and the end face borders both its outer boundary and one of its
/// holes.
int IsEndFaceRingAroundAxis(const FRPosition& point, const FRUnitVector& axis, const MOD_FACE& end) {
    const MOD_BODY working = CurrentWorkingBody();
    if (working.isNULL()) return 0;
    MODENT_LIST front;
    MODENT_LIST back;
    if (working.copy().section(point, axis, front, back) == 0 || front.num_ents() != 1 || back.num_ents() != 1)
        return 0;
    const MOD_BODY half(front[0]);
    if (half.isNULL()) return 0;
    MODENT_LIST faces;
    half.all_faces(faces);
    MOD_FACE cap;
    int caps = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL() || !IsPlanarFace(face)) continue;
        const FRUnitVector n = normalise(FRVector(face.planar_normal()));
        const double d = n % axis;
        const bool square = (1.0 - FR_RESABS < d && d < 1.0 + FR_RESABS) || (-1.0 - FR_RESABS < d && d < -1.0 + FR_RESABS);
        if (!square || FRPosition(point).is_on_plane(InteriorPoint(face), n) != 1) continue;
        cap = face;
        ++caps;
    }
    if (caps != 1) return 0;
    const MOD_FACE ring = FaceLike(half, end);
    if (ring.isNULL()) return 0;
    if (cap.num_loops() - cap.num_internal_loops() != 1 || cap.num_internal_loops() == 0) return 0;
    MODENT_LIST loops;
    cap.all_loops(loops);
    bool outside = false;
    bool inside = false;
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(loops[i]);
        MODENT_LIST adjacent;
        loop.all_adjacent_faces(adjacent);
        if (adjacent.find(ring) == 0) continue;
        if (loop.is_external() == 1)
            outside = true;
        else
            inside = true;
    }
    return outside && inside ? 1 : 0;
}

/// Sweeps the cut face so far that its far cap clears the end face, the length chosen from
/// the end face's kind and size; that cap becomes the sketch face. 1 when it was built.
int BuildSketchFaceBeyondEndFace(CInteractiveFeature* owner, const MOD_FACE& cut, const FRUnitVector& direction,
                                 const MOD_FACE& end, double distance, int boss, MOD_BODY& carrier,
                                 MOD_FACE& sketch, int& reverse) {
    if (end.isNULL() || end.geometry().isNULL()) return 0;
    FRPosition m;
    FRUnitVector normal;
    end.EvalparametricMidPos(m, normal);
    double length = 0.0;
    int against = 1;
    auto clearance = [&](double margin) {
        if (margin > distance) {
            length = margin - distance;
            against = 0;
            reverse = 1;
        } else {
            length = distance - margin;
            reverse = 0;
        }
    };
    FRPosition p;
    FRUnitVector a;
    double first = 0.0;
    double second = 0.0;
    const mil_surf_type kind = end.surf_type();
    const bool analytic = end.surf_params(p, a, first, second) == 1;
    const bool cylinder = kind == MIL_CONE_FAMILY && analytic && second == 0.0;
    FRPosition revolutionPoint;
    FRUnitVector revolutionAxis;
    if (!cylinder && end.geometry().get_revolution_params(revolutionPoint, revolutionAxis) == 1) {
        // A ring around the axis is measured by its radius, any other face along the axis.
        const FRUnitVector axis = normalise(FRVector(revolutionAxis));
        FRUnitVector w(0.0, 0.0, 0.0);
        const bool ring = IsEndFaceRingAroundAxis(m, axis, end) == 1;
        double halfWidth = GetEndFaceAxialHalfWidth(end, m, revolutionPoint, axis, direction, w);
        if (ring) halfWidth = revolutionPoint.distance(m.project_on_plane(revolutionPoint, axis));
        const double margin = kMargin * halfWidth;
        if (w % direction > FR_KERN_RESABS) {
            if (boss == 0 && ring) {
                length = distance + margin;
                reverse = 0;
            } else
                clearance(margin);
        } else {
            if (boss == 1 && ring) {
                reverse = 1;
                return 0;
            }
            length = distance + margin;
            reverse = 0;
        }
    } else if (cylinder) {
        // A cylinder: the margin is a multiple of its radius.
        const double margin = kMargin * first;
        const FRPosition q = m.project_on_plane(p, a);
        const FRUnitVector w = normalise(p - q);
        if (w % direction > FR_KERN_RESABS)
            clearance(margin);
        else {
            length = distance + margin;
            reverse = 0;
        }
    } else if (kind == MIL_TORUS && analytic) {
        FRUnitVector w(0.0, 0.0, 0.0);
        const double margin = kMargin * GetEndFaceAxialHalfWidth(end, m, p, normalise(FRVector(a)), direction, w);
        if (w % direction > FR_KERN_RESABS)
            clearance(margin);
        else {
            length = distance + margin;
            reverse = 0;
        }
    } else if (kind == MIL_CONE_FAMILY && analytic) {
        FRUnitVector w(0.0, 0.0, 0.0);
        length = distance + kMargin * GetEndFaceAxialHalfWidth(end, m, p, normalise(FRVector(a)), direction, w);
        reverse = 0;
    } else {
        double factor = kMargin;
        double halfWidth = 0.0;
        if (owner == nullptr || owner->GetEndFaceHalfWidth(end, direction, factor, halfWidth) == 0) {
            reverse = 1;
            return 0;
        }
        if (GetEndFaceExtrusionLength(end, direction, halfWidth, distance, length, reverse, against) == 0) {
            reverse = 1;
            return 0;
        }
    }
    if (length <= 0.0) return 0;
    const FRVector along = against == 1 ? -FRVector(direction) : FRVector(direction);
    carrier = ExtrudeFaceInHost(cut, along, length);
    if (carrier.isNULL()) return 0;
    MODENT_LIST faces;
    carrier.all_faces(faces);
    MODENT_LIST matched;
    const FRPosition onCut = cut.getPointOnFace();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL() && face.isOnFace(onCut, 0) == 1 && face.geometry_is_same(cut) == 1) matched.add(face);
    }
    if (matched.num_ents() != 1) return 0;
    MOD_FACE far;
    if (GetOppositeCapFace(matched, far) == 0 || far.isNULL()) return 0;
    sketch = far;
    return 1;
}

}  // namespace

int CInteractiveFeature::GetEndFaceHalfWidth(const MOD_FACE& end, const FRUnitVector& direction, double& factor,
                                             double& halfWidth) {
    const MOD_BODY working = CurrentWorkingBody();
    if (working.isNULL()) return 0;
    MOD_BODY copy = working.copy();
    MOD_FACE face = FaceLike(copy, end);
    if (face.isNULL()) return 0;
    if (face.num_loops() - face.num_internal_loops() == 1) return 0;
    // Fill the face's holes first, so that the rays measure the face itself.
    MOD_BODY filled = copy;
    if (face.num_internal_loops() > 0) {
        MODENT_LIST loops;
        face.all_loops(loops);
        MODENT_LIST around;
        for (int i = 0; i < loops.num_ents(); ++i) {
            const MOD_LOOP loop(loops[i]);
            if (loop.is_external() == 1) continue;
            MODENT_LIST next;
            loop.all_adjacent_faces(next);
            for (int j = 0; j < next.num_ents(); ++j) {
                around.add(next[j]);
                MOD_FACE(next[j]).GetAdjFaces(around);
            }
        }
        around.remove(face.data());
        MOD_BODY result;
        if (DeleteFacesFromBody(copy, around, result) == 1 && result.notNULL()) {
            filled = result;
            face = FaceLike(filled, end);
            if (face.isNULL()) return 1;
        }
    }
    FRPosition mid;
    FRUnitVector normal;
    end.EvalparametricMidPos(mid, normal);
    const FRPosition start = face.get_closest_point(mid);
    for (const FRVector& along : {-FRVector(direction), FRVector(direction)}) {
        int entries = 0;
        int exits = 0;
        FRPosition entry;
        FRPosition exit;
        CountFaceHits(filled, face, start, along, entries, exits, entry, exit);
        if (entries == 1 && exits == 1) {
            halfWidth = factor * entry.distance(exit) / 2.0;
            break;
        }
    }
    return 1;
}

int DetermineExtrudeEndCondition(CInteractiveFeature* feature, double depth, const FRUnitVector& direction,
                                 MOD_FACE startFace, MOD_FACE endFace, MOD_FACE& profileFace, double lengthFactor,
                                 int flag, MOD_BODY& body, int& reverse) {
    if (startFace.isNULL() || depth <= 0.0) return 0;
    MOD_BODY tool = ExtrudeFaceInHost(startFace, FRVector(direction), depth * lengthFactor);
    if (tool.isNULL()) return 0;
    FRPosition centre;
    double volume = 0.0;
    if (tool.get_mass_properties(centre, volume) == 0) return 0;
    // The first half lies on the side of the cut the direction points to.
    MODENT_LIST front;
    MODENT_LIST back;
    if (tool.section(centre, direction, front, back) == 0 || front.num_ents() != 1 || back.num_ents() != 1) return 0;
    const MOD_BODY first(front[0]);
    const MOD_BODY second(back[0]);
    if (first.isNULL() || second.isNULL()) return 0;
    const int faceCount = tool.num_faces();
    if (first.num_faces() != faceCount || second.num_faces() != faceCount) return 0;
    MODENT_LIST firstFaces;
    MODENT_LIST secondFaces;
    first.all_faces(firstFaces);
    second.all_faces(secondFaces);
    MOD_FACE cut;
    for (int i = 0; i < firstFaces.num_ents() && cut.isNULL(); ++i) {
        const MOD_FACE face(firstFaces[i]);
        if (face.isNULL() || !IsPlanarFace(face)) continue;
        FRPosition point = face.getPointOnFace();
        if (point.is_on_plane(centre, direction) != 1 || !IsSquareTo(face.planar_normal(), direction, FR_KERN_RESABS))
            continue;
        for (int j = 0; j < secondFaces.num_ents(); ++j) {
            const MOD_FACE other(secondFaces[j]);
            if (other.notNULL() && other.geometry_is_same(face) == 1) {
                cut = other;
                break;
            }
        }
    }
    if (cut.isNULL()) return 0;
    if (IsCleanToolBodySplit(tool, first, second, cut, startFace) == 0) return 0;
    tool.delete_body();

    FRPosition mid;
    FRUnitVector normal;
    if (endFace.notNULL()) endFace.EvalparametricMidPos(mid, normal);
    const double distance = endFace.notNULL() ? mid.distance(centre) : 0.0;
    MOD_FACE built;
    MOD_FACE candidate;
    if (endFace.notNULL() &&
        BuildSketchFaceBeyondEndFace(feature, cut, direction, endFace, distance, flag, body, built, reverse) == 1 &&
        built.notNULL() && body.notNULL()) {
        candidate = built;
    } else {
        body = second;
        candidate = cut;
    }
    // Without a document only a plane can carry the sketch, as a document would decide.
    KVDocument* document = CurrentDocument();
    if (document != nullptr ? document->IsSketchMappable(candidate) == 0 : !IsPlanarFace(candidate)) return 0;
    profileFace = candidate;
    return 1;
}
