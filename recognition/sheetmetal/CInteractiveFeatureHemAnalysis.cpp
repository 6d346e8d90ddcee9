// CInteractiveFeature: the measurement of a folded or rolled hem: its walls and thickness, both
// bends, which of them is the inner one, and the hem length or the rolled hem's edge test.
#include "recognition/interactive/CInteractiveFeature.h"

#include "geometry/FRConstants.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/sheetmetal/HemRecognition.h"

#include <cmath>

namespace {

// An empty list gives a null face, so the groups can be filled without testing each list first.
MOD_FACE FirstFace(const MODENT_LIST& list) { return list.num_ents() > 0 ? MOD_FACE(list[0]) : MOD_FACE(); }
MOD_EDGE EdgeAt(const MODENT_LIST& list, int i) { return list.num_ents() > i ? MOD_EDGE(list[i]) : MOD_EDGE(); }

/// The inner bend of the two, by their kind flags: 1 when the other wall's bend is the inner
/// one, 0 when the selected wall's is, -1 when the flags or the radii do not make a hem.
int InnerSide(int otherFlag, double otherRadius, int selectedFlag, double selectedRadius) {
    // The inner bend must have flag 1, the outer flag 0, and the inner radius may exceed the outer
    // by no more than FR_RESABS. Other (1, radius 1) with selected (0, radius 3) gives 1; the
    // reverse gives 0. Two equal flags, or an inner radius of 3 against an outer of 1, give -1.
    if (otherFlag == 1) return selectedFlag == 0 && otherRadius <= selectedRadius + FR_RESABS ? 1 : -1;
    return selectedFlag == 1 && selectedRadius <= otherRadius + FR_RESABS ? 0 : -1;
}

/// The coedge before this one in its loop.
MOD_COEDGE PreviousCoedge(const MOD_COEDGE& coedge) {
    // Walks forward until the next coedge is the one it started from: in a loop a, b, c the answer
    // for a is c. A loop of one coedge gives that coedge itself.
    MOD_COEDGE at = coedge;
    // The guard ends the walk with a null coedge should the chain not lead back to its start.
    for (int guard = 0; guard < 10000; ++guard) {
        const MOD_COEDGE next = at.next();
        if (next.isNULL()) return {};
        if (next == coedge) return at;
        at = next;
    }
    return {};
}

/// Whether the two coedges run along one line direction (either way).
bool CoedgesParallel(const MOD_COEDGE& a, const MOD_COEDGE& b) {
    // A null coedge counts as not parallel, so a missing neighbour does not make
    // ValidateRolledHemBendEdges refuse the hem.
    if (a.isNULL() || b.isNULL()) return false;
    if (a.curve_type() != MIL_LINE || b.curve_type() != MIL_LINE) return false;
    return parallel(a.end_pos() - a.start_pos(), b.end_pos() - b.start_pos()) != 0;
}

/// Whether the edge's first coedge and its partner are as long as each other.
bool PartnersOfOneLength(const MOD_EDGE& edge) {
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return false;
    const MOD_COEDGE partner = coedge.partner();
    // An edge with a face on one side only has no partner and fails, which also assures
    // ValidateRolledHemBendEdges of a partner to use.
    if (partner.isNULL()) return false;
    return std::fabs(coedge.edge().length() - partner.edge().length()) < FR_RESABS;
}

}  // namespace

// For a rectangular wall, area over bend edge length is the extent across the bend. An area of
// 200, an edge of 20 and a radius of 3 give 200 / 20 + 3 = 13. A wall without exactly four edges
// is refused, as the division would not give its length.
int CInteractiveFeature::ComputeHemLength(MOD_FACE wall, MOD_EDGE bendEdge, double radius, double& length) {
    length = 0.0;
    const double edgeLength = bendEdge.length();
    // Written as a negation so that a length that is not a number is refused along with zero,
    // before the division.
    if (wall.num_edges() != 4 || !(edgeLength > 0.0)) return 0;
    length = wall.area() / edgeLength + radius;
    return 1;
}

