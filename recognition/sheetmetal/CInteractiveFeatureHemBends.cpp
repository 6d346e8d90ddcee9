// CInteractiveFeature: the bends of a hem measured through the engine's fillet recogniser,
// each bend face alone as a constant-radius fillet with its two spring edges.
#include "recognition/interactive/CInteractiveFeature.h"

#include "geometry/FRConstants.h"
#include "platform/engine/CflEngine.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "recognition/sheetmetal/HemRecognition.h"

#include <cmath>

namespace {

// Neither 0 nor 1, so a flag left behind by a failed RecognizeHemBend cannot be taken for an outer
// or an inner bend.
constexpr int kKindNotSet = 8;

/// The fillet controls of a hem's bend: any turn short of a whole one, one face alone.
struct HemFilletControls {
    CflFilletControls fillet;
    CflInteractiveControls interactive;
    HemFilletControls() {
        fillet.SetMinCurvature(0.001);
        fillet.SetDiffCurvature(0.001);
        // About 6.18 radians or 354 degrees, which leaves room for half turns, teardrops and
        // rolls.
        fillet.SetMaxAngleChain(2 * PI - 0.1);
        fillet.SetMaxAngleIsolated(2 * PI - 0.1);
        fillet.SetFilletTol(0.01);
        // Propagation is off so that the recogniser stays on the given face and does not take in
        // its neighbours.
        interactive.SetLocalPropagation(0);
    }
};

/// The engine's features and chains of one bend, released whichever way the reading ends.
struct BendFillet {
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ~BendFillet() {
        // Chains go first, as their leaf chains refer to the features. Pointers read from either
        // list are good for as long as this object lives.
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }
    /// The recogniser on the one face: 1 with exactly one feature.
    int Recognise(const MOD_FACE& face) {
        if (face.isNULL()) return 0;
        AFRList<IFace*> faces;
        faces.add(static_cast<IFace*>(face.data()));
        const HemFilletControls controls;
        const FROutcome outcome = CflRecognizeFilletsLocal(faces, features, &controls.fillet, &controls.interactive);
        // Two or more features on the one face count as a failure, as the callers read features[0]
        // as the whole bend.
        return outcome.IsOk() && features.num_entry() == 1 ? 1 : 0;
    }
};

/// The hem's kind flag of the engine's convexity code: the inner bend of a hem is the one the
/// material wraps round from outside, a concave fillet (1); the outer bend a convex one (0).
/// -1 for any other code.
int KindFlagOfConvexity(int code) {
    if (code == CFL_CONCAVE) return 1;
    if (code == CFL_CONVEX) return 0;
    return -1;
}

/// The two faces of the edge; 0 with both null when the edge has no face.
int FacesOfEdge(const MOD_EDGE& edge, MOD_FACE& first, MOD_FACE& second) {
    // An edge without a coedge gives 1, which RecognizeHemBend takes as a failure. On 0, one of
    // the two faces may still be null.
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return 1;
    first = coedge.face();
    second = coedge.owner_face_partner();
    return 0;
}

}  // namespace

// The edge at the wall may be shorter than the far one but not longer: near 18 and far 20 give 1,
// near 25 and far 20 give 0.
int CheckHemBendEdgeLengths(MOD_EDGE farEdge, MOD_EDGE nearEdge) {
    return nearEdge.length() - farEdge.length() > FR_RESABS ? 0 : 1;
}

// Unwraps one chain, its one leaf chain and that leaf's one feature; any other count at any level
// is refused. On failure radius is 0 and the other two outputs are untouched.
int GetChainFilletParams(AFRList<CflChain*>& chains, double& radius, int& kindCode, double& angle) {
    radius = 0.0;
    if (chains.num_entry() != 1 || chains[0] == nullptr) return 0;
    const AFRList<CflLeafChain*> leaves = chains[0]->GetLeafChains();
    if (leaves.num_entry() != 1 || leaves[0] == nullptr) return 0;
    const AFRList<CflFeature*> features = leaves[0]->GetFeatures();
    if (features.num_entry() != 1 || features[0] == nullptr) return 0;
    const CflGeom* geometry = features[0]->GetGeom();
    // The cast below depends on this type test.
    if (geometry == nullptr || geometry->GetGeomType() != CFL_CONST_EDGE_FILLET) return 0;
    const auto* fillet = static_cast<const CflConstEdgeFillet*>(geometry);
    // The radius loses its sign here, while the angle keeps its own; RecognizeHemBend takes the
    // absolute angle itself.
    radius = std::fabs(fillet->GetRadius());
    kindCode = geometry->GetConvexityKind();
    angle = fillet->GetAngle();
    return 1;
}

