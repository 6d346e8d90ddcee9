// The bend of one side of an edge flange: recognised as a fillet by the engine's fillet
// recogniser, screened, suppressed on the working copy in place and read back as its sharp edge.
#include "recognition/sheetmetal/EdgeFlangeBendSuppression.h"

#include "geometry/FRConstants.h"
#include "geometry/FRPosition.h"
#include "geometry/FRVector.h"
#include "platform/engine/CflChain.h"
#include "platform/engine/CflControls.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/CflFeature.h"
#include "platform/engine/CflGeom.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <cmath>

namespace {

// Measures one side of an edge flange, where the wall meets its neighbour through a bend or
// directly at an edge. AnalyzeEdgeFlangeBendSide ties the steps together: a bend goes to
// SuppressEdgeFlangeBend, which recognises it as a fillet, screens it, removes it and reads the
// sharp edge left behind, while a plain edge is found as the coedge both faces share. Both ways
// end in one edge, a point on it, its convexity and its angle. The removal changes the body passed
// in, and the point lists own their points.
constexpr int kNotMeasured = 8;
constexpr double kPiValue = 3.14159265358979;

/// The engine's features and chains, released whatever way the suppression ends.
struct EngineBlends {
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ~EngineBlends() {
        // The chains refer to the features, so they are released first. Data read from either is
        // valid only while this object lives.
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }
};

bool PointsAgree(const FRPosition& a, const FRPosition& b) { return a == b; }

/// Whether both ends of the base-side line lie the same way from p: p is outside it.
bool OutsideLine(const FRPosition& p, const FRPosition& b1, const FRPosition& b2) {
    // On a line from 0 to 10, both ends lie the same way from 12 but opposite ways from 4. A point
    // equal to an end has no direction to normalise, so callers rule that out first.
    return parallel(normalise(b1 - p), normalise(b2 - p)) == 1;
}

}  // namespace

void DeleteEdgePoints(AFR_Lin_List& edgePoints) {
    // The list stores untyped pointers and each one is deleted as an FRPosition, so only points
    // made with new may be pushed.
    for (int i = 0; i < edgePoints.num_entry(); ++i) delete static_cast<FRPosition*>(edgePoints[i]);
    edgePoints.clear();
}

// Projects the ends of the wall's line onto the base's line and refuses when one falls beyond it.
// With a base from 0 to 10, a wall line from 1 to 9 passes; one from 2 to 12 passes the length
// test but fails at 12. Each end is tested against both base ends, so the running direction of the
// coedges does not matter.
int ValidateBendSpringLines(const MOD_COEDGE& baseSide, const MOD_COEDGE& wallSide) {
    if (baseSide.isNULL() || wallSide.isNULL()) return 0;
    if (wallSide.edge().length() > baseSide.edge().length() + FR_RESABS) return 0;
    const FRPosition b1 = baseSide.start_pos();
    const FRPosition b2 = baseSide.end_pos();
    const FRPosition w1 = wallSide.start_pos();
    const FRPosition w2 = wallSide.end_pos();
    const FRVector along = b1 - b2;
    // Lines that are not parallel are accepted on their length alone, as projected ends would not
    // tell an overrun.
    if (parallel(along, w1 - w2) == 0) return 1;
    const FRPosition first = w1.project(b1, along);
    if (!PointsAgree(first, b1) && !PointsAgree(first, b2) && OutsideLine(first, b1, b2)) return 0;
    const FRPosition second = w2.project(b2, along);
    if (PointsAgree(second, b1) || PointsAgree(second, b2)) return 1;
    return OutsideLine(second, b1, b2) ? 0 : 1;
}

// Refuses a chain that is nothing but one vertex blend, and a chain with a variable-radius leaf.
// An empty list passes.
int AreBendChainsSuppressible(AFRList<CflChain*> chains) {
    for (int i = 0; i < chains.num_entry(); ++i) {
        const CflChain* chain = chains[i];
        if (chain == nullptr) return 0;
        const AFRList<CflFeature*> features = chain->GetFeatures();
        if (features.num_entry() == 1) {
            const CflFeature* feature = features[0];
            if (feature == nullptr || feature->GetGeom() == nullptr ||
                feature->GetGeom()->GetGeomType() == CFL_VERTEX_BLEND)
                return 0;
        }
        const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
        for (int k = 0; k < leaves.num_entry(); ++k)
            if (leaves[k] == nullptr || leaves[k]->GetLeafType() == CFL_LEAF_VARIABLE_RADIUS) return 0;
    }
    return 1;
}

