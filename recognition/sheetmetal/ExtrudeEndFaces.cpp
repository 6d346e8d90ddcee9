// End faces of extrusion-shaped solids from their face counts, loops and neighbours.
#include "recognition/sheetmetal/ExtrudeEndFaces.h"

#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <vector>

namespace {

// The order of all_faces is kept, and it decides which end face becomes first and which pair or
// tie wins below. A null body gives an empty vector, which the face-count checks of the three
// finders turn into 0.
std::vector<MOD_FACE> FacesOf(const MOD_BODY& body) {
    std::vector<MOD_FACE> faces;
    MODENT_LIST all;
    if (body.notNULL()) body.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) faces.emplace_back(all[i]);
    return faces;
}

bool Planar(const MOD_FACE& face) { return face.surf_type() == MIL_PLANE; }

// The answer is exactly 0 or 1 so that a caller can add two of them up; adjacent starts at 0, so a
// query that leaves it unset counts as not adjacent.
int SharesEdge(const MOD_FACE& a, const MOD_FACE& b) {
    int adjacent = 0;
    a.IsAdjacent(b, adjacent);
    return adjacent == 1 ? 1 : 0;
}

/// How often the face across changes going round each loop of the face.
int NeighbourChanges(const MOD_FACE& face) {
    MODENT_LIST loops;
    face.all_loops(loops);
    int changes = 0;
    for (int i = 0; i < loops.num_ents(); ++i) {
        MODENT_LIST coedges;
        MOD_LOOP(static_cast<IUnknown*>(loops[i])).all_coedges(coedges);
        const int n = coedges.num_ents();
        for (int k = 0; k < n && n > 1; ++k) {
            const MOD_FACE here = MOD_COEDGE(static_cast<IUnknown*>(coedges[k])).owner_face_partner();
            // The modulo closes the loop: with four coedges the last one is compared with the
            // first. A square face with four different neighbours gives 4, while two successive
            // coedges against the same neighbour add nothing between them.
            const MOD_FACE next = MOD_COEDGE(static_cast<IUnknown*>(coedges[(k + 1) % n])).owner_face_partner();
            if (here != next) ++changes;
        }
    }
    return changes;
}

}  // namespace

int FindTriangularPrismEndFaces(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(solid);
    // Two ends and three sides make five. The edge count below then tells them apart: a square
    // pyramid has five faces too, but its four triangles fail the test for exactly two.
    if (faces.size() != 5) return 0;
    std::vector<MOD_FACE> ends;
    for (const MOD_FACE& face : faces)
        if (Planar(face) && face.num_edges() == 3) ends.push_back(face);
    if (ends.size() != 2) return 0;
    first = ends[0];
    second = ends[1];
    return 1;
}

int FindBlockEndFaces(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(solid);
    if (faces.empty() || faces.size() > 6) return 0;
    std::vector<MOD_FACE> planes;
    for (const MOD_FACE& face : faces) {
        if (!Planar(face)) continue;
        // One planar face with a second loop, such as a face with a hole in it, refuses the whole
        // solid, not just that face.
        if (face.num_loops() != 1) return 0;
        planes.push_back(face);
    }
    // Pairs are tried in face order and the first opposed one wins, so a block with three such
    // pairs is not judged by size. For unit normals the limit allows a deviation of about 4.5e-5
    // radians.
    for (std::size_t i = 0; i < planes.size(); ++i)
        for (std::size_t k = i + 1; k < planes.size(); ++k)
            if ((planes[i].planar_normal() % planes[k].planar_normal()) < -1.0 + 1e-9) {
                first = planes[i];
                second = planes[k];
                return 1;
            }
    return 0;
}

int FindExtrudeEndFacesByNeighbourCount(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second) {
    const std::vector<MOD_FACE> faces = FacesOf(solid);
    if (faces.size() < 3) return 0;
    // Starting below zero lets a face with no changes at all, such as a disc bounded by one edge,
    // still take a place.
    int best = -1;
    int next = -1;
    MOD_FACE bestFace;
    MOD_FACE nextFace;
    for (const MOD_FACE& face : faces) {
        const int changes = NeighbourChanges(face);
        // A new leader pushes the old one into second place. In a hexagonal prism the sides count
        // 4 and the ends 6: the first end takes best, and the second, equal but not greater, takes
        // next from a side.
        if (changes > best) {
            next = best;
            nextFace = bestFace;
            best = changes;
            bestFace = face;
        } else if (changes > next) {
            next = changes;
            nextFace = face;
        }
    }
    if (bestFace.isNULL() || nextFace.isNULL() || bestFace.num_edges() != nextFace.num_edges()) return 0;
    first = bestFace;
    second = nextFace;
    return 1;
}

int AreSideFacesBetweenEndFaces(const MOD_BODY& body, const MOD_FACE& first, const MOD_FACE& second, int either) {
    if (body.isNULL() || first.isNULL() || second.isNULL()) return 0;
    for (const MOD_FACE& face : FacesOf(body)) {
        if (face == first || face == second) continue;
        const int touches = SharesEdge(face, first) + SharesEdge(face, second);
        // The sum runs from 0 to 2, so the limit of 2 demands contact with both ends and 1 accepts
        // either. A body with no faces besides the two passes.
        if (touches < (either != 0 ? 1 : 2)) return 0;
    }
    return 1;
}
