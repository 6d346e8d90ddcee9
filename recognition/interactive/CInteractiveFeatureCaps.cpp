// CInteractiveFeature: the analysis of a feature solid cut out between two cap faces: whether it
// is a straight prism, whether the far cap is the near one moved along the direction, and the
// direction and the two end points of the extrusion, measured along a lateral edge or, for a
// single side face, by rays through the solid.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "verification/FaceInteriorPoint.h"

#include <cmath>
#include <vector>

namespace {

// AnalyseExtrudeBetweenFaces passes the length of this list as a literal 5 in two calls, so a kind
// added or removed here must be matched there.
constexpr int kAllowedKinds[] = {4, 3, 1, 2, 0};
constexpr int kSampleRays = 20;
// CheckCapTranslation moves each ray's origin by this much off the cap, so that the ray does not
// start on the face it was sampled from.
constexpr double kSampleOffset = 1e-4;
constexpr double kSweptCapLength = 50.0;

bool IsZero(const FRVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

/// v as a unit vector; the zero vector for a vector of length 0.
FRUnitVector UnitOf(const FRVector& v) {
    // When normalize returns the zero vector although v has a length, the components are divided
    // by hand, so a very short vector still gives a direction.
    FRUnitVector unit = v.normalize();
    if (!IsZero(FRVector(unit))) return unit;
    const double length = v.len();
    if (length == 0.0) return FRUnitVector(0.0, 0.0, 0.0);
    return FRUnitVector(v.x() / length, v.y() / length, v.z() / length);
}

/// A point lies on a cap when the face holds it and it is within the kernel tolerance of it.
bool LiesOnCap(const MOD_FACE& cap, const FRPosition& p) {
    return cap.isOnFace(p, 0) == 1 && cap.get_closest_point(p).distance(p) < FR_KERN_RESABS;
}

FRPosition InteriorPoint(const MOD_FACE& face) { return GetInteriorPointOfFace(static_cast<IFace*>(face.data())); }

/// The first face of the list with the cap's geometry through the cap's interior point; -1
/// when there is none.
int FindCapIndex(const MODENT_LIST& faces, const MOD_FACE& cap) {
    // An interior point is used because a point on the boundary would lie on the neighbouring
    // faces too. Equal geometry alone is not enough either: two separate faces can share one
    // plane, and the distance test picks the one that really passes through the point.
    const FRPosition point = InteriorPoint(cap);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL() || face.geometry_is_same(cap) != 1) continue;
        if (face.get_closest_point(point).distance(point) < FR_KERN_RESABS) return i;
    }
    return -1;
}

IModelDoc* ActiveModel() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return document != nullptr ? document->GetModelDoc() : nullptr;
}

}  // namespace

// Returns the number of hits and fills hits with them. A failed call, mismatched input and rays
// that meet nothing all give 0 with hits empty, so callers cannot tell these cases apart. The
// vector is cleared first, which means that pointers into an earlier result do not survive a
// second call with the same vector.
int FireRaysAtBody(const MOD_BODY& body, const std::vector<FRPosition>& origins,
                   const std::vector<FRVector>& directions, std::vector<RayHit>& hits) {
    hits.clear();
    IModelDoc* model = ActiveModel();
    if (model == nullptr || body.isNULL() || origins.empty() || origins.size() != directions.size()) return 0;
    std::vector<double> from;
    std::vector<double> along;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        // The host takes flat arrays: ray i occupies elements 3i to 3i + 2 in both, which is why
        // the two input vectors must have equal length.
        from.insert(from.end(), {origins[i].x(), origins[i].y(), origins[i].z()});
        along.insert(along.end(), {directions[i].x(), directions[i].y(), directions[i].z()});
    }
    // The variant owns the array, and SafeArrayPutElement adds its own reference to the body. Both
    // are released when the variant goes out of scope, so the early returns below need no
    // clean-up.
    CComVariant bodies;
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(bodies.parray, &index, static_cast<IDispatch*>(body.data()));
    LONG count = 0;
    // The model keeps the intersections and reports only their number here.
    // GetRayIntersectionsPoints then fetches them, so the two calls must stay together and use the
    // same model.
    if (FAILED(model->IntersectRays(bodies, 1, from.data(), along.data(), static_cast<LONG>(origins.size()), 4, 0.0,
                                    0.0, &count)) ||
        count <= 0)
        return 0;
    // Each hit takes nine doubles, of which the ray index (1), the hit code (2) and the point (3
    // to 5) are read. The third hit, for example, starts at element 18 and has its point in 21 to
    // 23.
    std::vector<double> records(static_cast<std::size_t>(count) * 9, 0.0);
    if (FAILED(model->GetRayIntersectionsPoints(records.data()))) return 0;
    for (LONG i = 0; i < count; ++i) {
        const double* record = &records[static_cast<std::size_t>(i) * 9];
        hits.push_back({static_cast<int>(record[1]), static_cast<int>(record[2]),
                        FRPosition(record[3], record[4], record[5])});
    }
    return static_cast<int>(hits.size());
}

