// The shape tests of the extrude recognisers.
#include "recognition/interactive/ExtrudeShapeTests.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/BodyAndFaceKindTests.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"
#include "recognition/sheetmetal/ExtrudeEndFaces.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Finds the two opposed planar faces that can serve as the ends of an extrude, and supplies the
// face, loop and plane tests behind that search. Some searches pair planar faces by opposite
// normals with PairOpposed and then choose one pair; others count neighbours or holes and accept
// only when exactly two faces stand out. Results go into the caller's face arguments, which may be
// partly filled when a search gives 0, so they should be read only after a 1. SelectPair also
// depends on the active document, whose sheet-metal state changes the choice.
constexpr double kAngleTolerance = 1e-6;
constexpr double kDirectionTolerance = 1e-6;

// A null body gives an empty vector, so the searches built on it end with 0 without a null test of
// their own.
std::vector<MOD_FACE> FacesOf(const MOD_BODY& body) {
    std::vector<MOD_FACE> faces;
    if (body.isNULL()) return faces;
    MODENT_LIST list;
    body.all_faces(list);
    for (int i = 0; i < list.num_ents(); ++i) faces.emplace_back(static_cast<IUnknown*>(list[i]));
    return faces;
}

/// Planar by the surface kinds, which also takes free-form faces found to be planes.
bool IsPlanarKind(const MOD_FACE& face) {
    const int planar[] = {1};
    return IsFaceSurfaceKindInList(face, 1, planar) == 1;
}

/// The two chosen faces are opposed and bound the same outline: as many edges, or as many
/// neighbour changes round their first loops.
int AreMatchingOpposedFaces(int chosen, const MOD_FACE& first, const MOD_FACE& second) {
    // With one chosen face the second was not filled by the search, and with three or more it
    // holds just the latest, so only a count of two describes a real pair.
    if (chosen != 2) return 0;
    if (AreFacesOpposed(first, second) != 1) return 0;
    if (first.num_edges() == second.num_edges()) return 1;
    return CountLoopNeighbourChanges(first) == CountLoopNeighbourChanges(second) ? 1 : 0;
}

// A planar face in the pairing. The partner is an index into the same vector, -1 while unpaired,
// so the vector must not be reordered or shortened between pairing and selection. The visited mark
// keeps a pair from being weighed twice.
struct Candidate {
    MOD_FACE face;
    FRUnitVector normal;
    int partner = -1;
    bool visited = false;
};

/// Fewer than three or more than six faces, or a planar face with more than one loop: no pair.
bool HasOpposedSearchShape(const std::vector<MOD_FACE>& faces) {
    if (faces.size() < 3 || faces.size() > 6) return false;
    for (const MOD_FACE& face : faces)
        if (IsPlanarFace(face) && face.num_loops() != 1) return false;
    return true;
}

/// Pairs each candidate with the later candidates facing it; a later opposed candidate can take
/// an earlier one again, which keeps its first partner. True when some pair was made.
bool PairOpposed(std::vector<Candidate>& candidates) {
    bool paired = false;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (candidates[k].partner >= 0) continue;
        for (std::size_t l = k + 1; l < candidates.size(); ++l) {
            if (candidates[l].partner >= 0) continue;
            // Unit normals that are opposed have a dot product of -1, so adding 1 gives about 0.
            // The inner loop goes on after a match: with normals +z, -z, -z, the first face is
            // paired with the second and then with the third, ending with partner 2, while both
            // others keep partner 0.
            if (std::fabs(candidates[k].normal % candidates[l].normal + 1.0) < kDirectionTolerance) {
                candidates[k].partner = static_cast<int>(l);
                candidates[l].partner = static_cast<int>(k);
                paired = true;
            }
        }
    }
    return paired;
}

// Accepts right-angled walls at once; otherwise the edges must share one angle, and that angle
// must lie within the draft limits. The angle is used only when GetUniformEdgeAngle has succeeded.
bool MeetsWallsSquareOrDrafted(const MOD_FACE& face) {
    if (IsSquareFace(face) == 1) return true;
    double angle = 0.0;
    return GetUniformEdgeAngle(face, angle) == 1 && IsDraftInExtrudeLimits(angle) == 1;
}