// To be called after the suppression, since a feature not marked as suppressed fails the read. On
// failure the list may already hold points, which the caller still has to free.
int GetSuppressedBendEdge(AFRList<CflChain*>& chains, MODENT_LIST& edges, AFR_Lin_List& edgePoints, double& radius,
                          unsigned char& flag) {
    radius = 0.0;
    flag = 0;
    edges.clear();
    DeleteEdgePoints(edgePoints);
    for (int i = 0; i < chains.num_entry(); ++i) {
        const CflChain* chain = chains[i];
        if (chain == nullptr) return 0;
        const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
        for (int k = 0; k < leaves.num_entry(); ++k) {
            const CflLeafChain* leaf = leaves[k];
            if (leaf == nullptr) return 0;
            const AFRList<CflFeature*> features = leaf->GetFeatures();
            for (int f = 0; f < features.num_entry(); ++f) {
                const CflFeature* feature = features[f];
                if (feature == nullptr || feature->GetFeatureData()->IsCliff() != 0 || feature->IsSuppressed() == 0)
                    return 0;
                if (feature->GetTopolType() != CFL_EDGE_TOPOLOGY) continue;
                const auto* fillet = dynamic_cast<const CflConstEdgeFillet*>(feature->GetGeom());
                if (fillet == nullptr || fillet->GetGeomType() != CFL_CONST_EDGE_FILLET) return 0;
                // The sign is dropped; with several fillets the last one read gives the radius.
                radius = std::fabs(fillet->GetRadius());
                const CflTreeData* tree = feature->GetTreeData();
                if (tree == nullptr) return 0;
                const AFRList<CflEdgeFeature*> sharp = tree->GetEdgeFeatures();
                if (sharp.num_entry() == 0) return 0;
                for (int e = 0; e < sharp.num_entry(); ++e) {
                    const CflEdgeFeature* edgeFeature = sharp[e];
                    if (edgeFeature == nullptr) return 0;
                    edgePoints.push(new FRPosition(edgeFeature->GetPoint()));
                    if (edgeFeature->GetEdge() != nullptr) edges.add(edgeFeature->GetEdge());
                    // Points and edges must grow in step. A sharp feature without a model edge
                    // adds a point but no edge, so the counts differ and the read fails.
                    if (edges.num_ents() != edgePoints.num_entry()) return 0;
                }
            }
            if (edgePoints.num_entry() == 0) return 0;
        }
    }
    // One bend must leave one sharp edge: two points with two edges read without error but still
    // give 0.
    return edgePoints.num_entry() == 1 && edges.num_ents() == 1 ? 1 : 0;
}

int SuppressEdgeFlangeBend(MOD_BODY& body, MOD_BODY& suppressed, MODENT_LIST& bendFaces, AFR_Lin_List& edgePoints,
                           MODENT_LIST& edges, double& radius, MODENT_LIST wallFaces) {
    if (body.isNULL() || bendFaces.num_ents() != 1) return 0;
    radius = 0.0;
    suppressed = MOD_BODY();
    DeleteEdgePoints(edgePoints);
    edges.clear();

    CflFilletControls fillets;
    fillets.SetMinCurvature(0.001);
    fillets.SetDiffCurvature(0.001);
    fillets.SetMaxAngleChain(kPiValue - 0.1);
    fillets.SetMaxAngleIsolated(kPiValue / 2 + 2.25);
    fillets.SetFilletTol(0.01);
    CflInteractiveControls interactive;
    interactive.SetLocalPropagation(0);
    CflSuppressionControls suppression;
    suppression.SetCliffChamfilSuppressionOption(1);

    AFRList<IFace*> bend;
    bend.add(static_cast<IFace*>(MOD_FACE(bendFaces[0]).data()));
    EngineBlends blends;
    // One face has to give exactly one fillet; none or several ends the attempt before the body is
    // touched.
    if (!CflRecognizeFilletsLocal(bend, blends.features, &fillets, &interactive).ok() ||
        blends.features.num_entry() != 1)
        return 0;

    // The bend must run the length of the edge it stands on: the spring line along the wall may
    // not reach past the one along the base.
    const CflFeatureData* data = blends.features[0]->GetFeatureData();
    const AFRList<ICoEdge*> springs1 = data->GetSpringCoedges1();
    const AFRList<ICoEdge*> springs2 = data->GetSpringCoedges2();
    if (springs1.num_entry() == 1 && springs2.num_entry() == 1 && wallFaces.num_ents() == 1) {
        const MOD_FACE wall(wallFaces[0]);
        const MOD_COEDGE first(springs1[0]);
        const MOD_COEDGE second(springs2[0]);
        // A spring coedge belongs to the wall when the face across it is the wall. The other one
        // is then the base side, which ValidateBendSpringLines takes first, hence the swapped
        // arguments. If neither borders the wall, no length test is made.
        const bool firstOnWall = first.owner_face_partner() == wall;
        const bool secondOnWall = !firstOnWall && second.owner_face_partner() == wall;
        if ((firstOnWall && ValidateBendSpringLines(second, first) == 0) ||
            (secondOnWall && ValidateBendSpringLines(first, second) == 0))
            return 0;
    }

    CflChainChamfils(blends.features, blends.chains, nullptr);
    if (AreBendChainsSuppressible(blends.chains) != 1) return 0;
    // Changes the body in place, so a check that must leave it untouched belongs above this call.
    // If the read-back below fails, the body has already been changed, which is why callers pass a
    // working copy.
    if (!CflSuppressChamfils(body.data(), blends.chains, &suppression).ok()) return 0;
    MODENT_LIST sharp;
    unsigned char flag = 0;
    if (GetSuppressedBendEdge(blends.chains, sharp, edgePoints, radius, flag) != 1 || sharp.num_ents() != 1) return 0;

    suppressed = body;
    edges = sharp;
    // The bend face is gone from the body, so its entry must not be used again; on failure the
    // list is left as it was.
    bendFaces.clear();
    return 1;
}