// Turns the face into a sheet body and lets the host's modeler extrude that. Every failure gives a
// null body, so callers must test isNULL before using the result.
MOD_BODY ExtrudeFaceInHost(const MOD_FACE& face, const FRVector& direction, double length) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr || face.isNULL()) return MOD_BODY();
    const MOD_BODY sheet = face.make_sheet();
    if (sheet.isNULL()) return MOD_BODY();
    CComPtr<IModeler> modeler;
    if (host->GetModeler(&modeler) != S_OK || !modeler) return MOD_BODY();
    const double along[3] = {direction.x(), direction.y(), direction.z()};
    CComPtr<IBody2> made;
    if (modeler->CreateExtrudedBody(sheet.data(), along, length, &made) != S_OK || !made) return MOD_BODY();
    return MOD_BODY(static_cast<IUnknown*>(made.p));
}

double CInteractiveFeature::GetPointDistance(FRPosition first, FRPosition second) { return first.distance(second); }

// Finds both caps in m_FeatureSolid, then requires every remaining face to touch both of them and
// the straight lateral edges to be parallel and equally long. A box passes: of its six faces, the
// four that are not caps each touch both caps, and their lateral edges all match.
int CInteractiveFeature::IsPrismBetweenCaps(MOD_FACE firstCap, MOD_FACE secondCap) {
    MODENT_LIST faces;
    m_FeatureSolid.all_faces(faces);
    const int total = faces.num_ents();
    const int first = FindCapIndex(faces, firstCap);
    if (first < 0) return 0;
    const MOD_FACE capA(faces[first]);
    // The first cap leaves the list before the second is looked up, so one face cannot serve as
    // both caps. capA is taken beforehand because the index is no longer valid after the removal.
    faces.remove(faces[first]);
    const int second = FindCapIndex(faces, secondCap);
    if (second < 0) return 0;
    const MOD_FACE capB(faces[second]);
    faces.remove(faces[second]);
    // Exactly the two caps must be gone, since the loops below treat everything left in the list
    // as a side face. With six faces, four must remain.
    if (faces.num_ents() != total - 2) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE side(faces[i]);
        if (side.isNULL()) continue;
        // A side face that reaches only one cap, such as the wall of a step part of the way down,
        // means that the section changes between the caps.
        if (side.AreConnected(capA, 0) == 0 || side.AreConnected(capB, 0) == 0) return 0;
    }
    MODENT_LIST around;
    firstCap.get_adjacent_faces(around, nullptr, nullptr);
    // A single neighbour means one closed wall, like that of a cylinder, so there are no separate
    // side faces whose edges need comparing.
    if (around.num_ents() == 1) return 1;

    bool haveReference = false;
    FRUnitVector reference;
    double referenceLength = 0.0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE side(faces[i]);
        if (side.isNULL()) continue;
        MODENT_LIST coedges;
        side.external_loop().all_coedges(coedges);
        for (int j = 0; j < coedges.num_ents(); ++j) {
            const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[j]));
            if (coedge.isNULL() || coedge.curve_type() != MIL_LINE) continue;
            const FRPosition start = coedge.start_pos();
            const FRPosition end = coedge.end_pos();
            // A line with both ends on the same cap is part of that cap's outline. Only the edges
            // that run between the caps say anything about the extrusion, so the outline is
            // skipped.
            if ((LiesOnCap(capA, start) && LiesOnCap(capA, end)) || (LiesOnCap(capB, start) && LiesOnCap(capB, end)))
                continue;
            const FRUnitVector along = UnitOf(start - end);
            const double length = start.distance(end);
            // The first lateral edge becomes the reference for direction and length, and each
            // later one is compared with it.
            if (!haveReference) {
                haveReference = true;
                reference = along;
                referenceLength = length;
                continue;
            }
            const double dot = along % reference;
            // Coedges can run up one side and down the next, so a dot product near -1 counts as
            // parallel just as one near 1 does. Edges of length 10 with a dot product of -1 match;
            // lengths 10 and 12 do not.
            const bool parallel = (dot >= 1.0 - FR_KERN_RESABS && dot <= 1.0 + FR_KERN_RESABS) ||
                                  (dot >= -1.0 - FR_KERN_RESABS && dot <= -1.0 + FR_KERN_RESABS);
            if (!parallel || std::fabs(length - referenceLength) > FR_RESABS) return 0;
        }
    }
    return 1;
}