// Two readings of the same feature are combined: its spring coedges give the two edges, and the
// chain built from it gives radius, angle and convexity.
int CInteractiveFeature::RecognizeHemBendFillet(MOD_BODY body, MODENT_LIST& bendFaces, MODENT_LIST& edges,
                                                double& radius, int& kindCode, double& angle, MODENT_LIST walls) {
    if (body.isNULL() || bendFaces.num_ents() != 1) return 0;
    radius = 0.0;
    BendFillet bend;
    if (bend.Recognise(MOD_FACE(bendFaces[0])) == 0) return 0;
    CflFeatureData* data = bend.features[0]->GetFeatureData();
    const AFRList<ICoEdge*> first = data->GetSpringCoedges1();
    const AFRList<ICoEdge*> second = data->GetSpringCoedges2();
    MOD_EDGE nearEdge;
    MOD_EDGE farEdge;
    if (first.num_entry() == 1 && second.num_entry() == 1 && walls.num_ents() == 1) {
        const MOD_COEDGE a(first[0]);
        const MOD_COEDGE b(second[0]);
        const MOD_FACE wall(walls[0]);
        // The spring edge with the wall across it is the near one, so the other must be the far
        // one. If neither borders the wall, both stay null and edges comes back empty;
        // RecognizeHemBend refuses that by its count of two.
        if (a.owner_face_partner() == wall) {
            nearEdge = a.edge();
            farEdge = b.edge();
        } else if (b.owner_face_partner() == wall) {
            nearEdge = b.edge();
            farEdge = a.edge();
        }
        if (nearEdge.notNULL() && farEdge.notNULL() && CheckHemBendEdgeLengths(farEdge, nearEdge) == 0) return 0;
    }
    edges.clear();
    // The near edge goes in first: RecognizeHemBend and the group filling read index 0 as near and
    // 1 as far.
    if (nearEdge.notNULL()) edges.push(nearEdge);
    if (farEdge.notNULL()) edges.push(farEdge);
    // GetChainFilletParams reads chains, so the features must be chained before it is called.
    if (!CflChainChamfils(bend.features, bend.chains, nullptr).IsOk()) return 0;
    double chainRadius = 0.0;
    double chainAngle = 0.0;
    int code = 0;
    if (GetChainFilletParams(bend.chains, chainRadius, code, chainAngle) == 0 || chainRadius == 0.0 || code == 0)
        return 0;
    radius = chainRadius;
    kindCode = code;
    angle = chainAngle;
    return 1;
}

// Measures the bend next to a wall, then steps over its far edge to find the face beyond. The
// planar list is both an input, tested by its count, and an output, emptied and refilled.
int CInteractiveFeature::RecognizeHemBend(MOD_BODY body, MODENT_LIST& walls, MODENT_LIST& cylindrical,
                                          MODENT_LIST& planar, MODENT_LIST& edges, int& kindFlag, double& angle,
                                          double& radius) {
    if (body.isNULL() || walls.num_ents() != 1) return 0;
    const int cylinders = cylindrical.num_ents();
    const int planes = planar.num_ents();
    if ((cylinders == 0 && planes == 0) || (cylinders == 1 && planes == 1)) return 0;
    radius = 0.0;
    angle = 0.0;
    kindFlag = kKindNotSet;
    edges.clear();
    // A side with planes but no cylinder passes the test above and is refused here, after the
    // outputs have been reset.
    if (cylinders != 1) return 0;
    const MOD_FACE bendFace(cylindrical[0]);
    if (bendFace.isNULL()) return 0;
    planar.clear();
    int code = 0;
    double bendAngle = 0.0;
    double bendRadius = 0.0;
    if (RecognizeHemBendFillet(body, cylindrical, edges, bendRadius, code, bendAngle, walls) == 0) return 0;
    // DecideHemKind compares the angle with positive bounds, so a negative turn must lose its sign
    // here.
    angle = std::fabs(bendAngle);
    radius = bendRadius;
    if (edges.num_ents() != 2) return 0;
    const int flag = KindFlagOfConvexity(code);
    if (flag < 0) return 0;
    kindFlag = flag;
    const MOD_EDGE farEdge(edges[1]);
    if (farEdge.isNULL()) return 0;
    MOD_FACE first;
    MOD_FACE second;
    if (FacesOfEdge(farEdge, first, second) != 0 || (first.isNULL() && second.isNULL())) return 0;
    // One side of the far edge is the bend itself, so the other is the face wanted. If that one is
    // null, planar stays empty and the call still succeeds.
    const MOD_FACE beyond = first == bendFace ? second : first;
    if (beyond.notNULL()) planar.push(beyond);
    return 1;
}