int AnalyzeEdgeFlangeBendSide(MOD_BODY& body, MOD_BODY& suppressed, MODENT_LIST& wallFaces, MODENT_LIST& bendFaces,
                              MODENT_LIST& planarNeighbours, AFR_Lin_List& edgePoints, MODENT_LIST& edges,
                              int& convexity, double& angle, double& radius) {
    if (body.isNULL() || wallFaces.num_ents() != 1) return 0;
    const bool hasBend = bendFaces.num_ents() > 0;
    const bool hasPlane = planarNeighbours.num_ents() > 0;
    // One bend with one plane is refused as ambiguous. One bend with two planes gets through and
    // the planes are dropped below; two planes without a bend get through here but are refused in
    // the other branch.
    if (!(hasBend || hasPlane) || (bendFaces.num_ents() == 1 && planarNeighbours.num_ents() == 1)) return 0;

    radius = 0.0;
    angle = 0.0;
    // Stays at this value on every exit before the last step; the checks above return with the
    // caller's outputs untouched.
    convexity = kNotMeasured;
    suppressed = MOD_BODY();
    edges.clear();
    DeleteEdgePoints(edgePoints);
    const MOD_FACE wall(wallFaces[0]);
    MOD_COEDGE measured;
    if (hasBend) {
        if (bendFaces.num_ents() != 1 || MOD_FACE(bendFaces[0]).isNULL()) return 0;
        planarNeighbours.clear();
        MODENT_LIST sharp;
        if (SuppressEdgeFlangeBend(body, suppressed, bendFaces, edgePoints, sharp, radius, wallFaces) == 0) return 0;
        if (sharp.num_ents() != 1 || suppressed.isNULL() || std::fabs(radius) < 1e-6) return 0;
        const MOD_EDGE edge(static_cast<IUnknown*>(sharp[0]));
        const MOD_COEDGE coedge = edge.coedge();
        if (coedge.isNULL()) return 0;
        const MOD_FACE one = coedge.face();
        const MOD_FACE other = coedge.partner().face();
        // The restored edge must lie between the wall and one different face, otherwise it is not
        // the edge this wall stands on.
        if (one.isNULL() || other.isNULL() || one == other || (one != wall && other != wall)) return 0;
        // The neighbour is whichever side of the edge is not the wall; the list was cleared above,
        // so it ends up with this face alone.
        planarNeighbours.add(one == wall ? other.data() : one.data());
        edges.add(edge.data());
        measured = coedge;
    } else {
        if (planarNeighbours.num_ents() != 1) return 0;
        const MOD_FACE neighbour(planarNeighbours[0]);
        measured = wall.find_common_coedge(neighbour);
        if (measured.isNULL()) return 0;
        edgePoints.push(new FRPosition(measured.edge().mid_pos()));
        edges.add(measured.edge().data());
        // Nothing was removed here, so the result is the given body itself and the radius stays 0.
        suppressed = body;
    }
    if (measured.isNULL()) return 0;
    // The call fills the angle as well as returning the convexity, both taken at the middle of the
    // edge.
    convexity = measured.edge_mid_convexity(angle);
    return 1;
}