namespace {

/// The surface of the face at the point: its parameters and its evaluation with first
/// derivatives (fifteen values, zeroed first). The host's status codes do not matter.
void EvaluateCapAt(const MOD_FACE& cap, const FRPosition& point, double uv[2], double values[15]) {
    // The zeros matter to AreCapsTranslated: if the surface is missing or the call fails, the
    // parameters stay at (0, 0), which it takes as having nothing to compare.
    uv[0] = uv[1] = 0.0;
    for (int i = 0; i < 15; ++i) values[i] = 0.0;
    if (cap.isNULL()) return;
    CComPtr<ISurface> surface;
    cap.data()->GetSurface(&surface);
    if (!surface) return;
    surface->ReverseEvaluate(point.x(), point.y(), point.z(), uv);
    surface->EvaluateWithDerivatives(uv[0], uv[1], 1, 1, values);
}

}  // namespace

// Tries a cheap comparison of the two surfaces at the end points first. Agreement there settles
// the matter with 1, but a difference is not a refusal: it only hands the decision to
// CheckCapTranslation, as do parameters of exactly (0, 0) on either cap.
int CInteractiveFeature::AreCapsTranslated(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap,
                                           FRPosition start, FRPosition end) {
    double firstUV[2];
    double firstValues[15];
    double secondUV[2];
    double secondValues[15];
    EvaluateCapAt(firstCap, start, firstUV, firstValues);
    EvaluateCapAt(secondCap, end, secondUV, secondValues);
    const bool firstAtOrigin = firstUV[0] == 0.0 && firstUV[1] == 0.0;
    const bool secondAtOrigin = secondUV[0] == 0.0 && secondUV[1] == 0.0;
    if (!firstAtOrigin && !secondAtOrigin) {
        // The derivatives (and the normal) that follow the evaluated point must agree.
        bool same = true;
        // Elements 0 to 2 are the evaluated point itself, which differs between two caps that lie
        // apart, so the comparison starts at 3.
        for (int i = 3; i <= 11 && same; ++i) {
            const double difference = firstValues[i] - secondValues[i];
            same = -FR_KERN_RESABS < difference && difference < FR_KERN_RESABS;
        }
        if (same) return 1;
    }
    return CheckCapTranslation(direction, firstCap, secondCap);
}