// Like RecognizeHemBendFillet, but with no wall to tell the two edges apart: they are returned in
// the engine's order and RecognizeRolledHemBend chooses between them.
int RecognizeRolledHemBendFillet(MOD_FACE rollFace, MODENT_LIST& edges, double& radius, double& angle, int& kindFlag) {
    radius = 0.0;
    BendFillet bend;
    if (bend.Recognise(rollFace) == 0) return 0;
    CflFeatureData* data = bend.features[0]->GetFeatureData();
    const AFRList<ICoEdge*> first = data->GetSpringCoedges1();
    const AFRList<ICoEdge*> second = data->GetSpringCoedges2();
    edges.clear();
    if (first.num_entry() == 1 && second.num_entry() == 1) {
        edges.push(MOD_COEDGE(first[0]).edge());
        edges.push(MOD_COEDGE(second[0]).edge());
    }
    if (!CflChainChamfils(bend.features, bend.chains, nullptr).IsOk()) return 0;
    double chainRadius = 0.0;
    double chainAngle = 0.0;
    int code = 0;
    if (GetChainFilletParams(bend.chains, chainRadius, code, chainAngle) == 0 || chainRadius == 0.0) return 0;
    radius = chainRadius;
    // The sign is kept here: the kind of a rolled hem does not depend on its angle.
    angle = chainAngle;
    const int flag = KindFlagOfConvexity(code);
    if (flag < 0) return 0;
    kindFlag = flag;
    return 1;
}

// Of the roll's two edges, takes the first that has no shell face on either side. If edge 0
// borders a shell face and edge 1 does not, edge 1 becomes bendEdge.
int CInteractiveFeature::RecognizeRolledHemBend(MODENT_LIST walls, MODENT_LIST shellFaces, MOD_EDGE& bendEdge,
                                                MODENT_LIST& planar, double& radius, double& angle, int& kindFlag) {
    if (walls.num_ents() != 1) return 0;
    const MOD_FACE roll(walls[0]);
    if (roll.isNULL()) return 0;
    MODENT_LIST edges;
    if (RecognizeRolledHemBendFillet(roll, edges, radius, angle, kindFlag) == 0) return 0;
    if (edges.num_ents() != 2) return 0;
    planar.clear();
    for (int i = 0; i < 2; ++i) {
        const MOD_EDGE edge(edges[i]);
        if (edge.isNULL()) return 0;
        const MOD_COEDGE coedge = edge.coedge();
        const MOD_FACE own = coedge.notNULL() ? coedge.face() : MOD_FACE();
        const MOD_FACE across = coedge.notNULL() ? coedge.owner_face_partner() : MOD_FACE();
        if (shellFaces.find(own) != 0 || shellFaces.find(across) != 0) continue;
        bendEdge = edge;
        // The roll is on one side of the edge, so the face on the other side is the one beyond the
        // bend.
        const MOD_FACE beyond = own == roll ? across : own;
        if (beyond.notNULL()) planar.push(beyond);
        return 1;
    }
    // Both edges border the shell, so there is no bend edge; planar has been emptied by now.
    return 0;
}