/// The pair chosen among the paired candidates: in a sheet-metal part the last one whose face
/// has no edge of the sheet's thickness, else the one of largest area.
int SelectPair(std::vector<Candidate>& candidates, MOD_FACE& first, MOD_FACE& second) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    // Without an application or an active document the part counts as ordinary, and the area rule
    // applies.
    const bool sheetMetal = document != nullptr && document->m_SheetMetal.m_bIsSheetMetal == 1;
    const double thickness = document != nullptr ? document->m_SheetMetal.m_dValue : 0.0;
    int chosen = -1;
    double largest = 0.0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        Candidate& candidate = candidates[k];
        if (candidate.visited || candidate.partner < 0) continue;
        if (MeetsWallsSquareOrDrafted(candidate.face)) {
            if (sheetMetal) {
                if (HasNoEdgeOfLength(candidate.face, thickness) == 1) chosen = static_cast<int>(k);
            } else {
                const double area = candidate.face.area(0.001);
                // The strict comparison keeps the earlier of two equal areas. In a 10 x 10 x 2 box
                // the pairs measure 100, 20 and 20, so the 10 x 10 pair wins.
                if (area > largest) {
                    largest = area;
                    chosen = static_cast<int>(k);
                }
            }
        }
        // Both faces are marked even when the wall test failed, so the partner is not tried in
        // place of a rejected face.
        candidate.visited = true;
        candidates[static_cast<std::size_t>(candidate.partner)].visited = true;
    }
    if (chosen < 0) return 0;
    first = candidates[static_cast<std::size_t>(chosen)].face;
    second = candidates[static_cast<std::size_t>(candidates[static_cast<std::size_t>(chosen)].partner)].face;
    return 1;
}

// The normal is asked for only after the face has passed as planar; partner and visited keep their
// defaults.
std::vector<Candidate> PlanarCandidates(const std::vector<MOD_FACE>& faces) {
    std::vector<Candidate> candidates;
    for (const MOD_FACE& face : faces)
        if (IsPlanarKind(face)) candidates.push_back({face, face.planar_normal()});
    return candidates;
}

}  // namespace

// Keeps the planar faces with the highest count of neighbour changes. A higher count restarts the
// choice, an equal one adds to it. In a hexagonal prism the sides count 4 and the ends 6, so the
// first end discards the sides met so far and the second end makes two. In a cube all six faces
// tie at 4, which gives 0.
int FindEndFacesByNeighbourCount(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(body);
    if (faces.size() < 3) return 0;
    int best = 0;
    int chosen = 0;
    for (const MOD_FACE& face : faces) {
        const int changes = CountFaceNeighbourChanges(face);
        if (!IsPlanarKind(face) || changes < best) continue;
        if (changes > best) chosen = 0;
        if (chosen == 0)
            first = face;
        else
            second = face;
        ++chosen;
        best = changes;
    }
    return AreMatchingOpposedFaces(chosen, first, second);
}

int FindOpposedEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(body);
    if (!HasOpposedSearchShape(faces)) return 0;
    std::vector<Candidate> candidates = PlanarCandidates(faces);
    if (!PairOpposed(candidates)) return 0;
    if (SelectPair(candidates, first, second) == 0) return 0;
    int draft = 0;
    double angle = 0.0;
    // Draft and angle are not passed on; only the success of the measurement matters. If it fails,
    // the prism search starts again from the body and overwrites both faces.
    if (GetExtrudeDraftFromEndFaces(first, second, draft, angle) == 1) return 1;
    return FindPrismEndFaces(body, first, second);
}

// Faces that IsRectangularFace refuses are preferred when there are exactly two: in a triangular
// prism the three rectangular sides drop out and the two triangles remain. A box leaves none, so
// all its planar faces compete instead.
int FindPrismEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(body);
    if (!HasOpposedSearchShape(faces)) return 0;
    std::vector<Candidate> others;
    for (const MOD_FACE& face : faces)
        if (!IsRectangularFace(face)) others.push_back({face, face.planar_normal()});
    std::vector<Candidate> candidates = others.size() == 2 ? others : PlanarCandidates(faces);
    if (!PairOpposed(candidates)) return 0;
    return SelectPair(candidates, first, second);
}

// Picks the pair whose normal runs along the direction, with no test of walls or area; if several
// pairs do, the last one wins.
int FindEndFacesAlongDirection(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second,
                               const FRUnitVector& direction) {
    const std::vector<MOD_FACE> faces = FacesOf(body);
    if (!HasOpposedSearchShape(faces)) return 0;
    std::vector<Candidate> candidates = PlanarCandidates(faces);
    if (!PairOpposed(candidates)) return 0;
    int chosen = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        Candidate& candidate = candidates[k];
        if (candidate.visited || candidate.partner < 0) continue;
        const double along = candidate.normal % direction;
        // Either sign is accepted, so the first face may look along the direction or against it.
        if (std::fabs(along - 1.0) < kDirectionTolerance || std::fabs(along + 1.0) < kDirectionTolerance)
            chosen = static_cast<int>(k);
        candidate.visited = true;
        candidates[static_cast<std::size_t>(candidate.partner)].visited = true;
    }
    if (chosen < 0) return 0;
    first = candidates[static_cast<std::size_t>(chosen)].face;
    second = candidates[static_cast<std::size_t>(candidates[static_cast<std::size_t>(chosen)].partner)].face;
    return 1;
}