// Cylinders, surfaces of revolution and tori are decided by their parameters alone: the second cap
// must be of the same kind and have the same axis direction. For any other first cap, rays are
// sent through m_FeatureSolid, and the caps count as translated when the distances to the exit
// points agree.
int CInteractiveFeature::CheckCapTranslation(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap) {
    const MOD_SURFACE first = firstCap.geometry();
    const MOD_SURFACE second = secondCap.geometry();
    // A null surface, a failed query and a plain no all count as not being of that kind.
    auto is = [](const MOD_SURFACE& surface, HRESULT (ISurface::*question)(SHORT*)) {
        SHORT answer = 0;
        return surface.notNULL() && (surface.data()->*question)(&answer) == S_OK && answer == 1;
    };
    // In all three parameter arrays, elements 3 to 5 hold the axis direction, so one comparison
    // serves every kind.
    auto sameAxis = [](const double* a, const double* b) {
        return FRVector(a[3], a[4], a[5]) == FRVector(b[3], b[4], b[5]);
    };
    if (is(first, &ISurface::IsCylinder)) {
        if (!is(second, &ISurface::IsCylinder)) return 0;
        double a[7] = {};
        double b[7] = {};
        if (first.data()->GetCylinderParameters(a) != S_OK || second.data()->GetCylinderParameters(b) != S_OK) return 0;
        return sameAxis(a, b) ? 1 : 0;
    }
    if (is(first, &ISurface::IsRevolution)) {
        if (!is(second, &ISurface::IsRevolution)) return 0;
        double a[8] = {};
        double b[8] = {};
        if (first.data()->GetRevolutionParameters(a) != S_OK || second.data()->GetRevolutionParameters(b) != S_OK)
            return 0;
        return sameAxis(a, b) ? 1 : 0;
    }
    if (is(first, &ISurface::IsTorus)) {
        if (!is(second, &ISurface::IsTorus)) return 0;
        double a[8] = {};
        double b[8] = {};
        if (first.data()->GetTorusParameters(a) != S_OK || second.data()->GetTorusParameters(b) != S_OK) return 0;
        return sameAxis(a, b) ? 1 : 0;
    }

    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    if (firstCap.GetUVBounds(umin, umax, vmin, vmax) == 0 || first.isNULL()) return 0;
    std::vector<FRPosition> origins;
    std::vector<FRVector> directions;
    const FRVector back = -FRVector(direction);
    // The samples run along the diagonal of the parameter rectangle, leaving out its low corner
    // and including the high one. With u from 0 to 2 the step is 0.1, so u goes from 0.1 to 2.0.
    for (int j = 1; j <= kSampleRays; ++j) {
        const FRParPosition uv(umin + j * (umax - umin) / kSampleRays, vmin + j * (vmax - vmin) / kSampleRays);
        FRPosition point;
        // Origins and directions are filled together, so a skipped sample leaves no gap and a
        // hit's ray index always refers to origins, not to j.
        if (first.eval_UVparam(uv, point) == 0) continue;
        // The parameter rectangle can extend past the trimmed face or over a hole, so the sample
        // is pulled back onto the cap before it is shifted.
        origins.push_back(firstCap.get_closest_point(point) + back * kSampleOffset);
        directions.push_back(back);
    }
    std::vector<RayHit> hits;
    if (FireRaysAtBody(m_FeatureSolid, origins, directions, hits) == 0) return 0;
    bool haveReference = false;
    double reference = 0.0;
    for (const RayHit& hit : hits) {
        double distance = 0.0;
        // Only exit points get a distance. Other hits, and ray indices out of range, keep 0 and
        // are dropped by the next test.
        if (hit.code == hostapi::kRayLeaves && hit.ray >= 0 && hit.ray < static_cast<int>(origins.size()))
            distance = origins[static_cast<std::size_t>(hit.ray)].distance(hit.point);
        if (std::fabs(distance) < FR_RESABS) continue;
        if (!haveReference) {
            haveReference = true;
            // All origins are shifted by the same amount, so the shift cancels out in the
            // comparison. With caps 10 apart each ray measures 9.9999; one that leaves after 8
            // makes the result 0.
            reference = distance;
        } else if (std::fabs(distance - reference) > FR_RESABS) {
            return 0;
        }
    }
    return 1;
}

// The cheap checks come first and the rays last. direction and depth may already be written when a
// later check fails, so they are meaningful only when the result is 1.
int CInteractiveFeature::AnalyseExtrudeBetweenFaces(MOD_FACE first, MOD_FACE second, FRUnitVector& direction,
                                                    double& depth) {
    if (IsFaceSurfaceKindAllowed(first, 5, kAllowedKinds) == 0 || IsFaceSurfaceKindAllowed(second, 5, kAllowedKinds) == 0)
        return 0;
    // A hole that runs through the extrusion opens in both caps, so their numbers of inner loops
    // must be equal.
    if (first.isNULL() || second.isNULL() || first.num_internal_loops() != second.num_internal_loops()) return 0;
    if (IsPrismBetweenCaps(first, second) == 0) return 0;
    FRPosition start(0.0, 0.0, 0.0);
    FRPosition end(0.0, 0.0, 0.0);
    int endsFound = 0;
    direction = GetExtrudeDirectionAndEnds(first, second, start, end, &endsFound);
    // An end point may lie at the origin of the model: only a point that was not found fails.
    if (IsZero(FRVector(direction)) || endsFound == 0) return 0;
    depth = GetPointDistance(start, end);
    if (depth == 0.0) return 0;
    return AreCapsTranslated(direction, first, second, start, end);
}