// Finds the two walls, measures the bend next to each, and sorts the pairs into inner and outer by
// the bends' kind flags. A return of 0 can leave some outputs already written, which is why
// RecognizeHemFlange resets its HemMeasure before the second seed.
int CInteractiveFeature::AnalyzeHemWallsAndBends(MOD_BODY& body, MODENT_LIST& hemFaces, int wallFlag,
                                                 HemBendGroup& inner, HemBendGroup& outer, double& hemLength,
                                                 double& thickness, MODENT_LIST& shellFaces, MODENT_LIST& bendFaces) {
    MODENT_LIST selectedWall, selectedCylindrical, selectedPlanar, otherWall, otherCylindrical, otherPlanar, shell;
    double found = 0.0;
    const int walls = RecognizeHemWallsAndThickness(body, hemFaces, wallFlag, selectedWall, selectedCylindrical,
                                                    selectedPlanar, otherWall, otherCylindrical, otherPlanar, shell,
                                                    found);
    // A thickness within tolerance of zero means none was found. This comes before the test of
    // walls, so thickness is stored even when the walls are then refused.
    if (found > -FR_RESABS && found < FR_RESABS) return 0;
    thickness = found;
    if (walls == 0) return 0;
    shellFaces = shell;

    if (selectedWall.num_ents() == 0 || otherWall.num_ents() == 0) return 0;
    if (selectedCylindrical.num_ents() == 0 && otherCylindrical.num_ents() == 0) return 0;
    if (selectedCylindrical.num_ents() == 0 && selectedPlanar.num_ents() == 0) return 0;
    if (otherCylindrical.num_ents() == 0 && otherPlanar.num_ents() == 0) return 0;
    // A side may not come with one cylinder and one plane together. RecognizeHemBend repeats this
    // and asks for exactly one cylinder; it then fills the planar list itself with the face beyond
    // the bend.
    if (selectedCylindrical.num_ents() == 1 && selectedPlanar.num_ents() == 1) return 0;
    if (otherCylindrical.num_ents() == 1 && otherPlanar.num_ents() == 1) return 0;

    MODENT_LIST otherEdges, selectedEdges;
    int otherFlag = 0, selectedFlag = 0;
    double otherAngle = 0.0, otherRadius = 0.0, selectedAngle = 0.0, selectedRadius = 0.0;
    // The edge lists come back in a fixed order, the edge at the wall first and the one away from
    // it second; the fill below relies on that.
    if (RecognizeHemBend(body.copy(), otherWall, otherCylindrical, otherPlanar, otherEdges, otherFlag, otherAngle,
                         otherRadius) == 0)
        return 0;
    if (RecognizeHemBend(body.copy(), selectedWall, selectedCylindrical, selectedPlanar, selectedEdges, selectedFlag,
                         selectedAngle, selectedRadius) == 0)
        return 0;
    // Order: other wall, other bend, selected wall, selected bend. The planes beyond the bends are
    // left out, so they do not reach m_FeatureFaces.
    bendFaces.clear();
    for (const MODENT_LIST* list : {&otherWall, &otherCylindrical, &selectedWall, &selectedCylindrical})
        if (list->num_ents() > 0) bendFaces.push(list->operator[](0));

    // The selected face may lie on either side of the fold, so which bend is inner is settled here
    // and not by the selection.
    const int side = InnerSide(otherFlag, otherRadius, selectedFlag, selectedRadius);
    if (side < 0) return 0;
    const auto fill = [](HemBendGroup& group, const MODENT_LIST& wall, const MODENT_LIST& cylindrical,
                         const MODENT_LIST& planar, const MODENT_LIST& edges, double angle, double radius) {
        group.wall = FirstFace(wall);
        group.bendFace = FirstFace(cylindrical);
        // Null when RecognizeHemBend found no face beyond the bend, which it does not treat as a
        // failure.
        group.farFace = FirstFace(planar);
        group.nearEdge = EdgeAt(edges, 0);
        group.farEdge = EdgeAt(edges, 1);
        group.angle = angle;
        group.radius = radius;
    };
    if (side == 1) {
        fill(inner, otherWall, otherCylindrical, otherPlanar, otherEdges, otherAngle, otherRadius);
        fill(outer, selectedWall, selectedCylindrical, selectedPlanar, selectedEdges, selectedAngle, selectedRadius);
    } else {
        fill(inner, selectedWall, selectedCylindrical, selectedPlanar, selectedEdges, selectedAngle, selectedRadius);
        fill(outer, otherWall, otherCylindrical, otherPlanar, otherEdges, otherAngle, otherRadius);
    }

    double length = 0.0;
    // The inner wall is combined with the outer bend's radius, so the length reaches to the
    // outside of the fold and not just to the bend line.
    if (ComputeHemLength(inner.wall, inner.nearEdge, outer.radius, length) == 0 || !(length > FR_RESABS)) return 0;
    hemLength = length;
    return 1;
}

