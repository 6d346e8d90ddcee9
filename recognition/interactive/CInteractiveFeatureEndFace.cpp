// CInteractiveFeature: the end face of an extrude found from the extrude's own faces, for a
// request that names the feature's faces but marks no face as the one it stands on.
#include "recognition/interactive/CInteractiveFeature.h"

#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"

namespace {

bool Contains(const MODENT_LIST& list, const MOD_FACE& face) {
    for (int i = 0; i < list.num_ents(); ++i)
        if (MOD_FACE(list[i]) == face) return true;
    return false;
}

bool AllAmong(const MODENT_LIST& faces, const MODENT_LIST& among) {
    for (int i = 0; i < faces.num_ents(); ++i)
        if (!Contains(among, MOD_FACE(faces[i]))) return false;
    return faces.num_ents() > 0;
}

/// The faces across the face's outer loop: the side faces of a cap, whatever its holes.
MODENT_LIST OuterNeighbours(const MOD_FACE& face) {
    MODENT_LIST neighbours;
    const MOD_LOOP outer = face.external_loop();
    if (outer.notNULL()) outer.all_adjacent_faces(neighbours);
    return neighbours;
}

/// The one face of the list that the test accepts; null when none or several do.
template <typename Test>
MOD_FACE TheOnly(const MODENT_LIST& faces, Test test) {
    MOD_FACE found;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL() || !test(face)) continue;
        if (found.notNULL()) return MOD_FACE();
        found = face;
    }
    return found;
}

/// The cap of an extrude's faces: the face given alone, else the one face all of whose
/// neighbours were given too, else (a cap whose holes' walls were left out) the one whose
/// outer loop's neighbours were.
MOD_FACE CapOf(const MODENT_LIST& faces) {
    if (faces.num_ents() == 1) return MOD_FACE(faces[0]);
    const MOD_FACE enclosed = TheOnly(faces, [&faces](const MOD_FACE& face) {
        MODENT_LIST neighbours;
        face.get_adjacent_faces(neighbours, nullptr, nullptr);
        return AllAmong(neighbours, faces);
    });
    if (enclosed.notNULL()) return enclosed;
    return TheOnly(faces, [&faces](const MOD_FACE& face) { return AllAmong(OuterNeighbours(face), faces); });
}

}  // namespace

int CInteractiveFeature::FindExtrudeEndFace(const MODENT_LIST& faces, MOD_FACE& endFace, MOD_FACE* cap) const {
    endFace = MOD_FACE();
    const MOD_FACE top = CapOf(faces);
    if (top.isNULL()) return 0;
    const MODENT_LIST sides = OuterNeighbours(top);
    if (sides.num_ents() == 0) return 0;
    // The end face lies across the side faces from the cap: among the first side's
    // neighbours, the one that every side face reaches and that bounds the band with the cap.
    MODENT_LIST across;
    MOD_FACE(sides[0]).get_adjacent_faces(across, nullptr, nullptr);
    const MOD_FACE end = TheOnly(across, [&](const MOD_FACE& face) {
        if (face == top || Contains(sides, face) || Contains(faces, face)) return false;
        return IsSideFaceBand(top, face, sides) == 1;
    });
    if (end.isNULL()) return 0;
    endFace = end;
    if (cap != nullptr) *cap = top;
    return 1;
}