// With two or more side faces, the direction and ends come from a straight lateral edge of the
// first one. With a single side face, the direction comes from the wall's normals and the ends
// from rays. The result is the zero vector when the cap has no neighbours, and endsFound tells
// whether start and end were set.
FRUnitVector CInteractiveFeature::GetExtrudeDirectionAndEnds(MOD_FACE firstCap, MOD_FACE secondCap, FRPosition& start,
                                                            FRPosition& end, int* endsFound) {
    if (endsFound != nullptr) *endsFound = 0;
    CollectFeatureFacesFromTreeBody();
    const FRPosition interior = InteriorPoint(firstCap);
    const FRUnitVector normal = firstCap.normal(interior);
    MODENT_LIST sides;
    firstCap.get_adjacent_faces(sides, nullptr, nullptr);
    if (sides.num_ents() == 0) return FRUnitVector(0.0, 0.0, 0.0);
    const MOD_FACE first(sides[0]);

    FRVector raw(0.0, 0.0, 0.0);
    if (sides.num_ents() >= 2) {
        MODENT_LIST coedges;
        first.external_loop().all_coedges(coedges);
        for (int i = 0; i < coedges.num_ents(); ++i) {
            const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
            if (coedge.isNULL() || coedge.curve_type() != MIL_LINE) continue;
            start = coedge.start_pos();
            end = coedge.end_pos();
            if (endsFound != nullptr) *endsFound = 1;
            // An edge with exactly one end on the first cap leads away from it, so it runs along
            // the extrusion and the search stops.
            if (LiesOnCap(firstCap, start) != LiesOnCap(firstCap, end)) break;
        }
        // Without a straight edge, start and end still hold the caller's values.
        // AnalyseExtrudeBetweenFaces passes the origin for both, so raw is then zero and no
        // direction results.
        raw = start - end;
    } else {
        // The normals of a straight wall are perpendicular to the extrusion, so the cross product
        // of two that are not parallel runs along it: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
        const FRBox box = m_FeatureSolid.get_box();
        const FRPosition high = first.get_closest_point(box.high());
        const FRPosition low = first.get_closest_point(box.low());
        raw = FRVector(first.normal(high)) * FRVector(first.normal(low));
    }
    FRUnitVector direction = UnitOf(raw);
    double angle = 0.0;
    // The sign of raw depends on which way the edge runs or on the order of the two normals. The
    // direction is therefore turned to the side of the first cap's normal: at 180 degrees it is
    // reversed, at 30 it stays.
    FRVector(normal).angle(FRVector(direction), angle);
    if (angle * 180.0 / FR_PI > 90.0 + FR_KERN_RESABS) direction = -direction;
    // This must follow the turn above, because the ray sent along direction sets start and the
    // opposite one sets end.
    if (sides.num_ents() == 1) {
        const int found = GetExtrudeEndsByRays(direction, firstCap, secondCap, start, end);
        if (endsFound != nullptr) *endsFound = found == 1 ? 1 : 0;
    }
    return direction;
}