// Here the walls are themselves the curved faces, so each is measured as a bend in its own right.
// No hem length is worked out, and the last word lies with the edge test at the end.
int CInteractiveFeature::AnalyzeRolledHemWallsAndBends(MOD_BODY body, int wallFlag, MODENT_LIST hemFaces,
                                                       HemBendGroup& inner, HemBendGroup& outer, double& thickness,
                                                       MODENT_LIST& shellFaces, MODENT_LIST& walls) {
    MOD_BODY work = body.copy();
    MODENT_LIST selectedWall, selectedCylindrical, selectedPlanar, otherWall, otherCylindrical, otherPlanar, shell;
    double found = 0.0;
    const int recognised = RecognizeHemWallsAndThickness(work, hemFaces, wallFlag, selectedWall, selectedCylindrical,
                                                         selectedPlanar, otherWall, otherCylindrical, otherPlanar,
                                                         shell, found);
    if (found > -FR_RESABS && found < FR_RESABS) return 0;
    thickness = found;
    if (recognised == 0) return 0;
    shellFaces = shell;

    if (selectedWall.num_ents() == 0 || otherWall.num_ents() == 0) return 0;
    if (selectedCylindrical.num_ents() == 0 && otherCylindrical.num_ents() == 0) return 0;
    if (selectedCylindrical.num_ents() == 0 && selectedPlanar.num_ents() == 0) return 0;
    if (otherCylindrical.num_ents() == 0 && otherPlanar.num_ents() == 0) return 0;

    MOD_EDGE selectedEdge, otherEdge;
    int selectedFlag = 0, otherFlag = 0;
    double selectedAngle = 0.0, selectedRadius = 0.0, otherAngle = 0.0, otherRadius = 0.0;
    // The planar list is refilled by this call with the face across the edge it picks, and becomes
    // the group's farFace.
    if (RecognizeRolledHemBend(selectedWall, shell, selectedEdge, selectedPlanar, selectedRadius, selectedAngle,
                               selectedFlag) == 0)
        return 0;
    if (RecognizeRolledHemBend(otherWall, shell, otherEdge, otherPlanar, otherRadius, otherAngle, otherFlag) == 0)
        return 0;
    walls.clear();
    // The two roll faces, other side first; they are what the caller links to the tree body.
    walls.push(FirstFace(otherWall));
    walls.push(FirstFace(selectedWall));

    const int side = InnerSide(otherFlag, otherRadius, selectedFlag, selectedRadius);
    if (side < 0) return 0;
    const auto fill = [](HemBendGroup& group, const MODENT_LIST& cylindrical, const MODENT_LIST& planar,
                         const MOD_EDGE& edge, double angle, double radius) {
        // There is no separate wall and no edge next to one; the caller puts the far face in the
        // wall's place after the call.
        group.wall = MOD_FACE();
        group.nearEdge = MOD_EDGE();
        group.bendFace = FirstFace(cylindrical);
        group.farFace = FirstFace(planar);
        group.farEdge = edge;
        group.angle = angle;
        group.radius = radius;
    };
    if (side == 1) {
        fill(inner, otherCylindrical, otherPlanar, otherEdge, otherAngle, otherRadius);
        fill(outer, selectedCylindrical, selectedPlanar, selectedEdge, selectedAngle, selectedRadius);
    } else {
        fill(inner, selectedCylindrical, selectedPlanar, selectedEdge, selectedAngle, selectedRadius);
        fill(outer, otherCylindrical, otherPlanar, otherEdge, otherAngle, otherRadius);
    }
    // Both groups are filled by now, so the caller must go by the return value and not by their
    // content.
    return ValidateRolledHemBendEdges(outer.farFace, inner.farEdge, outer.farEdge);
}

// Each bend edge must match its partner in length, and on the outer far face the bend edge may not
// continue straight into, or run parallel to, a neighbouring edge.
int CInteractiveFeature::ValidateRolledHemBendEdges(MOD_FACE outerFarFace, MOD_EDGE innerBendEdge,
                                                    MOD_EDGE outerBendEdge) {
    if (!PartnersOfOneLength(innerBendEdge) || !PartnersOfOneLength(outerBendEdge)) return 0;
    const MOD_COEDGE first = outerBendEdge.coedge();
    // The test below concerns the far face's loop, so the coedge lying on that face is taken: the
    // first one if it is there, otherwise its partner.
    const MOD_COEDGE onFarFace = first.face() == outerFarFace ? first : first.partner();
    // On a rectangular far face both neighbours meet the bend edge at right angles and the hem
    // passes. If that side is split into two collinear edges, one neighbour is parallel and the
    // hem is refused. A nonzero m_bHemWallsNotParallel skips this test.
    if (m_bHemWallsNotParallel == 0) {
        if (CoedgesParallel(onFarFace, PreviousCoedge(onFarFace)) || CoedgesParallel(onFarFace, onFarFace.next()))
            return 0;
    }
    return 1;
}
