// Candidate hole kinds by the edge counts of the hole profile's half-section.
#include "recognition/holes/HoleCandidateKinds.h"

#include "geometry/AFR_Lin_List.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/holes/CHoleProfile.h"

#include <memory>

namespace {

/// One shape rule: the edge counts (-1: not tested) and the kinds it allows, in order.
struct Rule {
    int total, axial, radial, oblique;
    int kinds[2];
    int count;
};

// Each row's counts are those the kind's profile reader accepts. A counterdrilled hole and a
// counterbored hole with a drill point have the same counts: both are candidates.
constexpr Rule kRules[] = {
    {4, 2, 2, -1, {0, 0}, 1},  // simple
    {4, 2, 1, 1, {5, 0}, 1},   // simple drilled
    {4, 1, 2, 1, {1, 0}, 1},   // tapered
    {4, 1, 1, 2, {6, 0}, 1},   // tapered drilled
    {5, 2, 2, 1, {3, 0}, 1},   // countersunk
    {5, 2, 1, 2, {8, 0}, 1},   // countersunk drilled
    {6, 3, 3, -1, {2, 0}, 1},  // counterbored
    {6, 3, 2, 1, {4, 7}, 2},   // counterdrilled, then counterbored drilled
    {6, 3, 1, 2, {9, 0}, 1},   // counterdrilled drilled
};

int KindsOfFaces(const MODENT_LIST& faces, int*& kinds, int& count) {
    kinds = nullptr;
    count = 0;
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    if (BuildHoleProfileFromFaces(faces, built, sheet) != 1 || built == nullptr) return 0;
    const std::unique_ptr<CHoleProfile> profile(built);
    AFR_Lin_List axial, radial, oblique;
    if (ClassifyHoleProfileSegments(built, axial, radial, oblique) != 1) return 0;
    const int a = axial.num_entry(), r = radial.num_entry(), o = oblique.num_entry();
    const int t = a + r + o;
    for (const Rule& rule : kRules) {
        if (rule.total != t || rule.axial != a || rule.radial != r || (rule.oblique >= 0 && rule.oblique != o)) continue;
        kinds = new int[10]();
        for (int i = 0; i < rule.count; ++i) kinds[i] = rule.kinds[i];
        count = rule.count;
        return 1;
    }
    return 0;
}

}  // namespace

int GetCandidateHoleKinds(MOD_BODY& solid, FRUnitVector, int*& kinds, int& count) {
    kinds = nullptr;
    count = 0;
    MODENT_LIST faces;
    solid.all_faces(faces);
    return KindsOfFaces(faces, kinds, count);
}

int GetCandidateHoleKindsFromFaces(MODENT_LIST& faces, FRUnitVector, int*& kinds, int& count) {
    return KindsOfFaces(faces, kinds, count);
}