// Needs exactly two planar faces with inner loops, opposed, with equal numbers of holes and of
// edges. A plain tube passes: each end has one hole and as many edges as the other. A third holed
// planar face makes it 0.
int FindHoledEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second) {
    int chosen = 0;
    int firstHoles = 0;
    int secondHoles = 0;
    for (const MOD_FACE& face : FacesOf(body)) {
        const int holes = face.num_internal_loops();
        if (!IsPlanarKind(face) || holes < 1) continue;
        if (chosen == 0) {
            first = face;
            firstHoles = holes;
        } else {
            second = face;
            secondHoles = holes;
        }
        ++chosen;
    }
    if (chosen != 2 || AreFacesOpposed(first, second) != 1) return 0;
    return firstHoles == secondHoles && first.num_edges() == second.num_edges() ? 1 : 0;
}

// Returns the first planar face of the body lying in the given face's plane. The face itself is
// not left out, so one taken from this same body can match itself.
int FindCoplanarFace(const MOD_BODY& body, const MOD_FACE& face, MOD_FACE& coplanar) {
    FRPosition point;
    if (!IsPlanarFace(face) || GetFirstLoopStartPoint(face, point) == 0) return 0;
    const FacePlane plane{point, face.planar_normal()};
    for (const MOD_FACE& other : FacesOf(body)) {
        if (!IsPlanarFace(other)) continue;
        FRPosition start;
        if (GetFirstLoopStartPoint(other, start) == 0) return 0;
        const FacePlane otherPlane{start, other.planar_normal()};
        // Coplanar faces may look opposite ways, and ArePlanesCoincident demands equal normals, so
        // the reversed plane is tried too.
        if (ArePlanesCoincident(plane, otherPlane) == 1 || ArePlanesCoincident(plane, GetReversedPlane(otherPlane)) == 1) {
            coplanar = other;
            return 1;
        }
    }
    return 0;
}

// Square refers to the walls, not the outline: at the middle of each edge, in inner loops too, the
// angle must be 90 or 270 degrees within 1e-6 radians. One slanted wall gives 0.
int IsSquareFace(const MOD_FACE& face) {
    if (face.isNULL() || face.num_edges() == 0) return 0;
    constexpr double kRight = std::numbers::pi / 2.0;
    constexpr double kReflex = 3.0 * std::numbers::pi / 2.0;
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        if (loop.isNULL()) return 0;
        const MOD_COEDGE start = loop.start();
        MOD_COEDGE coedge = start;
        // The test stands at the end because the walk begins on the very coedge that stops it. The
        // null check ends the walk on an open loop.
        do {
            if (coedge.isNULL()) return 0;
            double angle = 0.0;
            coedge.edge_mid_convexity(angle);
            if (std::fabs(angle - kRight) > kAngleTolerance && std::fabs(angle - kReflex) > kAngleTolerance) return 0;
            coedge = coedge.next();
        } while (coedge != start);
    }
    return 1;
}

int HasFaceWithInnerLoop(const MOD_BODY& body) {
    for (const MOD_FACE& face : FacesOf(body))
        if (face.num_internal_loops() > 0) return 1;
    return 0;
}

// A face without edges gives 1, as nothing there matches the length.
int HasNoEdgeOfLength(const MOD_FACE& face, double length) {
    MODENT_LIST edges;
    face.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i)
        if (std::fabs(MOD_EDGE(static_cast<IUnknown*>(edges[i])).length() - length) < FR_RESABS) return 0;
    return 1;
}

// Counts, over all loops, the steps from one coedge to the next where the neighbouring face
// changes. A square face with one side split into two edges has five coedges but counts 4, because
// both halves border the same face.
int CountFaceNeighbourChanges(const MOD_FACE& face) {
    MODENT_LIST loops;
    face.all_loops(loops);
    int changes = 0;
    for (int i = 0; i < loops.num_ents(); ++i) {
        MODENT_LIST coedges;
        MOD_LOOP(static_cast<IUnknown*>(loops[i])).all_coedges(coedges);
        for (int j = 0; j < coedges.num_ents(); ++j) {
            const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[j]));
            const MOD_COEDGE next = coedge.next();
            if (next.isNULL()) continue;
            if (coedge.owner_face_partner() != next.owner_face_partner()) ++changes;
        }
    }
    return changes;
}