// Sends two rays from the centre of mass, one each way along the extrusion, and takes the points
// where they leave the solid as start and end. If a ray yields no hits at all,
// GetExtrudeEndsFromSweptCap is tried instead.
int CInteractiveFeature::GetExtrudeEndsByRays(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap,
                                              FRPosition& start, FRPosition& end) {
    // Filling the holes alters the body, so the work is done on a copy and m_FeatureSolid stays as
    // it is.
    MOD_BODY copy = m_FeatureSolid.copy();
    if (copy.isNULL()) return 0;
    const FRPosition interior = InteriorPoint(firstCap);
    MODENT_LIST faces;
    copy.all_faces(faces);
    MOD_FACE onCopy;
    // firstCap belongs to another body than the copy, so its counterpart is found as the copy's
    // face that holds the same interior point.
    for (int i = 0; i < faces.num_ents() && onCopy.isNULL(); ++i)
        if (MOD_FACE(faces[i]).isOnFace(interior, 0) == 1) onCopy = MOD_FACE(faces[i]);
    if (onCopy.isNULL()) return 0;
    if (firstCap.num_internal_loops() > 0) {
        // The holes of the cap are filled so that the centre of mass lies in material.
        MODENT_LIST holes;
        MODENT_LIST loops;
        onCopy.all_loops(loops);
        for (int i = 0; i < loops.num_ents(); ++i) {
            const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
            if (loop.is_external() == 1) continue;
            // The faces next to an inner loop are the walls of that hole; they are gathered over
            // all inner loops and deleted in one go.
            loop.all_adjacent_faces(holes);
        }
        // The deletion is tried with the last argument 1 and then 0; only when both attempts fail
        // is the search given up.
        if (DeleteFacesInHost(copy, holes, 1) == 0 && DeleteFacesInHost(copy, holes, 0) == 0) return 0;
    }
    FRPosition centre;
    double volume = 0.0;
    // For a tube of height 10 standing on z = 0, the centre of mass is at z = 5 on the axis,
    // inside the empty bore. Once the bore is filled, the rays leave at z = 10 and z = 0.
    if (copy.get_mass_properties(centre, volume) == 0) return 0;
    std::vector<RayHit> hits;
    // Gives 1 with the first exit point, 0 when there are hits but none is an exit, and -1 when
    // there are no hits. Only -1 leads to the fallback.
    auto leaving = [&](const FRVector& along, FRPosition& point) {
        if (FireRaysAtBody(copy, {centre}, {along}, hits) == 0) return -1;
        for (const RayHit& hit : hits)
            if (hit.code == hostapi::kRayLeaves) {
                point = hit.point;
                return 1;
            }
        return 0;
    };
    const int forward = leaving(FRVector(direction), start);
    if (forward < 0) return GetExtrudeEndsFromSweptCap(FRVector(direction), copy, onCopy, start, end);
    if (forward == 0) return 0;
    const int backward = leaving(-FRVector(direction), end);
    // The fallback sets both ends itself, so the start found by the forward ray is replaced when
    // it succeeds.
    if (backward < 0) return GetExtrudeEndsFromSweptCap(FRVector(direction), copy, onCopy, start, end);
    return backward;
}

// Finds a point beyond the cap and shoots back from there. For a body from z = 0 to 10 with the
// cap on top, the sweep reaches z = 60 and its centre is at 35. The ray upwards leaves it at 60,
// and the ray back down enters the body at 10, which becomes start, and leaves it at 0, which
// becomes end.
int CInteractiveFeature::GetExtrudeEndsFromSweptCap(FRVector direction, MOD_BODY body, MOD_FACE face,
                                                    FRPosition& start, FRPosition& end) {
    const MOD_BODY swept = ExtrudeFaceInHost(face, direction, kSweptCapLength);
    if (swept.isNULL()) return 0;
    FRPosition centre;
    double volume = 0.0;
    if (swept.get_mass_properties(centre, volume) == 0) return 0;
    std::vector<RayHit> hits;
    if (FireRaysAtBody(swept, {centre}, {direction}, hits) == 0) return 0;
    const RayHit* out = nullptr;
    for (const RayHit& hit : hits)
        if (out == nullptr && hit.code == hostapi::kRayLeaves) out = &hit;
    if (out == nullptr) return 0;
    // The point is copied because out points into hits, which the next FireRaysAtBody call clears.
    const FRPosition from = out->point;
    // Exactly two hits are needed, one entering and one leaving. More would mean that the ray
    // crosses several stretches of material, and the ends would be ambiguous.
    if (FireRaysAtBody(body, {from}, {-direction}, hits) != 2) return 0;
    bool haveStart = false;
    bool haveEnd = false;
    for (const RayHit& hit : hits) {
        if (hit.code == hostapi::kRayEnters) {
            start = hit.point;
            haveStart = true;
        } else if (hit.code == hostapi::kRayLeaves) {
            end = hit.point;
            haveEnd = true;
        }
    }
    // Two hits of the same kind pass the count above but set only one end, so both flags are
    // checked.
    return haveStart && haveEnd ? 1 : 0;
}
