// The profile-face overlap test and its sheet and slab constructions.
#include "features/ProfileFaceChecks.h"

#include "modeler/FacePredicates.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <vector>

namespace {
// Parallel faces lying closer together than this also clash: with overlapping outlines 0.004 apart
// along the normal, the slabs span 0 to 0.01 and 0.004 to 0.014 and share volume.
constexpr double kSlabLength = 0.01;
}  // namespace

int MakeProfileSheetFromFace(MOD_FACE face, MOD_BODY& sheet) {
    if (face.isNULL()) return 0;
    const MOD_LOOP outer = face.external_loop();
    if (outer.isNULL()) return 0;
    MODENT_LIST coedges;
    outer.all_coedges(coedges);
    MODENT_LIST edges;
    // Inner loops are left out, so holes are filled. A face lying inside another face's hole
    // therefore counts as overlapping it.
    for (int i = 0; i < coedges.num_ents(); ++i) edges.add(MOD_COEDGE(coedges[i]).edge());
    MOD_BODY made = MIL_MODELER().CreateProfileSheetBody(edges, nullptr, edges.num_ents(), face.planar_normal(), 0);
    if (made.isNULL()) return 0;
    sheet = made;
    return 1;
}

int SweepFaceOuterLoop(MOD_BODY body, const FRVector& direction, double length, double parameter, MOD_BODY& result) {
    const MOD_FACE face = body.face();
    if (face.isNULL()) return 0;
    const MOD_LOOP outer = face.external_loop();
    if (outer.isNULL()) return 0;
    MOD_BODY swept = outer.sweep(direction * length, parameter, nullptr);
    if (swept.isNULL()) return 0;
    result = swept;
    return 1;
}

int CheckProfileFacesDisjoint(MODENT_LIST faces, int /*unused*/) {
    if (faces.num_ents() == 0) return 0;
    const MOD_FACE first(faces[0]);
    // Only the first face is tested for planarity here, because its normal sets the sweep
    // direction for every slab.
    if (first.isNULL() || !IsPlanarFace(first)) return 0;
    const FRVector normal(first.planar_normal());
    std::vector<MOD_BODY> slabs;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_BODY sheet;
        MOD_BODY slab;
        // A face that gives no slab cannot be shown apart from the others.
        if (MakeProfileSheetFromFace(MOD_FACE(faces[i]), sheet) == 0 ||
            SweepFaceOuterLoop(sheet, normal, kSlabLength, 0.0, slab) == 0)
            return 0;
        slabs.push_back(slab);
    }
    // Each pair is tested once: three slabs give (0,1), (0,2) and (1,2). A single face has no pair
    // and passes.
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        for (std::size_t j = i + 1; j < slabs.size(); ++j) {
            // Both operands are copies, so the stored slabs stay whole for the pairs still to
            // come.
            MOD_BODY common = slabs[i].copy();
            if (common.intersect(slabs[j].copy()) >= 1) return 0;
        }
    }
    return 1;
}