// Looks at the first loop only, unlike CountFaceNeighbourChanges. A face with a single edge is
// given 1 outright, since comparing that edge with itself would count 0.
int CountLoopNeighbourChanges(const MOD_FACE& face) {
    const int edges = face.num_edges();
    if (edges == 0) return 0;
    if (edges == 1) return 1;
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return 0;
    const MOD_COEDGE first = loop.start();
    int changes = 0;
    MOD_COEDGE previous = first;
    // The edge count covers the whole face, so it bounds the walk round this one loop even if the
    // loop does not come back to its start.
    for (int i = 0; i < edges + 1 && previous.notNULL(); ++i) {
        const MOD_COEDGE coedge = previous.next();
        if (coedge.isNULL()) break;
        if (!(coedge.owner_face_partner() == previous.owner_face_partner())) ++changes;
        // Tested after the comparison, so the closing step from the last coedge to the first is
        // counted as well.
        if (coedge == first) break;
        previous = coedge;
    }
    return changes;
}

int GetFirstLoopStartPoint(const MOD_FACE& face, FRPosition& point) {
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return 0;
    const MOD_COEDGE start = loop.start();
    if (start.isNULL()) return 0;
    point = start.start_pos();
    return 1;
}

// Normals must agree in direction as well as line, then the offset along the normal must be below
// 1e-6. With normal +z, the points (0,0,5) and (3,4,5) differ only within the plane, so the planes
// coincide.
int ArePlanesCoincident(const FacePlane& p, const FacePlane& q) {
    if ((FRVector(p.normal) - FRVector(q.normal)).len() > 1e-9) return 0;
    return std::fabs((p.point - q.point) % p.normal) < 1e-6 ? 1 : 0;
}

FacePlane GetReversedPlane(const FacePlane& plane) { return {plane.point, -plane.normal}; }

// Only straight edges count. Lengths 10, 2, 10, 2 give 1 with shortest 2; a square of side 5 gives
// 0 because four edges tie, though shortest is still set to 5. Without a straight edge, shortest
// is left untouched.
int HasTwoShortestLineEdges(const MOD_FACE& face, double& shortest) {
    MODENT_LIST edges;
    face.all_edges(edges);
    int count = 0;
    double minimum = 0.0;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        if (edge.analytic_type() != MIL_LINE) continue;
        const double length = edge.length();
        // An edge must be shorter by more than FR_RESABS to restart the count; a smaller
        // difference is treated as a tie below.
        if (count == 0 || length < minimum - FR_RESABS) {
            minimum = length;
            count = 1;
        } else if (std::fabs(length - minimum) < FR_RESABS) {
            ++count;
        }
    }
    if (count == 0) return 0;
    shortest = minimum;
    return count == 2 ? 1 : 0;
}

// The end face must come in null, because a null end is how the lack of a match is recognised.
// Only the first opposed face is compared by edges or neighbour changes; if it differs, later
// faces are not tried.
int FindOppositeEndFace(const MOD_BODY& body, MOD_FACE face, MOD_FACE& end) {
    if (face.isNULL()) return 0;
    const FRUnitVector normal = face.normal(face.getPointOnFace());
    for (const MOD_FACE& other : FacesOf(body)) {
        if (other == face) continue;
        const double d = other.normal(other.getPointOnFace()) % normal;
        // The lower bound leaves room for rounding, which can take the product of two unit normals
        // slightly below -1.
        if (d > -1.0 - FR_RESABS && d < -1.0 + FR_RESABS) {
            end = other;
            break;
        }
    }
    if (end.isNULL()) return 0;
    if (face.num_edges() == end.num_edges()) return 1;
    return CountLoopNeighbourChanges(face) == CountLoopNeighbourChanges(end) ? 1 : 0;
}

// Gives 0 when a neighbouring cylinder's axis lies parallel to the face, as with a rounding along
// one of its edges, where normal and axis have product 0. The wall of a round hole drilled
// straight into the face has product 1 or -1 and is accepted. The face must be planar.
int HasNoCrossingCylinderNeighbour(const MOD_FACE& face) {
    const FRUnitVector normal = face.planar_normal();
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent, nullptr, nullptr);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        FRPosition axisPoint;
        FRUnitVector axis;
        double radius = 0.0;
        if (MOD_FACE(static_cast<IUnknown*>(adjacent[i])).get_analytic_cyl_params(axisPoint, axis, radius) == 0)
            continue;
        const double along = normal % axis;
        if (along >= -FR_RESABS && along <= FR_RESABS) return 0;
    }
    return 1;
}
